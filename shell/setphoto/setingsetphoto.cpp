/*
 * Ties the crop canvas's lifetime to this object and passes panel and size on to it. The canvas is
 * held weakly, since a parent panel may delete it first; the calls then just record their values.
 */
#include "shell/setphoto/setingsetphoto.h"

#include "shell/setphoto/setphotoside.h"

TSetingSetPhoto::TSetingSetPhoto(TSetPhotoSide* canvas, QObject* owner) : QObject(owner), canvas_(canvas)
{}

TSetingSetPhoto::~TSetingSetPhoto()
{
    delete canvas_.data();
}

void TSetingSetPhoto::SetParentPanel(QWidget* panel)
{
    panel_ = panel;
    if (!canvas_)
        return;
    canvas_->setParent(panel);
    if (panel) {
        canvas_->move(0, 0);
        // setParent() hides a widget, so it has to be shown again.
        canvas_->show();
    }
}

void TSetingSetPhoto::SetWidth(double width)
{
    width_ = width;
    if (canvas_)
        canvas_->resize(int(width), canvas_->height());
}

void TSetingSetPhoto::SetHeight(double height)
{
    height_ = height;
    if (canvas_)
        canvas_->resize(canvas_->width(), int(height));
}
