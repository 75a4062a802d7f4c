#include "core/base/inifile.h"
#include "core/data/tdm.h"
#include "setup/failurebox.h"
#include "setup/launcher.h"
#include "setup/setupform.h"
#include "setup/setuptexts.h"
#include "tests/common/diskfault.h"
#include "tests/common/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

using testsupport::ReadFile;

QByteArray Sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

int Mode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

struct SetupFixture : ::testing::Test {
    QTemporaryDir tmp;
    QString configFile() const { return tmp.filePath("data/tesvariData/tesvariper/config.ini"); }
    QStringList opened;

    SetupJob Job(QByteArray bytes = "installer \0 bytes\xFF", OpenOutcome outcome = OpenOutcome::Opened)
    {
        return SetupJob{{bytes, "tesvoffice_1.0.0_amd64.deb"},
                        Sha256Hex(bytes),
                        tmp.path(),
                        configFile(),
                        "https://service.example/qo/",
                        [this, outcome](const QString& p, QString* why) {
                            opened << p;
                            if (outcome == OpenOutcome::Failed)
                                *why = SetupTexts::HandlerEnded(3);
                            return outcome;
                        }};
    }
};

TEST_F(SetupFixture, WritesThePayloadIntoAPrivateFolderAndOpensIt)
{
    const SetupJob job = Job();
    const SetupResult r = RunSetup(job);
    ASSERT_FALSE(r.installerPath.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.opened, OpenOutcome::Opened);
    EXPECT_EQ(opened, QStringList{r.installerPath});

    const QFileInfo file(r.installerPath);
    EXPECT_EQ(file.fileName(), "tesvoffice_1.0.0_amd64.deb");
    EXPECT_NE(file.absolutePath(), QFileInfo(tmp.path()).absoluteFilePath()) << "never a fixed name in the temp root";
    EXPECT_EQ(Mode(file.absolutePath()), 0700);

    QTemporaryDir ref;
    const QString expected = ref.filePath("expected");
    ASSERT_TRUE(testsupport::WriteFile(expected, job.payload.bytes));
    EXPECT_EQ(testsupport::Run("cmp", {expected, r.installerPath}).exitCode, 0);
}

TEST_F(SetupFixture, CreatesTheDataFolderAndSeedsOnlyTheServiceAddress)
{
    ASSERT_FALSE(QFileInfo::exists(configFile()));
    const SetupResult r = RunSetup(Job());
    EXPECT_TRUE(r.configWritten);
    EXPECT_EQ(ReadFile(configFile()), "[SERVER]\r\nURL=https://service.example/qo/\r\n");
    for (const char* made : {"data", "data/tesvariData", "data/tesvariData/tesvariper"})
        EXPECT_EQ(Mode(tmp.filePath(made)), 0700) << made << ": for the user alone, as the program makes it";
}

// An address the file holds is the user's own: it stays, and so does every byte. An empty one
// is seeded, and only its line changes.
TEST_F(SetupFixture, KeepsTheUsersAddressAndEveryOtherByteOfAnExistingConfig)
{
    const QByteArray chosen = ReadFile(testsupport::SourcePath("tests/setup/data/config-crlf.ini"));
    ASSERT_TRUE(chosen.contains("URL=http://old.example/qo/"));
    QDir().mkpath(QFileInfo(configFile()).absolutePath());
    ASSERT_TRUE(testsupport::WriteFile(configFile(), chosen));
    EXPECT_TRUE(RunSetup(Job()).configWritten);
    EXPECT_EQ(ReadFile(configFile()), chosen);

    QByteArray empty = chosen;
    empty.replace("URL=http://old.example/qo/", "URL=");
    ASSERT_TRUE(testsupport::WriteFile(configFile(), empty));
    RunSetup(Job());
    QByteArray expected = chosen;
    expected.replace("URL=http://old.example/qo/", "URL=https://service.example/qo/");
    EXPECT_EQ(ReadFile(configFile()), expected);

    const auto py = testsupport::Run(
        "python3",
        {"-c",
         "import configparser,sys; c=configparser.ConfigParser(); c.read(sys.argv[1], encoding='utf-8');"
         "print(c['SERVER']['URL']); print(c['SETTINGS']['LANGUAGEID']); print(c['其他']['键'])",
         configFile()});
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(py.out), "https://service.example/qo/\n1033\n值\n");
}

TEST_F(SetupFixture, ASecondRunWritesItsPackageAndKeepsTheAddress)
{
    RunSetup(Job("first run, longer payload"));
    SetupJob second = Job("second");
    second.serviceUrl = "https://other.example/qo/";
    const SetupResult r = RunSetup(second);
    EXPECT_EQ(ReadFile(r.installerPath), "second");
    EXPECT_EQ(ReadFile(configFile()), "[SERVER]\r\nURL=https://service.example/qo/\r\n");

    QString error;
    const QString again = WriteInstaller({"x", "same.deb"}, tmp.path(), &error);
    ASSERT_FALSE(again.isEmpty());
    ASSERT_TRUE(testsupport::WriteFile(again, "stale and long"));
    EXPECT_NE(WriteInstaller({"y", "same.deb"}, tmp.path(), &error), again) << "each run gets its own folder";
}

TEST_F(SetupFixture, ExecutablePayloadsAreMadeRunnableForTheOwnerOnly)
{
    QString error;
    const QString path = WriteInstaller({"#!/bin/sh\nexit 0\n", "install.sh"}, tmp.path(), &error);
    EXPECT_EQ(Mode(path), 0700);
}

TEST_F(SetupFixture, AnUnwritableTempFolderStopsBeforeOpeningOrSeeding)
{
    SetupJob job = Job();
    job.tempRoot = tmp.filePath("missing/nowhere");
    ASSERT_TRUE(testsupport::WriteFile(tmp.filePath("missing"), "a file, not a folder"));
    const SetupResult r = RunSetup(job);
    EXPECT_TRUE(r.installerPath.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(configFile()));
}

TEST_F(SetupFixture, TheWindowShowsTheBoxOnAFailedOpenAndThenCloses)
{
    QStringList boxes;
    TSetupForm form(Job("bytes", OpenOutcome::NoHandler), [&](QWidget*, const QString& detail) { boxes << detail; });
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(TSetupForm::FailureCaption() + "\n"))
        << "the caption repeated as the body's first line";
    EXPECT_EQ(SetupExitCode(form.Result()), 1);
    EXPECT_TRUE(boxes[0].contains(form.Result().installerPath));
    EXPECT_TRUE(form.Result().configWritten) << "the address is still seeded";
    EXPECT_TRUE(QFileInfo::exists(form.Result().installerPath)) << "the package is kept for the user";
}

// The launcher's run (its window and box) on the payload it carries, as built, damaged or cut
// short in transit, with a desktop whose program for packages works, fails or is missing.
// Only an intact payload that a program took ends quietly with 0; anything else is told in
// the box and ends with 1, and a damaged payload is never written or handed to anyone.
TEST_F(SetupFixture, EveryFailureIsToldInTheBoxAndEndsNonZero)
{
    QByteArray built(64 * 1024, '\0');
    for (int i = 0; i < built.size(); ++i)
        built[i] = char((i * 7919) >> 3);
    QByteArray flipped = built;
    for (int i = 8192; i < 8192 + 4096; ++i)
        flipped[i] = char(~flipped[i]);
    const struct {
        const char* name;
        QByteArray bytes;
    } payloads[] = {{"intact", built}, {"flipped", flipped}, {"truncated", built.left(built.size() / 2)}};
    const struct {
        const char* name;
        OpenOutcome outcome;
        const char* said;
    } handlers[] = {
        {"works", OpenOutcome::Opened, nullptr},
        {"fails", OpenOutcome::Failed, "The program that opens the installer package failed"},
        {"missing", OpenOutcome::NoHandler, "No program on this system opens the installer package"},
    };
    for (const auto& payload : payloads) {
        for (const auto& handler : handlers) {
            const std::string label = std::string(payload.name) + " payload, handler " + handler.name;
            QTemporaryDir root;
            opened.clear();
            SetupJob job = Job(payload.bytes, handler.outcome);
            job.payloadSha256 = Sha256Hex(built);
            job.tempRoot = root.path();
            job.configFile = root.filePath("data/config.ini");
            QStringList boxes;
            TSetupForm form(job, [&](QWidget*, const QString& body) { boxes << body; });
            form.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 10000)) << label;
            const SetupResult& r = form.Result();
            const bool intact = payload.bytes == built;
            if (!intact) {
                EXPECT_EQ(SetupExitCode(r), 1) << label;
                EXPECT_TRUE(opened.isEmpty()) << label;
                EXPECT_TRUE(QDir(root.path()).isEmpty()) << label << ": nothing written";
                EXPECT_FALSE(QFileInfo::exists(job.configFile)) << label;
                EXPECT_EQ(boxes.size(), 1) << label;
                if (boxes.size() == 1) {
                    EXPECT_TRUE(boxes[0].contains("damaged")) << label << ": " << boxes[0].toStdString();
                    EXPECT_TRUE(boxes[0].contains("download TesVari_setup again")) << label;
                }
                continue;
            }
            EXPECT_EQ(ReadFile(r.installerPath), built) << label;
            EXPECT_EQ(opened, QStringList{r.installerPath}) << label;
            if (!handler.said) {
                EXPECT_EQ(SetupExitCode(r), 0) << label;
                EXPECT_TRUE(boxes.isEmpty()) << label;
                continue;
            }
            EXPECT_EQ(SetupExitCode(r), 1) << label;
            EXPECT_EQ(boxes.size(), 1) << label;
            if (boxes.size() != 1)
                continue;
            EXPECT_TRUE(boxes[0].contains(handler.said)) << label << ": " << boxes[0].toStdString();
            EXPECT_TRUE(boxes[0].contains("sudo apt install " + r.installerPath)) << label;
            if (handler.outcome == OpenOutcome::Failed) {
                EXPECT_TRUE(boxes[0].contains(r.installerPath + "\n" + SetupTexts::HandlerEnded(3))) << label;
            }
        }
    }
}

// A full disk: the reason is the system's own ("No space left on device"), and the private
// folder made for the package goes again.
TEST_F(SetupFixture, AFullDiskSaysSoAndLeavesNoFolder)
{
    const QString folder = tmp.filePath("small");
    ASSERT_TRUE(QDir().mkpath(folder));
    const int code = testsupport::RunWithDiskFault(
        testsupport::DiskFault::SmallTmpfs, folder, 256 * 1024, [] { return 0; },
        [&] {
            QString error;
            if (!WriteInstaller({QByteArray(1024 * 1024, 'x'), "tesvoffice.deb"}, folder, &error).isEmpty())
                return 10;
            if (!error.contains(qt_error_string(ENOSPC)) || error.contains("Unknown error"))
                return 11;
            for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                if (name.startsWith("tesvari_setup-"))
                    return 12;
            return 0;
        });
    if (code == testsupport::kDiskFaultUnavailable)
        GTEST_SKIP() << "no mount namespace for a small tmpfs";
    EXPECT_EQ(code, 0) << "10: written, 11: reason not the system's, 12: folder left";
}

TEST_F(SetupFixture, AFailedOpenTellsWhereThePackageIsAndHowToInstallIt)
{
    const SetupResult r = RunSetup(Job("bytes", OpenOutcome::NoHandler));
    ASSERT_EQ(r.opened, OpenOutcome::NoHandler);
    EXPECT_TRUE(r.error.isEmpty()) << "nothing failed to be written";
    const QString body = FailureText(r);
    EXPECT_TRUE(body.startsWith(TSetupForm::FailureCaption() + "\n"));
    EXPECT_TRUE(body.contains(r.installerPath));
    EXPECT_TRUE(body.contains("sudo apt install " + r.installerPath)) << body.toStdString();
    EXPECT_TRUE(body.contains("No program on this system opens the installer package"));
}

TEST(SetupTexts, TheBoxTitleFollowsTheUsersLanguage)
{
    const struct {
        const char* locale;
        const char* caption;
    } cases[] = {
        {"zh_CN", "应用程序初始化失败"}, {"zh_SG", "应用程序初始化失败"}, {"zh_TW", "應用程式初始化失敗"},
        {"zh_HK", "應用程式初始化失敗"}, {"en_US", "Setup failed"},       {"de_DE", "Setup failed"},
        {"C", "Setup failed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetupTexts::FailureCaption(QLocale(QString::fromLatin1(c.locale))), QString::fromUtf8(c.caption))
            << c.locale;
}

TEST_F(SetupFixture, TheExitStatusSaysWhetherTheUserWasToldOfAFailure)
{
    EXPECT_EQ(SetupExitCode(RunSetup(Job())), 0);
    EXPECT_EQ(SetupExitCode(RunSetup(Job("bytes", OpenOutcome::NoHandler))), 1) << "nothing installed";
    SetupJob unwritable = Job();
    unwritable.tempRoot = tmp.filePath("file/below");
    ASSERT_TRUE(testsupport::WriteFile(tmp.filePath("file"), "x"));
    EXPECT_EQ(SetupExitCode(RunSetup(unwritable)), 1);
}

TEST(SetupInstallCommand, QuotesWhatTheShellWouldSplitOrExpand)
{
    const struct {
        const char* path;
        const char* command;
    } cases[] = {
        {"/tmp/tesvari_setup-Ab12/tesvoffice_1.0.0_amd64.deb",
         "sudo apt install /tmp/tesvari_setup-Ab12/tesvoffice_1.0.0_amd64.deb"},
        {"/home/li wei/tmp/x.deb", "sudo apt install '/home/li wei/tmp/x.deb'"},
        {"/tmp/it's/x.DEB", "sudo apt install '/tmp/it'\\''s/x.DEB'"},
        {"/tmp/$HOME/x.deb", "sudo apt install '/tmp/$HOME/x.deb'"},
        {"/tmp/临时/x.deb", "sudo apt install '/tmp/临时/x.deb'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallCommand(QString::fromUtf8(c.path)), QString::fromUtf8(c.command)) << c.path;

    QTemporaryDir dir;
    QString error;
    const QString script = WriteInstaller({"#!/bin/sh\n", "install me.sh"}, dir.path(), &error);
    EXPECT_EQ(InstallCommand(script), "'" + script + "'") << "an executable installer is its own command";
    const QString text = WriteInstaller({"plain text", "notes.txt"}, dir.path(), &error);
    EXPECT_EQ(InstallCommand(text), "") << "no command to offer for other kinds";
    SetupResult r;
    r.installerPath = text;
    EXPECT_TRUE(FailureText(r).contains(text));
    EXPECT_FALSE(FailureText(r).contains("run this command"));

    // What the shell makes of the quoted form is the path again.
    const QString odd = QStringLiteral("/tmp/it's a \"test\" $x/p.deb");
    const auto echoed = testsupport::Run(
        "sh", {"-c", "printf %s " + InstallCommand(odd).mid(QStringLiteral("sudo apt install ").size())});
    EXPECT_EQ(QString::fromUtf8(echoed.out), odd);
}

TEST_F(SetupFixture, AWriteFailureNamesTheFileAndTheReason)
{
    SetupJob job = Job();
    ASSERT_TRUE(QDir().mkpath(configFile())) << "a folder where config.ini should be";
    const SetupResult r = RunSetup(job);
    EXPECT_FALSE(r.configWritten);
    EXPECT_TRUE(r.error.contains(configFile())) << r.error.toStdString();
    EXPECT_TRUE(FailureText(r).contains("Cannot write the settings file " + configFile() + ": "));
    EXPECT_GT(r.error.section(configFile() + ": ", 1).size(), 0) << "the system's reason follows";

    job.tempRoot = tmp.filePath("nowhere/at/all");
    ASSERT_TRUE(testsupport::WriteFile(tmp.filePath("nowhere"), "a file, not a folder"));
    const SetupResult w = RunSetup(job);
    EXPECT_TRUE(w.installerPath.isEmpty());
    EXPECT_TRUE(w.error.contains(QDir(job.tempRoot).filePath(job.payload.fileName))) << w.error.toStdString();
    EXPECT_TRUE(FailureText(w).startsWith(TSetupForm::FailureCaption()));
}

TEST_F(SetupFixture, TheWindowClosesQuietlyOnSuccess)
{
    int boxes = 0;
    TSetupForm form(Job(), [&](QWidget*, const QString&) { ++boxes; });
    form.show();
    EXPECT_EQ(form.size(), QSize(380, 80));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(opened.size(), 1);
}

// An XDG environment of the test's own: no program registered for any type, unless the test
// registers one.
struct DesktopWithoutHandlers : SetupFixture {
    QByteArray saved[3];
    static constexpr const char* names[3] = {"XDG_DATA_DIRS", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            saved[i] = qgetenv(names[i]);
            const QString dir = tmp.filePath(QStringLiteral("xdg/%1").arg(i));
            QDir().mkpath(dir + "/applications");
            qputenv(names[i], QFile::encodeName(dir));
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i) {
            if (saved[i].isNull())
                qunsetenv(names[i]);
            else
                qputenv(names[i], saved[i]);
        }
    }
    // A real (tiny) package, so its type is judged from its content as xdg-open does.
    QString Package()
    {
        const QString root = tmp.filePath("pkg");
        QDir().mkpath(root + "/DEBIAN");
        testsupport::WriteFile(
            root + "/DEBIAN/control",
            "Package: t\nVersion: 1\nArchitecture: all\nMaintainer: t <t@example.org>\nDescription: t\n");
        const auto built = testsupport::Run("dpkg-deb", {"--build", root, tmp.filePath("t.deb")});
        EXPECT_EQ(built.exitCode, 0) << built.err.toStdString();
        QString error;
        return WriteInstaller({ReadFile(tmp.filePath("t.deb")), "tesvoffice_1.0.0_amd64.deb"}, tmp.path(), &error);
    }
};

TEST_F(DesktopWithoutHandlers, OpeningAPackageNoProgramTakesFails)
{
    QString why;
    EXPECT_EQ(OpenInstaller(Package(), &why), OpenOutcome::NoHandler);
}

TEST_F(DesktopWithoutHandlers, APackageGoesToTheRegisteredProgram)
{
    if (!testsupport::HaveTool("xdg-open") || !testsupport::HaveTool("xdg-mime"))
        GTEST_SKIP() << "xdg-utils missing";
    const QString marker = tmp.filePath("opened-with");
    const QString script = tmp.filePath("installer-app.sh");
    ASSERT_TRUE(testsupport::WriteFile(script, "#!/bin/sh\nprintf %s \"$1\" > '" + QFile::encodeName(marker) + "'\n"));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString apps = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/applications/";
    ASSERT_TRUE(
        testsupport::WriteFile(apps + "test-installer.desktop",
                               "[Desktop Entry]\nType=Application\nName=Installer\nExec=" + QFile::encodeName(script)
                                   + " %f\nMimeType=application/vnd.debian.binary-package;\n"));
    ASSERT_TRUE(testsupport::WriteFile(
        QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/mimeapps.list",
        "[Default Applications]\napplication/vnd.debian.binary-package=test-installer.desktop\n"));

    // xdg-open looks for desktop programs only when there is a display to show them on.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":tesv-test");
    const QString package = Package();
    QString why;
    EXPECT_EQ(OpenInstaller(package, &why), OpenOutcome::Opened) << why.toStdString();
    display.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadFile(marker) == QFile::encodeName(package); }, 20000));
}

// A registered handler that cannot run the package here counts as none: the user is told.
TEST_F(DesktopWithoutHandlers, AHandlerThatCannotRunHereCountsAsNone)
{
    if (!testsupport::HaveTool("xdg-open") || !testsupport::HaveTool("xdg-mime"))
        GTEST_SKIP() << "xdg-utils missing";
    const QString apps = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/applications/";
    ASSERT_TRUE(testsupport::WriteFile(
        QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/mimeapps.list",
        "[Default Applications]\napplication/vnd.debian.binary-package=test-installer.desktop\n"));
    const struct {
        const char* why;
        QByteArray keys;
    } cases[] = {
        {"needs a terminal", "Exec=sh -c true %f\nTerminal=true\n"},
        {"its program is missing", "Exec=/nonexistent/installer %f\n"},
        {"its TryExec is missing", "TryExec=no-such-installer-program\nExec=sh -c true %f\n"},
    };
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":tesv-test");
    const QString package = Package();
    for (const auto& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(apps + "test-installer.desktop",
                                           "[Desktop Entry]\nType=Application\nName=Installer\n" + c.keys
                                               + "MimeType=application/vnd.debian.binary-package;\n"));
        QString why;
        EXPECT_EQ(OpenInstaller(package, &why), OpenOutcome::NoHandler) << c.why;
    }
    display.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
}

// A handler that is registered and runs here but ends with an error (a broken Exec line):
// the user hears of it, with the handler's exit code.
TEST_F(DesktopWithoutHandlers, AHandlerThatEndsWithAnErrorHasFailed)
{
    if (!testsupport::HaveTool("xdg-open") || !testsupport::HaveTool("xdg-mime"))
        GTEST_SKIP() << "xdg-utils missing";
    const QString apps = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/applications/";
    ASSERT_TRUE(testsupport::WriteFile(
        QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/mimeapps.list",
        "[Default Applications]\napplication/vnd.debian.binary-package=test-installer.desktop\n"));
    ASSERT_TRUE(testsupport::WriteFile(apps + "test-installer.desktop",
                                       "[Desktop Entry]\nType=Application\nName=Installer\n"
                                       "Exec=sh -c 'exit 3' %f\nMimeType=application/vnd.debian.binary-package;\n"));
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":tesv-test");
    QString why;
    EXPECT_EQ(OpenInstaller(Package(), &why), OpenOutcome::Failed);
    display.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
    EXPECT_TRUE(why.contains("exit code 4")) << why.toStdString() << " (xdg-open's code for a failed handler)";
}

TEST_F(DesktopWithoutHandlers, TheBoxShowsThePathAsSelectableTextCentredOnTheWindow)
{
    QString body;
    TSetupForm form(Job("bytes", OpenOutcome::NoHandler), [&](QWidget* owner, const QString& text) {
        body = text;
        TFailureBox box(owner, text);
        box.show();
        EXPECT_EQ(box.windowTitle(), SetupTexts::FailureCaption());
        EXPECT_EQ(box.Text(), text);
        EXPECT_TRUE(box.TextLabel()->textInteractionFlags() & Qt::TextSelectableByMouse)
            << "the user copies the path and the command from the box";
        EXPECT_LE((box.frameGeometry().center() - owner->frameGeometry().center()).manhattanLength(), 2);

        const QImage shot = box.grab().toImage();
        QDir().mkpath(testsupport::BinaryPath("test-artifacts"));
        shot.save(testsupport::BinaryPath("test-artifacts/setup-failure-box.png"));
        // Every line whole on a small screen (the offscreen one is 800 pixels wide): the
        // command is never broken at a "/".
        const QFontMetrics metrics(box.TextLabel()->font());
        const QStringList lines = text.split('\n');
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        EXPECT_LE(widest, box.TextLabel()->contentsRect().width()) << "the longest line is not cut";
        EXPECT_LT(box.TextLabel()->height(), (lines.size() + 1) * metrics.lineSpacing()) << "no line wrapped";
        box.accept();
    });
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
    EXPECT_TRUE(body.contains(form.Result().installerPath));
}

// Every failure's box lies whole on a small screen (the offscreen one is 800 by 600), its
// lines unbroken, even over a window at the screen's edge.
TEST(SetupFailureBox, EveryFailureFitsASmallScreen)
{
    const QString path = QStringLiteral("/tmp/tesvari_setup-AbC123/tesvoffice_4.5.0.8.11.100-1_amd64.deb");
    SetupResult damaged;
    SetupResult noHandler;
    noHandler.payloadIntact = true;
    noHandler.installerPath = path;
    SetupResult failed = noHandler;
    failed.opened = OpenOutcome::Failed;
    failed.openFailure = SetupTexts::HandlerEnded(4);
    for (const SetupResult& r : {damaged, noHandler, failed}) {
        QWidget owner(nullptr, Qt::FramelessWindowHint);
        owner.setGeometry(700, 20, 380, 80);
        owner.show();
        TFailureBox box(&owner, FailureText(r));
        box.show();
        const QRect room = box.screen()->availableGeometry();
        EXPECT_TRUE(room.contains(box.frameGeometry())) << box.Text().toStdString();
        const QFontMetrics metrics(box.TextLabel()->font());
        for (const QString& line : box.Text().split('\n'))
            EXPECT_LE(metrics.horizontalAdvance(line), box.TextLabel()->contentsRect().width()) << line.toStdString();
    }
}

// The real launcher on a real X display with nothing registered for .deb files: it shows
// the box, and says the same on its standard error.
TEST_F(DesktopWithoutHandlers, TheRealLauncherTellsTheUserUnderX)
{
    for (const char* tool : {"xvfb-run", "ffmpeg"})
        ASSERT_TRUE(testsupport::HaveTool(tool)) << tool << " missing";
    const QString home = tmp.filePath("home");
    const QString said = tmp.filePath("stderr.txt");
    QDir().mkpath(tmp.filePath("tmp"));
    const QString shot = testsupport::BinaryPath("test-artifacts/setup-failure-box-x11.png");
    QDir().mkpath(testsupport::BinaryPath("test-artifacts"));
    QFile::remove(shot);
    const QString script =
        QStringLiteral("\"$1\" 2>\"$3\" & pid=$!\n"
                       "for i in $(seq 300); do grep -qs 'It was saved at' \"$3\" && break; sleep 0.1; done\n"
                       "sleep 1\n"
                       "ffmpeg -loglevel error -f x11grab -video_size 800x600 -i \"$DISPLAY\" -frames:v 1 -y \"$2\"\n"
                       "kill $pid\n");
    const auto r =
        testsupport::Run("xvfb-run",
                         {"-a", "-s", "-screen 0 800x600x24", "env", "HOME=" + home, "TMPDIR=" + tmp.filePath("tmp"),
                          "XDG_DATA_HOME=" + home + "/.local/share", "QT_QPA_PLATFORM=xcb", "sh", "-c", script, "sh",
                          testsupport::BinaryPath("setup/TesVari_setup"), shot, said},
                         {}, 120000);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QString text = QString::fromUtf8(ReadFile(said));
    const QString folder = QDir(tmp.filePath("tmp")).entryList({"tesvari_setup-*"}, QDir::Dirs).value(0);
    ASSERT_FALSE(folder.isEmpty()) << "the package was written";
    EXPECT_TRUE(text.contains(tmp.filePath("tmp/" + folder) + "/")) << text.toStdString();
    EXPECT_EQ(TIniFile(home + "/.local/share/tesvariData/tesvariper/config.ini").ReadString("SERVER", "URL"),
              DefaultServiceUrl())
        << "the built program seeds the client's default address";

    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << "no screenshot";
    int reddish = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            reddish += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_GT(reddish, 50) << "the box's error icon is on the screen";
}

// The real launcher whose carried package was damaged after it was built (one byte of the
// payload flipped in the program file): it says so in its box and on its standard error,
// writes nothing, and ends with 1 once the user closed the box.
TEST_F(DesktopWithoutHandlers, TheRealLauncherRefusesADamagedPayload)
{
    for (const char* tool : {"xvfb-run", "xdotool"})
        ASSERT_TRUE(testsupport::HaveTool(tool)) << tool << " missing";
    QByteArray program = ReadFile(testsupport::BinaryPath("setup/TesVari_setup"));
    const QByteArray carried = ReadFile(testsupport::BinaryPath("setup/payload.bin"));
    const qsizetype at = program.indexOf(carried);
    ASSERT_GE(at, 0) << "the payload's bytes are in the program";
    program[at + carried.size() / 2] = char(program[at + carried.size() / 2] ^ 0x20);
    const QString damaged = tmp.filePath("TesVari_setup");
    ASSERT_TRUE(testsupport::WriteFile(damaged, program));
    QFile::setPermissions(damaged, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString home = tmp.filePath("home");
    const QString said = tmp.filePath("stderr.txt");
    QDir().mkpath(tmp.filePath("tmp"));
    const QString script =
        QStringLiteral("\"$1\" 2>\"$2\" & pid=$!\n"
                       "xdotool search --sync --onlyvisible --name 'Setup failed' windowfocus --sync key Return\n"
                       "wait $pid; echo \"exit=$?\"\n");
    const auto r = testsupport::Run("xvfb-run",
                                    {"-a", "env", "LANG=C.UTF-8", "LANGUAGE=", "HOME=" + home,
                                     "TMPDIR=" + tmp.filePath("tmp"), "XDG_DATA_HOME=" + home + "/.local/share",
                                     "QT_QPA_PLATFORM=xcb", "sh", "-c", script, "sh", damaged, said},
                                    {}, 120000);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("exit=1")) << r.out.toStdString();
    const QString text = QString::fromUtf8(ReadFile(said));
    EXPECT_TRUE(text.contains("damaged")) << text.toStdString();
    EXPECT_TRUE(QDir(tmp.filePath("tmp")).entryList({"tesvari_setup-*"}, QDir::Dirs).isEmpty()) << "no package written";
    EXPECT_FALSE(QFileInfo::exists(home + "/.local/share/tesvariData")) << "no data folder, not even an empty one";
}

TEST(SetupPayloadEmbed, CarriesTheConfiguredBytesUnchanged)
{
    const SetupPayload p = EmbeddedPayload();
    EXPECT_EQ(p.bytes, ReadFile(testsupport::BinaryPath("setup/payload.bin")));
    EXPECT_EQ(QCryptographicHash::hash(p.bytes, QCryptographicHash::Sha256).toHex(), EmbeddedPayloadSha256());
}

// The launcher seeds what the client would use without a config.ini: its built-in file.
TEST_F(SetupFixture, SeedsTheAddressTheClientUsesByDefault)
{
    SetupJob job = Job();
    job.serviceUrl = EmbeddedServiceUrl();
    ASSERT_TRUE(RunSetup(job).error.isEmpty());

    QTemporaryDir clientDefault;
    const QString builtIn = clientDefault.filePath("config.ini");
    ASSERT_TRUE(testsupport::WriteFile(builtIn, Tdm::DefaultConfig()));
    const QString seeded = TIniFile(configFile()).ReadString("SERVER", "URL");
    EXPECT_EQ(seeded, TIniFile(builtIn).ReadString("SERVER", "URL"));
    EXPECT_EQ(QUrl(seeded).scheme(), "http") << "a plain address";
    EXPECT_EQ(QUrl(seeded).path(), "/qo/");
}

TEST(SetupDesktopFile, PassesDesktopFileValidate)
{
    if (!testsupport::HaveTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate missing";
    const auto r = testsupport::Run("desktop-file-validate", {testsupport::SourcePath("packaging/tesvoffice.desktop")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.trimmed().isEmpty()) << r.out.toStdString();
}

}  // namespace
