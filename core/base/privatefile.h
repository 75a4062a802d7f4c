#pragma once
#include <QString>

// The data folder holds a user's messages, contacts, settings and received files: it and what
// the program creates in it are for their owner alone, whatever the umask says.

// Creates the folder (and missing parents) when needed and makes it 0700. False when it
// cannot be created or its mode cannot be set.
bool EnsurePrivateFolder(const QString& path);

// Creates an empty file with mode 0600 when none exists, or sets an existing one to 0600,
// before a library (SQLite) that creates files by the umask opens it. False on failure.
bool EnsurePrivateFile(const QString& path);
