#include "card/cardfonts.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>

namespace {
// Whether fontconfig's own choice of a face for Han characters follows the locale's forms:
// a Chinese, Japanese or Korean locale has forms of its own; any other gets the Japanese face.
bool LocaleHasHanForms()
{
    const QLocale::Language language = QLocale::system().language();
    return language == QLocale::Chinese || language == QLocale::Japanese || language == QLocale::Korean;
}
}  // namespace

void InstallCardFontSubstitutes()
{
    const QString cjk = QStringLiteral("Noto Sans CJK SC");
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), cjk);
    QFont::insertSubstitution(QStringLiteral("宋体"), cjk);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    if (LocaleHasHanForms() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // Names, companies and messages are Chinese: the program's own font and Tahoma fall back
    // to the face the cards' fonts map to, with simplified Chinese forms, and the CJK font file
    // is read as one face rather than as two.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), cjk);
    const QFont own = QGuiApplication::font();
    QStringList faces{QFontInfo(own).family(), cjk};
    faces.removeAll(own.family());
    QFont::insertSubstitutions(own.family(), faces);
}
