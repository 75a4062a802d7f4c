#pragma once
#include "records/grouprecords.h"
#include "records/joinrequestmode.h"
#include "shell/base/framebase.h"

#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTreeView;
class TButtonLabel;
class TRequestListModel;

// The pending join applications or invitations of the user, answered all at
// once or one by one. The frame keeps copies of the requests it shows. It raises its mode
// (TJoinRequestMode) through OnRequest, itself as the sender after a single answer and no
// sender when nothing is left to show.
class TfmGroupRequestDeal : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 32;

    explicit TfmGroupRequestDeal(QWidget* owner = nullptr);
    ~TfmGroupRequestDeal() override;

    void SetRequests(const QList<tagEnumApplyParam>& requests, TJoinRequestMode mode);
    TJoinRequestMode Mode() const { return mode_; }
    const std::vector<tagEnumApplyParam>& Requests() const;

    // Both buttons: the answer goes to every request.
    void AnswerAllClick(TJoinAnswer answer);
    // Answers the selected request in its own dialog.
    void OpenSelectedRequest();

    TButtonLabel* AcceptAllButton() const { return acceptAllButton_; }
    TButtonLabel* DeclineAllButton() const { return declineAllButton_; }
    QLabel* HintLabel() const { return hintLabel_; }
    QTreeView* RequestList() const { return requestList_; }

private:
    void ShowRowMenu(const QPoint& pos);

    TJoinRequestMode mode_ = TJoinRequestMode::Application;
    TRequestListModel* model_;
    TButtonLabel* acceptAllButton_;
    TButtonLabel* declineAllButton_;
    QLabel* hintLabel_;
    QTreeView* requestList_;
    QMenu* rowMenu_;
    QAction* viewRequestAction_;
};
