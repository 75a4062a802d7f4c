// Mask penalty: long runs, 2x2 blocks, finder-like patterns and dark/light balance.
// Columns are held as bit sets so each rule is a handful of word operations per column instead
// of a walk over the modules; the penalty of all eight masks is the bulk of an encode.
#include "groups/qr/qrencoder.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kStride = TQREncode::kMaxModules;

// Bit i = module i of a row or column, with room for four light modules on either side.
struct Line {
    std::uint64_t w[3];
};

// Bit i of the result = bit i + k of `a` (modules further along).
template <int K>
Line Ahead(const Line& a)
{
    return {{a.w[0] >> K | a.w[1] << (64 - K), a.w[1] >> K | a.w[2] << (64 - K), a.w[2] >> K}};
}

// Bit i of the result = bit i - k of `a` (modules before).
template <int K>
Line Behind(const Line& a)
{
    return {{a.w[0] << K, a.w[1] << K | a.w[0] >> (64 - K), a.w[2] << K | a.w[1] >> (64 - K)}};
}

Line operator&(const Line& a, const Line& b)
{
    return {{a.w[0] & b.w[0], a.w[1] & b.w[1], a.w[2] & b.w[2]}};
}

Line operator|(const Line& a, const Line& b)
{
    return {{a.w[0] | b.w[0], a.w[1] | b.w[1], a.w[2] | b.w[2]}};
}

// Bits that are equal in `a` and `b`, among the first `width`.
Line Equal(const Line& a, const Line& b, const Line& width)
{
    return {{~(a.w[0] ^ b.w[0]) & width.w[0], ~(a.w[1] ^ b.w[1]) & width.w[1], ~(a.w[2] ^ b.w[2]) & width.w[2]}};
}

Line Not(const Line& a, const Line& width)
{
    return {{~a.w[0] & width.w[0], ~a.w[1] & width.w[1], ~a.w[2] & width.w[2]}};
}

// Most words counted are zero (rare patterns, small symbols), and popcount may be a library call.
int Count(const Line& a)
{
    int count = 0;
    for (std::uint64_t w : a.w)
        if (w != 0)
            count += std::popcount(w);
    return count;
}

Line FirstBits(int count)
{
    Line l{};
    for (int word = 0; word < 3; ++word, count -= 64)
        l.w[word] = count >= 64 ? ~std::uint64_t(0) : count > 0 ? (std::uint64_t(1) << count) - 1 : 0;
    return l;
}

// Runs of k >= 5 (k - 2 each) and finder-like patterns (40 each) of one column, held shifted
// by four so that the light surroundings outside the symbol are part of it.
int LinePenalty(const Line& padded, const Line& pairWidth, const Line& paddedWidth)
{
    // same[i]: module i equals module i + 1. A run of k >= 5 has k - 4 starts of five equal
    // modules, plus 2 counted at the run's first module.
    const Line modules = Ahead<4>(padded);
    const Line same = Equal(modules, Ahead<1>(modules), pairWidth);
    const Line five = same & Ahead<1>(same) & Ahead<2>(same) & Ahead<3>(same);
    const Line runStart = Not(Behind<1>(same), paddedWidth);
    int penalty = Count(five) + 2 * Count(five & runStart);

    // Light before and after, dark-light-dark-dark-dark-light-dark, and four light modules
    // before or after.
    const Line& d = padded;
    const Line l = Not(padded, paddedWidth);
    const Line pattern = Behind<1>(l) & d & Ahead<1>(l) & Ahead<2>(d) & Ahead<3>(d) & Ahead<4>(d) & Ahead<5>(l)
                         & Ahead<6>(d) & Ahead<7>(l);
    const Line before = Behind<1>(l) & Behind<2>(l) & Behind<3>(l) & Behind<4>(l);
    const Line after = Ahead<7>(l) & Ahead<8>(l) & Ahead<9>(l) & Ahead<10>(l);
    penalty += 40 * Count(pattern & (before | after));
    return penalty;
}

// Bit i = module byte i is dark, for eight module bytes at once.
std::uint64_t DarkBits8(const std::uint8_t* modules)
{
    if constexpr (std::endian::native != std::endian::little) {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= std::uint64_t((modules[i] & 0x11) != 0) << i;
        return bits;
    }
    std::uint64_t v;
    std::memcpy(&v, modules, 8);
    v &= 0x1111111111111111u;
    v = (v | v >> 4) & 0x0101010101010101u;  // byte i is 1 when dark (little-endian load)
    return (v * 0x0102040810204080u) >> 56;    // gathers byte i's bit into bit i
}

}  // namespace

int TQREncode::MaskPenalty(const std::uint8_t* matrix, int n)
{
    // Bit y of columns[x] = module (x, y). Rows are never built: a rule along the rows is
    // evaluated for all rows at once on neighbouring columns.
    Line columns[kMaxModules];
    int dark = 0;
    for (int x = 0; x < n; ++x) {
        const std::uint8_t* column = matrix + x * kStride;
        Line& c = columns[x];
        c = Line{};
        int y = 0;
        for (; y + 8 <= n; y += 8)
            c.w[y >> 6] |= DarkBits8(column + y) << (y & 63);
        for (; y < n; ++y)
            c.w[y >> 6] |= std::uint64_t((column[y] & 0x11) != 0) << (y & 63);
        dark += Count(c);
    }

    const Line lineWidth = FirstBits(n);
    const Line pairWidth = FirstBits(n - 1);
    const Line paddedWidth = FirstBits(n + 8);
    int penalty = 0;
    for (int x = 0; x < n; ++x)
        penalty += LinePenalty(Behind<4>(columns[x]), pairWidth, paddedWidth);

    // Along the rows. same[x]: modules x and x + 1 of a row are equal.
    Line same[kMaxModules];
    for (int x = 0; x + 1 < n; ++x)
        same[x] = Equal(columns[x], columns[x + 1], lineWidth);
    for (int x = 0; x + 4 < n; ++x) {
        const Line five = same[x] & same[x + 1] & same[x + 2] & same[x + 3];
        penalty += Count(five);
        penalty += 2 * Count(x == 0 ? five : five & Not(same[x - 1], lineWidth));
    }
    // Columns outside the symbol are light.
    auto darkAt = [&](int x) { return x >= 0 && x < n ? columns[x] : Line{}; };
    auto lightAt = [&](int x) { return x >= 0 && x < n ? Not(columns[x], lineWidth) : lineWidth; };
    for (int x = 0; x + 7 <= n; ++x) {
        const Line pattern = lightAt(x - 1) & darkAt(x) & lightAt(x + 1) & darkAt(x + 2) & darkAt(x + 3)
                             & darkAt(x + 4) & lightAt(x + 5) & darkAt(x + 6) & lightAt(x + 7);
        if (Count(pattern) == 0)
            continue;
        const Line before = lightAt(x - 4) & lightAt(x - 3) & lightAt(x - 2) & lightAt(x - 1);
        const Line after = lightAt(x + 7) & lightAt(x + 8) & lightAt(x + 9) & lightAt(x + 10);
        penalty += 40 * Count(pattern & (before | after));
    }

    // 2x2 squares of one colour: two neighbouring columns equal at rows y and y + 1, and the
    // first column equal at both rows.
    for (int x = 0; x + 1 < n; ++x) {
        const Line& a = columns[x];
        penalty += 3 * Count(same[x] & Ahead<1>(same[x]) & Equal(a, Ahead<1>(a), pairWidth));
    }

    const int light = n * n - dark;
    const int percent = light * 100 / (n * n);
    penalty += 10 * (std::abs(50 - percent) / 5);
    return penalty;
}
