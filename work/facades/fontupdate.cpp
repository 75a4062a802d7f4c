/*
 * Updates the fonts in one pass: take the server address from the configuration, compare the known
 * fonts with the installed ones and download the difference one by one.
 */
#include "work/facades/fontupdate.h"

#include "core/base/log.h"
#include "service/account/serverconfig.h"
#include "service/font/fontmanager.h"

#include <stdexcept>

FontUpdateResult UpdateServerFonts(const FontUpdateProgress& progress)
{
    RegisterDownloadedFonts();
    const std::shared_ptr<const tagConfigParam> config = EnsureServerConfig();
    if (!config || config->fonturl.isEmpty())
        return FontUpdateResult::NoConfiguration;
    const QString address = config->fonturl;

    FetchServerFonts(address);
    QStringList installed;
    EnumInstalledFonts(installed);
    QStringList missing;
    ListMissingFonts(installed, missing);
    // One exception ends the whole loop: the fonts after the failing one are not tried, and
    // g_InstalledFonts is not read again.
    try {
        for (int i = 0; i < missing.size(); ++i) {
            DownloadFont(missing[i], address);
            if (progress)
                progress(i + 1, static_cast<int>(missing.size()));
        }
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("font update stopped: %1").arg(QString::fromLocal8Bit(e.what())));
        return FontUpdateResult::NoFontFolder;
    }
    EnumInstalledFonts(g_InstalledFonts);
    return FontUpdateResult::Done;
}
