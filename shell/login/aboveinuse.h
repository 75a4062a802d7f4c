#pragma once
#include <QObject>

class QWidget;
class QWindow;

// Keeps a window that came by itself (the re-login prompt) above the program's window in use
// without taking the focus: the window is transient for the window in use, so the window manager
// stacks it above that window and keeps it there when the user clicks into it, and a modal form
// in use does not block it. When the user turns to another window of the program (the start
// window, the main window, a form) it follows; a question over a modal form (a box, a wait box, a
// file dialog) and a box over any window are answered first and are not followed: the window
// stays under the box, with the window the box stands over. Owned by the window it keeps.
class TAboveInUse final : public QObject {
    Q_OBJECT
public:
    explicit TAboveInUse(QWidget* window);

    // The program's window the user is in: the modal form that holds the input, else the active
    // window, the window under it when that is a box; null when the program has none.
    static QWidget* WindowInUse();

    // Places the window above `inUse`; nothing for null, the window itself or a window of its
    // own (a box it opened).
    void Place(QWidget* inUse);

private:
    void Place(QWindow* owner);
    void FocusWindowChanged(QWindow* focused);

    QWidget* window_;
};
