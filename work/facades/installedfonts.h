#pragma once
#include <QStringList>

// The fonts the card designer offers: the installed families the font table knows, as the
// last font update or the start left them.
QStringList InstalledFonts();
