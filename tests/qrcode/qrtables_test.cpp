// The typed-in capacity tables are checked against each other and against the symbol geometry.
#include "groups/qr/qrtables.h"

#include <gtest/gtest.h>

namespace {

// Modules left for data and error correction once every function pattern is drawn.
int DataModules(int version)
{
    const int n = 4 * version + 17;
    int modules = n * n - 3 * 64 - 2 * 15 - 1 - 2 * (n - 16);  // finders, format, dark module, timing
    if (version >= 2) {
        const int k = version / 7 + 2;               // alignment centres per axis, 6 included
        modules -= 25 * (k * k - 3) - 10 * (k - 2);  // minus the overlaps with the timing patterns
    }
    if (version >= 7)
        modules -= 36;
    return modules;
}

TEST(QrCodeTables, BlocksAddUpToCodewordCounts)
{
    for (int v = 1; v <= qrtables::kMaxVersion; ++v) {
        const auto& t = qrtables::kVersions[v];
        EXPECT_EQ(t.totalCodewords, DataModules(v) / 8) << v;
        for (int level = 0; level < 4; ++level) {
            const auto& b = t.blocks[level];
            EXPECT_EQ(b.count1 * b.total1 + b.count2 * b.total2, t.totalCodewords) << v << "/" << level;
            EXPECT_EQ(b.count1 * b.data1 + b.count2 * b.data2, t.dataCodewords[level]) << v << "/" << level;
            if (b.count2 != 0) {
                EXPECT_EQ(b.data2, b.data1 + 1) << v << "/" << level;
                EXPECT_EQ(b.total2 - b.data2, b.total1 - b.data1) << v << "/" << level;
            }
            EXPECT_NE(qrtables::GeneratorExponents(b.total1 - b.data1), nullptr) << v << "/" << level;
        }
        for (int level = 1; level < 4; ++level)
            EXPECT_LT(t.dataCodewords[level], t.dataCodewords[level - 1]) << v;
    }
}

TEST(QrCodeTables, AlignmentCentresSpanTheSymbolEvenly)
{
    for (int v = 2; v <= qrtables::kMaxVersion; ++v) {
        const auto& a = qrtables::kVersions[v].alignment;
        int count = 0;
        while (count < 7 && a[count] != 0)
            ++count;
        ASSERT_EQ(count, v / 7 + 1) << v;
        EXPECT_EQ(a[count - 1], 4 * v + 10) << v;  // the last lies 7 modules from the far edge
        for (int i = 1; i < count; ++i) {
            EXPECT_EQ(a[i] % 2, 0) << v;
            EXPECT_EQ(a[i] - a[i - 1], a[count - 1] - a[count - 2]) << v;  // equal steps after the first
        }
    }
}

// Annex A generator of 7 codewords: x^7 + a^87 x^6 + a^229 x^5 + a^146 x^4 + a^149 x^3 + a^238 x^2 + a^102 x + a^21.
TEST(QrCodeTables, GeneratorMatchesAnnexA)
{
    const std::uint8_t* g = qrtables::GeneratorExponents(7);
    ASSERT_NE(g, nullptr);
    const int expected[7] = {87, 229, 146, 149, 238, 102, 21};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(g[i], expected[i]) << i;
    EXPECT_EQ(qrtables::GeneratorExponents(8), nullptr);
}

}  // namespace
