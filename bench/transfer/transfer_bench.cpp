// 64 MiB up and down through the file transfer addresses of a local stand-in service, and
// the same two transfers by the curl command line (the floor). Each reports MB/s; the curl
// runs also report our MB/s as a ratio of theirs (goal: at least 0.8). Rates are means over
// the iterations; the stand-in is a Python server, so both sides share its limits.
#include "core/net/serviceaddress.h"
#include "tests/common/standin.h"
#include "tests/common/testsupport.h"
#include "work/facades/transfer.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr qint64 kSize = 64 * 1024 * 1024;

struct Setup {
    testsupport::Standin standin;
    QTemporaryDir dir;
    QString file;
    double oursUp = 0, oursDown = 0;  // our mean MB/s, for the ratio the curl runs report

    Setup()
    {
        file = dir.filePath("payload.bin");
        QByteArray bytes(kSize, Qt::Uninitialized);
        for (qint64 i = 0; i < kSize; ++i)
            bytes[i] = char((i * 2654435761u) >> 13);
        testsupport::WriteFile(file, bytes);
        SetServerUrl(standin.BaseUrl());
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        CtrlUploadResPiece("BENCH", "0", &f, 2, nullptr);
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

// curl writes the body where we do: a file in the same folder (uploads: nowhere).
bool Curl(const QString& output, const QStringList& args)
{
    QProcess p;
    p.start("curl", QStringList{"-s", "-f", "-o", output} + args);
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

void BM_OurUpload(benchmark::State& state)
{
    Setup& s = TheSetup();
    qint64 ns = 0;
    for (auto _ : state) {
        QFile f(s.file);
        f.open(QIODevice::ReadOnly);
        QElapsedTimer t;
        t.start();
        if (CtrlUploadFilePiece("BENCH", "0", &f, nullptr) != 200)
            state.SkipWithError("upload failed");
        ns += t.nsecsElapsed();
    }
    s.oursUp = MbPerSecond(kSize * state.iterations(), ns);
    state.counters["MB/s"] = s.oursUp;
}

void BM_CurlUpload(benchmark::State& state)
{
    Setup& s = TheSetup();
    const QString url = s.standin.BaseUrl() + "uploadfile.qo?resid=BENCH&startpos=0";
    qint64 ns = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!Curl("/dev/null",
                  {"-H", "Content-Type: multipart/form-data", "-H", "Expect:", "--data-binary", "@" + s.file, url}))
            state.SkipWithError("curl upload failed");
        ns += t.nsecsElapsed();
    }
    const double mbs = MbPerSecond(kSize * state.iterations(), ns);
    state.counters["MB/s"] = mbs;
    state.counters["ours/curl"] = mbs > 0 ? s.oursUp / mbs : 0;
}

void BM_OurDownload(benchmark::State& state)
{
    Setup& s = TheSetup();
    qint64 ns = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (CtrlDownloadResToFile("BENCH", "0", s.dir.filePath("down.bin")) != 200)
            state.SkipWithError("download failed");
        ns += t.nsecsElapsed();
    }
    s.oursDown = MbPerSecond(kSize * state.iterations(), ns);
    state.counters["MB/s"] = s.oursDown;
}

void BM_CurlDownload(benchmark::State& state)
{
    Setup& s = TheSetup();
    const QString url = s.standin.BaseUrl() + "download.qo?resid=BENCH&startpos=0&from=2";
    qint64 ns = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!Curl(s.dir.filePath("curl.bin"), {url}))
            state.SkipWithError("curl download failed");
        ns += t.nsecsElapsed();
    }
    const double mbs = MbPerSecond(kSize * state.iterations(), ns);
    state.counters["MB/s"] = mbs;
    state.counters["ours/curl"] = mbs > 0 ? s.oursDown / mbs : 0;
}

}  // namespace

BENCHMARK(BM_OurUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OurDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
