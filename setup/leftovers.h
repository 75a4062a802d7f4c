#pragma once
#include "setup/launcher.h"

#include <QString>
#include <QStringList>

// Removes this user's folders that earlier runs made below `tempRoot` once no installer can still
// be using them: every package in them is installed at its version or a newer one, or no process
// uses the folder and `carried` (the file names of the packages this run writes again) holds them
// all. `carried` is empty at the end of a run, whose own folder is among those below `tempRoot`.
// Folders with anything but packages and their messages in them stay. It waits on dpkg and reads
// /proc: never on the window's thread.
void RemoveLeftovers(const QString& tempRoot, const InstalledCheck& installed, const QStringList& carried = {});
