// Throughput of our MD5 and DES against OpenSSL's on 1 MiB buffers. After the runs the
// ratios (ours / OpenSSL's bytes per second) are printed with their goals.
#include "bench/common/benchmain.h"
#include "core/base/des.h"
#include "core/base/md5.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>
#include <openssl/evp.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Four benchmarks hash or encrypt the same pseudo-random bytes, and each sets its processed byte
// count, from which the bytes-per-second figures come. Key setup and buffer copies stay outside
// the timed loops, so the DES figures cover block encryption alone, while each MD5 pass includes
// starting and finishing the digest. Report then pairs the figures through PrintRatio. The size
// must stay a multiple of 8, since the DES loops step by whole blocks: 1048576 / 8 = 131072 blocks
// a pass, with no tail.
constexpr std::size_t kBufferSize = 1 << 20;

const std::vector<std::uint8_t>& Buffer()
{
    // Filled once, at the first call, which the benchmarks make before their timed loops. The
    // fixed seed gives every run the same bytes.
    static const std::vector<std::uint8_t> buffer = [] {
        std::vector<std::uint8_t> b(kBufferSize);
        std::mt19937 gen(1);
        for (auto& c : b)
            c = static_cast<std::uint8_t>(gen());
        return b;
    }();
    return buffer;
}

const std::uint8_t kKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};

void Md5Ours(benchmark::State& state)
{
    const auto& data = Buffer();
    std::uint8_t digest[16];
    for (auto _ : state) {
        Md5Context ctx;
        Md5Init(ctx);
        Md5Update(ctx, data.data(), data.size());
        Md5Final(digest, ctx);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

void Md5OpenSsl(benchmark::State& state)
{
    const auto& data = Buffer();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    for (auto _ : state) {
        EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

void DesOurs(benchmark::State& state)
{
    // A copy, because the loop encrypts in place and the shared buffer must stay as it is for the
    // others. Each pass after the first encrypts the previous pass's output.
    std::vector<std::uint8_t> data = Buffer();
    DesContext ctx;
    DesSetKey(kKey, 8, 0, ctx);
    for (auto _ : state) {
        for (std::size_t at = 0; at < data.size(); at += 8)
            DesEncryptBlock(data.data() + at, data.data() + at, ctx);
        // Makes the compiler treat the encrypted bytes as read, so the writes can't be optimised
        // away.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

void DesOpenSsl(benchmark::State& state)
{
    std::vector<std::uint8_t> data = Buffer();
    DES_cblock key;
    std::memcpy(key, kKey, 8);
    DES_key_schedule schedule;
    // The unchecked call sets the schedule without testing the key's parity or weakness.
    DES_set_key_unchecked(&key, &schedule);
    for (auto _ : state) {
        for (std::size_t at = 0; at < data.size(); at += 8) {
            auto* block = reinterpret_cast<DES_cblock*>(data.data() + at);
            DES_ecb_encrypt(block, block, &schedule, DES_ENCRYPT);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

BENCHMARK(Md5Ours)->MinTime(1.0);
BENCHMARK(Md5OpenSsl)->MinTime(1.0);
BENCHMARK(DesOurs)->MinTime(1.0);
BENCHMARK(DesOpenSsl)->MinTime(1.0);

void PrintRatio(const RatioReporter& r, const char* what, const std::string& ours, const std::string& theirs,
                double goal)
{
    const double a = r.BytesPerSecond(ours);
    const double b = r.BytesPerSecond(theirs);
    // Without a positive figure for both sides there is no ratio, and no line is printed.
    if (a <= 0 || b <= 0)
        return;
    const double ratio = a / b;
    // The verdict uses the unrounded ratio: 0.698 against a goal of 0.7 prints as 0.70 but NOT
    // MET.
    std::printf("%s ratio ours/OpenSSL: %.2f (goal >= %.2f) %s\n", what, ratio, goal,
                ratio >= goal ? "met" : "NOT MET");
}

int Report(const RatioReporter& reporter)
{
    PrintRatio(reporter, "MD5", "Md5Ours", "Md5OpenSsl", 0.7);
    PrintRatio(reporter, "DES", "DesOurs", "DesOpenSsl", 0.5);
    // A missed goal shows only in the printed text, not in the return value.
    return 0;
}

const benchmain::Bench kBench({.app = benchmain::App::None, .report = Report});

}  // namespace
