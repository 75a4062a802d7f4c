#pragma once
#include "shell/setphoto/selecteditem.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class TPhotoImageItem;

// The crop canvas: paints the picture and the frame through a 400 x 400 back buffer with one
// copy to the screen (the background is never erased) and drags the frame with the mouse.
class TSetPhotoSide final : public QWidget {
    Q_OBJECT
public:
    explicit TSetPhotoSide(QWidget* parent = nullptr);
    ~TSetPhotoSide() override;

    // The canvas takes both; the frame is bounded by the canvas's size.
    void SetSelection(std::unique_ptr<TSelectedItem> frame);
    void SetImageItem(std::unique_ptr<TPhotoImageItem> item);
    TSelectedItem* Selection() const { return frame_.get(); }

    // The frame's new rectangle (left, top, right, bottom) after every drag step.
    std::function<void(int, int, int, int)> OnSelChange;

    // Applies one mouse movement by the spot the mouse went down on and reports the frame.
    TDragMoved DragStep(int dx, int dy);
    // Draws the picture and the frame into the back buffer.
    void PaintBuffer();
    const QImage& BackBuffer() const { return buffer_; }

    bool Dragging() const { return dragging_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QImage buffer_;
    bool dragging_ = false;
    FrameSpot hoverHit_ = FrameSpot::Outside;
    // The spot the mouse went down on.
    FrameSpot grip_ = FrameSpot::Outside;
    int lastX_ = 0;
    int lastY_ = 0;
    std::unique_ptr<TSelectedItem> frame_;
    std::unique_ptr<TPhotoImageItem> item_;
};

// Cursor of the canvas for a hit-test result.
Qt::CursorShape CursorForHit(FrameSpot hit);
