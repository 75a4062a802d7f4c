/*
 * Keeps at most one Qt translator installed: the one from before is taken out first, then English
 * stops there, while other languages load a new one and install it.
 */
#include "core/text/qttranslations.h"

#include "core/base/log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {
std::unique_ptr<QTranslator> g_qtTranslator;
}

bool SelectQtTranslations(const QLocale& locale)
{
    if (g_qtTranslator) {
        QCoreApplication::removeTranslator(g_qtTranslator.get());
        g_qtTranslator.reset();
    }
    if (locale.language() == QLocale::English)
        return true;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt's files are named by language and territory: qtbase_zh_CN, qtbase_zh_TW, qtbase_ja.
    if (!translator->load(QStringLiteral("qtbase_") + locale.name(), folder)) {
        // The former translator is already gone here, so a failed load does not leave Qt speaking
        // the language chosen before.
        WriteLog(QStringLiteral("Qt translations: no qtbase_%1 in %2").arg(locale.name(), folder));
        return false;
    }
    // The application does not take ownership, so the global must hold the translator for as long
    // as it is installed.
    QCoreApplication::installTranslator(translator.get());
    g_qtTranslator = std::move(translator);
    return true;
}
