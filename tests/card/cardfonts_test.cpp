#include "card/cardfonts.h"

#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QLocale>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// The faces a line of `text` in `font` is drawn with, lower case.
QStringList FacesOf(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces << run.rawFont().familyName().toLower();
    faces.removeDuplicates();
    return faces;
}

TEST(CardFonts, StoredCardFontsResolveToNotoSansCjk)
{
    InstallCardFontSubstitutes();
    InstallCardFontSubstitutes();
    for (const char* face : {"微软雅黑", "宋体"}) {
        const QString name = QString::fromUtf8(face);
        const QStringList substitutes = QFont::substitutes(name);
        ASSERT_EQ(substitutes.size(), 1);
        EXPECT_EQ(substitutes[0].compare("Noto Sans CJK SC", Qt::CaseInsensitive), 0);
        EXPECT_EQ(QFontInfo(QFont(name)).family(), "Noto Sans CJK SC") << face;
    }
}

TEST(CardFonts, TahomaResolvesToALatinSansFont)
{
    InstallCardFontSubstitutes();
    InstallCardFontSubstitutes();
    EXPECT_TRUE(QFont::substitutes("Tahoma").join(",").toLower().startsWith("noto sans,dejavu sans"));
    const QString family = QFontInfo(QFont("Tahoma")).family();
    EXPECT_TRUE(family == "Noto Sans" || family == "DejaVu Sans") << family.toStdString();
}

// In a locale without Han forms of its own, fontconfig would draw Chinese names in the
// program's font with the Japanese face: other forms than the cards show, and a second face
// of the same font file in memory. Latin text keeps the font's own face.
TEST(CardFonts, ChineseInTheProgramsFontsUsesTheCardsFace)
{
    const QLocale::Language language = QLocale::system().language();
    if (language == QLocale::Chinese || language == QLocale::Japanese || language == QLocale::Korean)
        GTEST_SKIP() << "the locale's own Han forms stay";
    const QString latin = QFontInfo(QGuiApplication::font()).family().toLower();
    InstallCardFontSubstitutes();
    InstallCardFontSubstitutes();
    QFont bold = QGuiApplication::font();
    bold.setBold(true);
    const QString cjk = QStringLiteral("noto sans cjk sc");
    for (const QFont& font : {QGuiApplication::font(), bold, QFont(QStringLiteral("Tahoma"), 9)}) {
        const std::string name = font.toString().toStdString();
        EXPECT_EQ(FacesOf(QStringLiteral("王伟报价单"), font).join(',').toStdString(), cjk.toStdString()) << name;
        const QStringList mixed = FacesOf(QStringLiteral("Li 王伟"), font);
        EXPECT_TRUE(mixed.contains(cjk)) << mixed.join(',').toStdString();
        EXPECT_EQ(mixed.size(), 2) << mixed.join(',').toStdString();
    }
    EXPECT_EQ(FacesOf(QStringLiteral("Quote"), QGuiApplication::font()).join(',').toStdString(), latin.toStdString());
}

}  // namespace
