#include "setup/launcher.h"
#include "setup/packagestanding.h"
#include "setup/setupform.h"
#include "setup/setuptexts.h"
#include "tests/common/testsupport.h"
#include "tests/setup/desktopfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using setuptest::DesktopWithoutHandlers;
using setuptest::Use;
using setuptest::UseFile;

constexpr int kEarlierRuns = 30;

// dpkg as slow as a loaded machine makes it, and slower: while the gate file exists, each
// dpkg-query waits until the test opens it (or gives up after ten seconds and opens it itself).
// Each call notes its start and its end. Nothing is installed.
struct SlowDpkg : DesktopWithoutHandlers {
    void SetUp() override
    {
        DesktopWithoutHandlers::SetUp();
        Tool("dpkg-deb", "for f; do :; done\nn=$(basename \"$f\")\nprintf '%s\\t4.5' \"${n%%_*}\"\n");
        Tool("dpkg-query",
             "echo start >> '" + QFile::encodeName(Calls()) + "'\ni=0\nwhile [ -e '" + QFile::encodeName(Gate())
                 + "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n" + "rm -f '" + QFile::encodeName(Gate())
                 + "'\necho end >> '" + QFile::encodeName(Calls())
                 + "'\necho 'dpkg-query: no packages found' >&2\nexit 1\n");
    }
    QString Gate() const { return tmp.filePath("gate"); }
    QString Calls() const { return tmp.filePath("calls"); }
    void CloseGate() { ASSERT_TRUE(testsupport::WriteFile(Gate(), "")); }
    void OpenGate() { QFile::remove(Gate()); }
    int Started() const { return testsupport::ReadFile(Calls()).count("start"); }
    int Ended() const { return testsupport::ReadFile(Calls()).count("end"); }
    QStringList Folders() const
    {
        QStringList folders = QDir(tmp.path()).entryList({"tesvari_setup-*"}, QDir::Dirs);
        folders.sort();
        return folders;
    }
};

// Thirty folders of earlier runs that never installed, with dpkg held up: the window's thread
// keeps answering while dpkg is asked, at the start and while the desktop's installer has the
// package, and "Stop waiting" is answered at once, in the middle of a question to dpkg. After the
// run only the folders an installer still uses are left, beside the run's own, which the box names.
TEST_F(SlowDpkg, TheWindowAnswersWhileDpkgIsAskedAndOnlyFoldersInUseRemain)
{
    const QList<SetupPayload> packages = {{"program", "tesvoffice_4.5_amd64.deb"},
                                          {"web module", "tesvoffice-web_4.5_amd64.deb"}};
    QStringList earlier;
    for (int i = 0; i < kEarlierRuns; ++i) {
        QString error;
        const QStringList written = WriteInstallers(packages, tmp.path(), &error);
        ASSERT_EQ(written.size(), 2) << error.toStdString();
        if (i % 3 == 0) {
            ASSERT_TRUE(testsupport::WriteFile(written[0] + ".messages", "W: the user closed it\n"));
        }
        earlier << QFileInfo(written[0]).absolutePath();
    }
    // Two installers still at work: one named its package on its command line, one has it open.
    std::vector<std::unique_ptr<QProcess>> installers;
    installers.push_back(UseFile(earlier[4] + "/tesvoffice_4.5_amd64.deb", Use::ByName));
    installers.push_back(UseFile(earlier[17] + "/tesvoffice-web_4.5_amd64.deb", Use::Open));

    SetupJob job = Job();
    job.launcherFile = Launcher(packages);
    job.installed = PackageStandingOf;
    QStringList handedOver;
    job.open = [&](const QString& path, const OpenDone& done) {
        handedOver << path;
        done(OpenOutcome::HandedOver, {});
    };
    job.watchInterval = std::chrono::milliseconds(5);
    QStringList boxes;
    int endedWhenTold = -1;
    CloseGate();
    TSetupForm form(job, [&](QWidget*, const QString& body) {
        boxes << body;
        endedWhenTold = Ended();
    });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    form.show();

    // The folders in use are asked about: dpkg holds the question, the window goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Started() > 0; }, 20000));
    const int before = ticks;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= before + 5; }, 20000));
    EXPECT_EQ(Ended(), 0) << "the window's thread went on only once dpkg had answered";
    OpenGate();

    auto* stop = form.findChild<QPushButton*>("stopWaiting");
    ASSERT_TRUE(QTest::qWaitFor([&] { return stop->isVisible(); }, 20000));
    CloseGate();
    const int asked = Started();
    // One question at a time: the one asked after the gate closed is held, every other answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Started() > asked && Ended() == Started() - 1; }, 20000))
        << "dpkg is asked while the wait goes on";
    const int answered = Ended();
    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 20000));
    EXPECT_EQ(endedWhenTold, answered) << "the box came while dpkg still held its question";
    OpenGate();

    EXPECT_EQ(form.ExitCode(), 3);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("Not handed to it yet: tesvoffice-web.")) << boxes[0].toStdString();
    WaitForWorkAside();
    QStringList inUse = {QFileInfo(earlier[4]).fileName(), QFileInfo(earlier[17]).fileName(),
                         QFileInfo(QFileInfo(handedOver.value(0)).absolutePath()).fileName()};
    inUse.sort();
    EXPECT_EQ(Folders(), inUse) << Folders().join(' ').toStdString();
}

}  // namespace
