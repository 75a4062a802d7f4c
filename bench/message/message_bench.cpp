// Person chat frames: building the send frame and parsing the push, 1,000,000 frames per
// run, measured against memcpy of the same bytes (the floor no codec can beat).
// Counters: frames_per_s, and x_memcpy = time of the codec / time of memcpy of the bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "message/chatjson.h"
#include "message/recvparse.h"
#include "message/sendchatactions.h"
#include "message/tcpframe.h"

namespace {

// Times the chat codec in runs of kFrames frames and sets it against copying a frame of the same
// content. Each benchmark first makes a sample frame and passes it to MemcpySeconds for the floor,
// then times its own loop and hands the summed seconds to Report. The clock is read by hand and
// given to the library, so the floor measurement stays out of the results.
constexpr int kFrames = 1000000;
using Clock = std::chrono::steady_clock;

const QByteArray& Recipients()
{
    // Built once and then reused, as is the content below, so their JSON encoding is not part of
    // the cost per frame.
    static const QByteArray r = BuildStringArrayJson({"10001"});
    return r;
}

const QByteArray& Content()
{
    static const QByteArray c =
        BuildChatContentJson(QStringLiteral(u"你好，明天上午十点在会议室见。Hello, see you at ten."), {}, 0);
    return c;
}

QByteArray SendFrame(std::int64_t key)
{
    TTcpSendPerChatAction a;
    a.msgKey = key;
    a.SetParams(Recipients(), Content());
    return a.FrameToBytes();
}

// A 21001 push carrying the same content and a card text, as the server sends it.
QByteArray PushFrame()
{
    QByteArray f;
    // Holds the place of the total length, which is known only once the texts are in and is
    // written over these 4 bytes at the end. The length counts its own 4 bytes too.
    PutInt32(f, 0);
    PutInt8(f, kFrameKind);
    PutInt32(f, kCmdPushPerson);
    PutFixedText(f, "0f4e2c1a-chat", 40);
    PutInt32(f, 17);
    PutInt8(f, 0);
    PutFixedText(f, "10002", 40);
    PutInt64(f, 1700000000000);
    PutInt8(f, 1);
    PutCountedText(f, Content());
    PutCountedText(f, R"({"cardid":"card-10002","s101":"王五"})");
    const std::int32_t n = f.size();
    std::memcpy(f.data(), &n, 4);
    return f;
}

// Seconds for kFrames copies of `bytes`, best of three.
double MemcpySeconds(const QByteArray& bytes)
{
    std::vector<char> dst(bytes.size());
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            std::memcpy(dst.data(), bytes.constData(), bytes.size());
            // Together with ClobberMemory this makes the compiler treat the copy as used;
            // otherwise it could drop the loop and the floor would be near 0.
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

void Report(benchmark::State& state, double seconds, double floor, qsizetype frameSize)
{
    const double runs = double(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(kFrames * runs / seconds);
    state.counters["memcpy_frames_per_s"] = benchmark::Counter(kFrames / floor);
    // The seconds cover all iterations, the floor a single run of kFrames. With 3 iterations, 1.5
    // s in total and a floor of 0.05 s, this is 10 and frames_per_s is 2,000,000.
    state.counters["x_memcpy"] = benchmark::Counter(seconds / runs / floor);
    state.counters["frame_bytes"] = benchmark::Counter(double(frameSize));
}

void BM_PersonFrameBuild(benchmark::State& state)
{
    const QByteArray sample = SendFrame(1);
    const double floor = MemcpySeconds(sample);
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            // The key changes with each frame, and freeing the frame at the end of the turn is
            // timed as well.
            QByteArray f = SendFrame(1400000000000 + i);
            benchmark::DoNotOptimize(f.constData());
        }
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        seconds += s;
        state.SetIterationTime(s);
    }
    Report(state, seconds, floor, sample.size());
}

void BM_PersonFrameParse(benchmark::State& state)
{
    const QByteArray frame = PushFrame();
    // Checked once before timing, because the loop ignores the outcome and would otherwise measure
    // failed parses.
    if (!TTcpRecvParsePerson().Parse(frame)) {
        state.SkipWithError("the sample push does not parse");
        return;
    }
    const double floor = MemcpySeconds(frame);
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            // A new parser for each frame, so its construction and the release of the record are
            // in the time.
            auto rec = TTcpRecvParsePerson().Parse(frame);
            benchmark::DoNotOptimize(rec.get());
        }
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        seconds += s;
        state.SetIterationTime(s);
    }
    Report(state, seconds, floor, frame.size());
}

}  // namespace

// UseManualTime needs the SetIterationTime call in each pass. One iteration is a whole run, so 3
// iterations handle 3,000,000 frames.
BENCHMARK(BM_PersonFrameBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PersonFrameParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
