#include "shell/controls/checkboxpicture.h"

#include "shell/base/skinpalette.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtMath>

QImage CheckBoxPicture(bool ticked, int side, qreal ratio)
{
    if (ratio <= 0)
        ratio = qApp->devicePixelRatio();
    const int pixels = qCeil(side * ratio);
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QStyleOptionButton option;
    // One pixel in from the picture's edge, as the skin's pictures drew it: the places that show
    // them are sized for that.
    option.rect = QRect(1, 1, side - 2, side - 2);
    option.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
    // The lists these boxes stand in are white: the outline is made for that ground.
    option.palette = SkinPalette();
    option.palette.setColor(QPalette::Window, Qt::white);
    QPainter painter(&picture);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, nullptr);
    return picture;
}

QImage CheckBoxSkinPicture(const QString& name, qreal ratio)
{
    static const struct {
        const char* name;
        bool ticked;
        int side;
    } kBoxes[] = {
        {"IDB_PNG_RESOURCECHECKDEF", false, 16},   {"IDB_PNG_RESOURCECHECKON", false, 16},
        {"IDB_PNG_RESOURCECHECKDOWN", true, 16},   {"IDP_PNG_QUOREL_CHECKBOXDEF", false, 14},
        {"IDP_PNG_QUOREL_CHECKBOXDOWN", true, 14},
    };
    for (const auto& box : kBoxes)
        if (name == QLatin1String(box.name))
            return CheckBoxPicture(box.ticked, box.side, ratio);
    return {};
}
