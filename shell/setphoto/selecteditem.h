#pragma once
#include "core/picture/trect.h"

#include <QSize>

class QPainter;

// Where a point lies on the crop frame: outside it, inside it or on one of its eight handles. A
// drag moves or resizes the frame by the spot the mouse went down on.
enum class FrameSpot { Outside, Inside, TopLeft, Left, BottomLeft, Top, Bottom, TopRight, Right, BottomRight };

// The square crop frame on the set-photo canvas: a geometry holder the canvas draws into its
// back buffer, with eight handles, a hit test and the clamped moves and resizes. The limit is
// the canvas size; the frame is kept inside it and square.
class TSelectedItem {
public:
    static constexpr int kHandleHalfSize = 2;
    static constexpr int kMinimumSide = 50;

    int Left = 0;
    int Top = 0;
    int Width = 110;
    int Height = 110;

    void SetLimit(QSize canvas) { limit_ = canvas; }
    // The smallest side a resize leaves: 50, or the canvas's smaller side when that is less,
    // so a frame on a small picture still fits it.
    int MinimumSide() const;

    // Recomputes the frame rectangle (right and bottom inclusive) from the geometry and paints
    // the handles and the outline in red.
    void Draw(QPainter& painter);
    void Layout();

    // A handle (tried in the order of FrameSpot), else inside or outside; kept as LastHit.
    FrameSpot HitTest(int x, int y);
    FrameSpot LastHit() const { return lastHit_; }

    void MoveX(int d);
    void MoveY(int d);
    void ResizeWidth(int d);
    void ResizeHeight(int d);

private:
    QSize limit_;
    TRect frame_;
    FrameSpot lastHit_ = FrameSpot::Outside;
};

// Which axes of the mouse movement a drag step used.
struct TDragMoved {
    bool x = false;
    bool y = false;
};

// One mouse movement (dx, dy) applied to the frame by the spot the mouse went down on.
// Moves and the left and top sides follow only movements of 4 pixels or more (the caller keeps
// its last point for the axis that did not move, so small movements add up); the right and
// bottom sides follow every movement.
TDragMoved DragStep(TSelectedItem& frame, FrameSpot grip, int dx, int dy);
