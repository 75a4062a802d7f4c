/*
 * Measures a caption after its cut, then centres it: text 17 pixels high in a 35-pixel row starts
 * 9 pixels down.
 */
#include "company/captionlink.h"

#include "core/picture/picture.h"

#include <QFontMetrics>

QRect TCaptionLink::CaptionRect(const QRect& row, int x, const QString& text, int limit, const QFontMetrics& metrics)
{
    const int width = metrics.horizontalAdvance(EllipsizeText(text, limit, metrics));
    const int height = metrics.height();
    return {row.left() + x, row.top() + (row.height() - height) / 2, width, height};
}
