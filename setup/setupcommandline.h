#pragma once
#include <QString>
#include <QStringList>

// What the launcher was asked on its command line (the arguments after its name).
enum class SetupCommand {
    Run,      // no argument: the setup itself
    Help,     // --help or -h: the usage
    Version,  // --version
    Unknown,  // anything else: the usage on standard error, exit status 2
};

SetupCommand SetupCommandOf(const QStringList& arguments);

// The usage and the version, in Simplified Chinese with the English beneath as the launcher's
// other texts, each ending in a line break.
QString SetupUsage();
QString SetupVersion();

// Answers a command other than Run on the standard streams; returns the exit status.
int AnswerSetupCommand(SetupCommand command);
