#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>

// The floors' window: the start window's size, ending the program once it has painted.
// (Ending at the event loop's first pass would end before the window system's expose event,
// so before anything was shown.) Children paint in the same pass, before the timer fires.
class TFloorWindow final : public QWidget {
public:
    TFloorWindow() { setFixedSize(584, 482); }

protected:
    void paintEvent(QPaintEvent*) override { QTimer::singleShot(0, qApp, &QCoreApplication::quit); }
};
