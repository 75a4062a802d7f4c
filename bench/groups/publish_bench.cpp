// A notice with ten 10 MiB attachments published through the compose window (check texts,
// one upload per file behind its wait box, then the publication) against the floor: md5sum
// of each file and a curl POST of the same bytes to the same transfer address. Goal: at most
// 1.3 times the floor. The stand-in is a Python server on loopback, so both runs share its
// limits.
#include "bench/common/benchmain.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "groups/resources/addgroupres.h"
#include "groups/resources/resourcekinds.h"
#include "records/accountrecords.h"
#include "service/account/loginmethod.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/standin.h"
#include "tests/common/testsupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

constexpr int kFiles = 10;
constexpr qint64 kSize = 10 * 1024 * 1024;

struct Setup {
    testsupport::Standin standin;
    QTemporaryDir dir;
    QStringList paths;
    double floorMs = 0;

    Setup()
    {
        SetServerUrl(standin.BaseUrl());
        ClearSessionCookie();
        // The login holds a pointer to p, so p has to outlive Execute.
        tagLoginParam p;
        p.aid = "demo";
        p.password = "demo123";
        p.version = ClientVersionText();
        TLoginMethod login;
        login.Params = &p;
        login.Execute();
        for (int f = 0; f < kFiles; ++f) {
            QByteArray bytes(kSize, Qt::Uninitialized);
            // The bytes depend on i and f alone, so each run writes the same files. File f is file
            // 0's sequence shifted by f * 7919, which makes the contents differ. For f = 0 and i =
            // 1, 2654435761 >> 13 is 324027, whose low byte is 187.
            for (qint64 i = 0; i < kSize; ++i)
                bytes[i] = char(((i + f * 7919) * 2654435761u) >> 13);
            const QString path = dir.filePath(QStringLiteral("file%1.bin").arg(f));
            testsupport::WriteFile(path, bytes);
            paths.append(path);
        }
    }
    // The service forgets the files, so every pass sends them all.
    void Forget() const
    {
        standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", "files"}, {"value", QJsonObject()}}));
        standin.Admin("clear");
    }
};

Setup& TheSetup()
{
    static Setup s;
    return s;
}

void BM_Md5sumCurlFloor(benchmark::State& state)
{
    Setup& s = TheSetup();
    qint64 ns = 0;
    int pass = 0;
    for (auto _ : state) {
        s.Forget();
        QElapsedTimer t;
        t.start();
        for (int f = 0; f < kFiles; ++f) {
            if (testsupport::Run("md5sum", {s.paths[f]}).exitCode != 0)
                state.SkipWithError("md5sum failed");
            // The pass and file numbers give each post its own resid: pass 1, file 3 goes to
            // FLOOR1_3.
            const QString url =
                s.standin.BaseUrl() + QStringLiteral("uploadfile.qo?resid=FLOOR%1_%2&startpos=0").arg(pass).arg(f);
            // With -f an HTTP error status becomes a nonzero exit code; --data-binary sends the
            // file unaltered.
            if (testsupport::Run("curl", {"-sS", "-f", "-o", "/dev/null", "--data-binary", "@" + s.paths[f], url})
                    .exitCode
                != 0)
                state.SkipWithError("curl failed");
        }
        ns += t.nsecsElapsed();
        ++pass;
    }
    s.floorMs = double(ns) / 1e6 / double(state.iterations());
    state.counters["ms_per_publish"] = s.floorMs;
}

void BM_PublishTenFiles(benchmark::State& state)
{
    Setup& s = TheSetup();
    testsupport::ScriptedPrompter prompter;
    tagEnumGroupParam group;
    group.groupid = QStringLiteral("G1");
    qint64 ns = 0;
    for (auto _ : state) {
        s.Forget();
        TfmAddGroupRes window(nullptr, group, resourcekind::kShare, resourcekind::kOwnerGroup);
        window.show();
        window.TitleEdit()->setFocus();
        window.TitleEdit()->setText(QStringLiteral("资料"));
        window.BodyEdit()->setFocus();
        window.BodyEdit()->setPlainText(QStringLiteral("十个文件"));
        for (const QString& path : s.paths)
            window.AddAttachment(path);
        // Handles events queued by showing and filling the window, so their cost stays out of the
        // publication's time.
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        window.PublishClick();
        ns += t.nsecsElapsed();
        // The result is read as soon as PublishClick returns, so the figure relies on the
        // publication being finished by then.
        if (window.result() != 1)
            state.SkipWithError("publication failed");
    }
    const double ms = double(ns) / 1e6 / double(state.iterations());
    state.counters["ms_per_publish"] = ms;
    // When this benchmark runs alone there is no floor and the ratio is 0. With a floor of 500 ms,
    // a 600 ms publication gives 1.2.
    state.counters["ratio_to_floor"] = s.floorMs > 0 ? ms / s.floorMs : 0;
    state.counters["goal_ratio"] = 1.3;
}

void Prepare()
{
    // Benchmarks run in registration order, so this one stays ahead of the one that reads floorMs.
    benchmark::RegisterBenchmark("Md5sumCurlFloorTenFiles", BM_Md5sumCurlFloor)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PublishTenFiles", BM_PublishTenFiles)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
