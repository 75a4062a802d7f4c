// The recorder's file after each 2048-byte buffer (eight a second): one buffer appended to a
// voice WAV file that already holds 0 s and 59 s (the longest recording).
// Floor: the same 2048 bytes appended to a plain file with QFile and flushed. Goal: within 3x
// the floor at either length (`ratio_to_floor` against `goal_ratio`, lower is better), so the last
// second of a recording costs what the first did.
#include "chat/voice/voicewav.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kBuffer = 2048;
constexpr int kBuffersPerSecond = 8000 * 2 / kBuffer;

using Clock = std::chrono::steady_clock;

void BM_VoiceWavAppend(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray buffer(kBuffer, '\x11');
    TVoiceWavWriter writer;
    writer.Create(dir.filePath("rec.wav"));
    QFile plain(dir.filePath("plain.raw"));
    plain.open(QIODevice::WriteOnly);
    for (int i = 0; i < state.range(0) * kBuffersPerSecond; ++i) {
        writer.Append(buffer.constData(), kBuffer);
        plain.write(buffer);
    }
    plain.flush();

    double ours = 0;
    double floor = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        writer.Append(buffer.constData(), kBuffer);
        const auto t1 = Clock::now();
        plain.write(buffer);
        plain.flush();
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        floor += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_us"] = 1e6 * ours / n;
    state.counters["floor_us"] = 1e6 * floor / n;
    state.counters["ratio_to_floor"] = ours / floor;
    state.counters["goal_ratio"] = 3;
}
BENCHMARK(BM_VoiceWavAppend)->Arg(0)->Arg(59)->Iterations(472);

}  // namespace
