/*
 * Decodes a picture no larger than it is shown and charges its full pixel count to an optional
 * budget. The charge is made before decoding when the reader knows the size, otherwise on the
 * decoded image, and a refused picture comes back null.
 */
#include "core/picture/shownpicture.h"

#include "core/base/log.h"

#include <QImageReader>

bool TPixelBudget::Take(qint64 pixels, const QString& what)
{
    // A refusal takes nothing, so a smaller picture may still pass: with 100 left, 150 is refused
    // and 80 then leaves 20.
    if (pixels <= left_) {
        left_ -= pixels;
        return true;
    }
    if (!refusedOnce_) {
        refusedOnce_ = true;
        WriteLog(QStringLiteral("picture not decoded, beyond the budget of decoded pixels: %1 (%2 pixels, %3 left)")
                     .arg(what.left(200))
                     .arg(pixels)
                     .arg(left_));
    }
    return false;
}

QImage ReadShownPicture(QImageReader& reader, QSize shown, TPixelBudget* budget, const QString& what, bool* overBudget)
{
    const auto refuse = [overBudget] {
        if (overBudget)
            *overBudget = true;
        return QImage();
    };
    if (overBudget)
        *overBudget = false;
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty()) {
        // A format that tells no size before decoding pays afterwards.
        const QImage picture = reader.read();
        if (budget && !picture.isNull() && !budget->Take(qint64(picture.width()) * picture.height(), what))
            return refuse();
        return picture;
    }
    if (budget && !budget->Take(qint64(full.width()) * full.height(), what))
        return refuse();
    // Rounding can bring a side to zero: 4000 x 1 shown in 200 x 200 scales to 200 x 0, which
    // expandedTo raises to 200 x 1.
    if (shown.isValid() && !shown.isEmpty() && (full.width() > shown.width() || full.height() > shown.height()))
        reader.setScaledSize(full.scaled(shown, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}
