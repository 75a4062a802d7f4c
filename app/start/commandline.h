#pragma once
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>

class StringTable;

// What the program answers on the command line instead of starting.
enum class CommandLineRequest {
    None,     // start as usual
    Help,     // --help or -h: the usage
    Version,  // --version: the version and the licence's notice
    Unknown,  // an option the program does not know: the usage on standard error, exit status 2
};

// The request of the arguments after the program's name: --help, -h or --version when it is the
// one argument; otherwise Unknown when the first argument starts with "-" and the arguments,
// joined as the start argument is, name no file `fileExists` finds (a card file's name may start
// with "-"). A browser sub-process's command line (a "--type=" argument) is no request.
CommandLineRequest CommandLineRequestOf(
    const QStringList& arguments, const std::function<bool(const QString&)>& fileExists = [](const QString& path) {
        return QFileInfo::exists(path);
    });

// The text to print for `request`, from `texts` (the chosen language's table), ending in a
// line break: the usage for Help and Unknown.
QString CommandLineAnswer(CommandLineRequest request, const StringTable& texts);

// The string table of the language the program would show: the one config.ini in
// `dataFolder` chose, else the desktop's; the program's own table when its file is missing.
StringTable CommandLineTexts(const QString& dataFolder);

// Prints the answer to `request` (Unknown's on standard error) and returns the exit status.
int AnswerCommandLine(CommandLineRequest request, const StringTable& texts);
