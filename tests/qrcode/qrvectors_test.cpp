// Codewords, format and version information against the values published with the standard.
#include "groups/qr/qrencoder.h"
#include "tests/common/casename.h"
#include "tests/qrcode/qrtestutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Widens the bytes to int so that they compare directly with the literal vectors and a mismatch
// prints as numbers, not characters. The caller must make sure that count bytes are readable at p.
std::vector<int> Bytes(const std::uint8_t* p, int count)
{
    return std::vector<int>(p, p + count);
}

struct CodewordCase {
    const char* text;
    int level;
    // "01234567" gives 4 mode bits + 10 count bits + 10 + 10 + 7 digit bits = 41; "HELLO WORLD"
    // gives 4 + 9 + 5 * 11 + 6 = 74.
    int dataBits;  // before the terminator
    // Includes the terminator and the padding: 41 bits fill six codewords once terminated, and
    // alternating 0xEC and 0x11 bring them to the 16 of level 1.
    std::vector<int> data;
    std::vector<int> ec;
};

// Stable test names: text and level, not the bytes of the case.
void PrintTo(const CodewordCase& c, std::ostream* os)
{
    *os << c.text << " level " << c.level;
}

class QrCodeCodewords : public ::testing::TestWithParam<CodewordCase> {};

TEST_P(QrCodeCodewords, MatchPublishedVector)
{
    const CodewordCase& c = GetParam();
    auto code = std::make_unique<TQREncode>();
    // Version 0 leaves the choice to the encoder, which must settle on version 1 here. Length 0
    // makes it take the text up to its terminating zero.
    ASSERT_EQ(code->EncodeData(c.level, 0, 1, -1, c.text, 0), 1);
    EXPECT_EQ(code->Version(), 1);
    EXPECT_EQ(code->DataBitCount(), c.dataBits);
    EXPECT_EQ(Bytes(code->DataCodewords(), int(c.data.size())), c.data);
    // Asserted before the final codewords are read: 16 + 10 at level 1 and 13 + 13 at level 2 both
    // make 26, so the two comparisons below cover the whole symbol.
    ASSERT_EQ(code->TotalCodewords(), 26);
    // A single block: the data codewords come first, then the error-correction codewords.
    EXPECT_EQ(Bytes(code->FinalCodewords(), int(c.data.size())), c.data);
    EXPECT_EQ(Bytes(code->FinalCodewords() + c.data.size(), int(c.ec.size())), c.ec);
}

INSTANTIATE_TEST_SUITE_P(
    Standard, QrCodeCodewords,
    ::testing::Values(CodewordCase{"01234567",
                                   1,
                                   41,
                                   {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11,
                                    0xEC, 0x11},
                                   {0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}},
                      CodewordCase{"HELLO WORLD",
                                   2,
                                   74,
                                   {32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236},
                                   {168, 72, 22, 82, 217, 54, 156, 0, 46, 15, 180, 122, 16}},
                      CodewordCase{"HELLO WORLD",
                                   1,
                                   74,
                                   {32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17},
                                   {196, 35, 39, 119, 235, 215, 231, 226, 93, 23}}),
    [](const auto& info) {
        // Two cases share the text "HELLO WORLD", and gtest needs unique names within a suite, so
        // the level has to be part of the name.
        return testsupport::CaseName(info.param.text) + "_Level" + std::to_string(info.param.level);
    });

// The bit strings of the standard's segment examples, written as the data codewords.
TEST(QrCodeSegmentBits, StandardExamples)
{
    struct Case {
        const char* text;
        const char* bits;
    } cases[] = {
        {"01234567",
         "0001"
         "0000001000"
         "0000001100"
         "0101011001"
         "1000011"},
        {"AC-42",
         "0010"
         "000000101"
         "00111001110"
         "11100111001"
         "000010"},
        {"\x93\x5F\xE4\xAA",
         "1000"
         "00000010"
         "0110110011111"
         "1101010101010"},
    };
    for (const Case& c : cases) {
        auto code = std::make_unique<TQREncode>();
        // All three examples are short enough for level 3, the highest one. The bits compared stop
        // before the terminator, so the level does not affect them.
        ASSERT_EQ(code->EncodeData(3, 0, 1, -1, c.text, 0), 1) << c.text;
        const std::string expected = c.bits;
        // A wrong length ends the test here, before the loop builds a string that could not match
        // anyway.
        ASSERT_EQ(code->DataBitCount(), int(expected.size())) << c.text;
        std::string got;
        // Codewords are filled from the most significant bit down: bit 10 is in byte 1, shifted
        // right by 7 - 2 = 5.
        for (int i = 0; i < code->DataBitCount(); ++i)
            got += ((code->DataCodewords()[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
        EXPECT_EQ(got, expected) << c.text;
    }
}

// ISO/IEC 18004 Annex C: the 32 format information strings, levels L, M, Q, H by mask 0-7.
constexpr const char* kFormatStrings[4][8] = {
    {"111011111000100", "111001011110011", "111110110101010", "111100010011101", "110011000101111", "110001100011000",
     "110110001000001", "110100101110110"},
    {"101010000010010", "101000100100101", "101111001111100", "101101101001011", "100010111111001", "100000011001110",
     "100111110010111", "100101010100000"},
    {"011010101011111", "011000001101000", "011111100110001", "011101000000110", "010010010110100", "010000110000011",
     "010111011011010", "010101111101101"},
    {"001011010001001", "001001110111110", "001110011100111", "001100111010000", "000011101100010", "000001001010101",
     "000110100001100", "000100000111011"},
};

TEST(QrCodeFormatInformation, BothCopiesMatchPublishedTableForEveryLevelAndMask)
{
    // One encoder object serves all 32 combinations, so a module left over from the previous
    // symbol would show up as a wrong bit.
    auto code = std::make_unique<TQREncode>();
    for (int level = 0; level < 4; ++level) {
        for (int mask = 0; mask < 8; ++mask) {
            ASSERT_EQ(code->EncodeData(level, 0, 1, mask, "TESV", 0), 1);
            EXPECT_EQ(code->Mask(), mask);
            // The strings start with bit 14, so reading them in base 2 gives the same bit order as
            // the readers, which put bit i at 1 << i.
            const int expected = std::stoi(kFormatStrings[level][mask], nullptr, 2);
            EXPECT_EQ(qrtest::TopLeftFormatBits(*code), expected) << level << "/" << mask;
            EXPECT_EQ(qrtest::SplitFormatBits(*code), expected) << level << "/" << mask;
            // This module is dark whatever the level and mask. It lies just above bit 8 of the
            // split copy, and neither reader covers it.
            EXPECT_TRUE(code->IsDark(8, code->ModuleCount() - 8));
        }
    }
}

// ISO/IEC 18004 Annex D: version information of versions 7-40.
constexpr int kVersionInformation[34] = {
    0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928, 0x10B78, 0x1145D, 0x12A17,
    0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4, 0x191E1, 0x1AFAB, 0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75,
    0x1F250, 0x209D5, 0x216F0, 0x228BA, 0x2379F, 0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69};

TEST(QrCodeVersionInformation, BothAreasMatchPublishedTable)
{
    auto code = std::make_unique<TQREncode>();
    for (int version = 7; version <= 40; ++version) {
        // A single digit fits every version, so the forced version decides the size. Versions
        // below 7 carry no version information, hence the start of the loop and the table index
        // version - 7.
        ASSERT_EQ(code->EncodeData(0, version, 0, 0, "1", 0), 1);
        ASSERT_EQ(code->Version(), version);
        const int n = code->ModuleCount();
        int topRight = 0, bottomLeft = 0;
        // Bit i sits at row i / 3 of column n - 11 + i % 3, and transposed in the other area.
        for (int i = 0; i < 18; ++i) {
            // For version 7, n is 45: bit 0 is at column 34, row 0, and bit 17 at column 36, row
            // 5. The other area has bit 17 at column 5, row 36.
            topRight |= int(code->IsDark(n - 11 + i % 3, i / 3)) << i;
            bottomLeft |= int(code->IsDark(i / 3, n - 11 + i % 3)) << i;
        }
        EXPECT_EQ(topRight, kVersionInformation[version - 7]) << version;
        EXPECT_EQ(bottomLeft, kVersionInformation[version - 7]) << version;
    }
}

}  // namespace
