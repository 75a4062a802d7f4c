/*
 * Shares the two window ids through atomics, so a thread reading one while it changes gets a whole
 * value.
 */
#include "shell/areas/windowids.h"

#include <atomic>

namespace {
std::atomic<WinId> g_mainWindow{0};
std::atomic<WinId> g_startWindow{0};
}  // namespace

WinId MainWindowId()
{
    return g_mainWindow.load();
}

void SetMainWindowId(WinId id)
{
    g_mainWindow = id;
}

WinId StartWindowId()
{
    return g_startWindow.load();
}

void SetStartWindowId(WinId id)
{
    g_startWindow = id;
}
