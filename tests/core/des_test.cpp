/*
 * Checks the DES block functions with known answers, against OpenSSL on random input, and for the
 * handling of bad arguments and parity bits. DesSetKey must fill a context before DesEncryptBlock
 * or DesDecryptBlock uses it, and one context serves both directions. Encrypt and Decrypt wrap
 * these two steps for a single 8-byte block, with a new context each time.
 */
#include "core/base/des.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The pointer is valid only while the array lives and is not changed, so it is passed straight
// into a call.
const std::uint8_t* U8(const QByteArray& b)
{
    return reinterpret_cast<const std::uint8_t*>(b.constData());
}

QByteArray Encrypt(const QByteArray& key, const QByteArray& block)
{
    DesContext ctx;
    // ASSERT_EQ cannot stand here, since it returns without a value and this function has to
    // return one.
    EXPECT_EQ(DesSetKey(U8(key), 8, 0, ctx), 0);
    QByteArray out(8, '\0');
    DesEncryptBlock(U8(block), reinterpret_cast<std::uint8_t*>(out.data()), ctx);
    return out;
}

QByteArray Decrypt(const QByteArray& key, const QByteArray& block)
{
    DesContext ctx;
    EXPECT_EQ(DesSetKey(U8(key), 8, 0, ctx), 0);
    QByteArray out(8, '\0');
    DesDecryptBlock(U8(block), reinterpret_cast<std::uint8_t*>(out.data()), ctx);
    return out;
}

TEST(DesCipher, PublishedKnownAnswers)
{
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},  // FIPS 81 "Now is t"
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
        // NBS validation set: variable plaintext and variable key with the others fixed.
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
        {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
        {"0101010101010102", "0000000000000000", "869EFD7F9F265A09"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encrypt(Hex(c.key), Hex(c.plain)).toHex().toUpper(), QByteArray(c.cipher)) << c.key;
        // Decryption starts from the listed cipher text, not from Encrypt's result, so errors that
        // cancel out in a round trip still show.
        EXPECT_EQ(Decrypt(Hex(c.key), Hex(c.cipher)).toHex().toUpper(), QByteArray(c.plain)) << c.key;
    }
}

TEST(DesCipher, AgreesWithOpenSslOnRandomKeysAndBlocksInPlace)
{
    QRandomGenerator gen(20261213);
    for (int i = 0; i < 2000; ++i) {
        std::uint8_t key[8], block[8];
        gen.fillRange(reinterpret_cast<quint32*>(key), 2);
        gen.fillRange(reinterpret_cast<quint32*>(block), 2);

        DES_cblock k, in, expected;
        DES_key_schedule ks;
        std::memcpy(k, key, 8);
        std::memcpy(in, block, 8);
        // Random keys seldom have the right parity; the checked variant would refuse them.
        DES_set_key_unchecked(&k, &ks);
        DES_ecb_encrypt(&in, &expected, &ks, DES_ENCRYPT);

        DesContext ctx;
        ASSERT_EQ(DesSetKey(key, 8, 0, ctx), 0);
        std::uint8_t data[8];
        std::memcpy(data, block, 8);
        // Source and target are the same array, so the function must take in the whole block
        // before it writes any of it.
        DesEncryptBlock(data, data, ctx);
        ASSERT_EQ(std::memcmp(data, expected, 8), 0) << "block " << i;
        DesDecryptBlock(data, data, ctx);
        ASSERT_EQ(std::memcmp(data, block, 8), 0) << "block " << i;
    }
}

TEST(DesCipher, SetKeyChecksModeBeforeLengthAndKeepsTheContext)
{
    const std::uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    DesContext ctx;
    // A known pattern in every byte makes any write by a refused call visible in the comparison
    // below.
    std::memset(&ctx, 0x5A, sizeof ctx);
    const DesContext before = ctx;
    EXPECT_EQ(DesSetKey(key, 7, 0, ctx), kDesBadKeyLength);
    EXPECT_EQ(DesSetKey(key, 8, 1, ctx), kDesBadMode);
    // Both arguments are wrong here, and the mode's error is the one reported.
    EXPECT_EQ(DesSetKey(key, 7, 1, ctx), kDesBadMode);
    EXPECT_EQ(DesSetKey(key, 9, 0, ctx), kDesBadKeyLength);
    EXPECT_EQ(std::memcmp(&ctx, &before, sizeof ctx), 0);

    DesContext mode0;
    // Mode 16 is accepted like 0. The context still holds the 0x5A pattern, so equality with mode0
    // also shows that a successful call overwrites what was there.
    EXPECT_EQ(DesSetKey(key, 8, 16, ctx), 0);
    EXPECT_EQ(DesSetKey(key, 8, 0, mode0), 0);
    EXPECT_EQ(std::memcmp(&ctx, &mode0, sizeof ctx), 0) << "the mode is only checked";
}

TEST(DesCipher, ParityBitsTakeNoPart)
{
    const QByteArray key = Hex("0123456789ABCDEF");
    const QByteArray block = Hex("4E6F772069732074");
    const QByteArray expected = Encrypt(key, block);
    // The lowest bit of each key byte is its parity bit. For the first byte, 01, flipping it gives
    // 00 and the same cipher text, while flipping the next bit gives 03 and must change the
    // result.
    for (int i = 0; i < 8; ++i) {
        QByteArray flipped = key;
        flipped[i] = static_cast<char>(flipped[i] ^ 1);
        EXPECT_EQ(Encrypt(flipped, block), expected) << "byte " << i;
        QByteArray other = key;
        other[i] = static_cast<char>(other[i] ^ 2);
        EXPECT_NE(Encrypt(other, block), expected) << "byte " << i;
    }
}

}  // namespace
