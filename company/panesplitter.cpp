/*
 * Sets a list beside a side pane that can be hidden, with a handle painted here. The constructor
 * adds the list first and the pane second, the order Pane() relies on.
 */
#include "company/panesplitter.h"

#include <QPainter>

namespace {
constexpr int kHandleWidth = 5;
constexpr int kMinimum = 200;
const QColor kHandleFace(240, 244, 246);
const QColor kHandleLine(199, 201, 202);

class TPaneSplitterHandle final : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), kHandleFace);
        p.setPen(kHandleLine);
        p.drawLine(0, 0, 0, height() - 1);
        p.drawLine(kHandleWidth - 1, 0, kHandleWidth - 1, height() - 1);
    }
};
}  // namespace

TPaneSplitter::TPaneSplitter(QWidget* list, QWidget* pane, int paneWidth, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), paneWidth_(paneWidth)
{
    setHandleWidth(kHandleWidth);
    setChildrenCollapsible(false);
    setOpaqueResize(true);
    list->setMinimumWidth(kMinimum);
    pane->setMinimumWidth(kMinimum);
    addWidget(list);
    addWidget(pane);
    // When the splitter is resized, the list takes the change and the pane keeps its width.
    setStretchFactor(0, 1);
    setStretchFactor(1, 0);
    pane->hide();
}

QSplitterHandle* TPaneSplitter::createHandle()
{
    return new TPaneSplitterHandle(orientation(), this);
}

void TPaneSplitter::ShowPane(bool show)
{
    // Without this return, a second call for an open pane would undo the width the user has
    // dragged.
    if (show == PaneShown())
        return;
    Pane()->setVisible(show);
    if (show) {
        const int total = width() - kHandleWidth;
        // At width 705 the total is 700, so a preferred 600 is cut to 500. With a total under 400
        // the pane still gets 200.
        const int pane = std::max(kMinimum, std::min(paneWidth_, total - kMinimum));
        setSizes({total - pane, pane});
    }
}

bool TPaneSplitter::PaneShown() const
{
    // isHidden() reads the pane's own flag, so the answer is right even while the window itself is
    // not on screen.
    return !Pane()->isHidden();
}
