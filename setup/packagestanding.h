#pragma once
#include "setup/launcher.h"

#include <QString>
#include <QStringList>

// The default InstalledCheck: dpkg's own answer for the package the file holds (Missing for a
// file that is no package, or where dpkg is missing). Only a package dpkg has configured counts as
// Same; a newer version only unpacked or half configured is HalfInstalled; any other newer version
// present counts as Newer. It waits for dpkg: never on the window's thread.
PackageStanding PackageStandingOf(const QString& path);

// What `program` printed, trimmed, when it ended well within its time; otherwise an empty text.
// It waits for the program: never on the window's thread.
QString RunQuery(const QString& program, const QStringList& args);
