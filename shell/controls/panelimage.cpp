/*
 * Builds a picture button from three nested widgets: the outer frame, the inner panel and the
 * ImageView, which takes the mouse, the keys and the focus. The view reports entering and leaving
 * to its owner through ShowHover, which recolours the two panels around it, and its click is
 * passed on as OnClick. Pictures reach the view through Show, while PlaceInner fits the nested
 * parts to the control's size and frame width.
 */
#include "shell/controls/panelimage.h"

#include "shell/base/focusframebutton.h"
#include "shell/base/imagebutton.h"
#include "shell/base/keypress.h"
#include "shell/controls/controlcolours.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
// The inner panel's colour while the mouse is over the picture.
const QColor kColorEnter(117, 174, 237);
}  // namespace

QRect PictureRect(QSize picture, QSize client, bool center, bool stretch, bool proportional)
{
    int w = picture.width();
    int h = picture.height();
    const int cw = client.width();
    const int ch = client.height();
    // With proportional alone, a 200 x 100 picture in a 56 x 56 area has aspect 2 and becomes 56 x
    // 28; centring then moves it down by 14.
    if (stretch || (proportional && (w > cw || h > ch))) {
        // The size test keeps a zero height out of the division below; such a picture takes the
        // whole area instead.
        if (proportional && w > 0 && h > 0) {
            const double aspect = double(w) / h;
            if (w > h) {
                w = cw;
                h = int(cw / aspect);
                // Filling the longer side can still overflow the other: 200 x 100 in a 100 x 20
                // area first gives 100 x 50, then 40 x 20.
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

// The picture is the button: the frame around it only shows where the mouse is.
class TPanelImage::ImageView final : public QAbstractButton {
public:
    ImageView(TPanelImage* owner, QWidget* parent) : QAbstractButton(parent), owner_(owner)
    {
        // Tab reaches the picture, but a click leaves the focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }
    QPixmap shown;
    bool center = true;
    // A picture larger than the button shrinks to fit, keeping its proportions.
    static constexpr bool kStretch = false;
    static constexpr bool kProportional = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (!shown.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // Measured in logical pixels, as the widget is: a pixmap with a device pixel ratio of
            // 2 would otherwise count as twice its size.
            const QSize size = shown.deviceIndependentSize().toSize();
            p.drawPixmap(PictureRect(size, this->size(), center, kStretch, kProportional), shown);
        }
        if (focusFrame_ && hasFocus())
            PaintFocusFrame(p, this, rect().adjusted(1, 1, -1, -1));
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // QAbstractButton itself answers Space; Enter is added here. The click may end in this
        // view being deleted, so nothing is touched after it.
        if (IsEnterKey(e)) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }
    void enterEvent(QEnterEvent* e) override
    {
        QAbstractButton::enterEvent(e);
        owner_->ShowHover(true);
    }
    void leaveEvent(QEvent* e) override
    {
        QAbstractButton::leaveEvent(e);
        owner_->ShowHover(false);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        focusFrame_ = KeepsFocusFrame(focusFrame_, e);
        QAbstractButton::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        focusFrame_ = KeepsFocusFrame(focusFrame_, e);
        QAbstractButton::focusOutEvent(e);
    }

private:
    TPanelImage* owner_;
    bool focusFrame_ = false;
};

TPanelImage::TPanelImage(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    SetBackgroundColour(this, colorLeave_);
    inner_ = new QFrame(this);
    inner_->setFrameShape(QFrame::NoFrame);
    SetBackgroundColour(inner_, colorLeave_);
    image_ = new ImageView(this, inner_);
    // The owner may delete this panel from its OnClick.
    connect(image_, &QAbstractButton::clicked, this, &TPanelImage::OnClick);
    // A hidden widget gets its resize event only when it is shown, so the constructor places the
    // inner parts itself.
    resize(60, 60);
    PlaceInner();
}

TPanelImage::~TPanelImage() = default;

QAbstractButton* TPanelImage::Image() const
{
    return image_;
}

void TPanelImage::SetEnabledEx(bool enabled)
{
    // Without a disabled picture set, the pixmap passed is null and the view paints nothing.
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

void TPanelImage::SetColorLeave(const QColor& colour)
{
    colorLeave_ = colour;
    // The inner panel's colour must be read before the next line replaces it, or both would end up
    // with the new one.
    SetBackgroundColour(this, BackgroundColour(inner_));
    SetBackgroundColour(inner_, colour);
}

void TPanelImage::SetCenter(bool on)
{
    center_ = image_->center = on;
    image_->update();
}

void TPanelImage::ShowHover(bool on)
{
    if (!isEnabled())
        return;
    SetBackgroundColour(this, on ? colorEnterBorder_ : colorLeave_);
    SetBackgroundColour(inner_, on ? kColorEnter : colorLeave_);
}

void TPanelImage::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    PlaceInner();
}

void TPanelImage::PlaceInner()
{
    // At 60 x 60 with a width of 2, the inner panel is 56 x 56 at (2, 2). The view fills it from
    // (0, 0), as its geometry is relative to the inner panel.
    const int m = borderEnterWidth_;
    inner_->setGeometry(rect().adjusted(m, m, -m, -m));
    image_->setGeometry(inner_->rect());
}

void TPanelImage::Show(const QPixmap& picture)
{
    image_->shown = picture;
    image_->update();
}
