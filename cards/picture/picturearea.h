#pragma once
#include <QImage>
#include <QWidget>

#include <functional>

// The white area of the picture picker: shows what the picker drew into its canvas and
// reports the mouse in its own pixels.
class TPictureArea : public QWidget {
    Q_OBJECT
public:
    explicit TPictureArea(QWidget* parent);

    // Painted as it is; an empty canvas shows white.
    void SetCanvas(QImage canvas);
    const QImage& Canvas() const { return canvas_; }

    std::function<void(QPoint)> OnPress;
    std::function<void(QPoint)> OnMove;
    std::function<void(Qt::MouseButton, QPoint)> OnRelease;
    std::function<void()> OnDoubleClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QImage canvas_;
};
