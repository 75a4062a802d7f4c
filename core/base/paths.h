#pragma once
#include <QString>

// The per-user data folder (ends in '/') and its cache/ and db/ folders, created when missing,
// all for their owner alone (mode 0700).
QString DataFolder();
// The same path without creating anything, for code that only looks.
QString DataFolderPath();
// The embedded browser's cache folder beside the data folder (ends in '/').
QString BrowserCacheFolder();
// The folder the program's own files lie below, found from the executable alone: the parent of
// its folder (/usr for /usr/bin/tesvoffice, the build folder for build/app/tesvoffice), which
// holds share/tesvoffice/. No path of the build is compiled in, so an installed program never
// looks outside its install folders. A program whose parent holds no share/tesvoffice/ (a test
// program of the build tree) takes the folder that TESV_PROGRAM_PREFIX names, if any.
QString ProgramPrefix();
// The same rule on given values, for tests.
QString ProgramPrefixFor(const QString& executableFolder, const QString& prefixVariable);
// Program files (language tables, emoji data, export style head): <prefix>/share/tesvoffice/.
QString ProgramDataFolder();
// The modules loaded at run time (web, sound, voice): <prefix>/<libdir>/tesvoffice/.
QString ProgramModuleFolder();
// The helper programs only the program runs (wav2amr): <prefix>/<libexecdir>/tesvoffice/.
QString ProgramHelperFolder();
// The diagnostic log folder (ends in '/'); never created by the program.
QString LogFolder();
