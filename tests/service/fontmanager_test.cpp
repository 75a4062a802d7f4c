/*
 * Tests the font table and the font files: the table is created on first use, gains rows, is
 * matched against installed families, and steers which files are fetched from a font server. The
 * tests run in a temporary home folder and start with the shared in-memory table g_FontTable
 * empty. The style bits stored for a font decide which of its files a download asks for, so the
 * table checks and the download checks belong together.
 */
#include "core/base/paths.h"
#include "service/font/fontmanager.h"
#include "tests/common/testsupport.h"
#include "tests/service/methodtable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A new fixture object, and with it a new home, is made for each test. g_FontTable is global and
// would survive from one test to the next, so SetUp clears it.
class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override { g_FontTable.clear(); }

    // Hidden files are listed as well, so a leftover under a hidden name would also change the
    // count.
    QStringList FontFolderFiles() const { return QDir(FontFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    testsupport::TempHome home;
};

TEST_F(FontManagerTest, ANewTableHoldsTheShippedFontsInOrder)
{
    // Must come before ReadFontRows, which creates the database.
    EXPECT_FALSE(QFile::exists(FontDbPath()));
    const QList<tagFontMap> rows = ReadFontRows();
    ASSERT_TRUE(QFile::exists(FontDbPath())) << "created when missing";
    ASSERT_EQ(rows.size(), 68);
    EXPECT_EQ(rows.first().fsEnName, "Franklin Gothic Medium");
    EXPECT_EQ(rows[8].fsEnName, "Microsoft YaHei");
    EXPECT_EQ(rows[8].fsLocalName, "微软雅黑");
    EXPECT_EQ(rows.last().fsEnName, "MS Reference Sans Serif");
    // The bits add up the file types 1, 2, 4 and 8, so 15 means all four styles. A font that is
    // not in the table gives 0.
    EXPECT_EQ(GetFontStyleBits("Verdana"), 15);
    EXPECT_EQ(GetFontStyleBits("monotype corsiva"), 4) << "names compare without regard to case";
    EXPECT_EQ(GetFontStyleBits("No Such Font"), 0);

    // The remaining checks read the file with the sqlite3 program, independently of the code under
    // test.
    TESV_NEED_TOOL("sqlite3");
    const auto out = testsupport::Run(
        "sqlite3",
        {FontDbPath(),
         "select count(*), sum(fnStyle) from tblfont; select fsEnName||'|'||fnStyle||'|'||fsLocalName from tblfont "
         "where fsEnName in ('STSong','FangSong_GB2312','Garamond') order by rowid;"});
    ASSERT_EQ(out.exitCode, 0) << out.err.toStdString();
    // Rows come back in insertion order, not in the order the query names them.
    EXPECT_EQ(QString::fromUtf8(out.out),
              "68|371\nSTSong|1|华文宋体\nGaramond|7|Garamond\nFangSong_GB2312|1|仿宋_GB2312\n");
}

// Three saves add just one row, 68 + 1 = 69: "arial" matches the existing Arial regardless of
// case, and an empty name is not stored.
TEST_F(FontManagerTest, RowsAreOnlyEverAdded)
{
    SaveFontRecord("arial", "阿里", 1);
    // Quotes and SQL inside a name have to be stored as plain text.
    SaveFontRecord("It's \"quoted\"; drop table tblfont;--", "引号", 6);
    SaveFontRecord("", "空", 1);
    const QList<tagFontMap> rows = ReadFontRows();
    ASSERT_EQ(rows.size(), 69);
    EXPECT_EQ(GetFontStyleBits("Arial"), 15) << "an existing row keeps its style bits";
    EXPECT_EQ(rows.last().fsEnName, "It's \"quoted\"; drop table tblfont;--");
    EXPECT_EQ(rows.last().fsLocalName, "引号");
    EXPECT_EQ(GetFontStyleBits(rows.last().fsEnName), 6);
}

// A list made from a given table follows that table, and the shared table stays as it was.
TEST_F(FontManagerTest, InstalledFontsFromAGivenTable)
{
    // Verdana is in the shared table but not in the given one, so it must be missing from the
    // result.
    g_FontTable = {{"Verdana", "Verdana"}};
    const QList<tagFontMap> table{{"Microsoft YaHei", "微软雅黑"}, {"Standin Sans", "演示黑体"}};
    EXPECT_EQ(KnownInstalledFonts(table, {"Verdana", " 演示黑体", "microsoft yahei", "微软雅黑"}),
              QStringList({"microsoft yahei", "微软雅黑", "演示黑体"}));
    EXPECT_EQ(g_FontTable.size(), 1);
    EXPECT_TRUE(KnownInstalledFonts({}, {"Verdana"}).isEmpty());
}

TEST_F(FontManagerTest, InstalledAndMissingFonts)
{
    SaveFontRecord("Standin Sans", "演示黑体", 3);
    // Eight names give four: names are trimmed, unknown and empty ones are dropped, and repeats
    // differing only in case keep the first spelling, so "  arial " wins over "Arial".
    const QStringList families{"DejaVu Sans", "  arial ", "Arial", "微软雅黑", "Verdana", "演示黑体", "", "verdana"};
    QStringList installed;
    EnumInstalledFonts(installed, families);
    EXPECT_EQ(installed, QStringList({"arial", "Verdana", "微软雅黑", "演示黑体"}));
    EXPECT_TRUE(IsKnownFont(" MICROSOFT YAHEI "));
    EXPECT_FALSE(IsKnownFont("DejaVu Sans"));

    // The old entry must go: the output list is replaced, not extended. Of 69 rows, the four
    // installed ones are left out.
    QStringList missing{"stale"};
    ListMissingFonts(installed, missing);
    EXPECT_EQ(missing.size(), 69 - 4);
    EXPECT_FALSE(missing.contains("Arial"));
    EXPECT_FALSE(missing.contains("Microsoft YaHei")) << "installed under its local name";
    EXPECT_FALSE(missing.contains("Standin Sans"));
    EXPECT_TRUE(missing.contains("SimSun"));
    EXPECT_EQ(missing.first(), "Franklin Gothic Medium");
}

TEST_F(FontManagerTest, DownloadsFromTheFontServer)
{
    testsupport::Standin standin;
    ASSERT_TRUE(standin.Started());
    const QString base = standin.BaseUrl();
    EXPECT_EQ(FetchServerFonts(base), 0);
    EXPECT_EQ(GetFontStyleBits("Standin Sans"), 3);
    EXPECT_EQ(GetFontStyleBits("Standin Serif"), 15);
    EXPECT_EQ(GetFontStyleBits("Arial"), 15) << "the server's bits do not replace the stored ones";
    EXPECT_EQ(standin.Bodies("getfontlist").at(0),
              R"({"pageno":0})"
              "\n");

    // Both styles arrive byte for byte.
    DownloadFont("Standin Sans", base);
    const QString folder = FontFolder();
    // Standin Sans has bits 3, that is 1 + 2, so exactly two files are requested.
    EXPECT_EQ(testsupport::ReadFile(FontFileName(folder, "Standin Sans", 1)), "standin font Standin Sans style 1\n");
    EXPECT_EQ(testsupport::ReadFile(FontFileName(folder, "Standin Sans", 2)), "standin font Standin Sans style 2\n");
    const QList<QByteArray> bodies = standin.Bodies("download");
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0], R"({"fontname":"Standin Sans","type":1})");
    EXPECT_EQ(bodies[1], R"({"fontname":"Standin Sans","type":2})");

    // The server lacks the italic file: the bold italic one is not asked for, nothing empty
    // is left, and a file already there stays as it was.
    ASSERT_TRUE(testsupport::WriteFile(FontFileName(folder, "Standin Serif", 4), "old italic"));
    DownloadFont("Standin Serif", base);
    EXPECT_EQ(testsupport::ReadFile(FontFileName(folder, "Standin Serif", 4)), "old italic");
    EXPECT_FALSE(QFile::exists(FontFileName(folder, "Standin Serif", 8)));
    // Standin Serif has bits 15, yet only types 1, 2 and 4 are requested: the failure at 4 ends
    // the run before 8.
    EXPECT_EQ(standin.Bodies("download").size(), 2 + 3);
    // Two Sans files, two Serif files and the old italic one make five.
    EXPECT_EQ(FontFolderFiles().size(), 5) << FontFolderFiles().join(' ').toStdString();

    // A name that is not a file name stays inside the font folder.
    DownloadFont("../../escape", base);
    // This name is not in the table, and type 1 is still requested. The server gets the name
    // unchanged; only the local file name is altered.
    EXPECT_EQ(standin.Bodies("download").last(), R"({"fontname":"../../escape","type":1})");
    const QString escaped = FontFileName(folder, "../../escape", 1);
    ASSERT_TRUE(escaped.startsWith(folder));
    EXPECT_FALSE(escaped.mid(folder.size()).contains('/'));
    EXPECT_EQ(testsupport::ReadFile(escaped), "standin font ../../escape style 1\n");
    // Searches the whole home folder. Even the file just written may not contain the word
    // "escape", because FontFileName does not keep such a name as it is.
    QDirIterator all(QDir::homePath(), QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        EXPECT_FALSE(path.contains("escape")) << path.toStdString();
        if (path.endsWith(".ttf")) {
            EXPECT_TRUE(path.startsWith(folder)) << path.toStdString();
        }
    }

    RegisterDownloadedFonts();  // not font files: refused and logged, never fatal
}

TEST_F(FontManagerTest, AFolderThatCannotBeMadeStopsTheDownload)
{
    // A plain file occupies the folder's path, so the folder cannot be created.
    testsupport::WriteFile(DataFolder() + "font", "a file where the folder should be");
    try {
        DownloadFont("Arial", "http://127.0.0.1:9/");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot create font directory.");
    }
}

}  // namespace
