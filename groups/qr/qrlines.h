#pragma once
// Rows or columns of a symbol as bit sets: bit i = module i. The mask choice works on these,
// a few word operations per column instead of a walk over every module.
#include <bit>
#include <cstdint>
#include <cstring>

namespace qrlines {

struct Line {
    std::uint64_t w[3];  // 192 bits: a column of 177 modules and four light ones on each side
};

// Bit i of the result = bit i + k of `a` (modules further along).
template <int K>
Line Ahead(const Line& a)
{
    return {{a.w[0] >> K | a.w[1] << (64 - K), a.w[1] >> K | a.w[2] << (64 - K), a.w[2] >> K}};
}

// Bit i of the result = bit i - k of `a` (modules before).
template <int K>
Line Behind(const Line& a)
{
    return {{a.w[0] << K, a.w[1] << K | a.w[0] >> (64 - K), a.w[2] << K | a.w[1] >> (64 - K)}};
}

inline Line operator&(const Line& a, const Line& b)
{
    return {{a.w[0] & b.w[0], a.w[1] & b.w[1], a.w[2] & b.w[2]}};
}

inline Line operator|(const Line& a, const Line& b)
{
    return {{a.w[0] | b.w[0], a.w[1] | b.w[1], a.w[2] | b.w[2]}};
}

inline Line operator^(const Line& a, const Line& b)
{
    return {{a.w[0] ^ b.w[0], a.w[1] ^ b.w[1], a.w[2] ^ b.w[2]}};
}

// The bits of `width` that are clear in `a`.
inline Line Not(const Line& a, const Line& width)
{
    return {{~a.w[0] & width.w[0], ~a.w[1] & width.w[1], ~a.w[2] & width.w[2]}};
}

// Bits that are equal in `a` and `b`, among those of `width`.
inline Line Equal(const Line& a, const Line& b, const Line& width)
{
    return Not(a ^ b, width);
}

// Most words counted are zero (rare patterns, small symbols), and popcount may be a library call.
inline int Count(const Line& a)
{
    int count = 0;
    for (std::uint64_t w : a.w)
        if (w != 0)
            count += std::popcount(w);
    return count;
}

inline Line FirstBits(int count)
{
    Line l{};
    for (int word = 0; word < 3; ++word, count -= 64)
        l.w[word] = count >= 64 ? ~std::uint64_t(0) : count > 0 ? (std::uint64_t(1) << count) - 1 : 0;
    return l;
}

inline void SetBit(Line& l, int i)
{
    l.w[i >> 6] |= std::uint64_t(1) << (i & 63);
}

// Bit i = byte i has any bit of `flags` set, for the first `count` bytes.
template <std::uint8_t Flags>
Line Gather(const std::uint8_t* bytes, int count)
{
    Line l{};
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= count; i += 8) {
            std::uint64_t v;
            std::memcpy(&v, bytes + i, 8);
            v &= Flags * 0x0101010101010101u;
            v |= v >> 4;  // fold every flag bit of a byte into its low bits
            v |= v >> 2;
            v |= v >> 1;
            v &= 0x0101010101010101u;                                      // byte j is 1 when flagged
            l.w[i >> 6] |= ((v * 0x0102040810204080u) >> 56) << (i & 63);  // byte j's bit to bit j
        }
    }
    for (; i < count; ++i)
        if (bytes[i] & Flags)
            SetBit(l, i);
    return l;
}

// Penalty of a masked symbol given as its dark modules, column by column.
int ColumnsPenalty(const Line* columns, int moduleCount);

}  // namespace qrlines
