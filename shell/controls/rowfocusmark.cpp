/*
 * Frames a row when it has the focus state and the latest input came from the keyboard.
 */
#include "shell/controls/rowfocusmark.h"

#include "shell/base/focusframebutton.h"
#include "shell/base/lastinput.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionViewItem>

bool RowFocusMarkShown(const QWidget* view)
{
    const auto* list = qobject_cast<const QAbstractItemView*>(view);
    // A viewport is no item view itself, so its parent is tried; a null view ends as false.
    if (!list && view)
        list = qobject_cast<const QAbstractItemView*>(view->parentWidget());
    return list && LastInputWasKey() && KeyboardSteeredSincePressIn(list);
}

void PaintRowFocusMark(QPainter& painter, const QStyleOptionViewItem& option)
{
    if (!option.state.testFlag(QStyle::State_HasFocus) || !RowFocusMarkShown(option.widget))
        return;
    PaintFocusFrame(painter, option.widget, option.rect);
}
