// Mask penalty: long runs, 2x2 blocks, finder-like patterns and dark/light balance.
#include "groups/qr/qrencoder.h"

#include <cstdlib>

namespace {

constexpr int kStride = TQREncode::kMaxModules;

inline bool Dark(std::uint8_t m)
{
    return (m & 0x11) != 0;
}

// Runs and finder-like patterns of one row or column.
int LinePenalty(const std::uint8_t* line, int step, int n)
{
    int runs[TQREncode::kMaxModules];
    int count = 0;
    const bool firstDark = Dark(line[0]);
    bool colour = firstDark;
    int length = 0;
    for (int k = 0; k < n; ++k) {
        const bool d = Dark(line[k * step]);
        if (d == colour) {
            ++length;
        } else {
            runs[count++] = length;
            colour = d;
            length = 1;
        }
    }
    runs[count++] = length;

    int penalty = 0;
    for (int r = 0; r < count; ++r)
        if (runs[r] >= 5)
            penalty += runs[r] - 2;

    // Dark runs 1, 1, 3, 1, 1 (the outer dark runs maximal, so their neighbours are light or
    // outside) with four light modules before or after; outside the symbol counts as light.
    for (int t = firstDark ? 0 : 1; t + 4 < count; t += 2) {
        if (runs[t] != 1 || runs[t + 1] != 1 || runs[t + 2] != 3 || runs[t + 3] != 1 || runs[t + 4] != 1)
            continue;
        const bool lightBefore = t <= 1 || runs[t - 1] >= 4;
        const bool lightAfter = t + 6 >= count || runs[t + 5] >= 4;
        if (lightBefore || lightAfter)
            penalty += 40;
    }
    return penalty;
}

}  // namespace

int TQREncode::MaskPenalty(const std::uint8_t* matrix, int n)
{
    int penalty = 0;
    for (int k = 0; k < n; ++k) {
        penalty += LinePenalty(matrix + k * kStride, 1, n);  // column k
        penalty += LinePenalty(matrix + k, kStride, n);      // row k
    }

    int dark = 0;
    for (int x = 0; x < n; ++x) {
        const std::uint8_t* column = matrix + x * kStride;
        for (int y = 0; y < n; ++y)
            dark += Dark(column[y]);
    }
    for (int x = 0; x + 1 < n; ++x) {
        const std::uint8_t* a = matrix + x * kStride;
        const std::uint8_t* b = a + kStride;
        for (int y = 0; y + 1 < n; ++y) {
            const bool d = Dark(a[y]);
            if (Dark(a[y + 1]) == d && Dark(b[y]) == d && Dark(b[y + 1]) == d)
                penalty += 3;
        }
    }

    const int light = n * n - dark;
    const int percent = light * 100 / (n * n);
    penalty += 10 * (std::abs(50 - percent) / 5);
    return penalty;
}
