#pragma once
#include <QImage>
#include <QString>

// Writes a captured screen region as a new chatimg/<key>.bmp. It keeps the image it was given
// (the one just put on the clipboard) rather than reading the clipboard back, which a
// clipboard manager may have taken over meanwhile.
class SaveBmp {
public:
    explicit SaveBmp(QImage image) : image_(std::move(image)) {}

    // False, and `path` untouched, when there is no image or it could not be written.
    bool SaveClipboardBitmap(QString& path) const;

private:
    QImage image_;
};
