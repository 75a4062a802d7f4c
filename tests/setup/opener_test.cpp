#include "setup/failurebox.h"
#include "setup/launcher.h"
#include "setup/packagestanding.h"
#include "setup/setupcommandline.h"
#include "setup/setupform.h"
#include "setup/setuptexts.h"
#include "tests/common/testsupport.h"
#include "tests/setup/desktopfixture.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using setuptest::DesktopWithoutHandlers;
using setuptest::DisplayForXdgOpen;
using setuptest::StartOpening;
using testsupport::ReadFile;

TEST_F(DesktopWithoutHandlers, OpeningAPackageNoProgramTakesFails)
{
    const auto report = StartOpening(Package());
    ASSERT_TRUE(QTest::qWaitFor([&] { return report->done; }, 20000));
    EXPECT_EQ(report->outcome, OpenOutcome::NoHandler);
}

// The registered program gets the package; it counts as installed only when dpkg says so after
// the opener returned. Without a desktop xdg-open runs the program itself: once it has ended
// without installing, nothing has the package any more.
TEST_F(DesktopWithoutHandlers, APackageGoesToTheRegisteredProgram)
{
    TESV_NEED_TOOL("xdg-open");
    TESV_NEED_TOOL("xdg-mime");
    TESV_NEED_TOOL("dpkg-deb");
    const QString marker = tmp.filePath("opened-with");
    const QString package = Package();
    const DisplayForXdgOpen display;
    for (const bool installs : {true, false}) {
        QFile::remove(Installed());
        RegisterHandler("printf %s \"$1\" > '" + QFile::encodeName(marker) + "'\n"
                        + (installs ? ": > '" + QFile::encodeName(Installed()) + "'\n" : QByteArray()));
        const auto report = StartOpening(package);
        ASSERT_TRUE(QTest::qWaitFor([&] { return report->done; }, 20000));
        EXPECT_EQ(report->outcome, installs ? OpenOutcome::Opened : OpenOutcome::EndedWithoutInstalling)
            << installs << report->why.toStdString();
        EXPECT_EQ(ReadFile(marker), QFile::encodeName(package));
    }
}

// A registered handler that cannot run the package here counts as none: the user is told.
TEST_F(DesktopWithoutHandlers, AHandlerThatCannotRunHereCountsAsNone)
{
    TESV_NEED_TOOL("xdg-open");
    TESV_NEED_TOOL("xdg-mime");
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
    const DisplayForXdgOpen display;
    const QString package = Package();
    for (const auto& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(apps + "test-installer.desktop",
                                           "[Desktop Entry]\nType=Application\nName=Installer\n" + c.keys
                                               + "MimeType=application/vnd.debian.binary-package;\n"));
        const auto report = StartOpening(package);
        ASSERT_TRUE(QTest::qWaitFor([&] { return report->done; }, 20000)) << c.why;
        EXPECT_EQ(report->outcome, OpenOutcome::NoHandler) << c.why;
    }
}

// A handler that runs here and ends: how it ended is the outcome, and what it said on its
// standard error is the reason the user reads, never xdg-open's own exit code.
TEST_F(DesktopWithoutHandlers, AHandlerThatEndsIsJudgedByItsEndAndItsOwnWords)
{
    TESV_NEED_TOOL("xdg-open");
    TESV_NEED_TOOL("xdg-mime");
    TESV_NEED_TOOL("dpkg-deb");
    const QByteArray install = ": > '" + QFile::encodeName(Installed()) + "'\n";
    const struct {
        const char* name;
        QByteArray script;
        OpenOutcome outcome;
        const char* why;
    } cases[] = {
        {"ends well", "echo 'Selecting previously unselected package' >&2\n" + install + "exit 0\n",
         OpenOutcome::Opened, ""},
        {"ends well without installing it", "echo 'W: the user closed it' >&2\nexit 0\n",
         OpenOutcome::EndedWithoutInstalling, "W: the user closed it"},
        {"dpkg is locked",
         "echo 'Reading package lists...'\n"
         "echo 'dpkg: error: dpkg frontend lock was locked by another process with pid 4242' >&2\nexit 2\n",
         OpenOutcome::Failed, "dpkg: error: dpkg frontend lock was locked by another process with pid 4242"},
        {"fails saying nothing", "exit 3\n", OpenOutcome::Failed, ""},
    };
    const DisplayForXdgOpen display;
    const QString package = Package();
    for (const auto& c : cases) {
        QFile::remove(Installed());
        RegisterHandler(c.script);
        const auto report = StartOpening(package);
        ASSERT_TRUE(QTest::qWaitFor([&] { return report->done; }, 20000)) << c.name;
        EXPECT_EQ(report->outcome, c.outcome) << c.name;
        EXPECT_EQ(report->why, QString::fromUtf8(c.why)) << c.name;
    }
}

// The real launcher window with the real opener and a handler that ends with an error long after
// it started (an installer window the user worked in): while it runs the window says what is
// happening and nothing claims success; its end is told with the handler's own words.
TEST_F(DesktopWithoutHandlers, AHandlerThatFailsLateIsToldWithItsReason)
{
    TESV_NEED_TOOL("xdg-open");
    TESV_NEED_TOOL("xdg-mime");
    const QString go = tmp.filePath("go");
    const QString started = tmp.filePath("started");
    RegisterHandler(": > '" + QFile::encodeName(started) + "'\nwhile [ ! -e '" + QFile::encodeName(go)
                    + "' ]; do sleep 0.05; done\n"
                      "echo 'E: Could not get lock /var/lib/dpkg/lock-frontend, held by process 4242 (apt)' >&2\n"
                      "exit 100\n");
    const DisplayForXdgOpen display;
    SetupJob job = Job(ReadFile(Package()));
    job.open = OpenInstaller;
    QStringList boxes;
    TSetupForm form(job, [&](QWidget*, const QString& body) { boxes << body; });
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.StatusText() == SetupTexts::OpeningPackage(); }, 20000))
        << form.StatusText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(started); }, 20000)) << "the handler runs";
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.Finished());
    EXPECT_EQ(form.ExitCode(), 1) << "no success before the handler has ended well";
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(configFile())) << "the address is seeded while the installer runs";

    ASSERT_TRUE(testsupport::WriteFile(go, ""));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 20000));
    EXPECT_EQ(form.ExitCode(), 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("E: Could not get lock /var/lib/dpkg/lock-frontend, held by process 4242 (apt)"))
        << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains("exit code")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("sudo apt install " + form.Result().installerPath)) << boxes[0].toStdString();
}

// Without a desktop xdg-open runs the program for packages itself. When it ends well without
// installing the package (the user closed it), nothing can install it any more: the box says so at
// once, with what it said and the command that installs the package, and the run ends as a
// failure, never waiting for an installer that is gone.
TEST_F(DesktopWithoutHandlers, WithoutADesktopAHandlerThatEndsWithoutInstallingIsToldAtOnce)
{
    TESV_NEED_TOOL("xdg-open");
    TESV_NEED_TOOL("xdg-mime");
    TESV_NEED_TOOL("dpkg-deb");
    RegisterHandler("echo 'W: the user closed the installer' >&2\nexit 0\n");
    const DisplayForXdgOpen display;
    SetupJob job = Job(ReadFile(Package()));
    job.open = OpenInstaller;
    job.installed = PackageStandingOf;
    QStringList boxes;
    TSetupForm form(job, [&](QWidget*, const QString& body) { boxes << body; });
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 20000)) << "no wait for an installer that is gone";
    EXPECT_EQ(form.Result().opened, OpenOutcome::EndedWithoutInstalling);
    EXPECT_EQ(form.ExitCode(), 1);
    EXPECT_TRUE(SetupUsage().contains("1  出现问题，窗口中已说明 / something failed, and a box said what"));
    ASSERT_EQ(boxes.size(), 1);
    const QString path = form.Result().installerPath;
    EXPECT_TRUE(boxes[0].startsWith(SetupTexts::FailureCaption() + "\n")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("The program that opens the installer package ended without installing it."))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("What it said:\nW: the user closed the installer")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("sudo apt install " + path)) << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains("finish the installation in its window")) << boxes[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(path)) << "kept where the box names it";
}

// Under a desktop session the opener hands the package to the desktop, which starts the installer
// detached, and returns at once. The installer writes to its standard error long after the opener
// has gone and still runs to its end; the launcher claims no success, and says the desktop's
// installer has the package, where it is saved and the command that installs it. Whether the
// installer then installs or fails, the launcher cannot see: both are told the same way.
TEST_F(DesktopWithoutHandlers, UnderADesktopSessionTheInstallerRunsToItsEndAndNoSuccessIsClaimed)
{
    TESV_NEED_TOOL("xdg-mime");
    TESV_NEED_TOOL("dpkg-deb");
    const QString reached = tmp.filePath("reached-its-end");
    Tool("xdg-open", "'" + QFile::encodeName(HandlerProgram()) + "' \"$1\" &\nexit 0\n");
    const DisplayForXdgOpen display;
    const QByteArray package = ReadFile(Package());
    for (const int handlerExit : {0, 1}) {
        SCOPED_TRACE(handlerExit);
        QFile::remove(reached);
        RegisterHandler("sleep 1\n"
                        "echo 'W: the installer speaks after its opener has gone' >&2\n"
                        "echo 'E: and says why it ends' >&2\n"
                        "echo end > '"
                        + QFile::encodeName(reached) + "'\nexit " + QByteArray::number(handlerExit) + "\n");
        SetupJob job = Job(package);
        job.open = OpenInstaller;
        QStringList boxes;
        TSetupForm form(job, [&](QWidget*, const QString& body) { boxes << body; });
        form.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 20000));
        const QString path = form.Result().installerPath;
        EXPECT_EQ(form.Result().opened, OpenOutcome::HandedOver);
        EXPECT_EQ(form.ExitCode(), 3) << "no success claimed";
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(SetupTexts::NoticeCaption() + "\n")) << boxes[0].toStdString();
        EXPECT_TRUE(
            boxes[0].contains("The desktop's installer has the package: finish the installation in its window."))
            << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains("If it does not finish, the packages are saved at:\n" + path))
            << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains("sudo apt install " + path)) << boxes[0].toStdString();

        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(reached); }, 20000))
            << "the installer was killed on its first line after the opener ended";
        EXPECT_TRUE(QFileInfo::exists(path)) << "kept: the box names it";
        EXPECT_TRUE(ReadFile(path + ".messages").contains("E: and says why it ends"));
    }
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

}  // namespace
