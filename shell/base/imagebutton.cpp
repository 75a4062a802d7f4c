/*
 * Paints a button whose look is worked out afresh at each paint from its enabled, pressed and
 * hover state. The setters store what to show and ask for a repaint, while event() repaints on
 * hover changes and keeps the flag that holds the pressed picture after a click. The focus frame
 * is painted by the button itself, and also by a ring on top when visible children cover it. The
 * accessible name is refreshed from caption and tool tip until the owner sets another.
 */
#include "shell/base/imagebutton.h"

#include "shell/base/focusring.h"
#include "shell/base/skinimage.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocumentFragment>

#include <algorithm>

TImageButton::TImageButton(QWidget* parent) : TFocusFrameButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The caption takes the colour the owner sets with SetTextColour, as a label would.
    setForegroundRole(QPalette::WindowText);
}

TImageButton::TImageButton(const tagImgBtnFilename& pictures, QWidget* parent) : TImageButton(parent)
{
    SetPictures(pictures);
}

void TImageButton::SetPictures(const tagImgBtnFilename& pictures)
{
    pictures_ = pictures;
    // The size hint comes from the normal picture, so the layout has to ask for it again.
    updateGeometry();
    update();
}

// The order decides: disabled wins over pressed, and pressed over hover. Only an empty disabled
// name falls back to the normal picture; an empty hover or down name shows no picture in that
// state.
QString TImageButton::ShownPicture() const
{
    if (!isEnabled())
        return pictures_.disabled.isEmpty() ? pictures_.normal : pictures_.disabled;
    if (isDown() || clickedUnderMouse_)
        return pictures_.down;
    if (underMouse())
        return pictures_.hover;
    return pictures_.normal;
}

void TImageButton::SetBackgrounds(const tagImgBtnBgColor& colours)
{
    backgrounds_ = colours;
    update();
}

QColor TImageButton::ShownBackground() const
{
    if (!isEnabled())
        return backgrounds_.leave;
    if (isDown())
        return backgrounds_.down;
    return underMouse() ? backgrounds_.enter : backgrounds_.leave;
}

void TImageButton::SetCaption(const QString& caption)
{
    setText(caption);
    FollowName();
}

void TImageButton::SetDownUntilLeave(bool on)
{
    downUntilLeave_ = on;
}

void TImageButton::SetScaled(bool scaled)
{
    scaled_ = scaled;
    update();
}

QSize TImageButton::sizeHint() const
{
    // An empty QSize is invalid (-1 by -1), so a caption alone sets the size, and with neither
    // picture nor caption the hint stays invalid. A 16 by 16 picture with a 40 by 14 text gives 48
    // by 18.
    QSize size = pictures_.normal.isEmpty() ? QSize() : SkinPixmap(pictures_.normal).deviceIndependentSize().toSize();
    if (!text().isEmpty()) {
        const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
        size = size.expandedTo(textSize + QSize(8, 4));
    }
    return size;
}

void TImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (const QColor background = ShownBackground(); background.isValid())
        painter.fillRect(rect(), background);
    const QString shown = ShownPicture();
    const QPixmap picture = shown.isEmpty() ? QPixmap() : SkinPixmap(shown);
    if (!picture.isNull()) {
        if (scaled_) {
            // Scaled once to the device pixels, smoothly, so a stretched picture looks as it
            // did on a scaled label.
            const qreal ratio = devicePixelRatioF();
            // A 100 by 40 button at ratio 1.5 gets a 150 by 60 pixel picture; setting the ratio on
            // it makes it draw at 100 by 40 again.
            QPixmap fitted = picture.scaled(size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            fitted.setDevicePixelRatio(ratio);
            painter.drawPixmap(QPoint(), fitted);
        } else {
            // Centred as a label centres its picture (an odd spare pixel goes below and right).
            const QRect at = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter,
                                                 picture.deviceIndependentSize().toSize(), rect());
            painter.drawPixmap(at, picture);
        }
    }
    if (!text().isEmpty()) {
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    if (FocusFrameShown())
        PaintFocusFrame(painter, this, rect().adjusted(1, 1, -1, -1));
}

void TImageButton::focusInEvent(QFocusEvent* e)
{
    TFocusFrameButton::focusInEvent(e);
    PlaceFocusRing();
}

void TImageButton::focusOutEvent(QFocusEvent* e)
{
    TFocusFrameButton::focusOutEvent(e);
    PlaceFocusRing();
}

// Runs on each focus change, and creates the ring only when it is first needed; later calls reuse
// it.
void TImageButton::PlaceFocusRing()
{
    const QList<QWidget*> face = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The ring is left out of the test, or once shown it would itself count as a child covering
    // the button.
    const bool covered =
        std::any_of(face.begin(), face.end(), [this](const QWidget* w) { return w != focusRing_ && w->isVisible(); });
    if (!FocusFrameShown() || !covered) {
        if (focusRing_)
            focusRing_->hide();
        return;
    }
    if (!focusRing_)
        focusRing_ = new TFocusRing(this, [this] { return FocusFrameShown(); });
    focusRing_->setGeometry(rect());
    // Children added since the last call would otherwise lie above the ring.
    focusRing_->raise();
    focusRing_->show();
}

bool TImageButton::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave: update(); break;
    case QEvent::Leave:
        clickedUnderMouse_ = false;
        update();
        break;
    // This has to be read before the base class handles the release, because that clears the down
    // state. A release outside the button leaves the flag false.
    case QEvent::MouseButtonRelease: clickedUnderMouse_ = downUntilLeave_ && isDown() && underMouse(); break;
    case QEvent::ToolTipChange:
    case QEvent::Polish: FollowName(); break;
    default: break;
    }
    return QAbstractButton::event(e);
}

void TImageButton::FollowName()
{
    // A name that differs from the last one given here was set by the owner and is left alone.
    // Both start empty, so the first call passes.
    if (accessibleName() != autoName_)
        return;
    // A tool tip holding outside text may have been turned into markup to keep it plain.
    autoName_ = !text().isEmpty()        ? text()
        : Qt::mightBeRichText(toolTip()) ? QTextDocumentFragment::fromHtml(toolTip()).toPlainText()
                                         : toolTip();
    setAccessibleName(autoName_);
}
