#pragma once
#include <QStringList>

class QIcon;
class QImage;

// Registers the skin pictures (":/skin/<name>.png", by the program's resource names), the
// notice sound (":/skin/IDR_WAVE_MSGNOTICE.wav") and the application icon. The resource
// object sits in a static library, so it is linked and registered only through this call;
// every loader of skin pictures makes it first. Idempotent and thread-safe.
void InitSkinResources();

// Pictures that carry words exist once per language (Simplified Chinese, Traditional Chinese,
// English); a load picks the one of the default locale, as Qt's resource system does. This
// makes the language with the Windows language id `languageId` (2052, 1028, 1033, ...) the
// default locale; a language without pictures of its own gets the English ones.
void SelectSkinLanguage(int languageId);

// The application icon at the hicolor sizes from 16 to 64 pixels, for windows and the tray.
// Decoded at the first call only.
QIcon ApplicationIcon();
// The resource paths of the application icon's pictures, smallest first.
QStringList ApplicationIconPaths();

// A PNG picture of the program's resources (":/skin/...", ":/appicon/..."), read by Qt's own PNG
// reader. Every other way of reading a picture file (QImage, QPixmap, QIcon::addFile,
// QImageReader with format guessing on), even when told "png", first loads every image format
// plug-in and the libraries behind them (SVG, JPEG, ...), which costs start-up time for
// pictures that are always PNG: the program's pictures are read here and nowhere else. A null
// image when the picture is missing or not a PNG. Any thread.
QImage ReadResourcePng(const QString& path);
// The resource path of the skin's picture `name`: the one spelling every reader uses.
QString SkinPngPath(const QString& name);
