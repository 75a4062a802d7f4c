#pragma once
#include <QImage>
#include <QString>

// The picture of a check box that a list or a picture button paints itself (a row's tick, a
// select-all box), drawn by the application's style as every QCheckBox of the program is
// (TSkinStyle: its outline stands out from a white or light ground by 3:1 or more): a picture
// `side` logical pixels square with the box one pixel inside its edge, at the pixel ratio `ratio`
// (0: the screens'), so it stays sharp where a skin picture scaled to a fractional ratio blurs
// its outline to a faint grey.
QImage CheckBoxPicture(bool ticked, int side, qreal ratio = 0);

// The skin's check box pictures by name ("IDP_PNG_QUOREL_CHECKBOXDEF", ...), drawn as above at
// the skin picture's size; null for any other name. SkinPixmap shows these for the names.
QImage CheckBoxSkinPicture(const QString& name, qreal ratio = 0);
