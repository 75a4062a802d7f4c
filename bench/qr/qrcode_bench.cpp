// Encodes per second of TQREncode against libqrencode, on the same texts at the same level,
// both choosing segments and mask themselves. Each TQREncode run reports vs_libqrencode, its
// rate divided by libqrencode's (goal: at least 1).
//
// CompareWithLibqrencode first checks that both encoders build the same symbols: every version
// and level, numeric, alphanumeric and byte segments, at the mask libqrencode chose (the two
// encoders' automatic mask choices may differ; how often they agree is reported).
#include "groups/qr/qrencoder.h"
#include "groups/qr/qrtables.h"

#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <ctime>
#include <memory>
#include <string>

namespace {

// The fixed part has 82 characters, so 18 letters follow, each chosen by the current length: 'e'
// first (82 % 26 = 4) and 'v' last.
std::string UrlText()
{
    std::string url = "https://www.example.com/share/card?user=zhang.wei&group=sales-east&lang=zh_CN&ref=";
    while (url.size() < 100)
        url += char('a' + url.size() % 26);
    return url;
}

std::string PayloadText()
{
    static const char kWords[] =
        "Meeting notes for Room 1208, 3 March: budget 45,000 CNY; contacts Li Na +86 21 5555 0199 "
        "and zhang.wei@example.com. Next steps - confirm venue, send invitations. ";
    std::string text;
    while (text.size() < 1000)
        text += kWords;
    // The loop adds whole copies and overshoots, so the text is cut back to exactly 1000
    // characters.
    text.resize(1000);
    return text;
}

struct Input {
    std::string text;
    int level;
};

// The position here is also the index into g_libqrencodeRate and the last argument of the
// BENCHMARK_CAPTURE lines, so the three must stay in step. Levels 0 and 1 are L and M in
// libqrencode's numbering.
const Input kInputs[] = {{UrlText(), 0}, {PayloadText(), 1}};
// Written by BM_Libqrencode and read by BM_TQREncode for the same input. Zero means there is no
// rate to compare with.
double g_libqrencodeRate[2] = {0, 0};

// Encodes per second of processor time, which other work on the machine disturbs less.
template <class Encode>
double Rate(benchmark::State& state, Encode encode)
{
    const std::clock_t start = std::clock();
    for (auto _ : state)
        encode();
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    state.SetItemsProcessed(state.iterations());
    // If the clock did not advance, the rate is 0 instead of a division by zero, and BM_TQREncode
    // then leaves out the ratio.
    return seconds > 0 ? double(state.iterations()) / seconds : 0;
}

void BM_Libqrencode(benchmark::State& state, int input)
{
    const Input& in = kInputs[input];
    int version = 0;
    // The library may call this function several times while it settles the iteration count. Each
    // call overwrites the rate, so the latest one stands.
    g_libqrencodeRate[input] = Rate(state, [&] {
        // Version 0 lets the library pick the size, and the final 1 keeps lower-case letters as
        // they are. The symbol is allocated on each call, so the version has to be read before
        // QRcode_free.
        QRcode* code = QRcode_encodeString(in.text.c_str(), 0, QRecLevel(in.level), QR_MODE_8, 1);
        benchmark::DoNotOptimize(code->data);
        version = code->version;
        QRcode_free(code);
    });
    state.counters["version"] = version;
}

void BM_TQREncode(benchmark::State& state, int input)
{
    const Input& in = kInputs[input];
    int version = 0;
    const double rate = Rate(state, [&] {
        // A new encoder for each symbol mirrors the allocation and release that libqrencode's side
        // pays for on each call.
        auto code = std::make_unique<TQREncode>();
        code->EncodeData(in.level, 0, 1, -1, in.text.c_str(), int(in.text.size()));
        benchmark::DoNotOptimize(code->ModuleMatrix());
        version = code->Version();
    });
    state.counters["version"] = version;
    if (g_libqrencodeRate[input] > 0)
        state.counters["vs_libqrencode"] = rate / g_libqrencodeRate[input];
}

// The mask number in libqrencode's format information (top-left copy).
int LibqrencodeMask(const QRcode* code)
{
    // Only the lowest bit of a module byte says whether it is dark; the other bits carry
    // libqrencode's own notes.
    auto dark = [&](int x, int y) { return code->data[y * code->width + x] & 1; };
    int bits = 0;
    // Bits 0 to 5 run down column 8 from row 0, and bits 6 and 7 sit in rows 7 and 8, since row 6
    // belongs to the timing pattern. Bit 8 is at column 7 of row 8, and bits 9 to 14 continue from
    // column 5 to column 0, skipping the timing column.
    for (int i = 0; i < 15; ++i) {
        int x = 8, y = i;
        if (i >= 6 && i < 8)
            y = i + 1;
        else if (i == 8)
            x = 7, y = 8;
        else if (i > 8)
            x = 14 - i, y = 8;
        bits |= dark(x, y) << i;
    }
    // The XOR removes the fixed pattern laid over the format bits, after which the mask occupies
    // bits 10 to 12 below the two level bits. For example, 0x72F3 becomes 0x26E1, shifted right by
    // 10 that is 9, and 9 & 7 gives mask 1.
    return ((bits ^ 0x5412) >> 10) & 7;
}

void BM_CompareWithLibqrencode(benchmark::State& state)
{
    int symbols = 0, identical = 0, sameAutomaticMask = 0;
    std::string firstDifference;
    // One encoder serves all 480 symbols (40 versions, 4 levels, 3 texts), so the comparison also
    // depends on EncodeData leaving nothing behind from the previous symbol.
    auto ours = std::make_unique<TQREncode>();
    for (auto _ : state) {
        for (int version = 1; version <= 40; ++version) {
            for (int level = 0; level < 4; ++level) {
                const int capacity = qrtables::kVersions[version].dataCodewords[level];
                struct Text {
                    QRencodeMode mode;
                    std::string text;
                } texts[3];
                // The seed depends only on version and level, so each run builds the same texts.
                // Unsigned arithmetic may wrap here without harm.
                unsigned seed = unsigned(version * 131 + level);
                for (int i = 0; i < capacity; ++i) {
                    seed = seed * 1103515245u + 12345u;
                    texts[0].text += char('0' + (seed >> 16) % 10);
                    // These 35 characters leave out the digits, so no run of digits invites a
                    // numeric segment. EncodeData is not told a mode, while libqrencode is.
                    texts[1].text += "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:"[(seed >> 16) % 35];
                    // A byte segment needs 4 mode bits and up to 16 count bits before its text.
                    // These 20 bits take up to three codewords, hence three characters fewer.
                    if (i < capacity - 3)
                        texts[2].text += char('a' + (seed >> 16) % 26);
                }
                texts[0].mode = QR_MODE_NUM;
                texts[1].mode = QR_MODE_AN;
                texts[2].mode = QR_MODE_8;
                for (const Text& t : texts) {
                    QRinput* input = QRinput_new2(version, QRecLevel(level));
                    QRinput_append(input, t.mode, int(t.text.size()),
                                   reinterpret_cast<const unsigned char*>(t.text.data()));
                    QRcode* theirs = QRcode_encodeInput(input);
                    QRinput_free(input);
                    ++symbols;
                    const int mask = LibqrencodeMask(theirs);
                    // The order matters: ModuleCount is valid only after EncodeData, and equal
                    // widths must be established before the loops below read both symbols at the
                    // same coordinates.
                    bool same = theirs->version == version
                        && ours->EncodeData(level, version, 0, mask, t.text.c_str(), int(t.text.size())) == 1
                        && ours->ModuleCount() == theirs->width;
                    for (int y = 0; same && y < theirs->width; ++y)
                        for (int x = 0; same && x < theirs->width; ++x)
                            same = ours->IsDark(x, y) == bool(theirs->data[y * theirs->width + x] & 1);
                    identical += same;
                    if (!same && firstDifference.empty())
                        firstDifference = "version " + std::to_string(version) + " level " + std::to_string(level)
                            + " mode " + std::to_string(int(t.mode));
                    // This second encoding replaces the symbol held in ours, so it must come after
                    // the module comparison. Mask -1 asks for the automatic choice.
                    ours->EncodeData(level, version, 0, -1, t.text.c_str(), int(t.text.size()));
                    sameAutomaticMask += ours->Mask() == mask;
                    QRcode_free(theirs);
                }
            }
        }
    }
    state.counters["symbols"] = symbols;
    state.counters["identical"] = identical;
    state.counters["same_automatic_mask"] = sameAutomaticMask;
    if (identical != symbols)
        state.SkipWithError(("symbols differ, first at " + firstDifference).c_str());
}

}  // namespace

BENCHMARK(BM_CompareWithLibqrencode)->Iterations(1)->Unit(benchmark::kMillisecond);
// For each input libqrencode is registered first, because the run after it divides by the rate it
// leaves behind.
BENCHMARK_CAPTURE(BM_Libqrencode, url100_L, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TQREncode, url100_L, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Libqrencode, payload1000_M, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TQREncode, payload1000_M, 1)->Unit(benchmark::kMicrosecond);
