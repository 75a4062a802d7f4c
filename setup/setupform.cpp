/*
 * Drives one run of the setup job from the event loop and shows its progress in a small fixed
 * window. The constructor arms a timer, RunOnce starts the job with callbacks that update the
 * label, and Finish keeps the result, reports a failure and closes the window. What StartSetup
 * returns is kept in endWait_, which both the button and closeEvent call to end the wait.
 */
#include "setup/setupform.h"

#include "core/base/log.h"
#include "setup/setuptexts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>

TSetupForm::TSetupForm(SetupJob job, FailureBox failureBox, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), job_(std::move(job)), failureBox_(std::move(failureBox))
{
    setFixedSize(380, 80);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    statusLabel_ = new QLabel(QStringLiteral("Loading..."), frame);
    statusLabel_->setObjectName(QStringLiteral("statusText"));
    statusLabel_->move(164, 33);
    stopWaiting_ = new QPushButton(SetupTexts::StopWaiting(), frame);
    stopWaiting_->setObjectName(QStringLiteral("stopWaiting"));
    stopWaiting_->setAutoDefault(true);
    stopWaiting_->hide();
    // endWait_ holds nothing until StartSetup has returned, hence the test.
    connect(stopWaiting_, &QPushButton::clicked, this, [this] {
        if (endWait_)
            endWait_();
    });

    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());

    // The timer fires only from the event loop, so the job never starts inside the constructor.
    runTimer_.setInterval(10);
    connect(&runTimer_, &QTimer::timeout, this, &TSetupForm::RunOnce);
    runTimer_.start();
}

QString TSetupForm::FailureCaption()
{
    return SetupTexts::FailureCaption();
}

int TSetupForm::ExitCode() const
{
    return finished_ ? SetupExitCode(result_) : 1;
}

QString TSetupForm::StatusText() const
{
    return statusLabel_->text();
}

void TSetupForm::RunOnce()
{
    // The timer repeats every 10 ms; without this stop the job would be started again.
    runTimer_.stop();
    // The callbacks may outlive the window; the QPointer turns null when it is destroyed, and they
    // then leave it alone.
    QPointer<TSetupForm> alive(this);
    SetupJob job = job_;
    job.installing = [alive](const QString& path, int index, int count) {
        if (alive)
            alive->ShowInstalling(path, index, count);
    };
    // The desktop's installer has the package and may keep it for long (its own window asks the
    // user): say so rather than leave "Loading..." standing.
    job.open = [alive, open = job_.open](const QString& path, OpenDone done) {
        if (alive)
            alive->ShowStatus(SetupTexts::OpeningPackage());
        open(path, std::move(done));
    };
    endWait_ = StartSetup(job, [alive](const SetupResult& result) {
        if (alive)
            alive->Finish(result);
    });
}

void TSetupForm::closeEvent(QCloseEvent* event)
{
    // The run may end here and tell its box; the window closes once it has.
    if (!finished_ && endWait_)
        endWait_();
    // Read after endWait_, which may already have run Finish. If it has not, the event is refused
    // and the close() in Finish ends the window later.
    event->setAccepted(finished_);
}

void TSetupForm::ShowStatus(const QString& text)
{
    QRect room = statusLabel_->parentWidget()->contentsRect().adjusted(12, 0, -12, 0);
    if (!stopWaiting_->isHidden()) {
        const QSize button = stopWaiting_->sizeHint();
        // QRect::right() is left + width - 1, hence the 1: with right at 367 and a button 90 wide,
        // x is 278.
        stopWaiting_->setGeometry(room.right() + 1 - button.width(), room.bottom() - 6 - button.height(),
                                  button.width(), button.height());
        room.setBottom(stopWaiting_->y() - 2);
    }
    statusLabel_->setGeometry(room);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setWordWrap(true);
    statusLabel_->setText(text);
}

void TSetupForm::ShowInstalling(const QString& path, int index, int count)
{
    // Shown before ShowStatus, which leaves room for the button only when it is not hidden.
    stopWaiting_->show();
    stopWaiting_->setFocus(Qt::OtherFocusReason);
    ShowStatus(SetupTexts::InstallingPackage(PackageNameOf(path), index, count));
}

void TSetupForm::Finish(const SetupResult& result)
{
    // Set before the box and close(), because closeEvent accepts only once it is true.
    finished_ = true;
    result_ = result;
    stopWaiting_->hide();
    const QString failure = FailureText(result_);
    if (!failure.isEmpty()) {
        WriteLog(QStringLiteral("setup: told the user: ") + failure);
        // Started from a terminal, the user finds the path and the command there too.
        std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
        failureBox_(this, failure);
    }
    close();
}
