/*
 * Puts the request frame into a titled dialog and ends it with 1 when the frame raises a join
 * mode. Only the kind of the frame's request is looked at, not its sender, so a single answer
 * closes the dialog just as an emptied list does.
 */
#include "groups/join/groupjoindeal.h"

#include "core/text/restext.h"
#include "groups/join/grouprequestdeal.h"
#include "shell/boxes/boxlook.h"

TfrmGroupjoindeal::TfrmGroupjoindeal(QWidget* owner, TJoinRequestMode mode, const QList<tagEnumApplyParam>& requests)
    : TBaseForm(owner)
{
    resize(555, 376);
    SetTitle(LoadResText(mode == TJoinRequestMode::Application ? 642 : 643));
    setWindowTitle(LoadResText(mode == TJoinRequestMode::Application ? 642 : 643));
    frame_ = new TfmGroupRequestDeal(this);
    frame_->setGeometry(0, 0, 555, 376);
    frame_->OnRequest = [this](TFrameRequest& r) { OnFrameRequest(r.kind); };
    frame_->SetRequests(requests, mode);
    boxlook::CentreOn(this, owner, QSize(555 + 2, 376 + 42));
}

void TfrmGroupjoindeal::OnFrameRequest(TRequestKind kind)
{
    // A kind that is not a TJoinRequestMode yields no value and leaves the dialog open.
    const std::optional<TJoinRequestMode> mode = kind.As<TJoinRequestMode>();
    if (!mode)
        return;
    switch (*mode) {
    case TJoinRequestMode::Application:
    case TJoinRequestMode::Invitation: done(1); break;
    }
}
