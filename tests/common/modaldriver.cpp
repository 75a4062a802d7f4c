#include "tests/common/modaldriver.h"

#include <QApplication>

#include <algorithm>

namespace testsupport {

ModalDriver::ModalDriver()
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
}

ModalDriver::~ModalDriver() = default;

void ModalDriver::Answer(std::function<void(QWidget&)> act)
{
    Answer(std::move(act), [](QWidget&) { return true; });
}

void ModalDriver::Answer(std::function<void(QWidget&)> act, std::function<bool(QWidget&)> fits)
{
    answers_.push_back({std::move(act), std::move(fits)});
    timer_.start();
}

void ModalDriver::Poll()
{
    std::erase_if(answeredUp_, [](const QPointer<QWidget>& answered) { return !answered || !answered->isVisible(); });
    QWidget* w = QApplication::activeModalWidget();
    // A dialog just answered can stay the modal widget until its loop has returned; one
    // object shown again is a new question once it was seen gone.
    if (w != last_)
        last_ = nullptr;
    if (!w || w == last_)
        return;
    if (answers_.empty() || !answers_.front().fits(*w)) {
        // The please-wait box comes up by itself while a call runs long, as on a loaded
        // machine, and goes when the call returns: unless a test answers it, it asks nothing.
        if (w->inherits("TfrmWait"))
            return;
        // A dialog answered before is the active one again once a box it opened has closed; a
        // slow machine lets the timer see it before the answer goes on. It asks nothing new.
        if (AnsweredAndUp(w))
            return;
        if (w != unexpectedLast_) {
            unexpected_.append(QString::fromLatin1(w->metaObject()->className()));
            unexpectedLast_ = w;
        }
        return;
    }
    Entry next = std::move(answers_.front());
    answers_.pop_front();
    last_ = w;
    answeredUp_.emplace_back(w);
    ++answered_;
    if (answers_.empty())
        timer_.stop();
    // Acted on outside the timer's slot: Qt does not fire a timer again while its slot runs,
    // so a dialog the answer opens would never be answered.
    QPointer<QWidget> target(w);
    QMetaObject::invokeMethod(
        &timer_,
        [target, act = std::move(next.act)] {
            if (target)
                act(*target);
        },
        Qt::QueuedConnection);
}

bool ModalDriver::AnsweredAndUp(QWidget* w) const
{
    return std::find(answeredUp_.begin(), answeredUp_.end(), w) != answeredUp_.end();
}

}  // namespace testsupport
