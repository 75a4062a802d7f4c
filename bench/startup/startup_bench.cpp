// Start-up of tesvoffice to its start window shown (data folder already laid out), against two
// floors run in turn in the same minutes, each ending once its window has painted:
// - floor: a bare Qt Widgets program showing one window of the same size, drawing nothing;
// - drawn floor: that window showing a PNG picture of its size and one line of Chinese text in
//   the start window's font. Any start window pays for these (the font's face and the picture's
//   decoding); the bare floor pays for neither.
// A run of ours ends when the program has served a "quit" on its instance socket and ended; it
// reads the request only in a later pass of its event loop than the first one, which shows and
// paints the start window. All runs include the program's end. All run on the platform
// QT_QPA_PLATFORM names (offscreen when unset). Goal: at most 1.3 times the floor on an X server
// (QT_QPA_PLATFORM=xcb, e.g. under xvfb-run), 1.5 offscreen. Reported counters, for each floor:
// ours and the floor in ms per start and their ratio, and the CPU time used (all threads, user
// and system) in ms per start and its ratio: on a loaded machine the wall clock follows the CPU
// time.
// Run it inside a D-Bus session, as a desktop runs programs (e.g. `dbus-run-session -- xvfb-run
// ...`); session_bus says whether there was one. Without a session bus each start forks to look
// for a bus launcher, and the fork costs the program in proportion to the memory it has touched
// by then: ours pays far more for it than the floors do, so figures from the two settings are
// not comparable.
#include "app/start/localsocket.h"
#include "app/start/singleinstance.h"
#include "bench/common/benchmain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

namespace {

// A program of the build, by its place relative to this benchmark's folder.
QString BuiltProgram(const char* relative)
{
    return QCoreApplication::applicationDirPath() + '/' + relative;
}

QProcessEnvironment Homes(const QTemporaryDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path());
    env.insert("XDG_DATA_HOME", dir.path() + "/data");
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// The CPU time of the ended children this process has waited for.
double ChildrenCpuMs()
{
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(use.ru_utime) + ms(use.ru_stime);
}

double ProgramStartMs(const QTemporaryDir& dir)
{
    const QString folder = dir.path() + "/data/tesvariData/tesvariper/";
    QProcess p;
    p.setProcessEnvironment(Homes(dir));
    QElapsedTimer t;
    t.start();
    p.start(BuiltProgram(TESV_PROGRAM), {});
    for (;;) {
        TLocalClient s;
        if (s.Connect(LocalSocketPath(TSingleInstance::ServerName(folder)), 50)) {
            s.Send("quit\n", 1000);
            break;
        }
        if (p.state() == QProcess::NotRunning || t.elapsed() > 30000)
            return -1;
        QThread::usleep(500);
    }
    p.waitForFinished(30000);
    return double(t.nsecsElapsed()) / 1e6;
}

double FloorStartMs(const QTemporaryDir& dir, const QString& floor)
{
    QProcess p;
    p.setProcessEnvironment(Homes(dir));
    QElapsedTimer t;
    t.start();
    p.start(floor, {});
    p.waitForFinished(30000);
    return double(t.nsecsElapsed()) / 1e6;
}

// Wall and CPU time of one kind of start, summed over the iterations.
struct StartCost {
    double ms = 0;
    double cpuMs = 0;

    template <typename Start>
    void Add(Start start)
    {
        const double cpu = ChildrenCpuMs();
        ms += start();
        cpuMs += ChildrenCpuMs() - cpu;
    }
};

void BM_StartWindowShown(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/data/tesvariData/tesvariper");
    QFile ini(dir.path() + "/data/tesvariData/tesvariper/config.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write("[SETTINGS]\r\nAUTORUN=0\r\nFILEASSOCIATE=0\r\n");
    ini.close();
    ProgramStartMs(dir);  // lays out the data folder: the runs measure a start with files present
    StartCost ours, floor, drawn;
    for (auto _ : state) {
        ours.Add([&dir] { return ProgramStartMs(dir); });
        floor.Add([&dir] { return FloorStartMs(dir, BuiltProgram(TESV_FLOOR)); });
        drawn.Add([&dir] { return FloorStartMs(dir, BuiltProgram(TESV_FLOOR_DRAWN)); });
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours.ms / n;
    state.counters["floor_ms"] = floor.ms / n;
    state.counters["ratio"] = ours.ms / floor.ms;
    state.counters["ours_cpu_ms"] = ours.cpuMs / n;
    state.counters["floor_cpu_ms"] = floor.cpuMs / n;
    state.counters["cpu_ratio"] = ours.cpuMs / floor.cpuMs;
    state.counters["drawn_ms"] = drawn.ms / n;
    state.counters["drawn_ratio"] = ours.ms / drawn.ms;
    state.counters["drawn_cpu_ms"] = drawn.cpuMs / n;
    state.counters["drawn_cpu_ratio"] = ours.cpuMs / drawn.cpuMs;
    state.counters["session_bus"] = Homes(dir).contains("DBUS_SESSION_BUS_ADDRESS") ? 1 : 0;
    state.counters["goal_ratio"] = Homes(dir).value("QT_QPA_PLATFORM") == "xcb" ? 1.3 : 1.5;
}
BENCHMARK(BM_StartWindowShown)->Iterations(20)->Unit(benchmark::kMillisecond);

const benchmain::Bench kBench({.app = benchmain::App::Core});

}  // namespace
