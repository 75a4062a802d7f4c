#pragma once
#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

class QMenu;

// The program's icon in the desktop's tray. Many Linux desktops have no tray: then nothing
// shows, and the windows minimise instead of hiding so that they stay reachable.
class ITrayIcon {
public:
    virtual ~ITrayIcon() = default;
    virtual bool IsAvailable() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetIcon(const QIcon& icon) = 0;
    virtual void SetToolTip(const QString& tip) = 0;
    // Opened by a right click; not owned.
    virtual void SetMenu(QMenu* menu) = 0;

    // A left click (or activation from the keyboard) on the icon.
    std::function<void()> OnClick;
};

// The tray of the desktop (QSystemTrayIcon).
std::unique_ptr<ITrayIcon> CreateSystemTrayIcon();
