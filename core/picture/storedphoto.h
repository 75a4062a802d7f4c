#pragma once
#include <QImage>
#include <QString>

// The account photo as the store keeps it (the base64 text of the picture file), stretched on
// white into a square of `side` pixels; a null image when the text is empty or holds no
// picture that can be read.
QImage StoredPhotoImage(const QString& base64, int side);
