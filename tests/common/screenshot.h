#pragma once
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

namespace testsupport {

// The folder where tests keep their pictures: build/test-artifacts/, created on demand.
QString ArtifactFolder();

// Renders `w` as the user would see it (shown first when hidden, pending layout and paint
// events run) into an image of logical pixels, and keeps it as <name>.png in the artefact
// folder so a developer can look at it. The image is RGB32 whatever the screen's scale.
QImage Screenshot(QWidget& w, const QString& name);

// Share (0..1) of the pixels inside `area` whose colour is within `tolerance` of `colour` on
// every channel. An area outside the image counts only its part inside; an empty one gives 0.
double ColourShare(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 0);

// True when every pixel of the one-pixel outline of `area` is `colour` (within `tolerance`).
bool OutlineIs(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 0);

// The smallest rectangle holding every pixel of `colour` (within `tolerance`) inside
// `within` (the whole image when empty); empty when there is none.
QRect BoundsOf(const QImage& image, const QColor& colour, int tolerance = 0, const QRect& within = {});

// "rgb(r,g,b)" of the pixel at `at`, for failure messages.
QString PixelText(const QImage& image, const QPoint& at);

}  // namespace testsupport
