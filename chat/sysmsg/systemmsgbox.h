#pragma once
#include "chat/sysmsg/sysmsgpanes.h"
#include "core/store/systemmsgstore.h"
#include "records/chatrecords.h"
#include "records/companydocrecords.h"
#include "shell/base/framebase.h"

#include <QList>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QScrollArea;
class QStackedLayout;
class TRichEditURL;
class TRowWindow;
class TSysMsgItemPanel;

// What makes an item the same as one listed: a notice its type and first id, an entry made from
// a message of the system conversation its message. The ids are the item's own texts, shared:
// a batch of thousands makes no key text per item.
struct TSysMsgShownKey {
    bool fromChat = false;
    int msgtype = 0;
    QString chatid;
    QString userid;
    friend bool operator==(const TSysMsgShownKey&, const TSysMsgShownKey&) = default;
};
inline size_t qHash(const TSysMsgShownKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.fromChat, key.msgtype, key.chatid, key.userid);
}

// One item the box lists, kept while its panel is out of view: the record and the document
// last fetched for it. The id names the entry for good, across waits and moves.
struct TSysMsgEntry {
    int id = 0;
    tagSystemMsgParam item;
    std::shared_ptr<tagEnumcompanydocResults> document;
};

// The pane frames come from the factories installed for them (sysmsgpanes.h); the box
// destroys them before its own widgets.
//
// The chat box of the two pinned rows of the conversation list: system notices or the
// company's document notices. The items stand newest first at the left, each as a panel made
// only while it is in or near the view, so ten thousand notices cost a screenful; a click on an
// item's title opens it in the detail pane at the right (the group request frame, the document
// frame, or the text); a card notice asks the main window to show its card in the collection
// (MainRequest::ShowCardInCollection with the card id).
class TfmSystemMsgBox : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmSystemMsgBox(QWidget* owner = nullptr);
    ~TfmSystemMsgBox() override;

    // Titled "系统消息" or "单位消息".
    void SetNoticeClass(NoticeClass shown);

    // Takes the items over; they are listed once the event loop runs. An item whose
    // notice (or system message) is shown already is dropped.
    void AddItems(QList<tagSystemMsgParam> items);
    // Removes the last item of this type and user id with its stored row; hides the pane.
    void RemoveItem(const QString& userId, int type);

    void OpenItem(TSysMsgItemPanel* panel);
    void BackgroundClick();
    // Deletes the panel's item, and its stored row (a notice) or stored message (a message of the
    // system account).
    void DeleteItem(TSysMsgItemPanel* panel);

    // Reports of the pane frames.
    void GroupRequestsChanged(QObject* sender, TJoinRequestMode mode);
    void DocumentActionDone(DocumentAction action, const QString& docid);

    // Every item listed, from the top.
    const std::vector<TSysMsgEntry>& Entries() const { return entries_; }
    // The panels made now (those in and near the view, and the one holding the focus), from the
    // top.
    QList<TSysMsgItemPanel*> Panels() const;
    // Item `index`'s panel while it is made, else null.
    TSysMsgItemPanel* PanelAt(int index) const;

    QLabel* TitleLabel() const { return titleLabel_; }
    QWidget* DetailPane() const { return detailPane_; }
    TRichEditURL* TextView() const { return messageText_; }
    ISysMsgRequestPane* RequestPane() const { return requestPane_.get(); }
    ISysMsgDocumentPane* DocumentPane() const { return documentPane_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the entries, newest first, into their places among those listed.
    void Insert(std::vector<TSysMsgEntry> added);
    QWidget* MakePanel(int index);
    void PlacePanels();
    void SetBoxHeight();
    // Index of the entry with that id, -1 for none.
    int IndexOf(int entryId) const;
    void ShowPane(QWidget* page);
    void RemoveEntry(int index);
    void DeleteEntry(int index);
    // Takes the entry out of the list; its panel goes once the event under way is done.
    void DropEntry(int index);
    void RemoveEntriesOfType(int type);
    void OpenDocument(int entryId);
    void ReloadRequests(TJoinRequestMode mode);
    // The document, or null; `code` receives the operation's code.
    std::shared_ptr<tagEnumcompanydocResults> FetchDocument(const tagSystemMsgParam& item, int& code);
    QList<tagEnumcompanydocflowResults> LoadDocumentFlows(const QString& docid, const QString& companyid, bool& failed);

    QLabel* titleLabel_;
    QScrollArea* itemScroll_;
    QWidget* items_;
    TRowWindow* rows_;
    // Newest first; of one time, those listed earlier first.
    std::vector<TSysMsgEntry> entries_;
    int nextId_ = 1;
    // What makes each listed item the same as one handed over again, kept beside the entries so
    // that a batch of thousands is checked in constant time per item.
    QSet<TSysMsgShownKey> shownKeys_;
    QWidget* detailPane_;
    QStackedLayout* pages_;
    QWidget* emptyPage_;
    TRichEditURL* messageText_;
    std::unique_ptr<ISysMsgRequestPane> requestPane_;
    // The requests the pane shows were refused for an expired session: read again once the
    // user's login is accepted.
    std::optional<TJoinRequestMode> expiredRequests_;
    std::unique_ptr<ISysMsgDocumentPane> documentPane_;
    QMenu* itemMenu_;
    // The entry whose panel the menu was opened on, 0 for none.
    int menuEntry_ = 0;
};
