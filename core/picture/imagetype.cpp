/*
 * Tells a picture's type from its first two bytes and maps four of the types to a file extension.
 * The stream version reads a short head and leaves the decision to the byte version.
 */
#include "core/picture/imagetype.h"

#include <QIODevice>

int DetectImageType(const QByteArray& bytes)
{
    if (bytes.size() < 3)
        return kImageTooShort;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    // The bytes 0x42 and 0x4D combine to 0x424D. Without the unsigned casts a byte such as 0xFF
    // could be sign-extended and match no case.
    switch ((b0 << 8) | b1) {
    case 0x424D: return kImageBmp;
    case 0xFFD8: return kImageJpeg;
    case 0x4749: return kImageGif;
    case 0x8950: return kImagePng;
    case 0x4949: return kImageTiff;
    case 0x0A05: return kImagePcx;
    case 0x3842: return kImagePsd;
    case 0x59A6: return kImageSunRaster;
    case 0x01DA: return kImageSgi;
    case 0x0000: return kImageIco;
    default: return kImageOther;
    }
}

int DetectImageType(QIODevice& stream)
{
    stream.seek(0);
    if (stream.size() < 3)
        return kImageTooShort;
    QByteArray head = stream.read(3);
    stream.seek(0);
    return DetectImageType(head);
}

QString ImageTypeExtension(int type)
{
    switch (type) {
    case kImageBmp: return QStringLiteral(".bmp");
    case kImageJpeg: return QStringLiteral(".jpg");
    case kImageGif: return QStringLiteral(".gif");
    case kImagePng: return QStringLiteral(".png");
    default: return {};
    }
}
