/*
 * Lets the user cut a rectangle out of a still picture of the screen. Unless SetFrozenImage()
 * already supplied one, exec() gets the picture from the desktop portal or by grabbing the screen.
 * The mouse handlers then change only the selection's corners and flags and ask for a repaint, and
 * paintEvent() draws from that state. A double-click cuts out the region and hands it to Keep(),
 * which also receives the portal's picture; the dialog's result is 1 only when the file was
 * written.
 */
#include "chat/pictures/fmscreenshot.h"

#include "chat/pictures/savebmp.h"
#include "chat/pictures/screencapture.h"
#include "core/text/restext.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

// The rectangle a drag from `a` to `b` spans, as wide and high as the distance dragged.
QRect Spanned(QPoint a, QPoint b)
{
    // Dragging from (10, 40) to (4, 50) gives x 4, y 40, 6 wide and 10 high, whichever way the
    // mouse went. A click without a drag gives an empty rectangle.
    return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

const QColor kFrame(6, 85, 144);
const QColor kHint(0, 0, 255);
// Long enough for a window the caller hid to be gone from the screen.
constexpr int kGrabDelayMs = 300;
constexpr int kScreenshotTitle = 745;

}  // namespace

TfmScreenShot::TfmScreenShot(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fmScreenShot"));
    // No title bar shows it, but a screen reader and the window list name the window by it.
    setWindowTitle(LoadResText(kScreenshotTitle));
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    // Qt no longer clears the background before painting, so paintEvent() has to cover the whole
    // window, which its drawImage() over rect() does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::gray);
    setPalette(p);
}

void TfmScreenShot::SetFrozenImage(const QImage& image)
{
    frozen_ = image;
    // The window is sized in logical pixels: a 3840 by 2160 image with ratio 2 gives a 1920 by
    // 1080 window.
    const qreal ratio = frozen_.devicePixelRatio() > 0 ? frozen_.devicePixelRatio() : 1.0;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QRect(screen->geometry().topLeft(), (QSizeF(frozen_.size()) / ratio).toSize()));
    else
        resize((QSizeF(frozen_.size()) / ratio).toSize());
}

int TfmScreenShot::exec()
{
    if (frozen_.isNull() && ScreenNeedsPortal()) {
        const QImage picked = PortalScreenshot();
        if (picked.isNull())
            return 2;
        // The window is never shown on this path: Keep() calls done(), which sets the code that
        // result() returns.
        Keep(picked);
        return result();
    }
    if (frozen_.isNull()) {
        QEventLoop wait;
        QTimer::singleShot(kGrabDelayMs, &wait, &QEventLoop::quit);
        // A local loop rather than a sleep, so hiding and repainting go on during the wait while
        // mouse and key input is held back.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        SetFrozenImage(GrabPrimaryScreen());
        if (frozen_.isNull())
            return 2;
    }
    return QDialog::exec();
}

void TfmScreenShot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), frozen_);
    QString hint;
    if (dragging_)
        hint = LoadResText(738);
    else if (released_)
        hint = LoadResText(739);
    painter.setPen(QPen(kFrame, 1));
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel outline reaches one pixel past the rectangle's width and height, so shrinking by
    // one keeps it inside the selection.
    painter.drawRect(Spanned(start_, end_).adjusted(0, 0, -1, -1));
    if (!hint.isEmpty()) {
        painter.setPen(kHint);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        QRect box = painter.boundingRect(QRect(end_, QSize(500, 100)), flags, hint);
        // Near the screen's right or bottom edge the hint moves in rather than being cut off.
        box.moveTo(std::min(box.left(), width() - box.width()), std::min(box.top(), height() - box.height()));
        painter.drawText(box, flags, hint);
    }
}

void TfmScreenShot::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        done(2);
}

void TfmScreenShot::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        done(2);
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    // Saved before both corners collapse onto the clicked point, because mouseDoubleClickEvent()
    // cuts out this earlier pair.
    previousStart_ = start_;
    previousEnd_ = end_;
    dragging_ = !doubleClicked_;
    released_ = false;
    start_ = end_ = e->position().toPoint();
    update();
}

void TfmScreenShot::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging_) {
        end_ = e->position().toPoint();
        update();
    }
}

void TfmScreenShot::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    released_ = true;
    update();
}

void TfmScreenShot::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The double-click's first press has already begun a new, empty selection: the one the
    // user means is the selection before it.
    if (e->button() != Qt::LeftButton)
        return;
    doubleClicked_ = true;
    dragging_ = false;
    const QRect kept = Spanned(previousStart_, previousEnd_);
    const QSize size = kept.size();
    // A selection 3 wide and 200 high is refused, 4 by 4 is accepted. With no earlier drag both
    // saved corners are (0, 0), so that double-click cancels too.
    if (size.width() < kMinimumSide || size.height() < kMinimumSide) {
        done(2);
        return;
    }
    const qreal ratio = frozen_.devicePixelRatio() > 0 ? frozen_.devicePixelRatio() : 1.0;
    // Mouse positions are logical but the image is in device pixels: at ratio 1.5 a selection at
    // (100, 50) of 200 by 120 becomes (150, 75) and 300 by 180.
    const QRect device(QPointF(kept.topLeft() * ratio).toPoint(), (QSizeF(size) * ratio).toSize());
    QImage region = frozen_.copy(device);
    region.setDevicePixelRatio(1.0);
    Keep(region);
}

void TfmScreenShot::Keep(const QImage& region)
{
    QGuiApplication::clipboard()->setImage(region);
    QString path;
    if (SaveBmp(region).SaveClipboardBitmap(path))
        screenshotPath_ = path;
    // A failed save closes with 2 and an empty path, although the region is already on the
    // clipboard.
    done(screenshotPath_.isEmpty() ? 2 : 1);
}
