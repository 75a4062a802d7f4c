/*
 * Computes MD5 digests (RFC 1321), piece by piece or in one call through Md5Of. Md5Init comes
 * first, then Md5Update with pieces of any size, then Md5Final. The context carries the four
 * chaining words, the message length in bits and a buffer for the bytes that do not fill a 64-byte
 * block yet. Transform mixes one block into the words. How full the buffer is gets derived from
 * the bit count, not stored.
 */
#include "core/base/md5.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using std::uint32_t;

// MD5 reads its words lowest byte first. The memcpy allows any alignment, which matters because
// Md5Update passes pointers straight into the caller's data.
inline uint32_t LoadLe(const std::uint8_t* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else {
        return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    }
}

inline void StoreLe(uint32_t v, std::uint8_t* p)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// F and G in the forms that need one operation less than the RFC's, same results.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// Takes x where z has a 1 bit and y where it has a 0 bit: x=1, y=0, z=1 gives 0 ^ (1 & 1) = 1,
// which is x.
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// Expands to two statements, so it needs braces under an if or a loop. Just the first of the four
// words changes; the sums wrap modulo 2^32, which uint32_t provides.
#define MD5_STEP(f, a, b, c, d, x, t, s)                                                                               \
    (a) += f((b), (c), (d)) + (x) + (t);                                                                               \
    (a) = std::rotl((a), (s)) + (b)

void Transform(uint32_t* state, const std::uint8_t* block)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLe(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // Instead of moving values between the words, each step names them one place further on, so
    // four steps renew each word once. This round takes the block's words in order.
    MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22);
    MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22);
    MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22);
    MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22);

    // Round two starts at word 1 and goes on by 5 modulo 16: 1, 6, 11, 0 and so on.
    MD5_STEP(MD5_G, a, b, c, d, x[1], 0xf61e2562, 5);
    MD5_STEP(MD5_G, d, a, b, c, x[6], 0xc040b340, 9);
    MD5_STEP(MD5_G, c, d, a, b, x[11], 0x265e5a51, 14);
    MD5_STEP(MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
    MD5_STEP(MD5_G, a, b, c, d, x[5], 0xd62f105d, 5);
    MD5_STEP(MD5_G, d, a, b, c, x[10], 0x02441453, 9);
    MD5_STEP(MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14);
    MD5_STEP(MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
    MD5_STEP(MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5);
    MD5_STEP(MD5_G, d, a, b, c, x[14], 0xc33707d6, 9);
    MD5_STEP(MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14);
    MD5_STEP(MD5_G, b, c, d, a, x[8], 0x455a14ed, 20);
    MD5_STEP(MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5);
    MD5_STEP(MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9);
    MD5_STEP(MD5_G, c, d, a, b, x[7], 0x676f02d9, 14);
    MD5_STEP(MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

    // Round three starts at word 5 and goes on by 3 modulo 16: 5, 8, 11, 14, 1.
    MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23);
    MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23);
    MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23);
    MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23);

    // Round four starts at word 0 and goes on by 7 modulo 16: 0, 7, 14, 5.
    MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21);
    MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21);
    MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21);
    MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21);

    // Adding to the old state chains this block to those before it. Without the sum, the 64 steps
    // could be run backwards by anyone who knows the block.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I
#undef MD5_STEP

}  // namespace

void Md5Init(Md5Context& context)
{
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    context.bitCount = 0;
}

void Md5Update(Md5Context& context, const void* data, std::size_t count)
{
    const auto* in = static_cast<const std::uint8_t*>(data);
    // Must be read before bitCount grows. After 70 bytes bitCount is 560, and (560 >> 3) & 63 = 6
    // bytes wait in the buffer.
    std::size_t used = static_cast<std::size_t>((context.bitCount >> 3) & 63);
    context.bitCount += static_cast<std::uint64_t>(count) << 3;
    if (used > 0) {
        const std::size_t take = std::min<std::size_t>(64 - used, count);
        std::memcpy(context.buffer + used, in, take);
        in += take;
        count -= take;
        used += take;
        // Still no whole block, so the bytes stay in the buffer for the next call.
        if (used < 64)
            return;
        Transform(context.state, context.buffer);
    }
    for (; count >= 64; count -= 64, in += 64)
        Transform(context.state, in);
    // The buffer is free here: it was empty on entry or Transform has just used it up. The rest,
    // at most 63 bytes, goes to its front.
    if (count > 0)
        std::memcpy(context.buffer, in, count);
}

void Md5Final(std::uint8_t* digest, Md5Context& context)
{
    std::uint8_t tail[72] = {0x80};
    const std::size_t used = static_cast<std::size_t>((context.bitCount >> 3) & 63);
    // Padding brings the message to 56 modulo 64, leaving 8 bytes for the length. With 3 bytes
    // used it is 53 long, with 60 used it is 60. With 56 used it takes a full 64, since the 0x80
    // byte must always fit in.
    const std::size_t padding = (used < 56 ? 56 : 120) - used;
    // The length is copied out before the padding goes through Md5Update, which would count the
    // padding in bitCount as well.
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<std::uint8_t>(context.bitCount >> (8 * i));
    Md5Update(context, tail, padding);
    Md5Update(context, length, 8);
    for (int i = 0; i < 4; ++i)
        StoreLe(context.state[i], digest + 4 * i);
    // After this the context needs Md5Init before another message, as zeros are not MD5's starting
    // words.
    std::memset(&context, 0, sizeof context);
}

QByteArray Md5Of(QByteArrayView bytes)
{
    Md5Context context;
    Md5Init(context);
    Md5Update(context, bytes.data(), static_cast<std::size_t>(bytes.size()));
    // May start uninitialized because Md5Final writes all 16 bytes, four from each state word.
    QByteArray digest(16, Qt::Uninitialized);
    Md5Final(reinterpret_cast<std::uint8_t*>(digest.data()), context);
    return digest;
}
