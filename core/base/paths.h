#pragma once
#include <QString>

// The per-user data folder (ends in '/'), created when missing.
QString DataFolder();
// The same path without creating anything, for code that only looks.
QString DataFolderPath();
// The embedded browser's cache folder beside the data folder (ends in '/').
QString BrowserCacheFolder();
// Installed program files: ../share/tesvoffice/ next to the executable, else the build tree's copy.
QString ProgramDataFolder();
// The diagnostic log folder (ends in '/'); never created by the program.
QString LogFolder();
