#include "shell/controls/panelimage.h"

#include "shell/controls/controlcolours.h"

#include <QMouseEvent>
#include <QPainter>

QRect PictureRect(QSize picture, QSize client, bool center, bool stretch, bool proportional)
{
    int w = picture.width();
    int h = picture.height();
    const int cw = client.width();
    const int ch = client.height();
    if (stretch || (proportional && (w > cw || h > ch))) {
        if (proportional && w > 0 && h > 0) {
            const double aspect = double(w) / h;
            if (w > h) {
                w = cw;
                h = int(cw / aspect);
                if (h > ch) {
                    h = ch;
                    w = int(ch * aspect);
                }
            } else {
                h = ch;
                w = int(ch * aspect);
                if (w > cw) {
                    w = cw;
                    h = int(cw / aspect);
                }
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    QRect r(0, 0, w, h);
    if (center)
        r.translate((cw - w) / 2, (ch - h) / 2);
    return r;
}

class TPanelImage::ImageView final : public QWidget {
public:
    using QWidget::QWidget;
    QPixmap shown;
    bool center = true;
    bool stretch = false;
    bool proportional = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (shown.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize size = shown.deviceIndependentSize().toSize();
        p.drawPixmap(PictureRect(size, this->size(), center, stretch, proportional), shown);
    }
};

TPanelImage::TPanelImage(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    SetBackgroundColour(this, colorLeave_);
    inner_ = new QFrame(this);
    inner_->setFrameShape(QFrame::NoFrame);
    SetBackgroundColour(inner_, colorLeave_);
    image_ = new ImageView(inner_);
    image_->installEventFilter(this);
    resize(60, 60);
    PlaceInner();
}

TPanelImage::~TPanelImage() = default;

QWidget* TPanelImage::Image() const
{
    return image_;
}

void TPanelImage::SetEnabledEx(bool enabled)
{
    Show(enabled ? picture_ : pictureDisable_);
    setEnabled(enabled);
}

void TPanelImage::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    Show(picture_);
}

void TPanelImage::SetPicDisable(const QPixmap& picture)
{
    pictureDisable_ = picture;
}

void TPanelImage::InitPanelPictrue()
{
    Show(picture_);
}

const QPixmap& TPanelImage::ShownPicture() const
{
    return image_->shown;
}

void TPanelImage::SetBorderEnterWidth(int width)
{
    if (width < 0)
        return;
    borderEnterWidth_ = width;
    PlaceInner();
}

void TPanelImage::SetColorEnterBorder(const QColor& colour)
{
    colorEnterBorder_ = colour;
}

void TPanelImage::SetColorEnter(const QColor& colour)
{
    colorEnter_ = colour;
}

void TPanelImage::SetColorLeave(const QColor& colour)
{
    colorLeave_ = colour;
    SetBackgroundColour(this, BackgroundColour(inner_));
    SetBackgroundColour(inner_, colour);
}

void TPanelImage::SetCenter(bool on)
{
    center_ = image_->center = on;
    image_->update();
}

void TPanelImage::SetStretch(bool on)
{
    stretch_ = image_->stretch = on;
    image_->update();
}

void TPanelImage::SetProportional(bool on)
{
    proportional_ = image_->proportional = on;
    image_->update();
}

bool TPanelImage::eventFilter(QObject* obj, QEvent* e)
{
    if (obj != image_ || !isEnabled())
        return QFrame::eventFilter(obj, e);
    switch (e->type()) {
    case QEvent::Enter:
        SetBackgroundColour(this, colorEnterBorder_);
        SetBackgroundColour(inner_, colorEnter_);
        break;
    case QEvent::Leave:
        SetBackgroundColour(this, colorLeave_);
        SetBackgroundColour(inner_, colorLeave_);
        break;
    case QEvent::MouseButtonPress:
        imagePressed_ = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        break;
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(e);
        const bool click = imagePressed_ && me->button() == Qt::LeftButton
                           && image_->rect().contains(me->position().toPoint());
        imagePressed_ = false;
        if (click) {
            emit OnClick();  // the owner may delete this panel here
            return false;
        }
        break;
    }
    default:
        break;
    }
    return QFrame::eventFilter(obj, e);
}

void TPanelImage::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    PlaceInner();
}

void TPanelImage::PlaceInner()
{
    const int m = borderEnterWidth_;
    inner_->setGeometry(rect().adjusted(m, m, -m, -m));
    image_->setGeometry(inner_->rect());
}

void TPanelImage::Show(const QPixmap& picture)
{
    image_->shown = picture;
    image_->update();
}
