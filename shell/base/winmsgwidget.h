#pragma once
#include "core/base/log.h"
#include "core/winmsg/winmsg.h"
#include "shell/base/skinpalette.h"
#include "shell/base/windowrole.h"

#include <QEvent>

#include <exception>

// Makes a Qt widget class a receiver of window messages: it is registered under its own id for
// its whole life and its window messages go to the virtual Dispatch. Dispatch runs on the main
// thread; an exception it lets out is logged here and never reaches Qt's event loop. Shown as a
// window of its own, it draws with the skin's palette (UseSkinPalette), never the desktop's, and
// a screen reader hears a window (InstallWindowRoles).
template <class QtBase>
class TWinMsgWidget : public QtBase {
public:
    using QtBase::QtBase;

    WinId Id() const { return reg_.Id(); }

protected:
    // Receivers handle their numbers and pass every other one to the inherited Dispatch.
    virtual void Dispatch(WinMsgEvent& msg) { (void)msg; }

    bool event(QEvent* e) override
    {
        WinMsgEvent* msg = WinMsgEvent::From(e);
        if (!msg) {
            if (e->type() == QEvent::Polish && this->isWindow()) {
                UseSkinPalette(this);
                InstallWindowRoles();
            }
            return QtBase::event(e);
        }
        try {
            Dispatch(*msg);
        } catch (const std::exception& ex) {
            WriteLog(
                QStringLiteral("window message %1 failed: %2").arg(msg->msg).arg(QString::fromLocal8Bit(ex.what())));
        } catch (...) {
            WriteLog(QStringLiteral("window message %1 failed with an unknown exception").arg(msg->msg));
        }
        return true;
    }

private:
    WinMsgRegistration reg_{this};
};
