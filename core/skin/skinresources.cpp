#include "core/skin/skinresources.h"

#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QLocale>
#include <QPixmap>
#include <QPixmapCache>
#include <QStringList>

#include <mutex>

static void InitSkin()
{
    Q_INIT_RESOURCE(skin);
}

void InitSkinResources()
{
    static std::once_flag once;
    std::call_once(once, InitSkin);
}

void SelectSkinLanguage(int languageId)
{
    switch (languageId) {
    case 2052:
    case 4100: QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China)); break;
    case 1028:
    case 3076:
    case 5124:
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
        break;
    default: QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); break;
    }
}

QIcon ApplicationIcon()
{
    // The window and tray never draw the icon larger than 64 pixels, and the desktop takes
    // larger ones from the installed theme icon. The tray asks again at every blink: the
    // pictures are decoded once and kept in Qt's pixmap cache.
    QIcon icon;
    for (const QString& path : ApplicationIconPaths()) {
        const QString key = QStringLiteral("appicon:") + path;
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap)) {
            pixmap = QPixmap::fromImage(ReadResourcePng(path));
            QPixmapCache::insert(key, pixmap);
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

QStringList ApplicationIconPaths()
{
    QStringList paths;
    for (const int side : {16, 22, 24, 32, 48, 64})
        paths << QStringLiteral(":/appicon/%1.png").arg(side);
    return paths;
}

QImage ReadResourcePng(const QString& path)
{
    InitSkinResources();
    // Qt's PNG reader does not check that its device opened: a missing picture is caught here.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QString SkinPngPath(const QString& name)
{
    return QStringLiteral(":/skin/%1.png").arg(name);
}
