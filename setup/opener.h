#pragma once
#include "setup/launcher.h"

#include <QString>

// The default opener: executables are started detached, other files are handed to the
// desktop's handler for their type (a .deb to the software installer). NoHandler when no
// program on this system is registered for the file, or the one registered cannot run it
// here (it needs a terminal, or its program is missing). Otherwise the opener is waited for:
// without a desktop session xdg-open runs the installer itself and ends with it; with one it
// hands the file on and returns at once. A package not installed when it returns is with the
// desktop's installer while a process still has it or runs the handler's program; otherwise the
// handler ended without installing it. What the opener and its children write goes to a file
// beside the installer, never to a pipe of ours that a detached installer would outlive. `done`
// comes from the event loop: what waits on other programs runs aside.
void OpenInstaller(const QString& path, OpenDone done);

// The file beside the installer that the opener and every program it starts write to.
QString MessagesFileOf(const QString& path);

// What the installer said when it wrote an apt error line ("E: ...") to its messages, fit for the
// launcher's box: no installer goes on after one. Empty otherwise. It reads a file: aside.
QString InstallerFailure(const QString& path);
