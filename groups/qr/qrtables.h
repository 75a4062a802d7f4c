#pragma once
#include <array>
#include <cstdint>

// Constant tables of QR Code model 2 (ISO/IEC 18004): symbol capacities, error-correction
// block structure, alignment pattern positions and GF(256) arithmetic.
namespace qrtables {

constexpr int kMaxVersion = 40;

// One error-correction layout: `count1` blocks of `total1` codewords carrying `data1` data
// codewords each, then `count2` blocks with one data codeword more (count2 may be 0).
struct BlockLayout {
    std::uint8_t count1, total1, data1;
    std::uint8_t count2 = 0, total2 = 0, data2 = 0;
};

struct VersionTable {
    std::uint16_t totalCodewords;
    std::array<std::uint16_t, 4> dataCodewords;  // per level L, M, Q, H
    std::array<BlockLayout, 4> blocks;           // per level L, M, Q, H
    std::array<std::uint8_t, 7> alignment;       // centres after the leading 6, 0 ends the list
};

// Indexed by version 1-40 (entry 0 unused).
extern const std::array<VersionTable, kMaxVersion + 1> kVersions;

// GF(256) over x^8 + x^4 + x^3 + x^2 + 1: exp has 255 entries, log[0] is unused.
extern const std::array<std::uint8_t, 256> kGfExp;
extern const std::array<std::uint8_t, 256> kGfLog;

// Generator polynomial of `ecCount` error-correction codewords: the exponents of the
// coefficients of x^(ecCount-1) down to x^0 (the leading coefficient 1 is implied).
// Null for a count no version uses.
const std::uint8_t* GeneratorExponents(int ecCount);

// Character-count indicator width of `mode` (0 numeric, 1 alphanumeric, 2 byte, 3 Kanji)
// for the versions group 0 (1-9), 1 (10-26) or 2 (27-40).
int CountBits(int mode, int group);

}  // namespace qrtables
