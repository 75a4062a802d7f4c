#include "shell/base/skinimage.h"

#include "core/base/log.h"
#include "core/skin/skinresources.h"
#include "shell/controls/checkboxpicture.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace {

// The picture `name` at twice its size on a screen that shows two pixels for one, when the skin
// has one; else the picture itself.
QImage ReadSkinPicture(const QString& name, int ratio)
{
    if (ratio > 1) {
        QImage twice = ReadResourcePng(SkinPngPath(name + QStringLiteral("@2x")));
        if (!twice.isNull()) {
            twice.setDevicePixelRatio(2);
            return twice;
        }
    }
    return ReadResourcePng(SkinPngPath(name));
}

}  // namespace

QPixmap SkinPixmap(const QString& name)
{
    return SkinPixmap(name, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QPixmap SkinPixmap(const QString& name, qreal screenRatio)
{
    // Every check box of the program looks as the style draws it.
    if (const QImage box = CheckBoxSkinPicture(name, screenRatio); !box.isNull())
        return QPixmap::fromImage(box);
    const int ratio = screenRatio > 1.0 ? 2 : 1;
    // Pictures with words differ by language: the key names the locale the load would pick.
    const QString key = QStringLiteral("skin:%1:%2:%3").arg(QLocale().name(), name).arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        if (!name.isEmpty())
            pixmap = QPixmap::fromImage(ReadSkinPicture(name, ratio));
        if (pixmap.isNull()) {
            WriteLog(QStringLiteral("skin picture missing: %1").arg(name));
            return {};
        }
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

QIcon UntintedIcon(const QPixmap& pixmap)
{
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

QIcon SelectionColouredIcon(const QPixmap& pixmap, const QColor& onSelection)
{
    QPixmap coloured = pixmap;
    QPainter painter(&coloured);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), coloured.deviceIndependentSize().toSize()), onSelection);
    painter.end();
    QIcon icon(pixmap);
    icon.addPixmap(coloured, QIcon::Selected);
    return icon;
}

bool LoadPngResource(QLabel* image, const QString& name)
{
    const QPixmap pixmap = SkinPixmap(name);
    if (pixmap.isNull())
        return false;
    image->setPixmap(pixmap);
    image->setProperty("skinName", name);
    return true;
}

QString SkinNameOf(const QLabel* image)
{
    return image->property("skinName").toString();
}
