#pragma once
#include <QString>

class QWidget;

// The openers of the windows' own links and folders: each opens through the one safe way and,
// when nothing on this desktop takes what it was given (no browser, no file manager), says so
// in a box over `owner` instead of failing silently. The box may come after the call returned.

// A web, mail or phone link (OpenSafeLink).
void OpenLinkOrSay(QWidget* owner, const QString& link);
// The folder of the file at `path`, the file selected where the file manager can.
void ShowInFolderOrSay(QWidget* owner, const QString& path);
