#include "shell/controls/rowwindow.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {
// The line that holds offset `y` from the first line's top; above it, lines count below zero.
int LineAt(int y, int step)
{
    return y >= 0 ? y / step : -((-y + step - 1) / step);
}
}  // namespace

TRowWindow::TRowWindow(QScrollArea* scroll, QWidget* box, Shape shape, Maker make)
    : QObject(box), scroll_(scroll), box_(box), shape_(shape), make_(std::move(make))
{
    shape_ = {std::max(1, shape.columns), std::max(1, shape.rowStep), shape.top};
    // Owned by the box and made before its rows, it goes first when the box goes: neither the
    // scroll bar nor a filter reaches it then.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &TRowWindow::Update);
    // A move of the box or of a parent between it and the view moves the rows in the view.
    watched_.append(scroll_->viewport());
    for (QWidget* w = box_; w && w != scroll_->viewport(); w = w->parentWidget())
        watched_.append(w);
    for (QWidget* w : std::as_const(watched_))
        w->installEventFilter(this);
}

bool TRowWindow::eventFilter(QObject* obj, QEvent* e)
{
    // Rows of one column reach the box's right edge, which moves when the scroll bar comes or
    // goes; no signal reports it.
    if (obj == box_ && e->type() == QEvent::Resize && shape_.columns == 1)
        for (const auto& [index, row] : rows_)
            row->resize(std::max(0, box_->width() - row->x()), row->height());
    // The view is the first watched widget, compared without asking the scroll area: the area
    // may be half destroyed when its children's last events come here.
    const QWidget* const view = watched_.first();
    const bool viewChanged = obj == view && e->type() == QEvent::Resize;
    if (viewChanged || (obj != view && e->type() == QEvent::Move))
        Update();
    return QObject::eventFilter(obj, e);
}

void TRowWindow::SetShape(Shape shape)
{
    shape_ = {std::max(1, shape.columns), std::max(1, shape.rowStep), shape.top};
    Update();
}

int TRowWindow::BoxHeight() const
{
    const int lines = (count_ + shape_.columns - 1) / shape_.columns;
    return lines > 0 ? shape_.top + lines * shape_.rowStep : 0;
}

void TRowWindow::Reset(int count)
{
    for (const auto& [index, row] : rows_)
        delete row;
    rows_.clear();
    count_ = std::max(0, count);
    Update();
}

void TRowWindow::Grow(int count)
{
    count_ = std::max(count_, count);
    Update();
}

void TRowWindow::Insert(int index, int count)
{
    if (count <= 0)
        return;
    index = std::clamp(index, 0, count_);
    std::map<int, QWidget*> moved;
    for (const auto& [at, row] : rows_)
        moved.emplace_hint(moved.end(), at >= index ? at + count : at, row);
    rows_ = std::move(moved);
    count_ += count;
    Update();
}

void TRowWindow::Remove(int index)
{
    if (index < 0 || index >= count_)
        return;
    const QWidget* focused = QApplication::focusWidget();
    bool hadFocus = false;
    for (auto it = rows_.lower_bound(index); it != rows_.end(); it = rows_.erase(it)) {
        QWidget* row = it->second;
        hadFocus = hadFocus || (focused && (focused == row || row->isAncestorOf(focused)));
        if (it->first == index) {
            row->hide();
            row->deleteLater();
        } else {
            delete row;
        }
    }
    --count_;
    Update();
    if (!hadFocus || count_ == 0)
        return;
    if (QWidget* next = At(std::min(index, count_ - 1))) {
        const QList<QWidget*> stops = stops_ ? stops_(next) : QList<QWidget*>{next};
        stops.front()->setFocus(Qt::OtherFocusReason);
    }
}

void TRowWindow::Update()
{
    const QWidget* view = scroll_->viewport();
    // The box's own lines that the view shows, with a line (or a page) either side. Lines are
    // counted from the box's top, which may lie far below the view.
    const int viewHeight = std::max({view->height(), viewFloor_, view->isVisible() ? 0 : scroll_->height()});
    const int reach = pageEitherSide_ ? std::max(viewHeight, shape_.rowStep) : shape_.rowStep;
    const int seenTop = -box_->mapTo(view, QPoint(0, 0)).y() - shape_.top;
    const int seenBottom = seenTop + viewHeight;
    const int firstLine = std::max(0, LineAt(seenTop - reach, shape_.rowStep));
    const int lastLine = LineAt(seenBottom + reach, shape_.rowStep);
    const int first = firstLine * shape_.columns;
    const int last = std::min(count_ - 1, lastLine * shape_.columns + shape_.columns - 1);

    // The window's own focus: it stays while another window is active.
    const QWidget* focused = box_->window()->focusWidget();
    for (auto it = rows_.begin(); it != rows_.end();) {
        QWidget* row = it->second;
        const bool keep =
            (it->first >= first && it->first <= last) || (focused && (focused == row || row->isAncestorOf(focused)));
        if (keep) {
            ++it;
        } else {
            delete row;
            it = rows_.erase(it);
        }
    }
    bool made = false;
    for (int i = first; i <= last; ++i) {
        if (rows_.count(i))
            continue;
        QWidget* row = make_(i);
        rows_[i] = row;
        row->show();
        made = true;
    }
    if (made)
        LinkRows();
}

void TRowWindow::LinkRows()
{
    // A widget made after the box joined its window would come last in the window's Tab chain;
    // the rows follow the anchor in their own order instead.
    QWidget* previous = anchor_;
    for (const auto& [index, row] : rows_) {
        for (QWidget* stop : stops_ ? stops_(row) : QList<QWidget*>{row}) {
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

QWidget* TRowWindow::At(int index) const
{
    const auto it = rows_.find(index);
    return it == rows_.end() ? nullptr : it->second;
}

QList<QWidget*> TRowWindow::Live() const
{
    QList<QWidget*> live;
    for (const auto& [index, row] : rows_)
        live.append(row);
    return live;
}

QList<int> TRowWindow::LiveRows() const
{
    QList<int> live;
    for (const auto& [index, row] : rows_)
        live.append(index);
    return live;
}
