/*
 * Keeps the geometry of a square crop frame and turns mouse movements into clamped moves and
 * resizes. DragStep picks the axes a grip follows, calls the Move and Resize methods and then
 * makes both sides equal again. HitTest looks for the handles in the rectangle that Layout last
 * computed, and Draw is what refreshes it here, so a changed frame has to be laid out or drawn
 * before its handles are found in the new place.
 */
#include "shell/setphoto/selecteditem.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int kDragThreshold = 4;

bool Near(int x, int y, int hx, int hy)
{
    // Two pixels either way, so a handle answers within a 5 x 5 square.
    return std::abs(x - hx) <= TSelectedItem::kHandleHalfSize && std::abs(y - hy) <= TSelectedItem::kHandleHalfSize;
}

bool AnyOf(FrameSpot spot, std::initializer_list<FrameSpot> spots)
{
    return std::ranges::find(spots, spot) != spots.end();
}

}  // namespace

int TSelectedItem::MinimumSide() const
{
    return std::min({kMinimumSide, limit_.width(), limit_.height()});
}

void TSelectedItem::Layout()
{
    // Right and bottom are the last pixels inside: Left 0 and Width 110 give Right 109.
    frame_ = {Left, Top, Left + Width - 1, Top + Height - 1};
}

void TSelectedItem::Draw(QPainter& painter)
{
    Layout();
    const int l = frame_.Left, t = frame_.Top, r = frame_.Right, b = frame_.Bottom;
    const int mx = (l + r) / 2;
    const int my = (t + b) / 2;
    painter.save();
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::red);
    const QPoint handles[] = {{l, t}, {l, my}, {l, b}, {mx, b}, {r, b}, {r, my}, {r, t}, {mx, t}};
    for (const QPoint& h : handles)
        painter.fillRect(QRect(QPoint(h.x() - kHandleHalfSize, h.y() - kHandleHalfSize),
                               QPoint(h.x() + kHandleHalfSize - 1, h.y() + kHandleHalfSize - 1)),
                         Qt::red);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline drawn by drawRect reaches one pixel beyond the rectangle at the right
    // and bottom, so ending at r - 1 and b - 1 puts the line on r and b.
    painter.drawRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
    painter.restore();
}

FrameSpot TSelectedItem::HitTest(int x, int y)
{
    const int l = frame_.Left, t = frame_.Top, r = frame_.Right, b = frame_.Bottom;
    const int mx = (l + r) / 2;
    const int my = (t + b) / 2;
    struct Handle {
        QPoint at;
        FrameSpot spot;
    };
    const Handle handles[] = {
        {{l, t}, FrameSpot::TopLeft}, {{l, my}, FrameSpot::Left},       {{l, b}, FrameSpot::BottomLeft},
        {{mx, t}, FrameSpot::Top},    {{mx, b}, FrameSpot::Bottom},     {{r, t}, FrameSpot::TopRight},
        {{r, my}, FrameSpot::Right},  {{r, b}, FrameSpot::BottomRight},
    };
    lastHit_ = FrameSpot::Outside;
    // Handles come before the inside test because they overlap the frame's area; otherwise their
    // inner halves would count as Inside.
    for (const Handle& h : handles) {
        if (Near(x, y, h.at.x(), h.at.y())) {
            lastHit_ = h.spot;
            return lastHit_;
        }
    }
    if (Left <= x && x <= Left + Width && Top <= y && y <= Top + Height)
        lastHit_ = FrameSpot::Inside;
    return lastHit_;
}

void TSelectedItem::MoveX(int d)
{
    Left += d;
    if (Left < 0)
        Left = 0;
    // With a limit of 400 and Width 110, Left stops at 290.
    if (Left + Width > limit_.width())
        Left = limit_.width() - Width;
}

void TSelectedItem::MoveY(int d)
{
    Top += d;
    if (Top < 0)
        Top = 0;
    if (Top + Height > limit_.height())
        Top = limit_.height() - Height;
}

void TSelectedItem::ResizeWidth(int d)
{
    // A change that would bring the side to zero or below is dropped whole, not cut short.
    if (Width + d > 0)
        Width += d;
    if (Left + Width > limit_.width())
        Width = limit_.width() - Left;
    // The new side passes through both limits, so the smaller room wins. In a 400 x 300 limit with
    // Left 200, Top 180 and side 100, d = 50 gives Width 150, Height is cut to 120, and Width
    // follows to 120.
    Height = Width;
    if (Top + Height > limit_.height())
        Height = limit_.height() - Top;
    Width = Height;
    // This can raise Width above Height, which is why DragStep copies Width to Height after the
    // call.
    if (Width < MinimumSide())
        Width = MinimumSide();
}

void TSelectedItem::ResizeHeight(int d)
{
    if (Height + d > 0)
        Height += d;
    if (Top + Height > limit_.height())
        Height = limit_.height() - Top;
    Width = Height;
    if (Left + Width > limit_.width())
        Width = limit_.width() - Left;
    Height = Width;
    if (Height < MinimumSide())
        Height = MinimumSide();
}

TDragMoved DragStep(TSelectedItem& frame, FrameSpot grip, int dx, int dy)
{
    using enum FrameSpot;
    TDragMoved moved;
    if (AnyOf(grip, {Inside, TopLeft, Left, BottomLeft}) && std::abs(dx) >= kDragThreshold) {
        moved.x = true;
        frame.MoveX(dx);
        if (grip != Inside) {
            // The left side moved by dx, so the width changes by -dx to hold the right side still:
            // Left 100, Width 110 and dx -10 become Left 90, Width 120, with the right edge still
            // at 210.
            frame.ResizeWidth(-dx);
            frame.Height = frame.Width;
        }
    }
    if (AnyOf(grip, {Inside, TopLeft, Top, TopRight}) && std::abs(dy) >= kDragThreshold) {
        moved.y = true;
        frame.MoveY(dy);
        if (grip != Inside) {
            frame.ResizeHeight(-dy);
            frame.Width = frame.Height;
        }
    }
    // BottomRight passes through this block and the next, so both movements add up: dy 5 and dx 10
    // take a side of 110 to 125 when there is room.
    if (AnyOf(grip, {BottomLeft, Bottom, BottomRight})) {
        moved.y = true;
        frame.ResizeHeight(dy);
        frame.Width = frame.Height;
    }
    if (AnyOf(grip, {TopRight, Right, BottomRight})) {
        moved.x = true;
        frame.ResizeWidth(dx);
        frame.Height = frame.Width;
    }
    return moved;
}
