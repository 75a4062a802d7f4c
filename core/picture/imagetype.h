#pragma once
#include <QByteArray>
#include <QString>

class QIODevice;

// Picture types as read from a file's first two bytes.
enum TImageType : int {
    kImageTooShort = -1,
    kImageOther = -2,
    kImageBmp = 0,
    kImageJpeg = 1,
    kImageGif = 2,
    kImagePng = 3,
    kImageTiff = 4,  // little-endian "II" only
    kImagePcx = 5,
    kImagePsd = 6,
    kImageSunRaster = 7,
    kImageSgi = 8,
    kImageIco = 9,
};

// The picture type of a random-access stream; the position is 0 afterwards in every case.
// Fewer than 3 bytes give kImageTooShort.
int DetectImageType(QIODevice& stream);
int DetectImageType(const QByteArray& bytes);

// The extension a picture of the type is saved with: ".bmp", ".jpg", ".gif" or ".png"; empty
// for every other type, which the chat neither sends nor keeps as a picture.
QString ImageTypeExtension(int type);
