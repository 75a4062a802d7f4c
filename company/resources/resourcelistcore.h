#pragma once
#include "company/resources/resourcerights.h"
#include "records/fixedgrouprecords.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class TImageButton;
class TLinkLabel;
class TListState;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmShowInfo;
class Tfmpagebar;
class TResourceRowPainter;

// Where the pieces of a resource list sit: the company page's frame and the resource list
// dialog share everything else.
struct TResourceListLayout {
    ResourceListPlace place = ResourceListPlace::Frame;
    int pageSize = 30;
    QColor back;  // top and bottom bars
    QColor headerBack;
    int topHeight = 40;
    QPoint addAt;
    QPoint deleteAt;
    QSize refreshSize;
    int dateColumn = 200;
    int pageBarX = 289;
    // The header's "|" and "发布时间" follow the first column (frame) or stay at this x (dialog).
    int fixedSeparatorX = 0;

    static TResourceListLayout Frame();
    static TResourceListLayout Dialog();
};

// The notices or shares of one owner, a page at a time: rows with the kind's picture, title and
// date; the detail of one; a new one through the compose dialog; and, for a discussion group's
// managers, a delete mode with ticks. Every window it opens and its wait box belong to it.
class TResourceListCore final : public QWidget {
    Q_OBJECT
public:
    TResourceListCore(const TResourceListLayout& layout, QWidget* parent);
    ~TResourceListCore() override;

    void Init(const OwnerRef& owner, int restype);
    void LoadPage(int page, const QString& like);
    void FillList(std::vector<tagGroupEnumResourceParam> rows, int page, int total);

    // The top bar's buttons.
    void AddClick();
    void DeleteModeClick();
    void SelectAllClick();
    // Flips the tick of `row` in delete mode.
    void ToggleRow(int row);
    void DeleteTickedClick();
    // The detail of the selected row.
    void ViewDetailClick();
    void RefreshClick();

    const OwnerRef& Owner() const { return owner_; }
    int ResType() const { return restype_; }
    const TResourceListLayout& Layout() const { return layout_; }
    bool DeleteMode() const { return deleteMode_; }
    bool SelectAll() const { return selectAll_; }
    bool Ticked(int row) const;
    QString KindName() const;

    TImageButton* AddButton() const { return addImage_; }
    QLabel* AddCaption() const { return addCaption_; }
    TImageButton* DeleteButton() const { return deleteImage_; }
    QLabel* DeleteCaption() const { return deleteCaption_; }
    TImageButton* RefreshButton() const { return refresh_; }
    QWidget* Header() const { return header_; }
    QLabel* HeaderSeparator() const { return separator_; }
    QLabel* HeaderDate() const { return headerDate_; }
    QTreeWidget* List() const { return list_; }
    TImageButton* SelectAllPicture() const { return selectAllImage_; }
    TLinkLabel* SelectAllLabel() const { return selectAllLabel_; }
    TImageButton* RedButton() const { return redImage_; }
    QLabel* RedCaption() const { return redCaption_; }
    Tfmpagebar* PageBar() const { return pagebar_; }
    QMenu* Menu() const { return menu_; }
    // Over the list: a page that could not be read, with Retry.
    TListState* ListState() const { return listState_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QWidget* BuildTopBar();
    QWidget* BuildHeader();
    QWidget* BuildBottomBar();
    TImageButton* MakeButton(QWidget* parent, const QRect& geometry, bool red, QLabel** caption);
    static void SetCaption(TImageButton* image, QLabel* caption, const QString& text);
    static void SetButtonEnabled(QWidget* image, QLabel* caption, bool enabled, bool red);
    void ShowSelectAll();
    void PlaceHeader();
    void UpdateRedButton();
    // The result's text, then the login prompt when the session has expired.
    void ShowFailure(int outcome);
    std::unique_ptr<tagGroupGetResourceInfoParam> FetchDetail(const QString& datumid);

    TResourceListLayout layout_;
    OwnerRef owner_;
    int restype_ = 1;
    TResourceRights rights_;
    bool deleteMode_ = false;
    bool selectAll_ = false;
    QPointer<TfrmShowInfo> waitBox_;

    TImageButton* addImage_ = nullptr;
    QLabel* addCaption_ = nullptr;
    TImageButton* deleteImage_ = nullptr;
    QLabel* deleteCaption_ = nullptr;
    TImageButton* refresh_ = nullptr;
    QWidget* header_ = nullptr;
    QLabel* headerKind_ = nullptr;
    QLabel* separator_ = nullptr;
    QLabel* headerDate_ = nullptr;
    QTreeWidget* list_ = nullptr;
    TResourceRowPainter* painter_ = nullptr;
    TImageButton* selectAllImage_ = nullptr;
    TLinkLabel* selectAllLabel_ = nullptr;
    TImageButton* redImage_ = nullptr;
    QLabel* redCaption_ = nullptr;
    Tfmpagebar* pagebar_ = nullptr;
    TListState* listState_ = nullptr;
    // The read that failed, for Retry.
    int failedPage_ = 1;
    QString failedLike_;
    QMenu* menu_ = nullptr;
};
