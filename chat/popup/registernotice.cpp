/*
 * Registers a factory that picks the kind of notice each time one is made, by asking
 * ScreenNeedsPortal at that moment.
 */
#include "chat/popup/registernotice.h"

#include "chat/pictures/screencapture.h"
#include "chat/popup/desktopnotice.h"
#include "chat/popup/frmshowonemessage.h"

void RegisterNotifyPopup()
{
    SetNotifyPopupFactory([]() -> std::unique_ptr<INotifyPopup> {
        if (ScreenNeedsPortal())
            return std::make_unique<TDesktopNotice>(MakeDBusNoticeService());
        return std::make_unique<TfrmShowOneMessage>();
    });
}
