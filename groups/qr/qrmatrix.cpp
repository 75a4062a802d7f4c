// Building the module matrix: function patterns, data placement, masking, format information.
#include "groups/qr/qrencoder.h"
#include "groups/qr/qrlines.h"
#include "groups/qr/qrtables.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// Module flags while the matrix is built; a module is dark when (flags & (kDarkFunction | kDark)).
constexpr std::uint8_t kFunction = 0x20;
// Set only together with kFunction, for function modules that are dark.
constexpr std::uint8_t kDarkFunction = 0x10;
constexpr std::uint8_t kDataBit = 0x02;
constexpr std::uint8_t kDark = 0x01;

// The matrix is stored column by column with a fixed stride, so module (x, y) is at x * kStride +
// y whatever the symbol's size.
constexpr int kStride = TQREncode::kMaxModules;

constexpr std::uint8_t kFinderRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
constexpr std::uint8_t kAlignmentRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};

// `data` followed by its BCH remainder for `generator` of degree `degree`.
int BchCode(int data, int generator, int degree)
{
    int value = data << degree;
    // Each set bit from the top down to `degree` is cleared by XORing in the shifted generator,
    // which leaves the remainder. Level 0 with mask 0 gives data 8: 0x2000 ^ 0x29B8 = 0x09B8, then
    // ^ 0x0A6E = 0x03D6, so the code is 0x23D6. For data 0 the loop does not run.
    for (int bit = std::bit_width(static_cast<unsigned>(value)) - 1; bit >= degree; --bit)
        if (value & (1 << bit))
            value ^= generator << (bit - degree);
    return (data << degree) | value;
}

int FormatBits(int level, int mask)
{
    // Indexed by level in the order L, M, Q, H. Level M with mask 0 has the code 0, and the XOR
    // below keeps it from being fifteen light modules.
    static constexpr int kLevelBits[4] = {1, 0, 3, 2};
    return BchCode((kLevelBits[level] << 3) | mask, 0x537, 10) ^ 0x5412;
}

struct Position {
    int x, y;
};

// Where format bit i (0 = least significant) goes: around the top-left finder down column 8
// (skipping the timing row), then left along row 8; and split between the other two finders.
Position FormatNearTopLeft(int i)
{
    if (i < 6)
        return {8, i};
    if (i < 8)
        return {8, i + 1};
    if (i == 8)
        return {7, 8};
    // Bits 9 to 14 go to columns 5 to 0, which skips the timing column 6.
    return {14 - i, 8};
}

Position FormatSplit(int i, int n)
{
    // For n = 21, bits 0-7 go to (20, 8) down to (13, 8) and bits 8-14 to (8, 14) up to (8, 20).
    // Module (8, n - 8) is left out because it is always dark.
    return i < 8 ? Position{n - 1 - i, 8} : Position{8, n - 15 + i};
}

// Mask conditions with i = row and j = column.
template <int Mask>
constexpr bool Inverts(int i, int j)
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
            // The unmasked bit stays in kDataBit and kDark is computed afresh from it: data 0x02
            // on an inverted module stays 0x02 and is light, data 0 becomes 0x01 and is dark.
            const std::uint8_t data = column[i] & kDataBit;
            column[i] = static_cast<std::uint8_t>(data | ((data >> 1) ^ Inverts<Mask>(i, j)));
        }
    }
}

// Each condition depends on the column only through j mod 6: the modules a mask inverts in
// columns 0-5, as bit sets, repeat across the symbol.
template <int Mask>
constexpr std::array<qrlines::Line, 6> MaskColumns()
{
    std::array<qrlines::Line, 6> columns{};
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < TQREncode::kMaxModules; ++i)
            if (Inverts<Mask>(i, j))
                columns[j].w[i >> 6] |= std::uint64_t(1) << (i & 63);
    return columns;
}

constexpr std::array<qrlines::Line, 6> kMaskColumns[8] = {MaskColumns<0>(), MaskColumns<1>(), MaskColumns<2>(),
                                                          MaskColumns<3>(), MaskColumns<4>(), MaskColumns<5>(),
                                                          MaskColumns<6>(), MaskColumns<7>()};

using MaskFunction = void (*)(std::uint8_t*, int);
// Indexed by mask number like kMaskColumns. Both tables must keep the same order, or the mask
// applied would not be the one that was scored.
constexpr MaskFunction kMaskFunctions[8] = {MaskModules<0>, MaskModules<1>, MaskModules<2>, MaskModules<3>,
                                            MaskModules<4>, MaskModules<5>, MaskModules<6>, MaskModules<7>};

}  // namespace

void TQREncode::SetFunction(int x, int y, bool dark)
{
    // The flags are assigned, not combined, so the pattern drawn last wins. BuildMatrix relies on
    // this when it draws over reserved areas.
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
    // Six version bits and twelve check bits, placed twice: in a block three columns wide and six
    // rows high beside the top-right finder, and mirrored above the bottom-left one.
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
    const int bits = FormatBits(level_, mask);
    const int n = moduleCount_;
    for (int i = 0; i < 15; ++i) {
        const bool dark = (bits >> i) & 1;
        const Position a = FormatNearTopLeft(i);
        const Position b = FormatSplit(i, n);
        SetFunction(a.x, a.y, dark);
        SetFunction(b.x, b.y, dark);
    }
    // The one module beside the format bits that is dark for every mask. ChooseMask sets it too,
    // so that it scores the symbol that is really built.
    SetFunction(8, n - 8, true);
}

// The mask with the lowest penalty, the first of equals. Each mask's symbol, format
// information included, is formed column by column from bit sets of the unmasked matrix.
int TQREncode::ChooseMask() const
{
    using qrlines::Line;
    const int n = moduleCount_;
    const Line width = qrlines::FirstBits(n);
    Line function[kMaxModules], darkFunction[kMaxModules], data[kMaxModules], masked[kMaxModules];
    for (int x = 0; x < n; ++x) {
        const std::uint8_t* column = matrix_ + x * kStride;
        function[x] = qrlines::Gather<kFunction>(column, n);
        darkFunction[x] = qrlines::Gather<kDarkFunction>(column, n);
        // Needs the matrix as PlaceData leaves it, with the unmasked bits in kDataBit.
        data[x] = qrlines::Not(function[x], width) & qrlines::Gather<kDataBit>(column, n);
    }
    int best = 0, bestPenalty = 0;
    for (int mask = 0; mask < 8; ++mask) {
        // The mask is cut down to the data modules, so function modules keep their colour.
        for (int x = 0; x < n; ++x)
            masked[x] = darkFunction[x] | (data[x] ^ (kMaskColumns[mask][x % 6] & qrlines::Not(function[x], width)));
        const int bits = FormatBits(level_, mask);
        // The format modules are reserved as light function modules, so only the dark bits have to
        // be set.
        for (int i = 0; i < 15; ++i) {
            if ((bits >> i) & 1) {
                const Position a = FormatNearTopLeft(i);
                const Position b = FormatSplit(i, n);
                qrlines::SetBit(masked[a.x], a.y);
                qrlines::SetBit(masked[b.x], b.y);
            }
        }
        qrlines::SetBit(masked[8], n - 8);
        const int penalty = qrlines::ColumnsPenalty(masked, n);
        // Mask 0 sets the first value to beat, and the strict comparison keeps the lower mask
        // number on a tie.
        if (mask == 0 || penalty < bestPenalty) {
            best = mask;
            bestPenalty = penalty;
        }
    }
    return best;
}

void TQREncode::PlaceData()
{
    const int n = moduleCount_;
    const int totalBits = totalCodewords_ * 8;
    int bit = 0;
    bool upward = true;
    // Strips of two columns from right to left. For n = 21, `right` takes 20, 18, ... 8, then 5, 3
    // and 1, so the last strip is columns 1 and 0.
    for (int right = n - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;  // the vertical timing pattern is not part of any strip
        for (int k = 0; k < n; ++k) {
            const int y = upward ? n - 1 - k : k;
            for (int x = right; x >= right - 1; --x) {
                std::uint8_t& m = matrix_[x * kStride + y];
                if (m & kFunction)
                    continue;
                // Codewords are read from the highest bit down. Modules left over after the last
                // bit stay 0, but are still masked like data.
                if (bit < totalBits) {
                    m = ((finalCodewords_[bit >> 3] >> (7 - (bit & 7))) & 1) ? kDataBit : 0;
                    ++bit;
                }
            }
        }
        // Toggled once per strip, because the step over column 6 breaks any link between column
        // number and direction.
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
    // Clears the first n columns over their full stride; columns beyond the symbol are not
    // touched.
    std::memset(matrix_, 0, static_cast<std::size_t>(n) * kStride);

    // Finders with their light separators, and the reserved format areas beside them.
    for (int a = 0; a < 8; ++a) {
        // Eight by eight modules at three corners: the finder's seven and one for the separator.
        // The finders are then drawn on top, which leaves the separators light.
        for (int b = 0; b < 8; ++b) {
            SetFunction(a, b, false);
            SetFunction(n - 8 + a, b, false);
            SetFunction(a, n - 8 + b, false);
        }
    }
    PlaceFinder(0, 0);
    PlaceFinder(n - 7, 0);
    PlaceFinder(0, n - 7);
    // This also reserves (8, 6) and (6, 8), which the timing loop below draws over in dark.
    for (int i = 0; i < 9; ++i) {
        SetFunction(8, i, false);
        SetFunction(i, 8, false);
    }
    for (int i = 0; i < 8; ++i) {
        SetFunction(n - 1 - i, 8, false);
        SetFunction(8, n - 1 - i, false);
    }

    // Like every function pattern, this must be in place before PlaceData, which fills each module
    // not flagged as function.
    if (version_ >= 7)
        PlaceVersionInformation();

    const auto& table = qrtables::kVersions[version_].alignment;
    int centres[8] = {6};
    int count = 1;
    for (std::uint8_t c : table)
        if (c != 0)
            centres[count++] = c;
    // A centre already flagged lies in a finder corner and is skipped: centres 6 and 18 with n =
    // 25 leave only (18, 18). The timing patterns must not be drawn yet, or the centres in row and
    // column 6 would be skipped too.
    if (count > 1) {
        for (int a = 0; a < count; ++a)
            for (int b = 0; b < count; ++b)
                if (!(matrix_[centres[a] * kStride + centres[b]] & kFunction))
                    PlaceAlignment(centres[a], centres[b]);
    }

    // Runs between the separators. Where it crosses an alignment pattern with an even centre, both
    // have the same alternating modules.
    for (int i = 8; i <= n - 9; ++i) {
        SetFunction(i, 6, i % 2 == 0);
        SetFunction(6, i, i % 2 == 0);
    }

    PlaceData();

    // A negative mask_ asks for the best mask. The choice has to come before ApplyMask, and the
    // real format bits replace the reserved modules afterwards.
    const int chosen = mask_ < 0 ? ChooseMask() : mask_;
    ApplyMask(chosen);
    PlaceFormatInformation(chosen);
    // The chosen mask is stored, so another build uses it again unless mask_ is made negative
    // first.
    mask_ = chosen;

    // Reduces the flags to 1 for dark and 0 for light. Function and data modules can no longer be
    // told apart after this, so no placing or masking may follow.
    for (int x = 0; x < n; ++x) {
        std::uint8_t* column = matrix_ + x * kStride;
        for (int y = 0; y < n; ++y)
            column[y] = (column[y] & (kDarkFunction | kDark)) ? 1 : 0;
    }
}
