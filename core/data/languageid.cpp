/*
 * Maps a Qt locale to a numeric language id, and such an id to a small login code.
 * SystemUiLanguageId picks the desktop's locale and passes it to LanguageIdOfLocale, which walks a
 * fixed table from top to bottom; LanguageToTcpCode works on the id alone.
 */
#include "core/data/languageid.h"

#include <QLocale>

namespace {
struct LocaleId {
    QLocale::Language language;
    QLocale::Territory territory;  // AnyTerritory: every territory without its own row
    int id;
};

// Specific territories first: the first row that matches wins.
constexpr LocaleId kLocaleIds[] = {
    {QLocale::Chinese, QLocale::Taiwan, 1028},          {QLocale::Chinese, QLocale::HongKong, 3076},
    {QLocale::Chinese, QLocale::Macau, 5124},           {QLocale::Chinese, QLocale::Singapore, 4100},
    {QLocale::Chinese, QLocale::AnyTerritory, 2052},    {QLocale::English, QLocale::UnitedKingdom, 2057},
    {QLocale::English, QLocale::AnyTerritory, 1033},    {QLocale::Japanese, QLocale::AnyTerritory, 1041},
    {QLocale::Korean, QLocale::AnyTerritory, 1042},     {QLocale::Spanish, QLocale::AnyTerritory, 1034},
    {QLocale::German, QLocale::AnyTerritory, 1031},     {QLocale::French, QLocale::AnyTerritory, 1036},
    {QLocale::Italian, QLocale::AnyTerritory, 1040},    {QLocale::Portuguese, QLocale::Brazil, 1046},
    {QLocale::Portuguese, QLocale::AnyTerritory, 2070}, {QLocale::Russian, QLocale::AnyTerritory, 1049},
};
constexpr int kEnglishUs = 1033;
}  // namespace

int SystemUiLanguageId()
{
    const QStringList ui = QLocale::system().uiLanguages();
    // The list is in order of preference, so its first entry counts; the system locale's name
    // stands in when it is empty.
    return LanguageIdOfLocale(QLocale(ui.isEmpty() ? QLocale::system().name() : ui.front()));
}

int LanguageIdOfLocale(const QLocale& locale)
{
    // Chinese in a territory without its own row, such as zh_CN, passes four rows and stops at
    // 2052; en_AU passes the UnitedKingdom row and gets 1033.
    for (const LocaleId& row : kLocaleIds) {
        if (row.language != locale.language())
            continue;
        // Traditional script without a territory of its own still means Traditional Chinese.
        if (row.id == 2052 && locale.script() == QLocale::TraditionalChineseScript)
            return 1028;
        if (row.territory == QLocale::AnyTerritory || row.territory == locale.territory())
            return row.id;
    }
    return kEnglishUs;
}

int LanguageToTcpCode(int languageId)
{
    switch (languageId) {
    case 1033: return 1;
    case 1028: return 2;
    case 1042: return 3;
    case 1041: return 4;
    case 1034: return 5;
    // 2052 ends here as well, so Simplified Chinese is sent as 0.
    default: return 0;
    }
}
