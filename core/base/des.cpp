/*
 * Encrypts and decrypts single 8-byte blocks with DES. DesSetKey must succeed first: it expands
 * the key into sixteen pairs of subkey words, stored once in round order and once reversed. Both
 * block functions then run the same Crypt routine and differ only in the schedule they hand it.
 * The S-boxes and the P permutation are merged into lookup tables at compile time, and the halves
 * are kept rotated by one bit during the rounds to suit those tables.
 */
#include "core/base/des.h"

#include <array>
#include <bit>

namespace {

using std::uint32_t;
using std::uint8_t;

// Key bits in DES numbering, where 1 is the top bit of the first byte. The first 28 entries fill
// C, the rest D. Multiples of 8 do not occur, so the lowest bit of each key byte has no influence.
constexpr uint8_t kPc1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                              35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                              46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr uint8_t kPc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                              26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                              51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// Left rotations before each round's subkey is taken. They accumulate and add up to 28, a full
// turn of C and D.
constexpr uint8_t kRotations[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Each box is four rows of 16, flattened, so an entry is found at row * 16 + column.
constexpr uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8, 14, 6,  11, 3,  4, 9, 7, 2,  13, 12, 0, 5, 10, 3,  13, 4,  7, 15, 2,  8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0,  14, 7, 11, 10, 4,  13, 1, 5, 8, 12, 6,  9,  3, 2, 15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0, 8, 13, 3,  12, 9, 7, 5, 10, 6, 1, 13, 0,  11, 7, 4, 9, 1,  10, 14, 3, 5, 12, 2,  15, 8, 6,
     1, 4,  11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5,  9, 2, 6,  11, 13, 8, 1, 4, 10, 7,  9,  5, 0, 15, 14, 2,  3, 12},
    {13, 2,  8, 4, 6, 15, 11, 1, 10, 9, 3,  14, 5,  0, 12, 7, 1, 15, 13, 8, 10, 3,  7, 4,  12, 5,  6, 11, 0, 14, 9, 2,
     7,  11, 4, 1, 9, 12, 14, 2, 0,  6, 10, 13, 15, 3, 5,  8, 2, 1,  14, 7, 4,  10, 8, 13, 15, 12, 9, 0,  3, 5,  6, 11},
};

// SP[i][v]: S-box i applied to the 6-bit input v (row from the outer bits, column from the
// inner four), placed at its nibble and run through P; stored rotated right by one bit,
// the form in which the rounds keep both halves.
constexpr std::array<std::array<uint32_t, 64>, 8> MakeSpTables()
{
    std::array<std::array<uint32_t, 64>, 8> sp{};
    for (int box = 0; box < 8; ++box) {
        for (uint32_t v = 0; v < 64; ++v) {
            // For v = 37 (100101) the outer bits give row 3 and the inner ones column 2. Box 0
            // holds 8 there, which becomes 0x80000000; P moves that bit to 0x00800000, and the
            // rotation stores 0x00400000.
            const uint32_t row = ((v >> 4) & 2) | (v & 1);
            const uint32_t column = (v >> 1) & 0xF;
            const uint32_t s = static_cast<uint32_t>(kSBoxes[box][row * 16 + column]) << (28 - 4 * box);
            uint32_t p = 0;
            for (int i = 0; i < 32; ++i) {
                // P lists sources: output bit i + 1 comes from input bit kP[i], both counted from
                // the top.
                if (s & (0x80000000u >> (kP[i] - 1)))
                    p |= 0x80000000u >> i;
            }
            sp[box][v] = std::rotr(p, 1);
        }
    }
    return sp;
}

constexpr auto kSp = MakeSpTables();

// Swaps the bit groups of `a` selected by mask << shift with those of `b` selected by mask;
// doing it twice undoes it.
inline void SwapBits(uint32_t& a, uint32_t& b, int shift, uint32_t mask)
{
    // t marks the positions where the two groups differ, and flipping those in both words
    // exchanges them. With a = 0xF0, b = 0, shift 4 and mask 0x0F, t is 0x0F, so b becomes 0x0F
    // and a becomes 0.
    const uint32_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}

// Five group swaps do the work of a 64-entry bit table. Their order and the argument order, which
// alternates between l and r, both matter to the result.
inline void InitialPermutation(uint32_t& l, uint32_t& r)
{
    SwapBits(l, r, 4, 0x0F0F0F0Fu);
    SwapBits(l, r, 16, 0x0000FFFFu);
    SwapBits(r, l, 2, 0x33333333u);
    SwapBits(r, l, 8, 0x00FF00FFu);
    SwapBits(l, r, 1, 0x55555555u);
}

// The same swaps in reverse order; as each one undoes itself, this is the exact inverse of
// InitialPermutation.
inline void FinalPermutation(uint32_t& l, uint32_t& r)
{
    SwapBits(l, r, 1, 0x55555555u);
    SwapBits(r, l, 8, 0x00FF00FFu);
    SwapBits(r, l, 2, 0x33333333u);
    SwapBits(l, r, 16, 0x0000FFFFu);
    SwapBits(l, r, 4, 0x0F0F0F0Fu);
}

// With r held rotated right by one bit, the expansion's 6-bit groups 0, 2, 4, 6 sit at
// shifts 26, 18, 10, 2 of r, and groups 1, 3, 5, 7 at the same shifts of r rotated left by 4.
// The subkeys are laid out the same way, k[0] for the even groups and k[1] for the odd.
inline uint32_t Feistel(uint32_t r, const uint32_t* k)
{
    const uint32_t even = r ^ k[0];
    const uint32_t odd = std::rotl(r, 4) ^ k[1];
    // Each table fills its own four bit positions, so the XORs merely assemble the word. The key
    // is already mixed in, and the mask discards the two bits between neighbouring groups.
    return kSp[0][(even >> 26) & 0x3F] ^ kSp[2][(even >> 18) & 0x3F] ^ kSp[4][(even >> 10) & 0x3F]
        ^ kSp[6][(even >> 2) & 0x3F] ^ kSp[1][(odd >> 26) & 0x3F] ^ kSp[3][(odd >> 18) & 0x3F]
        ^ kSp[5][(odd >> 10) & 0x3F] ^ kSp[7][(odd >> 2) & 0x3F];
}

inline uint32_t LoadBe(const uint8_t* p)
{
    // Built from bytes, so the result does not depend on the byte order of the machine.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

inline void StoreBe(uint32_t v, uint8_t* p)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Both halves are loaded before anything is stored, so in and out may be the same buffer. keys
// must hold 32 words, two for each round.
void Crypt(const uint8_t* in, uint8_t* out, const uint32_t* keys)
{
    uint32_t l = LoadBe(in);
    uint32_t r = LoadBe(in + 4);
    InitialPermutation(l, r);
    l = std::rotr(l, 1);
    r = std::rotr(r, 1);
    // Two rounds per pass let l and r trade roles without being swapped. The last pass, round =
    // 14, uses keys 28 to 31.
    for (int round = 0; round < 16; round += 2) {
        l ^= Feistel(r, keys + 2 * round);
        r ^= Feistel(l, keys + 2 * round + 2);
    }
    // The last round does not swap the halves: the output is R16 L16.
    l = std::rotl(l, 1);
    r = std::rotl(r, 1);
    FinalPermutation(r, l);
    StoreBe(r, out);
    StoreBe(l, out + 4);
}

}  // namespace

// Fills both schedules in one call, so a context serves either direction. Returns 0 on success;
// the mode is checked before the length, and a rejected call leaves the context as it was.
int DesSetKey(const uint8_t* key, int keyLength, int mode, DesContext& context)
{
    if (mode != 0 && mode != 16)
        return kDesBadMode;
    if (keyLength != 8)
        return kDesBadKeyLength;

    auto keyBit = [key](int n) { return (key[(n - 1) / 8] >> (7 - (n - 1) % 8)) & 1; };
    // C and D as 28-bit values, bit 1 of each at the top.
    uint32_t c = 0, d = 0;
    for (int i = 0; i < 28; ++i) {
        c = (c << 1) | static_cast<uint32_t>(keyBit(kPc1[i]));
        d = (d << 1) | static_cast<uint32_t>(keyBit(kPc1[28 + i]));
    }
    for (int round = 0; round < 16; ++round) {
        for (int n = 0; n < kRotations[round]; ++n) {
            // A rotation within 28 bits: the shift by 27 brings the top bit round to the bottom,
            // and the mask clears what spilled into bit 28.
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
        }
        const std::uint64_t cd = (std::uint64_t{c} << 28) | d;
        uint32_t groups[8] = {};
        for (int i = 0; i < 48; ++i) {
            // Position 1 of the joined C and D is bit 55, so position n is reached by shifting 56
            // - n; the first entry, 14, shifts by 42.
            const int bit = static_cast<int>((cd >> (56 - kPc2[i])) & 1);
            groups[i / 6] = (groups[i / 6] << 1) | static_cast<uint32_t>(bit);
        }
        uint32_t even = 0, odd = 0;
        // Places the groups at shifts 26, 18, 10 and 2, exactly where Feistel looks them up. The
        // two layouts have to change together.
        for (int g = 0; g < 4; ++g) {
            even |= groups[2 * g] << (26 - 8 * g);
            odd |= groups[2 * g + 1] << (26 - 8 * g);
        }
        context.encrypt[2 * round] = even;
        context.encrypt[2 * round + 1] = odd;
        // Decryption applies the subkeys backwards: round 0 lands in words 30 and 31. Only the
        // pairs are reversed; within a pair the even word stays first.
        context.decrypt[2 * (15 - round)] = even;
        context.decrypt[2 * (15 - round) + 1] = odd;
    }
    return 0;
}

void DesEncryptBlock(const uint8_t* in, uint8_t* out, const DesContext& context)
{
    Crypt(in, out, context.encrypt);
}

// Undoes DesEncryptBlock for the same context. Both handle exactly 8 bytes, so dividing longer
// data into blocks is up to the caller.
void DesDecryptBlock(const uint8_t* in, uint8_t* out, const DesContext& context)
{
    Crypt(in, out, context.decrypt);
}
