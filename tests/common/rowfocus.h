#pragma once
#include "tests/common/contrast.h"
#include "tests/common/taborder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QString>
#include <QTest>

namespace testsupport {

// The list's rows as they show now.
inline QImage ListImage(QAbstractItemView* view)
{
    QCoreApplication::processEvents();
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first pixel outside `row` that differs by 3:1 between the two images, as a text; empty
// when there is none.
inline QString ChangeOutside(const QImage& rest, const QImage& shown, const QRect& row)
{
    const QRect all = rest.rect().intersected(shown.rect());
    for (int y = all.top(); y <= all.bottom(); ++y)
        for (int x = all.left(); x <= all.right(); ++x)
            if (!row.contains(x, y) && ContrastRatio(rest.pixelColor(x, y), shown.pixelColor(x, y)) >= 3.0)
                return QStringLiteral("the pixel at %1,%2 changes too").arg(x).arg(y);
    return {};
}

// Makes `view`'s window active and presses Tab on the control before `view` in the window's Tab
// chain, as a user reaches the list; false when the focus does not land on the list.
inline bool TabIntoList(QAbstractItemView* view)
{
    QWidget* window = view->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    const QList<QWidget*> chain = TabChain(window);
    const qsizetype at = chain.indexOf(view);
    if (at < 0 || chain.size() < 2)
        return false;
    QWidget* before = chain[at == 0 ? chain.size() - 1 : at - 1];
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    return QApplication::focusWidget() == view;
}

// What the focus mark of `view`'s rows leaves to be wished when the user reaches the list with
// Tab and presses Down: empty when the current row then shows a ring that stands out by 3:1
// from the same row without the focus and no other pixel of the list changes by 3:1, else a
// description. The list must have at least two rows and its window must be shown.
inline QString RowFocusMarkFault(QAbstractItemView* view)
{
    if (!TabIntoList(view))
        return QStringLiteral("Tab does not reach the list");
    QTest::keyClick(view, Qt::Key_Down);
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return QStringLiteral("Down makes no row current");
    const QImage marked = ListImage(view);
    view->clearFocus();
    const QImage rest = ListImage(view);
    // A table's or a tree's row: from its first column to its last.
    const QRect row =
        view->visualRect(current.siblingAtColumn(0))
            .united(view->visualRect(current.siblingAtColumn(view->model()->columnCount(current.parent()) - 1)));
    if (const QString fault = FocusMarkFault(rest, marked, row); !fault.isEmpty())
        return QStringLiteral("row %1: %2").arg(current.row()).arg(fault);
    return ChangeOutside(rest, marked, row);
}

// What a mouse user sees change when a click on row `row` gives `view` the focus and a key that
// moves nothing follows (Ctrl, as for a copy): empty when no pixel of the list differs by 3:1 from
// the same list without the focus, else a description.
inline QString MouseFocusChange(QAbstractItemView* view, int row)
{
    QWidget* window = view->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return QStringLiteral("the list's window does not become active");
    const QRect r = view->visualRect(view->model()->index(row, 0, view->rootIndex()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    if (!view->hasFocus())
        return QStringLiteral("the click does not give the list the focus");
    QTest::keyClick(view, Qt::Key_Control);
    const QImage clicked = ListImage(view);
    view->clearFocus();
    return ChangeOutside(ListImage(view), clicked, QRect());
}

}  // namespace testsupport
