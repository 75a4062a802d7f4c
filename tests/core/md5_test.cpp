/*
 * Checks the program's own MD5 against fixed digests and against OpenSSL, both in one call through
 * Md5Of() and in steps through Md5Init(), Md5Update() and Md5Final(). Random input comes from
 * fixed seeds, so a failure can be repeated.
 */
#include "core/base/md5.h"

#include <openssl/evp.h>

#include <QRandomGenerator>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Returns the raw 16 bytes, not hex, so that they compare directly with Md5Of().
QByteArray OpenSslMd5(const QByteArray& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EXPECT_EQ(EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &size, EVP_md5(), nullptr), 1);
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(size));
}

QByteArray RandomBytes(int n, quint32 seed)
{
    QByteArray b(n, '\0');
    QRandomGenerator gen(seed);
    for (char& c : b)
        c = static_cast<char>(gen.bounded(256));
    return b;
}

TEST(Md5Digest, Rfc1321TestSuite)
{
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5Of(c.text).toHex(), QByteArray(c.digest)) << c.text;
}

TEST(Md5Digest, AgreesWithOpenSslAcrossPaddingBoundaries)
{
    const QByteArray data = RandomBytes(70000, 7);
    // MD5 works on blocks of 64 bytes, and padding adds at least 9. A rest of 55 bytes still fits,
    // 55 + 9 = 64, while 56 needs a further block; 0 to 200 crosses that edge three times.
    for (int n = 0; n <= 200; ++n)
        ASSERT_EQ(Md5Of(data.left(n)), OpenSslMd5(data.left(n))) << n;
    EXPECT_EQ(Md5Of(data), OpenSslMd5(data));
}

TEST(Md5Digest, PiecesGiveTheDigestOfTheWhole)
{
    const QByteArray data = RandomBytes(5000, 11);
    const QByteArray whole = OpenSslMd5(data);
    // Sizes on both sides of the padding edge and of the block size, so that pieces end before, at
    // and after a block's end.
    for (int piece : {1, 3, 55, 56, 63, 64, 65, 127, 1000}) {
        Md5Context ctx;
        Md5Init(ctx);
        for (qsizetype at = 0; at < data.size(); at += piece) {
            // The last piece may be shorter: pieces of 127 leave 5000 - 39 * 127 = 47 bytes.
            Md5Update(ctx, data.constData() + at,
                      static_cast<std::size_t>(std::min<qsizetype>(piece, data.size() - at)));
            Md5Update(ctx, data.constData(), 0);  // an empty update changes nothing
        }
        std::uint8_t digest[16];
        Md5Final(digest, ctx);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest), 16), whole) << "pieces of " << piece;

        Md5Context zero;
        std::memset(&zero, 0, sizeof zero);
        // Compares the whole struct, padding bytes included, so clearing it member by member might
        // not be enough.
        EXPECT_EQ(std::memcmp(&ctx, &zero, sizeof ctx), 0) << "Final clears the context";
    }
}

}  // namespace
