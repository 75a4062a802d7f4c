#pragma once
#include <QImage>
#include <QLabel>

#include <functional>

// A 157 x 36 palette button: empty (the column's background shows through) until the pointer
// is over it, then its hover picture; a left click calls OnClick.
class TPaletteButton : public QLabel {
    // The designer finds its buttons with findChildren<TPaletteButton*>, which needs the
    // class's own meta-object; without it every QLabel child would be taken for one.
    Q_OBJECT
public:
    TPaletteButton(const QImage& hover, int kind, QWidget* parent);

    int Kind() const { return kind_; }
    const QImage& Hover() const { return hover_; }
    std::function<void(int kind)> OnClick;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage hover_;
    int kind_;
};
