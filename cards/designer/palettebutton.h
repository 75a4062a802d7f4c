#pragma once
#include "shell/base/focusframebutton.h"

#include <QImage>

// A 157 x 36 palette button: empty (the column's picture shows through) until the pointer is
// over it, then its hover picture. clicked() on a left click, or on Space or Enter while it has
// the focus (by Tab), which shows as the focus frame the other picture buttons show
// (KeepsFocusFrame, PaintFocusFrame).
class TPaletteButton : public TFocusFrameButton {
    // The designer finds its buttons with findChildren<TPaletteButton*>, which needs the
    // class's own meta-object.
    Q_OBJECT
public:
    TPaletteButton(const QImage& hover, int kind, const QString& caption, QWidget* parent);

    int Kind() const { return kind_; }
    const QImage& Hover() const { return hover_; }
    bool ShowsHover() const { return hovered_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage hover_;
    int kind_;
    bool hovered_ = false;
};
