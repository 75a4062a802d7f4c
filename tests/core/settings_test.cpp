/*
 * Checks typed settings kept in an INI file: how stored text becomes a value or its default, which
 * bytes a setter changes, when change signals fire and how soon a change made elsewhere is seen.
 * Most tests write raw bytes to config.ini in a temporary folder and ask a TSettings on that path;
 * the setter test goes the other way and compares the whole file. Each fixture object has its own
 * folder, so nothing carries over between tests. The last test uses ProgramSettings with a scoped
 * data folder instead.
 */
#include "core/data/settings.h"
#include "core/data/tdm.h"
#include "tests/common/datafolder.h"
#include "tests/common/testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// A file as the setup launcher, an older version or a hand edit leave it: comments, CRLF,
// keys in another case, an unknown key, the last line without a line end.
const QByteArray kStored = "; written by hand\r\n"
                           "[SERVER]\r\n"
                           "URL=https://stored.example/qo/\r\n"
                           "[Settings]\r\n"
                           "  LanguageId = 1028 \r\n"
                           "PRINTLOG=1\r\n"
                           "SENDCTRLENTER=1\r\n"
                           "AUTORUN=0\r\n"
                           "OPENFILEPATH=/home/u/卡片 1.qoc\r\n"
                           "WEBDOMAINS=example.com,,cards.example\r\n"
                           "SUPPORTCOMPANY=  Help desk  \r\n"
                           "UNKNOWNKEY=keep me\r\n"
                           "[FILEDIALOG]\r\n"
                           "PICTURES=/home/u/图片\r\n"
                           "[OWNMESSAGECHECK]\r\n"
                           "user-1=0:1:peer";

class SettingsFile : public ::testing::Test {
protected:
    // The path only names the file. Nothing creates it until a test writes it, so "no file yet" is
    // the starting state.
    QString Path() const { return dir_.filePath("config.ini"); }
    TSettings Stored() const
    {
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(WriteFile(Path(), kStored));
        // Returned straight from the constructor expression, so no copy or move takes place. A
        // QObject allows neither, and a named local variable would not compile here.
        return TSettings(Path());
    }

    QTemporaryDir dir_;
};

TEST_F(SettingsFile, ReadsEachKindOfValueAsStored)
{
    const TSettings settings = Stored();
    EXPECT_EQ(settings.ServiceUrl(), "https://stored.example/qo/");
    EXPECT_TRUE(settings.HasServiceUrl());
    EXPECT_EQ(settings.LanguageId(), 1028) << "keys and sections match in any case, values are trimmed";
    EXPECT_EQ(settings.PrintLog(), 1);
    EXPECT_TRUE(settings.SendCtrlEnter());
    // The comparison is with the whole optional, because a stored 0 is a decision for "off" while
    // a missing key is no decision at all. A plain truth test would only tell whether something is
    // stored.
    EXPECT_EQ(settings.AutoRun(), std::optional<bool>(false));
    EXPECT_EQ(settings.FileAssociate(), std::nullopt);
    EXPECT_EQ(settings.OpenFilePath(), QString::fromUtf8("/home/u/卡片 1.qoc"));
    // The empty entry between the two commas is dropped.
    EXPECT_EQ(settings.WebDomains(), QStringList({"example.com", "cards.example"}));
    EXPECT_EQ(settings.SupportCompany(), "Help desk");
    EXPECT_EQ(settings.LastFolder(TFileKind::Pictures), QString::fromUtf8("/home/u/图片"));
    EXPECT_EQ(settings.LastFolder(TFileKind::Documents), QString());
    EXPECT_EQ(settings.OwedOwnMessages("user-1"), "0:1:peer");
    EXPECT_EQ(settings.OwedOwnMessages("user-2"), QString());
}

TEST_F(SettingsFile, WithoutAFileEveryKeyHasItsDefault)
{
    const TSettings settings(Path());
    EXPECT_EQ(settings.ServiceUrl(), DefaultServiceUrl());
    // ServiceUrl gives the default address when none is stored, so only HasServiceUrl can tell the
    // two situations apart.
    EXPECT_FALSE(settings.HasServiceUrl());
    EXPECT_EQ(settings.LanguageId(), 0);
    EXPECT_EQ(settings.PrintLog(), 0);
    EXPECT_EQ(settings.OpenFilePath(), QString());
    EXPECT_FALSE(settings.SendCtrlEnter());
    EXPECT_FALSE(settings.ShowExportButton());
    EXPECT_EQ(settings.AutoRun(), std::nullopt);
    EXPECT_EQ(settings.FileAssociate(), std::nullopt);
    EXPECT_TRUE(settings.WebDomains().isEmpty());
    EXPECT_EQ(settings.SupportUserId(), QString::fromUtf8(TSettings::kDefaultSupportUserId));
    EXPECT_EQ(settings.SupportCardId(), QString::fromUtf8(TSettings::kDefaultSupportCardId));
    EXPECT_EQ(settings.SupportCompany(), QString::fromUtf8(TSettings::kDefaultSupportCompany));
    EXPECT_EQ(settings.QocKeyConstant(), QByteArray("tsv"));
    EXPECT_EQ(settings.SealConstant(), 0x5AC3);
    EXPECT_FALSE(QFile::exists(Path())) << "reading creates nothing";
}

struct MalformedCase {
    const char* line;
    // True if the getter answers with its default although the line is in the file.
    std::function<bool(const TSettings&)> readsDefault;
};

TEST_F(SettingsFile, AMalformedValueReadsAsTheDefault)
{
    // The rows show how strict reading is. A switch takes only 0 or 1, so 2 is not "on". For
    // AUTORUN the test !s.AutoRun() asks for an empty optional, so -1 must read as undecided and
    // not as off. "+1F2" has four characters and would convert as a signed hex number, yet it is
    // refused because each character has to be a hex digit. The QOCKEY with a letter outside ASCII
    // is refused although it has three letters.
    const MalformedCase cases[] = {
        {"LANGUAGEID=zh", [](const TSettings& s) { return s.LanguageId() == 0; }},
        {"LANGUAGEID=", [](const TSettings& s) { return s.LanguageId() == 0; }},
        {"PRINTLOG=on", [](const TSettings& s) { return s.PrintLog() == 0; }},
        {"SENDCTRLENTER=2", [](const TSettings& s) { return !s.SendCtrlEnter(); }},
        {"SENDCTRLENTER=yes", [](const TSettings& s) { return !s.SendCtrlEnter(); }},
        {"SHOWEXPORTBTN=true", [](const TSettings& s) { return !s.ShowExportButton(); }},
        {"AUTORUN=yes", [](const TSettings& s) { return !s.AutoRun(); }},
        {"AUTORUN=-1", [](const TSettings& s) { return !s.AutoRun(); }},
        {"FILEASSOCIATE=", [](const TSettings& s) { return !s.FileAssociate(); }},
        {"SUPPORTUSERID=   ",
         [](const TSettings& s) { return s.SupportUserId() == QString::fromUtf8(TSettings::kDefaultSupportUserId); }},
        {"QOCKEY=ab", [](const TSettings& s) { return s.QocKeyConstant() == "tsv"; }},
        {"QOCKEY=", [](const TSettings& s) { return s.QocKeyConstant() == "tsv"; }},
        {"QOCKEY=t\xC3\xA9x", [](const TSettings& s) { return s.QocKeyConstant() == "tsv"; }},
        {"SEALCONSTANT=5AC", [](const TSettings& s) { return s.SealConstant() == 0x5AC3; }},
        {"SEALCONSTANT=GG00", [](const TSettings& s) { return s.SealConstant() == 0x5AC3; }},
        {"SEALCONSTANT=+1F2", [](const TSettings& s) { return s.SealConstant() == 0x5AC3; }},
    };
    for (const MalformedCase& c : cases) {
        // The file is written anew with a single key and read through a new object, so neither an
        // earlier row nor a value already read can hide a wrong answer.
        ASSERT_TRUE(WriteFile(Path(), QByteArray("[SETTINGS]\r\n") + c.line + "\r\n"));
        EXPECT_TRUE(c.readsDefault(TSettings(Path()))) << c.line;
    }
}

TEST_F(SettingsFile, AWellFormedConstantIsTaken)
{
    // The blank inside QOCKEY counts as one of its three characters, while the blanks around
    // SEALCONSTANT are trimmed and lower-case digits are accepted. Lines ending in a bare LF are
    // read as well.
    ASSERT_TRUE(WriteFile(Path(), "[SETTINGS]\nQOCKEY=a b\nSEALCONSTANT= 0f1e \n"));
    const TSettings settings(Path());
    EXPECT_EQ(settings.QocKeyConstant(), QByteArray("a b"));
    EXPECT_EQ(settings.SealConstant(), 0x0F1E);
}

struct SetterCase {
    const char* what;
    std::function<bool(TSettings&)> write;
    // The whole file after the write, so a change to any other line, comment or line end fails the
    // case.
    QByteArray expected;
};

TEST_F(SettingsFile, ASetterChangesOnlyItsOwnLine)
{
    // Each expectation is a copy of kStored with one edit, as replace() works in place. An
    // existing key is found in any case but its line is written afresh: "  LanguageId = 1028 "
    // becomes "LANGUAGEID=1033" with no blanks. A new key goes to the end of its own section,
    // before the next header. The hex escapes are the UTF-8 bytes of the PICTURES folder name. In
    // the last row the line had no line end, and it must not gain one.
    const SetterCase cases[] = {
        {"language", [](TSettings& s) { return s.SetLanguageId(1033); },
         QByteArray(kStored).replace("  LanguageId = 1028 ", "LANGUAGEID=1033")},
        {"service address", [](TSettings& s) { return s.SetServiceUrl("https://new.example/qo/"); },
         QByteArray(kStored).replace("stored.example", "new.example")},
        {"send key", [](TSettings& s) { return s.SetSendCtrlEnter(false); },
         QByteArray(kStored).replace("SENDCTRLENTER=1", "SENDCTRLENTER=0")},
        {"new key in its section", [](TSettings& s) { return s.SetFileAssociate(true); },
         QByteArray(kStored).replace("UNKNOWNKEY=keep me\r\n", "UNKNOWNKEY=keep me\r\nFILEASSOCIATE=1\r\n")},
        {"last folder", [](TSettings& s) { return s.SetLastFolder(TFileKind::Pictures, "/tmp/p"); },
         QByteArray(kStored).replace("PICTURES=/home/u/\xE5\x9B\xBE\xE7\x89\x87", "PICTURES=/tmp/p")},
        {"file dialog size",
         [](TSettings& s) {
             // One setter writes two keys, and both must land in the file dialog's section, width
             // first.
             return s.SetFileDialogSize({900, 600});
         },
         QByteArray(kStored).replace("\xE5\x9B\xBE\xE7\x89\x87\r\n",
                                     "\xE5\x9B\xBE\xE7\x89\x87\r\nWIDTH=900\r\nHEIGHT=600\r\n")},
        {"owed messages, last line", [](TSettings& s) { return s.SetOwedOwnMessages("user-1", "1:2:g"); },
         QByteArray(kStored).replace("user-1=0:1:peer", "user-1=1:2:g")},
    };
    for (const SetterCase& c : cases) {
        // Stored() writes the file again for each case, so the edits do not add up.
        TSettings settings = Stored();
        EXPECT_TRUE(c.write(settings)) << c.what;
        EXPECT_EQ(ReadFile(Path()), c.expected) << c.what;
    }
}

TEST_F(SettingsFile, TheSignalFiresOnceOnAChangeAndNotForTheSameValue)
{
    TSettings settings(Path());
    QSignalSpy autoRun(&settings, &TSettings::AutoRunChanged);
    QSignalSpy cardFiles(&settings, &TSettings::FileAssociateChanged);

    EXPECT_TRUE(settings.SetAutoRun(true));
    // Setting the same value again still returns true: the result tells that the value holds, not
    // that something changed.
    EXPECT_TRUE(settings.SetAutoRun(true));
    EXPECT_EQ(autoRun.count(), 1) << "never decided to on is a change";
    EXPECT_TRUE(settings.SetAutoRun(false));
    ASSERT_EQ(autoRun.count(), 2);
    // The signal carries the new value; entry 1 is the second one, the switch to off.
    EXPECT_FALSE(autoRun.at(1).at(0).toBool());
    EXPECT_EQ(cardFiles.count(), 0) << "each key tells only its own changes";

    // The file is changed behind the object's back, so the comparison that decides about the
    // signal has to be made with what the file holds now and not with a remembered value.
    ASSERT_TRUE(WriteFile(Path(), "[SETTINGS]\r\nFILEASSOCIATE=yes\r\n"));
    EXPECT_TRUE(settings.SetFileAssociate(false));
    EXPECT_EQ(cardFiles.count(), 1) << "a malformed value reads as never decided, so off is a change";
    EXPECT_TRUE(settings.SetFileAssociate(false));
    EXPECT_EQ(cardFiles.count(), 1);
}

TEST_F(SettingsFile, AFileDialogSizeIsKeptOnlyWhenBothSidesAreNumbersAboveNought)
{
    const struct {
        const char* lines;
        QSize size;
    } cases[] = {
        {"", QSize()},
        {"WIDTH=900\r\nHEIGHT=600\r\n", QSize(900, 600)},
        {"WIDTH=900\r\n", QSize()},
        {"WIDTH=wide\r\nHEIGHT=600\r\n", QSize()},
        {"WIDTH=0\r\nHEIGHT=600\r\n", QSize()},
        {"WIDTH=-900\r\nHEIGHT=600\r\n", QSize()},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFile(Path(), QByteArray("[FILEDIALOG]\r\n") + c.lines));
        EXPECT_EQ(TSettings(Path()).FileDialogSize(), c.size) << c.lines;
    }
    // The file of the last row is still there, so the setter has to replace its negative width.
    TSettings settings(Path());
    EXPECT_TRUE(settings.SetFileDialogSize({1000, 700}));
    EXPECT_EQ(settings.FileDialogSize(), QSize(1000, 700));
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenGivesFalseAndNoSignal)
{
    // A folder at that path cannot be opened for writing even by root, whom plain permission bits
    // would not stop.
    ASSERT_TRUE(QDir().mkpath(Path())) << "a folder where the file should be";
    TSettings settings(Path());
    QSignalSpy autoRun(&settings, &TSettings::AutoRunChanged);
    EXPECT_FALSE(settings.SetSendCtrlEnter(true));
    // The getter still gives the default: a value that could not be stored must not live on in the
    // object.
    EXPECT_FALSE(settings.SendCtrlEnter());
    EXPECT_FALSE(settings.SetAutoRun(true));
    EXPECT_EQ(autoRun.count(), 0);
    // Empty, not false: the failed attempt leaves the question undecided.
    EXPECT_FALSE(settings.AutoRun());
}

// The setup launcher, a second start and the running program each hold their own object.
TEST_F(SettingsFile, TwoObjectsOnOneFileSeeEachOthersWrites)
{
    // Both objects exist before the first write, so each one has to notice changes made after it
    // was created. The writes go in both directions to show that neither is the leading one.
    TSettings running = Stored();
    TSettings secondStart(Path());
    EXPECT_TRUE(secondStart.SetOpenFilePath("/tmp/other.qoc"));
    EXPECT_EQ(running.OpenFilePath(), "/tmp/other.qoc");
    EXPECT_TRUE(running.SetSendCtrlEnter(false));
    EXPECT_FALSE(secondStart.SendCtrlEnter());
    EXPECT_TRUE(WriteFile(Path(), "[SETTINGS]\nLANGUAGEID=2052\n"));
    EXPECT_EQ(running.LanguageId(), 2052) << "a write by hand is seen at once";
}

// Bytes this process has read through system calls so far.
long long BytesReadByThisProcess()
{
    // The rchar line counts the bytes handed out by read calls, whether they came from the disk or
    // from the page cache. A second read of a cached file would therefore still show.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    // -1 stands for "not available", which the caller must rule out before it subtracts two
    // readings.
    return -1;
}

// Getters are cheap: a file that did not change is not read again.
TEST_F(SettingsFile, GettersReadTheFileOnceUntilItChanges)
{
    // Padded so that reading it on every call would stand out from anything else read meanwhile.
    const QByteArray padding = QByteArray("; padding\n").repeated(6000);
    // The padding is 6000 times 10 bytes, 60,000 in all.
    ASSERT_TRUE(WriteFile(Path(), padding + "[SETTINGS]\nLANGUAGEID=1033\n"));
    TSettings settings(Path());
    // This first getter loads the file, so it must come before the counter is read.
    ASSERT_EQ(settings.LanguageId(), 1033);
    const long long before = BytesReadByThisProcess();
    ASSERT_GE(before, 0);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(settings.LanguageId(), 1033);
    // Reading the counter adds some bytes itself, so the limit is not zero. The file is longer
    // than its padding, so a single further read of it already exceeds the limit.
    EXPECT_LT(BytesReadByThisProcess() - before, padding.size()) << "200 getters read the file again";

    // The new number has as many digits as the old one, so the file keeps its size and the change
    // cannot be told from that.
    ASSERT_TRUE(WriteFile(Path(), padding + "[SETTINGS]\nLANGUAGEID=1028\n"));
    EXPECT_EQ(settings.LanguageId(), 1028);
}

// Whatever way another program changes the file, the next getter sees it: replaced by a file of
// the same size and times, or rewritten in place with its modification time put back.
TEST_F(SettingsFile, AChangeOnDiskIsSeenWhenItKeepsSizeAndTimes)
{
    ASSERT_TRUE(WriteFile(Path(), "[SETTINGS]\nLANGUAGEID=1033\n"));
    TSettings settings(Path());
    ASSERT_EQ(settings.LanguageId(), 1033);
    // Taken before the first change, so that both changed files can be given the old time.
    const QDateTime modified = QFileInfo(Path()).lastModified();

    const QString replacement = dir_.filePath("replacement.ini");
    ASSERT_TRUE(WriteFile(replacement, "[SETTINGS]\nLANGUAGEID=1028\n"));
    {
        // The block closes the file before the rename, so nothing is written to it or its times
        // afterwards.
        QFile f(replacement);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    // The POSIX rename puts the new file in place of the old one in one step, while QFile::rename
    // refuses a target that exists. Size and modification time now match the old file, but it is
    // another file on disk with its own inode number.
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(Path()).constData()), 0);
    EXPECT_EQ(settings.LanguageId(), 1028) << "replaced";

    {
        QFile f(Path());
        // ReadWrite keeps the content, whereas WriteOnly alone would truncate the file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The last five bytes are "1028" and the line end; "2052" and a line end take exactly
        // their place. The file stays the same one with the same size.
        ASSERT_TRUE(f.seek(f.size() - 5));
        ASSERT_EQ(f.write("2052\n"), 5);
        // The bytes must reach the file before its time is put back, or the write at closing would
        // set a new time. What still differs is the inode's change time, which a program cannot
        // set back this way.
        f.flush();
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(settings.LanguageId(), 2052) << "rewritten in place";
}

TEST(ProgramSettings, FollowTheDataFolder)
{
    testsupport::ScopedDataFolder folder;
    // The folder path ends with a separator, as the file name is appended directly.
    EXPECT_EQ(ProgramSettings().FileName(), folder.Path() + "config.ini");
    EXPECT_TRUE(folder.Path().startsWith(folder.Home()));
    ASSERT_TRUE(folder.WriteConfig("[SETTINGS]\r\nSHOWEXPORTBTN=1\r\n"));
    // ProgramSettings() is called afresh for each check, because its answer has to follow
    // whichever data folder is in force at that moment.
    EXPECT_TRUE(ProgramSettings().ShowExportButton());
    {
        // The inner folder takes over while it lives, and its destructor at the end of the block
        // brings the outer one back with its stored value.
        testsupport::ScopedDataFolder inner;
        EXPECT_FALSE(ProgramSettings().ShowExportButton()) << "a fresh folder has no settings";
    }
    EXPECT_TRUE(ProgramSettings().ShowExportButton()) << "the outer folder is back";
}

}  // namespace
