#pragma once

// Makes the program's own top-level windows that are plain widgets (the start window, the main
// window, a frame shown on its own) windows to a screen reader: left to Qt they are fillers,
// which a reader does not announce as a window. Dialogs keep their dialog role. Idempotent.
void InstallWindowRoles();
