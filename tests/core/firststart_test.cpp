/*
 * Exercises what the program sets up on a desktop at its first start: an autostart entry, an entry
 * for card files and the line in mimeapps.list that makes it their handler, and the removal of all
 * three. A Places object puts the config and data homes into a temporary folder, and the functions
 * under test receive these paths as arguments. Outside tools then judge the files; those that look
 * for the homes in the environment run as child processes with variables set for them. One test
 * starts this same test program again to get a fresh MIME database.
 */
#include "core/desktop/firststart.h"

#include "core/base/inifile.h"
#include "core/data/settings.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

using testsupport::ReadFile;

// The default program path holds a space, an apostrophe and double quotes, so the entries written
// by most tests also exercise the escaping. The constructor only builds the paths; unless a test
// makes the two homes itself, the code under test has to create them.
struct Places {
    QTemporaryDir dir;
    DesktopPlaces places;
    explicit Places(const QString& program = QStringLiteral("/opt/tes voffice/it's \"q\"/tesvoffice"))
    {
        places = {dir.path() + "/config", dir.path() + "/data", program};
    }
    QString Autostart() const { return places.configHome + "/autostart/tesvoffice.desktop"; }
    QString CardEntry() const { return places.dataHome + "/applications/tesvoffice-cardfile.desktop"; }
    QString MimeApps() const { return places.configHome + "/mimeapps.list"; }
};

TEST(FirstStart, ExecArgumentsAreQuotedAndEscaped)
{
    // Two layers of escaping add up. Quoting puts a backslash before a double quote, dollar sign,
    // backtick or backslash, and the string rules of a desktop file then double each backslash: a
    // quote ends up behind two backslashes, and one backslash becomes four. A percent sign is
    // doubled because a single one starts a field code such as %f.
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/tesvoffice", R"("/usr/bin/tesvoffice")"},
        {"/a b/t", R"("/a b/t")"},
        {R"(/a"b/t)", R"("/a\\"b/t")"},
        {"/a$b`c/t", R"("/a\\$b\\`c/t")"},
        {R"(/a\b/t)", R"("/a\\\\b/t")"},
        {"/100%/t", R"("/100%%/t")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}

TEST(FirstStart, OnlyAbsentSwitchesActAndOnlyOnce)
{
    struct Case {
        const char* settings;
        bool autostart;
        bool association;
    };
    // Whether a switch is present decides, not its value: FILEASSOCIATE=1 keeps the association
    // from being made just as 0 does.
    const Case cases[] = {
        {"", true, true},
        {"[SETTINGS]\r\nAUTORUN=0\r\n", false, true},
        {"[SETTINGS]\r\nFILEASSOCIATE=1\r\n", true, false},
        {"[SETTINGS]\r\nAUTORUN=0\r\nFILEASSOCIATE=0\r\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Places p;
        const QString ini = p.dir.path() + "/config.ini";
        testsupport::WriteFile(ini, c.settings);
        TSettings stored(ini);
        RunFirstStart(stored, p.places);
        EXPECT_EQ(QFileInfo::exists(p.Autostart()), c.autostart);
        EXPECT_EQ(QFileInfo::exists(p.CardEntry()), c.association);
        EXPECT_FALSE(QFileInfo::exists(p.places.dataHome + "/mime")) << "the type comes with the package";
        // A new reader takes the values from the disk, which proves that both switches were stored
        // in the file and not only kept in the settings object. Their presence is what makes the
        // second run do nothing.
        const TIniFile settings(ini);
        EXPECT_FALSE(settings.ReadString("SETTINGS", "AUTORUN").isEmpty());
        EXPECT_FALSE(settings.ReadString("SETTINGS", "FILEASSOCIATE").isEmpty());

        // The second start leaves every file alone, even one the user removed.
        QFile::remove(p.Autostart());
        QFile::remove(p.CardEntry());
        RunFirstStart(stored, p.places);
        EXPECT_FALSE(QFileInfo::exists(p.Autostart()));
        EXPECT_FALSE(QFileInfo::exists(p.CardEntry()));
    }
}

TEST(FirstStart, AutostartEntryIsRewrittenOnlyWhenDifferent)
{
    Places p;
    ASSERT_TRUE(SetAutoRun(p.places));
    const QByteArray first = ReadFile(p.Autostart());
    EXPECT_TRUE(first.contains("\nExec=\"/opt/tes voffice/it's \\\\\"q\\\\\"/tesvoffice\" 1\n")) << first.constData();
    const QDateTime written = QFileInfo(p.Autostart()).lastModified();
    // Setting a file time needs an open file, and ReadWrite opens it without emptying it, so the
    // text stays the same for the next call.
    QFile f(p.Autostart());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Moving the time back by 100 seconds makes a rewrite visible even if it happened within the
    // same tick of the file system's clock.
    f.setFileTime(written.addSecs(-100), QFileDevice::FileModificationTime);
    f.close();
    ASSERT_TRUE(SetAutoRun(p.places));
    EXPECT_EQ(QFileInfo(p.Autostart()).lastModified(), written.addSecs(-100)) << "same text: not written";
    // Another program path changes the text of the entry, so this time the file must be written.
    p.places.program = QStringLiteral("/usr/bin/tesvoffice");
    ASSERT_TRUE(SetAutoRun(p.places));
    EXPECT_TRUE(ReadFile(p.Autostart()).contains("Exec=\"/usr/bin/tesvoffice\" 1\n"));
}

TEST(FirstStart, DesktopEntriesPassTheValidator)
{
    TESV_NEED_TOOL("desktop-file-validate");
    Places p;
    ASSERT_TRUE(SetAutoRun(p.places));
    ASSERT_TRUE(AssociateCardFile(p.places));
    for (const QString& entry : {p.Autostart(), p.CardEntry()}) {
        const auto r = testsupport::Run("desktop-file-validate", {entry});
        EXPECT_EQ(r.exitCode, 0) << entry.toStdString() << r.out.constData() << r.err.constData();
        EXPECT_FALSE(r.out.contains("error")) << r.out.constData();
    }
    // The card entry hands over the opened file through %f, where the autostart entry passes 1.
    // TryExec, checked below, holds the plain path without the quoting that Exec needs.
    EXPECT_TRUE(ReadFile(p.CardEntry()).contains("\" %f\n"));
    // Once the program is gone, the desktop skips both entries instead of starting nothing.
    for (const QString& entry : {p.Autostart(), p.CardEntry()})
        EXPECT_TRUE(ReadFile(entry).contains("\nTryExec=/opt/tes voffice/it's \"q\"/tesvoffice\n"))
            << ReadFile(entry).constData();
}

TEST(FirstStart, SwitchingOffTakesAwayOnlyWhatTheProgramWrote)
{
    Places p;
    QDir().mkpath(p.places.configHome);
    // The list already has a default for another type. After associating and dissociating it must
    // be the same again byte for byte.
    testsupport::WriteFile(p.MimeApps(), "[Default Applications]\ntext/plain=editor.desktop\n");
    ASSERT_TRUE(SetAutoRun(p.places));
    ASSERT_TRUE(AssociateCardFile(p.places));
    ASSERT_TRUE(RemoveAutoRun(p.places));
    ASSERT_TRUE(DissociateCardFile(p.places));
    EXPECT_FALSE(QFileInfo::exists(p.Autostart()));
    EXPECT_FALSE(QFileInfo::exists(p.CardEntry()));
    EXPECT_EQ(ReadFile(p.MimeApps()), "[Default Applications]\ntext/plain=editor.desktop\n");
    // Both removals also count as done when their files and lines are already gone, so a repeated
    // call is no failure.
    EXPECT_TRUE(RemoveAutoRun(p.places)) << "nothing left to take away";
    EXPECT_TRUE(DissociateCardFile(p.places));

    // A handler the user chose for card files himself stays his.
    testsupport::WriteFile(p.MimeApps(), "[Default Applications]\napplication/x-tesvari-card=viewer.desktop\n");
    // The key alone is not enough to decide on the removal: this line has the card type but names
    // another handler, so it has to stay.
    ASSERT_TRUE(DissociateCardFile(p.places));
    EXPECT_TRUE(ReadFile(p.MimeApps()).contains("application/x-tesvari-card=viewer.desktop\n"));
}

// What the desktop makes of the switch, asked of GLib (`gio mime`) and of xdg-utils
// (`xdg-mime query default`, which xdg-open follows outside GNOME): with the package installed
// system-wide, unticking means card files no longer open in the program for either, and ticking
// again brings it back.
TEST(FirstStart, TheDesktopFollowsTheSwitchDespiteThePackagesEntry)
{
    for (const char* tool : {"gio", "update-desktop-database", "xdg-mime"})
        ASSERT_TRUE(testsupport::HaveTool(tool)) << tool << " missing";
    // A program that exists, or the desktop skips the user's entry for its TryExec.
    Places p(QStringLiteral("/bin/true"));
    const QString system = p.dir.path() + "/system";
    QDir().mkpath(system + "/applications");
    // Nothing is put into this folder. It stands in for the system-wide configuration, so that
    // defaults set on the machine running the test do not affect the answers.
    QDir().mkpath(p.dir.path() + "/systemconfig");
    // The package's own entry, its program one that exists here.
    QByteArray packageEntry = ReadFile(testsupport::SourcePath("packaging/tesvoffice.desktop"));
    // Without this check a changed Exec line in the package's entry would make the replacement
    // below do nothing, and the test would go on with a program that may not exist.
    ASSERT_TRUE(packageEntry.contains("\nExec=tesvoffice "));
    packageEntry.replace("\nExec=tesvoffice ", "\nExec=true ");
    ASSERT_TRUE(testsupport::WriteFile(system + "/applications/tesvoffice.desktop", packageEntry));
    // As the package's installation leaves it: the system's cache is made from its entries.
    ASSERT_EQ(testsupport::Run("update-desktop-database", {system + "/applications"}).exitCode, 0);
    QDir().mkpath(p.places.configHome);
    QDir().mkpath(p.places.dataHome + "/applications");
    // Asks a tool in an environment of its own: home, config and data folders all lie in the
    // temporary folder, and the test's own environment stays as it is.
    const auto ask = [&](const QString& tool, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", p.dir.path());
        env.insert("XDG_CONFIG_HOME", p.places.configHome);
        env.insert("XDG_CONFIG_DIRS", p.dir.path() + "/systemconfig");
        env.insert("XDG_DATA_HOME", p.places.dataHome);
        env.insert("XDG_DATA_DIRS", system);
        // xdg-mime picks its method by the desktop it detects from these variables. With them
        // emptied or removed it takes the generic way, whatever session the test runs in.
        env.insert("XDG_CURRENT_DESKTOP", "");
        for (const char* session :
             {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "XDG_MENU_PREFIX"})
            env.remove(session);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(tool, arguments);
        process.waitForFinished(30000);
        // Only the first line answers the question; gio may go on to list further registered
        // applications, among them the program itself.
        return QString::fromUtf8(process.readAllStandardOutput()).section('\n', 0, 0);
    };
    // GLib's first line names the default ("Default application for ...: x.desktop", or none).
    const auto gioDefault = [&] { return ask("gio", {"mime", kCardFileMimeType}); };
    const auto xdgDefault = [&] { return ask("xdg-mime", {"query", "default", kCardFileMimeType}); };
    // The steps build on each other and must run in this order. A step without an action only
    // asks, and one without a handler expects that neither tool names the program. Ticking again
    // after unticking shows that the removal leaves nothing that blocks a later association.
    const struct {
        const char* step;
        bool (*act)(const DesktopPlaces&);
        const char* handler;
    } steps[] = {
        {"before the first start", nullptr, nullptr},
        {"ticked", AssociateCardFile, "tesvoffice-cardfile.desktop"},
        {"unticked", DissociateCardFile, nullptr},
        {"ticked again", AssociateCardFile, "tesvoffice-cardfile.desktop"},
        {"unticked again", DissociateCardFile, nullptr},
    };
    for (const auto& s : steps) {
        if (s.act) {
            ASSERT_TRUE(s.act(p.places)) << s.step;
        }
        for (const QString& said : {gioDefault(), xdgDefault()}) {
            if (s.handler)
                EXPECT_TRUE(said.endsWith(QString::fromLatin1(s.handler))) << s.step << ": " << said.toStdString();
            else
                EXPECT_FALSE(said.contains("tesvoffice")) << s.step << ": " << said.toStdString();
        }
    }
}

TEST(FirstStart, MimeAppsKeepsOtherLines)
{
    Places p;
    QDir().mkpath(p.places.configHome);
    testsupport::WriteFile(p.MimeApps(),
                           "[Default Applications]\ntext/plain=editor.desktop\n\n"
                           "[Added Associations]\nimage/png=viewer.desktop;\n");
    ASSERT_TRUE(AssociateCardFile(p.places));
    // The checks look for single lines rather than the whole text, so the place of the new line
    // within the list is left open, while the second group must come through unchanged.
    const QByteArray list = ReadFile(p.MimeApps());
    EXPECT_TRUE(list.contains("text/plain=editor.desktop\n"));
    EXPECT_TRUE(list.contains("[Added Associations]\nimage/png=viewer.desktop;\n"));
    EXPECT_TRUE(list.contains("application/x-tesvari-card=tesvoffice-cardfile.desktop\n")) << list.constData();
}

// Run as a child with its own XDG_DATA_HOME: what a fresh mime database makes of card files.
TEST(FirstStart, DISABLED_ChildMimeProbe)
{
    // The DISABLED_ prefix keeps the probe out of ordinary runs, and the variable also keeps it
    // quiet when someone runs all disabled tests by hand.
    if (qEnvironmentVariableIsEmpty("TESV_MIME_PROBE"))
        GTEST_SKIP() << "runs only as the child of MimeDatabaseKnowsCardFilesInAnyCase";
    QMimeDatabase db;
    // Matching by extension needs the name only, so none of these files has to exist. The printed
    // lines are what the parent test searches for.
    for (const char* name : {"x.qoc", "x.QOC", "x.Qoc"})
        printf("%s %s\n", name,
               qPrintable(db.mimeTypeForFile(QString::fromLatin1(name), QMimeDatabase::MatchExtension).name()));
}

// The type the package installs for every user, read by a fresh database.
TEST(FirstStart, MimeDatabaseKnowsCardFilesInAnyCase)
{
    TESV_NEED_TOOL("update-mime-database");
    Places p;
    QDir().mkpath(p.places.dataHome + "/mime/packages");
    ASSERT_TRUE(QFile::copy(testsupport::SourcePath("packaging/tesvoffice-mime.xml"),
                            p.places.dataHome + "/mime/packages/tesvoffice.xml"));
    // The type's definition has to be compiled first: this step makes the files that a MIME
    // database reads from the package's XML.
    const auto check = testsupport::Run("update-mime-database", {p.places.dataHome + "/mime"});
    ASSERT_EQ(check.exitCode, 0) << check.err.constData();
    EXPECT_TRUE(QFileInfo::exists(p.places.dataHome + "/mime/application/x-tesvari-card.xml"));

    // An unset variable and an empty one both read as an empty array, so whether it was set is
    // remembered separately for restoring it.
    const bool hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", p.places.dataHome.toUtf8());
    qputenv("TESV_MIME_PROBE", "1");
    // The child inherits the variables set just above. No assertion stands between setting and
    // restoring them, so a failing probe cannot leave them changed for later tests.
    const auto probe =
        testsupport::Run(QCoreApplication::applicationFilePath(),
                         {"--gtest_also_run_disabled_tests", "--gtest_filter=FirstStart.DISABLED_ChildMimeProbe"});
    qunsetenv("TESV_MIME_PROBE");
    if (hadData)
        qputenv("XDG_DATA_HOME", oldData);
    else
        qunsetenv("XDG_DATA_HOME");
    // The space before the type and the line feed after it make the whole line match, so a longer
    // type name would not pass.
    for (const char* name : {"x.qoc", "x.QOC", "x.Qoc"})
        EXPECT_TRUE(probe.out.contains(QByteArray(name) + " application/x-tesvari-card\n")) << probe.out.constData();
}

}  // namespace
