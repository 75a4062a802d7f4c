#pragma once
#include <QString>
#include <QStringList>

class StringTable;

// What the program answers on the command line instead of starting.
enum class CommandLineRequest {
    None,     // start as usual
    Help,     // --help or -h: the usage
    Version,  // --version: the version and the licence's notice
};

// The request of the arguments after the program's name: an option only when it is the one
// argument (a card file's name may start with "-").
CommandLineRequest CommandLineRequestOf(const QStringList& arguments);

// The text to print for `request`, from `texts` (the chosen language's table), ending in a
// line break.
QString CommandLineAnswer(CommandLineRequest request, const StringTable& texts);

// The string table of the language the program would show: the one config.ini in
// `dataFolder` chose, else the desktop's; the program's own table when its file is missing.
StringTable CommandLineTexts(const QString& dataFolder);
