#include "card/cardfonts.h"

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(QFont::substitutes("Tahoma").join(",").toLower(), "noto sans,dejavu sans");
    const QString family = QFontInfo(QFont("Tahoma")).family();
    EXPECT_TRUE(family == "Noto Sans" || family == "DejaVu Sans") << family.toStdString();
}

}  // namespace
