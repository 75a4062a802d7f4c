#pragma once
#include "records/grouprecords.h"
#include "shell/base/framebase.h"

#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTreeView;
class TButtonLabel;
class TRequestListModel;

// The pending join applications (mode 1) or invitations (mode 2) of the user, answered all at
// once or one by one. The frame keeps copies of the requests it shows. It raises
// OnRequest(mode, this) after a single answer and OnRequest(mode, nullptr) when nothing is
// left to show.
class TfmGroupRequestDeal : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 32;

    explicit TfmGroupRequestDeal(QWidget* owner = nullptr);
    ~TfmGroupRequestDeal() override;

    void SetRequests(const QList<tagEnumApplyParam>& requests, int mode);
    int Mode() const { return mode_; }
    const std::vector<tagEnumApplyParam>& Requests() const;

    // Both buttons: flag 0 agrees with every request, 1 refuses them.
    void Button1Click(int flag);
    // Answers the selected request in its own dialog.
    void popmnu_chakanClick();

    TButtonLabel* Button1() const { return button1_; }
    TButtonLabel* Button2() const { return button2_; }
    QLabel* Label1() const { return label1_; }
    QTreeView* ListView1() const { return listView1_; }
    QAction* PopmnuChakan() const { return popmnuChakan_; }

private:
    void PopupMenu1Popup(const QPoint& pos);

    int mode_ = 0;
    TRequestListModel* model_;
    TButtonLabel* button1_;
    TButtonLabel* button2_;
    QLabel* label1_;
    QTreeView* listView1_;
    QMenu* popupMenu1_;
    QAction* popmnuChakan_;
};
