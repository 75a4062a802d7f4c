#pragma once
#include <QSize>

#include <functional>

class QWidget;

// Keeps `window`, with the frame the window manager puts round it, inside the available area of
// its screen: the frame is known only once the window is shown and framed, so the window is
// fitted again each time the window manager places it, smaller down to its minimum size and
// moved inside. `fitted` hears each size the fit gave the window.
void KeepFramedInScreen(QWidget& window, std::function<void(const QSize&)> fitted = {});
