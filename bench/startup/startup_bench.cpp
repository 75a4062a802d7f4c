// Start-up of tesvoffice to its start window shown (data folder already laid out), against a
// bare Qt Widgets program showing one window of the same size, which ends once that window has
// painted. A run of ours ends when the program has served a "quit" on its instance socket and
// ended; it reads the request only in a later pass of its event loop than the first one, which
// shows and paints the start window. Both runs include the program's end. Both run on the
// platform QT_QPA_PLATFORM names (offscreen when unset). Goal: at most 1.3 times the floor on an X
// server (QT_QPA_PLATFORM=xcb, e.g. under xvfb-run), 1.5 offscreen. Reported counters: ours and
// floor in ms per start and their ratio, and the CPU time both used (all threads, user and
// system) in ms per start and its ratio: on a loaded machine the wall clock follows the CPU time.
#include "app/start/localsocket.h"
#include "app/start/singleinstance.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

namespace {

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
    p.start(QStringLiteral(TESV_PROGRAM), {});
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

double FloorStartMs(const QTemporaryDir& dir)
{
    QProcess p;
    p.setProcessEnvironment(Homes(dir));
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(TESV_FLOOR), {});
    p.waitForFinished(30000);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_StartWindowShown(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/data/tesvariData/tesvariper");
    QFile ini(dir.path() + "/data/tesvariData/tesvariper/config.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write("[SETTINGS]\r\nAUTORUN=0\r\nFILEASSOCIATE=0\r\n");
    ini.close();
    ProgramStartMs(dir);  // lays out the data folder: the runs measure a start with files present
    double ours = 0, floor = 0, oursCpu = 0, floorCpu = 0;
    for (auto _ : state) {
        double cpu = ChildrenCpuMs();
        ours += ProgramStartMs(dir);
        oursCpu += ChildrenCpuMs() - cpu;
        cpu = ChildrenCpuMs();
        floor += FloorStartMs(dir);
        floorCpu += ChildrenCpuMs() - cpu;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["floor_ms"] = floor / n;
    state.counters["ratio"] = ours / floor;
    state.counters["ours_cpu_ms"] = oursCpu / n;
    state.counters["floor_cpu_ms"] = floorCpu / n;
    state.counters["cpu_ratio"] = oursCpu / floorCpu;
    state.counters["goal_ratio"] = Homes(dir).value("QT_QPA_PLATFORM") == "xcb" ? 1.3 : 1.5;
}
BENCHMARK(BM_StartWindowShown)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
