/*
 * Covers text tables from parsing to lookup: bytes become a StringTable or are refused, a table is
 * installed for the whole process, and texts are then looked up by id. Later tests load the string
 * files from the source tree and compare them with each other and with the compiled-in tables.
 * Since the installed tables are shared state, tests that set them use a fixture that clears them
 * again.
 */
#include "core/text/restext.h"
#include "core/text/stringtable.h"
#include "tests/common/testsupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

using testsupport::SourcePath;

TEST(ResTextTable, ParsesLinesAndEscapes)
{
    const QByteArray bytes = "# comment\r\n"
                             "\n"
                             "100\t确定\r\n"
                             "359\t第一行\\n第二行\n"
                             "7\ta\\tb\\\\n\n"
                             "8\t\n"
                             "-3\tnegative\n"
                             "550\t我 ";
    const std::optional<StringTable> t = StringTable::Parse(bytes);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Text(100), "确定");
    EXPECT_EQ(t->Text(359), "第一行\n第二行");
    // The file holds a\tb\\n here: the doubled backslash is taken as a pair, so the n after it
    // stays a letter and makes no line break.
    EXPECT_EQ(t->Text(7), "a\tb\\n");
    EXPECT_EQ(t->Text(8), "");
    EXPECT_TRUE(t->Contains(8));
    EXPECT_EQ(t->Text(-3), "negative");
    EXPECT_EQ(t->Text(550), "我 ") << "the last line needs no line end; spaces are kept";
    // An absent id reads as an empty text, just like id 8 above; only Contains tells the two
    // apart.
    EXPECT_EQ(t->Text(9), "");
    EXPECT_FALSE(t->Contains(9));
    // Ids come back in ascending order, not in the file's order, which starts with 100, 359, 7.
    EXPECT_EQ(t->Ids(), (QList<int>{-3, 7, 8, 100, 359, 550}));
}

// One bad line refuses the good ones too: the last case has three well-formed lines and fails only
// because id 1 returns.
TEST(ResTextTable, RefusesADamagedTableAsAWhole)
{
    const struct {
        const char* bytes;
        const char* why;
    } cases[] = {
        {"100 确定\n", "no tab"},           {"\t确定\n", "no id"},
        {"1x\ttext\n", "id not a number"},  {"99999999999\ttext\n", "id out of range"},
        {"1\ta\\qb\n", "unknown escape"},   {"1\tab\\\n", "escape at the end"},
        {"1\ta\n2\tb\n1\tc\n", "id twice"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(StringTable::Parse(c.bytes, &error)) << c.why;
        EXPECT_FALSE(error.isEmpty()) << c.why;
    }
    EXPECT_FALSE(StringTable::Load(SourcePath("no/such/table.txt")));
}

class ResText : public ::testing::Test {
protected:
    // Runs even after a failed ASSERT, so a table set by one test can't leak into the next.
    void TearDown() override
    {
        SetResModule(nullptr);
        SetCardResModule(nullptr);
    }
};

TEST_F(ResText, WithoutALanguageTableTheProgramsOwnTextsAreUsed)
{
    SetResModule(nullptr);
    SetCardResModule(nullptr);
    EXPECT_EQ(LoadResText(692), "加载动态库失败");
    EXPECT_EQ(LoadResText(100), "确定");
    EXPECT_EQ(LoadResText(96), "简体中文");
    EXPECT_EQ(LoadResText(1), "");
    EXPECT_EQ(LoadCardResText(10109), "更多");
    EXPECT_EQ(LoadCardResText(10100), "Line") << "the own table words differ from the built-in item texts";
    EXPECT_EQ(LoadCardResText(692), "");
}

TEST_F(ResText, TextsOfAnyLengthComeBackWhole)
{
    const QString longText = QString(3000, QChar(0x6587));  // 9000 bytes in UTF-8
    const std::optional<StringTable> t = StringTable::Parse("5\t" + longText.toUtf8() + "\n");
    ASSERT_TRUE(t);
    SetResModule(std::make_shared<const StringTable>(*t));
    EXPECT_EQ(LoadResText(5), longText);
    EXPECT_EQ(LoadResText(692), "") << "a language table is not completed from the own table";
}

TEST_F(ResText, ReadersOnOtherThreadsSeeAWholeTable)
{
    // Both ids carry the same letter within a table, so differing texts could only come from two
    // tables.
    const auto a = std::make_shared<const StringTable>(*StringTable::Parse("1\tA\n2\tA\n"));
    const auto b = std::make_shared<const StringTable>(*StringTable::Parse("1\tB\n2\tB\n"));
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        while (!stop) {
            // One pointer is held for both lookups. Two separate LoadResText calls could straddle
            // a swap and differ without any fault. It can be null until the first SetResModule
            // below.
            const StringTablePtr t = ResModule();
            if (t && t->Text(1) != t->Text(2))
                ++mixed;
            // The result is ignored; the call is here to run alongside the swaps.
            LoadResText(1);
        }
    });
    for (int i = 0; i < 2000; ++i)
        SetResModule(i % 2 ? a : b);
    // Must precede the join, as the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ(mixed.load(), 0);
}

// The shipped tables: every language has the same ids with the same printf placeholders,
// so a caller's format arguments fit whichever language is chosen.
QStringList Placeholders(const QString& text)
{
    // Matches come in text order, since printf arguments are positional. "%d of %5.2f%%" gives
    // "%d", "%5.2f" and "%%"; the literal percent counts too, so a translation can't leave it
    // single.
    static const QRegularExpression rx(
        QStringLiteral("%[-+ #0]*\\d*(?:\\.\\d+)?(?:hh|h|ll|l|L|z|j|t)?[diouxXeEfgGcspn%]"));
    QStringList out;
    for (const QRegularExpressionMatch& m : rx.globalMatch(text))
        out << m.captured();
    return out;
}

// A table that fails to load is reported here and returned empty, so the caller goes on and its
// own checks on ids or texts fail as well.
StringTable ShippedTable(const QString& name)
{
    QString error;
    std::optional<StringTable> t = StringTable::Load(SourcePath("resources/strings/" + name), &error);
    EXPECT_TRUE(t) << name.toStdString() << ": " << error.toStdString();
    return t ? *t : StringTable();
}

TEST(ResTextShippedTables, LanguagesHaveTheSameIdsAndPlaceholders)
{
    // The set is a file name prefix: the empty one gives zh_CN.txt, the other card_zh_CN.txt.
    for (const QString& set : {QStringLiteral(""), QStringLiteral("card_")}) {
        const StringTable zh = ShippedTable(set + "zh_CN.txt");
        ASSERT_FALSE(zh.Ids().isEmpty());
        for (const QString& lang : {QStringLiteral("zh_TW"), QStringLiteral("en")}) {
            const QString name = set + lang + ".txt";
            const StringTable other = ShippedTable(name);
            EXPECT_EQ(other.Ids(), zh.Ids()) << name.toStdString();
            for (const int id : zh.Ids()) {
                EXPECT_EQ(Placeholders(other.Text(id)), Placeholders(zh.Text(id)))
                    << name.toStdString() << " id " << id << ": " << other.Text(id).toStdString();
                // Two texts without placeholders compare equal above even if one is empty, so a
                // missing translation shows only here.
                EXPECT_EQ(other.Text(id).isEmpty(), zh.Text(id).isEmpty()) << name.toStdString() << " id " << id;
            }
        }
    }
}

TEST(ResTextShippedTables, EachLanguageDescribesItself)
{
    const struct {
        const char* file;
        const char* id;
        const char* serves;
    } cases[] = {
        {"zh_CN.txt", "0804", "0804"},
        {"zh_TW.txt", "0404", "0404"},
        {"en.txt", "0409", "0409"},
    };
    for (const auto& c : cases) {
        const StringTable t = ShippedTable(c.file);
        EXPECT_FALSE(t.Text(96).isEmpty()) << c.file;
        EXPECT_EQ(t.Text(97), c.id) << c.file;
        // Text 98 is a list separated by semicolons; splitting it first makes the code match a
        // whole entry, not part of one.
        EXPECT_TRUE(t.Text(98).split(';').contains(c.serves)) << c.file;
    }
}

TEST(ResTextShippedTables, TheCompiledInTablesAreTheSimplifiedChineseFiles)
{
    const StringTable file = ShippedTable("zh_CN.txt");
    const StringTable cardFile = ShippedTable("card_zh_CN.txt");
    // With the id lists equal, looping over the file's ids also covers every id of the compiled-in
    // table.
    EXPECT_EQ(OwnStringTable().Ids(), file.Ids());
    for (const int id : file.Ids())
        EXPECT_EQ(OwnStringTable().Text(id), file.Text(id)) << id;
    EXPECT_EQ(OwnCardStringTable().Ids(), cardFile.Ids());
    // The ranges meet at 10001: ids up to 10000 belong to the program's texts, the rest to the
    // card's, so no id is in both.
    for (const int id : cardFile.Ids())
        EXPECT_GE(id, 10001) << "card texts have their own id range";
    for (const int id : file.Ids())
        EXPECT_LT(id, 10001);
}

}  // namespace
