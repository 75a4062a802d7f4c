#include "shell/controls/buttonlabel.h"

#include "core/text/outsidetext.h"
#include "shell/controls/controlcolours.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

namespace {

const QColor kBorder(181, 184, 186);
const QColor kButtonLabelFace(254, 254, 254);
const QColor kHover(237, 240, 247);
const QColor kBorderDisabled(209, 212, 214);
const QColor kCaptionDisabled(214, 212, 209);
constexpr int kPressShift = 2;

}  // namespace

TButtonLabel::TButtonLabel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    SetBackgroundColour(this, kBorder);
    setCursor(Qt::PointingHandCursor);

    face_ = new QFrame(this);
    face_->setFrameShape(QFrame::NoFrame);
    face_->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetBackgroundColour(face_, kButtonLabelFace);

    label_ = new QLabel(face_);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setCursor(Qt::PointingHandCursor);
    SetBackgroundColour(label_, kButtonLabelFace);
    SetTextColour(label_, Qt::black);

    resize(68, 26);
    PlaceParts();
}

void TButtonLabel::SetCaption(const QString& caption)
{
    caption_ = caption;
    if (autoSizeEx_) {
        const int textWidth = QFontMetrics(label_->font()).horizontalAdvance(caption_);
        resize(textWidth < minWidth_ - kCaptionPadding ? minWidth_ : textWidth + kCaptionPadding, height());
    }
    PlaceParts();
}

void TButtonLabel::SetMinWidth(int width)
{
    minWidth_ = width;
    if (!autoSizeEx_)
        return;
    if (this->width() < width)
        resize(width, height());
    SetCaption(caption_);
}

void TButtonLabel::SetAutoSizeEx(bool on)
{
    autoSizeEx_ = on;
    if (on)
        SetCaption(caption_);
}

void TButtonLabel::SetEnabledEx(bool enabled)
{
    setEnabled(true);
    SetBackgroundColour(this, enabled ? kBorder : kBorderDisabled);
    const QColor face = enabled ? kButtonLabelFace : kHover;
    SetBackgroundColour(face_, face);
    SetBackgroundColour(label_, face);
    SetTextColour(label_, enabled ? QColor(Qt::black) : kCaptionDisabled);
    setEnabled(enabled);
    label_->setEnabled(enabled);
    tlEnabled_ = enabled;
}

void TButtonLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(e);
        return;
    }
    SetPressed(true);
    SetBackgroundColour(label_, kHover);
    SetBackgroundColour(face_, kHover);
}

void TButtonLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(e);
        return;
    }
    SetPressed(false);
    const QPoint at = e->position().toPoint();
    if (at.x() < 0 || at.y() < 0 || at.x() >= width() || at.y() >= height())
        return;
    SetBackgroundColour(label_, kHover);
    emit OnClick();
}

void TButtonLabel::enterEvent(QEnterEvent* e)
{
    QFrame::enterEvent(e);
    if (isEnabled())
        SetBackgroundColour(label_, kHover);
}

void TButtonLabel::leaveEvent(QEvent* e)
{
    QFrame::leaveEvent(e);
    if (!isEnabled())
        return;
    SetPressed(false);
    SetBackgroundColour(label_, kButtonLabelFace);
}

void TButtonLabel::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    PlaceParts();
}

void TButtonLabel::SetPressed(bool pressed)
{
    pressed_ = pressed;
    PlaceParts();
}

void TButtonLabel::PlaceParts()
{
    face_->setGeometry(rect().adjusted(1, 1, -1, -1));
    const int shift = pressed_ ? kPressShift : 0;
    label_->setGeometry(shift, shift, face_->width(), face_->height());
    // A caption longer than a fixed-width button is elided, the whole text in the tooltip.
    const QFontMetrics fm(label_->font());
    const int room = face_->width() - shift;
    const bool fits = fm.horizontalAdvance(caption_) <= room;
    label_->setText(fits ? caption_ : fm.elidedText(caption_, Qt::ElideRight, room));
    setToolTip(fits ? QString() : PlainToolTip(caption_));
}
