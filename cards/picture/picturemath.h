#pragma once
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// The arithmetic of the picture picker, apart from its window.

// The card's pictures together may take this many bytes.
constexpr qint64 kCardPictureBudget = 204800;

// Where a picture of `picture` size is drawn in an area of `area` size: as large as fits with
// its proportions, centred (integer division throughout).
QRect FitPictureRect(QSize area, QSize picture);

// A drag from `start` to `end` selects only when it spans more than 4 pixels in x or in y.
bool IsPictureSelection(QPoint start, QPoint end);

// The rectangle of the picture under `selection` (area pixels, normalised) when the picture
// is drawn in `drawn` at `scale` picture pixels per area pixel: edges truncated toward zero,
// kept inside the picture. Nothing when what is left is no more than one pixel either way.
std::optional<QRect> CropSourceRect(const QRect& selection, const QRect& drawn, double scale, QSize picture);

// What a new picture of `type` (TImageType) and `fileBytes` does with `cardBytes` of pictures
// already on the card.
enum class TPictureBudget { Fits, Compress, Refuse };
TPictureBudget DecidePictureBudget(int type, qint64 fileBytes, qint64 cardBytes);

// The earlier pictures of the picker, most recent last.
class TPictureHistory {
public:
    void Push(QByteArray bytes) { entries_.push_back(std::move(bytes)); }
    // The most recent entry, taken off; nothing when empty.
    std::optional<QByteArray> Pop();
    bool Empty() const { return entries_.empty(); }
    int Size() const { return int(entries_.size()); }

private:
    std::vector<QByteArray> entries_;
};

// The save dialog's filter ("description|pattern") and default extension for a picture type;
// types that are none of BMP, GIF, PNG and ICO are saved as JPEG.
struct TPictureSaveType {
    QString filter;
    QString extension;
};
TPictureSaveType PictureSaveType(int type);
// The chosen name, with the default extension appended unless it already ends in exactly
// that extension (case-sensitive).
QString PictureSaveName(const QString& chosen, const QString& extension);
