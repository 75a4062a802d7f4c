// 64 MiB of a resource's attachment downloaded through its pane (the worker thread, the file
// beside the target, the bar moved on the main thread) against the plain file download alone
// (the floor). Goals: the pane's download takes at most 1/0.9 of the floor's time (at least 0.9
// of its rate; `ratio_to_floor` against `goal_ratio`, lower is better); the longest main-thread
// stall while the bar moves under 16 ms (main-thread CPU per pass of the event loop, which sleeps between
// events as the program's does); the resident memory grows by far less than the file (the
// body streams to disk). The stand-in is a Python server on loopback, so both runs share its
// limits.
#include "bench/common/benchmain.h"
#include "core/net/serviceaddress.h"
#include "groups/resources/showgroupsainfo.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/standin.h"
#include "work/facades/transfer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

namespace {

constexpr qint64 kSize = 64 * 1024 * 1024;

struct Setup {
    testsupport::Standin standin;
    QTemporaryDir dir;
    double floorMbs = 0;

    Setup()
    {
        SetServerUrl(standin.BaseUrl());
        QByteArray bytes(kSize, Qt::Uninitialized);
        for (qint64 i = 0; i < kSize; ++i)
            bytes[i] = char((i * 2654435761u) >> 13);
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        CtrlUploadResPiece("BENCH", "0", &source, 2, nullptr);
    }
};

Setup& TheSetup()
{
    static Setup s;
    return s;
}

double MbPerSecond(qint64 bytes, qint64 ns)
{
    return ns > 0 ? double(bytes) / (1024.0 * 1024.0) / (double(ns) / 1e9) : 0;
}

// The main thread's CPU time, in ms: unlike the wall clock it leaves out the time the thread
// waited for a core, which on a busy machine would hide what the bar's updates cost.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The process's resident size now, in MiB.
double RssMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_FileDownloadFloor(benchmark::State& state)
{
    Setup& s = TheSetup();
    qint64 ns = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (CtrlDownloadResToFile("BENCH", "0", s.dir.filePath("floor.bin")) != 200)
            state.SkipWithError("download failed");
        ns += t.nsecsElapsed();
    }
    s.floorMbs = MbPerSecond(kSize * state.iterations(), ns);
    state.counters["MB/s"] = s.floorMbs;
    state.counters["ms"] = double(ns) / 1e6 / double(state.iterations());
}

void BM_PaneDownload(benchmark::State& state)
{
    Setup& s = TheSetup();
    testsupport::ScriptedPrompter prompter;
    const QString target = s.dir.filePath("pane.bin");
    qint64 ns = 0;
    double longestStallMs = 0;
    const double rssBefore = RssMb();
    double rssPeak = rssBefore;
    for (auto _ : state) {
        auto detail = std::make_unique<tagGroupGetResourceInfoParam>();
        detail->attachfiles = QList<tagGroupFileInfoParam>{{"BENCH", "pane.bin"}};
        TfrmShowGroupSAInfo pane;
        pane.SetDetail(std::move(detail));
        pane.show();
        // The pane's first layout and paint are not the bar's doing.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        prompter.fileAnswers.push_back(target);
        prompter.infoAnswers.push_back(1);
        QElapsedTimer t;
        t.start();
        pane.StartDownload(0);
        while (pane.StateOf(0) == TfrmShowGroupSAInfo::kRunning) {
            const double cpu = ThreadCpuMs();
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            longestStallMs = std::max(longestStallMs, ThreadCpuMs() - cpu);
            rssPeak = std::max(rssPeak, RssMb());
        }
        ns += t.nsecsElapsed();
        if (pane.StateOf(0) != TfrmShowGroupSAInfo::kDone || QFile(target).size() != kSize)
            state.SkipWithError("download failed");
    }
    const double mbs = MbPerSecond(kSize * state.iterations(), ns);
    state.counters["MB/s"] = mbs;
    state.counters["ms"] = double(ns) / 1e6 / double(state.iterations());
    state.counters["ratio_to_floor"] = mbs > 0 ? s.floorMbs / mbs : 0;
    state.counters["goal_ratio"] = 1 / 0.9;
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["stall_goal_ms"] = 16;
    state.counters["rss_growth_MB"] = rssPeak - rssBefore;
}

void Prepare()
{
    benchmark::RegisterBenchmark("FileDownloadFloor64MiB", BM_FileDownloadFloor)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PaneDownload64MiB", BM_PaneDownload)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
