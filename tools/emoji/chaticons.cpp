/*
 * Paints the chat view's small icons in code and stores them as GIF files. Each drawing function
 * describes one picture to Canvas(), which supplies a transparent, anti-aliased surface and
 * returns the finished image. WriteChatIcons() passes these images to the GIF writer; the spinner
 * is the one animation, built from eight frames.
 */
#include "tools/emoji/chaticons.h"

#include "tools/emoji/gifwriter.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor kGrey(0x9A, 0xA0, 0xA6);
const QColor kBlue(0x2F, 0x80, 0xED);
const QColor kGreen(0x2E, 0xA0, 0x43);
const QColor kRed(0xD9, 0x3A, 0x2F);

QImage Canvas(int w, int h, const std::function<void(QPainter&)>& draw)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // Painting is ended before the image is handed out, so no painter is still active on it.
    p.end();
    return img;
}

// A picture not downloaded yet: a frame with hills and a sun.
QImage PicturePlaceholder()
{
    return Canvas(48, 48, [](QPainter& p) {
        p.setPen(QPen(kGrey, 2));
        p.setBrush(QColor(0xF1, 0xF3, 0xF4));
        p.drawRoundedRect(QRectF(3, 7, 42, 34), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey);
        p.drawEllipse(QPointF(33, 17), 4, 4);
        QPainterPath hills;
        // Y grows downwards: the peaks are at y 22 and 26, the dip between them at 31, and the
        // base at 38 stays inside the frame.
        hills.moveTo(6, 38);
        hills.lineTo(18, 22);
        hills.lineTo(26, 31);
        hills.lineTo(31, 26);
        hills.lineTo(42, 38);
        hills.closeSubpath();
        p.drawPath(hills);
    });
}

// A loudspeaker with `waves` sound arcs.
QImage Speaker(const QColor& colour, int waves)
{
    return Canvas(24, 24, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // A small box that widens into a cone, symmetric about y 12, which is also the centre line
        // of the arcs.
        QPainterPath body;
        body.moveTo(3, 9);
        body.lineTo(7, 9);
        body.lineTo(12, 4);
        body.lineTo(12, 20);
        body.lineTo(7, 15);
        body.lineTo(3, 15);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < waves; ++i) {
            // Radii 4, 8 and 12 for the first three arcs, around the canvas centre.
            const double r = 4 + 4 * i;
            // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock:
            // starting at -45 and spanning 90 opens the arc to the right.
            p.drawArc(QRectF(12 - r, 12 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
        }
    });
}

// One frame of the spinner: eight dots, the one at `head` darkest.
QImage SpinnerFrame(int head)
{
    return Canvas(16, 16, [head](QPainter& p) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 8; ++i) {
            // Steps this dot lies behind the head: with head 2, dot 1 gives 1 and dot 3 gives 7.
            // Adding 8 keeps the remainder from going negative.
            const int age = (head - i + 8) % 8;
            QColor c = kBlue;
            // Blends towards white with age. Age 0 stays pure blue and age 7 goes 7/9 of the way,
            // so the oldest dot remains visible.
            c = QColor::fromRgbF(c.redF() + (1 - c.redF()) * age / 9.0, c.greenF() + (1 - c.greenF()) * age / 9.0,
                                 c.blueF() + (1 - c.blueF()) * age / 9.0);
            p.setBrush(c);
            // Without save and restore the shifts and rotations would add up from dot to dot.
            p.save();
            p.translate(8, 8);
            p.rotate(45.0 * i);
            p.drawEllipse(QPointF(0, -5.5), 1.8, 1.8);
            p.restore();
        }
    });
}

// A filled circle with a white mark: a tick for sent, "!" for failed.
QImage StateMark(bool ok)
{
    return Canvas(16, 16, [ok](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(ok ? kGreen : kRed);
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (ok) {
            p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)}));
        } else {
            p.drawLine(QPointF(8, 4), QPointF(8, 9));
            // The round cap turns this single point into the dot of the "!".
            p.drawPoint(QPointF(8, 12));
        }
    });
}

}  // namespace

bool WriteChatIcons(const QString& folder)
{
    // Heads 0 to 7 make one full turn, so the loop runs on from the last frame to the first
    // without a jump.
    QList<QImage> spinner;
    for (int i = 0; i < 8; ++i)
        spinner.append(SpinnerFrame(i));
    // The chain stops at the first failed write; icons written before it stay on disk. The
    // spinner's delay of 10 hundredths of a second gives 0.8 seconds a turn.
    return WriteGif(folder + "icon_chat_pic_none.gif", PicturePlaceholder())
        && WriteGif(folder + "icon_chat_voice_none.gif", Speaker(kGrey, 2))
        && WriteGif(folder + "icon_chat_voice_down.gif", Speaker(kBlue, 2))
        && WriteGif(folder + "icon_chat_voice_playing.gif", Speaker(kGreen, 3))
        && WriteAnimatedGif(folder + "icon_progress_waiting.gif", spinner, 10)
        && WriteGif(folder + "icon_msgbox_state_succ.gif", StateMark(true))
        && WriteGif(folder + "icon_msgbox_state_err.gif", StateMark(false));
}
