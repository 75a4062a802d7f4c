#include "work/facades/installedfonts.h"

#include "service/font/fontmanager.h"

QStringList InstalledFonts()
{
    return g_InstalledFonts;
}
