/*
 * Checks the sealing of texts by building the same container a second time with OpenSSL and
 * comparing the bytes, then by damaging containers and looking at what opening reports. A
 * container is a seven-byte tag, the 16-byte MD5 of the text, nine zero bytes, and the text padded
 * with zeros and encrypted in blocks of eight. The key depends on that digest and on a two-byte
 * constant, which the settings can replace. The fixture's own data folder keeps such a replacement
 * inside one test.
 */
#include "core/base/inifile.h"
#include "core/base/sealedtext.h"
#include "tests/common/datafolder.h"
#include "tests/common/testsupport.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>
#include <openssl/evp.h>

#include <cstring>
#include <gtest/gtest.h>

namespace {

QByteArray OutsideMd5(const QByteArray& data)
{
    // The buffer has room for the longest digest OpenSSL knows; the call sets size to the 16 bytes
    // MD5 really fills, and only those are returned.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &size, EVP_md5(), nullptr);
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(size));
}

// The container built from the layout alone, with OpenSSL's MD5 and DES.
QByteArray ExpectedContainer(const QByteArray& text, QByteArray constant)
{
    const QByteArray digest = OutsideMd5(text);
    // The key is made from the digest, which the container holds, and the constant. Opening can
    // therefore rebuild it before it knows the text.
    const QByteArray key = OutsideMd5(digest + constant).left(8);
    DES_cblock k;
    std::memcpy(k, key.constData(), 8);
    DES_key_schedule schedule;
    // The unchecked call takes the key bytes as they are. A checked one would refuse most digests
    // for their parity bits.
    DES_set_key_unchecked(&k, &schedule);
    QByteArray data = text;
    // The outer remainder keeps a text that already fills its blocks from getting another one: 8
    // bytes get (8 - 0) % 8 = 0 zeros, 9 bytes get 7 and end at 16.
    data.append(QByteArray((8 - text.size() % 8) % 8, '\0'));
    // Each block is encrypted in place and independently of its neighbours.
    for (qsizetype at = 0; at < data.size(); at += 8) {
        auto* block = reinterpret_cast<DES_cblock*>(data.data() + at);
        DES_ecb_encrypt(block, block, &schedule, DES_ENCRYPT);
    }
    return "tesvari" + digest + QByteArray(9, '\0') + data;
}

const QByteArray kBuiltIn("\x5A\xC3", 2);

class SealedText : public ::testing::Test {
protected:
    void SetConstant(const QString& value)
    {
        // ASSERT returns only from this helper, so the calling test still goes on after a failed
        // write.
        ASSERT_TRUE(TIniFile(data_.ConfigPath()).WriteString("SETTINGS", "SEALCONSTANT", value));
    }
    testsupport::ScopedDataFolder data_;
};

TEST_F(SealedText, ContainersMatchAnIndependentBuildByteForByte)
{
    // Lengths 1, 7, 8 and 9 lie on both sides of a block edge, where padding goes wrong first.
    for (const QByteArray& text :
         {QByteArray("x"), QByteArray("1234567"), QByteArray("12345678"), QByteArray("123456789"),
          QByteArray(R"({"users":["a","b"]})"), QByteArray("密码 with UTF-8"), QByteArray(1000, '\x7f')}) {
        const QByteArray expected = ExpectedContainer(text, kBuiltIn);
        const QByteArray container = SealText(text);
        EXPECT_EQ(container.toHex(), expected.toHex()) << text.left(20).toStdString();
        // The 32 bytes are tag, digest and gap (7 + 16 + 9). A text of 9 bytes gives (9 + 7) / 8 *
        // 8 = 16 more, 48 in all.
        EXPECT_EQ(container.size(), 32 + (text.size() + 7) / 8 * 8);
        EXPECT_EQ(SealTextToHex(text), QString::fromLatin1(expected.toHex().toUpper()));
        QByteArray plain;
        EXPECT_EQ(UnsealText(container, plain), kSealOk);
        EXPECT_EQ(plain, text);
        EXPECT_EQ(UnsealTextFromHex(SealTextToHex(text)), text);
    }
}

TEST_F(SealedText, BuiltInConstantNeverChanges)
{
    // Written with Python's hashlib and the openssl command line; remembered passwords
    // stored by earlier versions must keep opening.
    EXPECT_EQ(SealTextToHex("secret"),
              "746573766172695EBE2294ECD0E0F08EAB7690D2A6EE69000000000000000000AAF5559C32A71F42");
    EXPECT_EQ(UnsealTextFromHex(u"74657376617269D18902DD4CC8DF459A9E769DC749888D000000000000000000A1D3E58"
                                u"856EE6858250222ACDC2836B8"),
              QByteArray("密码123"));
}

TEST_F(SealedText, ConstantComesFromTheSettings)
{
    const QByteArray sealedWithBuiltIn = SealText("secret");
    SetConstant("12aB");
    EXPECT_EQ(SealText("secret"), ExpectedContainer("secret", QByteArray("\x12\xAB", 2)));
    QByteArray plain;
    // Another constant means another key, so the decrypted text no longer fits its digest.
    EXPECT_EQ(UnsealText(sealedWithBuiltIn, plain), kSealBroken);

    // The constant must be exactly four hex digits. "0x12" has the right length and would pass a
    // number parser that accepts prefixes, yet it falls back to the built-in constant as the
    // others do. Sealing uses no random part, so equal bytes prove the fallback.
    for (const char* bad : {"12", "12345", "XYZW", "0x12"}) {
        SetConstant(bad);
        EXPECT_EQ(SealText("secret"), sealedWithBuiltIn) << bad;
    }
}

TEST_F(SealedText, ShortOrForeignContainersLeaveTheTextUntouched)
{
    const QByteArray container = SealText("x");
    ASSERT_EQ(container.size(), 40);
    // The starting value shows whether a failed call wrote to its output. These containers are
    // turned down before any text is produced; failures found later, by the digest, do overwrite
    // it, as tests below show.
    QByteArray plain = "before";
    // 39 bytes leave the header with less than one whole block.
    EXPECT_EQ(UnsealText(container.left(39), plain), kSealBroken);
    EXPECT_EQ(UnsealText({}, plain), kSealBroken);
    QByteArray foreign = container;
    foreign[0] = 'T';
    EXPECT_EQ(UnsealText(foreign, plain), kSealBroken);
    EXPECT_EQ(plain, "before");
}

TEST_F(SealedText, AnyChangeToDigestOrDataIsDetected)
{
    const QByteArray container = SealText("a remembered password");
    // The seven tag bytes are left out here. The digest lies at 7 to 22 and the data from 32 on; a
    // change to the digest spoils the key as well as the comparison.
    for (qsizetype at = 7; at < container.size(); ++at) {
        if (at >= 23 && at < 32)
            continue;  // the zero gap carries nothing
        QByteArray changed = container;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        QByteArray plain;
        EXPECT_EQ(UnsealText(changed, plain), kSealBroken) << "offset " << at;
    }
}

TEST_F(SealedText, OnlyWholeBlocksAreDecrypted)
{
    QByteArray plain;
    // A short text's zero padding still ends it, so trailing odd bytes do not matter...
    EXPECT_EQ(UnsealText(SealText("abc") + "\x01\x02\x03\x04\x05", plain), kSealOk);
    EXPECT_EQ(plain, "abc");
    // ...but a text that fills its block runs on into them: the digest then fails.
    EXPECT_EQ(UnsealText(SealText("abcdefgh") + "\x01\x02\x03\x04\x05", plain), kSealBroken);
    EXPECT_EQ(plain, QByteArray("abcdefgh\x01\x02\x03\x04\x05"));
}

TEST_F(SealedText, ZeroBytesInsideDoNotSurvive)
{
    QByteArray plain;
    // The explicit length keeps the inner zero in the sealed text. The digest covers all five
    // bytes, but opening ends the text at the first zero, so "ab" is compared with the digest of
    // the longer text.
    EXPECT_EQ(UnsealText(SealText(QByteArray("ab\0cd", 5)), plain), kSealBroken);
    EXPECT_EQ(plain, "ab");
}

TEST_F(SealedText, HexForms)
{
    EXPECT_EQ(SealTextToHex(""), "");
    EXPECT_EQ(SealTextToHex("same"), SealTextToHex("same"));
    // Two digits for each of the 40 bytes of the smallest container.
    EXPECT_EQ(SealTextToHex("x").size(), 80);

    const QString hex = SealTextToHex("pass word");
    EXPECT_EQ(UnsealTextFromHex(hex.toLower()), "pass word");
    EXPECT_EQ(UnsealTextFromHex(hex + "7"), "pass word");  // final odd digit ignored
    EXPECT_EQ(UnsealTextFromHex(u""), "");
    QString broken = hex;
    // Digit 70 belongs to byte 35, past the 32-byte header, so tag and digest stay intact and only
    // the data is spoiled.
    broken[70] = u'Z';  // conversion stops here; the rest stays zero
    EXPECT_EQ(UnsealTextFromHex(broken), "");
    EXPECT_EQ(UnsealTextFromHex(hex.left(78)), "");  // 39 bytes
}

}  // namespace
