// How a text is cut into segments: classification and the two cost-driven merge steps.
#include "groups/qr/qrencoder.h"
#include "tests/common/casename.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

// Segments as "N3 B4 A2 K2" (mode letter and length in input bytes).
std::string Segments(const TQREncode& code)
{
    static const char kLetters[] = "NABK";
    std::string s;
    for (int i = 0; i < code.SegmentCount(); ++i) {
        if (!s.empty())
            s += ' ';
        s += kLetters[code.SegmentMode(i)] + std::to_string(code.SegmentLength(i));
    }
    return s;
}

struct SegmentCase {
    const char* text;
    const char* segments;
    int dataBits;
};

// Stable test names: the text (other bytes as hex) and its segments.
void PrintTo(const SegmentCase& c, std::ostream* os)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (const char* p = c.text; *p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        if (b >= 0x21 && b < 0x7F)
            *os << *p;
        else
            *os << 'x' << kHex[b >> 4] << kHex[b & 15];
    }
    *os << " is " << c.segments;
}

class QrCodeSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(QrCodeSegments, CutAndMerged)
{
    const SegmentCase& c = GetParam();
    auto code = std::make_unique<TQREncode>();
    ASSERT_EQ(code->EncodeData(0, 0, 1, 0, c.text, 0), 1);
    EXPECT_EQ(Segments(*code), c.segments);
    EXPECT_EQ(code->DataBitCount(), c.dataBits);
}

// Costs in versions 1-9: numeric 14 + 10/3 per digit, alphanumeric 13 + 11/2 per character,
// byte 12 + 8 per byte, Kanji 12 + 13 per pair.
INSTANTIATE_TEST_SUITE_P(
    Rules, QrCodeSegments,
    ::testing::Values(SegmentCase{"01234567", "N8", 41}, SegmentCase{"HELLO WORLD", "A11", 74},
                      SegmentCase{"hello", "B5", 52},
                      // Kanji pairs, and a lead byte without a valid second byte.
                      SegmentCase{"\x93\x5F\xE4\xAA", "K4", 38}, SegmentCase{"\x93\x3F", "B2", 28},
                      SegmentCase{"\xEB\xBF\xEB\xC0", "B4", 44}, SegmentCase{"\x9F\xFC\xE0\x40", "K4", 38},
                      SegmentCase{"\x9F\xFD", "B2", 28},
                      // A digit beside a letter is cheaper as one alphanumeric run, repeatedly.
                      SegmentCase{"A1", "A2", 24}, SegmentCase{"1A2B3C", "A6", 46},
                      // Between byte runs five digits are cheaper as bytes, six are not.
                      SegmentCase{"abc12345def", "B11", 100}, SegmentCase{"abc123456def", "B3 N6 B3", 106},
                      // The letter before the digits goes to the byte run on its left ...
                      SegmentCase{"abA123456", "B3 N6", 70},
                      // ... or to the byte run on its right ...
                      SegmentCase{"123456Aab", "N6 B3", 70},
                      // ... on both sides in turn.
                      SegmentCase{"abA123456Bcd", "B3 N6 B3", 106},
                      // Joining alphanumeric characters as numbers beside bytes: merged into the bytes.
                      SegmentCase{"ab1A", "B4", 44},
                      SegmentCase{"a\x93\x5F"
                                  "b",
                                  "B4", 44}),
    [](const auto& info) { return testsupport::CaseName(std::string(info.param.segments) + " " + info.param.text); });

// Runs long enough to leave versions 1-9 are cut again with the wider count fields.
TEST(QrCodeSegmentGroups, WiderCountFieldsChangeTheCut)
{
    // 300 bytes need versions 10+, where a byte header costs 20 bits: 6 digits between byte
    // runs stay numeric in 1-9 (see above) but join the bytes once headers cost 20.
    std::string text(150, 'x');
    text += "123456";
    text += std::string(150, 'y');
    auto code = std::make_unique<TQREncode>();
    ASSERT_EQ(code->EncodeData(0, 0, 1, 0, text.c_str(), 0), 1);
    EXPECT_GE(code->Version(), 10);
    EXPECT_EQ(Segments(*code), "B306");
}

}  // namespace
