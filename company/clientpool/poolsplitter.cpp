/*
 * Draws the divider by having QSplitter take its handles from createHandle, which returns one that
 * paints itself.
 */
#include "company/clientpool/poolsplitter.h"

#include <QPainter>

namespace {
class TPoolSplitterHandle final : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), TPoolSplitter::kFaceColour);
        // With a width of 5 the lines fall on x 0 and x 4, leaving 1 to 3 in the face colour.
        p.fillRect(QRect(0, 0, 1, height()), TPoolSplitter::kLineColour);
        p.fillRect(QRect(width() - 1, 0, 1, height()), TPoolSplitter::kLineColour);
    }
};
}  // namespace

TPoolSplitter::TPoolSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent)
{
    setHandleWidth(kWidth);
    setChildrenCollapsible(false);
    setOpaqueResize(true);
}

QSplitterHandle* TPoolSplitter::createHandle()
{
    return new TPoolSplitterHandle(orientation(), this);
}
