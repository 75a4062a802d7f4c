// Mask penalty: long runs, 2x2 blocks, finder-like patterns and dark/light balance, counted on
// column bit sets; rules along the rows are evaluated for all rows at once on neighbouring
// columns.
#include "groups/qr/qrencoder.h"
#include "groups/qr/qrlines.h"

#include <cstdlib>

namespace qrlines {

namespace {

// Runs of k >= 5 (k - 2 each) and finder-like patterns (40 each) of one column, held shifted
// by four so that the light surroundings outside the symbol are part of it.
int ColumnPenalty(const Line& padded, const Line& pairWidth, const Line& paddedWidth)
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
    if (Count(pattern) != 0) {
        const Line before = Behind<1>(l) & Behind<2>(l) & Behind<3>(l) & Behind<4>(l);
        const Line after = Ahead<7>(l) & Ahead<8>(l) & Ahead<9>(l) & Ahead<10>(l);
        penalty += 40 * Count(pattern & (before | after));
    }
    return penalty;
}

}  // namespace

int ColumnsPenalty(const Line* columns, int n)
{
    const Line lineWidth = FirstBits(n);
    const Line pairWidth = FirstBits(n - 1);
    const Line paddedWidth = FirstBits(n + 8);
    int penalty = 0;
    int dark = 0;
    for (int x = 0; x < n; ++x) {
        penalty += ColumnPenalty(Behind<4>(columns[x]), pairWidth, paddedWidth);
        dark += Count(columns[x]);
    }

    // Along the rows. same[x]: modules x and x + 1 of a row are equal.
    Line same[TQREncode::kMaxModules];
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
        const Line pattern = lightAt(x - 1) & darkAt(x) & lightAt(x + 1) & darkAt(x + 2) & darkAt(x + 3) & darkAt(x + 4)
            & lightAt(x + 5) & darkAt(x + 6) & lightAt(x + 7);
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

}  // namespace qrlines

int TQREncode::MaskPenalty(const std::uint8_t* matrix, int n)
{
    qrlines::Line columns[kMaxModules];
    for (int x = 0; x < n; ++x)
        columns[x] = qrlines::Gather<0x11>(matrix + x * kMaxModules, n);
    return qrlines::ColumnsPenalty(columns, n);
}
