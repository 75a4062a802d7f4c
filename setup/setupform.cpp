#include "setup/setupform.h"

#include "core/base/log.h"
#include "setup/setuptexts.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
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

    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());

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
    runTimer_.stop();
    QPointer<TSetupForm> alive(this);
    StartSetup(job_, [alive](const SetupResult& result) {
        if (alive)
            alive->Finish(result);
    });
    if (finished_)
        return;
    // The desktop's installer has the package and may keep it for long (its own window asks the
    // user): say so rather than leave "Loading..." standing.
    statusLabel_->setGeometry(statusLabel_->parentWidget()->contentsRect().adjusted(12, 0, -12, 0));
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setWordWrap(true);
    statusLabel_->setText(SetupTexts::OpeningPackage());
}

void TSetupForm::Finish(const SetupResult& result)
{
    finished_ = true;
    result_ = result;
    const QString failure = FailureText(result_);
    if (!failure.isEmpty()) {
        WriteLog(QStringLiteral("setup: told the user: ") + failure);
        // Started from a terminal, the user finds the path and the command there too.
        std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
        failureBox_(this, failure);
    }
    close();
}
