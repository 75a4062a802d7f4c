#include "service/font/fontmanager.h"
#include "tests/common/testsupport.h"
#include "work/facades/installedfonts.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

class InstalledFontsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_FontTable.clear();
        g_InstalledFonts.clear();
    }
    void TearDown() override { SetUp(); }

    testsupport::TempHome home;
};

// The start leaves the font table unread; the card designer's first question reads it and
// finds the installed families it names.
TEST_F(InstalledFontsTest, FirstQuestionReadsTheTableAndTheSystemFonts)
{
    const QStringList system = QFontDatabase::families();
    if (system.size() < 2)
        GTEST_SKIP() << "fewer than two font families installed";
    SaveFontRecord(system.first(), QStringLiteral("演示体"), 1);
    const QStringList expected = KnownInstalledFonts(ReadFontRows(), system);
    ASSERT_TRUE(expected.contains(system.first()));

    EXPECT_EQ(InstalledFonts(), expected);
    EXPECT_FALSE(g_FontTable.isEmpty());

    SaveFontRecord(system.last(), QStringLiteral("后加体"), 1);
    EXPECT_EQ(InstalledFonts(), expected) << "the table is read once, not at every question";
}

// What a font update (or a test) left is answered as it is.
TEST_F(InstalledFontsTest, AListLeftByAFontUpdateStands)
{
    g_InstalledFonts = {QStringLiteral("Standin Sans")};
    EXPECT_EQ(InstalledFonts(), QStringList{QStringLiteral("Standin Sans")});
    EXPECT_TRUE(g_FontTable.isEmpty());
}

}  // namespace
