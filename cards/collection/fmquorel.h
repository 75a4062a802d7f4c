#pragma once
#include "cards/collection/cardrowdelegate.h"
#include "cards/collection/rowtimetexts.h"
#include "cards/collection/thumbnailstore.h"
#include "cards/make/fmupdatecard.h"
#include "core/net/backoff.h"
#include "records/cardrecords.h"
#include "shell/areas/areainterfaces.h"
#include "shell/base/framebase.h"
#include "work/workers/defaultcardretry.h"

#include <QList>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class TImageButton;
class TLinkLabel;
class TListState;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QModelIndex;
class TBarOverflow;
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
    // The first load's delay after the page is made, so that a caller may stop it first.
    static constexpr int kFirstLoadDelayMs = 10;
    // How soon a selection made while a card's detail loads asks again whether that load is over.
    static constexpr int kDetailRetryMs = 50;

    explicit TfmQuorel(QWidget* owner = nullptr);
    ~TfmQuorel() override;

    // ICardsArea
    void SortByTimeClick() override;
    void StopFirstLoad() override;
    void InsertCards(ChangedCards changedCards) override;
    void RemoveCards(const DeletedCards& deletedCards, int idKind) override;
    void LocateCard(int state, const QString& cardId) override;
    void RefreshThumbnail(const QString& userId) override;
    void ShowExchangeDot() override;
    void HideExchangeDot() override;
    void ShowMyDefaultCard(const QString& name) override;

    void SortByNameClick();
    // Shows `chosen` as the sort order in force.
    void ShowSortOrder(TImageButton* chosen);
    void LoadCardPage(int page, bool withDefault);
    void FillCardList(std::vector<std::unique_ptr<tagBrowcard_oParam>>* list, int page, int total);
    // Null: the folders come from the service; else the rows are built from `folders`.
    void LoadFolders(const QList<tagEnumfoldParam>* folders);
    // Cached shows the row's own card when it has one; Refetch reads the card again (after an
    // edit) and takes the row's name and company from it.
    enum class DetailLoad { Cached, Refetch };
    void ShowCardDetail(int row, DetailLoad load);
    void UpdateActionButtons(int kind);
    void UpdateMailButton(int row);
    void ForgetThumbnailThreads();
    void ClearCardRows();
    void SelectRowByCardId(const QString& cardId);
    void Search();
    void RefreshClick();
    void ToggleFoldersClick();
    void CreateFolderClick();
    void SelectFolderRow(int row);
    // Check boxes on the rows (multi-select mode).
    void SetCheckBoxes(bool on);

    // The action kind of an entry: 1 received, 2 or 3 picture cards by source, else 0.
    static int ActionKind(const tagBrowcard_oParam& entry);

    // Multi-select mode: ticks on the rows, 全选, and the bar of the many-card actions.
    bool MultiSelect() const;
    void MultiSelectClick();
    void SelectAllClick();
    // A click on a row: its tick turns over in multi-select mode.
    void CardRowClick(const QModelIndex& index);
    bool AnyCardTicked() const;
    // None when the list has no rows; the ticked ids in row order otherwise.
    std::optional<QStringList> GetTickedCardIds() const;
    // Lines "card id=name" of the ticked rows that can be messaged; ticks of the others go.
    std::optional<QStringList> GetTickedChatPeers();
    // Lines "name=address" of the ticked rows and the names of those without an address, from
    // the rows' own address lists (sorted by name) or from their cards (sorted by time).
    void CollectTickedMails(QStringList& lines, QStringList& names) const;
    void CollectTickedMailsFromCards(QStringList& lines, QStringList& names);
    static QStringList UniqueSortedTexts(QStringList texts);
    // `from` without the texts of `minus`, in order.
    static QStringList SubtractTexts(const QStringList& from, const QStringList& minus);

    // The bar's actions; the row menu runs the same.
    void DeleteClick();         // 删除
    void MoveToFolderClick();   // 分组
    void GiveBackClick();       // 回赠
    void ForwardClick();        // 转发
    void MessageClick();        // 消息
    void MessageTickedClick();  // 消息, multi-select
    void EditClick();           // 编辑
    void MailClick();           // 发送邮件
    void MailTickedClick();     // 发送邮件, multi-select
    void ExportClick();         // 导出名片
    void EnterOtherCardClick();
    // The edit page's report: 1 saved, 0 cancelled.
    void UpdateCardDone(QObject* sender, TRequestKind kind);
    // Fills the row menu for the selected row; empty in multi-select mode or without a row.
    void BuildRowMenu();

    CardListOrder ListOrder() const { return listOrder_; }
    QString FolderId() const { return folderId_; }
    QString SearchText() const { return searchText_; }
    int LocateState() const { return locateState_; }
    int SelectedRow() const;
    const tagfmUpdateCardParam& UpdateParam() const { return updateParam_; }
    const QList<tagEnumfoldParam>& Folders() const { return folders_; }
    bool FolderPanelShown() const { return folderPanelShown_; }

    TCardListModel* Model() const { return model_; }
    QListView* CardList() const { return cardList_; }
    QListWidget* FolderList() const { return folderList_; }
    // What the card list and the folder list show when a read of theirs failed.
    TListState* CardListState() const { return cardListState_; }
    TListState* FolderListState() const { return folderListState_; }
    TfmMyDefCard* Strip() const { return myCardStrip_; }
    const TDefaultCardRetry& MyCardRetry() const { return myCardRetry_; }
    // A read of the default card of the page's own is under way.
    bool ReadingMyCard() const { return myCardReading_; }
    TfmcardTab* CardTab() const { return cardTab_; }
    Tfmpagebar* PageBar() const { return pageBar_; }
    QLineEdit* SearchEdit() const { return searchEdit_; }
    TImageButton* SortByName() const { return sortByNameButton_; }
    TImageButton* SortByTime() const { return sortByTimeButton_; }
    TImageButton* RefreshButton() const { return refreshButton_; }
    TImageButton* FoldersButton() const { return foldersButton_; }
    QWidget* FolderPanel() const { return folderPanel_; }
    QMenu* RowMenu() const { return rowMenu_; }
    QCheckBox* SelectAllBox() const { return selectAllBox_; }
    TLinkLabel* MultiSelectLabel() const { return multiSelectLink_; }
    TfmUpdateCard* UpdateFrame() const { return updateFrame_; }
    QWidget* ListPanel() const { return listPanel_; }
    TThumbnailStore& Thumbnails() { return thumbnails_; }
    const TCardRowStyle& RowLook() const { return look_; }
    // deleteButton 删除, moveToFolderButton 分组, giveBackButton 回赠, forwardButton 转发, editButton 编辑,
    // messageButton 消息, mailButton 发送邮件, messageTickedButton 消息 and mailTickedButton 发送邮件 of
    // multi-select mode, exportButton 导出名片.
    TButtonLabel* ActionButton(const QString& name) const;

protected:
    void Dispatch(WinMsgEvent& msg) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void BuildTopBar(QWidget* bar);
    void BuildBody(QWidget* body);
    void SetupTexts();
    void FirstLoad();
    void OnThumbnailReady(int tag, const QImage& thumbnail);
    void OnRowSelected(int row);
    void OnMyCardStripRequest(TRequestKind kind);
    // Who asks the strip's read of the default card: the user (Retry, a login) gets the read's
    // usual tries at once; a sign that the card may come again (another answer of the service,
    // a cached page) gets one try sent as the program's own, which the request pace holds while
    // that request keeps failing.
    enum class MyCardAsker { User, Sign };
    // Reads the default card for the strip in the background, unless a read is under way.
    void ReadMyCard(MyCardAsker asker);
    // The outcome of a read of the default card this page made (`code`, tagDefaultCardRead::code),
    // told to the strip's retry and shown.
    void TakeMyCardRead(int code, const QString& xml);
    // What a read of the default card shows in the strip; a failure keeps the retry's timer going.
    void ShowMyCardRead(int code, const QString& xml);
    QImage CachedThumbnail(const tagBrowcard_oParam& entry);
    // Rows `first` to `last` not looked at yet take their thumbnails from the logo cache, and
    // those without one fetch it: a page the service sends whole is looked at as it fills, the
    // rows of a longer one as they come near the view.
    void LookAtRows(int first, int last);
    void AddRowAtTop(std::unique_ptr<tagBrowcard_oParam> entry);
    void StartThumbnail(int tag, const tagBrowcard_oParam& entry);
    void SetSearchFrameColour(bool focused);
    void SetAllTicks(bool ticked);
    void ArrangeBar(bool multi);
    // Shows or hides an action button as the selection asks; one shown that the bar's width has
    // no room for is offered by the bar's more menu.
    void ShowActionButton(const QString& name, bool shown);
    // The selected row's card id, or the ticked ids in multi-select mode (`noTickText`, when
    // not 0, tells the user that nothing is ticked); none when there is nothing to act on.
    std::optional<QStringList> ChosenCardIds(int noTickText);
    // Runs a card operation behind the wait box; true when its record may be read. `code`
    // receives the operation's code.
    bool RunCardOp(const std::shared_ptr<TThreadBase>& operation, int& code);
    void OpenMail(const QStringList& lines);

    TCardListModel* model_;
    TCardRowStyle look_;
    TThumbnailStore thumbnails_;
    tagfmUpdateCardParam updateParam_;
    QList<tagEnumfoldParam> folders_;
    QString folderId_;
    QString searchText_;
    QString locateId_;
    QString detailCardId_;
    // The card whose detail read met the expired session, until it is read again.
    QString refusedDetailCardId_;
    CardListOrder listOrder_ = CardListOrder::ByName;
    int locateState_ = 0;
    int firstLoad_ = 0;
    bool painted_ = false;
    bool loadAfterPaint_ = false;
    bool actionStatesApplied_ = false;
    TRowTimeTexts timeTexts_;
    int loadSerial_ = 0;
    bool folderPanelShown_ = false;
    bool detailBusy_ = false;
    bool myCardReading_ = false;
    // Paces the reads of the own card that signs of the service start; Retry goes at once.
    TBackOff myCardBackOff_;
    // Reads the own card again by itself while it fails, asked every second by its timer.
    TDefaultCardRetry myCardRetry_;
    QTimer myCardRetryTimer_;

    TImageButton* foldersButton_;
    QCheckBox* selectAllBox_;
    TLinkLabel* multiSelectLink_;
    TImageButton* sortByNameButton_;
    TImageButton* sortByTimeButton_;
    QWidget* searchFrame_;
    QLineEdit* searchEdit_;
    TImageButton* searchButton_;
    QList<TButtonLabel*> actionButtons_;
    TBarOverflow* overflow_ = nullptr;
    TImageButton* refreshButton_;
    QWidget* listPanel_;
    QWidget* folderPanel_;
    QListWidget* folderList_;
    TListState* folderListState_;
    TImageButton* createFolderButton_;
    TfmMyDefCard* myCardStrip_;
    QListView* cardList_;
    TListState* cardListState_;
    int failedPage_ = 1;
    bool failedWithDefault_ = false;
    Tfmpagebar* pageBar_;
    TfmcardTab* cardTab_;
    TfmUpdateCard* updateFrame_ = nullptr;
    QMenu* rowMenu_;
    QTimer firstLoadTimer_;
    QTimer detailTimer_;
};

// Makes the page the main window's area 2.
void RegisterCardsArea();
