/*
 * Adapts the request frame to the pane interface of the system message box. The frame's callback
 * captures the pane, and the QPointer turns null if the parent deletes the frame first, which is
 * why uses of it are guarded.
 */
#include "groups/join/grouprequestpane.h"

#include "groups/join/grouprequestdeal.h"

TGroupRequestPane::TGroupRequestPane(QWidget* parent) : frame_(new TfmGroupRequestDeal(parent))
{
    frame_->OnRequest = [this](TFrameRequest& r) {
        // Kinds other than a join mode are dropped, and so is everything while no OnRequest is
        // set.
        if (const std::optional<TJoinRequestMode> mode = r.kind.As<TJoinRequestMode>(); mode && OnRequest)
            OnRequest(r.sender, *mode);
    };
}

TGroupRequestPane::~TGroupRequestPane()
{
    // The frame belongs to its parent and may outlive the pane.
    if (frame_)
        frame_->OnRequest = nullptr;
}

QWidget* TGroupRequestPane::Widget()
{
    return frame_;
}

void TGroupRequestPane::SetRequests(const QList<tagEnumApplyParam>& requests, TJoinRequestMode mode)
{
    if (frame_)
        frame_->SetRequests(requests, mode);
}

void RegisterGroupRequestPane()
{
    SetSysMsgRequestPaneFactory([](QWidget* parent) { return std::make_unique<TGroupRequestPane>(parent); });
}
