/*
 * Shows a load indicator driven by a timer, not by real progress. Start resets the step count and
 * shows the bar, each Tick widens the fill, and Stop hides it whatever step it has reached.
 */
#include "shell/web/loadingbar.h"

#include <QLabel>
#include <QTimer>

TLoadingBar::TLoadingBar(QWidget* parent) : QFrame(parent), bar_(new QLabel(this)), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("loadingBar"));
    bar_->setObjectName(QStringLiteral("loadingBarFill"));
    bar_->setAutoFillBackground(true);
    QPalette p = bar_->palette();
    p.setColor(QPalette::Window, QColor(90, 209, 117));
    bar_->setPalette(p);
    bar_->setGeometry(0, 0, 0, kHeight);
    setFixedHeight(kHeight);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &TLoadingBar::Tick);
    hide();
}

void TLoadingBar::Start()
{
    // The first step comes almost at once; Tick then slows the timer to 10 ms.
    timer_->setInterval(1);
    tag_ = 0;
    bar_->resize(0, kHeight);
    timer_->start();
    show();
    raise();
}

void TLoadingBar::Stop()
{
    timer_->stop();
    hide();
}

void TLoadingBar::Tick()
{
    if (timer_->interval() < 10)
        timer_->setInterval(10);
    ++tag_;
    // The last step is 181: on a bar 1000 pixels wide the fill rests at 181 * 1000 / 200 = 905.
    if (tag_ > kLastTag)
        timer_->stop();
    bar_->resize(ProgressWidth(tag_, width()), kHeight);
}

void TLoadingBar::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    bar_->resize(ProgressWidth(tag_, width()), kHeight);
}
