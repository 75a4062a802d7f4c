#include "setup/setupform.h"

#include "core/base/log.h"
#include "setup/setuptexts.h"

#include <QFrame>
#include <QLabel>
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
    loadingLabel_ = new QLabel(QStringLiteral("Loading..."), frame);
    loadingLabel_->move(164, 33);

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

void TSetupForm::RunOnce()
{
    runTimer_.stop();
    result_ = RunSetup(job_);
    const QString failure = FailureText(result_);
    if (!failure.isEmpty()) {
        WriteLog(QStringLiteral("setup: told the user: ") + failure);
        // Started from a terminal, the user finds the path and the command there too.
        std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
        failureBox_(this, failure);
    }
    close();
}
