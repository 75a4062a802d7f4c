#pragma once
#include <QString>
#include <QtGlobal>

class QColor;
class QIcon;
class QLabel;
class QPixmap;

// The skin picture `name` ("IDP_PNG_PLAY"); a null pixmap, logged, when there is none. On a
// screen of device pixel ratio above 1 it is the picture's "@2x" form where the skin has one
// (with a device pixel ratio of 2: its size in logical pixels is the same).
QPixmap SkinPixmap(const QString& name);
// The same for a screen of device pixel ratio `screenRatio`.
QPixmap SkinPixmap(const QString& name, qreal screenRatio);

// An icon that shows `pixmap` as it is also on a selected row: left to itself, the style tints
// a selected icon with the selection colour, and a blue picture vanishes on the blue row.
QIcon UntintedIcon(const QPixmap& pixmap);
// An icon of a one-colour picture that is drawn in `onSelection` on a selected row: a blue mark
// untinted still vanishes on a blue selection, and the row's text there has a colour that shows.
QIcon SelectionColouredIcon(const QPixmap& pixmap, const QColor& onSelection);

// Shows the skin picture `name` ("IDB_PNG_FRESHON") in `image` and remembers the name in the
// image's "skinName" property. A missing picture is logged and leaves the image as it was.
bool LoadPngResource(QLabel* image, const QString& name);

// The name of the skin picture an image shows, or an empty text.
QString SkinNameOf(const QLabel* image);
