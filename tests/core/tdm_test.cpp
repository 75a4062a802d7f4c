/*
 * Constructs Tdm over a temporary home and a hand-filled language folder, then checks what
 * start-up leaves behind: the config file, the data files, the log flag, the service address, the
 * language tables in force and the bound codec. The constructor does the work, so a test lays down
 * its files first, builds Tdm, and then reads the outcome from the object, the disk and
 * process-wide functions such as LoadResText and AmrCodec. The fixture's options replace the
 * database creators with fakes that record a path and write a marker. Two closing tests need no
 * fixture and check plain tables of language ids.
 */
#include "core/base/inifile.h"
#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/data/tdm.h"
#include "core/net/serviceaddress.h"
#include "core/text/restext.h"
#include "tests/common/testsupport.h"
#include "tests/core/infobox_prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

namespace {

using testsupport::ReadFile;
using testsupport::TempHome;
using testsupport::WriteFile;

// Builds a language table of four lines, each a number, a tab and a text. 96 is the language's
// name, 97 the table's own id, 98 the ids it serves, parted by semicolons, and 692 a text by which
// a test tells which table is in force. The ids are hexadecimal here but decimal in LANGUAGEID:
// "0804" is 2052.
QByteArray LanguageTable(const char* name, const char* id, const char* serves, const char* text692)
{
    return QByteArray("96\t") + name + "\n97\t" + id + "\n98\t" + serves + "\n692\t" + text692 + "\n";
}

// Each test gets its own home, prompter and record of created files. The language folder starts
// with card tables only, so a test that writes no language table runs on the program's own texts.
class TdmModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        languages = home.Path() + "/language/";
        QDir().mkpath(languages + "cardres");
        // Each card table names its own file, so a test sees which one was chosen.
        for (const char* card : {"res0404", "res0409", "res0804"})
            WriteFile(languages + "cardres/" + card + ".txt", QByteArray("10109\t") + card + "\n");
    }
    // The two resource modules and the log flag are process-wide, so they are put back here;
    // otherwise the tables one test chose would still answer in the next.
    void TearDown() override
    {
        SetResModule(nullptr);
        SetCardResModule(nullptr);
        g_PrintLog = 0;
    }

    // The default 2052 is Simplified Chinese (0x0804). The creators capture the fixture by
    // pointer, so the options and a Tdm made from them must not outlive the test.
    TdmOptions Options(int systemLanguage = 2052)
    {
        TdmOptions o;
        o.languageFolder = languages;
        o.systemLanguage = [systemLanguage] { return systemLanguage; };
        o.createFontDb = [this](const QString& path) { return Create("font", path); };
        o.createMessageDb = [this](const QString& path) { return Create("message", path); };
        return o;
    }
    // Stands in for a database creator: it notes the path asked for and writes the kind's name as
    // the file's content. A failed write is returned as a failed creation.
    bool Create(const char* what, const QString& path)
    {
        created[what] = path;
        return WriteFile(path, what);
    }
    QString ConfigPath() const { return DataFolder() + "config.ini"; }

    TempHome home;
    RecordingPrompter prompter;
    QString languages;
    // Path by kind, filled by Create alone. Reading with [] adds an empty entry for a kind that
    // was not created, so check empty() before any such read.
    std::map<std::string, QString> created;
};

TEST_F(TdmModule, FirstStartLaysOutTheDataFolder)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/tesvariData/tesvariper/";
    // The temporary home must start without the folder, or the checks below could pass on
    // something left from before.
    ASSERT_FALSE(QDir(folder).exists());
    WriteFile(languages + "tesvarires0804.txt", LanguageTable("简体中文", "0804", "0804;1004", "x"));

    Tdm dm(Options(2052));

    EXPECT_EQ(g_DataFolder, folder);
    EXPECT_TRUE(QDir(folder).exists());
    const QByteArray config = ReadFile(folder + "config.ini");
    // Only the start is compared, because the LANGUAGEID line is added to the default text during
    // the same start.
    EXPECT_TRUE(config.startsWith("[SERVER]\r\nURL=" + DefaultServiceUrl().toUtf8() + "\r\n[SETTINGS]\r\nPRINTLOG=1"))
        << config.toStdString();
    EXPECT_EQ(TIniFile(folder + "config.ini").ReadString("SETTINGS", "LANGUAGEID"), "2052");
    EXPECT_EQ(created["font"], folder + "font.db");
    EXPECT_EQ(created["message"], folder + "tsvwinpc.db");
    EXPECT_EQ(ServerUrl(), DefaultServiceUrl());
    EXPECT_EQ(g_PrintLog.load(), 1);
    EXPECT_EQ(dm.LanguageId(), 2052);
    EXPECT_FALSE(dm.TerminateRequested());
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

// The data folder's own folders are private like the folder itself, whatever the umask, and an
// earlier version's folders made by the umask become private at the next start.
TEST_F(TdmModule, TheFoldersOfTheDataFolderAreForTheOwnerAlone)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/tesvariData/tesvariper/";
    // Qt keeps permissions as four hexadecimal digits: owner, current user, group and others. The
    // mask keeps all four and drops any other flag, so the comparison below is exact.
    const auto mode = [](const QString& path) { return QFileInfo(path).permissions() & 0x7777; };
    // This is 0x7700. The current user owns the folders, so Qt reports the same rights under both
    // owner and user, and both sets have to be named.
    const QFile::Permissions ownerAlone =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "made by an earlier version" : "first start");
        // Clears the first pass's folders, so that in the second pass "db" has the wide rights set
        // below and not the private ones already given to it.
        QDir(folder).removeRecursively();
        if (earlier) {
            ASSERT_TRUE(QDir().mkpath(folder + "db"));
            // Mode 0755 in Qt's notation: full rights for owner and user, read and enter for group
            // and others. Start-up has to narrow it to 0x7700.
            ASSERT_TRUE(QFile::setPermissions(folder + "db", QFile::Permissions(0x7755)));
        }
        // With this umask a plain mkdir gives 0755, so private folders can only come from rights
        // set on purpose. The umask belongs to the whole process and is restored as soon as Tdm is
        // gone.
        const mode_t previous = ::umask(0022);
        {
            Tdm dm(Options(2052));
        }
        ::umask(previous);
        // The empty name stands for the data folder itself.
        for (const char* kept : {"", "cache", "db"})
            EXPECT_EQ(mode(folder + kept), ownerAlone) << kept;
    }
}

TEST_F(TdmModule, FirstStartCreatesTheMessageStoreFromItsSchema)
{
    TESV_NEED_TOOL("sqlite3");
    TdmOptions o = Options();
    // Takes the creator that a default-constructed TdmOptions carries in place of the fixture's
    // fake, which would write the word "message" and no database.
    o.createMessageDb = TdmOptions().createMessageDb;
    Tdm dm(o);
    const auto tables = testsupport::Run("sqlite3", {DataFolder() + "tsvwinpc.db", ".tables"});
    EXPECT_EQ(tables.exitCode, 0) << tables.err.toStdString();
    EXPECT_FALSE(tables.out.trimmed().isEmpty()) << "the store's tables exist";
}

// Three line breaks part the four lines and none follows the last, so whatever adds a key to this
// text must first end the PRINTLOG line.
TEST_F(TdmModule, TheDefaultConfigIsExactlyFourLines)
{
    EXPECT_EQ(Tdm::DefaultConfig(), "[SERVER]\r\nURL=" + DefaultServiceUrl().toUtf8() + "\r\n[SETTINGS]\r\nPRINTLOG=1");
    EXPECT_TRUE(DefaultServiceUrl().endsWith("/qo/"));
}

TEST_F(TdmModule, ExistingFilesAreNeverReplaced)
{
    // As the setup launcher writes it: only a SERVER section, with a comment.
    const QByteArray setupConfig = "; written by setup\n[SERVER]\nURL=https://service.example/qo/\n";
    WriteFile(ConfigPath(), setupConfig);
    WriteFile(DataFolder() + "font.db", "fonts");
    WriteFile(DataFolder() + "tsvwinpc.db", "messages");

    // The config names no language, so the desktop's 1033 is the id that gets written into it.
    Tdm dm(Options(1033));

    // Neither creator was called at all, which is stronger than finding the old contents
    // unchanged.
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(ReadFile(DataFolder() + "font.db"), "fonts");
    EXPECT_EQ(ReadFile(DataFolder() + "tsvwinpc.db"), "messages");
    EXPECT_EQ(ServerUrl(), "https://service.example/qo/");
    EXPECT_EQ(g_PrintLog.load(), 0) << "PRINTLOG defaults to off when the file has none";
    // Only the language id was added; every other byte stays.
    EXPECT_EQ(ReadFile(ConfigPath()), TIniFile::Replace(setupConfig, "SETTINGS", "LANGUAGEID", "1033"));
}

TEST_F(TdmModule, AConfigThatAlreadyNamesTheLanguageKeepsEveryByte)
{
    // The lower-case section and key and the blanks around "=" must still be found. The comment,
    // the blank line and the unrelated AUTORUN key would show any rewriting of the file.
    const QByteArray config = "[server]\r\nurl = http://10.0.0.1:8090/qo/\r\n\r\n[SETTINGS]\r\n; chosen in the menu\r\n"
                              "LANGUAGEID=1028\r\nPRINTLOG=0\r\nAUTORUN=1\r\n";
    WriteFile(ConfigPath(), config);
    WriteFile(languages + "tesvarires0404.txt", LanguageTable("繁體中文", "0404", "0404", "y"));

    // The desktop's language is 2052 here, so the 1028 expected below can only come from the
    // config.
    Tdm dm(Options());

    EXPECT_EQ(ReadFile(ConfigPath()), config);
    EXPECT_EQ(dm.LanguageId(), 1028);
    EXPECT_EQ(ServerUrl(), "http://10.0.0.1:8090/qo/");
    EXPECT_EQ(g_PrintLog.load(), 0);
}

// Runs one start per case. The language asked for is LANGUAGEID, or the desktop's when there is
// none; a table named for it or serving it is taken, then Simplified Chinese, then English, and
// with no table at all the id is 0.
TEST_F(TdmModule, ChoosesTheLanguage)
{
    const QByteArray zhCN = LanguageTable("简体中文", "0804", "0804;1004", "zh");
    const QByteArray en = LanguageTable("English", "0409", "0409;0809", "en");
    const struct Case {
        const char* what;
        int configured;                       // LANGUAGEID, 0 for none
        int system;                           // the desktop's language
        std::map<QString, QByteArray> files;  // language tables present
        // The id of the table chosen, which can differ from the one asked for. In the first case
        // 1028 is 0x0404, the only table serving it is 0C04, and so 3076 is reported. A damaged
        // table still counts as chosen.
        int languageId;
        // Follows the chosen table's id: 3076 gives 0, although the 1028 asked for would give 2.
        int tcpCode;
        // In these cases 1028 gets res0404, 1033 gets res0409 and every other chosen language gets
        // res0804, Korean, Japanese and Spanish included.
        const char* card;     // card table chosen, "" for none
        const char* text692;  // from the language table in force
    } cases[] = {
        {"a table serving the language under another id",
         1028,
         2052,
         {{"tesvarires0C04.txt", LanguageTable("香港", "0C04", "0404;0C04", "hk")}, {"tesvarires0804.txt", zhCN}},
         3076,
         0,
         "res0804",
         "hk"},
        {"nothing serves the language: Simplified Chinese",
         1041,
         2052,
         {{"tesvarires0804.txt", zhCN}},
         2052,
         0,
         "res0804",
         "zh"},
        {"a table named for the language",
         1034,
         2052,
         {{"tesvarires040A.txt", LanguageTable("Español", "040A", "040A", "es")}, {"tesvarires0804.txt", zhCN}},
         1034,
         5,
         "res0804",
         "es"},
        {"two tables serve one language: the first in name order wins",
         1028,
         2052,
         {{"tesvarires1404.txt", LanguageTable("澳門", "1404", "0404", "mo")},
          {"tesvarires0C04.txt", LanguageTable("香港", "0C04", "0404", "hk")}},
         3076,
         0,
         "res0804",
         "hk"},
        {"no LANGUAGEID: the desktop's language", 0, 1033, {{"tesvarires0409.txt", en}}, 1033, 1, "res0409", "en"},
        {"no Simplified Chinese either: English", 1041, 2052, {{"tesvarires0409.txt", en}}, 1033, 1, "res0409", "en"},
        {"Traditional Chinese gets its card texts",
         1028,
         2052,
         {{"tesvarires0404.txt", LanguageTable("繁體中文", "0404", "0404", "tw")}},
         1028,
         2,
         "res0404",
         "tw"},
        {"Korean served by a table",
         1042,
         2052,
         {{"tesvarires0412.txt", LanguageTable("한국어", "0412", "0412", "ko")}},
         1042,
         3,
         "res0804",
         "ko"},
        {"Japanese served by a table",
         1041,
         2052,
         {{"tesvarires0411.txt", LanguageTable("日本語", "0411", "0411", "ja")}},
         1041,
         4,
         "res0804",
         "ja"},
        {"Simplified Chinese is never searched for",
         2052,
         2052,
         {{"tesvarires0409.txt", LanguageTable("English", "0409", "0409;0804", "en")}},
         1033,
         1,
         "res0409",
         "en"},
        {"only files ending in .txt are tables",
         1033,
         2052,
         {{"tesvarires0409.txt.bak", en}, {"tesvarires0409.tx", en}, {"tesvarires0804.txt", zhCN}},
         2052,
         0,
         "res0804",
         "zh"},
        {"no table at all: the program's own texts", 1028, 2052, {}, 0, 0, "", "加载动态库失败"},
        {"a damaged table: the program's own texts",
         2052,
         2052,
         {{"tesvarires0804.txt", "bad line\n"}},
         2052,
         0,
         "res0804",
         "加载动态库失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the tables of the case before. QDir::Files leaves out directories, so the card
        // tables in cardres stay for every case.
        for (const QString& name : QDir(languages).entryList(QDir::Files))
            QFile::remove(languages + name);
        for (const auto& [name, bytes] : c.files)
            WriteFile(languages + name, bytes);
        QFile::remove(ConfigPath());
        // Writes a config holding nothing but the language id. For a case with 0 there is no file,
        // so Tdm writes its default one and adds the desktop's id.
        if (c.configured)
            TIniFile(ConfigPath()).WriteString("SETTINGS", "LANGUAGEID", QString::number(c.configured));
        // The case without any table expects no card module, and the one chosen by the case before
        // it would otherwise still be set.
        SetCardResModule(nullptr);

        Tdm dm(Options(c.system));

        EXPECT_EQ(dm.LanguageId(), c.languageId);
        EXPECT_EQ(g_TcpLangCode.load(), c.tcpCode);
        EXPECT_EQ(LoadResText(692), QString::fromUtf8(c.text692));
        // Text 10109 of a card table is that table's own file name, so this tells which one was
        // loaded.
        EXPECT_EQ(CardResModule() ? CardResModule()->Text(10109) : QString(), c.card);
        // The list is absent exactly when no table was chosen, not merely empty.
        EXPECT_EQ(dm.LanguageList().has_value(), c.languageId != 0);
        // The file keeps the language asked for, not the one served: the first case leaves 1028
        // here while LanguageId() says 3076.
        EXPECT_EQ(TIniFile(ConfigPath()).ReadString("SETTINGS", "LANGUAGEID"),
                  QString::number(c.configured ? c.configured : c.system))
            << "the id is written back before the search";
    }
}

TEST_F(TdmModule, ListsTheShippedLanguages)
{
    TdmOptions o = Options(2052);
    o.languageFolder.clear();  // the program data folder: the build tree's copy in tests
    Tdm dm(o);
    ASSERT_TRUE(dm.LanguageList());
    // Each entry is a table's hexadecimal id and its name, in the order of the ids.
    EXPECT_EQ(*dm.LanguageList(), (QStringList{"0404=繁體中文", "0409=English", "0804=简体中文"}));
    EXPECT_EQ(LoadResText(100), "确定");
    EXPECT_EQ(LoadCardResText(10109), "更多");
}

// The variants are 0x0C04 and 0x1404 served by 0404, 0x0809 by 0409 and 0x1004 by 0804. No shipped
// table serves 1041, and it comes back unchanged even though 0804 is there, so falling back to
// Chinese or English is not done by FindLanguageDll.
TEST_F(TdmModule, ShippedLanguagesServeTheirVariants)
{
    const QString shipped = ProgramDataFolder() + "language/";
    const struct {
        int asked, served;
    } cases[] = {{3076, 1028}, {5124, 1028}, {2057, 1033}, {4100, 2052}, {1041, 1041}};
    for (const auto& c : cases)
        EXPECT_EQ(FindLanguageDll(c.asked, shipped), c.served) << c.asked;
}

TEST_F(TdmModule, AMissingAmrDecoderIsShownAndEndsTheProgram)
{
    // The default settings a first start writes turn the log on, and the reason is logged
    // under them.
    QDir().mkpath(LogFolder());
    TdmOptions o = Options(2052);
    // A name that no installed library should have makes the load fail on any machine.
    o.amrLibrary = "libtesv-no-such-codec.so.0";
    Tdm dm(o);
    EXPECT_TRUE(ReadFile(LogFolder() + "tesvariPersonClient.txt").contains("LoadAmrCodec: libtesv-no-such-codec.so.0"));
    EXPECT_TRUE(dm.TerminateRequested());
    // This has to stop the test on failure, because the lines below index the first box.
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].owner, nullptr);
    EXPECT_EQ(prompter.boxes[0].title, "");
    EXPECT_EQ(prompter.boxes[0].text, "加载动态库失败");
    EXPECT_EQ(prompter.boxes[0].buttons, 0);
    EXPECT_EQ(AmrCodec().Decoder_Interface_Decode, nullptr);
    // The rest of the start-up still ran.
    EXPECT_TRUE(QFile::exists(ConfigPath()));
    EXPECT_EQ(ServerUrl(), DefaultServiceUrl());
}

TEST_F(TdmModule, TheSystemsAmrCodecIsBoundAndReleased)
{
    {
        // The inner scope ends Tdm's life before the last check, which looks at the binding after
        // its release.
        Tdm dm(Options());
        EXPECT_FALSE(dm.TerminateRequested());
        EXPECT_TRUE(prompter.boxes.isEmpty());
        const AmrCodecApi& api = AmrCodec();
        ASSERT_NE(api.Decoder_Interface_init, nullptr);
        ASSERT_NE(api.Decoder_Interface_exit, nullptr);
        ASSERT_NE(api.Decoder_Interface_Decode, nullptr);
        ASSERT_NE(api.Encoder_Interface_init, nullptr);
        ASSERT_NE(api.Encoder_Interface_exit, nullptr);
        ASSERT_NE(api.Encoder_Interface_Encode, nullptr);
        // Making and freeing a decoder proves that the bound addresses can be called. It has to be
        // freed while Tdm lives, since the codec is released with it.
        void* decoder = api.Decoder_Interface_init();
        ASSERT_NE(decoder, nullptr);
        api.Decoder_Interface_exit(decoder);
    }
    EXPECT_EQ(AmrCodec().Decoder_Interface_init, nullptr) << "the data module releases the codec";
}

}  // namespace

namespace {

// Chinese is told apart by region or script, and a bare "zh" counts as Simplified. Among the
// English locales tried only en_GB keeps an id of its own; en_AU, the C locale and a language not
// listed, sw_KE, all give 1033.
TEST(TdmLanguageId, DesktopLocalesMapToLanguageIds)
{
    const struct {
        const char* locale;
        int id;
    } cases[] = {
        {"zh_CN", 2052}, {"zh", 2052},    {"zh_TW", 1028}, {"zh_Hant", 1028}, {"zh_HK", 3076},
        {"zh_MO", 5124}, {"zh_SG", 4100}, {"en_US", 1033}, {"en_GB", 2057},   {"en_AU", 1033},
        {"ja_JP", 1041}, {"ko_KR", 1042}, {"es_ES", 1034}, {"C", 1033},       {"sw_KE", 1033},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageIdOfLocale(QLocale(c.locale)), c.id) << c.locale;
}

// The match is on the exact id, without folding variants into their main language: 1033 gives 1
// but 2057 gives 0, the same answer as for an unknown id.
TEST(TdmLanguageId, MessageConnectionCodes)
{
    const struct {
        int id, code;
    } cases[] = {{1033, 1}, {1028, 2}, {1042, 3}, {1041, 4}, {1034, 5}, {2052, 0}, {3076, 0}, {0, 0}, {2057, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageToTcpCode(c.id), c.code) << c.id;
}

}  // namespace
