/*
 * Checks the conversions between UTF-16 text, code points and emoji key strings in two ways. Qt's
 * own UCS-4 conversion is the reference for all scalar values and for random well-formed texts,
 * while tables of hand-written units cover lone surrogates, U+0000, ranges that cut a pair and
 * malformed keys. The tables build their texts through Units, and the tests share no state, so
 * they may run in any order.
 */
#include "core/text/emojitext.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

// The units go in one by one, so an unpaired surrogate or a zero reaches the text unchanged;
// decoding from UTF-8 could not deliver a lone surrogate.
QString Units(std::initializer_list<char16_t> units)
{
    QString s;
    for (char16_t u : units)
        s.append(QChar(u));
    return s;
}

TEST(CodePointToText, MatchesQtForEveryScalarValue)
{
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are not scalar values, so they stay out of the comparison with Qt.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const QString ours = CodePointToText(cp);
        // A leading character keeps Qt from taking U+FEFF for a byte order mark.
        const char32_t text[2] = {U'x', cp};
        const QString qt = QString::fromUcs4(text, 2).mid(1);
        if (ours != qt)
            FAIL() << std::hex << unsigned(cp);
    }
}

TEST(CodePointToText, EdgesAndOutOfRange)
{
    // 0x20000 less 0x10000 is 0x10000: its upper ten bits are 0x40, giving 0xD840, and its lower
    // ten bits are 0, giving 0xDC00.
    EXPECT_EQ(CodePointToText(0x20000), Units({0xD840, 0xDC00}));
    EXPECT_EQ(CodePointToText(0x10FFFF), Units({0xDBFF, 0xDFFF}));
    EXPECT_EQ(CodePointToText(0xFFFF), Units({0xFFFF}));
    EXPECT_EQ(CodePointToText(0x10000), Units({0xD800, 0xDC00}));
    EXPECT_TRUE(CodePointToText(-1).isEmpty());
    EXPECT_TRUE(CodePointToText(0x110000).isEmpty());
    // The range check has to come before any narrowing: cut to 32 bits, this value would be 0,
    // which is a code point with a text of one unit.
    EXPECT_TRUE(CodePointToText(qint64(1) << 40).isEmpty());
}

TEST(TextToCodePoints, MatchesQtOnWellFormedRandomTexts)
{
    // The fixed seed repeats the same texts on each run, so the round number in a failure message
    // is enough to find the text again.
    QRandomGenerator rng(20261213);
    for (int round = 0; round < 3000; ++round) {
        QList<char32_t> cps;
        const int n = int(rng.bounded(1, 40));
        for (int i = 0; i < n; ++i) {
            char32_t cp;
            do {
                // Mostly BMP and emoji planes, sometimes anywhere.
                switch (rng.bounded(3)) {
                // The range starts at 1 because TextToCodePoints gives nothing for a text holding
                // U+0000, while Qt converts it like any other character.
                case 0: cp = rng.bounded(1u, 0x10000u); break;
                case 1: cp = rng.bounded(0x1F000u, 0x1FAFFu); break;
                default: cp = rng.bounded(1u, 0x110000u); break;
                }
            } while (cp >= 0xD800 && cp <= 0xDFFF);
            cps.append(cp);
        }
        const QString text = QString::fromUcs4(cps.constData(), cps.size());
        const QList<uint> qt = text.toUcs4();
        ASSERT_EQ(TextToCodePoints(text), QList<char32_t>(qt.begin(), qt.end())) << round;
        ASSERT_EQ(CountCodePoints(text, 0, text.size()), cps.size());
    }
}

TEST(TextToCodePoints, LoneSurrogatesAndNul)
{
    struct Case {
        const char* why;
        QString text;
        QList<char32_t> expected;
    };
    // A high unit pairs only with a low unit right after it. In D83D D83D DE00 the first therefore
    // stands alone and the second gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A U+0000 at any
    // place empties the whole result, not just what follows it.
    const Case cases[] = {
        {"lone high", Units({0xD800}), {0xD800}},
        {"lone low", Units({0xDC00}), {0xDC00}},
        {"low before high", Units({0xDC00, 0xD800}), {0xDC00, 0xD800}},
        {"high at the end", Units({u'a', 0xD83D}), {u'a', 0xD83D}},
        {"pair then a stray low", Units({0xD83D, 0xDE00, 0xDE00}), {0x1F600, 0xDE00}},
        {"two highs then a low", Units({0xD83D, 0xD83D, 0xDE00}), {0xD83D, 0x1F600}},
        {"empty", QString(), {}},
        {"U+0000 alone", Units({0}), {}},
        {"U+0000 inside", Units({u'a', 0, u'b'}), {}},
        {"U+0000 at the end", Units({u'a', u'b', 0}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToCodePoints(c.text), c.expected) << c.why;
}

TEST(CountCodePoints, Ranges)
{
    const QString text = Units({u'a', 0xD83D, 0xDE00, u'b', 0, u'c'});
    struct Case {
        qsizetype start, length, expected;
    };
    // A range that is negative or runs past the six units counts as 0 and is not clipped: start 3
    // with length 10 would end at 13.
    const Case cases[] = {
        {0, 4, 3},                                      // a, the pair, b
        {0, 2, 2},                                      // the range cuts the pair: its high unit stands alone
        {2, 2, 2},                                      // starts on the low unit
        {1, 2, 1},  {0, 0, 0},  {4, 0, 0},  {0, 5, 0},  // reaches U+0000
        {5, 1, 0},                                      // after U+0000
        {-1, 2, 0}, {0, -1, 0}, {3, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountCodePoints(text, c.start, c.length), c.expected) << c.start << "," << c.length;
}

TEST(Surrogates, Helpers)
{
    EXPECT_TRUE(IsHighSurrogate(0xD800));
    EXPECT_TRUE(IsHighSurrogate(0xDBFF));
    EXPECT_FALSE(IsHighSurrogate(0xDC00));
    EXPECT_TRUE(IsLowSurrogate(0xDC00));
    EXPECT_TRUE(IsLowSurrogate(0xDFFF));
    EXPECT_FALSE(IsLowSurrogate(0xDBFF));
    EXPECT_EQ(CombineSurrogates(0xD83D, 0xDE00), 0x1F600u);
    EXPECT_EQ(CodePointUnits(0xFFFF), 1);
    EXPECT_EQ(CodePointUnits(0x10000), 2);
    char16_t buf[3] = {0, 0, 0};
    // The last argument is the index of the high unit. 0x1F1E8 less 0x10000 is 0xF1E8, which
    // splits into 0x3C and 0x1E8.
    EncodeSurrogatePair(0x1F1E8, buf, 1);
    EXPECT_EQ(buf[1], 0xD83C);
    EXPECT_EQ(buf[2], 0xDDE8);
    const QString s = Units({u'x', 0xD83C, 0xDDE8});
    EXPECT_EQ(CodePointAt(s, 1), 0x1F1E8u);
    // An index on the low half gives that unit itself; there is no step back to the high half.
    EXPECT_EQ(CodePointAt(s, 2), 0xDDE8u);
}

TEST(EmojiKeyToText, Vectors)
{
    struct Case {
        const char* key;
        QString expected;
    };
    // A key is one or two hexadecimal parts. A part that reads as zero adds nothing but does not
    // stop the other one, so "zz_20e3" still gives U+20E3.
    const Case cases[] = {
        {"1f600", Units({0xD83D, 0xDE00})},
        {"1F600", Units({0xD83D, 0xDE00})},
        {"  1f600\t", Units({0xD83D, 0xDE00})},
        {"0023_20e3", Units({0x0023, 0x20E3})},
        {"1f1e8_1f1f3", Units({0xD83C, 0xDDE8, 0xD83C, 0xDDF3})},
        {"2764", Units({0x2764})},
        {"00a9", Units({0x00A9})},
        {"1f6zz", Units({0x01F6})},  // digits up to the first other character
        {"zz", QString()},           // no digits: U+0000, an empty text
        {"", QString()},
        {"0023_zz", Units({0x0023})},
        {"zz_20e3", Units({0x20E3})},
        {"0023_20e3_0031", Units({0x0023, 0x20E3})},  // the part after the first "_" up to its first non-digit
        {"110000", QString()},                        // past the last code point
        {"ffffffffffffffff", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmojiKeyToText(QString::fromLatin1(c.key)), c.expected) << c.key;
}

}  // namespace
