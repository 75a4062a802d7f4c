#pragma once
#include <QImage>
#include <QList>
#include <QString>

// Writes pictures as GIF through giflib: at most 255 colours chosen from the picture
// (median cut) and one transparent index for pixels that are less than half opaque. Partly
// transparent edges are laid on white first, the ground of the chat views.

// One still picture. False when the file cannot be written.
bool WriteGif(const QString& path, const QImage& picture);

// An animation that loops for ever: every frame the same size, `delayCs` hundredths of a
// second each. Frames share one colour table.
bool WriteAnimatedGif(const QString& path, const QList<QImage>& frames, int delayCs);
