#pragma once
#include "records/grouprecords.h"
#include "shell/base/framebase.h"
#include "work/facades/chatconnection.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QStandardItemModel;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TListState;
class IRecipientChips;
class IRecipientPicker;
class TButtonLabel;
class TEmojiPopup;
class TImageButton;
class TLinkLabel;
class TRichEditURL;
class TSendKey;

// One message, text with emoji and at most one file, sent to many recipients at once: to
// contacts as one person message, to groups one group message each, or to chosen members of
// one group as one group message (SendTo). Each message waits for its
// answer behind a wait box; what was sent is logged on the frame. The messages area shows it
// in place of its conversation list until OnBack tells it the back button was clicked.
class TfmSendMultMsg final : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kWidth = 768;
    static constexpr int kHeight = 493;
    static constexpr qint64 kMaxFileSize = 10485760;

    enum class SendTo { Contacts, Groups, GroupMembers };

    explicit TfmSendMultMsg(QWidget* owner = nullptr);
    ~TfmSendMultMsg() override;

    std::function<void()> OnBack;

    SendTo SendMode = SendTo::Contacts;
    QString HeldGroupId;
    int CurrentTab = -1;

    void ClearInput();
    void ShowCardTab();
    void SetCardRecipients(const QStringList& lines);
    void SetGroupList(const QStringList& lines);
    void SetGroupListKeepFirst(QStringList lines);
    void AddFile(const QString& path);
    // The tab labels' Tag: 0 cards, 1 groups.
    void SelectTab(int tag);
    void SwitchTab(int index);

    // Handlers a test may drive.
    void BackClick();
    void TabClick(int tag);
    void SendInputText();
    void ChooseFileToSend();
    void ChoosePictureToSend();
    void RecordVoice();
    void TakeScreenshot();
    void ToggleEmojiPanel();
    void SendToTreeNodeClick();
    void AddCheckedClick();
    void SelectAllClick();
    void CloseListClick();
    void RefreshClick();
    void UserListHeightChanged(int height);
    void AccountEntered(int kind, const QString& account);
    void LoadGroupTree();
    void SendScreenshot(const QString& path);
    void UploadAndSendFile(const QString& path, const QStringList& ids);

    IRecipientPicker* Picker() const { return picker_.get(); }
    IRecipientChips* Chips() const { return chips_.get(); }
    QTextEdit* Input() const { return input_; }
    TRichEditURL* Log() const { return sentLog_; }
    TLinkLabel* TabLabel(int tag) const { return tag == 0 ? cardsTab_ : groupsTab_; }
    QWidget* Underline() const { return tabUnderline_; }
    QWidget* PickerColumn() const { return pickerColumn_; }
    QWidget* ListPage() const { return listPage_; }
    QTreeWidget* Tree() const { return groupTree_; }
    TListState* TreeState() const { return groupTreeState_; }
    TButtonLabel* SendToTreeNodeButton() const { return sendToTreeNodeButton_; }
    QListView* List() const { return memberList_; }
    QStandardItemModel* ListModel() const { return listModel_; }
    QCheckBox* SelectAll() const { return selectAllBox_; }
    QWidget* ChipsPanel() const { return chipsPanel_; }
    TSendKey* SendKey() const { return sendKey_; }
    TImageButton* SendButton() const { return sendButton_; }
    // The arrow beside the send button that pops the send-key menu up.
    TImageButton* SendKeyButton() const { return sendKeyButton_; }
    TImageButton* EmojiButton() const { return emojiButton_; }
    TImageButton* FileButton() const { return fileButton_; }
    QWidget* EmojiHolder() const;

signals:
    // A group message went out and the service took it: stored under `chatId` in the group's
    // conversation, for the group's box to show.
    void GroupMessageSent(const QString& groupId, const QString& chatId);

protected:
    void Dispatch(WinMsgEvent& msg) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildTop();
    void BuildLeft(QWidget* parent);
    void BuildRight(QWidget* parent);
    void BuildToolBar(QWidget* parent);
    void InitTexts();

    // The chips' ids after a typed account joined them; none (after a message) when there
    // is nobody to send to or the typed account was refused.
    std::optional<QStringList> GetRecipients();
    bool TakeTypedAccount();
    QString TakeInputText();
    void SendMessage(const QStringList& ids, const std::optional<tagTcpJsonMsgattachfiles>& attachment);
    bool SendToCards(const QString& content, const QStringList& ids, QStringList& failed);
    bool SendToGroup(const QString& content, const QString& groupId, const QStringList& memberIds);
    // Sends `record` with frame kind `sendKind` and waits behind a wait box; the record's
    // final status, or not-written when the wait ended before an answer.
    std::int32_t SendAndWait(const TcpSendMsgRecord& record, int sendKind);
    void AppendSentLine(const QString& text, int style);
    void ShowFailures(const QStringList& ids, const QStringList& groupNames);
    void FillGroupNodes(QTreeWidgetItem* node, const QList<tagEnumGroupParam>& groups, int kind);
    std::optional<QList<tagEnumGroupMemberParam>> FetchGroupMembers(int& count, const QString& groupId);
    void ShowListPage(bool list);
    // A picture picked in the emoji panel goes into the input, where the keyboard goes on.
    void EmojiPicked(const QString& key);
    QString GroupName(const QString& id) const;

    std::unique_ptr<IRecipientPicker> picker_;
    std::unique_ptr<IRecipientChips> chips_;
    QList<tagEnumGroupParam> groups_;

    TImageButton* backButton_ = nullptr;
    TLinkLabel* cardsTab_ = nullptr;
    TLinkLabel* groupsTab_ = nullptr;
    QWidget* tabUnderline_ = nullptr;
    QWidget* leftColumn_ = nullptr;
    QWidget* pickerColumn_ = nullptr;
    QWidget* groupPanel_ = nullptr;
    QStackedWidget* groupPages_ = nullptr;
    QWidget* treePage_ = nullptr;
    QWidget* listPage_ = nullptr;
    TButtonLabel* sendToTreeNodeButton_ = nullptr;
    TImageButton* refreshButton_ = nullptr;
    QTreeWidget* groupTree_ = nullptr;
    TListState* groupTreeState_ = nullptr;
    QCheckBox* selectAllBox_ = nullptr;
    TButtonLabel* addCheckedButton_ = nullptr;
    TImageButton* closeListButton_ = nullptr;
    QListView* memberList_ = nullptr;
    QStandardItemModel* listModel_ = nullptr;
    QWidget* chipsPanel_ = nullptr;
    TRichEditURL* sentLog_ = nullptr;
    QWidget* inputPanel_ = nullptr;
    QTextEdit* input_ = nullptr;
    TImageButton* emojiButton_ = nullptr;
    TImageButton* fileButton_ = nullptr;
    TImageButton* pictureButton_ = nullptr;
    TImageButton* voiceButton_ = nullptr;
    TImageButton* screenshotButton_ = nullptr;
    TImageButton* sendButton_ = nullptr;
    TImageButton* sendKeyButton_ = nullptr;
    TEmojiPopup* emojiPopup_ = nullptr;
    TSendKey* sendKey_ = nullptr;  // the send-key menu and the Enter key of the input

    // The message whose answer the wait box waits for; only its reports close the box.
    TcpSendMsgRecord waiting_;
    QPointer<TfrmShowInfo> sendBox_;
};
