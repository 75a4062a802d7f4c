/*
 * Fills a company page frame with a resource list and registers the factories that create it for
 * two row kinds. Init() has to come before EnsureLoaded(), because the list needs its owner and
 * kind to load.
 */
#include "company/resources/fmnotice.h"

#include "company/companykinds.h"
#include "company/resources/resourcelistcore.h"
#include "groups/resources/resourcekinds.h"

#include <QLabel>
#include <QVBoxLayout>

TfmNotice::TfmNotice(QWidget* owner) : TfmBaseP(owner), core_(new TResourceListCore(TResourceListLayout::Frame(), this))
{
    resize(kDesignSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(core_);
}

void TfmNotice::Init(const OwnerRef& owner, int restype)
{
    // A new owner or kind makes the next unforced EnsureLoaded() load again.
    loaded_ = false;
    core_->Init(owner, restype);
}

void TfmNotice::ShowRefreshButton(bool visible)
{
    core_->RefreshButton()->setVisible(visible);
}

void TfmNotice::EnsureLoaded(bool force)
{
    if (loaded_ && !force)
        return;
    // Set before the load, so an unforced call arriving meanwhile does nothing; a failed load
    // counts as loaded too.
    loaded_ = true;
    core_->LoadPage(1, QString());
}

void RegisterCompanyResourceFrames()
{
    for (const int kind : {rowkind::kNotices, rowkind::kShares}) {
        const int restype = kind == rowkind::kNotices ? resourcekind::kNotice : resourcekind::kShare;
        // `restype` is captured by value because the factory outlives this loop.
        RegisterCompanyFrame(kind, [restype](QWidget* host, const TCompanyFrameContext& context) -> TfmBaseP* {
            if (!context.company)
                return nullptr;
            auto* frame = new TfmNotice(host);
            frame->Init(OwnerOfCompany(*context.company), restype);
            // The page loads a new frame as it shows it, once.
            frame->ShowRefreshButton(true);
            return frame;
        });
    }
}
