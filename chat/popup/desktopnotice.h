#pragma once
#include "shell/areas/windowhooks.h"

#include <QString>

#include <functional>
#include <memory>

// The desktop's notification service as a notice uses it.
class INoticeService {
public:
    virtual ~INoticeService() = default;
    // Shows `title` and `text` with a default action, in place of the notice shown before;
    // `activated` runs on the main thread when the user chooses the notice.
    virtual void Notify(const QString& title, const QString& text, std::function<void()> activated) = 0;
};

// The notice where a program may not place its own windows (Wayland): the desktop shows it,
// and choosing it does what a click on the pop-up's text does.
class TDesktopNotice final : public INotifyPopup {
public:
    explicit TDesktopNotice(std::unique_ptr<INoticeService> service);

    void SetMessage(const QString& text, int kind) override;
    void ShowPopup() override;

private:
    std::unique_ptr<INoticeService> service_;
    QString text_;
    int kind_ = 0;
};

// org.freedesktop.Notifications on the session bus.
std::unique_ptr<INoticeService> MakeDBusNoticeService();
