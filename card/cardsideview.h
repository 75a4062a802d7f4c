#pragma once

// What a side needs of the window that shows it. The side paints into its own buffer;
// the window (an upper layer's widget) copies that buffer to the screen when asked to.
class ICardSideView {
public:
    virtual ~ICardSideView() = default;
    // Schedules a repaint: the window calls TCardSide::Paint and copies Buffer().
    virtual void InvalidateView() = 0;
    // Visible and enabled, so it may take the keyboard focus.
    virtual bool CanFocusView() const = 0;
    virtual void FocusView() = 0;
};
