#pragma once
#include "cards/collection/rowtimetexts.h"
#include "core/store/conversationstore.h"
#include "core/store/systemmsgstore.h"
#include "records/chatrecords.h"
#include "shell/areas/areainterfaces.h"
#include "shell/base/framebase.h"
#include "work/workers/threadgetchatname.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QImage;
class QKeyEvent;
class QListView;
class QMenu;
class QStackedWidget;
class TButtonLabel;
class TConversationDelegate;
struct TConversationListChanges;
struct TConversationRow;
class TConversationModel;
class TOlderUnreadMarker;
class TConversationPictures;
class TfmSendMultMsg;
class TfmSystemMsgBox;

// The messages area: the recent conversations at the left (the pinned company and system rows,
// then one row per stored conversation, newest first) and the chat box of the open row at the
// right. Only the conversations opened most recently keep their boxes (kKeptBoxes, and any box
// with work under way); any other row's box is made from the store when the row opens. A row's
// unread count and dot come from the store and the row, never from a box. The send-to-many
// frame takes the whole frame's place.
class TfmMessage final : public TfmBaseP, public IMessagesArea {
    Q_OBJECT
public:
    explicit TfmMessage(QWidget* owner = nullptr);
    ~TfmMessage() override;

    void OpenChat(std::unique_ptr<tagOneSendMsgParam> request) override;
    void OpenUnreadConversation() override;
    void ReloadConversations() override;
    void ReloadConversations(const QString& peerId) override;
    void RemoveSystemMessage(const QString& id, int kind) override;
    // To the box or frame on show: the person or group box of the open row, or the send-to-many
    // frame while it shows.
    void SendDroppedFile(const QString& path) override;
    void ShowSendToCards(const QStringList& lines) override;
    void ShowSendToGroups(const QStringList& lines) override;
    void ShowSendToGroupsKeepFirst(const QStringList& lines) override;

    // With a peer id, that conversation's row and the rows stored since the last load; the
    // whole list when the peer has no stored conversation.
    void RefreshList(const QString& peerId = QString());
    void LoadRows();
    // The row's dot goes and it becomes the current conversation; nothing is stored.
    void SelectRow(int row);
    // Makes or fills the row's box with its stored messages; `show` brings it to the front.
    void OpenRow(int row, bool show);
    // How many of the most recently opened conversations keep their boxes (a box with work under
    // way is kept besides).
    static constexpr int kKeptBoxes = 8;
    // The conversation boxes that exist, most recently opened first.
    QList<TfmBaseP*> ConversationBoxes() const;
    void ShowBox(TfmBaseP* box);
    void DestroyBox(TfmBaseP* box);
    // A photo thread's thumbnail for picture `index`; a negative index only frees it.
    void OnPhotoReady(int index, const QImage& image);
    // A name the service gave for a row that had none: the row and the store take it.
    void OnChatName(const tagChatNameLookup& lookup);

    // 10, 11 and 12 (person chats started elsewhere) are person chats.
    static int NormalizeChatKind(int kind);

    void OpenSendToMany();
    void ConversationDblClick(const QModelIndex& index);
    void RowMenuPopup();
    void DeleteSelectedRow();
    void DeleteAllRows();
    void SendToManyBack();

    TConversationModel* Model() const { return model_; }
    QListView* ConversationList() const { return conversationList_; }
    int FindRow(const QString& peerId) const;
    int PinnedRowCount() const { return pinnedCount_; }
    QString CurrentConversationId() const { return currentId_; }
    bool FirstLoadPending() const { return firstLoad_; }
    // The box on show in the right pane; null when none.
    TfmBaseP* ShownBox() const;
    // The picture painted for the row; null when its kind has none.
    QImage RowPicture(int row);
    TfmSendMultMsg* SendToMany() const { return sendMany_; }
    QWidget* MainPane() const { return mainPane_; }
    TButtonLabel* SendToManyButton() const { return sendToManyButton_; }
    QMenu* RowMenu() const { return rowMenu_; }
    QAction* DeleteRowAction() const { return deleteRowAction_; }
    QAction* DeleteAllRowsAction() const { return deleteAllRowsAction_; }

protected:
    void Dispatch(WinMsgEvent& msg) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLeftPane(QWidget* parent);
    void AddPinnedRows();
    void AddWelcomeConversation();
    void FirstLoad();
    // The first load's next page of stored conversations, newest first, taken into the rows;
    // the pages go a turn each, then the pinned counts and the selection a turn of their own.
    void TakeFirstLoadPage(bool newDay);
    void EndFirstLoad();
    // A pinned row takes a larger stored count; a row with a count has its box filled.
    void ApplyPinnedCounts(const TConversationListChanges& stored);
    // The rows stored since the last load, read with the named row, merged; false when the
    // whole list must be read instead.
    bool LoadRowsOf(const QString& peerId, const QList<tagEnumChatPersonParam>& stored);
    // Merges the stored conversations into the rows, sorts, fills the unread rows' boxes and
    // reselects the remembered row.
    void MergeRows(const QList<tagEnumChatPersonParam>& stored, bool newDay);
    // The merge of MergeRows; the peers whose box on show takes its unread messages.
    QStringList TakeStoredRows(const QList<tagEnumChatPersonParam>& stored, bool newDay);
    // The rest of MergeRows: those boxes take their messages and the remembered row is selected.
    void SelectMergedRow(const QStringList& unread);
    int LoadRowPicture(const QString& peerId, int kind, bool newRow, int current);
    // Rows `first` to `last` whose preview and time text are due have them made.
    void MakeRowTexts(int first, int last);
    // After a paint of the list: the rows on screen whose logos are due ask the service, once
    // the paint is over.
    void QueueShownLogos();
    void AskShownLogos();
    // A row named by nothing but an id (or nothing) asks the service for its name, once a
    // session.
    void LookUpName(int row);
    // The rows whose name the service did not answer for (a refused session, a failed request)
    // ask again, once: after a login, and when a lookup is answered again.
    void LookUpFailedNames();
    // The row's chat box, when it has one, takes the row's name.
    void ShowNameInBox(const TConversationRow& item);
    // The stored record takes the row's place; the row keeps its box and the larger count.
    void MergeStoredRow(int row, const tagEnumChatPersonParam& record, bool newDay);
    TfmBaseP* CreateBox(int kind, bool show);
    TfmSystemMsgBox* CreateNoticeBox(NoticeClass shown, bool show);
    void AddBox(TfmBaseP* box, bool show);
    // The box becomes the most recently opened; the boxes beyond kKeptBoxes go, oldest first,
    // but for the shown one and those with work under way.
    void KeepRecentBox(TfmBaseP* box);
    void OpenPinnedRow(int row, bool show);
    void OpenConversationRow(int row, bool show);
    void SetRowSelected(int row);
    void OnSelectionChanged();
    // Text typed while the list has the focus (the user clicked a row, then began a message)
    // goes to the open box's input, which takes the focus; true when the key was text. Letters
    // never search the list: a search would open other conversations on every key.
    bool TypedIntoList(QKeyEvent* key);
    // Finds or adds the conversation of a chat another area asked for and opens it; false
    // when the peer is one of the pinned rows, which such a chat does not open.
    bool OpenRequestedChat(const tagOneSendMsgParam& chat);
    // The open box's input, when it can take the keyboard; null otherwise.
    QWidget* ShownInput() const;
    bool DeleteRow(int row);
    void ShowSendToManyFrame();
    TfmSendMultMsg* EnsureSendToMany();
    void ShowList();
    int RowType(int row) const;
    // The time of a row the list makes itself, in the service's clock.
    static std::int64_t OwnRowTime();

    QWidget* mainPane_;
    TButtonLabel* sendToManyButton_;
    QListView* conversationList_;
    QStackedWidget* boxStack_;
    QWidget* blankPane_;
    QMenu* rowMenu_;
    QAction* deleteRowAction_;
    QAction* deleteAllRowsAction_;
    TConversationModel* model_;
    // Marks read, after the first frame, the unread messages beyond an opened box's page.
    TOlderUnreadMarker* olderUnread_;
    std::unique_ptr<TConversationPictures> pictures_;
    TConversationDelegate* delegate_;
    TfmSendMultMsg* sendMany_ = nullptr;

    QString currentId_;
    QString rememberedId_;
    bool firstLoad_ = true;
    // The first unread conversation was asked for before the first load, which opens it.
    bool openUnreadAfterLoad_ = false;
    // While the first load takes its pages: the pinned rows' counts read before them, where the
    // next page begins, whether any conversation came, and whether a reload was asked meanwhile
    // (it reads the whole list once the pages are in).
    std::unique_ptr<TConversationListChanges> firstCounts_;
    std::optional<TConversationListMark> firstLoadMark_;
    bool firstLoadFoundRows_ = false;
    bool reloadAfterLoad_ = false;
    // The list reads its thousand rows only once the frame shown has painted: the window's
    // first frame answers the click that opened it, and the rows follow.
    QTimer firstLoadTimer_;
    bool painted_ = false;
    bool loadAfterPaint_ = false;
    bool keepPictures_ = false;
    // The newest last-message time among the stored rows merged so far.
    std::int64_t newestStored_ = 0;
    QPointer<TfmSystemMsgBox> companyBox_;
    QSet<QString> namesAsked_;
    // Rows whose lookup got no answer: asked again once the service answers again.
    QSet<QString> namesFailed_;
    // When each row's logo was last asked for (or answered, read from its record), by peer:
    // a row on screen asks once a day, not on every paint.
    QHash<QString, std::int64_t> logosAsked_;
    bool logoLookQueued_ = false;
    // Runs while notices keep changing the rows: a burst of new senders passes each new row
    // across the top of the list, and only the rows still on screen once it is over ask.
    QTimer noticesSettle_;
    // The conversation boxes, most recently opened first.
    std::vector<QPointer<TfmBaseP>> recentBoxes_;
    int pinnedCount_ = 0;
    // Each push brings a time of its own, five a second from a busy list: the texts kept are
    // about those of the rows, and are made again after a drop.
    TRowTimeTexts timeTexts_{1024};
};

// Registers the frame above for the messages area, with what the chat needs at start-up.
void RegisterMessagesArea();
