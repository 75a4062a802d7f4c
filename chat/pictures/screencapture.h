#pragma once
#include <QImage>

class QObject;

// The whole primary screen as it is now, in device pixels (the image's devicePixelRatio is
// the screen's). Null when the platform lets no client read the screen (Wayland).
QImage GrabPrimaryScreen();

// True where no client may read the screen and the desktop portal has to take the picture.
bool ScreenNeedsPortal();

// Asks the desktop portal for an interactive screenshot (the user picks the area in the
// portal's own window) and waits for the answer in a local event loop. Null when the portal
// is missing, the user cancelled or the picture could not be read.
QImage PortalScreenshot();
