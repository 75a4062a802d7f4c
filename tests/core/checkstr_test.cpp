/*
 * Checks the upper-case hex texts made from a device by StreamCheckHead, StreamCheckTail and
 * StreamMd5Hex: short samples at one and two thirds of its size, and the MD5 of the whole. Data
 * supplies the bytes and HexOf cuts the expected sample from the same array. Several tests move
 * the device's position first, because the results must not depend on it, and expect it at 0
 * afterwards.
 */
#include "core/base/checkstr.h"
#include "tests/common/testsupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Byte i of the sample data is i mod 251, so every sample shows where it was taken.
QByteArray Data(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>(i % 251);
    return b;
}

QString HexOf(const QByteArray& data, qsizetype offset, qsizetype count)
{
    return QString::fromLatin1(data.mid(offset, count).toHex().toUpper());
}

TEST(CheckStrings, SamplesAtOneAndTwoThirds)
{
    // An offset is size / 3 or 2 * size / 3, less one when the size is a multiple of 3, and a
    // sample ends after 10 bytes or at the end of the data. Size 30 gives 9 and 19; size 4 gives 1
    // and 2, with 3 and 2 bytes left.
    const struct {
        int size;
        qsizetype headOffset, headCount, tailOffset, tailCount;
    } cases[] = {
        {1, 0, 1, 0, 1}, {2, 0, 2, 1, 1},  // 2 div 3 = 0; 4 div 3 = 1, neither a multiple
        {3, 0, 3, 1, 2},                   // 3 div 3 - 1; 6 div 3 - 1
        {4, 1, 3, 2, 2}, {30, 9, 10, 19, 10}, {100, 33, 10, 66, 10}, {1000, 333, 10, 666, 10},
    };
    for (const auto& c : cases) {
        QByteArray data = Data(c.size);
        QBuffer buffer(&data);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        buffer.seek(c.size / 2);
        EXPECT_EQ(StreamCheckHead(buffer), HexOf(data, c.headOffset, c.headCount)) << c.size;
        EXPECT_EQ(buffer.pos(), 0);
        // From the end nothing is left to read, so the tail has to seek for itself.
        buffer.seek(c.size);
        EXPECT_EQ(StreamCheckTail(buffer), HexOf(data, c.tailOffset, c.tailCount)) << c.size;
        EXPECT_EQ(buffer.pos(), 0);
    }
}

TEST(CheckStrings, Md5HexOfTheWholeStream)
{
    for (int size : {0, 1, 100, (1 << 20) + 7}) {  // one size spans two read pieces
        QByteArray data = Data(size);
        QBuffer buffer(&data);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        buffer.seek(size / 2);
        const QString expected =
            QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toUpper());
        EXPECT_EQ(StreamMd5Hex(buffer), expected) << size;
        EXPECT_EQ(buffer.pos(), 0);
    }
    QByteArray empty;
    QBuffer buffer(&empty);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // No bytes still have an MD5, while the two samples of an empty stream are empty texts.
    EXPECT_EQ(StreamMd5Hex(buffer), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(StreamCheckHead(buffer), "");
    EXPECT_EQ(StreamCheckTail(buffer), "");
}

TEST(CheckStrings, FilesPastFourGibibytesUse64BitOffsets)
{
    // A sparse file: 2 x size no longer fits 32 bits, and size itself does not either.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("big.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = 5LL * 1024 * 1024 * 1024 + 2;  // not a multiple of 3
    if (!file.resize(size))
        GTEST_SKIP() << "no room for a sparse file here";
    // With the size cut to 32 bits (1073741826) the head would be sought at 357913942 instead of
    // 1789569707, where the file holds only zeros.
    const qint64 head = size / 3;
    const qint64 tail = 2 * size / 3;
    ASSERT_TRUE(file.seek(head) && file.write("HEADSAMPLE") == 10);
    ASSERT_TRUE(file.seek(tail) && file.write("TAILSAMPLE") == 10);
    EXPECT_EQ(StreamCheckHead(file), QString::fromLatin1(QByteArray("HEADSAMPLE").toHex().toUpper()));
    EXPECT_EQ(StreamCheckTail(file), QString::fromLatin1(QByteArray("TAILSAMPLE").toHex().toUpper()));
    EXPECT_EQ(file.pos(), 0);
}

// Even the MD5 is empty here, unlike that of an opened device without data, so a failed read can
// be told from an empty stream.
TEST(CheckStrings, UnreadableDeviceGivesEmptyTexts)
{
    QByteArray data = Data(50);
    QBuffer buffer(&data);  // never opened
    EXPECT_EQ(StreamMd5Hex(buffer), "");
    EXPECT_EQ(StreamCheckHead(buffer), "");
    EXPECT_EQ(StreamCheckTail(buffer), "");
}

}  // namespace
