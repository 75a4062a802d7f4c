#pragma once
// Runs a command on an X display of its own. `xvfb-run -a` guesses a free display number and
// can hand two runs that start together the same one: the second server fails to start while
// its command runs against the first one's display, whose cookie it lacks. Xvfb picks a free
// number itself with -displayfd, so runs in parallel (ctest -j) never meet.
#include "tests/common/testsupport.h"

#include <QSize>
#include <QStringList>

namespace testsupport {

// `command` (a program, then its arguments) with DISPLAY set to a new Xvfb that has one screen
// of `screen` pixels at 24 bits, ended once the command is. Exit code -1 when the server or the
// command could not be started.
CommandResult RunOnOwnDisplay(const QStringList& command, int timeoutMs, const QSize& screen = {1280, 1024});

// The same with a window manager (openbox) managing the display's windows before the command
// starts, so that windows are framed, placed, stacked and activated as on a user's desktop.
// Exit code -1 also when the window manager did not come up.
CommandResult RunUnderWindowManager(const QStringList& command, int timeoutMs, const QSize& screen);

// A user's desktop for the tests that judge what the user sees: a window's size and place,
// stacking, focus, scroll position. Offscreen has no window manager, and has called such things
// right that users saw wrong.
struct Desktop {
    QSize screen;
    // QT_FONT_DPI: 96 is the fonts' own size, 144 one and a half times it, 168 one and three
    // quarters.
    int fontDpi = 96;
};
// A desktop monitor, and a small laptop's screen with large fonts and with larger ones.
inline const Desktop kWideDesktop{{1600, 1000}, 96};
inline const Desktop kSmallDesktopLargeFonts{{1366, 768}, 144};
inline const Desktop kSmallDesktopLargerFonts{{1366, 768}, 168};

// This test program again, running only the tests `filter` names (disabled ones too), on a
// display of its own under the window manager, through the xcb platform.
CommandResult RunOnDesktop(const QString& filter, const Desktop& desktop, int timeoutMs);

}  // namespace testsupport
