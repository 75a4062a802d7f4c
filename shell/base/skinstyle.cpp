/*
 * Lets Fusion draw the controls and corrects a few elements. Scroll bar thumbs and check box
 * outlines are painted over Fusion's result, so the inherited call comes first there. Focus frames
 * in item views replace Fusion's drawing, and tree expanders go to Fusion with a changed palette.
 * Other elements pass through unchanged.
 */
#include "shell/base/skinstyle.h"

#include "shell/base/focusframebutton.h"
#include "shell/controls/rowfocusmark.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

TSkinStyle::TSkinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{}

void TSkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // With minimum equal to maximum there is nothing to scroll, so Fusion's drawing stays as it
    // is.
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarSlider) || bar->minimum == bar->maximum)
        return;
    const QRect slider = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (slider.isEmpty())
        return;
    const bool active =
        (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(active ? kThumbActive : kThumb);
    // The inset is two pixels on each side: a slider 14 pixels wide gets a thumb 10 wide.
    painter->drawRoundedRect(QRectF(slider).adjusted(2, 2, -2, -2), 3, 3);
    painter->restore();
}

void TSkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    // A tree draws its current row's frame without naming itself: its viewport is being painted.
    const QWidget* list = widget ? widget : dynamic_cast<const QWidget*>(painter->device());
    if (element == PE_FrameFocusRect
        && (qobject_cast<const QAbstractItemView*>(list)
            || (list && qobject_cast<const QAbstractItemView*>(list->parentWidget())))) {
        if (RowFocusMarkShown(list))
            PaintFocusFrame(*painter, list, option->rect);
        // Returns even when no mark was painted, or Fusion would draw its own frame on the row.
        return;
    }
    if (element == PE_IndicatorBranch) {
        // Fusion draws the expander in the window's text colour, which need not be the colour a
        // tree paints its rows' texts in: it takes the row's own, selected or not.
        QStyleOption branch(*option);
        // The option is const and shared with the caller, so the colour changes in a copy.
        branch.palette.setColor(
            QPalette::WindowText,
            option->palette.color((option->state & State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        QProxyStyle::drawPrimitive(element, &branch, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // With the keyboard's focus on it, the box keeps Fusion's highlighted outline: the focus mark.
    const bool keyboardFocus = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    if (element == PE_IndicatorCheckBox && !keyboardFocus) {
        const QColor text = option->palette.windowText().color();
        const QColor ground = option->palette.window().color();
        // Each channel is averaged alone: black text on a ground of 239 gives (0 + 239) / 2 = 119.
        const QColor outline((text.red() + ground.red()) / 2, (text.green() + ground.green()) / 2,
                             (text.blue() + ground.blue()) / 2);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the rectangle's width and height, so a
        // 13-pixel box passes 12 to stay inside its own area.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

void InstallSkinStyle()
{
    // QApplication takes ownership of the style.
    QApplication::setStyle(new TSkinStyle);
}
