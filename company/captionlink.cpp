#include "company/captionlink.h"

#include "core/picture/picture.h"

#include <QFontMetrics>

QRect TCaptionLink::CaptionRect(const QRect& row, int x, const QString& text, int limit, const QFontMetrics& metrics)
{
    const int width = metrics.horizontalAdvance(EllipsizeText(text, limit, metrics));
    const int height = metrics.height();
    return {row.left() + x, row.top() + (row.height() - height) / 2, width, height};
}

bool TCaptionLink::Track(const QRect& caption, const QPoint& pos)
{
    const bool over = caption.contains(pos);
    const bool changed = over != over_;
    over_ = over;
    return changed;
}

bool TCaptionLink::Clear()
{
    const bool changed = over_;
    over_ = false;
    return changed;
}
