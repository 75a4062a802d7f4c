/*
 * Checks small text, number and file helpers, mostly by running tables of inputs against expected
 * results. Base64 is tested three ways: against published vectors, against Python on pseudo-random
 * bytes, and on damaged texts that the decoder must put up with. The web-mail test puts a
 * recording opener in place of the process-wide one and takes it out again before it judges the
 * result. The file helpers run in a temporary home and cover missing, empty and overwritten files.
 */
#include "core/base/textutil.h"
#include "core/seams/opener.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Each pair is checked in both directions. The last one reaches the two symbols that are not
// letters or digits: 00 FF FE splits into the six-bit values 0, 15, 63 and 62, which are "AP/+".
// Its length is given because a zero byte would end a C string.
TEST(TextUtilBase64, EncodesTheStandardVectors)
{
    // RFC 4648 section 10.
    const QList<QPair<QByteArray, QByteArray>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {QByteArray("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(Base64Encode(plain), text) << plain.toHex().toStdString();
        EXPECT_EQ(Base64Decode(text), plain) << text.toStdString();
    }
}

TEST(TextUtilBase64, AgreesWithPythonOnRandomBytes)
{
    TESV_NEED_TOOL("python3");
    QByteArray bytes(1000, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator gen(42);
    for (char& c : bytes)
        c = static_cast<char>(gen.bounded(256));
    // Must hold the same numbers in the same order as the tuple in the script, as results are
    // paired by position. Lengths 1, 2 and 3 cover two, one and no padding signs.
    const QList<int> lengths = {1, 2, 3, 4, 5, 6, 1000};
    const auto r = testsupport::Run("python3",
                                    {"-c",
                                     "import base64,sys; d=sys.stdin.buffer.read(); "
                                     "print('\\n'.join(base64.b64encode(d[:n]).decode() for n in (1,2,3,4,5,6,1000)))"},
                                    bytes);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Without trimming, the newline after the last result would add an empty eighth entry.
    const QList<QByteArray> expected = r.out.trimmed().split('\n');
    ASSERT_EQ(expected.size(), lengths.size());
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        EXPECT_EQ(Base64Encode(bytes.left(lengths[i])), expected[i]);
        EXPECT_EQ(Base64Decode(expected[i]), bytes.left(lengths[i]));
    }
}

// An unfinished last group yields the whole bytes its bits hold: two symbols carry 12 bits and
// give one byte, three carry 18 and give two, and one carries 6 and gives none. So "Zm9vYm" is
// "foo" plus "b".
TEST(TextUtilBase64, DecodingIsLenientTheWayStoredTextsNeed)
{
    const struct {
        // A QByteArray and not a C string, so that the case with a zero byte inside keeps what
        // follows that byte.
        QByteArray text;
        QByteArray plain;
    } cases[] = {
        {"Zm9v\r\nYmFy\n", "foobar"},  // line breaks are skipped
        {"Zm 9v*Ym!Fy", "foobar"},     // so is anything outside the alphabet
        {"Zg==Zm9v", "f"},             // "=" where a symbol is due ends it
        {"=Zm9v", ""},
        {"Zm9v\n=Zm9v", "foofoo"},             // a "=" among skipped characters is skipped
        {QByteArray("Zm9v\0Zm9v", 9), "foo"},  // a zero byte ends the text
        {"Zm9vY", "foo"},                      // a lone trailing symbol gives nothing
        {"Zm9vYm", "foob"},
        {"Zm9vYmE", "fooba"},
        {"!!!", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64Decode(c.text), c.plain) << c.text.toStdString();
}

TEST(TextUtil, HexIsUpperCaseHighNibbleFirst)
{
    EXPECT_EQ(BytesToHex(QByteArray("\x00\xab\x7f\x10", 4)), "00AB7F10");
    EXPECT_EQ(BytesToHex({}), "");
}

// The text carries neither braces nor dashes, just the 32 digits.
TEST(TextUtil, GuidTextsAre32UpperHexDigitsAndNew)
{
    const QString a = NewGuidText();
    const QString b = NewGuidText();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

TEST(TextUtil, InputChecks)
{
    // The check only asks for an "@" somewhere after the first character, so "a@" passes and "@x"
    // does not. It is no proof of a usable address.
    EXPECT_FALSE(LooksLikeEmail("@x"));
    EXPECT_TRUE(LooksLikeEmail("a@"));
    EXPECT_FALSE(LooksLikeEmail("plain"));
    EXPECT_FALSE(LooksLikeEmail(""));
    EXPECT_TRUE(LooksLikeEmail("a@b@c"));

    // A name is 6 to 20 characters, starts with a letter and goes on with unaccented letters,
    // digits or the signs "|", "_", "." and "-".
    const struct {
        const char* name;
        bool valid;
    } names[] = {
        {"abcde", false},
        {"abcdef", true},
        {"a|b_c.d-e", true},
        {"1abcdef", false},
        {"_abcdef", false},
        {"Abcdefghij0123456789", true},    // 20 characters
        {"Abcdefghij0123456789x", false},  // 21
        {"abcdef\n", false},               // the whole text must match, no line end
        {"abc def", false},
        {"abcdé1", false},
        {"", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(IsValidUserName(QString::fromUtf8(n.name)), n.valid) << n.name;

    // An empty text passes, so a caller that needs a number has to test for emptiness itself.
    EXPECT_TRUE(IsDigitsOnly(""));
    EXPECT_TRUE(IsDigitsOnly("0123456789"));
    EXPECT_FALSE(IsDigitsOnly("1234a"));
    EXPECT_FALSE(IsDigitsOnly("-1"));
    EXPECT_FALSE(IsDigitsOnly(QString::fromUtf8("１２")));  // full-width digits are not digits here

    EXPECT_TRUE(StartsWithText("abcdef", "abc"));
    EXPECT_FALSE(StartsWithText("xabc", "abc"));
    // Unlike QString::startsWith, an empty prefix matches nothing. The comparison also minds case.
    EXPECT_FALSE(StartsWithText("abc", ""));
    EXPECT_FALSE(StartsWithText("Abc", "abc"));
    EXPECT_FALSE(StartsWithText("ab", "abc"));
}

// A missing parameter and one with an empty value both give an empty text, so a caller cannot tell
// them apart. Percent escapes are left for the caller to decode.
TEST(TextUtil, UrlParamValueMatchesWholeParameterNamesOnly)
{
    const struct {
        const char* link;
        const char* name;
        const char* value;
    } cases[] = {
        {"x?a=1&b=2", "b", "2"},
        {"x?a=1&b=2", "a", "1"},
        {"x?a=1&b=2", "c", ""},
        {"x/a=1", "a", ""},               // no query
        {"x?groupid=7&id=3", "id", "3"},  // not the end of "groupid"
        {"x?groupid=7", "id", ""},
        {"x?id=&b=2", "id", ""},
        {"x?a=1?b=2&c", "a", "1?b=2"},  // only the first "?" starts the query
        {"x?a=1?b=2&c", "b", ""},
        {"x?a=%E4%B8%AD", "a", "%E4%B8%AD"},  // returned as it stands
        {"tesvari://open?cardid=ab-12&id=9", "cardid", "ab-12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UrlParamValue(c.link, c.name), QString::fromLatin1(c.value)) << c.link << " " << c.name;
}

TEST(TextUtil, RandomDigitsAreDigitsAndVary)
{
    EXPECT_EQ(RandomDigits(0), "");
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString d = RandomDigits(6);
        ASSERT_EQ(d.size(), 6);
        EXPECT_TRUE(IsDigitsOnly(d)) << d.toStdString();
        seen.insert(d);
    }
    // Asks for more than one distinct value rather than twenty, since two draws of six digits may
    // be equal by chance.
    EXPECT_GT(seen.size(), 1) << "calls in the same second must not repeat";
}

// 11 items at 10 a page need 2 pages. A divisor of 0 gives 0 instead of a division by zero.
TEST(TextUtil, CeilDivRoundsPageCountsUp)
{
    const int cases[][3] = {{0, 10, 0}, {1, 10, 1}, {10, 10, 1}, {11, 10, 2}, {99, 100, 1}, {5, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CeilDiv(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
}

// Keeps the addresses in the order they were asked for and reports success without opening
// anything.
class RecordingOpener final : public IDesktopOpener {
public:
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

TEST(TextUtil, OpenWebMailForOpensOnlyKnownProviders)
{
    RecordingOpener opener;
    SetDesktopOpener(&opener);
    OpenWebMailFor("someone@qq.com");
    // The address is at a subdomain but leads to the same mail site as 163.com.
    OpenWebMailFor("someone@vip.163.com");
    OpenWebMailFor("someone@example.org");
    OpenWebMailFor("gmail.com");  // no "@": the whole text is the domain
    // Adds nothing to the list: the domain is compared with its case, which is why three addresses
    // are expected from five calls.
    OpenWebMailFor("someone@QQ.COM");
    // Has to come before the ASSERT, which leaves the test at once on failure and would keep a
    // pointer to a local object installed.
    SetDesktopOpener(nullptr);
    ASSERT_EQ(opener.opened.size(), 3);
    EXPECT_EQ(opener.opened[0].host(), "mail.qq.com");
    EXPECT_EQ(opener.opened[1].host(), "mail.163.com");
    EXPECT_EQ(opener.opened[2].host(), "mail.google.com");
    for (const QUrl& u : opener.opened)
        EXPECT_EQ(u.scheme(), "https");
}

TEST(TextUtil, WriteBufferToFileAndFileLengthOf)
{
    testsupport::TempHome home;
    const QString path = home.Path() + "/out.bin";
    // -1 means there is no such file; an empty file gives 0, as checked further down.
    EXPECT_EQ(FileLengthOf(path), -1);

    QByteArray big(2500, 'x');
    // A zero byte in the middle shows that the length comes from the buffer and not from a
    // terminator.
    big[1024] = '\0';
    ASSERT_TRUE(WriteBufferToFile(path, big));
    EXPECT_EQ(testsupport::ReadFile(path), big);
    EXPECT_EQ(FileLengthOf(path), 2500);

    ASSERT_TRUE(WriteBufferToFile(path, "abc"));  // truncates
    EXPECT_EQ(testsupport::ReadFile(path), "abc");
    ASSERT_TRUE(WriteBufferToFile(path, {}));
    EXPECT_EQ(FileLengthOf(path), 0);

    // Missing parent folders are not created; the write reports failure and leaves no file.
    EXPECT_FALSE(WriteBufferToFile(home.Path() + "/missing/dir/out.bin", "abc"));
    EXPECT_EQ(FileLengthOf(home.Path() + "/missing/dir/out.bin"), -1);
}

}  // namespace
