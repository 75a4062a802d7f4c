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

}  // namespace testsupport
