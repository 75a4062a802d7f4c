#include "shell/base/skinimage.h"

#include "core/base/log.h"
#include "core/skin/skinresources.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPixmapCache>

QPixmap SkinPixmap(const QString& name)
{
    // Pictures with words differ by language: the key names the locale the load would pick.
    const QString key = QStringLiteral("skin:%1:%2").arg(QLocale().name(), name);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        if (!name.isEmpty())
            pixmap = QPixmap::fromImage(ReadResourcePng(SkinPngPath(name)));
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
