/*
 * Renders widgets into images and measures the colours in them. Screenshot delivers one image
 * pixel per logical pixel, so a widget's own coordinates can be passed straight to the measuring
 * functions. Those compare colours through Near, and clip or refuse an area that reaches outside
 * the image before they read a pixel.
 */
#include "tests/common/screenshot.h"

#include "tests/common/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <cstdlib>

namespace testsupport {

namespace {

// Each channel is compared on its own, limit included: with a tolerance of 2, a red of 100 matches
// 102 but not 103. Alpha is ignored.
bool Near(QRgb px, const QColor& c, int tolerance)
{
    return std::abs(qRed(px) - c.red()) <= tolerance && std::abs(qGreen(px) - c.green()) <= tolerance
        && std::abs(qBlue(px) - c.blue()) <= tolerance;
}

}  // namespace

QString ArtifactFolder()
{
    const QString folder = testsupport::BinaryPath("test-artifacts");
    QDir().mkpath(folder);
    return folder;
}

QImage Screenshot(QWidget& w, const QString& name)
{
    if (!w.isVisible())
        w.show();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    QImage image = w.grab().toImage();
    // grab() renders device pixels; tests reason in the logical pixels of the layout.
    if (image.devicePixelRatio() != 1.0)
        image = image.scaled(w.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image = image.convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1.0);
    image.save(ArtifactFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

double ColourShare(const QImage& image, const QRect& area, const QColor& colour, int tolerance)
{
    const QRect r = area & image.rect();
    if (r.isEmpty())
        return 0;
    // Counted in 64 bits, as is the area below, so large images do not overflow. 5 hits in a 10 by
    // 2 area give 0.25.
    qint64 hits = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            hits += Near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    return double(hits) / (qint64(r.width()) * r.height());
}

bool OutlineIs(const QImage& image, const QRect& area, const QColor& colour, int tolerance)
{
    // An outline partly outside the image fails instead of being clipped, since its missing side
    // cannot be checked.
    if (area.isEmpty() || !image.rect().contains(area))
        return false;
    for (int x = area.left(); x <= area.right(); ++x)
        if (!Near(image.pixel(x, area.top()), colour, tolerance)
            || !Near(image.pixel(x, area.bottom()), colour, tolerance))
            return false;
    for (int y = area.top(); y <= area.bottom(); ++y)
        if (!Near(image.pixel(area.left(), y), colour, tolerance)
            || !Near(image.pixel(area.right(), y), colour, tolerance))
            return false;
    return true;
}

QRect BoundsOf(const QImage& image, const QColor& colour, int tolerance, const QRect& within)
{
    // A `within` that lies wholly outside the image leaves `r` empty, so the loops do not run and
    // the result is empty.
    const QRect r = within.isEmpty() ? image.rect() : within & image.rect();
    // Starts null, and uniting with a null rectangle gives the other one. Hits at (3,4) and (7,5)
    // grow it to 5 by 2 pixels at (3,4).
    QRect found;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Near(image.pixel(x, y), colour, tolerance))
                found |= QRect(x, y, 1, 1);
    return found;
}

QString PixelText(const QImage& image, const QPoint& at)
{
    if (!image.rect().contains(at))
        return QStringLiteral("outside");
    const QRgb px = image.pixel(at);
    return QStringLiteral("rgb(%1,%2,%3)").arg(qRed(px)).arg(qGreen(px)).arg(qBlue(px));
}

}  // namespace testsupport
