// Building the module matrix: function patterns, data placement, masking, format information.
#include "groups/qr/qrencoder.h"
#include "groups/qr/qrtables.h"

#include <cstring>

namespace {

// Module flags while the matrix is built; a module is dark when (flags & (kDarkFunction | kDark)).
constexpr std::uint8_t kFunction = 0x20;
constexpr std::uint8_t kDarkFunction = 0x10;
constexpr std::uint8_t kDataBit = 0x02;
constexpr std::uint8_t kDark = 0x01;

constexpr int kStride = TQREncode::kMaxModules;

constexpr std::uint8_t kFinderRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
constexpr std::uint8_t kAlignmentRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};

// BCH remainder of `data` shifted above the generator's degree.
int BchCode(int data, int generator, int degree)
{
    int value = data << degree;
    for (int bit = 31 - __builtin_clz(static_cast<unsigned>(value | 1)); bit >= degree; --bit)
        if (value & (1 << bit))
            value ^= generator << (bit - degree);
    return (data << degree) | value;
}

// Mask conditions with i = row and j = column.
template <int Mask>
bool Inverts(int i, int j)
{
    if constexpr (Mask == 0)
        return (i + j) % 2 == 0;
    else if constexpr (Mask == 1)
        return i % 2 == 0;
    else if constexpr (Mask == 2)
        return j % 3 == 0;
    else if constexpr (Mask == 3)
        return (i + j) % 3 == 0;
    else if constexpr (Mask == 4)
        return (i / 2 + j / 3) % 2 == 0;
    else if constexpr (Mask == 5)
        return (i * j) % 2 + (i * j) % 3 == 0;
    else if constexpr (Mask == 6)
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    else
        return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
}

template <int Mask>
void MaskModules(std::uint8_t* matrix, int n)
{
    for (int j = 0; j < n; ++j) {
        std::uint8_t* column = matrix + j * kStride;
        for (int i = 0; i < n; ++i) {
            if (column[i] & kFunction)
                continue;
            const std::uint8_t data = column[i] & kDataBit;
            column[i] = static_cast<std::uint8_t>(data | ((data >> 1) ^ Inverts<Mask>(i, j)));
        }
    }
}

using MaskFunction = void (*)(std::uint8_t*, int);
constexpr MaskFunction kMaskFunctions[8] = {MaskModules<0>, MaskModules<1>, MaskModules<2>, MaskModules<3>,
                                            MaskModules<4>, MaskModules<5>, MaskModules<6>, MaskModules<7>};

}  // namespace

void TQREncode::SetFunction(int x, int y, bool dark)
{
    matrix_[x * kStride + y] = dark ? kFunction | kDarkFunction : kFunction;
}

void TQREncode::PlaceFinder(int left, int top)
{
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            SetFunction(left + c, top + r, (kFinderRows[r] >> (6 - c)) & 1);
}

void TQREncode::PlaceAlignment(int cx, int cy)
{
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            SetFunction(cx - 2 + c, cy - 2 + r, (kAlignmentRows[r] >> (4 - c)) & 1);
}

void TQREncode::PlaceVersionInformation()
{
    const int bits = BchCode(version_, 0x1F25, 12);
    const int n = moduleCount_;
    for (int i = 0; i < 18; ++i) {
        const bool dark = (bits >> i) & 1;
        SetFunction(n - 11 + i % 3, i / 3, dark);
        SetFunction(i / 3, n - 11 + i % 3, dark);
    }
}

void TQREncode::PlaceFormatInformation(int mask)
{
    static constexpr int kLevelBits[4] = {1, 0, 3, 2};
    const int bits = BchCode((kLevelBits[level_] << 3) | mask, 0x537, 10) ^ 0x5412;
    const int n = moduleCount_;
    for (int i = 0; i < 15; ++i) {
        const bool dark = (bits >> i) & 1;
        // Around the top-left finder: down column 8 (skipping the timing row), then left along row 8.
        if (i < 6)
            SetFunction(8, i, dark);
        else if (i < 8)
            SetFunction(8, i + 1, dark);
        else if (i == 8)
            SetFunction(7, 8, dark);
        else
            SetFunction(14 - i, 8, dark);
        // Split between the other two finders.
        if (i < 8)
            SetFunction(n - 1 - i, 8, dark);
        else
            SetFunction(8, n - 15 + i, dark);
    }
    SetFunction(8, n - 8, true);
}

void TQREncode::PlaceData()
{
    const int n = moduleCount_;
    const int totalBits = totalCodewords_ * 8;
    int bit = 0;
    bool upward = true;
    for (int right = n - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;  // the vertical timing pattern is not part of any strip
        for (int k = 0; k < n; ++k) {
            const int y = upward ? n - 1 - k : k;
            for (int x = right; x >= right - 1; --x) {
                std::uint8_t& m = matrix_[x * kStride + y];
                if (m & kFunction)
                    continue;
                if (bit < totalBits) {
                    m = ((finalCodewords_[bit >> 3] >> (7 - (bit & 7))) & 1) ? kDataBit : 0;
                    ++bit;
                }
            }
        }
        upward = !upward;
    }
}

void TQREncode::ApplyMask(int mask)
{
    kMaskFunctions[mask](matrix_, moduleCount_);
}

void TQREncode::BuildMatrix()
{
    const int n = moduleCount_;
    std::memset(matrix_, 0, static_cast<std::size_t>(n) * kStride);

    // Finders with their light separators, and the reserved format areas beside them.
    for (int a = 0; a < 8; ++a) {
        for (int b = 0; b < 8; ++b) {
            SetFunction(a, b, false);
            SetFunction(n - 8 + a, b, false);
            SetFunction(a, n - 8 + b, false);
        }
    }
    PlaceFinder(0, 0);
    PlaceFinder(n - 7, 0);
    PlaceFinder(0, n - 7);
    for (int i = 0; i < 9; ++i) {
        SetFunction(8, i, false);
        SetFunction(i, 8, false);
    }
    for (int i = 0; i < 8; ++i) {
        SetFunction(n - 1 - i, 8, false);
        SetFunction(8, n - 1 - i, false);
    }

    if (version_ >= 7)
        PlaceVersionInformation();

    const auto& table = qrtables::kVersions[version_].alignment;
    int centres[8] = {6};
    int count = 1;
    for (std::uint8_t c : table)
        if (c != 0)
            centres[count++] = c;
    if (count > 1) {
        for (int a = 0; a < count; ++a)
            for (int b = 0; b < count; ++b)
                if (!(matrix_[centres[a] * kStride + centres[b]] & kFunction))
                    PlaceAlignment(centres[a], centres[b]);
    }

    for (int i = 8; i <= n - 9; ++i) {
        SetFunction(i, 6, i % 2 == 0);
        SetFunction(6, i, i % 2 == 0);
    }

    PlaceData();

    int chosen = mask_;
    if (chosen < 0) {
        int best = 0;
        for (int m = 0; m < 8; ++m) {
            ApplyMask(m);
            PlaceFormatInformation(m);
            const int penalty = MaskPenalty(matrix_, n);
            if (m == 0 || penalty < best) {
                best = penalty;
                chosen = m;
            }
        }
    }
    ApplyMask(chosen);
    PlaceFormatInformation(chosen);
    mask_ = chosen;

    for (int x = 0; x < n; ++x) {
        std::uint8_t* column = matrix_ + x * kStride;
        for (int y = 0; y < n; ++y)
            column[y] = (column[y] & (kDarkFunction | kDark)) ? 1 : 0;
    }
}
