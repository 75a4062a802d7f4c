#include "work/facades/installedfonts.h"

#include "service/font/fontmanager.h"

QStringList InstalledFonts()
{
    // The start does not read the font table: the designer's first question does, unless a
    // font update has read it before. The table always has rows once read.
    if (g_FontTable.isEmpty() && g_InstalledFonts.isEmpty())
        EnumInstalledFonts(g_InstalledFonts);
    return g_InstalledFonts;
}
