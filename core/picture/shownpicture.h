#pragma once
#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

// Decoded pixels that the pictures of one card, message or list may cost together. A picture
// costs its full size even when it is decoded smaller: a format without scaled decoding
// still builds every pixel once, and that work and that passing memory are what the budget
// bounds.
class TPixelBudget {
public:
    // Enough for a few large photos in one card or message.
    static constexpr qint64 kPerDocument = 64LL * 1000 * 1000;

    explicit TPixelBudget(qint64 pixels = kPerDocument) : left_(pixels) {}

    // Takes `pixels` when they are left; false, with one log line naming `what` the first
    // time, when they are not.
    bool Take(qint64 pixels, const QString& what);
    qint64 Left() const { return left_; }

private:
    qint64 left_;
    bool refusedOnce_ = false;
};

// The picture `reader` holds, decoded no larger than `shown` (its proportions kept; a smaller
// picture at its own size). With a budget, a picture whose full size it cannot afford is not
// decoded: a null image and `overBudget` set. `what` names the picture in the log.
QImage ReadShownPicture(QImageReader& reader, QSize shown, TPixelBudget* budget, const QString& what,
                        bool* overBudget = nullptr);
