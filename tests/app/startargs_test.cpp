/*
 * Calls the small functions that shape a start directly, without running the program, mostly
 * through tables of input and expected result. They cover the way from argv to one argument
 * string, the choice to show the start window, and the browser's locale and flags. The last test
 * checks that DeliverCatching turns an exception into false and a log entry.
 */
#include "app/start/startargs.h"
#include "app/start/tapplication.h"

#include "core/base/log.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

TEST(StartArguments, JoinedByBlanksAsGiven)
{
    struct Case {
        std::vector<const char*> argv;
        QString argument;
    };
    // Empty arguments keep their separator: "a", "" and "b" give "a  b" with two blanks. Leading
    // blanks are not trimmed either, which the next test relies on.
    const Case cases[] = {
        {{"tesvoffice"}, ""},
        {{"tesvoffice", "1"}, "1"},
        {{"tesvoffice", "/home/u/a b.qoc"}, "/home/u/a b.qoc"},
        {{"tesvoffice", "a", "", "b"}, "a  b"},
        {{"tesvoffice", " 1"}, " 1"},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        // The function takes argv as main gets it, without const; the cast is sound only as long
        // as it does not write to the literals.
        for (const char* a : c.argv)
            argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(StartArgumentOf(static_cast<int>(argv.size()), argv.data()), c.argument);
    }
}

TEST(StartArguments, OnlyExactlyOneHidesTheStartWindow)
{
    const struct {
        const char* argument;
        bool visible;
    } cases[] = {{"1", false}, {" 1", true}, {"1 ", true}, {"11", true}, {"", true}, {"/a.qoc", true}};
    for (const auto& c : cases)
        EXPECT_EQ(StartWindowVisible(QString::fromUtf8(c.argument)), c.visible) << c.argument;
}

TEST(ReadLanguageId, SettingOrSystemLanguageGivesTheBrowserLocale)
{
    testsupport::TempHome home;
    const QString folder = home.Path() + "/data/";
    const QString missing = home.Path() + "/none/";
    struct Case {
        const char* setting;  // null: no data folder at all
        int system;
        const char* locale;
    };
    // 1028 gives zh-TW, 1033 en-US, and the other ids tried give zh-CN. "0" and "x" fall back to
    // the system language, so "x" on 1028 gives zh-TW; "1041" counts as a choice and gives zh-CN
    // even on 1033.
    const Case cases[] = {
        {nullptr, 1028, "zh-TW"}, {nullptr, 1033, "en-US"}, {nullptr, 2052, "zh-CN"}, {nullptr, 1041, "zh-CN"},
        {"0", 1033, "en-US"},     {"1028", 1033, "zh-TW"},  {"1033", 2052, "en-US"},  {"1041", 1033, "zh-CN"},
        {"2052", 1028, "zh-CN"},  {"x", 1028, "zh-TW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "no folder");
        // Removed for each case, so that no config.ini from the case before is read.
        QDir(folder).removeRecursively();
        if (c.setting) {
            QDir().mkpath(folder);
            testsupport::WriteFile(folder + "config.ini", QByteArray("[SETTINGS]\r\nLANGUAGEID=") + c.setting + "\r\n");
        }
        EXPECT_EQ(ReadLanguageId(c.setting ? folder : missing, [&] { return c.system; }), c.locale);
    }
    EXPECT_FALSE(QDir(missing).exists()) << "only looks";
}

TEST(ReadLanguageId, ChromiumFlagsKeepWhatIsThere)
{
    EXPECT_EQ(ChromiumFlagsWithLocale("", "zh-TW"), "--lang=zh-TW");
    EXPECT_EQ(ChromiumFlagsWithLocale("--disable-gpu ", "en-US"), "--disable-gpu --lang=en-US");
}

TEST(ReadLanguageId, ChromiumKeepsQuietUnlessTheUserAsksOtherwise)
{
    EXPECT_EQ(QuietChromiumFlags(""), "--log-level=3");
    EXPECT_EQ(QuietChromiumFlags(" --disable-gpu --log-level=0 "), "--log-level=3 --disable-gpu --log-level=0")
        << "the user's own level comes last and wins";
}

TEST(TApplicationNotify, AnExceptionFromAHandlerIsLoggedAndGoesNoFurther)
{
    testsupport::TempHome home;
    QDir().mkpath(home.Path() + "/tesvarilog");
    const int oldLog = g_PrintLog.exchange(1);
    EXPECT_FALSE(DeliverCatching([]() -> bool { throw std::runtime_error("boom"); }));
    // An int is no std::exception, so it has neither type name nor text to log: "unknown" and an
    // empty message.
    EXPECT_FALSE(DeliverCatching([]() -> bool { throw 7; }));
    EXPECT_TRUE(DeliverCatching([] { return true; }));
    g_PrintLog = oldLog;
    const QByteArray log = testsupport::ReadFile(home.Path() + "/tesvarilog/tesvariPersonClient.txt");
    // St13runtime_error is the mangled name that typeid gives for std::runtime_error with GCC and
    // Clang.
    EXPECT_TRUE(log.contains("Except:St13runtime_error\nMessage:boom")) << log.constData();
    EXPECT_TRUE(log.contains("Except:unknown\nMessage:")) << log.constData();
}

}  // namespace
