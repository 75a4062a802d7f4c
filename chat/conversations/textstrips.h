#pragma once
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QString>

class QPainter;

// Short texts drawn once on a plain ground and kept as pictures: drawing one again copies its
// pixels instead of shaping and blending its glyphs. A picture covers the text's ink with a
// margin and moves by whole device pixels, so it is the text's own pixels wherever the ground
// under it is plain. Painters that scale or blend otherwise, pixel ratios that are not whole,
// pens that are not one colour and grounds that are not opaque draw the text.
class TTextStrips {
public:
    // `text` with its baseline's left end at `origin`, in the painter's font and pen, over the
    // opaque `ground`.
    void Draw(QPainter& painter, QPoint origin, const QString& text, const QColor& ground);
    void Clear() { strips_.clear(); }
    int Size() const { return int(strips_.size()); }

private:
    struct Key {
        QFont font;
        QRgb pen = 0;
        QRgb ground = 0;
        int ratio = 1;
        QString text;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed)
    {
        return qHashMulti(seed, key.font, key.pen, key.ground, key.ratio, key.text);
    }
    struct Strip {
        QPoint offset;  // of the picture's top left from the origin
        QPixmap pixmap;
    };

    QHash<Key, Strip> strips_;
};
