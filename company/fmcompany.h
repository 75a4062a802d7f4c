#pragma once
#include "company/resources/resourcerights.h"
#include "records/companyrecords.h"
#include "shell/areas/areainterfaces.h"
#include "shell/base/framebase.h"

#include <QHash>
#include <QList>
#include <QPersistentModelIndex>

#include <memory>
#include <optional>

class THotRow;
class TImageButton;
class QLabel;
class QListView;
class QMenu;
class QStackedLayout;
class QStackedWidget;
class QTimer;
class TButtonLabel;
class TCompanyRowDelegate;
class TCompanyRowModel;
class TListState;
class TRichEditURL;
struct TCompanyRow;
enum class DefGroupRequest;
struct TFixGroupCache;

// The company workspace page: the user's companies with their sections in a list on the left,
// the frame of the chosen row on the right, and the unread marks of company notices and shares.
class TfmCompany final : public TfmBaseP, public ICompanyArea {
    Q_OBJECT
public:
    explicit TfmCompany(QWidget* owner = nullptr);
    ~TfmCompany() override;

    // Shows the kept marks of company notices and shares on the rows they name; each stays
    // kept until its row is opened.
    void ApplyNoticeShareFlags() override;
    // A discussion-group panel's request: 0 the group is gone (its company's groups are
    // reloaded), 1 send a message to the selected row, 2 the group's name is now `text`.
    void OnDefGroupRequest(DefGroupRequest kind, const QString& groupId, const QString& text);
    void LoadCompanies();
    // Lists the companies as loaded (a reload empties the list first).
    void ShowCompanies(QList<tagEnumMyCompanyParam> companies);
    // A company's discussion groups; nullopt (after the failure box) when the load failed.
    std::optional<QList<tagEnumGroupParam>> LoadCompanyGroups(const QString& companyId);
    // The id is a copy: the wait and the dialog may replace the row it came from.
    void ShowDefGroupInfo(QString groupId);

    void StartLoad();
    void RefreshClick();
    void SelectRow(int row);
    // A click in the list at `pos` (viewport coordinates) after the selection followed it.
    void ListClick(const QPoint& pos);
    // What a click on the selected row does; `onAdminIcon`: on its administrator icon.
    void ClickSelectedRow(bool onAdminIcon);
    void ListDoubleClick();
    void ListMouseMove(const QPoint& pos);
    void ListMouseLeave();
    // Whether the menu has an item to show for the selected row.
    bool RowMenuPopup();
    void SendMessageClick();
    // The menu's "通知" (1) and "共享" (11): the resource list dialog of the selected row.
    void ResourcesClick(int restype);
    // Whose notices and shares the row offers: its company, its discussion group, or its
    // fixed group where that group's panel shows notices.
    std::optional<OwnerRef> ResourceOwnerOf(const TCompanyRow& row);
    void NewDiscussionClick();
    void NoCompanyLinkClick(const QString& url);

    const QList<tagEnumMyCompanyParam>& Companies() const { return companies_; }
    QListView* CompanyList() const { return companyList_; }
    TListState* CompanyListState() const { return companyListState_; }
    TCompanyRowModel* Model() const { return model_; }
    TCompanyRowDelegate* Delegate() const { return delegate_; }
    QWidget* CaptionPage() const { return captionPage_; }
    QWidget* NewDiscussBar() const { return newDiscussBar_; }
    QStackedWidget* RightPages() const { return rightPages_; }
    QLabel* CaptionLabel() const { return captionLabel_; }
    TRichEditURL* NoCompanyText() const { return noCompanyText_; }
    TImageButton* RefreshButton() const { return refreshButton_; }
    TButtonLabel* NewDiscussButton() const { return newDiscuss_; }
    QMenu* RowMenu() const { return rowMenu_; }
    QTimer* FirstLoadTimer() const { return firstLoadTimer_; }
    QString CurrentCompanyId() const { return currentCompanyId_; }
    // The selected row, or -1.
    int SelectedRow() const;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // Reads the company's discussion groups again and shows them open under their header; false
    // when the list could not be read.
    bool ShowNewDiscussionGroups(const QString& companyId);
    void BuildRows();
    void ShowNoCompanyText();
    void ShowCaptionPage(bool bar, const QString& caption);
    void ShowFrameOf(TCompanyRow& row);
    // Makes the row's frame. The maker may wait for the service and the rows be rebuilt
    // meanwhile: the row's index afterwards, -1 when it is gone.
    int MakeFrame(const TCompanyRow& row);
    void DestroyFrames(std::vector<TCompanyRow> rows);
    void ToggleHeader(int header);
    // Whether the company's discussion groups were read (true for a company no longer listed).
    bool GroupsRead(const QString& companyId);
    // Reads the company's discussion groups into its record; a failure is told and leaves them
    // unread.
    void ReadGroupsOf(const QString& companyId);
    void ReloadCompanyGroups(const QString& companyId);
    // The row's mark is seen: gone from the row and from the store.
    void ClearMark(int index);
    // Clears the row's mark, then has its frame load the list anew.
    void ReloadMarked(int index);
    tagEnumMyCompanyParam* CompanyOf(const QString& companyId);
    tagEnumGroupParam* GroupOf(const QString& companyId, const QString& groupId);
    tagEnumGroupParam* GroupById(const QString& groupId);
    int RowAt(const QPoint& pos) const;
    bool InAdminIcon(int row, const QPoint& pos) const;
    void SetHot(int row, bool inIcon);
    // The end of a left click in the list: the row its press picked shows, then the click acts.
    void ListReleased(const QPoint& pos);

    QList<tagEnumMyCompanyParam> companies_;
    // The members each fixed group's panel fetched, by company and group, for the panel made
    // again after a collapse; the companies' reload drops them.
    QHash<QString, std::shared_ptr<TFixGroupCache>> fixedGroupMembers_;
    QString currentCompanyId_;
    // A row picked by a left press shows its frame on the release: the frame may load under a
    // modal wait box, which would swallow the release and with it the row's click.
    bool leftDownOnList_ = false;
    QPersistentModelIndex pickedOnPress_;
    QStackedLayout* layers_ = nullptr;
    QWidget* split_ = nullptr;
    QWidget* leftPane_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    TImageButton* refreshButton_ = nullptr;
    QListView* companyList_ = nullptr;
    TListState* companyListState_ = nullptr;
    TCompanyRowModel* model_ = nullptr;
    TCompanyRowDelegate* delegate_ = nullptr;
    THotRow* hot_ = nullptr;
    QStackedWidget* rightPages_ = nullptr;
    QWidget* captionPage_ = nullptr;
    QWidget* newDiscussBar_ = nullptr;
    QLabel* captionLabel_ = nullptr;
    TButtonLabel* newDiscuss_ = nullptr;
    QWidget* noCompanyPage_ = nullptr;
    TRichEditURL* noCompanyText_ = nullptr;
    QTimer* firstLoadTimer_ = nullptr;
    QMenu* rowMenu_ = nullptr;
};

// Makes the main window's company area a TfmCompany.
void RegisterCompanyArea();
