/*
 * Derives start values from argv, the saved settings and given browser flags, keeping no state
 * between calls. The language id decides the browser locale, which can then be added to the flags.
 */
#include "app/start/startargs.h"

#include "core/data/settings.h"

#include <QDir>
#include <QStringList>

QString StartArgumentOf(int argc, char** argv)
{
    QStringList parts;
    // Index 0 is the program name. Boundaries between arguments are lost: "a" and "b c" become "a
    // b c".
    for (int i = 1; i < argc; ++i)
        parts << QString::fromLocal8Bit(argv[i]);
    return parts.join(' ');
}

int ChosenLanguageId(const QString& dataFolder, const std::function<int()>& systemLanguage)
{
    int id = 0;
    if (QDir(dataFolder).exists())
        id = TSettings(TSettings::FileIn(QDir(dataFolder).path() + u'/')).LanguageId();
    if (id == 0)
        id = systemLanguage();
    // A saved 1041 is not 0, so the system is not asked, and it ends as 2052 here.
    return id == 1028 || id == 1033 ? id : 2052;
}

QString ReadLanguageId(const QString& dataFolder, const std::function<int()>& systemLanguage)
{
    switch (ChosenLanguageId(dataFolder, systemLanguage)) {
    case 1028: return QStringLiteral("zh-TW");
    case 1033: return QStringLiteral("en-US");
    default: return QStringLiteral("zh-CN");
    }
}

QByteArray ChromiumFlagsWithLocale(const QByteArray& flags, const QString& locale)
{
    const QByteArray lang = "--lang=" + locale.toLatin1();
    // Flags of nothing but blanks count as empty, so the result has no stray blank in front.
    return flags.trimmed().isEmpty() ? lang : flags.trimmed() + ' ' + lang;
}

QByteArray QuietChromiumFlags(const QByteArray& flags)
{
    const QByteArray quiet = "--log-level=3";
    return flags.trimmed().isEmpty() ? quiet : quiet + ' ' + flags.trimmed();
}

bool StartWindowVisible(const QString& argument)
{
    return argument != QLatin1String("1");
}
