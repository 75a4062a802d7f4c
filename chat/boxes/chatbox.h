#pragma once
#include "chat/boxes/chatsendpipeline.h"
#include "chat/boxes/owncopywriter.h"
#include "chat/richtext/richanchor.h"
#include "chat/richtext/richrecords.h"
#include "core/base/localtoday.h"
#include "records/chatrecords.h"
#include "shell/base/framebase.h"
#include "shell/controls/elidedlabel.h"
#include "work/facades/chatconnection.h"
#include "work/workers/loadgeneration.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTextCursor>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QTextBlockFormat;
class QLabel;
class QMenu;
class QSplitter;
class QTextEdit;
class TButtonLabel;
class TFileRowList;
class TImageButton;
class TLinkLabel;
class TRecvFileThread;
class TSendKey;
class TStoredFileFeed;
class TRichEditURL;
class TTcpNewSendFileThread;
class TEmojiPopup;
struct tagSendFileParam;

// One stored message as a chat box writes it, from a person or a group page.
struct TChatBoxRow {
    int sn = 0;
    QString chatId;
    QString remark;
    std::int64_t date = 0;
    int chatObj = 0;      // 0 own, else received
    bool system = false;  // a line of the system account in a group
    QString s101;         // group: the sender's card name
    int senderType = 0;   // group: 1 when the sender speaks with a contact card
    QString contactCard101;
    QList<tagChatAttachment> attachments;  // all of its files, or the first ones the store read
    qsizetype attachmentCount = 0;         // all of its files; those beyond `attachments` wait in the store
    int status = 0;                        // the store's: an own message whose send failed shows the icon to resend it
};

// The history viewer a chat box opens (its owner, the peer's id, the display name, the
// conversation kind). Installed by whoever provides the viewer; none: the button does nothing.
using HistoryViewerHook = std::function<void(QWidget* owner, const QString& peerId, const QString& name, int kind)>;
void SetChatHistoryViewer(HistoryViewerHook hook);

// The chat frame of one conversation: the history above, the input below, the file column at
// the right. The person and group boxes differ only in the hooks below. Every row it shows
// comes from the message store; a chat id it shows already is never written twice.
class TChatBox : public TfmBaseP {
    Q_OBJECT
public:
    ~TChatBox() override;

    // Writes a batch of stored rows at the end, oldest first.
    void ShowRows(QList<TChatBoxRow> rows);
    // The user's own message sent to this conversation from elsewhere (to many at once) and
    // stored under `chatId`: written at the end, once.
    void ShowStoredMessage(const QString& chatId);
    // "更多消息": the 10 stored rows below the paging anchor go above the history.
    void ShowOlderMessages();
    void InsertOlderMessages(QList<TChatBoxRow> rows);

    // Sending.
    void SendInputText();
    QString TakeInputText();
    void SendChatMessage(const QString& text, const std::optional<tagTcpJsonMsgattachfiles>& attachment);
    void SendFile(const QString& path);
    void SendPicture(const QString& path);
    void SendScreenshot(const QString& capturePath);
    void SendDroppedFile(const QString& path);
    void UploadAttachment(const QString& path, const QString& text);
    // Sends the failed message of `icon` again.
    void SendAgain(const RedtPicRecord& icon);

    void ChooseFileToSend();
    void ChoosePictureToSend();
    void RecordVoice();
    void TakeScreenshot();
    void HistoryClick();
    void ToggleEmojiPanel();
    void EmojiPicked(const QString& key);

    // History objects: the user value of the object under `viewportPos` of the history.
    RedtPicRecord ObjectAt(const QPoint& viewportPos) const;
    void ObjectClicked(const RedtPicRecord& object, const QPoint& globalPos);
    void OpenObject(const RedtPicRecord& object);
    void SaveObjectAs(const RedtPicRecord& object);
    // Enter or Space on the object at `position` of the history: what a click does; a picture
    // opens, as on a double click.
    void HistoryObjectKey(int position);
    // What a screen reader says for the object at `position`: its kind with the picture's file
    // name or the clip's length.
    QString ObjectName(int position) const;
    void HistoryLinkClick(const QString& link);
    void HistoryActionClick(const QString& actionId);
    // The history's object menu for the object (or none) at `viewportPos`.
    QMenu* HistoryMenuFor(const QPoint& viewportPos);

    // Voice.
    void PlayVoice(const RedtPicRecord& clip);
    void StopVoice();
    bool VoicePlaying() const { return playing_ != nullptr; }
    RedtPicRecord PlayingClip() const { return playing_; }

    // File column.
    static constexpr int kOpenFileColumnWidth = 300;
    void ShowFileList();
    void FileColumnToggleClick();
    // Opens the column to `wanted` pixels, or as far as the box has room.
    void SetFileColumnWidth(int wanted);
    int FileColumnWidth() const;
    void FileRowDownloadClick(int rowId);
    void UploadRowCancelClick(int rowId);

    // Where the main window is hidden and shown around a screenshot, and card making opened.
    std::function<void(bool hide)> HideMainWindow;
    std::function<void()> OpenCardMaking;

    QString DisplayName() const { return name_; }
    QString PeerId() const { return peerId_; }
    int PagingAnchor() const { return anchor_; }
    std::int64_t LastShownMs() const { return lastShown_; }
    bool Shows(const QString& chatId) const { return shownChatIds_.contains(chatId); }
    // The most stored rows a box holds in its history, so that a conversation left open for
    // days does not grow without end. Once a batch of kDroppedTogether more has come, the
    // oldest leave the history; the store keeps them and "更多消息" reads them in again.
    static constexpr qsizetype kMostRowsShown = 300;
    static constexpr qsizetype kDroppedTogether = 50;
    // A box another conversation replaced in the pane, left at its newest rows, keeps only a
    // screenful of them until it shows again: eight kept boxes of 300 laid-out rows each hold
    // megabytes that no one is reading.
    static constexpr qsizetype kMostRowsHidden = 40;
    // The files of one message that get a line each in the history; one line counts the others,
    // so a message of thousands of files costs no more text than a screenful.
    static constexpr qsizetype kMostFileLines = 20;
    // The stored rows the history holds, written or waiting to be written.
    int RowsShown() const;
    // Older rows of a long batch are still to go in above the newest ones: as the reader
    // scrolls up to them while the box shows, in the background while its window is hidden.
    bool WritingRowsAbove() const { return !rowsAbove_.empty(); }
    // A slice of them goes in at the next turn of the event loop.
    bool RowsAboveDue() const { return rowsAboveTimer_.isActive(); }
    // The outgoing messages whose outcome has not come.
    int WaitingSends() const;
    // Sent messages the local store has refused so far (each marked in the history, the notice
    // above it shown); they are stored again once it takes them.
    int UnsavedMessages() const { return int(unsaved_.size()); }
    // Something of the box would be lost with it: a send, upload or download under way, a
    // message not yet stored, a clip playing, or text typed and not sent.
    bool Busy() const;
    QLabel* StoreNotice() const { return storeNotice_; }

signals:
    // The user's own message reached the store (its copy, the sent message or a late write):
    // the conversation's last message and time changed for whoever lists it.
    void OwnMessageInStore(const QString& peerId);

public:
    TElidedLabel* NameLabel() const { return nameLabel_; }
    TButtonLabel* HistoryButton() const { return historyButton_; }
    // The history with every row given to the box written into it, also those waiting for the
    // box to show.
    TRichEditURL* HistoryView() const;
    // Batches of rows given to the box while it was hidden in a shown window, not yet written.
    int BatchesWaitingToShow() const { return int(rowsWhenShown_.size()); }
    QTextEdit* InputEdit() const { return inputEdit_; }
    QSplitter* Splitter() const { return splitter_; }
    // The send button, its caption ("发送") drawn on its picture.
    TImageButton* SendButton() const { return sendButton_; }
    // The arrow beside the send button that pops the send-key menu up.
    TImageButton* SendKeyButton() const { return sendKeyButton_; }
    TImageButton* EmojiButton() const { return emojiButton_; }
    TImageButton* FileButton() const { return fileButton_; }
    TImageButton* VoiceButton() const { return voiceButton_; }
    TImageButton* PictureButton() const { return pictureButton_; }
    TImageButton* ScreenshotButton() const { return screenshotButton_; }
    TLinkLabel* MoreMessagesLink() const { return moreMessagesLink_; }
    // The strip at the left of the file column that opens and closes it.
    TImageButton* FileColumnToggle() const { return fileColumnToggle_; }
    QWidget* EmojiHolder() const;
    TFileRowList* FileRows() const { return fileRows_; }
    // Files of the messages shown are still being read from the store into the file column.
    bool FeedingFileRows() const;
    QMenu* SendKeyMenu() const;
    TSendKey* SendKey() const { return sendKey_; }
    QMenu* ResendMenu() const { return resendMenu_; }
    const FileActionList& FileLinks() const { return links_; }

protected:
    explicit TChatBox(const QString& fontName, QWidget* owner);

    // What the person and group boxes do differently.
    virtual QString HeaderText(const TChatBoxRow& row, const QString& timeText, bool olderPage) const = 0;
    // The stored page of the conversation below sequence number `sn`: none when nothing older is
    // stored, nothing when the store could not be read.
    virtual std::optional<QList<TChatBoxRow>> StoredPageBelow(int sn) = 0;
    // The stored message of the conversation with that chat id; nothing when none.
    virtual std::optional<TChatBoxRow> StoredMessage(const QString& chatId) = 0;
    virtual int SendKind() const = 0;
    virtual void AddressMessage(tagNewTcpSendMsgParam& record) const = 0;
    // Where the box's own messages are stored.
    virtual TOwnMessageTarget OwnMessageTarget() const = 0;
    virtual int UploadKind() const = 0;
    virtual bool GroupFileRows() const = 0;
    virtual bool TakesTextBeforePictureQuestion() const = 0;
    virtual bool PlainPaste() const = 0;
    virtual int HistoryKind() const = 0;
    // The input controls the system conversation disables.
    virtual QList<QWidget*> SystemDisabledControls() const = 0;

    // The person and group tables hold different message types; only the conversion differs.
    template <class Message>
    static QList<TChatBoxRow> RowsOf(const QList<Message>& messages, TChatBoxRow (*rowOf)(const Message&))
    {
        QList<TChatBoxRow> rows;
        rows.reserve(messages.size());
        for (const Message& message : messages)
            rows.append(rowOf(message));
        return rows;
    }

    // Keeps the name and id, shows the name, disables input for the system conversation.
    void SetConversation(const QString& name, const QString& peerId);

    void Dispatch(WinMsgEvent& msg) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    struct FailedIcon {
        TRichAnchor icon;
        RedtPicRecord record;
    };
    struct Upload {
        int rowId = 0;
        std::weak_ptr<TTcpNewSendFileThread> thread;
        bool cancelled = false;
    };

    // A stored row with its header's time text, decided before it is written.
    struct PlannedRow {
        TChatBoxRow row;
        QString time;
    };
    // Older rows of a long batch still to go in above its newest ones, oldest first, at `at`.
    struct RowsAbove {
        QTextCursor at;
        QList<PlannedRow> rows;
    };
    // Where a stored row starts in the history, one character in: text written at the very
    // start of the row (older rows above it) moves the mark along, text written after it does not.
    struct RowMark {
        QTextCursor at;
        int sn = 0;
        QString chatId;
    };
    // What a batch writes at once, counted in the history's lines (HistoryLines): forty rows
    // of a line of text each, or three messages listing their files; the newest row goes
    // whatever it takes.
    static constexpr qsizetype kFirstScreenLines = 80;
    // The rows above go in a slice per turn of the event loop, each slice written and painted
    // within a frame; the next slice follows at once while the reader is near them.
    static constexpr qsizetype kRowsAboveLines = 40;

    // The lines a row writes into the history: its header, its text's lines and its files'.
    static qsizetype HistoryLines(const TChatBoxRow& row);
    // Where the newest of `rows` that take at most `lines` lines together start; at least the
    // newest row.
    static qsizetype NewestWithin(const QList<PlannedRow>& rows, qsizetype lines);

    void BuildLayout(const QString& fontName);
    // The parts of the layout, top to bottom and then the column at the right; each returns its
    // widget for the caller to place.
    QWidget* BuildTitleBar(QWidget* parent);
    QWidget* BuildHistoryView(const QString& fontName);
    QWidget* BuildInputPanel(const QString& fontName);
    QWidget* BuildToolBar(QWidget* parent);
    QWidget* BuildFileColumn();
    void BuildMenus();
    void PlaceEmojiPanel();
    void WritePlanned(QList<PlannedRow> planned);
    void WriteRowsWhenShown();
    void WriteRow(const TChatBoxRow& row, const QString& time, bool olderPage, bool toEnd);
    void WriteRowText(const TChatBoxRow& row, const QString& time, bool olderPage, bool toEnd);
    void WriteAttachments(const TChatBoxRow& row, bool olderPage, bool toEnd);
    // Puts the received files of `row` that the history offers no download for into the file
    // column, once per message: those of a batch as it comes, written yet or not.
    void OfferFiles(const TChatBoxRow& row, bool olderPage);
    void WriteRowsAbove();
    // The rows above a place the reader has come near (any place while the window is hidden);
    // end() when none.
    std::deque<RowsAbove>::iterator RowsAboveWanted();
    // Bounds the rows of the history and of the batches waiting to show (chatboxrows.cpp).
    void BoundRows(qsizetype most = kMostRowsShown, qsizetype together = kDroppedTogether);
    void BoundRowsWhenShown();
    // Drops up to `count` of the oldest written rows; how many it dropped.
    qsizetype DropOldestRows(qsizetype count);
    void SortRowMarks();
    int RowStart(const RowMark& mark) const { return mark.at.position() - 1; }
    static void KeepParagraphFormat(QTextCursor at, const QTextBlockFormat& format);
    void ShowPicturePlaceholder(const QString& resId, bool toEnd);
    void ShowVoicePlaceholder(const QString& resId, int seconds, bool toEnd);
    void PictureArrived(WinMsgEvent& msg);
    void VoiceArrived(WinMsgEvent& msg);
    TRichAnchor TakePlaceholder(const QString& resId);
    void WMChatFileSent(WinMsgEvent& msg);
    void WMTcpMsgWritten(WinMsgEvent& msg);
    void WMTcpMsgStatus(WinMsgEvent& msg);
    void WMRecvFileDone(WinMsgEvent& msg);
    // Shows what became of the own message's copy: a refused one is marked (the store takes it
    // later), a stored one loses its mark.
    void CopyWritten(const tagNewTcpSendMsgParam& record, const TRichAnchor& icon, bool stored);
    void MarkUnsaved(const QString& localChatId, const TRichAnchor& icon);
    // The notice above the history shows while own messages wait for the store, or incoming
    // ones wait at the service for it.
    void UpdateStoreNotice();
    // The failure icon after the header of a stored own message whose send failed; a click on
    // it sends the message again.
    void WriteFailedIcon(const TChatBoxRow& row, bool toEnd);
    void OwnMessageStored(WinMsgEvent& msg);
    void PutTextBack(const QString& text);
    bool CheckSendSize(const QString& path);
    bool OpenLocalFile(const QString& path);
    void ShowFileInFolder(const QString& path);
    void RestoreVoiceIcon();
    void PasteIntoSendBox();
    void HideEmojiPanel();

    QString name_;
    QString peerId_;
    TLocalToday today_;                // for the row times: a push's rows are written without a zone look-up
    std::optional<bool> systemShown_;  // the conversation kind the input controls were last set for
    int anchor_ = 0;
    std::int64_t lastShown_ = 0;
    QSet<QString> shownChatIds_;
    std::vector<RowMark> rowMarks_;  // in no particular order
    std::deque<RowsAbove> rowsAbove_;
    // A box hidden behind another in the shown window lays its rows out when it shows: a push to
    // a conversation the user is not looking at costs no text layout. Each batch as it came.
    std::deque<QList<PlannedRow>> rowsWhenShown_;
    QTimer rowsAboveTimer_;
    FileActionList links_;

    // Placeholders waiting for their download, by resource id, oldest first.
    QHash<QString, QList<TRichAnchor>> placeholders_;
    std::shared_ptr<LoadGeneration> downloads_ = std::make_shared<LoadGeneration>();
    TOwnCopyWriter copies_{Id(), [this](tagNewTcpSendMsgParam& record) { AddressMessage(record); },
                           [this] { return OwnMessageTarget(); }};
    TChatSendPipeline sends_{copies_, [this] { return SendKind(); }};
    // The icons of the sends whose outcome has not come, by the pipeline's ticket.
    std::map<int, TRichAnchor> sendIcons_;
    // The "not saved" marks in the history, by local chat id.
    QHash<QString, TRichAnchor> unsaved_;
    QList<FailedIcon> failedIcons_;
    std::map<const tagSendFileParam*, Upload> uploads_;
    std::map<int, std::shared_ptr<TRecvFileThread>> receives_;  // by file row
    // The received messages whose files the file column was offered, by chat id: a message read
    // in again after it left the history offers none twice. True once the message's pictures
    // and clips were offered too (written as an older page, which shows them as lines).
    QHash<QString, bool> filesOffered_;

    RedtPicRecord playing_;
    TRichAnchor playingAt_;

    TElidedLabel* nameLabel_ = nullptr;
    QLabel* storeNotice_ = nullptr;
    TButtonLabel* historyButton_ = nullptr;
    QSplitter* splitter_ = nullptr;
    TRichEditURL* historyView_ = nullptr;
    QWidget* inputPanel_ = nullptr;
    QTextEdit* inputEdit_ = nullptr;
    TImageButton* emojiButton_ = nullptr;
    TImageButton* fileButton_ = nullptr;
    TImageButton* voiceButton_ = nullptr;
    TImageButton* pictureButton_ = nullptr;
    TImageButton* screenshotButton_ = nullptr;
    TImageButton* moreMessagesButton_ = nullptr;
    TLinkLabel* moreMessagesLink_ = nullptr;
    TImageButton* sendButton_ = nullptr;
    TImageButton* sendKeyButton_ = nullptr;
    TEmojiPopup* emojiPopup_ = nullptr;
    QWidget* fileColumn_ = nullptr;
    TImageButton* fileColumnToggle_ = nullptr;
    TFileRowList* fileRows_ = nullptr;
    TStoredFileFeed* storedFiles_ = nullptr;
    TSendKey* sendKey_ = nullptr;  // the send button's menu (SendKeyMenu) and the Enter key
    QMenu* historyMenu_ = nullptr;
    QMenu* inputMenu_ = nullptr;
    QMenu* resendMenu_ = nullptr;
};
