/*
 * Works out where a picture is drawn, which part of it a selection covers, whether its bytes fit
 * the card and under which name it is saved. FitPictureRect yields a rectangle of the kind
 * CropSourceRect takes as `drawn` to lead a selection back to picture pixels. Only TPictureHistory
 * holds state; the rest depends on the arguments alone.
 */
#include "cards/picture/picturemath.h"

#include "core/picture/imagetype.h"

#include <QFileInfo>

#include <cmath>

QRect FitPictureRect(QSize area, QSize picture)
{
    const int W = area.width();
    const int H = area.height();
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return {};
    int width;
    int height;
    // The side that runs out first decides. A 200 x 100 picture in a 400 x 300 area takes the full
    // width, gets the height 100 * 400 / 200 = 200 and lands at (0, 50), so small pictures are
    // enlarged. The qint64 products keep large sizes from overflowing int.
    if (double(W) / H > double(w) / h) {
        height = H;
        width = int(qint64(w) * H / h);
    } else {
        width = W;
        height = int(qint64(h) * W / w);
    }
    return {(W - width) / 2, (H - height) / 2, width, height};
}

bool IsPictureSelection(QPoint start, QPoint end)
{
    return std::abs(end.x() - start.x()) > 4 || std::abs(end.y() - start.y()) > 4;
}

std::optional<QRect> CropSourceRect(const QRect& selection, const QRect& drawn, double scale, QSize picture)
{
    auto source = [scale](int areaPixels, int origin) { return int(std::trunc((areaPixels - origin) * scale)); };
    const int left = std::max(0, source(selection.left(), drawn.left()));
    const int top = std::max(0, source(selection.top(), drawn.top()));
    // Left plus width is the edge just past the selection, unlike QRect::right(), and the - 1
    // below turns it back into a last pixel. With `drawn` at x 10 and scale 2, a selection from 60
    // with width 100 gives 100 to 300, thus pixels 100 to 299.
    const int right = std::min(picture.width(), source(selection.left() + selection.width(), drawn.left()));
    const int bottom = std::min(picture.height(), source(selection.top() + selection.height(), drawn.top()));
    // A selection beside the drawn picture keeps nothing of it.
    const QRect rect = QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                             QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1))
                           .intersected(QRect(QPoint(0, 0), picture));
    // Both sides must be down to one pixel to be dropped: a strip of 1 x 5 is kept.
    if (rect.isEmpty() || (rect.width() <= 1 && rect.height() <= 1))
        return std::nullopt;
    return rect;
}

TPictureBudget DecidePictureBudget(int type, qint64 fileBytes, qint64 cardBytes)
{
    // A sum of exactly 204800 still fits. With 60000 bytes on the card, a new file of 150000
    // exceeds it: a BMP or JPEG is to be compressed, a GIF refused.
    if (fileBytes + cardBytes <= kCardPictureBudget)
        return TPictureBudget::Fits;
    return type == kImageBmp || type == kImageJpeg ? TPictureBudget::Compress : TPictureBudget::Refuse;
}

std::optional<QByteArray> TPictureHistory::Pop()
{
    if (entries_.empty())
        return std::nullopt;
    QByteArray last = std::move(entries_.back());
    entries_.pop_back();
    return last;
}

TPictureSaveType PictureSaveType(int type)
{
    switch (type) {
    case kImageBmp: return {QStringLiteral("Bitmaps (*.bmp)|*.bmp"), QStringLiteral(".bmp")};
    case kImageGif: return {QStringLiteral("GIF Image (*.gif)|*.gif"), QStringLiteral(".gif")};
    case kImagePng: return {QStringLiteral("Portable Network Graphics (*.png)|*.png"), QStringLiteral(".png")};
    case kImageIco: return {QStringLiteral("Icons (*.ico)|*.ico"), QStringLiteral(".ico")};
    default: return {QStringLiteral("JPEG Image File (*.jpg)|*.jpg"), QStringLiteral(".jpg")};
    }
}

QString PictureSaveName(const QString& chosen, const QString& extension)
{
    const QString suffix = QFileInfo(chosen).suffix();
    // suffix() is the part after the last dot, without the dot. With ".jpg", "a.jpg" stays, while
    // "a.JPG" becomes "a.JPG.jpg" and "a" becomes "a.jpg".
    if (!suffix.isEmpty() && QLatin1Char('.') + suffix == extension)
        return chosen;
    return chosen + extension;
}
