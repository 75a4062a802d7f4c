#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Acts on the modal dialog or pop-up menu of type D as soon as it is up: for the calls that
// only return once it is closed (exec of a dialog or a menu). Polls every 10 ms.
template <class D>
void WhenUp(std::function<void(D&)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        QWidget* up = QApplication::activePopupWidget();
        if (!qobject_cast<D*>(up))
            up = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<D*>(up)) {
            poll->stop();
            poll->deleteLater();
            act(*d);
        }
    });
    poll->start(10);
}

}  // namespace testsupport
