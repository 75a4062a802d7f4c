#pragma once
#include <QByteArray>
#include <QImage>

// Small pictures made at test time, and the few formats Qt cannot write, byte by byte.
namespace fixtures {

// An opaque picture whose pixels differ from each other.
QImage Gradient(int width, int height);
QImage Filled(int width, int height, const QColor& color);
QByteArray Encode(const QImage& image, const char* format);

// 1 x 1 GIFs whose only pixel is red (palette entry 0).
QByteArray Gif87a();
QByteArray Gif89a();
// A 2 x 1 uncompressed 8-bit grey TIFF, "II" byte order.
QByteArray TiffLittleEndian();

}  // namespace fixtures
