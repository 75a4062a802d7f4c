#include "shell/controls/rowfocusmark.h"

#include "shell/base/focusframebutton.h"
#include "shell/base/lastinput.h"

#include <QStyle>
#include <QStyleOptionViewItem>

void PaintRowFocusMark(QPainter& painter, const QStyleOptionViewItem& option)
{
    if (!option.state.testFlag(QStyle::State_HasFocus) || !LastInputWasKey())
        return;
    PaintFocusFrame(painter, option.widget, option.rect);
}
