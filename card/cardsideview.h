#pragma once
#include <QString>

class TCardSide;

// Pointer shapes a side asks its view for.
enum class TCardCursor { Default, Hand, SizeNWSE, SizeWE, SizeNESW, SizeNS };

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
    virtual void SetViewCursor(TCardCursor) {}
    // An empty text hides the hint.
    virtual void ShowViewHint(const QString&) {}
    // Where the view sits on its host panel, in pixels; the side's control bounds follow.
    virtual void MoveView(int, int) {}
};

// The panel a card's sides are shown on: it takes the size the laid-out sides need, hears of every
// side that comes and goes (no view outlives its side), and leaves its card before it goes.
class ICardHostPanel {
public:
    virtual ~ICardHostPanel() = default;
    virtual void SetPanelSize(int width, int height) = 0;
    // The side now lies on this panel (added, or the panel was set on its card).
    virtual void AttachSide(TCardSide*) {}
    // The side leaves the panel (the panel was replaced, or the side is being destroyed and
    // still holds its items).
    virtual void DetachSide(TCardSide*) {}
};
