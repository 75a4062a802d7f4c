#pragma once
#include <QString>

class QImage;

// Writes `image` as a single-frame GIF (at most 256 colours) to `path`, through a temporary
// file beside it. Qt reads GIF but cannot write it, so giflib does. False on failure.
bool WriteGifFile(const QImage& image, const QString& path);
