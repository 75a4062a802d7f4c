/*
 * Drives TIniFile on two levels: Find and Replace work on bytes in memory, ReadString and
 * WriteString on files in a temporary folder. Most expectations compare whole contents, so a write
 * that touches more than the line of its key fails. The last test lets Python's configparser read
 * a written file.
 */
#include "core/base/inifile.h"
#include "tests/common/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Mixes what an edit could damage: UTF-8 bytes, comments, padding around a key and its value, a
// line that is no entry, and a last line without an ending.
const QByteArray kFixture = "; settings written by hand \xE8\xAE\xBE\xE7\xBD\xAE\r\n"
                            "[SERVER]\r\n"
                            "URL=https://old.example/qo/\r\n"
                            "\r\n"
                            "[Settings]\r\n"
                            "  LanguageId = 1033 \r\n"
                            "odd line without equals\r\n"
                            "# another comment\r\n"
                            "UNKNOWNKEY=keep me\r\n"
                            "[OTHER]\r\n"
                            "PRINTLOG=5";  // last line without a line ending

TEST(IniFile, LooksUpSectionsAndKeysCaseInsensitively)
{
    QString v;
    EXPECT_TRUE(TIniFile::Find(kFixture, "settings", "LANGUAGEID", &v));
    EXPECT_EQ(v, "1033");
    EXPECT_TRUE(TIniFile::Find(kFixture, "server", "url", &v));
    EXPECT_EQ(v, "https://old.example/qo/");
    EXPECT_TRUE(TIniFile::Find(kFixture, "Other", "printlog", &v));
    EXPECT_EQ(v, "5");
    EXPECT_FALSE(TIniFile::Find(kFixture, "SETTINGS", "PRINTLOG", &v)) << "keys belong to their own section";
    // Text without an equals sign is no key, even when asked for by its exact wording.
    EXPECT_FALSE(TIniFile::Find(kFixture, "SETTINGS", "odd line without equals", &v));
}

// One call of Replace; expected is the whole file afterwards, not just the changed line.
struct WriteCase {
    const char* section;
    const char* key;
    const char* value;
    QByteArray expected;
};

TEST(IniFile, WritingOneKeyKeepsEveryOtherByte)
{
    // A key that exists has its line rewritten in the caller's spelling and without padding, so "
    // LanguageId = 1033 " becomes "LanguageId=2052". A new key goes below the last entry of its
    // section, and a new section to the end of the file. In the last case each CR and LF of the
    // value becomes a space; otherwise the value would open a [SETTINGS] section of its own.
    const WriteCase cases[] = {
        {"server", "url", "https://new.example/qo/",
         QByteArray(kFixture).replace("URL=https://old.example/qo/", "url=https://new.example/qo/")},
        {"SETTINGS", "LanguageId", "2052", QByteArray(kFixture).replace("  LanguageId = 1033 ", "LanguageId=2052")},
        {"SETTINGS", "PRINTLOG", "1",
         QByteArray(kFixture).replace("UNKNOWNKEY=keep me\r\n", "UNKNOWNKEY=keep me\r\nPRINTLOG=1\r\n")},
        {"OTHER", "NEWKEY", "x", kFixture + "\r\nNEWKEY=x"},
        {"NEWSECTION", "K", "v", kFixture + "\r\n[NEWSECTION]\r\nK=v\r\n"},
        {"SERVER", "URL", "a\r\n[SETTINGS]\r\nPRINTLOG=1",
         QByteArray(kFixture).replace("URL=https://old.example/qo/", "URL=a  [SETTINGS]  PRINTLOG=1")},
    };
    for (const WriteCase& c : cases)
        EXPECT_EQ(TIniFile::Replace(kFixture, c.section, c.key, c.value), c.expected) << c.section << "/" << c.key;
}

TEST(IniFile, EmptyAndLfFilesGetTheirOwnLineEndings)
{
    // Empty input has no line ending to copy and gets CRLF; the second text uses LF, and the added
    // line follows it.
    EXPECT_EQ(TIniFile::Replace({}, "SERVER", "URL", "u"), QByteArray("[SERVER]\r\nURL=u\r\n"));
    EXPECT_EQ(TIniFile::Replace("[A]\nx=1\n", "A", "y", "2"), QByteArray("[A]\nx=1\ny=2\n"));
}

TEST(IniFile, AKeyAfterALastLineEndingInALoneCrGetsALineOfItsOwn)
{
    const WriteCase cases[] = {
        {"SERVER", "LANGUAGEID", "2052", "[SERVER]\r\nURL=https://a.example/qo/\r\nLANGUAGEID=2052"},
        {"SETTINGS", "LANGUAGEID", "2052",
         "[SERVER]\r\nURL=https://a.example/qo/\r\n[SETTINGS]\r\nLANGUAGEID=2052\r\n"},
    };
    // The lone CR has to be completed to CRLF before anything is appended. Both keys are then read
    // back, since a wrong join could spoil the old URL as well as the new entry.
    const QByteArray text = "[SERVER]\r\nURL=https://a.example/qo/\r";
    for (const WriteCase& c : cases) {
        const QByteArray out = TIniFile::Replace(text, c.section, c.key, c.value);
        EXPECT_EQ(out, c.expected) << c.section;
        QString v;
        EXPECT_TRUE(TIniFile::Find(out, c.section, c.key, &v) && v == c.value) << c.section;
        EXPECT_TRUE(TIniFile::Find(out, "SERVER", "URL", &v) && v == "https://a.example/qo/") << c.section;
    }
}

TEST(IniFile, WritingTheValueAKeyHoldsLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/config.ini";
    ASSERT_TRUE(testsupport::WriteFile(path, kFixture));
    const auto inode = [&] {  // a rewrite makes a new file
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const auto before = inode();
    // The comparison is by value, not by bytes: the fixture holds "  LanguageId = 1033 ", and
    // writing 1033 under another spelling must not tidy that line.
    ASSERT_TRUE(TIniFile(path).WriteString("settings", "languageid", "1033"));
    ASSERT_TRUE(TIniFile(path).WriteString("OTHER", "PRINTLOG", "5"));
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(testsupport::ReadFile(path), kFixture);
    // A different value does change the inode, which shows that the equality above can tell a
    // rewrite from no write.
    ASSERT_TRUE(TIniFile(path).WriteString("OTHER", "PRINTLOG", "6"));
    EXPECT_NE(inode(), before);
    EXPECT_EQ(TIniFile(path).ReadString("OTHER", "PRINTLOG"), "6");
}

TEST(IniFile, FileRoundTripCreatesFoldersAndReadsIntegers)
{
    QTemporaryDir dir;
    // Neither "deep" nor "er" exists yet; the first WriteString has to create both.
    const QString path = dir.path() + "/deep/er/config.ini";
    TIniFile ini(path);
    const auto integer = [&](const char* key, int def) {
        return TIniFile::IntegerValue(ini.ReadString("SETTINGS", key), def);
    };
    EXPECT_EQ(integer("PRINTLOG", 7), 7) << "missing file gives the default";
    ASSERT_TRUE(ini.WriteString("SETTINGS", "PRINTLOG", "1"));
    ASSERT_TRUE(ini.WriteString("SETTINGS", "LANGUAGEID", "0x409"));
    ASSERT_TRUE(ini.WriteString("SETTINGS", "BAD", "12abc"));
    EXPECT_EQ(TIniFile::IntegerValue(ini.ReadString("settings", "printlog"), 0), 1);
    EXPECT_EQ(integer("LANGUAGEID", 0), 0x409);
    // A number followed by letters is rejected as a whole: "12abc" gives the default -3, not 12.
    EXPECT_EQ(integer("BAD", -3), -3);
    EXPECT_EQ(testsupport::ReadFile(path), QByteArray("[SETTINGS]\r\nPRINTLOG=1\r\nLANGUAGEID=0x409\r\nBAD=12abc\r\n"));
}

TEST(IniFile, PythonConfigParserReadsWhatWeWrite)
{
    TESV_NEED_TOOL("python3");
    QTemporaryDir dir;
    const QString path = dir.path() + "/config.ini";
    ASSERT_TRUE(testsupport::WriteFile(path, kFixture));
    ASSERT_TRUE(TIniFile(path).WriteString("SERVER", "URL", "https://x.example/qo/"));
    // The fixture's line without an equals sign would stop configparser with an error;
    // allow_no_value lets it pass.
    const auto r =
        testsupport::Run("python3",
                         {"-c",
                          "import configparser,sys; c=configparser.ConfigParser(strict=False, allow_no_value=True);"
                          "c.read(sys.argv[1], encoding='utf-8'); print(c['SERVER']['url'])",
                          path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "https://x.example/qo/");
}

}  // namespace
