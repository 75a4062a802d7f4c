#pragma once
#include <QByteArray>
#include <QImage>

class QIODevice;
class QPainter;

// The picture on the set-photo canvas: a geometry holder the canvas draws into its back buffer.
class TPhotoImageItem {
public:
    int Left = 0;
    int Top = 0;
    int Width = 400;
    int Height = 400;

    // Keeps a copy of the stream's bytes and reads a BMP, JPEG, GIF (its first frame) or PNG
    // picture from them. False for any other type, which also clears the picture when the
    // stream is too short to tell.
    bool LoadFromStream(QIODevice& stream);
    // The picture stretched into the item's rectangle on white. The stretched picture is kept
    // for the next paint while the size stays.
    void Draw(QPainter& painter);

    const QImage& Picture() const { return picture_; }

private:
    QByteArray bytes_;
    QImage picture_;
    QImage drawn_;
};
