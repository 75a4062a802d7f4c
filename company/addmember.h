#pragma once
#include "records/companyrecords.h"
#include "records/grouprecords.h"
#include "shell/base/baseform.h"

#include <QIcon>
#include <QImage>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
class TButtonLabel;
class TImageButton;
class TLinkLabel;
class TPickerRowDelegate;

// One chosen person: the entry the discussion-group panel sends, and his name beside it.
struct TChosenMember {
    tagAddGroupMemberIdsParam entry;  // generalid, kind 0 (a person)
    QString name;
};

// The dialog in which the user picks people of his company: the departments as a tree,
// loaded one level at a time; the active people of the selected department, each with a tick;
// the people chosen so far, in the order of choosing. Result 1 only through the confirm
// button, which needs one chosen person at least.
class TfrmAddMember : public TBaseForm {
    Q_OBJECT
public:
    using Level = std::vector<tagEnumDepartMemberParam>;
    // Every member of a department; nullopt when the fetch failed (and was reported).
    using LevelFetch = std::function<std::optional<Level>(const QString& departId)>;

    TfrmAddMember(QWidget* owner, const QString& rootId, const QString& rootName);
    ~TfrmAddMember() override;

    // false: one person at most; the select-all picture goes. Call before the dialog shows.
    void SetMultiSelect(bool multi);
    bool MultiSelect() const { return multi_; }
    // The chosen people in the order of choosing; empty when nobody is chosen.
    std::vector<TChosenMember> GetChosenMembers() const { return chosen_; }

    // People the picker does not offer, by user id (an approver picker leaves out the user
    // himself: nobody approves his own document). Call before the dialog shows.
    void LeaveOut(QSet<QString> userIds) { leftOut_ = std::move(userIds); }

    // Where department levels come from: the service, through the dialog's wait box, unless
    // replaced.
    void SetLevelFetch(LevelFetch fetch) { levelFetch_ = std::move(fetch); }

    void LoadRoot();
    void DepartmentChange(QTreeWidgetItem* node);
    // A click on row `row` of the middle list: ticks or unticks that person.
    void TogglePerson(int row);
    // A click on / a move over the chosen list at `pos` (viewport coordinates).
    void ChosenListClick(const QPoint& pos);
    void ChosenListMouseMove(const QPoint& pos);
    void SelectAllClick();
    void MembersCaptionClick();
    void RemoveAllClick();
    void OkClick();

    // The remove area of a chosen row: x in [left + 3, left + 40), y in [top, bottom - 3).
    static bool InRemoveArea(const QRect& row, const QPoint& pos);

    bool SelectAll() const { return selectAll_; }
    bool Ticked(int middleRow) const;
    QString ConfirmFormat() const { return confirmFormat_; }

    QTreeWidget* DepartmentTree() const { return departmentTree_; }
    QListWidget* PeopleList() const { return peopleList_; }
    QListWidget* ChosenList() const { return chosenList_; }
    TButtonLabel* OkButton() const { return okButton_; }
    // The select-all tick over the middle list and its caption, which ticks it too.
    TImageButton* SelectAllButton() const { return selectAllButton_; }
    QLabel* DepartmentsCaption() const { return departmentsCaption_; }
    TLinkLabel* MembersCaption() const { return membersCaption_; }
    QLabel* ChosenCaption() const { return chosenCaption_; }
    TLinkLabel* RemoveAllLink() const { return removeAllLink_; }
    QTimer& LoadTimer() { return loadTimer_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    struct DepartNode {
        tagEnumDepartMemberParam record;
        std::optional<Level> members;  // nullopt until fetched, or after a failed fetch
        // The active people of `members` as the middle list shows them, ordered once when the
        // level arrives: every later selection of the node only fills the list.
        QStringList captions;
        std::vector<int> people;  // by row: the person's place in `members`
        QTreeWidgetItem* item = nullptr;
    };

    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const tagEnumDepartMemberParam& record);
    void OrderPeople(DepartNode& node) const;
    void FillPeople(int node);
    const tagEnumDepartMemberParam* MemberOfRow(int row) const;
    void SetTick(int row, bool ticked);
    void AddChosen(int row);
    // Adds the person to the chosen ones unless he is there already; true when added.
    bool TakeChosen(const tagEnumDepartMemberParam& m);
    void RemoveChosen(int index);
    void RemoveChosenId(const QString& id);
    void RemoveAllChosen();
    void AppendChosenRow(const TChosenMember& m);
    void ShowChosenCount();
    void ShowSelectAll(bool on);

    QString rootId_;
    QString rootName_;
    QSet<QString> leftOut_;
    bool multi_ = true;
    bool selectAll_ = false;
    QString confirmFormat_;
    QImage checkDef_;
    QImage checkDown_;
    QImage peopleClose_;
    QIcon departIcon_;
    LevelFetch levelFetch_;

    std::vector<std::unique_ptr<DepartNode>> nodes_;
    // Counts the rebuilds of the tree, which free every node: a wait that saw one has no node left.
    int treeBuilds_ = 0;
    int peopleNode_ = -1;         // the node whose people the middle list shows
    std::vector<char> rowTicks_;  // by middle row
    std::vector<TChosenMember> chosen_;
    QSet<QString> chosenIds_;

    QTimer loadTimer_;
    QTreeWidget* departmentTree_;
    QListWidget* peopleList_;
    QListWidget* chosenList_;
    TButtonLabel* okButton_;
    TImageButton* selectAllButton_;
    QLabel* departmentsCaption_;
    TLinkLabel* membersCaption_;
    QLabel* chosenCaption_;
    TLinkLabel* removeAllLink_;
};
