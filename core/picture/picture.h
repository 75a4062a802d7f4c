#pragma once
#include "core/picture/trect.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <optional>

class QFontMetrics;
class QIODevice;

// Pictures and texts for small places in the list windows.

// The BMP, JPEG, GIF or PNG picture held by `stream` (type sniffed from its first bytes);
// a null image for any other type and for damaged data. With a `shown` size it is decoded no
// larger (proportions kept), and a picture whose full size is beyond TPixelBudget::kPerDocument
// decoded pixels is not decoded at all: a picture from outside costs what it shows.
QImage LoadGraphicFromStream(QIODevice& stream, QSize shown = {});

// `picture` fitted into a square of side `outer`: the picture's proportions scaled so that
// its longer side is `inner`, centred. Integer division throughout, as the lists expect.
// A picture without width or height gives an empty rectangle.
TRect FitRect(int outer, int inner, int pictureWidth, int pictureHeight);

constexpr int kThumbnailSize = 52;
// The longest side of the picture inside a thumbnail.
constexpr int kThumbnailPictureSide = 40;
// Colour of a thumbnail's background; the list windows treat it as transparent.
inline const QColor kThumbnailKeyColor{255, 0, 255};

// A 52 x 52 thumbnail: fuchsia background, the picture drawn into a white box of its
// proportions at most 40 pixels long. Null when the stream holds no picture we load.
QImage MakeThumbnail52(QIODevice& stream);
// The same from a file; null when the file is missing, too large or no such picture.
QImage LoadThumbnailFromFile(const QString& path);
// A default picture that fills its square, framed as a thumbnail frames a photo: at most 40
// pixels long, centred in 52 x 52, transparent around it. Null for a null picture.
QImage FrameAsThumbnail(const QImage& picture);

// A skin picture of the program by resource name (":/skin/<name>.png"); null when missing.
QImage LoadPngResource(const QString& name);

// The skin resource name of a file's type icon, by its extension ("IDB_PNG_FILETYPEPDF").
QString FileTypeIconName(const QString& fileName);

// Whether an extension (dot included) names a picture file: .jpeg .jpg .bmp .png .gif.
bool IsImageFileName(const QString& extension);

// `text` cut to fit `limit` pixels with "..." appended; `limit` also caps the character count.
// A text that fits comes back unchanged. `dotsWidth`, the width of "..." in the font of
// `metrics`, is measured when not given: callers that cut many texts in one font keep it.
QString EllipsizeText(const QString& text, int limit, const QFontMetrics& metrics, std::optional<int> dotsWidth = {});
// As EllipsizeText for a font, without the character cap; a cut text ends up strictly
// narrower than the width left beside "...".
QString EllipsizeTextForFont(const QString& text, int width, const QFont& font);
// As EllipsizeTextForFont with the application's default font at `points` points.
// Windows elide in their own fonts (EllipsizeTextForFont); no caller needs this yet.
QString EllipsizeTextForFontSize(const QString& text, int width, int points);
