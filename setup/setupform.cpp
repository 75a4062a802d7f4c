#include "setup/setupform.h"

#include "core/base/log.h"
#include "setup/setuptexts.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>

TForm1::TForm1(SetupJob job, FailureBox failureBox, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), job_(std::move(job)), failureBox_(std::move(failureBox))
{
    setFixedSize(380, 80);
    auto* Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    Label1 = new QLabel(QStringLiteral("Loading..."), Panel1);
    Label1->move(164, 33);

    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());

    Timer1.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1.start();
}

QString TForm1::FailureCaption()
{
    return SetupTexts::FailureCaption();
}

void TForm1::Timer1Timer()
{
    Timer1.stop();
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
