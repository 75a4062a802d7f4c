// The shipped emoji dictionary against the Unicode data files of Debian's unicode-data.
#include "chat/emoji/emojidict.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

namespace {

const QString kUnicode = QStringLiteral("/usr/share/unicode/");

// The code points of the data file's lines whose property field is `property`.
QSet<uint> PropertySet(const QString& path, const QString& property)
{
    // A file that cannot be opened gives the empty set, which the caller's size check turns into a
    // failure.
    QSet<uint> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (!f.atEnd()) {
        // Cutting at '#' first leaves comment lines empty, and those fail the two-field check
        // below.
        const QString line = QString::fromUtf8(f.readLine()).section('#', 0, 0).trimmed();
        const QStringList fields = line.split(';');
        // Compared whole, so a longer name such as Emoji_Presentation does not pass for Emoji.
        if (fields.size() < 2 || fields[1].trimmed() != property)
            continue;
        const QStringList range = fields[0].trimmed().split(QStringLiteral(".."));
        const uint first = range[0].toUInt(nullptr, 16);
        // A line with a single code point has no second part; value() then falls back to the
        // first, a range of one.
        const uint last = range.value(1, range[0]).toUInt(nullptr, 16);
        for (uint cp = first; cp <= last; ++cp)
            out.insert(cp);
    }
    return out;
}

// The two-character sequences of EmojiSources.txt as keys.
QSet<QString> SourcePairs()
{
    QSet<QString> out;
    QFile f(kUnicode + "EmojiSources.txt");
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList cps = line.section(';', 0, 0).split(' ', Qt::SkipEmptyParts);
        // "0023 20E3" becomes "0023_20e3", the spelling of the dictionary's keys: lower-case, at
        // least four digits, joined by an underscore. Lines with one code point are left out.
        if (cps.size() == 2)
            out.insert(cps[0].toLower().rightJustified(4, '0') + '_' + cps[1].toLower().rightJustified(4, '0'));
    }
    return out;
}

class ShippedEmojiDict : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadEmojiTables());
        // A fatal failure in SetUp() keeps the test body from running, so a missing package is not
        // reported as wrong keys.
        ASSERT_TRUE(QFile::exists(kUnicode + "emoji/emoji-data.txt")) << "unicode-data is not installed";
    }
};

TEST_F(ShippedEmojiDict, CategoriesAndTheirTellingKeys)
{
    const QList<QStringList>& t = EmojiTables();
    ASSERT_EQ(t.size(), 5);
    struct Expect {
        int count;
        QStringList first, last;
    };
    const Expect expect[] = {
        {185, {"1f600", "1f601", "1f602"}, {"2728", "2764"}},
        {233, {"1f38d", "1f49d", "1f38e"}, {"270f", "2712"}},
        {116, {"1f436", "1f437", "1f438"}, {"2744", "2b50"}},
        {100, {"1f3e0", "1f3e1", "1f3e2"}, {"1f1f7_1f1fa", "1f1fa_1f1f8"}},
        {208, {"0030_20e3", "0031_20e3", "0032_20e3"}, {"3297", "3299"}},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t[i].size(), expect[i].count) << i;
        EXPECT_EQ(t[i].mid(0, 3), expect[i].first) << i;
        EXPECT_EQ(t[i].mid(t[i].size() - 2), expect[i].last) << i;
    }
    // The ten flags close the hundred keys of category 3.
    EXPECT_EQ(t[3].mid(90),
              QStringList({"1f1e8_1f1f3", "1f1e9_1f1ea", "1f1ea_1f1f8", "1f1eb_1f1f7", "1f1ec_1f1e7", "1f1ee_1f1f9",
                           "1f1ef_1f1f5", "1f1f0_1f1f7", "1f1f7_1f1fa", "1f1fa_1f1f8"}));
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(t[4][d], QStringLiteral("003%1_20e3").arg(d));
    EXPECT_EQ(t[4][12], "0023_20e3");
    // Pairs only where the table says so.
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < t[i].size(); ++k) {
            if (t[i][k].contains('_')) {
                // Ten flags, ten digit keycaps and the number sign's make the 21 pairs which the
                // next test finds in EmojiSources.txt.
                EXPECT_TRUE((i == 3 && k >= 90) || (i == 4 && (k < 10 || k == 12))) << t[i][k].toStdString();
            }
        }
    }
}

TEST_F(ShippedEmojiDict, KeysAgainstTheUnicodeFiles)
{
    const QSet<uint> emoji = PropertySet(kUnicode + "emoji/emoji-data.txt", "Emoji");
    ASSERT_GT(emoji.size(), 1000);
    QSet<QString> all, pairs;
    int singles = 0, high = 0, low = 0;
    for (const QStringList& table : EmojiTables()) {
        for (const QString& key : table) {
            // One set for all the categories, so a key repeated in another category is caught too.
            EXPECT_FALSE(all.contains(key)) << "twice: " << key.toStdString();
            all.insert(key);
            EXPECT_EQ(key, key.toLower());
            if (key.contains('_')) {
                pairs.insert(key);
                continue;
            }
            bool ok = false;
            const uint cp = key.toUInt(&ok, 16);
            ASSERT_TRUE(ok) << key.toStdString();
            // Writing the number back catches spellings that parse but match no text: "0a9" and
            // "000a9" both read as A9, whose key is "00a9".
            EXPECT_EQ(key, QString::asprintf("%04x", cp));
            EXPECT_TRUE(emoji.contains(cp)) << "no Emoji property: " << key.toStdString();
            ++singles;
            if (cp >= 0x1F004 && cp <= 0x1F6C5)
                ++high;
            else if (cp >= 0xA9 && cp <= 0x3299)
                ++low;
            else
                ADD_FAILURE() << "outside both ranges: " << key.toStdString();
        }
    }
    // The figures hang together: 704 and 117 make the 821 single keys, and the 21 pairs bring them
    // to 842. Adding an emoji changes several of them at once.
    EXPECT_EQ(all.size(), 842);
    EXPECT_EQ(singles, 821);
    EXPECT_EQ(high, 704);
    EXPECT_EQ(low, 117);
    EXPECT_TRUE(all.contains("00a9"));
    const QSet<QString> sources = SourcePairs();
    EXPECT_EQ(sources.size(), 21);
    // Equal sets, so neither a missing nor an additional pair passes.
    EXPECT_EQ(pairs, sources);
}

TEST(EmojiDictSource, CheckedInDictionaryIsTheGeneratorsOutput)
{
    // The script's standard output is the expected file, so changing the script's result or the
    // dictionary without the other fails here.
    const testsupport::CommandResult r =
        testsupport::Run(testsupport::Python3(), {testsupport::SourcePath("tools/emoji/make_emoji_keys.py")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QByteArray checkedIn = testsupport::ReadFile(testsupport::SourcePath("resources/emoji/emoji.xml"));
    EXPECT_EQ(r.out, checkedIn);
    QFile built(QStringLiteral(":/data/emoji.xml"));
    ASSERT_TRUE(LoadEmojiTables());
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    EXPECT_EQ(built.readAll(), checkedIn);
}

TEST(EmojiDictSource, XmlIsWellFormedForAnOutsideParser)
{
    TESV_NEED_TOOL("xmllint");
    // --noout parses without printing the document, leaving the verdict to the exit code.
    const testsupport::CommandResult r =
        testsupport::Run("xmllint", {"--noout", testsupport::SourcePath("resources/emoji/emoji.xml")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
}

}  // namespace
