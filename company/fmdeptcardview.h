#pragma once
#include "company/captionlink.h"
#include "company/deptcardrows.h"
#include "company/navhistory.h"
#include "shell/base/framebase.h"

#include <optional>

class ICardDetailView;
class QAction;
class QLabel;
class QListView;
class QMenu;
class TDeptCardDelegate;
class TPaneSplitter;
class Tfmpagebar;

// The members of a company discussion group, 30 to a page: departments among them open in
// place (back and forward arrows move through the places visited), a click on a person's name
// shows the card beside the list, and a menu removes a member (administrators) or asks a
// member for a card exchange.
class TfmDeptCardView final : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmDeptCardView(QWidget* owner = nullptr);
    ~TfmDeptCardView() override;

    // Keeps the group's id and the user's level in it and lists its first page.
    void ShowGroupMembers(const tagEnumGroupParam& group, const QString& companyId);
    // Lists `page` of the group afresh: the cache and both arrows' history are dropped.
    void ReloadPage(int page);
    // Opens the department of a row of `kind` (16 or 14) with that id below the current place.
    void EnterDepartment(int kind, const QString& id);
    void ImageleftarrowClick();
    void ImagerightarrowClick();
    void OpenRow(int row);

    // Pointer handling on the list; positions in viewport coordinates.
    void ListView1MouseMove(const QPoint& pos);
    void ListView1MouseLeave();
    void ListView1Click(const QPoint& pos);
    void ListView1DblClick(const QPoint& pos);
    // Decides the menu's items for the selected row; false when none shows.
    bool PopupMenu1Popup();
    void popmnu_groutmemberClick();
    void popmnu_grexcardClick();

    QListView* ListView1() const { return listView1_; }
    const TDeptCardModel* Model() const { return model_; }
    TDeptCardDelegate* Delegate() const { return delegate_; }
    Tfmpagebar* PageBar() const { return fmpagebar1_; }
    QLabel* LeftArrow() const { return imageleftarrow_; }
    QLabel* RightArrow() const { return imagerightarrow_; }
    QWidget* NavStrip() const { return navStrip_; }
    TPaneSplitter* Splitter() const { return splitter_; }
    ICardDetailView* CardView() const { return cardView_; }
    QAction* RemoveAction() const { return popmnu_groutmember_; }
    QAction* ExchangeAction() const { return popmnu_grexcard_; }
    const TNavHistory& History() const { return history_; }
    const std::optional<TGroupPage>& CachedPage() const { return cachedPage_; }
    // The row's name rectangle in viewport coordinates.
    QRect NameRect(int row) const;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void ShowNode();
    void FillGroupRows();
    void FillDepartmentRows(const TDeptLevel* level);
    void SetArrows();
    bool FetchGroupPage(int page);
    std::optional<TDeptLevel>* DepartmentLevel(const QString& node);
    const TDeptCardRow* SelectedGroupMember() const;
    int RowAt(const QPoint& pos) const;
    void ShowMenu(const QPoint& pos);

    QString companyId_;
    QString groupId_;
    int groupLevel_ = 0;
    std::optional<TGroupPage> cachedPage_;
    TNavHistory history_;
    // Counts reloads: a wait that outlived one must not touch the cache it started with.
    int generation_ = 0;
    bool afterDoubleClick_ = false;
    QWidget* navStrip_ = nullptr;
    QLabel* imageleftarrow_ = nullptr;
    QLabel* imagerightarrow_ = nullptr;
    QListView* listView1_ = nullptr;
    TDeptCardModel* model_ = nullptr;
    TDeptCardDelegate* delegate_ = nullptr;
    TCaptionLink link_;
    QWidget* cardPane_ = nullptr;
    ICardDetailView* cardView_ = nullptr;
    TPaneSplitter* splitter_ = nullptr;
    Tfmpagebar* fmpagebar1_ = nullptr;
    QMenu* popupMenu1_ = nullptr;
    QAction* popmnu_groutmember_ = nullptr;
    QAction* popmnu_grexcard_ = nullptr;
};
