// Version choice, failures, fixed and automatic masks, and the mask penalty.
#include "groups/qr/qrencoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<TQREncode> Encoder()
{
    return std::make_unique<TQREncode>();
}

// Compares the colours of the modules only, not version or mask. The sizes come first, so that
// each coordinate is valid in both symbols.
bool SameSymbol(const TQREncode& a, const TQREncode& b)
{
    if (a.ModuleCount() != b.ModuleCount())
        return false;
    for (int x = 0; x < a.ModuleCount(); ++x)
        for (int y = 0; y < a.ModuleCount(); ++y)
            if (a.IsDark(x, y) != b.IsDark(x, y))
                return false;
    return true;
}

// The arguments of EncodeData are level (0 to 3 for L, M, Q, H), version (0 for no minimum),
// whether a larger version may be taken, mask (-1 for automatic), text and length (0 for a text
// ended by a zero byte). It returns 1 on success and 0 on failure.
TEST(QrCodeVersionChoice, RequestedVersionIsAMinimum)
{
    auto code = Encoder();
    ASSERT_EQ(code->EncodeData(1, 12, 0, -1, "HELLO", 0), 1);
    EXPECT_EQ(code->Version(), 12);
    // The side grows by four modules per version: 12 * 4 + 17 = 65.
    EXPECT_EQ(code->ModuleCount(), 65);

    // Version 1 at level H holds 9 data codewords; 20 digits need 10.
    const std::string digits(20, '7');
    // In version 1 the digits take 4 bits of mode, 10 of count and 6 * 10 + 7 for the digits, 81
    // in all, while nine codewords hold 72. With no larger version allowed the call fails.
    ASSERT_EQ(code->EncodeData(3, 1, 0, -1, digits.c_str(), 0), 0);
    // A failed call also clears the symbol of the call before, which had 65 modules a side.
    EXPECT_EQ(code->ModuleCount(), 0);
    ASSERT_EQ(code->EncodeData(3, 1, 1, -1, digits.c_str(), 0), 1);
    EXPECT_EQ(code->Version(), 2);
    EXPECT_EQ(code->ModuleCount(), 25);

    // A request in a higher group of versions starts there, and still takes a larger version.
    const std::string bytes(2953, 'q');
    // 2953 bytes are exactly what version 40 holds at level L, so version 27 alone cannot take
    // them.
    ASSERT_EQ(code->EncodeData(0, 27, 0, -1, bytes.c_str(), 0), 0);
    ASSERT_EQ(code->EncodeData(0, 27, 1, -1, bytes.c_str(), 0), 1);
    EXPECT_EQ(code->Version(), 40);
    EXPECT_EQ(code->ModuleCount(), 177);
}

TEST(QrCodeVersionChoice, TextBeyondVersion40Fails)
{
    auto code = Encoder();
    struct Case {
        std::string text;
        int level;
    } cases[] = {
        {std::string(2954, 'q'), 0},  // one byte more than version 40-L holds
        {std::string(7090, '5'), 0},  // one digit more
        {std::string(1274, 'q'), 3},  // level H holds 1273 bytes
        {std::string(100000, '5'), 0},
    };
    for (const Case& c : cases) {
        // A successful call in each round leaves a symbol behind, so the checks after the failure
        // prove that it was cleared.
        ASSERT_EQ(code->EncodeData(0, 0, 1, -1, "HELLO", 0), 1);
        EXPECT_EQ(code->EncodeData(c.level, 0, 1, -1, c.text.c_str(), int(c.text.size())), 0) << c.text.size();
        EXPECT_EQ(code->ModuleCount(), 0);
        // Without a symbol the bit count is -1, not 0.
        EXPECT_EQ(code->DataBitCount(), -1);
    }
    // The counterpart to the failing cases: exactly the limit at level H is still accepted.
    const std::string fits(1273, 'q');
    EXPECT_EQ(code->EncodeData(3, 0, 1, -1, fits.c_str(), 0), 1);
    EXPECT_EQ(code->Version(), 40);
}

// Accepted are levels 0 to 3, versions 0 to 40 and masks -1 to 7; the calls probe the values just
// outside. An empty text fails, and so does a null pointer even with a positive length.
TEST(QrCodeVersionChoice, BadArgumentsFail)
{
    auto code = Encoder();
    EXPECT_EQ(code->EncodeData(0, 0, 1, -1, "", 0), 0);
    EXPECT_EQ(code->EncodeData(0, 0, 1, -1, "", -5), 0);
    EXPECT_EQ(code->EncodeData(0, 0, 1, -1, nullptr, 3), 0);
    EXPECT_EQ(code->EncodeData(-1, 0, 1, -1, "A", 0), 0);
    EXPECT_EQ(code->EncodeData(4, 0, 1, -1, "A", 0), 0);
    EXPECT_EQ(code->EncodeData(0, -1, 1, -1, "A", 0), 0);
    EXPECT_EQ(code->EncodeData(0, 41, 1, -1, "A", 0), 0);
    EXPECT_EQ(code->EncodeData(0, 0, 1, -2, "A", 0), 0);
    EXPECT_EQ(code->EncodeData(0, 0, 1, 8, "A", 0), 0);
    EXPECT_EQ(code->ModuleCount(), 0);
}

TEST(QrCodeVersionChoice, LengthCountsZeroBytesAndZeroEndsTheText)
{
    auto code = Encoder();
    // With an explicit length the zero is data like any other byte, and all three bytes share one
    // byte segment. With length 0 below, the same array ends after its first character.
    ASSERT_EQ(code->EncodeData(0, 0, 1, -1, "a\0b", 3), 1);
    ASSERT_EQ(code->SegmentCount(), 1);
    EXPECT_EQ(code->SegmentLength(0), 3);
    ASSERT_EQ(code->EncodeData(0, 0, 1, -1, "a\0b", 0), 1);
    EXPECT_EQ(code->SegmentLength(0), 1);
}

TEST(QrCodeVersionChoice, EncoderIsReusable)
{
    auto first = Encoder();
    auto fresh = Encoder();
    const std::string big(1000, 'z');
    // The larger symbol comes first, so that modules or a version left over from it would show in
    // the small one that follows.
    ASSERT_EQ(first->EncodeData(2, 0, 1, -1, big.c_str(), 0), 1);
    ASSERT_EQ(first->EncodeData(1, 0, 1, -1, "HELLO WORLD", 0), 1);
    ASSERT_EQ(fresh->EncodeData(1, 0, 1, -1, "HELLO WORLD", 0), 1);
    EXPECT_EQ(first->Version(), 1);
    EXPECT_EQ(first->Mask(), fresh->Mask());
    EXPECT_TRUE(SameSymbol(*first, *fresh));
}

// The penalty rules written out module by module, independent of the encoder's run lengths.
class NaivePenalty {
public:
    // Keeps the pointer without copying, so the matrix must outlive this object. n is the side of
    // the symbol, while rows are kMaxModules apart in memory.
    NaivePenalty(const std::uint8_t* m, int n) : m_(m), n_(n) {}

    int Total() const
    {
        int total = 0;
        // Each k stands for one row and one column.
        for (int k = 0; k < n_; ++k)
            total += Line(k, true) + Line(k, false);
        int dark = 0;
        for (int x = 0; x < n_; ++x)
            for (int y = 0; y < n_; ++y) {
                dark += Dark(x, y);
                // A block is counted at its corner with the lowest x and y, so overlapping blocks
                // count separately: a 3 x 3 area of one colour holds four and costs 12.
                if (x + 1 < n_ && y + 1 < n_ && Dark(x + 1, y) == Dark(x, y) && Dark(x, y + 1) == Dark(x, y)
                    && Dark(x + 1, y + 1) == Dark(x, y))
                    total += 3;
            }
        // The share of light modules, rounded down. Each full five percent away from 50 costs 10:
        // 100 gives 100, 95 gives 90 and 53 gives nothing.
        const int percent = (n_ * n_ - dark) * 100 / (n_ * n_);
        return total + 10 * (std::abs(50 - percent) / 5);
    }

private:
    // A module counts as dark when either bit of 0x11 is set; other bits are ignored. x selects
    // the block of kMaxModules bytes and y the place in it.
    bool Dark(int x, int y) const { return (m_[x * TQREncode::kMaxModules + y] & 0x11) != 0; }
    // Module i of row or column k; outside the symbol is light.
    bool At(int k, bool row, int i) const
    {
        // This lets a pattern at the edge count as having light modules beside it, and lets
        // callers pass indices such as -4.
        if (i < 0 || i >= n_)
            return false;
        return row ? Dark(i, k) : Dark(k, i);
    }
    bool LightFrom(int k, bool row, int from, int count) const
    {
        for (int i = from; i < from + count; ++i)
            if (At(k, row, i))
                return false;
        return true;
    }
    // The cost of one row or column: long runs first, then finder-like patterns.
    int Line(int k, bool row) const
    {
        int penalty = 0;
        for (int i = 0; i < n_; ++i) {
            // Only the first module of a run goes on, so each run is counted once.
            if (i > 0 && At(k, row, i) == At(k, row, i - 1))
                continue;
            int run = 1;
            while (i + run < n_ && At(k, row, i + run) == At(k, row, i))
                ++run;
            // Five equal modules cost 3 and each further one costs 1 more, so a run of 11 costs 9.
            if (run >= 5)
                penalty += run - 2;
        }
        static const bool kPattern[7] = {true, false, true, true, true, false, true};
        for (int s = 0; s + 7 <= n_; ++s) {
            // The modules on both sides must be light, so that the dark ends are exactly one
            // module long.
            bool match = !At(k, row, s - 1) && !At(k, row, s + 7);
            for (int j = 0; j < 7 && match; ++j)
                match = At(k, row, s + j) == kPattern[j];
            // Four light modules on either side are enough, and having them on both sides still
            // costs 40 only once.
            if (match && (LightFrom(k, row, s - 4, 4) || LightFrom(k, row, s + 7, 4)))
                penalty += 40;
        }
        return penalty;
    }

    const std::uint8_t* m_;
    int n_;
};

// Writes the text along x at y = 5 into a matrix with the encoder's full row distance; a null
// pointer leaves everything light.
std::vector<std::uint8_t> Fixture(const char* row5)
{
    std::vector<std::uint8_t> m(TQREncode::kMaxModules * TQREncode::kMaxModules, 0);
    for (int x = 0; row5 && row5[x]; ++x)
        m[x * TQREncode::kMaxModules + 5] = row5[x] == '1';
    return m;
}

// For 562: ten light rows cost 90, the pattern 40, six light columns 54, five columns split into 5
// + 1 + 5 cost 30, 86 blocks 258, and 95% light 90. For 513: rows 90, columns 45 + 36, 84 blocks
// 252, balance 90.
TEST(QrCodeMaskPenalty, HandCountedFixtures)
{
    struct Case {
        const char* row5;  // row 5 of an otherwise light 11 x 11 matrix
        int penalty;
    } cases[] = {
        // 22 lines of 11 light (9 each), 100 light 2x2 blocks, 100% light: 198 + 300 + 100.
        {nullptr, 598},
        // A finder-like pattern after four light modules: +40; the rest hand counted.
        {"00001011101", 562},
        // The same modules with the first dark run two long: no finder-like pattern.
        {"00011011101", 513},
    };
    for (const Case& c : cases) {
        const auto m = Fixture(c.row5);
        EXPECT_EQ(TQREncode::MaskPenalty(m.data(), 11), c.penalty) << (c.row5 ? c.row5 : "light");
        // Holding the plain count to the same numbers matters because the next test uses it as the
        // reference for real symbols.
        EXPECT_EQ(NaivePenalty(m.data(), 11).Total(), c.penalty) << (c.row5 ? c.row5 : "light");
    }
}

// The automatic mask is the first one with the lowest penalty of the full symbol, format
// information included, and the symbol equals the one made with that mask fixed.
TEST(QrCodeMaskChoice, LowestPenaltyFirstMaskOnTies)
{
    const std::string texts[] = {"01234567", "HELLO WORLD",
                                 "http://web.example.com/qr.html?action=2&groupid=100234&cardremark=",
                                 std::string(300, 'k').append("0123456789"), std::string(1200, '8')};
    auto automatic = Encoder();
    auto fixed = Encoder();
    for (const std::string& text : texts) {
        for (int level = 0; level < 4; ++level) {
            ASSERT_EQ(automatic->EncodeData(level, 0, 1, -1, text.c_str(), 0), 1);
            const int n = automatic->ModuleCount();
            int best = -1, bestPenalty = 0;
            for (int mask = 0; mask < 8; ++mask) {
                ASSERT_EQ(fixed->EncodeData(level, 0, 1, mask, text.c_str(), 0), 1);
                const int penalty = TQREncode::MaskPenalty(fixed->ModuleMatrix(), n);
                EXPECT_EQ(penalty, NaivePenalty(fixed->ModuleMatrix(), n).Total()) << text.size() << "/" << mask;
                // The strict comparison keeps the lower mask number when two penalties are equal.
                if (best < 0 || penalty < bestPenalty) {
                    best = mask;
                    bestPenalty = penalty;
                }
            }
            // After the loop this encoder holds mask 7, so the best one has to be made again
            // before comparing.
            ASSERT_EQ(fixed->EncodeData(level, 0, 1, best, text.c_str(), 0), 1);
            EXPECT_EQ(automatic->Mask(), best) << text.size() << "/" << level;
            EXPECT_TRUE(SameSymbol(*automatic, *fixed));
        }
    }
}

}  // namespace

namespace {

// Random arguments and texts: results stay within the symbol's limits and the segments cover
// the text exactly (run under the sanitizers this also guards the fixed work areas).
TEST(QrCodeRobustness, RandomArgumentsAndTexts)
{
    // A fixed seed makes a failing round repeatable.
    unsigned seed = 777;
    // Unsigned overflow wraps by definition. The upper 16 bits are used because the low bits of
    // such a generator repeat after short periods.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    static const char kAlphabet[] = "0123456789ABCZ $%*+-./:abcz\x81\x88\x9F\xE0\xEB\x40\x7F\xFC\xFF";
    auto code = Encoder();
    std::string text;
    for (int round = 0; round < 400; ++round) {
        text.clear();
        // Every tenth round may reach 7999 bytes, more than the largest symbol holds even in
        // digits; the others stay below 400. A length of 0 is possible and must lead to a failure.
        const int length = int(next() % (round % 10 == 0 ? 8000 : 400));
        // Subtracting 1 leaves out the zero that ends the literal.
        for (int i = 0; i < length; ++i)
            text += kAlphabet[next() % (sizeof kAlphabet - 1)];
        // Separate declarations are evaluated in order, which arguments of one call need not be,
        // so the seed gives the same cases with each compiler.
        const int level = int(next() % 4), version = int(next() % 41), allowLarger = int(next() % 2);
        const int mask = int(next() % 9) - 1;
        if (code->EncodeData(level, version, allowLarger, mask, text.data(), int(text.size())) == 0) {
            EXPECT_EQ(code->ModuleCount(), 0);
            continue;
        }
        ASSERT_FALSE(text.empty());
        // Version 0 asks for no minimum, so the lower bound is then 1.
        ASSERT_GE(code->Version(), std::max(version, 1));
        ASSERT_LE(code->Version(), 40);
        if (!allowLarger && version > 0) {
            EXPECT_EQ(code->Version(), version);
        }
        EXPECT_EQ(code->ModuleCount(), code->Version() * 4 + 17);
        EXPECT_TRUE(mask < 0 ? code->Mask() >= 0 && code->Mask() < 8 : code->Mask() == mask);
        int covered = 0;
        for (int i = 0; i < code->SegmentCount(); ++i) {
            EXPECT_GT(code->SegmentLength(i), 0);
            // Two neighbouring byte segments would pay for a second header and gain nothing, so
            // the cut must have merged them. Other modes are not checked.
            if (i > 0 && code->SegmentMode(i) == code->SegmentMode(i - 1) && code->SegmentMode(i) == TQREncode::kByte)
                ADD_FAILURE() << "two byte segments side by side";
            covered += code->SegmentLength(i);
        }
        // Segment lengths count input bytes, so their sum must be the text's size with nothing
        // lost or taken twice.
        EXPECT_EQ(covered, int(text.size()));
    }
}

}  // namespace
