#pragma once
#include "core/winmsg/winmsg.h"

#include <memory>

class TdmOtherTcp;

// The program's message connection over the service facades: auth codes from
// "getserverauthcode", pushes stored with the service's chat source and card photo lookups,
// and 1127 to the main window.
std::unique_ptr<TdmOtherTcp> CreateMessageConnection();
// The window that gets the pushes meant for the areas; set before the connection starts.
void SetPushesMainWindow(TdmOtherTcp& tcp, WinId mainWindow);
