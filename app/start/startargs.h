#pragma once
#include <QString>

#include <functional>

// The start argument: everything after the program name, joined by single blanks, exactly as
// the desktop handed it over. Read from argv before QApplication removes its own options.
QString StartArgumentOf(int argc, char** argv);

// The language the program will show, before it starts: SETTINGS/LANGUAGEID of config.ini in
// `dataFolder` (only read, and only when the folder exists), 0 replaced by `systemLanguage()`;
// 1028 or 1033 as they are, anything else 2052.
int ChosenLanguageId(const QString& dataFolder, const std::function<int()>& systemLanguage);

// The embedded browser's locale for that language: 1028 gives "zh-TW", 1033 "en-US", 2052 "zh-CN".
QString ReadLanguageId(const QString& dataFolder, const std::function<int()>& systemLanguage);

// `flags` with "--lang=<locale>" added, for QTWEBENGINE_CHROMIUM_FLAGS.
QByteArray ChromiumFlagsWithLocale(const QByteArray& flags, const QString& locale);

// `flags` after "--log-level=3": the embedded browser writes to standard error only what ends
// it, not what it recovers from by itself (a GPU context it cannot make at once on a computer
// without a GPU). A --log-level among `flags` comes later and wins.
QByteArray QuietChromiumFlags(const QByteArray& flags);

// The start window is shown unless the argument is exactly "1" (the autostart entry's).
bool StartWindowVisible(const QString& argument);
