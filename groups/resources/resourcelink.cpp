#include "groups/resources/resourcelink.h"

#include "core/text/outsidetext.h"
#include "shell/base/plainlabel.h"
#include "shell/base/skinimage.h"

#include <QLabel>
#include <QMouseEvent>

TResourceLink::TResourceLink(const QString& normal, const QString& hover, QWidget* parent)
    : QFrame(parent), normal_(normal), hover_(hover), picture_(new QLabel(this)), caption_(NewPlainLabel(this))
{
    setCursor(Qt::PointingHandCursor);
    picture_->setFixedSize(14, 15);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ShowPicture(normal_);
    Place(false);
}

void TResourceLink::SetCaption(const QString& caption)
{
    caption_->setText(caption);
    caption_->adjustSize();
    caption_->setToolTip(PlainToolTip(caption));
    Place(false);
}

void TResourceLink::ShowPicture(const QString& name)
{
    LoadPngResource(picture_, name);
}

void TResourceLink::Place(bool pressed)
{
    const int shift = pressed ? kShift : 0;
    picture_->move(shift, (height() - picture_->height()) / 2 + shift);
    caption_->move(picture_->width() + 4 + shift, (height() - caption_->height()) / 2 + shift);
}

void TResourceLink::enterEvent(QEnterEvent* e)
{
    ShowPicture(hover_);
    QFrame::enterEvent(e);
}

void TResourceLink::leaveEvent(QEvent* e)
{
    ShowPicture(normal_);
    QFrame::leaveEvent(e);
}

void TResourceLink::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        ShowPicture(hover_);
        Place(true);
    }
}

void TResourceLink::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    Place(false);
    if (rect().contains(e->position().toPoint()))
        emit Clicked();
}
