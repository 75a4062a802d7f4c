#pragma once
#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the keys typed into the window in use out of a window that came up by itself (the login
// window after the service refused the session), until the user turns to it: clicks in it, or
// brings it forward once it has shown. An activation that the showing itself brings (a window
// manager or platform that activates every new window) goes back to the window in use, and keys
// that reached the guarded window meanwhile go on to the control they were typed for. The
// guarded window is shown without activation and takes no focus until then (a window manager
// gives the focus to a new window that stands above the focused one, whatever it was asked);
// the rest mends what a platform does anyway.
class TTurnGuard final : public QObject {
    Q_OBJECT
public:
    // Guards `window`, opening over `inUse` (the active window; its focused control takes the
    // keys back). Owned by `window`.
    TTurnGuard(QWidget* window, QWidget* inUse);

    bool Turned() const { return turned_; }
    // The user turned to the window (or asked for it): it takes its keys from now on.
    void Turn();
    // The window shows again, now over `inUse`: until the user turns here, the activation the
    // showing brings goes back to `inUse`. Nothing once turned.
    void OpenOver(QWidget* inUse);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool Inside(QObject* watched) const;
    void GiveBackActivation();
    void PassOn(QEvent* e);

    QWidget* window_;
    QPointer<QWidget> inUse_;
    QPointer<QWidget> inUseFocus_;
    bool shown_ = false;
    bool turned_ = false;
};
