/*
 * Both sizes come from the current page's item alone, so every page change must invalidate what
 * was cached; with no page the result is an invalid QSize.
 */
#include "shell/mainwindow/currentpagelayout.h"

TCurrentPageLayout::TCurrentPageLayout(QWidget* parent) : QStackedLayout(parent)
{
    connect(this, &QStackedLayout::currentChanged, this, [this] { invalidate(); });
}

QSize TCurrentPageLayout::sizeHint() const
{
    const QLayoutItem* page = itemAt(currentIndex());
    return page ? page->sizeHint().expandedTo(page->minimumSize()) : QSize();
}

QSize TCurrentPageLayout::minimumSize() const
{
    const QLayoutItem* page = itemAt(currentIndex());
    return page ? page->minimumSize() : QSize();
}
