// How text from other people is made ready for the program's own displays, and how the JSON
// reader keeps a text whose escapes name half a surrogate pair.
#include "core/json/jsonparse.h"
#include "core/text/outsidetext.h"
#include "tests/common/testsupport.h"

#include <QFont>
#include <QFontMetrics>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// U+2068 opens an isolate and U+2069 closes it: text between them cannot change the direction of
// what stands around it. U+202E is an override that shows the following text from right to left.
const QString kFsi = QString(QChar(0x2068));
const QString kPdi = QString(QChar(0x2069));
const QString kRlo = QString(QChar(0x202E));

// A name that is empty, or has nothing but controls in it, comes back empty and not as a bare pair
// of isolates.
TEST(IsolatedName, WrapsTheNameAndDropsItsDirectionControls)
{
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QStringLiteral("张三"), kFsi + QStringLiteral("张三") + kPdi},
        {QString(), QString()},
        {kRlo + kPdi, QString()},
        // The override that turned "txt.sh" around is gone: the end of the name reads as it is.
        {QStringLiteral(".hidden") + kRlo + QStringLiteral("hs.txt"), kFsi + QStringLiteral(".hiddenhs.txt") + kPdi},
        // A closing isolate inside the name cannot end ours early.
        {QStringLiteral("a") + kPdi + kRlo + QStringLiteral("b"), kFsi + QStringLiteral("ab") + kPdi},
        // Every embedding, override and isolate control goes; marks and Arabic letters stay.
        {QString::fromUtf16(u"\u202A\u202B\u202C\u202D\u2066\u2067\u2068x\u200F\u0627"),
         kFsi + QString::fromUtf16(u"x\u200F\u0627") + kPdi},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsolatedName(c.name), c.shown) << c.name.toStdString();
}

TEST(BoundedName, LongNamesKeepTheirStartAndTheirExtension)
{
    // The ellipsis is a single character, so a cut name is made of limit - 17 characters, the
    // ellipsis and the last 16, which is the limit exactly. With 300 characters and ".desktop",
    // those 16 are 8 characters of the name and the 8 of the extension.
    const QString ellipsis = QString(QChar(0x2026));
    // Takes two UTF-16 units. With an even limit, the head's share of limit - 17 units is odd and
    // would end inside a pair, so one unit less is kept; the tail's 16 units are 8 whole pairs.
    const QString face = QString::fromUtf16(u"\U0001F600");
    const QString atLimit(kShownNameLimit, u'a');
    const QString longFile = QString(300, u'名') + QStringLiteral(".desktop");
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QString(), QString()},
        {atLimit, atLimit},
        {atLimit + u'b', QString(kShownNameLimit - 17, u'a') + ellipsis + QString(15, u'a') + u'b'},
        {longFile, QString(kShownNameLimit - 17, u'名') + ellipsis + QStringLiteral("名名名名名名名名.desktop")},
        // A pair of surrogates at either edge of the cut goes whole or not at all.
        {face.repeated(200), face.repeated((kShownNameLimit - 18) / 2) + ellipsis + face.repeated(8)},
    };
    for (const auto& c : cases) {
        const QString shown = BoundedName(c.name);
        EXPECT_EQ(shown, c.shown) << c.name.size();
        EXPECT_LE(shown.size(), kShownNameLimit);
    }
}

TEST(BoundedName, IsolationAndToolTipsAreBoundedForEveryCaller)
{
    for (const qsizetype size : {qsizetype(100'000), qsizetype(1'000'000)}) {
        const QString name = QString(size, u'x') + kRlo + QStringLiteral("gpj.exe");
        const QString shown = IsolatedName(name);
        // The limit counts the name alone; the two isolates come on top of it.
        EXPECT_EQ(shown.size(), kShownNameLimit + 2) << size;
        EXPECT_TRUE(shown.endsWith(QStringLiteral("xxxxxxgpj.exe") + kPdi)) << "the end of the name stays in sight";
        const QString tip = PlainToolTip(name);
        // The text itself is bounded by kToolTipLimit, and the line feeds put in for wrapping add
        // at most one for each full line.
        EXPECT_LE(tip.size(), kToolTipLimit + kToolTipLimit / kToolTipLineLength) << size;
        EXPECT_FALSE(tip.contains(kRlo));
    }
}

// A long text is read only near its ends; what is shown is the same as from the whole text
// with its controls dropped first, wherever the controls sit.
TEST(BoundedName, ControlsNearTheCutCountAsIfTheWholeTextWereRead)
{
    const QString lre(QChar(0x202A));
    const QString face = QString::fromUtf16(u"\U0001F600");
    // Puts a control before each letter, so that half of the units are dropped: 2000 repeats give
    // 4000 units and 2000 letters. A reader that takes a fixed number of units from an end would
    // come out short of letters.
    const auto interleaved = [](const QString& control, const QString& letter, int n) {
        return (control + letter).repeated(n);
    };
    // The sizes aim at the places where reading just the ends could go wrong: "the ends meet"
    // leaves one letter more than kToolTipLimit, and "controls and one letter" hides its letter
    // far from both ends.
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"controls through the head", interleaved(kRlo, QStringLiteral("h"), 2000) + QString(100'000, u'x')},
        {"controls through the tail", QString(100'000, u'x') + interleaved(kRlo, QStringLiteral("t"), 2000)},
        {"controls on both sides of the middle",
         QString(kShownNameLimit, u'a') + kRlo.repeated(5000) + QString(kShownNameLimit, u'b')},
        {"the ends meet", interleaved(lre, QStringLiteral("m"), kToolTipLimit + 1)},
        {"controls only", kRlo.repeated(100'000)},
        {"controls and one letter", kRlo.repeated(50'000) + u'z' + kRlo.repeated(50'000)},
        {"pairs of surrogates at the cut", interleaved(kRlo, face, 3000)},
    };
    for (const auto& c : cases) {
        QString withoutControls = c.text;
        // The plain way to the same result, reading the whole text. Dropping U+202A to U+202E is
        // enough here, as the cases hold no other controls.
        withoutControls.removeIf([](QChar ch) { return ch.unicode() >= 0x202A && ch.unicode() <= 0x202E; });
        // Text with nothing left gets no isolates, just as IsolatedName() returns an empty string
        // for it.
        const QString expected = withoutControls.isEmpty() ? QString() : kFsi + BoundedName(withoutControls) + kPdi;
        EXPECT_EQ(IsolatedName(c.text), expected) << c.what;
        EXPECT_EQ(PlainToolTip(c.text), PlainToolTip(withoutControls)) << c.what;
    }
}

TEST(PlainToolTip, LongLinesAreBrokenToFitTheScreen)
{
    const QString words = QStringLiteral("word ").repeated(100) + QStringLiteral("end");
    const QString unbroken(5000, u'标');
    const QString face = QString::fromUtf16(u"\U0001F600");
    // Covers text with blanks to break at, text with none, pairs of surrogates, and a text with a
    // line feed of its own, after which the line length has to be counted afresh.
    for (const QString& text : {words, QStringLiteral("word ").repeated(1000), unbroken, face.repeated(100),
                                QStringLiteral("short\n") + unbroken}) {
        const QStringList lines = PlainToolTip(text).split(u'\n');
        EXPECT_GT(lines.size(), 1);
        for (const QString& line : lines) {
            EXPECT_LE(line.size(), kToolTipLineLength) << line.toStdString();
            // U+D83D is the first half of the face, so a line ending in it would have been broken
            // between the two halves.
            EXPECT_FALSE(line.endsWith(QChar(0xD83D))) << "no pair is split";
        }
    }
    // A break at a blank takes the blank; the words stay whole.
    for (const QString& line : PlainToolTip(words).split(u'\n'))
        EXPECT_TRUE(line.startsWith(QStringLiteral("word")) && line.endsWith(u'd')) << line.toStdString();
}

// Eliding the cut text gives what eliding the whole text gives, at every width and on every
// side, while the cut lays out a line's worth of a long name only.
TEST(NameWithinWidth, ElidingTheCutGivesWhatElidingTheWholeGives)
{
    // Widths depend on the fonts of the machine, so the test compares two results with each other
    // and expects no fixed number of pixels.
    const QFontMetrics metrics{QFont()};
    const struct {
        const char* name;
        QString text;
    } texts[] = {
        {"chinese", QString(248, u'名') + QStringLiteral(".desktop")},
        {"latin", QStringLiteral("abcdefghij").repeated(25) + QStringLiteral(".txt")},
        {"narrow", QString(256, u'i')},
        {"wide", QString(256, u'W')},
        {"emoji", QStringLiteral("\U0001F600").repeated(128)},
        {"accents", QStringLiteral("e\u0301").repeated(128)},
        {"isolated", IsolatedName(QString(300, u'名') + QStringLiteral(".sh"))},
        {"short", QStringLiteral("张三.txt")},
    };
    for (const auto& t : texts) {
        // Runs from a width too small for a character up to one that the short name should fit
        // with ease.
        for (const int width : {1, 40, 210, 420, 800}) {
            const QString cut = NameWithinWidth(metrics, t.text, width);
            // The three modes keep the start, both ends and the end of a text, so the cut has to
            // hold enough of both sides.
            for (const Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideMiddle, Qt::ElideLeft}) {
                EXPECT_EQ(metrics.elidedText(cut, mode, width), metrics.elidedText(t.text, mode, width))
                    << t.name << " at " << width << " px, mode " << mode;
            }
            // WithoutBadCharacters() replaces half a pair, so a cut that passes through it
            // unchanged has none.
            EXPECT_EQ(WithoutBadCharacters(cut), cut) << t.name << ": a pair of surrogates is split";
            const int wide = metrics.horizontalAdvance(t.text);
            // Text more than three times as wide as the space must really be shortened, and text
            // that fits must come back whole. In between either is accepted, as long as eliding
            // gives the same result.
            if (wide > 3 * width) {
                EXPECT_LT(cut.size(), t.text.size()) << t.name << " at " << width << " px";
            }
            if (wide <= width) {
                EXPECT_EQ(cut, t.text) << t.name << " at " << width << " px";
            }
        }
    }
}

TEST(WithoutIsolationMarks, DropsOnlyTheMarks)
{
    EXPECT_EQ(WithoutIsolationMarks(IsolatedName(QStringLiteral("张三")) + QStringLiteral(": hi")),
              QStringLiteral("张三: hi"));
    // Overrides and direction marks stay: this takes off what IsolatedName() put round a name and
    // does not replace its cleaning.
    EXPECT_EQ(WithoutIsolationMarks(kRlo + QStringLiteral("a\u200Fb")), kRlo + QStringLiteral("a\u200Fb"));
}

TEST(WithLineBreakChances, OnlyLongRunsWithoutABreakGetOneEveryFewHundredCharacters)
{
    // The zero width space: it shows nothing but lets a line break where it stands.
    const QString zw(QChar(0x200B));
    const QString a(kLongestUnbrokenRun, u'a');
    // A letter of two UTF-16 units. In the case that uses it, "b" and 127 pairs make 1 + 127 * 2 =
    // 255 units before the break, and the next pair starts whole after it. The case with accents
    // counts the same way, so that no accent is parted from its letter.
    const QString mathA = QString::fromUcs4(U"\U0001D400");
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"a run at the limit", a, a},
        {"one over", a + u'b', a + zw + u'b'},
        {"several lengths", a + a + QString(88, u'c'), a + zw + a + zw + QString(88, u'c')},
        {"spaced words", QStringLiteral("word ").repeated(400), QStringLiteral("word ").repeated(400)},
        {"Chinese breaks anywhere", QString(1000, u'名'), QString(1000, u'名')},
        {"counted from the run's start", QString(100, u'x') + u' ' + a + QStringLiteral("tail"),
         QString(100, u'x') + u' ' + a + zw + QStringLiteral("tail")},
        {"a surrogate pair stays whole", u'b' + mathA.repeated(200),
         u'b' + mathA.repeated(127) + zw + mathA.repeated(73)},
        {"a mark stays with its letter", u'x' + QStringLiteral("e\u0301").repeated(200),
         u'x' + QStringLiteral("e\u0301").repeated(127) + zw + QStringLiteral("e\u0301").repeated(73)},
    };
    for (const auto& c : cases) {
        const QString shown = WithLineBreakChances(c.text);
        EXPECT_EQ(shown, c.shown) << c.name;
        // The inserted characters must not travel with copied text. None of the cases has a zero
        // width space of its own, so removing them has to restore the text exactly.
        EXPECT_EQ(WithoutBreakChances(shown), c.text) << c.name << ": a copy gives back what was written";
        EXPECT_EQ(WithoutBadCharacters(shown), shown) << c.name;
    }
}

TEST(PlainToolTip, MarkupShowsAsCharacters)
{
    const QString cases[] = {
        QStringLiteral("<b>x</b>"),
        QStringLiteral("<img src='/dev/zero'>"),
        QStringLiteral("<qt>name"),
        QStringLiteral("a & b <i>c</i>"),
    };
    for (const QString& text : cases) {
        const QString tip = PlainToolTip(text);
        // Treats the tip as a Qt widget that detects the format by itself would: as HTML if it
        // looks like markup, else as plain text. Either way the reader must see the characters
        // that were written, tags included.
        QTextDocument shown;
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        EXPECT_EQ(shown.toPlainText(), text) << text.toStdString();
    }
}

// Text that does not look like markup must not be escaped, or the reader would see the escapes; an
// entity written in it stays as typed and is not decoded.
TEST(PlainToolTip, PlainTextStaysAsItIs)
{
    for (const QString& text : {QStringLiteral("张三"), QStringLiteral("a < b"), QStringLiteral("x &amp; y"),
                                QStringLiteral("two\nlines"), QString()})
        EXPECT_EQ(PlainToolTip(text), text) << text.toStdString();
}

TEST(WithoutBadCharacters, ReplacesOnlyTheBadCharacter)
{
    // The two halves of U+1F600. In this order they are one character; the other way round each
    // stands alone and is replaced by itself.
    const char16_t high = 0xD83D, low = 0xDE00;
    const struct {
        // Cases with a zero character give the length, since fromUtf16() without one stops at the
        // first zero.
        QString text;
        QString shown;
    } cases[] = {
        {QString::fromUtf16(u"ab\0cd", 5), QString::fromUtf16(u"ab\uFFFDcd")},
        {QString::fromUtf16(u"\0", 1), QString::fromUtf16(u"\uFFFD")},
        {QStringLiteral("ab") + QChar(high) + QStringLiteral("cd"), QString::fromUtf16(u"ab\uFFFDcd")},
        {QStringLiteral("ab") + QChar(low), QString::fromUtf16(u"ab\uFFFD")},
        {QString(QChar(low)) + QChar(high), QString::fromUtf16(u"\uFFFD\uFFFD")},
        // A whole pair is a character, not two bad halves.
        {QStringLiteral("a") + QChar(high) + QChar(low), QStringLiteral("a") + QChar(high) + QChar(low)},
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutBadCharacters(c.text), c.shown) << c.text.toStdString();
}

// The string member "s" of a JSON object text, as UTF-8.
std::string MemberOf(const std::string& json)
{
    Json::Value root;
    // A marker that differs from an empty member, so that a refused text is not taken for one that
    // was read as empty.
    if (!ParseJson(json, &root))
        return "<refused>";
    return JsonMemberString(root, "s");
}

TEST(ParseJson, HalfASurrogatePairCostsOnlyItself)
{
    const struct {
        const char* json;
        const char* s;
    } cases[] = {
        {R"({"s":"a\ud800b","n":1})",
         "a\xEF\xBF\xBD"
         "b"},
        {R"({"s":"a\uDBFFb"})",
         "a\xEF\xBF\xBD"
         "b"},
        {R"({"s":"a\udc00b"})",
         "a\xEF\xBF\xBD"
         "b"},
        {R"({"s":"\ud800"})", "\xEF\xBF\xBD"},
        {R"({"s":"\ud800\ud800\udc00"})", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
        {R"({"s":"\ud800\u0041"})",
         "\xEF\xBF\xBD"
         "A"},
        {R"({"s":"\ud83d\ude00"})", "\xF0\x9F\x98\x80"},
        // An escaped backslash before "u" is no escape.
        {R"({"s":"\\ud800"})", "\\ud800"},
        {R"({"s":"\\\ud800"})", "\\\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemberOf(c.json), c.s) << c.json;
    Json::Value root;
    ASSERT_TRUE(ParseJson(R"({"s":"a\ud800b","n":7})", &root));
    // The member after the broken escape is still read, so the damage stays inside the one string.
    EXPECT_EQ(JsonMemberInt(root, "n"), 7);
    // Leniency ends at the escape: a string that is never closed is still refused.
    EXPECT_FALSE(ParseJson(R"({"s":"\ud800)", &root));
}

TEST(ParseJson, AgreesWithPythonsReaderOnBrokenEscapes)
{
    // Stands first, because without the tool the rest of the test has nothing to compare with.
    TESV_NEED_TOOL(testsupport::Python3());
    // Python's reader keeps a lone half as it is; written out with replacement, it becomes the
    // same U+FFFD ours gives, and the rest of the text is the same.
    const char* kPython = "import json,sys\n"
                          "for line in sys.stdin.read().splitlines():\n"
                          "    s = json.loads(line)['s']\n"
                          "    sys.stdout.buffer.write(s.encode('utf-16', 'surrogatepass').decode('utf-16', "
                          "'replace').encode() + b'\\n')\n";
    const char* texts[] = {R"({"s":"x\ud800y\udc00z"})", R"({"s":"\ud800\ud800\udc00"})",
                           R"({"s":"\u00e9\ud83d\ude00\udfff"})"};
    // One JSON text per line; the script answers with one line for each, so the results match by
    // position.
    QByteArray input;
    for (const char* t : texts)
        input += QByteArray(t) + '\n';
    const auto r =
        testsupport::Run(testsupport::Python3(), {QStringLiteral("-c"), QString::fromLatin1(kPython)}, input);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The output ends with a line feed, which leaves an empty piece at the end. value() gives an
    // empty array for a missing line, so a short output shows up as a failed comparison.
    const QList<QByteArray> expected = r.out.split('\n');
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(MemberOf(texts[i]), expected.value(qsizetype(i)).toStdString()) << texts[i];
}

}  // namespace
