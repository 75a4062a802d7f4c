/*
 * Shows a resource list in its dialog layout, with the kind and, for a group, its name in the
 * title. The list is given its owner at once, but page 1 is requested by a timer.
 */
#include "company/resources/groupresource.h"

#include "company/resources/resourcelistcore.h"
#include "groups/resources/resourcekinds.h"
#include "shell/controls/controlcolours.h"

TfrmGroupResource::TfrmGroupResource(QWidget* owner, const OwnerRef& ownerRef, int restype)
    : TBaseForm(owner), core_(new TResourceListCore(TResourceListLayout::Dialog(), this))
{
    resize(kClientSize);
    core_->setGeometry(QRect(QPoint(0, 0), kClientSize));
    core_->Init(ownerRef, restype);
    title_ = resourcekind::KindName(restype);
    if (ownerRef.kind == resourcekind::kOwnerGroup)
        title_ += QStringLiteral(" - [") + ownerRef.groupname + QStringLiteral("]");
    setWindowTitle(title_);
    SetTitle(title_);

    // The timer fires from the event loop, so the load and its wait box do not run inside the
    // constructor.
    firstPageTimer_.setSingleShot(true);
    firstPageTimer_.setInterval(10);
    connect(&firstPageTimer_, &QTimer::timeout, this, [this] { core_->LoadPage(1, QString()); });
    BuildTitleBar();
    SetBackgroundColour(ContentArea(), QColor(232, 232, 232));
    firstPageTimer_.start();
}
