/*
 * The button paints nothing itself: its own background is the border, a frame one pixel inside is
 * the face, and a label on that carries the caption. Every change of look is therefore a
 * recolouring or a move of these children, and PlaceParts does all the placing and the eliding.
 * The pressed look follows the base class's pressed and released signals, with mouseHeld_ to
 * bridge a held mouse that leaves the button. caption_ holds the whole text, as the label may show
 * a shortened one.
 */
#include "shell/controls/buttonlabel.h"

#include "core/text/outsidetext.h"
#include "shell/base/focusframebutton.h"
#include "shell/base/focusring.h"
#include "shell/base/imagebutton.h"
#include "shell/base/keypress.h"
#include "shell/controls/controlcolours.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

const QColor kBorder(181, 184, 186);
const QColor kButtonLabelFace(254, 254, 254);
const QColor kHover(237, 240, 247);
const QColor kBorderDisabled(209, 212, 214);
const QColor kCaptionDisabled(214, 212, 209);
constexpr int kButtonHeight = 26;
constexpr int kPressShift = 2;

}  // namespace

TButtonLabel::TButtonLabel(QWidget* parent) : QAbstractButton(parent)
{
    // The border is the background showing around the face, in the colour SetBackgroundColour
    // gives (a button would fill with its button colour).
    setBackgroundRole(QPalette::Window);
    // A layout may narrow it down to its caption (minimumSizeHint), never further.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    SetBackgroundColour(this, kBorder);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);

    face_ = new QFrame(this);
    face_->setFrameShape(QFrame::NoFrame);
    // Face and label let the mouse through, so that presses reach the button beneath them.
    face_->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetBackgroundColour(face_, kButtonLabelFace);

    label_ = new QLabel(face_);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setCursor(Qt::PointingHandCursor);
    SetBackgroundColour(label_, kButtonLabelFace);
    SetTextColour(label_, Qt::black);

    // The mark needs both the flag kept by the focus handlers and the focus itself.
    focusRing_ = new TFocusRing(this, [this] { return focusFrame_ && hasFocus(); });

    resize(68, kButtonHeight);
    // Qt holds back the resize event of a widget not yet shown, so the parts are placed directly
    // here.
    PlaceParts();

    connect(this, &QAbstractButton::pressed, this, [this] {
        SetPressed(true);
        SetBackgroundColour(label_, kHover);
        // At rest the label covers the face. Pressed, it moves and bares a strip of the face at
        // the top and left, which must have the label's colour.
        SetBackgroundColour(face_, kHover);
    });
    // A held mouse moved off the button keeps the pressed look until it is let go.
    connect(this, &QAbstractButton::released, this, [this] {
        // The base class also emits released when a held mouse moves off; mouseHeld_ is still set
        // then, whereas a real release clears it first.
        if (!mouseHeld_)
            SetPressed(false);
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        SetBackgroundColour(label_, kHover);
        emit OnClick();
    });
}

void TButtonLabel::SetCaption(const QString& caption)
{
    caption_ = caption;
    setText(caption);
    setAccessibleName(caption);
    // Both size hints depend on the caption, so the layout has to ask again.
    updateGeometry();
    if (autoSizeEx_) {
        const int textWidth = QFontMetrics(label_->font()).horizontalAdvance(caption_);
        // With a minimum of 68, a 40-pixel caption gives 68 (40 is under 48) and a 60-pixel one
        // gives 80.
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
    // Works the width out afresh, so a lower minimum can also shrink the button: with a 30-pixel
    // caption, going from 100 to 60 makes it 60 wide.
    SetCaption(caption_);
}

void TButtonLabel::SetAutoSizeEx(bool on)
{
    // Turning it off leaves the present width as it is.
    autoSizeEx_ = on;
    if (on)
        SetCaption(caption_);
}

void TButtonLabel::SetEnabledEx(bool enabled)
{
    setEnabled(true);
    tlEnabled_ = enabled;
    // Kept apart from tlEnabled_, because both start false: a button on which this was never
    // called must still have the normal border.
    greyLook_ = !enabled;
    ShowBorder();
    const QColor face = enabled ? kButtonLabelFace : kHover;
    SetBackgroundColour(face_, face);
    SetBackgroundColour(label_, face);
    SetTextColour(label_, enabled ? QColor(Qt::black) : kCaptionDisabled);
    setEnabled(enabled);
    label_->setEnabled(enabled);
}

QSize TButtonLabel::sizeHint() const
{
    const int textWidth = QFontMetrics(label_->font()).horizontalAdvance(caption_);
    return {autoSizeEx_ ? qMax(minWidth_, textWidth + kCaptionPadding) : textWidth + kCaptionPadding, kButtonHeight};
}

QSize TButtonLabel::minimumSizeHint() const
{
    // The caption and the border around it.
    return {QFontMetrics(label_->font()).horizontalAdvance(caption_) + 4, 0};
}

void TButtonLabel::paintEvent(QPaintEvent*)
{
    // The border is the control's own background, the face and caption are child widgets.
}

void TButtonLabel::mousePressEvent(QMouseEvent* e)
{
    mouseHeld_ = e->button() == Qt::LeftButton;
    QAbstractButton::mousePressEvent(e);
}

void TButtonLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        mouseHeld_ = false;
    QAbstractButton::mouseReleaseEvent(e);
    // When the mouse is let go outside, the base class emits no second released, so the pressed
    // look is ended here.
    SetPressed(isDown());
}

void TButtonLabel::keyPressEvent(QKeyEvent* e)
{
    if (IsEnterKey(e)) {
        // click() does nothing on a disabled button. Returning without the base class leaves the
        // key accepted, so a dialog's default button does not get it too.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void TButtonLabel::focusInEvent(QFocusEvent* e)
{
    focusFrame_ = KeepsFocusFrame(focusFrame_, e);
    QAbstractButton::focusInEvent(e);
    ShowBorder();
}

void TButtonLabel::focusOutEvent(QFocusEvent* e)
{
    focusFrame_ = KeepsFocusFrame(focusFrame_, e);
    QAbstractButton::focusOutEvent(e);
    ShowBorder();
}

void TButtonLabel::enterEvent(QEnterEvent* e)
{
    QAbstractButton::enterEvent(e);
    if (isEnabled())
        SetBackgroundColour(label_, kHover);
}

void TButtonLabel::leaveEvent(QEvent* e)
{
    QAbstractButton::leaveEvent(e);
    // A disabled button keeps the grey colours SetEnabledEx gave it.
    if (!isEnabled())
        return;
    SetPressed(false);
    SetBackgroundColour(label_, kButtonLabelFace);
}

void TButtonLabel::resizeEvent(QResizeEvent* e)
{
    QAbstractButton::resizeEvent(e);
    PlaceParts();
}

void TButtonLabel::SetPressed(bool pressed)
{
    pressed_ = pressed;
    PlaceParts();
}

void TButtonLabel::ShowBorder()
{
    SetBackgroundColour(this, greyLook_ ? kBorderDisabled : kBorder);
    focusRing_->update();
}

void TButtonLabel::PlaceParts()
{
    face_->setGeometry(rect().adjusted(1, 1, -1, -1));
    // The mark inside the border, over the face, as every other control draws it.
    focusRing_->setGeometry(rect());
    focusRing_->raise();
    const int shift = pressed_ ? kPressShift : 0;
    // The label keeps its full size when shifted, so it reaches past the face's right and bottom
    // edges and is clipped there.
    label_->setGeometry(shift, shift, face_->width(), face_->height());
    // A caption longer than a fixed-width button is elided, the whole text in the tooltip.
    const QFontMetrics fm(label_->font());
    // A button 68 wide has a face of 66, which leaves 66 for the caption at rest and 64 while
    // pressed.
    const int room = face_->width() - shift;
    const bool fits = fm.horizontalAdvance(caption_) <= room;
    label_->setText(fits ? caption_ : fm.elidedText(caption_, Qt::ElideRight, room));
    // Runs on each placing, so a tooltip an owner sets on the button itself does not last.
    setToolTip(fits ? QString() : PlainToolTip(caption_));
}
