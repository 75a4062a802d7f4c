#include "shell/base/imagebutton.h"

#include "shell/base/skinimage.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Lives as a child of the widget whose mouse it watches and drives `image`.
class ImageButtonDriver final : public QObject {
public:
    ImageButtonDriver(QWidget* watched, QLabel* image) : QObject(watched), watched_(watched), image_(image)
    {
        watched->installEventFilter(this);
    }

    tagImgBtnFilename names;
    bool ownNames = false;  // the image's own driver (as opposed to a caption label's)

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (obj != watched_ || !image_ || !watched_->isEnabled())
            return false;
        const tagImgBtnFilename* n = ImageButtonNames(image_);
        if (!n)
            return false;
        switch (e->type()) {
        case QEvent::Enter:
            LoadPngResource(image_, n->hover);
            break;
        case QEvent::Leave:
            LoadPngResource(image_, n->normal);
            break;
        case QEvent::MouseButtonPress:
            LoadPngResource(image_, n->down);
            break;
        case QEvent::MouseButtonRelease: {
            const auto* me = static_cast<QMouseEvent*>(e);
            const QPoint p = image_->mapFromGlobal(me->globalPosition()).toPoint();
            if (p.x() >= 0 && p.y() >= 0 && p.x() < image_->width() && p.y() < image_->height())
                LoadPngResource(image_, n->hover);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QWidget* watched_;
    QPointer<QLabel> image_;
};

ImageButtonDriver* OwnDriver(const QLabel* image)
{
    for (auto* d : image->findChildren<ImageButtonDriver*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (d->ownNames)
            return d;
    }
    return nullptr;
}

}  // namespace

void BindImageButton(QLabel* image, const tagImgBtnFilename& names)
{
    ImageButtonDriver* d = OwnDriver(image);
    if (!d) {
        d = new ImageButtonDriver(image, image);
        d->ownNames = true;
    }
    d->names = names;
    LoadPngResource(image, names.normal);
}

const tagImgBtnFilename* ImageButtonNames(const QLabel* image)
{
    const ImageButtonDriver* d = OwnDriver(image);
    return d ? &d->names : nullptr;
}

void BindImageButtonLabel(QWidget* label, QLabel* image)
{
    new ImageButtonDriver(label, image);
}

void SetImageButtonEnabled(QLabel* image, bool enabled)
{
    if (const tagImgBtnFilename* n = ImageButtonNames(image)) {
        const QString& name = enabled ? n->normal : n->disabled;
        if (!name.isEmpty())
            LoadPngResource(image, name);
    }
    image->setEnabled(enabled);
}
