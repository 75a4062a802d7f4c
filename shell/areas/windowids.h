#pragma once
#include "core/winmsg/winmsg.h"

// Ids of the two long-lived windows, for code that sends them messages (1124, 1424, the
// pop-up's click) without knowing the window classes. Each window sets its id when it is
// built and clears it (0) when it goes. Readable from any thread.
WinId MainWindowId();
void SetMainWindowId(WinId id);
WinId StartWindowId();
void SetStartWindowId(WinId id);
