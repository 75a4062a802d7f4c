/*
 * Checks that DetectImageType names a picture format from the opening bytes of a device or a byte
 * array. One test uses complete files from the fixtures, the other hand-made prefixes. Both go
 * through TypeOf, which also checks where the device is left.
 */
#include "core/picture/imagetype.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include "tests/card/picturefixtures.h"

namespace {

// The device must end at position 0 wherever it started, so that a decoder can read the same
// device next. The start is clamped to the size because the inputs may be empty.
int TypeOf(const QByteArray& bytes, qint64 startAt = 0)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(std::min<qint64>(startAt, copy.size()));
    const int type = DetectImageType(buffer);
    EXPECT_EQ(buffer.pos(), 0);
    return type;
}

TEST(DetectImageType, RecognisesRealPictureFiles)
{
    const QImage picture = fixtures::Gradient(7, 5);
    const struct {
        const char* format;
        int type;
    } written[] = {{"BMP", kImageBmp}, {"JPEG", kImageJpeg}, {"PNG", kImagePng}, {"ICO", kImageIco}};
    for (const auto& w : written) {
        const QByteArray file = fixtures::Encode(picture, w.format);
        ASSERT_FALSE(file.isEmpty()) << w.format;
        // Starting at offset 5 shows that detection looks at the beginning of the device, not at
        // its current position.
        EXPECT_EQ(TypeOf(file, 5), w.type) << w.format;
    }
    EXPECT_EQ(TypeOf(fixtures::Gif87a()), kImageGif);
    EXPECT_EQ(TypeOf(fixtures::Gif89a()), kImageGif);
    EXPECT_EQ(TypeOf(fixtures::TiffLittleEndian()), kImageTiff);
    // Big-endian TIFF is not recognised.
    QByteArray bigEndian = fixtures::TiffLittleEndian();
    bigEndian.replace(0, 2, "MM");
    EXPECT_EQ(TypeOf(bigEndian), kImageOther);
}

TEST(DetectImageType, ReadsOnlyTheFirstTwoBytes)
{
    // Two bytes decide the type, but the input must hold at least three: "BM?" is a BMP while "BM"
    // alone is too short.
    const struct {
        QByteArray bytes;
        int type;
    } cases[] = {
        {QByteArray::fromHex("0a0501"), kImagePcx},
        {QByteArray("8BPS"), kImagePsd},
        {QByteArray::fromHex("59a66a95"), kImageSunRaster},
        {QByteArray::fromHex("01da01"), kImageSgi},
        {QByteArray::fromHex("000001"), kImageIco},
        {QByteArray("BM?"), kImageBmp},
        {QByteArray("<?xml"), kImageOther},
        {QByteArray("BM"), kImageTooShort},
        {QByteArray(), kImageTooShort},
        {QByteArray::fromHex("ffd8"), kImageTooShort},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypeOf(c.bytes), c.type) << c.bytes.toHex().constData();
        EXPECT_EQ(DetectImageType(c.bytes), c.type);
    }
}

}  // namespace
