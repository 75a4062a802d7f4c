#pragma once
#include <QScrollArea>

#include <functional>

class QMouseEvent;
class TCardHostPanel;

// The white canvas a card is shown on: a scroll box whose background (the canvas) holds the
// card's host panel. The panel is placed by CentreCard; the extent follows it, so a card
// larger than the box scrolls. The wheel moves one line per event, whatever its size.
class TCardScrollBox : public QScrollArea {
public:
    explicit TCardScrollBox(QWidget* parent = nullptr);

    TCardHostPanel* HostPanel() const { return panel_; }
    QWidget* Canvas() const { return widget(); }

    // Places the panel (CentredCardOrigin with `topShare`), sizes the canvas to the box or the
    // panel's extent, and scrolls to the top left.
    void CentreCard(double topShare);

    // Makes the canvas one stop of the Tab chain, in its place among the controls made before and
    // after it: the focus that Tab brings goes on to the card's active side, which takes the keys.
    void SetTabStop(const QString& accessibleName);

    // The box changed size (the owner centres again).
    std::function<void()> OnBoxResized;
    // Presses, moves and releases on the canvas beside the card, in canvas coordinates.
    std::function<void(QMouseEvent&)> OnCanvasMouse;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCardHostPanel* panel_;
};
