/*
 * Checks the emoji dictionary from its XML form to the texts it is applied to. ReadEmojiDict()
 * turns a document into one table of keys per category; SetEmojiTables() or LoadEmojiTables() puts
 * tables in force, and EmojiLookup(), SplitEmojiText() and BuildEmojiPreview() answer from them.
 * Those tables and the string table for the preview are shared by the whole process, so the
 * fixture resets both around each of its tests. The first-use checks need a process that has
 * loaded nothing and run in child processes.
 */
#include "chat/emoji/emojidict.h"
#include "core/text/emojidictreader.h"
#include "core/text/restext.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Hands the bytes to the reader as an open device. No value means the document was refused, which
// is not the same as a value without tables.
std::optional<QList<QStringList>> Read(const QByteArray& xml)
{
    QBuffer buf;
    buf.setData(xml);
    buf.open(QIODevice::ReadOnly);
    return ReadEmojiDict(buf);
}

TEST(ReadEmojiDict, Grammar)
{
    struct Case {
        const char* why;
        QByteArray xml;
        QList<QStringList> expected;
    };
    // Keys count only as e within array within dict, each the direct child of the one before and
    // dict that of the root, whose own name is free. No dict gives no tables, while a dict without
    // keys still gives an empty one and so keeps its place among the categories.
    const Case cases[] = {
        {"shipped shape",
         "<?xml version=\"1.0\"?><array><dict><key>a</key><array><e>1f600</e><e>2764</e></array></dict>"
         "<dict><key>b</key><array><e>0023_20e3</e></array></dict></array>",
         {{"1f600", "2764"}, {"0023_20e3"}}},
        {"two arrays feed one table",
         "<array><dict><array><e>1</e></array><key>x</key><array><e>2</e></array></dict></array>",
         {{"1", "2"}}},
        {"other elements and other nodes are skipped",
         "<root><!-- c --><other><dict><array><e>no</e></array></dict></other>text<?pi x?>"
         "<dict><array><x><e>deep</e></x><e>yes</e>tail</array><e>loose</e></dict></root>",
         {{"yes"}}},
        {"a dict without array is an empty table", "<array><dict><key>k</key></dict></array>", {{}}},
        {"no dict", "<array><array><e>1</e></array></array>", {}},
        {"empty e", "<array><dict><array><e/></array></dict></array>", {{""}}},
    };
    for (const Case& c : cases) {
        const auto got = Read(c.xml);
        ASSERT_TRUE(got.has_value()) << c.why;
        EXPECT_EQ(*got, c.expected) << c.why;
    }
}

TEST(ReadEmojiDict, BrokenDocumentsGiveNothing)
{
    for (const QByteArray& xml :
         {QByteArray(), QByteArray("   "), QByteArray("<array><dict>"), QByteArray("<array><dict></array>"),
          QByteArray("<array/><array/>"), QByteArray("not xml"), QByteArray("<array><e>\x01</e></array>")}) {
        QString error;
        QBuffer buf;
        buf.setData(xml);
        buf.open(QIODevice::ReadOnly);
        EXPECT_FALSE(ReadEmojiDict(buf, &error).has_value()) << xml.constData();
        EXPECT_FALSE(error.isEmpty()) << xml.constData();
    }
}

// The start leaves the dictionary unread: the first lookups, made from several threads at once
// in a program that never loaded it, read the built-in one once and all find its keys; a
// dictionary set before any lookup is not replaced by the built-in one.
TEST(EmojiDictFirstUse, FirstLookupsReadTheBuiltInDictionaryOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh program, where nothing loaded it
    // Expectations failing in the child would not be reported here, so its findings are folded
    // into the exit code: 0 only if all four threads got both emoji and the lookup has its 842
    // keys.
    EXPECT_EXIT(
        {
            std::atomic<int> found{0};
            std::vector<std::thread> threads;
            for (int i = 0; i < 4; ++i)
                threads.emplace_back([&found] {
                    // The parentheses around the list keep its commas from splitting the macro's
                    // arguments; braces would not.
                    const auto want = (QList<tagEmojiParseParam>{{1, "1f600"}, {1, "1f1e8_1f1f3"}});
                    if (SplitEmojiText(u"\U0001F600\U0001F1E8\U0001F1F3") == want)
                        ++found;
                });
            for (std::thread& t : threads)
                t.join();
            std::exit(found == 4 && EmojiLookup().size() == 842 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            SetEmojiTables({{"00A9"}});
            const auto plain = (QList<tagEmojiParseParam>{{0, QString::fromUtf16(u"\U0001F600")}});
            std::exit(EmojiLookup() == QStringList({"00A9"}) && SplitEmojiText(u"\U0001F600") == plain ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

class EmojiDictTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With no string table set the preview's word is 表情, which the expected texts below rely
        // on.
        SetResModule(nullptr);
        ASSERT_TRUE(LoadEmojiTables());
    }
    void TearDown() override
    {
        SetResModule(nullptr);
        LoadEmojiTables();
    }
};

QString U(std::u32string_view cps)
{
    return QString::fromUcs4(cps.data(), qsizetype(cps.size()));
}

TEST_F(EmojiDictTest, LookupIsSortedAndWithoutDuplicates)
{
    const QStringList& lookup = EmojiLookup();
    EXPECT_EQ(lookup.size(), 842);
    // Strictly less than its neighbour proves order and uniqueness in one pass.
    for (qsizetype i = 1; i < lookup.size(); ++i)
        ASSERT_LT(lookup[i - 1].compare(lookup[i], Qt::CaseInsensitive), 0) << i;

    SetEmojiTables({{"2764", "1F600"}, {"1f600", "2764"}, {"00A9"}});
    // Five keys shrink to three: spellings that differ in case are one key, and here the first
    // table's is kept. The number of tables is not affected.
    EXPECT_EQ(EmojiLookup(), QStringList({"00A9", "1F600", "2764"}));
    EXPECT_EQ(EmojiTables().size(), 3);
}

TEST_F(EmojiDictTest, KeysCompareWithoutCase)
{
    // A dictionary written in capitals finds the texts' lower-case keys.
    SetEmojiTables({{"1F600", "0023_20E3"}});
    // The runs carry the key as made from the text, in lower case, and not the dictionary's
    // spelling.
    EXPECT_EQ(SplitEmojiText(U(U"x\U0001F600#\u20E3")),
              (QList<tagEmojiParseParam>{{0, "x"}, {1, "1f600"}, {1, "0023_20e3"}}));
    // A text's key is each code point as "%04x": keys written otherwise match no text.
    SetEmojiTables({{"01f600", "23_20e3", "2764_fe0f_20e3", "1f60x", "1f601_"}});
    const QString text = U(U"\U0001F600#\u20E3\u2764\uFE0F\u20E3\U0001F601");
    EXPECT_EQ(SplitEmojiText(text), (QList<tagEmojiParseParam>{{0, text}}));
    EXPECT_EQ(BuildEmojiPreview(text), text);
}

TEST_F(EmojiDictTest, SplitAndPreviewEdgeCases)
{
    const QString face = u'[' + QStringLiteral("表情") + u']';
    // In the runs 0 marks plain text, with the text itself, and 1 an emoji, with its key.
    struct Case {
        const char* why;
        QString text;
        QList<tagEmojiParseParam> runs;
        QString preview;
    };
    // A digit, number sign or regional indicator is an emoji only together with its partner. What
    // the dictionary does not cover stays in the plain runs, even a variation selector or half a
    // surrogate pair, while a U+0000 empties both results, the emoji behind it included.
    const Case cases[] = {
        {"flag pair", U(U"\U0001F1E8\U0001F1F3"), {{1, "1f1e8_1f1f3"}}, face},
        {"lone regional indicator", U(U"\U0001F1E8"), {{0, U(U"\U0001F1E8")}}, U(U"\U0001F1E8")},
        {"indicator pair that is no flag",
         U(U"\U0001F1E6\U0001F1E6"),
         {{0, U(U"\U0001F1E6\U0001F1E6")}},
         U(U"\U0001F1E6\U0001F1E6")},
        {"number sign keycap", U(U"#\u20E3"), {{1, "0023_20e3"}}, face},
        {"number sign alone", "#", {{0, "#"}}, "#"},
        {"digit and another character", "1a", {{0, "1a"}}, "1a"},
        {"digit keycap", U(U"7\u20E3"), {{1, "0037_20e3"}}, face},
        {"heart with a variation selector", U(U"\u2764\uFE0F"), {{1, "2764"}, {0, U(U"\uFE0F")}}, face + U(U"\uFE0F")},
        {"emoji between plain runs", U(U"ab\U0001F600c"), {{0, "ab"}, {1, "1f600"}, {0, "c"}}, "ab" + face + "c"},
        {"emoji side by side", U(U"\U0001F600\U0001F601"), {{1, "1f600"}, {1, "1f601"}}, face + face},
        {"pair wins over its first code point", U(U"\U0001F600#\u20E3"), {{1, "1f600"}, {1, "0023_20e3"}}, face + face},
        {"lone surrogate stays plain",
         QString(QChar(0xD83D)) + "x",
         {{0, QString(QChar(0xD83D)) + "x"}},
         QString(QChar(0xD83D)) + "x"},
        {"no emoji", QStringLiteral("你好"), {{0, QStringLiteral("你好")}}, QStringLiteral("你好")},
        {"empty", QString(), {}, QString()},
        {"U+0000", QString("a") + QChar(0) + U(U"\U0001F600"), {}, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitEmojiText(c.text), c.runs) << c.why;
        EXPECT_EQ(BuildEmojiPreview(c.text), c.preview) << c.why;
    }
}

TEST_F(EmojiDictTest, PreviewSpeaksTheChosenLanguage)
{
    const auto en = StringTable::Load(testsupport::SourcePath("resources/strings/en.txt"));
    ASSERT_TRUE(en.has_value());
    SetResModule(std::make_shared<const StringTable>(*en));
    EXPECT_EQ(BuildEmojiPreview(U(U"hi \U0001F600")), "hi [" + en->Text(394) + "]");
    // The comparison above would also hold with empty brackets, hence the check that string 394
    // has a text.
    EXPECT_FALSE(en->Text(394).isEmpty());
}

TEST_F(EmojiDictTest, EmptyDictionaryFindsNothing)
{
    // An empty dictionary that was set counts as set: the lookups do not fall back to the built-in
    // one.
    SetEmojiTables({});
    EXPECT_TRUE(EmojiLookup().isEmpty());
    EXPECT_EQ(SplitEmojiText(U(U"\U0001F600")), (QList<tagEmojiParseParam>{{0, U(U"\U0001F600")}}));
}

}  // namespace

namespace {

// A key stands for its characters, one code point or two; anything else stands for nothing.
TEST(EmojiKeyText, KeysGiveTheirCharacters)
{
    // Refused keys give an empty text instead of a partial one: no hex, an underscore with nothing
    // behind it, a third code point, a surrogate (d800), a value above 10FFFF and zero.
    const struct {
        const char* key;
        const char* text;  // UTF-8
    } cases[] = {
        {"1f602", "\xF0\x9F\x98\x82"},                        // face with tears of joy
        {"263a", "\xE2\x98\xBA"},                             // a key below U+FFFF
        {"0031_20e3", "1\xE2\x83\xA3"},                       // keycap one
        {"1f1e8_1f1f3", "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3"},  // a flag
        {"1F602", "\xF0\x9F\x98\x82"},                        // upper-case hex
        {"", ""},
        {"xyz", ""},
        {"1f602_", ""},
        {"1f602_20e3_20e3", ""},
        {"d800", ""},
        {"110000", ""},
        {"0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(EmojiKeyText(QString::fromLatin1(c.key)), QString::fromUtf8(c.text));
    }
}

}  // namespace
