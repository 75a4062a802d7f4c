/*
 * Checks the conversions between numbers, lengths or colours and the text a card stores for them,
 * along with the small helpers for tag lookup, line counting and escaping. Expected values come
 * from tables worked out by hand or from a second source: ReferenceCardText, std::from_chars, or
 * the escape function of Node. Random inputs use fixed seeds, and the loops over them count all
 * mismatches but print just the first five. The tests share no data, but the German locale test
 * changes state of the whole process and has to put it back for those after it. The tools
 * localedef and node must be installed, or the tests that use them fail.
 */
#include "card/cardvalues.h"
#include "tests/common/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <random>
#include <string_view>
#include <vector>

namespace {

TEST(CardValueForms, FloatToCardTextHasTwoDecimals)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.00"},
        {90.0, "90.00"},
        {5.5, "5.50"},
        {-1.5, "-1.50"},
        {54.999, "55.00"},
        {0.125, "0.13"},
        {-0.001, "0.00"},
        {1234.5, "1234.50"},
        {22.0869565, "22.09"},
        // Seven significant digits first, then two decimals.
        {123456.789, "123456.80"},
        {2.675, "2.68"},
        {1.005, "1.01"},
        {0.004999, "0.00"},
        {0.005, "0.01"},
        {-2.675, "-2.68"},
        {1e-9, "0.00"},
        // Exact ties at the eighth digit round the seventh up.
        {12345.625, "12345.63"},
        {123456.25, "123456.30"},
        {-12345.625, "-12345.63"},
        {1e14, "100000000000000.00"},
        {99999.995, "99999.99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToCardText(c.value), QString::fromLatin1(c.text)) << c.value;
}

// Seven significant digits as Qt's own scientific form gives them, then half up to hundredths.
QString ReferenceCardText(double value)
{
    // One digit, a point, six decimals and an exponent: 123456.789 becomes "1.234568e+05". The
    // sign is left out here and put back at the end.
    const QString sci = QString::number(std::fabs(value), 'e', 6);
    // The seven digits without their point, 1234568 in the example, taken as a whole number.
    std::int64_t hundredths = QString(sci.left(1) + sci.mid(2, 6)).toLongLong();
    // The power of ten that turns those digits into hundredths. Exponent 5 gives shift 1, so
    // 1234568 becomes 12345680 hundredths, or "123456.80".
    const int shift = sci.mid(sci.indexOf('e') + 1).toInt() - 4;
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i)
            hundredths *= 10;
    } else if (-shift > 18) {
        // A divisor of 10^19 would overflow 64 bits. Seven digits divided by that much round to
        // zero anyway.
        hundredths = 0;
    } else {
        std::int64_t divisor = 1;
        for (int i = 0; i < -shift; ++i)
            divisor *= 10;
        // Half up in whole numbers, so no second binary rounding creeps in. For 2.675 the digits
        // are 2675000 and the divisor 10000: quotient 267, remainder 5000, and twice the remainder
        // reaches the divisor, so the result is 268.
        hundredths = hundredths / divisor + (2 * (hundredths % divisor) >= divisor ? 1 : 0);
    }
    const QString digits =
        QString::number(hundredths / 100) + '.' + QString::number(hundredths % 100).rightJustified(2, '0');
    // The sign depends on the rounded hundredths too, so that no "-0.00" comes out.
    return value < 0 && hundredths != 0 ? '-' + digits : digits;
}

TEST(CardValueForms, FloatToCardTextAgreesWithQtsScientificDigits)
{
    std::mt19937_64 random(20261213);
    const auto uniform = [&](double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(random);
    };
    const auto whole = [&](std::int64_t from, std::int64_t to) {
        return double(std::uniform_int_distribution<std::int64_t>(from, to)(random));
    };
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        values.push_back(whole(-10000000, 10000000) / 100.0);     // two-decimal texts, the usual case
        values.push_back(whole(-100000000, 100000000) / 1000.0);  // one digit more
        // Dividing by a power of two is exact in a double, so real ties occur here, which decimal
        // fractions seldom give.
        values.push_back(whole(-1LL << 40, 1LL << 40) / 1024.0);  // exact binary values, ties included
        values.push_back(uniform(-300.0, 300.0));
        // Magnitudes run from tiny values up to 2^49, about 5.6e14. That keeps the shift in
        // ReferenceCardText at 10 or less, where seven digits times the power of ten still fit 64
        // bits.
        values.push_back(std::ldexp(uniform(-1.0, 1.0), int(whole(-60, 49))));
    }
    int mismatches = 0;
    for (const double v : values) {
        // The count is raised only when the texts differ, and it goes on past the fifth report, so
        // the final check shows the full number.
        if (FloatToCardText(v) != ReferenceCardText(v) && ++mismatches <= 5)
            ADD_FAILURE() << std::setprecision(17) << v << ": " << FloatToCardText(v).toStdString() << " vs "
                          << ReferenceCardText(v).toStdString();
    }
    EXPECT_EQ(mismatches, 0);
}

// Reading stops at the first character that cannot continue the number, so "1,5" gives 1 and
// "-1.5mm" gives -1.5. Text without a leading number gives 0 and not an error.
TEST(CardValueForms, TextToFloatReadsTheLeadingNumber)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"90.00", 90.0}, {"  -1.5mm", -1.5}, {"+2.25", 2.25}, {"55.00 ", 55.0}, {"1e2", 100.0}, {"", 0.0},
        {"abc", 0.0},    {"1,5", 1.0},       {"--1", 0.0},    {".5", 0.5},      {"\t\n7", 7.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TextToFloat(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_DOUBLE_EQ(TextToFloat(std::string_view(c.text)), c.value) << c.text;
    }
    EXPECT_EQ(TextToFloat(QStringLiteral("\u00a05")), 0.0) << "only C blanks are skipped";
    // The literal is split because a hex escape takes every hex digit that follows; unsplit, the 5
    // would become part of the escape.
    EXPECT_EQ(TextToFloat("\xc2\xa0"
                          "5"),
              0.0);
}

TEST(CardValueForms, TextToFloatGivesTheCorrectlyRoundedDouble)
{
    // Short decimals take a quicker way than long ones and exponents; all must give the double
    // nearest to the decimal, as from_chars does.
    std::mt19937_64 random(7);
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    int mismatches = 0;
    for (int i = 0; i < 50000; ++i) {
        std::string text;
        // Up to 19 digits, more than a double can hold exactly, so long texts need real rounding.
        const int digits = pick(1, 19);
        // Zero puts the point before the first digit; a value equal to `digits` is never reached
        // in the loop and leaves a whole number.
        const int point = pick(0, digits);
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += char('0' + pick(0, 9));
        }
        if (pick(0, 9) == 0)
            text += "e" + std::to_string(pick(-5, 5));
        if (pick(0, 9) == 0)
            text += " mm";
        double expected = 0;
        // from_chars accepts neither leading blanks nor a plus sign, and the texts built above
        // have neither. It stops before " mm" by itself.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const double read = TextToFloat(std::string_view(text));
        // Comparing the bytes demands the very same double, with no tolerance.
        if (std::memcmp(&read, &expected, sizeof read) != 0 && ++mismatches <= 5)
            ADD_FAILURE() << text << ": " << std::setprecision(17) << read << " vs " << expected;
    }
    EXPECT_EQ(mismatches, 0);
    // The sign of a negative zero survives reading; an equality check could not tell, since -0.0
    // equals 0.0.
    EXPECT_TRUE(std::signbit(TextToFloat("-0.00")));
}

// Numbers beyond the range of int stop at its limits instead of wrapping. In base 16 the "0x"
// prefix is optional, and a prefix with no hex digit after it gives 0.
TEST(CardValueForms, TextToIntFollowsTheCConversion)
{
    const struct {
        const char* text;
        int base;
        int value;
    } cases[] = {
        {"0xFF8040", 16, 16744512},
        {"FF8040", 16, 16744512},
        {"0XffFFff", 16, 0xFFFFFF},
        {"  12ab", 10, 12},
        {"abc", 10, 0},
        {"", 10, 0},
        {"-42", 10, -42},
        {"+7", 10, 7},
        {"0x", 16, 0},
        {"0xg", 16, 0},
        {"99999999999", 10, 2147483647},
        {"-99999999999", 10, -2147483647 - 1},
        {"12.9", 10, 12},
        {" 101x", 10, 101},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToInt(QString::fromLatin1(c.text), c.base), c.value) << c.text;
        EXPECT_EQ(TextToInt(std::string_view(c.text), c.base), c.value) << c.text;
    }
}

TEST(CardValueForms, ColoursSwapBetweenBgrAndRgb)
{
    EXPECT_EQ(SwapColorHex("FF8040"), "4080FF");
    // Short input is filled with zeros on the left to six digits before the swap: "FF" counts as
    // "0000FF" and gives "FF0000". Longer input keeps its last six digits.
    EXPECT_EQ(SwapColorHex("FF"), "FF0000");
    EXPECT_EQ(SwapColorHex("1FFFFFF"), "FFFFFF");
    EXPECT_EQ(SwapColorHex(""), "000000");
    const auto cardText = [](int bgr) {
        std::string text;
        AppendColorCardText(text, bgr);
        return QString::fromStdString(text);
    };
    EXPECT_EQ(cardText(0xFFFFFF), "FFFFFF");
    EXPECT_EQ(cardText(0), "000000");
    EXPECT_EQ(cardText(0xFF8040), "4080FF");
    EXPECT_EQ(cardText(-1), "FFFFFF") << "the last six digits";
    EXPECT_EQ(cardText(0x12), "120000");
    // Both overloads must agree on malformed text as well: too short, too long, prefixed, not
    // hexadecimal or not ASCII.
    for (const char* text : {"4080FF", "12", "", "1A2B3C4D", "0x00FF00", "zz", "abc",
                             "\xe4\xb8\xad"
                             "FF"}) {
        EXPECT_EQ(CardTextToColor(text), CardTextToColor(QString::fromUtf8(text))) << text;
    }
    // The text has red first, while the number holds blue in its high byte and red in its low one.
    EXPECT_EQ(CardTextToColor("4080FF"), 0xFF8040);
    EXPECT_EQ(ColorFromBgr(0xFF8040), QColor(0x40, 0x80, 0xFF));
}

TEST(CardValueForms, NumberFormsIgnoreAGermanLocale)
{
    QTemporaryDir locales;
    // The German locale is built in a temporary folder, so the test does not depend on which
    // locales the system has installed.
    const auto made = testsupport::Run("localedef", {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    const QByteArray oldLocPath = qgetenv("LOCPATH");
    // The C library looks for locales under LOCPATH, so it must be set before setlocale is called.
    qputenv("LOCPATH", locales.path().toLocal8Bit());
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Proves that the comma is really in force; otherwise the checks below would pass without
    // testing anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    EXPECT_EQ(FloatToCardText(1234.5), "1234.50");
    EXPECT_EQ(FloatToCardText(-0.25), "-0.25");
    EXPECT_DOUBLE_EQ(TextToFloat("90.25"), 90.25);
    EXPECT_DOUBLE_EQ(TextToFloat("90,25"), 90.0);
    EXPECT_EQ(TextToInt("1.234", 10), 1);

    // The locales and the environment belong to the whole process, so later tests would inherit
    // them. An empty saved value is treated as a variable that was not set.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
    if (oldLocPath.isEmpty())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldLocPath);
}

TEST(CardUnits, MillimetresToPixelsRoundHalfToEven)
{
    const struct {
        double mm;
        double dpi;
        int px;
    } cases[] = {
        {10.0, 115, 45},
        {90.0, 115, 407},
        {55.0, 115, 249},
        {91.0, 115, 412},
        {56.0, 115, 254},
        {1.0, 115, 5},
        {1.0, 96, 4},
        {1.0, 300, 12},
        {90.0, 300, 1063},
        {54.0, 300, 638},
        // Exact halves go to the even neighbour: 12.7 mm is half an inch.
        {12.7, 5, 2},
        {12.7, 7, 4},
        {12.7, 115, 58},
        {12.7, 113, 56},
        {-10.0, 115, -45},
        {0.0, 115, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MmToPixels(c.mm, c.dpi), c.px) << c.mm << " mm at " << c.dpi;
    EXPECT_NEAR(PixelsToMm(407, 115), 89.8939130435, 1e-9);
    EXPECT_EQ(MmToPixels(PixelsToMm(407, 115), 115), 407);
    EXPECT_NEAR(PixelsToMm(100, 115), 22.0869565217, 1e-9);
    // Each whole pixel count must survive the way to millimetres and back, or a stored size would
    // drift on reloading.
    for (int px = 0; px < 2000; ++px)
        ASSERT_EQ(MmToPixels(PixelsToMm(px, 115), 115), px) << px;
}

// Halves go to the even neighbour, and truncation goes towards zero. Values too large for an int
// keep their low 32 bits: 2^32 + 5 gives 5, and 1e300, as a double a multiple of 2^32, gives 0.
TEST(CardUnits, RoundAndTruncKeepTheLow32Bits)
{
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(3.5), 4);
    EXPECT_EQ(RoundToInt(-2.5), -2);
    EXPECT_EQ(RoundToInt(2.4999), 2);
    EXPECT_EQ(TruncToInt(-2.9), -2);
    EXPECT_EQ(TruncToInt(2.9), 2);
    EXPECT_EQ(RoundToInt(4294967296.0 + 5), 5);
    EXPECT_EQ(TruncToInt(1e300), 0);
}

// Names are case-sensitive, the first of several equal elements wins, and blanks inside the value
// are kept. A missing, empty or unclosed element gives an empty text, so callers cannot tell these
// apart.
TEST(CardPropertyText, GetXmlTagValueFindsTheFirstElementOfTheName)
{
    const QString side = "<h>54.00 </h><w>90.00</w><c>FFFFFF</c>";
    const struct {
        QString text;
        const char* tag;
        const char* value;
    } cases[] = {
        {"<h>54.00</h><w>90.00</w>", "w", "90.00"},
        {"<h>54.00</h><w>90.00</w>", "c", ""},
        {"<h>54.00</h><w>90.00</w>", "W", ""},
        {side, "h", "54.00 "},
        {side, "c", "FFFFFF"},
        {"<?xml version='1.0'?><x>1.50</x>", "x", "1.50"},
        {"<a>1</a><a>2</a>", "a", "1"},
        {"<f>宋体</f><s>8</s>", "f", "宋体"},
        {"<x></x>", "x", ""},
        {"", "x", ""},
        {"no tags", "x", ""},
        {"<x>1", "x", ""},
        {"<", "x", ""},
        {"<<", "x", ""},
        {"<y>2</y>trailing<x>3</x>", "x", "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetXmlTagValue(c.text, QString::fromLatin1(c.tag)), QString::fromUtf8(c.value))
            << c.text.toStdString() << " / " << c.tag;
}

// No time is measured here; a search that starts over for each element would show up as a very
// slow test.
TEST(CardPropertyText, GetXmlTagValueWalksLongTextsOnce)
{
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += "<a>1</a>";
    text += "<z>last</z>";
    EXPECT_EQ(GetXmlTagValue(text, "z"), "last");
    // Elements without end tags are skipped up to their first ">".
    EXPECT_EQ(GetXmlTagValue(QString("<p q='1'>").repeated(100000) + "<b>x</b>", "b"), "x");
    // Every name differs, so remembering that one name has no end tag would not save the search
    // for the next.
    QString distinct;
    for (int i = 0; i < 50000; ++i)
        distinct += QStringLiteral("<p%1 >").arg(i);
    EXPECT_EQ(GetXmlTagValue(distinct + "<b>y</b>", "b"), "y");
    // The first ">" after the run of "</" is the one of "<b>", so that start tag is used up and no
    // value is found.
    EXPECT_EQ(GetXmlTagValue(QString("</").repeated(200000) + "<b>z</b>", "b"), "");
}

// An empty text still counts as one line, a final break opens another, and "\r\n" is a single
// break.
TEST(CardPropertyText, CountTextLines)
{
    EXPECT_EQ(CountTextLines(""), 1);
    EXPECT_EQ(CountTextLines("a\nb\nc"), 3);
    EXPECT_EQ(CountTextLines("a\r\n"), 2);
}

TEST(CardUriEscape, MatchesEcmaScriptEscape)
{
    ASSERT_TRUE(testsupport::HaveTool("node"));
    QStringList texts = {
        QString::fromUtf8("北京 A/1"),
        " ",
        "/",
        QString::fromUtf8("é"),
        QString(QChar(0x100)),
        QString::fromUtf8("😀"),
        "a-b_c.d*e+f@g",
        "100% & ~!#$^()=[]{};:'\",<>?`|\\",
        QString(QChar(0xFF)),
        QString::fromUtf8("上海市 浦东新区 世纪大道100号"),
        "",
    };
    // Code units 1 to 299 cross the border at 256, where escape changes from the "%XX" form to
    // "%uXXXX".
    QString all;
    for (int u = 1; u < 300; ++u)
        all += QChar(u);
    texts << all;

    QJsonArray input;
    for (const QString& t : texts)
        input.append(t);
    const auto node = testsupport::Run("node",
                                       {"-e",
                                        "let s='';process.stdin.on('data',d=>s+=d).on('end',()=>"
                                        "process.stdout.write(JSON.stringify(JSON.parse(s).map(escape))))"},
                                       QJsonDocument(input).toJson(QJsonDocument::Compact));
    ASSERT_EQ(node.exitCode, 0) << node.err.constData();
    const QJsonArray expected = QJsonDocument::fromJson(node.out).array();
    // Output that is not valid JSON parses to an empty array, so the size is checked before the
    // elements are compared.
    ASSERT_EQ(expected.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(UriEscape(texts[i]), expected[i].toString()) << i;
    EXPECT_EQ(UriEscape(QString::fromUtf8("北京 A/1")), "%u5317%u4EAC%20A/1");
}

}  // namespace
