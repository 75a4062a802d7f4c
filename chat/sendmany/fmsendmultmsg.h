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
class IRecipientChips;
class IRecipientPicker;
class TButtonLabel;
class TfmEmojiPanel;
class TImageButton;
class TLinkLabel;
class TRichEditURL;
class TSendKey;

// One message, text with emoji and at most one file, sent to many recipients at once: to
// contacts as one person message (mode 0), to groups one group message each (mode 1), or to
// chosen members of one group as one group message (mode 2). Each message waits for its
// answer behind a wait box; what was sent is logged on the frame. The messages area shows it
// in place of its conversation list and gets OnRequest code 1 from its back button.
class TfmSendMultMsg final : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kWidth = 768;
    static constexpr int kHeight = 493;
    static constexpr qint64 kMaxFileSize = 10485760;

    explicit TfmSendMultMsg(QWidget* owner = nullptr);
    ~TfmSendMultMsg() override;

    int SendMode = 0;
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
    void Image2Click();
    void Labellink1Click(int tag);
    void ImageSendmsgClick();
    void ImagebtnsendfileClick();
    void ImagePicClick();
    void ImagebtnvoiceClick();
    void ImageScreenClick();
    void ImagebtnemotionClick();
    void Label6Click();
    void Label4Click();
    void CheckBox1Click();
    void Image12Click();
    void Image1Click();
    void UserListHeightChanged(int height);
    void AccountEntered(int kind, const QString& account);
    void LoadGroupTree();
    void SendScreenshot(const QString& path);
    void UploadAndSendFile(const QString& path, const QStringList& ids);

    IRecipientPicker* Picker() const { return picker_.get(); }
    IRecipientChips* Chips() const { return chips_.get(); }
    QTextEdit* Input() const { return richEdit1_; }
    TRichEditURL* Log() const { return richEditURL1_; }
    TLinkLabel* TabLabel(int tag) const { return tag == 0 ? labellink1_ : labellink2_; }
    QWidget* Underline() const { return panelunderline_; }
    QWidget* PickerColumn() const { return panelUserNew_; }
    QWidget* GroupPanel() const { return panel14_; }
    QWidget* TreePage() const { return panel20_; }
    QWidget* ListPage() const { return panel19_; }
    QTreeWidget* Tree() const { return treeView1_; }
    TButtonLabel* SendToTreeNodeButton() const { return label6_; }
    QListView* List() const { return listView1_; }
    QStandardItemModel* ListModel() const { return listModel_; }
    QCheckBox* SelectAll() const { return checkBox1_; }
    QWidget* ChipsPanel() const { return panel11_; }
    QWidget* EmojiPanelHost() const { return panel9_; }
    TfmEmojiPanel* EmojiPanel() const { return fmEmojiPanel1_; }
    TSendKey* SendKey() const { return sendKey_; }
    TImageButton* SendButton() const { return imageSendmsg_; }
    // The arrow beside the send button that pops the send-key menu up.
    TImageButton* SendKeyButton() const { return imagexialabtn_; }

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
    void PlaceEmojiPanel();
    void EmojiChosen(TFrameRequest& request);
    QString GroupName(const QString& id) const;

    std::unique_ptr<IRecipientPicker> picker_;
    std::unique_ptr<IRecipientChips> chips_;
    QList<tagEnumGroupParam> groups_;

    TImageButton* image2_ = nullptr;
    TLinkLabel* labellink1_ = nullptr;
    TLinkLabel* labellink2_ = nullptr;
    QWidget* panelunderline_ = nullptr;
    QWidget* panel7_ = nullptr;
    QWidget* panelUserNew_ = nullptr;
    QWidget* panel14_ = nullptr;
    QStackedWidget* groupPages_ = nullptr;
    QWidget* panel20_ = nullptr;
    QWidget* panel19_ = nullptr;
    TButtonLabel* label6_ = nullptr;
    TImageButton* image1_ = nullptr;
    QTreeWidget* treeView1_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
    TButtonLabel* label4_ = nullptr;
    TImageButton* image12_ = nullptr;
    QListView* listView1_ = nullptr;
    QStandardItemModel* listModel_ = nullptr;
    QWidget* panel11_ = nullptr;
    TRichEditURL* richEditURL1_ = nullptr;
    QWidget* panel8_ = nullptr;
    QTextEdit* richEdit1_ = nullptr;
    TImageButton* imagebtnemotion_ = nullptr;
    TImageButton* imagebtnsendfile_ = nullptr;
    TImageButton* imagePic_ = nullptr;
    TImageButton* imagebtnvoice_ = nullptr;
    TImageButton* imageScreen_ = nullptr;
    TImageButton* imageSendmsg_ = nullptr;
    TImageButton* imagexialabtn_ = nullptr;
    QWidget* panel9_ = nullptr;
    TfmEmojiPanel* fmEmojiPanel1_ = nullptr;
    TSendKey* sendKey_ = nullptr;  // PopupMenu1 and the Enter key of RichEdit1

    // The message whose answer the wait box waits for; only its reports close the box.
    TcpSendMsgRecord waiting_;
    QPointer<TfrmShowInfo> sendBox_;
};
