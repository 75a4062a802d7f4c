#pragma once
#include "records/grouprecords.h"
#include "records/joinrequestmode.h"
#include "shell/base/baseform.h"
#include "shell/base/requestkind.h"

class TfmGroupRequestDeal;

// Shows the pending applications or invitations in a request frame and
// closes at the frame's first request: after a single answer, after every request was
// answered, or when there was nothing to answer.
class TfrmGroupjoindeal final : public TBaseForm {
    Q_OBJECT
public:
    TfrmGroupjoindeal(QWidget* owner, TJoinRequestMode mode, const QList<tagEnumApplyParam>& requests);

    TfmGroupRequestDeal* Frame() const { return frame_; }

private:
    void OnFrameRequest(TRequestKind kind);

    TfmGroupRequestDeal* frame_;
};
