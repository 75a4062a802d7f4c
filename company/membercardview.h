#pragma once
#include "company/deptcardrows.h"
#include "company/navhistory.h"
#include "shell/base/framebase.h"

#include <optional>

class THotRow;
class ICardDetailView;
class QLabel;
class QListView;
class QMenu;
class QVBoxLayout;
class TDeptCardDelegate;
class TImageButton;
class TPaneSplitter;

// The member list both group views share: the members of a group, where departments open in
// place (back and forward arrows move through the places visited) and a click on a person's
// name shows the card beside the list. A view says what its root holds and how it is fetched.
class TfmMemberCardView : public TfmBaseP {
    Q_OBJECT
public:
    ~TfmMemberCardView() override;

    // Opens the department of a row of `kind` (16, 15 or 14) with that id below the current place.
    void EnterDepartment(int kind, const QString& id);
    void BackClick();
    void ForwardClick();
    void OpenRow(int row);

    // Pointer handling on the list; positions in viewport coordinates.
    void MemberListMouseMove(const QPoint& pos);
    void MemberListMouseLeave();
    void MemberListClick(const QPoint& pos);
    void MemberDoubleClick(const QPoint& pos);
    // Decides the menu's items for the selected row; false when none shows.
    virtual bool PrepareMemberMenu() = 0;

    QListView* MemberList() const { return memberList_; }
    const TDeptCardModel* Model() const { return model_; }
    TDeptCardDelegate* Delegate() const { return delegate_; }
    TImageButton* LeftArrow() const { return leftArrow_; }
    TImageButton* RightArrow() const { return rightArrow_; }
    QWidget* NavStrip() const { return navStrip_; }
    TPaneSplitter* Splitter() const { return splitter_; }
    ICardDetailView* CardView() const { return cardView_; }
    QMenu* MemberMenu() const { return memberMenu_; }
    const TNavHistory& History() const { return history_; }
    // The row's name rectangle in viewport coordinates.
    QRect NameRect(int row) const;

protected:
    // `departmentTitles`: people in departments show their title after the name.
    TfmMemberCardView(QWidget* owner, const QSize& designSize, bool departmentTitles);

    // Shows the root's members, fetching them first when they are not held.
    virtual void ShowRoot() = 0;
    // The member list slot of department node `node` ("kind:id") among the root's members and
    // the levels fetched below them; null when it is not there.
    virtual std::optional<TDeptLevel>* DepartmentLevel(const QString& node) = 0;

    // Back at `root` with both arrows' history gone and no rows; waits that started before
    // leave what follows alone.
    void StartOver(const QString& root);
    void ShowNode();
    void FillRows(std::vector<TDeptCardRow> rows);
    void AddBottomStrip(QWidget* strip);
    int Generation() const { return generation_; }

    QString companyId_;

private:
    void FillDepartmentRows(const TDeptLevel* level);
    void SetArrows();
    int RowAt(const QPoint& pos) const;
    void SetHot(int row, bool overName);
    void ShowMenu(const QPoint& pos);

    bool departmentTitles_;
    TNavHistory history_;
    // Counts restarts: a wait that outlived one must not touch the cache it started with.
    int generation_ = 0;
    QVBoxLayout* column_ = nullptr;
    QWidget* navStrip_ = nullptr;
    TImageButton* leftArrow_ = nullptr;
    TImageButton* rightArrow_ = nullptr;
    QListView* memberList_ = nullptr;
    TDeptCardModel* model_ = nullptr;
    TDeptCardDelegate* delegate_ = nullptr;
    THotRow* hot_ = nullptr;
    QWidget* cardPane_ = nullptr;
    ICardDetailView* cardView_ = nullptr;
    TPaneSplitter* splitter_ = nullptr;
    QMenu* memberMenu_ = nullptr;
};

// The department with the department id `id` somewhere below `level`, or null.
TDeptMemberNode* FindDepartment(TDeptLevel& level, const QString& id);

// The member list slot of department node `node` ("kind:id") among a group's members `roots`,
// whose rows are of kind `rootRowKind`, or below them; null when it is not there.
template <class Node>
std::optional<TDeptLevel>* FindDepartmentLevel(std::vector<std::unique_ptr<Node>>& roots, int rootRowKind,
                                               const QString& node)
{
    const bool root = node.section(QLatin1Char(':'), 0, 0) == QString::number(rootRowKind);
    const QString id = node.section(QLatin1Char(':'), 1);
    for (auto& m : roots) {
        if (root) {
            if (m->member.type != 0 && m->member.id == id)
                return &m->members;
        } else if (m->members) {
            if (TDeptMemberNode* found = FindDepartment(*m->members, id))
                return &found->members;
        }
    }
    return nullptr;
}
