/*
 * Builds one link button from two child labels, a picture and a caption, and moves both by hand
 * instead of using a layout. Button signals drive the look: a press shifts the labels and a
 * release puts them back, while enter and leave swap the picture. Each state change goes through
 * ShowPicture or Place, so no state is stored beyond the two picture names.
 */
#include "groups/resources/resourcelink.h"

#include "core/text/outsidetext.h"
#include "shell/base/plainlabel.h"
#include "shell/base/skinimage.h"

#include <QLabel>
#include <QPainter>

TResourceLink::TResourceLink(const QString& normal, const QString& hover, QWidget* parent)
    : TFocusFrameButton(parent), normal_(normal), hover_(hover), picture_(new QLabel(this)),
      caption_(NewPlainLabel(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    picture_->setFixedSize(14, 15);
    // Without this the labels would take the mouse events themselves and a click on them would not
    // press the button.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ShowPicture(normal_);
    Place(false);
    connect(this, &QAbstractButton::pressed, this, [this] {
        ShowPicture(hover_);
        Place(true);
    });
    connect(this, &QAbstractButton::released, this, [this] { Place(false); });
    connect(this, &QAbstractButton::clicked, this, &TResourceLink::Clicked);
}

void TResourceLink::SetCaption(const QString& caption)
{
    caption_->setText(caption);
    // The label must have its new size before Place, which centres it by its height.
    caption_->adjustSize();
    caption_->setToolTip(PlainToolTip(caption));
    setAccessibleName(caption);
    Place(false);
}

void TResourceLink::ShowPicture(const QString& name)
{
    LoadPngResource(picture_, name);
}

void TResourceLink::Place(bool pressed)
{
    const int shift = pressed ? kShift : 0;
    // In a link 23 high the 15 high picture sits at (0, 4), and at (2, 6) while pressed.
    picture_->move(shift, (height() - picture_->height()) / 2 + shift);
    caption_->move(picture_->width() + 4 + shift, (height() - caption_->height()) / 2 + shift);
}

// The picture and the caption are child labels; the link itself draws only its focus frame.
void TResourceLink::paintEvent(QPaintEvent*)
{
    if (!FocusFrameShown())
        return;
    QPainter painter(this);
    PaintFocusFrame(painter, this,
                    rect().intersected(picture_->geometry().united(caption_->geometry()).adjusted(-1, -1, 1, 1)));
}

void TResourceLink::enterEvent(QEnterEvent* e)
{
    ShowPicture(hover_);
    QAbstractButton::enterEvent(e);
}

void TResourceLink::leaveEvent(QEvent* e)
{
    ShowPicture(normal_);
    QAbstractButton::leaveEvent(e);
}
