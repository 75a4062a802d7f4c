/*
 * Implements the tray interface on QSystemTrayIcon, passing calls on to the icon and bringing
 * clicks back through OnClick.
 */
#include "shell/funcs/trayicon.h"

#include <QSystemTrayIcon>

namespace {
class TSystemTrayIcon final : public ITrayIcon {
public:
    TSystemTrayIcon()
    {
        QObject::connect(&icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason why) {
            // Other reasons, such as the right click that opens the context menu, are ignored;
            // OnClick may be unset.
            if ((why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) && OnClick)
                OnClick();
        });
    }
    bool IsAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    // With no tray available, a request to show becomes a hide.
    void SetVisible(bool visible) override { icon_.setVisible(visible && IsAvailable()); }
    void SetIcon(const QIcon& icon) override { icon_.setIcon(icon); }
    void SetToolTip(const QString& tip) override { icon_.setToolTip(tip); }
    void SetMenu(QMenu* menu) override { icon_.setContextMenu(menu); }

private:
    QSystemTrayIcon icon_;
};
}  // namespace

std::unique_ptr<ITrayIcon> CreateSystemTrayIcon()
{
    return std::make_unique<TSystemTrayIcon>();
}
