#pragma once
#include "cards/collection/cardrowdelegate.h"
#include "cards/collection/rowtimetexts.h"
#include "cards/collection/thumbnailstore.h"
#include "cards/make/fmupdatecard.h"
#include "records/cardrecords.h"
#include "shell/areas/areainterfaces.h"
#include "shell/base/framebase.h"

#include <QList>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class TButtonLabel;
class TCardListModel;
class TfmcardTab;
class TfmMyDefCard;
class Tfmpagebar;

// The card collection (area 2): the cards the user received or entered, 20 a page, sorted by
// name from the service or by receive time from the local card cache, with folders, search,
// thumbnails and the chosen card on the right.
class TfmQuorel final : public TfmBaseP, public ICardsArea {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit TfmQuorel(QWidget* owner = nullptr);
    ~TfmQuorel() override;

    // ICardsArea
    void Image12Click() override;
    void StopFirstLoad() override;
    void InsertCards(ChangedCards changedCards) override;
    void RemoveCards(const DeletedCards& deletedCards, int idKind) override;
    void LocateCard(int state, const QString& cardId) override;
    void RefreshThumbnail(const QString& userId) override;
    void ShowExchangeDot() override;
    void HideExchangeDot() override;
    void ShowMyDefaultCard(const QString& name) override;

    void Image10Click();
    void LoadCardPage(int page, bool withDefault);
    void FillCardList(std::vector<std::unique_ptr<tagBrowcard_oParam>>* list, int page, int total);
    // Null: the folders come from the service; else the rows are built from `folders`.
    void LoadFolders(const QList<tagEnumfoldParam>* folders);
    void ShowCardDetail(int row, int reload);
    void UpdateActionButtons(int kind);
    void UpdateMailButton(int row);
    void ForgetThumbnailThreads();
    void ClearCardRows();
    void SelectRowByCardId(const QString& cardId);
    void Search();
    void ImagebtnfreshClick();
    void ImgFlodClick();
    void ImageCreatefoldClick();
    void SelectFolderRow(int row);
    // Check boxes on the rows (multi-select mode).
    void SetCheckBoxes(bool on);

    // The action kind of an entry: 1 received, 2 or 3 picture cards by source, else 0.
    static int ActionKind(const tagBrowcard_oParam& entry);

    // Raised with 0 by the strip's button (enter someone else's card).
    std::function<void()> OnEnterOtherCard;

    int ListMode() const { return listMode_; }
    QString FolderId() const { return folderId_; }
    QString SearchText() const { return searchText_; }
    int LocateState() const { return locateState_; }
    int SelectedRow() const;
    QPoint SelectPoint() const { return selectPoint_; }
    const tagfmUpdateCardParam& UpdateParam() const { return updateParam_; }
    const QList<tagEnumfoldParam>& Folders() const { return folders_; }
    bool FolderPanelShown() const { return folderPanelShown_; }

    TCardListModel* Model() const { return model_; }
    QListView* ListView1() const { return listView1_; }
    QListWidget* ListViewflod() const { return listViewflod_; }
    TfmMyDefCard* Strip() const { return fmMyDefCard1_; }
    TfmcardTab* CardTab() const { return fmcardTab1_; }
    Tfmpagebar* PageBar() const { return fmpagebar1_; }
    QLineEdit* SearchEdit() const { return editsearchparam_; }
    QLabel* SortByName() const { return image10_; }
    QLabel* SortByTime() const { return image12_; }
    QLabel* RefreshImage() const { return imagebtnfresh_; }
    QLabel* FoldImage() const { return imgFlod_; }
    QLabel* CreateFoldImage() const { return imageCreatefold_; }
    QWidget* FolderPanel() const { return panelLeftflod_; }
    QMenu* RowMenu() const { return popupMenu1_; }
    TThumbnailStore& Thumbnails() { return thumbnails_; }
    const TCardRowLook& RowLook() const { return look_; }
    // Label7 删除, Label8 分组, Label9 回赠, Label11 转发, Label12 编辑, Label3 消息, Label14 发送邮件.
    TButtonLabel* ActionButton(const QString& name) const;

protected:
    void Dispatch(WinMsgEvent& msg) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void BuildTopBar(QWidget* bar);
    void BuildBody(QWidget* body);
    void SetupTexts();
    void Timer1Timer();
    void OnThumbnailReady(int tag, const QImage& thumbnail);
    void OnRowSelected(int row);
    void OnDefCardRequest(int kind);
    QImage CachedThumbnail(const tagBrowcard_oParam& entry);
    void AddRowAtTop(std::unique_ptr<tagBrowcard_oParam> entry);
    void StartThumbnail(int tag, const tagBrowcard_oParam& entry);
    void SetSearchFrameColour(bool focused);

    TCardListModel* model_;
    TCardRowLook look_;
    TThumbnailStore thumbnails_;
    tagfmUpdateCardParam updateParam_;
    QList<tagEnumfoldParam> folders_;
    QString folderId_;
    QString searchText_;
    QString locateId_;
    QPoint selectPoint_;
    QString detailCardId_;
    int listMode_ = 0;
    int locateState_ = 0;
    int firstLoad_ = 0;
    bool actionStatesApplied_ = false;
    TRowTimeTexts timeTexts_;
    int loadSerial_ = 0;
    bool folderPanelShown_ = false;
    bool detailBusy_ = false;

    QLabel* imgFlod_;
    QCheckBox* checkBox1_;
    QLabel* label6_;
    QLabel* image10_;
    QLabel* image12_;
    QWidget* panel9_;
    QLineEdit* editsearchparam_;
    QLabel* imagesearchbtn_;
    QList<TButtonLabel*> actionButtons_;
    QLabel* imagebtnfresh_;
    QWidget* panel7_;
    QWidget* panelLeftflod_;
    QListWidget* listViewflod_;
    QLabel* imageCreatefold_;
    TfmMyDefCard* fmMyDefCard1_;
    QListView* listView1_;
    Tfmpagebar* fmpagebar1_;
    TfmcardTab* fmcardTab1_;
    QMenu* popupMenu1_;
    QTimer timer1_;
    QTimer detailTimer_;
};

// Makes the page the main window's area 2.
void RegisterCardsArea();
