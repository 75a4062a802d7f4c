#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QWidget;

// Keeps the user's input from the windows that were up when it began, for the moment an
// operation runs before its modal wait box shows: the box would keep input from them. Clicks
// and keys given before any box told the user to wait are held, not lost: Release hands them
// on once the operation is over, as a program busy for that moment would get them. Hovering,
// scrolling, shortcuts and context menus are dropped, and a double-click counts as its first
// click only, so that it does not start the same operation twice. A window shown after
// the hold began (a dialog opened meanwhile) takes input as usual: the operation's loop waits
// for that dialog to close, which it could never do without input.
class TInputHold final : public QObject {
public:
    TInputHold();
    ~TInputHold() override;
    TInputHold(const TInputHold&) = delete;
    TInputHold& operator=(const TInputHold&) = delete;

    // Holds nothing more from now on (the box is about to show and block input itself).
    void Stop();
    // Stops, then posts the held clicks and keys to their receivers in the order they came:
    // they arrive when the event loop next runs, after the caller has dealt with the answer,
    // except to a window that a modal dialog opened by then keeps input from.
    void Release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ToHeldWindow(QObject* watched) const;
    // True while a modal dialog keeps input from the window of `receiver`.
    static bool BehindModal(QObject* receiver);

    QList<QPointer<QWidget>> windows_;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
    QPointer<QObject> doubleClicked_;
    bool holding_ = true;
};
