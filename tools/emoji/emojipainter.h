#pragma once
#include <QFont>
#include <QImage>
#include <QString>

// Draws emoji with a colour emoji font loaded from a file. Pairs (keycaps, flags) come out as
// one picture through the font's ligatures.
class TEmojiPainter {
public:
    // Loads the font; Loaded() tells whether that worked.
    explicit TEmojiPainter(const QString& fontPath);
    bool Loaded() const { return loaded_; }

    // The emoji of `text` large and trimmed to its drawn pixels, centred on a transparent
    // square; a null image when the font draws nothing for it.
    QImage Draw(const QString& text) const;

private:
    QFont font_;
    bool loaded_ = false;
};

// `picture` scaled smoothly into a transparent side x side square, centred, keeping its shape.
QImage FitSquare(const QImage& picture, int side);

// The same picture in grey, at `opacity`.
QImage Greyed(const QImage& picture, double opacity);
