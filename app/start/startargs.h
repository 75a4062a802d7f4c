#pragma once
#include <QString>

#include <functional>

// The start argument: everything after the program name, joined by single blanks, exactly as
// the desktop handed it over. Read from argv before QApplication removes its own options.
QString StartArgumentOf(int argc, char** argv);

// The embedded browser's locale for the language setting: SETTINGS/LANGUAGEID of config.ini in
// `dataFolder` (only read, and only when the folder exists), 0 replaced by `systemLanguage()`;
// 1028 gives "zh-TW", 1033 "en-US", anything else "zh-CN".
QString ReadLanguageId(const QString& dataFolder, const std::function<int()>& systemLanguage);

// `flags` with "--lang=<locale>" added, for QTWEBENGINE_CHROMIUM_FLAGS.
QByteArray ChromiumFlagsWithLocale(const QByteArray& flags, const QString& locale);

// The start window is shown unless the argument is exactly "1" (the autostart entry's).
bool StartWindowVisible(const QString& argument);
