#pragma once
#include <QWidget>

#include <functional>

// The focus mark of a control whose face is made of child widgets: a layer over the whole
// control that draws the mark (PaintFocusFrame) while `shown` says so, and lets the mouse
// through to the control.
class TFocusRing final : public QWidget {
public:
    TFocusRing(QWidget* control, std::function<bool()> shown);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::function<bool()> shown_;
};
