/*
 * Produces the pictures that the card tests decode. Gradient and Filled paint images in memory,
 * and Encode turns them into file bytes through Qt's writers. The GIF and TIFF files are put
 * together byte by byte, so they do not depend on an image plugin that can write them. The two
 * GIFs share GifBody and differ in their signature and in one optional block.
 */
#include "tests/card/picturefixtures.h"

#include <QBuffer>
#include <QtEndian>

namespace fixtures {

// Red runs from 0 to 255 across and green downwards: at width 9, x 4 gives 4 * 255 / 8 = 127. The
// lower bound of 1 on the divisors keeps a picture one pixel wide or high from dividing by zero.
QImage Gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), 128));
    return image;
}

QImage Filled(int width, int height, const QColor& color)
{
    // The format needs an alpha channel, or a transparent fill would lose its transparency.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The result of save is not passed on. A format without a writer shows up as an empty array,
    // which the caller has to check.
    image.save(&buffer, format);
    return bytes;
}

namespace {

// Everything that follows the six-byte signature. The control block is optional because that
// extension belongs to GIF89a.
QByteArray GifBody(bool withControlBlock)
{
    QByteArray b;
    b += QByteArray::fromHex("0100"
                             "0100"
                             "80"
                             "00"
                             "00");  // 1 x 1, global table of 2 colours
    b += QByteArray::fromHex("ff0000"
                             "ffffff");  // red, white
    if (withControlBlock)
        b += QByteArray::fromHex("21f9040000000000");
    b += QByteArray::fromHex("2c"
                             "00000000"
                             "0100"
                             "0100"
                             "00");  // image descriptor
    b += QByteArray::fromHex("02"
                             "02"
                             "4401"
                             "00");  // LZW: clear, index 0, end
    b += QByteArray::fromHex("3b");
    return b;
}

}  // namespace

QByteArray Gif87a()
{
    return QByteArray("GIF87a") + GifBody(false);
}

QByteArray Gif89a()
{
    return QByteArray("GIF89a") + GifBody(true);
}

QByteArray TiffLittleEndian()
{
    QByteArray t("II");
    // Converting before the append gives the same bytes on a big-endian machine.
    const auto u16 = [&t](quint16 v) {
        v = qToLittleEndian(v);
        t.append(reinterpret_cast<const char*>(&v), 2);
    };
    const auto u32 = [&t](quint32 v) {
        v = qToLittleEndian(v);
        t.append(reinterpret_cast<const char*>(&v), 4);
    };
    u16(42);
    u32(8);
    // Eight entries in ascending tag order, as TIFF requires. The strip offset is 8 + 2 + 8 * 12 +
    // 4 = 110: header, entry count, the entries of 12 bytes and the closing offset. Adding an
    // entry moves the pixels, so the 8 in that sum must change with it.
    const struct {
        quint16 tag, type;
        quint32 count, value;
    } entries[] = {
        {256, 3, 1, 2}, {257, 3, 1, 1}, {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 1}, {273, 4, 1, 8 + 2 + 8 * 12 + 4},
        {278, 3, 1, 1}, {279, 4, 1, 2},
    };
    u16(static_cast<quint16>(std::size(entries)));
    for (const auto& e : entries) {
        u16(e.tag);
        u16(e.type);
        u32(e.count);
        u32(e.value);
    }
    // A zero offset ends the chain of directories, and the two pixels follow directly at offset
    // 110.
    u32(0);
    t += QByteArray::fromHex("00ff");
    return t;
}

}  // namespace fixtures
