#pragma once
#include "company/orgnodes.h"
#include "shell/base/framebase.h"

#include <QIcon>

class ICardDetailView;
class TImageButton;
class TListState;
class QTreeWidget;
class QTreeWidgetItem;
class TPaneSplitter;

// The company's address book: departments and people in a tree that opens one level at a
// time, the selected person's card beside it, and two actions for an active colleague: ask
// for a card exchange, open a chat (a request to the owner with code 2).
class TfmOrganization final : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmOrganization(QWidget* owner = nullptr);
    ~TfmOrganization() override;

    // Keeps the company (its id and the user's card in it) and loads the tree.
    void ShowCompany(const tagEnumMyCompanyParam& company);
    void ReloadTree();
    // From now on selection changes do nothing; the owner calls it before deleting the frame.
    void SuspendTreeEvents();
    // Replaces the children of `parent` (null: the top level) by items for `level`, and below
    // them the levels already fetched. The nodes must outlive the items.
    void BuildNodes(QTreeWidgetItem* parent, const TOrgLevel& level);

    void NodeChange(QTreeWidgetItem* item);
    void ExchangeCardClick();
    void MessageClick();
    void RefreshClick() { ReloadTree(); }
    // Enables or disables one of the two label buttons (its picture and its caption).
    void SetActionEnabled(TImageButton* button, bool enabled);

    const TOrgLevel& Tree() const { return roots_; }
    // The node a tree item shows, or null.
    TOrgNode* NodeOf(const QTreeWidgetItem* item) const;
    QTreeWidget* OrgTree() const { return orgTree_; }
    TImageButton* ExchangeButton() const { return exchangeButton_; }
    TImageButton* MessageButton() const { return messageButton_; }
    TImageButton* RefreshButton() const { return refreshButton_; }
    TPaneSplitter* Splitter() const { return splitter_; }
    ICardDetailView* CardView() const { return cardView_; }
    bool TreeReady() const { return treeReady_; }
    // Over the tree: a level that could not be read, with Retry.
    TListState* TreeState() const { return treeState_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TImageButton* MakeLabelButton(QWidget* bar, int textId);
    void PlaceLabelButtons();
    void ClearTree();
    void SelectDepartment(QTreeWidgetItem* item, TOrgNode& node);
    void SelectPerson(TOrgNode& node);
    // A failed read over the tree, then the login prompt when the session expired; nothing
    // for 0.
    void ShowFailure(int code);
    // Reads again what failed: the selected department's members, or the whole tree.
    void RetryClick();
    // The selected person's node, or null.
    TOrgNode* SelectedPerson() const;

    QString companyId_;
    QString ownCardId_;
    TOrgLevel roots_;
    // Counts reloads: a wait that outlived a reload must not touch the nodes it started with.
    int generation_ = 0;
    bool treeReady_ = true;
    bool failedDepartment_ = false;
    TListState* treeState_ = nullptr;
    TImageButton* exchangeButton_ = nullptr;
    TImageButton* messageButton_ = nullptr;
    TImageButton* refreshButton_ = nullptr;
    QWidget* bar_ = nullptr;
    QTreeWidget* orgTree_ = nullptr;
    QWidget* cardPane_ = nullptr;
    ICardDetailView* cardView_ = nullptr;
    TPaneSplitter* splitter_ = nullptr;
    QIcon departmentIcon_;
    QIcon personIcon_;
};
