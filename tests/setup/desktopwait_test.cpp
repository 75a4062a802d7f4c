#include "setup/launcher.h"
#include "setup/setupform.h"
#include "setup/setuptexts.h"
#include "tests/common/testsupport.h"
#include "tests/setup/desktopfixture.h"
#include "tests/setup/setupfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <unistd.h>

namespace {

using setuptest::DesktopWithoutHandlers;
using setuptest::DisplayForXdgOpen;
using setuptest::RunNow;
using setuptest::SetupFixture;

// A desktop whose installer takes each package and returns at once; the test says when a package
// is installed, as dpkg would once the user finished in the installer's window.
// The packages dpkg shows installed, asked by the launcher from its threads aside.
class InstalledNames {
public:
    void Set(const QStringList& names)
    {
        const std::lock_guard lock(mutex_);
        names_ = names;
    }
    void Add(const QString& name)
    {
        const std::lock_guard lock(mutex_);
        names_ << name;
    }
    bool Has(const QString& name) const
    {
        const std::lock_guard lock(mutex_);
        return names_.contains(name);
    }

private:
    mutable std::mutex mutex_;
    QStringList names_;
};

struct DesktopInstaller : SetupFixture {
    QStringList handedOver;  // package names, in the order the desktop's installer got them
    QStringList handedOverPaths;
    InstalledNames installed;
    std::atomic<int> checks{0};  // how often dpkg was asked

    static QString NameOf(const QString& path) { return QFileInfo(path).fileName().section('_', 0, 0); }

    SetupJob DesktopJob()
    {
        SetupJob job = Job();
        job.launcherFile = Launcher(QList<SetupPayload>{{"program", "tesvoffice_4.5_amd64.deb"},
                                                        {"web module", "tesvoffice-web_4.5_amd64.deb"}});
        job.open = [this](const QString& path, const OpenDone& done) {
            handedOver << NameOf(path);
            handedOverPaths << path;
            done(OpenOutcome::HandedOver, {});
        };
        job.installed = [this](const QString& path) {
            ++checks;
            return PackageStanding{installed.Has(NameOf(path)) ? InstalledAs::Same : InstalledAs::Missing};
        };
        job.watchInterval = std::chrono::milliseconds(5);
        return job;
    }
    QStringList Leftovers() const { return QDir(tmp.path()).entryList({"tesvari_setup-*"}, QDir::Dirs); }
};

// One run under a desktop installs both packages: the window names the package the desktop's
// installer has, and the next is handed over once dpkg shows the one before installed. Nothing
// is left behind and no box comes.
TEST_F(DesktopInstaller, BothPackagesAreHandedOverInOneRun)
{
    QStringList boxes;
    TSetupForm form(DesktopJob(), [&](QWidget*, const QString& body) { boxes << body; });
    form.show();
    const auto* stop = form.findChild<QPushButton*>("stopWaiting");
    ASSERT_TRUE(stop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handedOver.isEmpty(); }, 5000));
    EXPECT_EQ(form.StatusText(), SetupTexts::InstallingPackage("tesvoffice", 0, 2));
    EXPECT_TRUE(stop->isVisible());
    EXPECT_TRUE(stop->hasFocus()) << "Return or Space ends the wait from the keyboard";

    installed.Add("tesvoffice");
    ASSERT_TRUE(QTest::qWaitFor([&] { return handedOver.size() == 2; }, 5000)) << "the web module is handed over";
    EXPECT_EQ(handedOver, (QStringList{"tesvoffice", "tesvoffice-web"}));
    EXPECT_EQ(form.StatusText(), SetupTexts::InstallingPackage("tesvoffice-web", 1, 2));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ExitCode(), 1) << "no success while a package is not installed";

    installed.Add("tesvoffice-web");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
    EXPECT_EQ(form.ExitCode(), 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(Leftovers().isEmpty()) << "nothing left once both are installed";
}

// The wait ends, by its time or by the user (its button, or closing the window), while the
// desktop's installer still has a package: the box says so, names the packages not yet handed
// over, and gives the command that installs every package not installed; they stay where the box
// names them.
TEST_F(DesktopInstaller, WhenTheWaitEndsTheBoxNamesWhatIsLeftToInstall)
{
    enum class End { Time, Click, Key, Close };
    const struct {
        const char* name;
        End end;
        QStringList installedFirst;
        QStringList handedOver;
        const char* notHandedOver;  // null: every package was handed over
    } cases[] = {
        {"time is up for the program", End::Time, {}, {"tesvoffice"}, "Not handed to it yet: tesvoffice-web."},
        {"the user stops waiting for the program",
         End::Click,
         {},
         {"tesvoffice"},
         "Not handed to it yet: tesvoffice-web."},
        {"the user stops waiting from the keyboard",
         End::Key,
         {},
         {"tesvoffice"},
         "Not handed to it yet: tesvoffice-web."},
        {"time is up for the web module", End::Time, {"tesvoffice"}, {"tesvoffice-web"}, nullptr},
        {"the user closes the window", End::Close, {}, {"tesvoffice"}, "Not handed to it yet: tesvoffice-web."},
        {"the user closes the window while the web module waits",
         End::Close,
         {"tesvoffice"},
         {"tesvoffice-web"},
         nullptr},
    };
    for (const auto& c : cases) {
        handedOver.clear();
        installed.Set(c.installedFirst);
        SetupJob job = DesktopJob();
        if (c.end == End::Time)
            job.installWait = std::chrono::milliseconds(50);
        QStringList boxes;
        TSetupForm form(job, [&](QWidget*, const QString& body) { boxes << body; });
        form.show();
        auto* stop = form.findChild<QPushButton*>("stopWaiting");
        if (c.end != End::Time) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return stop->isVisible(); }, 5000)) << c.name;
            if (c.end == End::Click)
                QTest::mouseClick(stop, Qt::LeftButton);
            else if (c.end == End::Key)
                QTest::keyClick(stop, Qt::Key_Space);
            else
                form.close();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000)) << c.name;
        EXPECT_EQ(handedOver, c.handedOver) << c.name;
        EXPECT_EQ(form.ExitCode(), 3) << c.name;
        ASSERT_EQ(boxes.size(), 1) << c.name;
        const QString& box = boxes[0];
        EXPECT_TRUE(box.startsWith(SetupTexts::NoticeCaption() + "\n")) << c.name;
        EXPECT_TRUE(box.contains("The desktop's installer has the package: finish the installation in its window."))
            << c.name << ": " << box.toStdString();
        EXPECT_EQ(box.contains("Not handed to it yet"), c.notHandedOver != nullptr) << c.name << box.toStdString();
        if (c.notHandedOver) {
            EXPECT_TRUE(box.contains(c.notHandedOver)) << c.name << ": " << box.toStdString();
        }
        const QStringList paths = form.Result().packagePaths;
        QStringList waiting;
        for (const QString& path : paths)
            if (!c.installedFirst.contains(NameOf(path)))
                waiting << path;
        EXPECT_TRUE(box.contains(InstallCommand(waiting))) << c.name << ": " << box.toStdString();
        for (const QString& path : paths) {
            EXPECT_EQ(box.contains(path), waiting.contains(path)) << c.name << ": " << path.toStdString();
            EXPECT_TRUE(QFileInfo::exists(path)) << c.name << ": kept where the box names it";
        }
    }
}

// The desktop's installer that writes an apt error line into the messages has stopped: the box
// says so at once, with its own lines and the command that installs the packages, and the web
// module is not handed over. Warnings alone are no end: the wait goes on.
TEST_F(DesktopInstaller, AnInstallerThatWritesAnErrorIsToldAtOnce)
{
    QStringList boxes;
    TSetupForm form(DesktopJob(), [&](QWidget*, const QString& body) { boxes << body; });
    form.show();
    const auto* stop = form.findChild<QPushButton*>("stopWaiting");
    ASSERT_TRUE(QTest::qWaitFor([&] { return stop->isVisible(); }, 20000));
    const QString messages = handedOverPaths.value(0) + ".messages";

    ASSERT_TRUE(testsupport::WriteFile(messages, "W: Download is performed unsandboxed as root\n"));
    const int seen = checks;
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks >= seen + 3; }, 20000)) << "the wait goes on";
    EXPECT_TRUE(form.isVisible()) << "a warning is no end";

    ASSERT_TRUE(testsupport::WriteFile(messages,
                                       QByteArray(setuptest::kDpkgMissingDependencies)
                                           + "E: Sub-process /usr/bin/dpkg returned an error code (1)\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 20000));
    EXPECT_EQ(form.ExitCode(), 1);
    EXPECT_EQ(handedOver, QStringList{"tesvoffice"});
    ASSERT_EQ(boxes.size(), 1);
    const QString& box = boxes[0];
    EXPECT_TRUE(box.startsWith(SetupTexts::FailureCaption() + "\n")) << box.toStdString();
    EXPECT_TRUE(box.contains("E: Sub-process /usr/bin/dpkg returned an error code (1)")) << box.toStdString();
    EXPECT_TRUE(box.contains("tesvoffice depends on fonts-noto-cjk; however:")) << box.toStdString();
    EXPECT_FALSE(box.contains("finish the installation in its window")) << box.toStdString();
    EXPECT_TRUE(box.contains(InstallCommand(form.Result().packagePaths))) << box.toStdString();
}

// The folders earlier runs left (the desktop's installer had their packages when they ended, and
// still uses them) go once dpkg shows what they held installed, at the next run; a folder in use
// with a package still not installed, with anything else in it, or only named like ours stays.
TEST_F(DesktopInstaller, ALaterRunRemovesEarlierFoldersOnceTheirPackagesAreInstalled)
{
    SetupJob first = DesktopJob();
    first.installWait = {};
    const SetupResult earlier = RunNow(first);
    ASSERT_EQ(SetupExitCode(earlier), 3);
    const QString earlierFolder = QFileInfo(earlier.packagePaths.value(0)).absolutePath();
    ASSERT_TRUE(QFileInfo::exists(earlier.packagePaths.value(1)));
    const auto earlierInstaller = setuptest::UseFile(earlier.packagePaths.value(0), setuptest::Use::ByName);

    const SetupResult stillWaiting = RunNow(first);
    ASSERT_TRUE(QFileInfo::exists(earlierFolder)) << "in use";
    const QString waitingFolder = QFileInfo(stillWaiting.packagePaths.value(0)).absolutePath();
    const auto waitingInstaller = setuptest::UseFile(stillWaiting.packagePaths.value(1), setuptest::Use::Open);
    QString error;
    const QString other = QFileInfo(WriteInstallers({{"program", "tesvoffice_4.5_amd64.deb"}, {"notes", "readme.txt"}},
                                                    tmp.path(), &error)
                                        .value(0))
                              .absolutePath();
    const QString elsewhere = tmp.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(testsupport::WriteFile(elsewhere + "/tesvoffice_4.5_amd64.deb", "program"));
    ASSERT_TRUE(QFile::link(elsewhere, tmp.filePath("tesvari_setup-Linked")));
    ASSERT_EQ(Leftovers().size(), 4);

    // The user finished installing the program in the desktop's installer; the web module stays
    // with it for the second folder.
    installed.Set({"tesvoffice", "tesvoffice-web"});
    SetupJob next = DesktopJob();
    next.installed = [&, waitingWeb = stillWaiting.packagePaths.value(1)](const QString& path) {
        const bool waiting = path == waitingWeb;
        return PackageStanding{waiting ? InstalledAs::Missing : InstalledAs::Same};
    };
    const SetupResult r = RunNow(next);
    EXPECT_EQ(SetupExitCode(r), 0) << FailureText(r).toStdString();
    EXPECT_FALSE(QFileInfo::exists(earlierFolder)) << "its packages are installed";
    EXPECT_TRUE(QFileInfo::exists(waitingFolder)) << "its web module is not installed yet";
    EXPECT_TRUE(QFileInfo::exists(other)) << "it holds more than packages";
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/tesvoffice_4.5_amd64.deb")) << "a link is never followed";
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(r.packagePaths.value(0)).absolutePath())) << "nor its own";
}

// The opener, and an installer program started directly, run in a session of their own: a Ctrl-C
// in the launcher's terminal reaches the terminal's process group, not the desktop's installer.
TEST_F(DesktopWithoutHandlers, TheInstallerRunsInItsOwnSession)
{
    TESV_NEED_TOOL("xdg-mime");
    TESV_NEED_TOOL("dpkg-deb");
    const QString seen = tmp.filePath("session");
    // The sixth field of /proc/PID/stat is the session; the shell's own name holds no blank.
    const QByteArray recordSession = "cut -d' ' -f6 /proc/$$/stat > '" + QFile::encodeName(seen) + ".tmp' && mv '"
        + QFile::encodeName(seen) + ".tmp' '" + QFile::encodeName(seen) + "'\n";
    RegisterHandler("exit 0\n");
    Tool("xdg-open", recordSession + "exit 0\n");
    const DisplayForXdgOpen display;
    QString error;
    const QString installerProgram =
        WriteInstallers({{"#!/bin/sh\n" + recordSession, "install.sh"}}, tmp.path(), &error).value(0);
    const struct {
        const char* name;
        QString path;
    } cases[] = {{"the desktop's opener", Package()}, {"an installer program", installerProgram}};
    for (const auto& c : cases) {
        QFile::remove(seen);
        const auto report = setuptest::StartOpening(c.path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return report->done && QFileInfo::exists(seen); }, 20000)) << c.name;
        const pid_t session = testsupport::ReadFile(seen).trimmed().toInt();
        EXPECT_GT(session, 0) << c.name;
        EXPECT_NE(session, ::getsid(0)) << c.name;
    }
}

}  // namespace
