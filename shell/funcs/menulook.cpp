/*
 * Paints popup menus in fixed colours through a style object that takes over the drawing and
 * sizing of menu items and leaves other elements to the base style. ApplyMenuLook puts that one
 * shared style, a font and a palette on a menu, then hooks the menu's opening so that its
 * sub-menus get the same. Check marks and arrows are still drawn as style primitives, which take
 * their colour from the palette of a copied option.
 */
#include "shell/funcs/menulook.h"

#include "shell/base/skinpalette.h"

#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace {
const QColor kText(62, 58, 57);
const QColor kGround(242, 242, 243);
const QColor kSelectedText(Qt::white);
const QColor kSelectedGround(12, 112, 183);
const QColor kSeparator(12, 112, 183);
constexpr int kItemHeight = 30;
constexpr int kItemPadding = 24;

class TMenuLookStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QRect r = item->rect;
        const bool enabled = item->state & State_Enabled;
        // A disabled item under the pointer does not count as selected, so it keeps the plain
        // ground and its grey text.
        const bool selected = enabled && (item->state & State_Selected);
        painter->save();
        painter->fillRect(r, selected ? kSelectedGround : kGround);
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            painter->setPen(kSeparator);
            // Separators are sized 5 pixels high, so an offset of 2 puts the line on the middle
            // row.
            painter->drawLine(r.left() + 6, r.top() + 2, r.right() - 6, r.top() + 2);
        } else {
            painter->setPen(!enabled ? QColor(Qt::gray) : selected ? kSelectedText : kText);
            painter->setFont(item->font);
            painter->drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, item->text);
            if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
                QStyleOptionMenuItem mark = *item;
                // The mark covers offsets 6 to 19 from the left, inside the 24 pixels of padding
                // that sizeFromContents reserves, so it stays clear of the centred caption.
                mark.rect = QRect(r.left() + 6, r.top(), kItemPadding - 10, r.height());
                mark.state |= State_On;
                // Which text role the mark is drawn with depends on the base style, so each of
                // these gets the caption's colour.
                mark.palette.setColor(QPalette::Text, painter->pen().color());
                mark.palette.setColor(QPalette::HighlightedText, painter->pen().color());
                mark.palette.setColor(QPalette::ButtonText, painter->pen().color());
                mark.palette.setColor(QPalette::WindowText, painter->pen().color());
                proxy()->drawPrimitive(PE_IndicatorMenuCheckMark, &mark, painter, widget);
            }
            if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
                QStyleOptionMenuItem arrow = *item;
                // In an item 100 pixels wide the arrow covers 85 to 94, within the right padding.
                arrow.rect = QRect(r.right() - 14, r.top(), 10, r.height());
                arrow.palette.setColor(QPalette::ButtonText, painter->pen().color());
                proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
            }
        }
        painter->restore();
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return {size.width(), 5};
        const int text = QFontMetrics(item->font).horizontalAdvance(item->text);
        // A caption 100 pixels wide asks for 148, unless the menu already proposes more.
        return {qMax(size.width(), text + 2 * kItemPadding), kItemHeight};
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Without frame and margins the items' ground reaches the menu's edges.
        if (metric == PM_MenuPanelWidth || metric == PM_MenuHMargin || metric == PM_MenuVMargin)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* MenuLookStyle()
{
    // QWidget::setStyle takes no ownership, so one instance can serve several menus, and comparing
    // pointers tells whether a menu already has the look.
    static TMenuLookStyle* style = new TMenuLookStyle;  // lives as long as the program's menus
    return style;
}
}  // namespace

void ApplyMenuLook(QMenu* menu)
{
    menu->setStyle(MenuLookStyle());
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    menu->setFont(font);
    // The skin's colours under the menu's own ground: a dark desktop palette would leave light
    // text on it.
    QPalette pal = SkinPalette();
    pal.setColor(QPalette::Window, kGround);
    menu->setPalette(pal);
    // Checked at each opening, which catches sub-menus added since; the style comparison keeps one
    // already done from being connected again. Deeper levels follow when their own parent opens.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        for (QAction* a : menu->actions())
            if (QMenu* sub = a->menu(); sub && sub->style() != MenuLookStyle())
                ApplyMenuLook(sub);
    });
}
