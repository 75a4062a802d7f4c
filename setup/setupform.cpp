#include "setup/setupform.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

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
    return QStringLiteral("应用程序初始化失败");
}

void TForm1::Timer1Timer()
{
    Timer1.stop();
    result_ = RunSetup(job_);
    if (result_.installerPath.isEmpty() || !result_.opened || !result_.configWritten)
        failureBox_(this, result_.error);
    close();
}
