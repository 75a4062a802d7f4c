#pragma once
#include "records/grouprecords.h"
#include "records/joinrequestmode.h"
#include "shell/base/baseform.h"

class QLabel;
class QPlainTextEdit;
class TButtonLabel;

// Answers one join application or invitation. Ends with 1 only when the
// service took the answer; after a failure, or when closed otherwise, with 2, so the request
// stays pending.
class TfrmGroupApplydeal final : public TBaseForm {
    Q_OBJECT
public:
    TfrmGroupApplydeal(QWidget* owner, TJoinRequestMode mode, const tagEnumApplyParam& request);

    void AcceptClick();
    void DeclineClick();

    QLabel* RequesterCaption() const { return requesterCaption_; }
    QLabel* GroupCaption() const { return groupCaption_; }

private:
    void Answer(TJoinAnswer answer);

    const QString authid_;
    const TJoinRequestMode mode_;
    QLabel* requesterCaption_;
    QLabel* groupCaption_;
    QLabel* messageCaption_;
    QLabel* peerNameLabel_;
    QLabel* groupNameLabel_;
    QPlainTextEdit* messageText_;
    TButtonLabel* acceptButton_;
    TButtonLabel* declineButton_;
};
