#pragma once
#include "groups/resources/resourcerowdelegate.h"
#include "records/fixedgrouprecords.h"
#include "records/grouprecords.h"
#include "shell/base/framebase.h"

#include <QPointer>
#include <QTimer>

#include <map>

class QLabel;
class QListView;
class QMenu;
class THotRow;
class TImageButton;
class QStackedWidget;
class TResourceLink;
class TResourceListModel;
class TfrmShowGroupSAInfo;
class Tfmpagebar;
struct tagGroupGetResourceInfoParam;

// The notices or the shares of one group (or of a fixed group or a company, by owner kind):
// pages of 12 rows, a resource opened inline beside the list, ticked rows deleted by the
// group's managers. The frame keeps by value what it uses of the group record.
class TfmGroupResdatum : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kPageSize = 12;
    static constexpr int kDockedListWidth = 390;

    explicit TfmGroupResdatum(QWidget* owner = nullptr);
    ~TfmGroupResdatum() override;

    // Called once right after construction; the first page loads 10 ms later.
    void SetGroup(const tagEnumGroupParam& group, int restype, int ownerKind);
    void LoadPage(int page, const QString& like);

    void NewClick();
    void DeleteClick();
    void RefreshClick();
    void SelectAllClick();
    // The select-all picture ticked or not.
    void ShowSelectAll(bool ticked);
    void ResourceListClick(const QPoint& viewportPos);
    void ResourceListMouseMove(const QPoint& viewportPos);
    void ResourceListMouseLeave();
    void ViewDetailClick();
    void LoadFirstPage();

    const tagEnumGroupParam& Group() const { return group_; }
    int ResType() const { return restype_; }
    bool SelectAll() const { return selectAll_; }
    const TResourceRowStyle& Look() const { return look_; }
    // The pane of a resource opened inline, or null.
    TfrmShowGroupSAInfo* PaneOf(const QString& datumid) const;
    // The title's extent in the list's viewport, as drawn.
    QRect TitleRect(int row) const;

    TResourceLink* NewLink() const { return newLink_; }
    TResourceLink* DeleteLink() const { return deleteLink_; }
    TImageButton* RefreshButton() const { return refreshButton_; }
    TImageButton* SelectAllPicture() const { return selectAllPicture_; }
    QWidget* Separator(int n) const;
    QLabel* HeaderLabel(int n) const;
    QListView* ResourceList() const { return resourceList_; }
    TResourceListModel* Rows() const { return rows_; }
    QWidget* ListArea() const { return listArea_; }
    QStackedWidget* DetailArea() const { return detailArea_; }
    Tfmpagebar* PageBar() const { return pageBar_; }
    QMenu* RowMenu() const { return rowMenu_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void SetHot(const QModelIndex& row, bool overTitle);
    void BuildTopBar(QWidget* bar);
    void BuildHeader(QWidget* header);
    void FillRows(std::vector<tagGroupEnumResourceParam> rows, int page, int total);
    // The box of an operation's code, then a new login when the session expired.
    void ShowFailure(int code);
    std::unique_ptr<tagGroupGetResourceInfoParam> FetchDetail(const QString& datumid);
    void OpenInline(int row);
    // Hands the list the clicks and keys it was given while a detail was fetched, now, while
    // that open still runs: one on the same title is part of it, not an open of its own.
    void TakeHeldInput();
    // Puts the pane's controls right after the list in the Tab chain, before the pager below
    // both: the detail is read beside the list it belongs to.
    void FollowListInTabChain(QWidget* pane);
    void ShowDetailArea(bool on);
    void PlaceSeparator(int n, int x);
    void PlaceColumns();
    void DragSeparator(int n, int headerX);

    tagEnumGroupParam group_;
    int restype_ = 0;
    int ownerKind_ = 0;
    QString ownerId_;
    int level_ = 0;
    bool selectAll_ = false;
    TResourceRowStyle look_;
    THotRow* hot_ = nullptr;
    int dragging_ = 0;
    std::map<QString, QPointer<TfrmShowGroupSAInfo>> panes_;
    QString opening_;  // the resource whose detail is being fetched and shown
    QTimer firstPageTimer_;

    QWidget* topBar_;
    TResourceLink* newLink_;
    TResourceLink* deleteLink_;
    TImageButton* refreshButton_;
    QWidget* header_;
    TImageButton* selectAllPicture_;
    QWidget* separators_[3];
    QLabel* headerLabels_[3];
    QListView* resourceList_;
    TResourceListModel* rows_;
    QWidget* listArea_;
    QStackedWidget* detailArea_;
    Tfmpagebar* pageBar_;
    QMenu* rowMenu_;
};
