#pragma once
#include <QStringList>

// The fonts the card designer offers: the installed families the font table knows, as the
// last font update left them or, before any, as the first call finds them. Main thread only.
QStringList InstalledFonts();
