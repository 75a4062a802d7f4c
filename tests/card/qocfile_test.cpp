/*
 * Checks the reading and writing of QOC files: a 48-byte header with a tag, an MD5 digest of the
 * text and reserved bytes, then the text enciphered with DES. Write and Read wrap the two
 * functions around memory buffers. The first test recomputes digest, key and plain text with the
 * openssl tool, so that a matching mistake in writer and reader cannot hide. The others damage,
 * shorten or oversize files, and check what the output text holds after a refusal. The last one
 * changes the key constant through the settings file.
 */
#include "card/qocfile.h"
#include "tests/common/datafolder.h"
#include "tests/common/testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The bare ampersand is not well-formed XML, but these tests compare the text as bytes and do not
// parse it.
const QByteArray kCardXml = QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><C><S><NO>1</NO><I><TP>101</TP><T>")
    + QByteArray("张三 & Co") + "</T></I></S></C>";

// The default argument is evaluated at each call, so a key constant changed in the settings takes
// effect at once.
QByteArray Write(const QByteArray& text, const QByteArray& keyConstant = QocKeyConstant())
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteQocFile(buffer, text, keyConstant));
    return file;
}

int Read(QByteArray file, QByteArray& text, const QByteArray& keyConstant = QocKeyConstant())
{
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    return ReadQocFile(buffer, text, keyConstant);
}

// A failing tool is reported here and its output is still returned, so the comparison that follows
// may fail as well.
QByteArray OpenSsl(const QStringList& args, const QByteArray& input)
{
    const auto r = testsupport::Run("openssl", args, input);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return r.out;
}

// A device that claims a huge size and records whether anyone tried to read it.
class HugeDevice : public QIODevice {
public:
    explicit HugeDevice(qint64 size) : size_(size) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return size_; }
    bool isSequential() const override { return false; }
    qint64 bytesRead = 0;

protected:
    // Reads always succeed and never reach an end, so a reader that ignored size() would show up
    // in bytesRead.
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, 4096);
        std::fill_n(data, n, 'Q');
        bytesRead += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 size_;
};

class QocFileTest : public ::testing::Test {
protected:
    testsupport::ScopedDataFolder data;
};

TEST_F(QocFileTest, LayoutAndCipherMatchOpenSsl)
{
    ASSERT_TRUE(testsupport::HaveTool("openssl"));
    const QByteArray file = Write(kCardXml);
    // Rounds up to whole 8-byte blocks: 9 bytes become 16, and 8 stay 8.
    const qsizetype padded = (kCardXml.size() + 7) / 8 * 8;
    ASSERT_EQ(file.size(), 48 + padded);
    EXPECT_EQ(file.left(6), "QOC1.0");
    const QByteArray digest = OpenSsl({"dgst", "-md5", "-binary"}, kCardXml);
    EXPECT_EQ(file.mid(6, 16), digest);
    EXPECT_EQ(file.mid(22, 26), QByteArray(26, '\0'));

    // The key is the first 8 bytes of the MD5 over the digest followed by the key constant. As the
    // digest is part of it, the key changes with the text.
    const QByteArray key = OpenSsl({"dgst", "-md5", "-binary"}, digest + QocKeyConstant()).left(8);
    // The text is filled up with zero bytes rather than standard padding, hence -nopad. OpenSSL 3
    // keeps single DES in its legacy provider, which must be loaded beside the default one.
    const QByteArray plain = OpenSsl({"enc", "-d", "-des-ecb", "-nopad", "-K", QString::fromLatin1(key.toHex()),
                                      "-provider", "legacy", "-provider", "default"},
                                     file.mid(48));
    EXPECT_EQ(plain, kCardXml + QByteArray(padded - kCardXml.size(), '\0'));

    QByteArray text;
    EXPECT_EQ(Read(file, text), kQocOk);
    EXPECT_EQ(text, kCardXml);
}

TEST_F(QocFileTest, FileSizesFollowThePadding)
{
    // A text of 8 bytes gets no extra block, so its file has 48 + 8 = 56 bytes. An empty text
    // writes a bare header, which the reader refuses without touching the output.
    const struct {
        int length;
        int fileSize;
        int result;
    } cases[] = {{0, 48, kQocInvalid}, {1, 56, kQocOk}, {8, 56, kQocOk}, {9, 64, kQocOk}, {16, 64, kQocOk}};
    for (const auto& c : cases) {
        const QByteArray text(c.length, 'x');
        const QByteArray file = Write(text);
        EXPECT_EQ(file.size(), c.fileSize) << c.length;
        QByteArray back = "unchanged";
        EXPECT_EQ(Read(file, back), c.result) << c.length;
        if (c.result == kQocOk)
            EXPECT_EQ(back, text);
        else
            EXPECT_EQ(back, "unchanged");
    }
}

TEST_F(QocFileTest, BadFilesAreRefused)
{
    const QByteArray good = Write(kCardXml);
    // One flipped bit is the smallest damage possible. Offsets 6 and 21 are the ends of the
    // digest, and 48 is the first byte of the body.
    const auto flip = [&good](int at) {
        QByteArray f = good;
        f[at] = static_cast<char>(f[at] ^ 0x01);
        return f;
    };
    // Only the three letters of the tag must match. A different version or filled reserved bytes
    // still give kQocOk, while a change in digest or body is caught by the digest.
    const struct {
        const char* name;
        QByteArray file;
        int result;
    } cases[] = {
        {"good", good, kQocOk},
        {"empty", QByteArray(), kQocInvalid},
        {"49 bytes", good.left(49), kQocInvalid},
        {"cut inside the body", good.left(good.size() - 8), kQocInvalid},
        {"cut mid-block", good.left(good.size() - 3), kQocInvalid},
        {"lower-case tag", QByteArray("qoc") + good.mid(3), kQocInvalid},
        {"other tag", QByteArray("QOD") + good.mid(3), kQocInvalid},
        {"other version", QByteArray("QOC2.5") + good.mid(6), kQocOk},
        {"reserved bytes set", good.left(30) + "xyz" + good.mid(33), kQocOk},
        {"body byte changed", flip(48), kQocInvalid},
        {"last byte changed", flip(good.size() - 1), kQocInvalid},
        {"digest changed", flip(6), kQocInvalid},
        {"digest end changed", flip(21), kQocInvalid},
        {"all zeros", QByteArray(200, '\0'), kQocInvalid},
    };
    for (const auto& c : cases) {
        QByteArray text;
        EXPECT_EQ(Read(c.file, text), c.result) << c.name;
    }
    QByteArray text;
    EXPECT_EQ(Read(good, text, "abc"), kQocInvalid) << "wrong key constant";
}

TEST_F(QocFileTest, ShortBodyIsTakenRawAndJudgedByTheDigest)
{
    // 50 to 55 bytes hold no whole block: nothing is deciphered and the digest decides.
    const QByteArray plain = "abc";
    QByteArray file = QByteArray("QOC1.0") + OpenSsl({"dgst", "-md5", "-binary"}, plain) + QByteArray(26, '\0') + plain;
    ASSERT_EQ(file.size(), 51);
    QByteArray text;
    EXPECT_EQ(Read(file, text), kQocOk);
    EXPECT_EQ(text, plain);
    // Offset 49 is the second byte of the body, just after the 48-byte header.
    file[49] = 'X';
    EXPECT_EQ(Read(file, text), kQocInvalid);
    // A digest mismatch is found after the output has been filled, so callers must go by the
    // result and not by whether the text is empty.
    EXPECT_EQ(text, "aXc");
}

TEST_F(QocFileTest, TextWithAZeroByteDoesNotComeBack)
{
    QByteArray text;
    // Zero padding is removed by ending the text at its first zero byte. The five bytes come back
    // as "ab", whose digest differs from the stored one. The explicit length keeps the array
    // itself from stopping at that zero.
    EXPECT_EQ(Read(Write(QByteArray("ab\0cd", 5)), text), kQocInvalid);
    EXPECT_EQ(text, "ab");
}

TEST_F(QocFileTest, HugeFilesAreRefusedUnread)
{
    // The size is 2^31 + 48, too large for a 32-bit signed integer, so a reader that narrowed it
    // would see a negative number.
    HugeDevice device(qint64(2) * 1024 * 1024 * 1024 + 48);
    QByteArray text = "kept";
    EXPECT_EQ(ReadQocFile(device, text, QocKeyConstant()), kQocInvalid);
    EXPECT_EQ(device.bytesRead, 0);
    EXPECT_EQ(text, "kept");

    QTemporaryDir dir;
    QFile sparse(dir.filePath("huge.qoc"));
    ASSERT_TRUE(sparse.open(QIODevice::ReadWrite));
    sparse.write(Write(kCardXml));
    // The file begins with a valid card and is one byte over the limit, which tests the exact
    // boundary on a real file.
    ASSERT_TRUE(sparse.resize(kMaxQocFileBytes + 1));
    EXPECT_EQ(ReadQocFile(sparse, text), kQocInvalid);
    EXPECT_EQ(text, "kept");
}

TEST_F(QocFileTest, KeyConstantComesFromTheSettings)
{
    // Taken before any configuration is written, since every later call depends on the settings.
    const QByteArray builtIn = QocKeyConstant();
    ASSERT_EQ(builtIn.size(), 3);
    // A value of exactly three characters is accepted, an inner space included. Other lengths fall
    // back to the built-in constant.
    const struct {
        const char* value;
        QByteArray expected;
    } cases[] = {{"Xy7", "Xy7"}, {"toolong", builtIn}, {"", builtIn}, {"a b", "a b"}, {"ab", builtIn}};
    for (const auto& c : cases) {
        ASSERT_TRUE(data.WriteConfig(QByteArray("[SETTINGS]\r\nQOCKEY=") + c.value + "\r\n"));
        EXPECT_EQ(QocKeyConstant(), c.expected) << c.value;
    }

    ASSERT_TRUE(data.WriteConfig("[SETTINGS]\r\nQOCKEY=Xy7\r\n"));
    QByteArray file;
    QBuffer out(&file);
    out.open(QIODevice::WriteOnly);
    // No key is passed, so the writer has to take Xy7 from the settings. Reading with the built-in
    // constant then derives another key and the digest check fails.
    ASSERT_TRUE(WriteQocFile(out, kCardXml));
    QByteArray text;
    EXPECT_EQ(Read(file, text, "Xy7"), kQocOk);
    EXPECT_EQ(Read(file, text, builtIn), kQocInvalid);
}

}  // namespace
