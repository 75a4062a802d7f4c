// A kept text picture gives the pixels drawing the text gives, on the first draw and after.
#include "chat/conversations/textstrips.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTime>

#include <gtest/gtest.h>

namespace {

const QColor kPen{62, 58, 57};

// A 120 x 40 picture of `ground` at `ratio`, with `draw` done on it in `font` and the pen.
template <class Draw>
QImage Drawn(const QFont& font, const QColor& ground, qreal ratio, Draw draw)
{
    QImage image(QSize(120, 40) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(ground);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(kPen);
    draw(painter);
    return image;
}

TEST(TextStrips, AKeptTextLooksAsTheTextDrawn)
{
    QFont small(QStringLiteral("微软雅黑"));
    small.setPointSize(9);
    // Slanted glyphs reach beyond their advance.
    QFont slanted = small;
    slanted.setPixelSize(16);
    slanted.setItalic(true);
    const QPoint origin(7, 25);
    struct Case {
        QString text;
        QFont font;
        QColor ground;
        qreal ratio;
    };
    const Case cases[] = {
        {QStringLiteral("11:58"), small, QColor(235, 241, 245), 1},
        {QStringLiteral("11:58"), small, QColor(204, 220, 231), 1},
        {QStringLiteral("11:58"), slanted, QColor(235, 241, 245), 1},
        {QStringLiteral("昨天"), small, QColor(235, 241, 245), 1},
        {QStringLiteral("2026/12/13"), small, QColor(235, 241, 245), 2},
        {QStringLiteral("fff jjj"), slanted, QColor(221, 230, 236), 1},
        {QStringLiteral("fff jjj"), slanted, QColor(221, 230, 236), 2},
    };
    TTextStrips strips;
    int kept = 0;
    for (const Case& c : cases) {
        const QImage drawn = Drawn(c.font, c.ground, c.ratio, [&](QPainter& p) { p.drawText(origin, c.text); });
        const auto fromStrip = [&] {
            return Drawn(c.font, c.ground, c.ratio, [&](QPainter& p) { strips.Draw(p, origin, c.text, c.ground); });
        };
        EXPECT_EQ(fromStrip(), drawn) << c.text.toStdString() << " first";
        EXPECT_EQ(strips.Size(), ++kept) << c.text.toStdString();
        EXPECT_EQ(fromStrip(), drawn) << c.text.toStdString() << " kept";
        EXPECT_EQ(strips.Size(), kept) << c.text.toStdString();
    }
}

// A pixel ratio that is not whole, or a painter that scales, draws the text and keeps nothing.
TEST(TextStrips, PaintersAPictureCannotMatchDrawTheText)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(13);
    const QColor ground(235, 241, 245);
    TTextStrips strips;
    const auto both = [&](qreal ratio, qreal scale) {
        const auto draw = [&](bool kept) {
            return Drawn(font, ground, ratio, [&](QPainter& p) {
                p.scale(scale, scale);
                if (kept)
                    strips.Draw(p, QPoint(5, 20), QStringLiteral("11:58"), ground);
                else
                    p.drawText(QPoint(5, 20), QStringLiteral("11:58"));
            });
        };
        EXPECT_EQ(draw(true), draw(false)) << ratio << " " << scale;
    };
    both(1.5, 1);
    both(1, 1.5);
    EXPECT_EQ(strips.Size(), 0);
}

// The times of a list move on each minute: the pictures of times drawn long ago do not stay.
TEST(TextStrips, KeepsAboutTheTextsAListShows)
{
    TTextStrips strips;
    QImage image(120, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setPen(kPen);
    for (int minute = 0; minute < 24 * 60; ++minute)
        strips.Draw(painter, QPoint(2, 20), QTime(0, 0).addSecs(minute * 60).toString(QStringLiteral("HH:mm")),
                    Qt::white);
    EXPECT_GT(strips.Size(), 0);
    EXPECT_LE(strips.Size(), 100);
}

}  // namespace
