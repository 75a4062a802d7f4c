// How the setup launcher's window answers while dpkg is slow: thirty folders of earlier runs of
// another version (each asked about), dpkg-query taking a fifth of a second a call as on a loaded
// machine, the desktop's installer taking the package. Measured on the window's thread: the
// longest gap between the ticks of a 5 ms timer from the window's showing until it waits for the
// desktop's installer (worst_gap_ms), and from a click on "Stop waiting" to its box
// (stop_to_box_ms). Goal: 100 ms for both (goal_ms).
#include "bench/common/benchmain.h"
#include "setup/aside.h"
#include "setup/attachedpayload.h"
#include "setup/launcher.h"
#include "setup/packagestanding.h"
#include "setup/setupform.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kEarlierRuns = 30;
constexpr int kGoalMs = 100;

bool WriteFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return !executable || file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A folder of fake dpkg tools first on PATH, the launcher file and the earlier runs' folders.
struct Machine {
    QTemporaryDir tmp;
    QByteArray path = qgetenv("PATH");

    Machine()
    {
        QDir().mkpath(tmp.filePath("bin"));
        WriteFile(tmp.filePath("bin/dpkg-deb"),
                  "#!/bin/sh\nfor f; do :; done\nn=$(basename \"$f\")\nprintf '%s\\t%s' \"${n%%_*}\" "
                  "\"$(echo \"$n\" | cut -d_ -f2)\"\n",
                  true);
        WriteFile(tmp.filePath("bin/dpkg-query"), "#!/bin/sh\nsleep 0.2\nexit 1\n", true);
        qputenv("PATH", QFile::encodeName(tmp.filePath("bin")) + ':' + path);
    }
    ~Machine() { qputenv("PATH", path); }

    QString Launcher()
    {
        const QString folder = tmp.filePath("launcher");
        QDir().mkpath(folder);
        WriteFile(folder + "/program", QByteArray("a stand-in for the launcher's program\n").repeated(64));
        QList<PayloadSource> sources;
        for (const char* name : {"tesvoffice_4.5_amd64.deb", "tesvoffice-web_4.5_amd64.deb"}) {
            WriteFile(folder + "/" + name, QByteArray(name).repeated(1000));
            sources.append({folder + "/" + name, QString::fromLatin1(name)});
        }
        QString error;
        AttachPayload(folder + "/program", sources, folder + "/TesVari_setup", &error);
        return folder + "/TesVari_setup";
    }

    void EarlierRuns()
    {
        const QString root = tmp.filePath("tmp");
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        for (int i = 0; i < kEarlierRuns; ++i) {
            QString error;
            WriteInstallers(
                {{"older program", "tesvoffice_4.4_amd64.deb"}, {"older web", "tesvoffice-web_4.4_amd64.deb"}}, root,
                &error);
        }
    }
};

void BM_WindowAnswersWhileDpkgIsSlow(benchmark::State& state)
{
    Machine machine;
    const QString launcher = machine.Launcher();
    double worstGap = 0;
    double worstStop = 0;
    for (auto _ : state) {
        machine.EarlierRuns();
        SetupJob job;
        job.launcherFile = launcher;
        job.tempRoot = machine.tmp.filePath("tmp");
        job.configFile = machine.tmp.filePath("config/config.ini");
        job.serviceUrl = "https://service.example/qo/";
        job.installed = PackageStandingOf;
        job.open = [](const QString&, const OpenDone& done) { done(OpenOutcome::HandedOver, {}); };
        QElapsedTimer clock;
        qint64 told = -1;
        TSetupForm form(job, [&](QWidget*, const QString&) { told = clock.elapsed(); });
        QElapsedTimer sinceTick;
        qint64 gap = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { gap = std::max(gap, sinceTick.restart()); });
        sinceTick.start();
        ticker.start(5);
        form.show();
        auto* stop = form.findChild<QPushButton*>("stopWaiting");
        if (!QTest::qWaitFor([&] { return stop->isVisible(); }, 120000)) {
            state.SkipWithError("the run did not reach the wait");
            return;
        }
        ticker.stop();
        clock.start();
        QTest::mouseClick(stop, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return told >= 0; }, 120000)) {
            state.SkipWithError("no box after Stop waiting");
            return;
        }
        WaitForWorkAside();
        worstGap = std::max(worstGap, double(gap));
        worstStop = std::max(worstStop, double(told));
    }
    state.counters["worst_gap_ms"] = worstGap;
    state.counters["stop_to_box_ms"] = worstStop;
    state.counters["goal_ms"] = kGoalMs;
}
BENCHMARK(BM_WindowAnswersWhileDpkgIsSlow)->Iterations(3)->Unit(benchmark::kMillisecond);

const benchmain::Bench kBench({});

}  // namespace
