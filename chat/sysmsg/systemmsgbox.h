#pragma once
#include "chat/sysmsg/sysmsgpanes.h"
#include "core/store/systemmsgstore.h"
#include "records/chatrecords.h"
#include "shell/base/framebase.h"

#include <QList>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class TRichEditURL;
class TSysMsgItemPanel;

// The pane frames come from the factories installed for them (sysmsgpanes.h); the box
// destroys them before its own widgets.
//
// The chat box of the two pinned rows of the conversation list: system notices or the
// company's document notices. One panel per item, newest first, at the left; a click on an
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

    // Takes the items over; their panels appear once the event loop runs. An item whose
    // notice (or system message) is shown already is dropped.
    void AddItems(QList<tagSystemMsgParam> items);
    // Removes the last panel of this type and user id with its stored row; hides the pane.
    void RemoveItem(const QString& userId, int type);

    void OpenItem(TSysMsgItemPanel* panel);
    void BackgroundClick();
    // Deletes the item: its panel, and its stored row (a notice) or stored message (a message of
    // the system account).
    void DeleteItem(TSysMsgItemPanel* panel);

    // Reports of the pane frames.
    void GroupRequestsChanged(QObject* sender, TJoinRequestMode mode);
    void DocumentActionDone(DocumentAction action, const QString& docid);

    // The item panels from the top.
    QList<TSysMsgItemPanel*> Panels() const;
    bool IsShown(const tagSystemMsgParam& item) const;

    QLabel* TitleLabel() const { return titleLabel_; }
    QWidget* DetailPane() const { return detailPane_; }
    TRichEditURL* TextView() const { return messageText_; }
    ISysMsgRequestPane* RequestPane() const { return requestPane_.get(); }
    ISysMsgDocumentPane* DocumentPane() const { return documentPane_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddPanel(tagSystemMsgParam item);
    void LinkTitles();
    void ShowPane(QWidget* page);
    void RemovePanel(TSysMsgItemPanel* panel);
    // Takes the panel out of the list; it goes once the event under way is done.
    void DropPanel(TSysMsgItemPanel* panel);
    void RemovePanelsOfType(int type);
    void OpenDocument(TSysMsgItemPanel* panel);
    void ReloadRequests(TJoinRequestMode mode);
    // The document, or null; `code` receives the operation's code.
    std::shared_ptr<tagEnumcompanydocResults> FetchDocument(const tagSystemMsgParam& item, int& code);
    QList<tagEnumcompanydocflowResults> LoadDocumentFlows(const QString& docid, const QString& companyid, bool& failed);

    QLabel* titleLabel_;
    QScrollArea* itemScroll_;
    QWidget* items_;
    QVBoxLayout* itemLayout_;
    // What makes each shown item the same as one handed over again (IsShown), kept beside the
    // panels so that a batch of thousands is checked in constant time per item.
    QSet<QString> shownKeys_;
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
    QPointer<TSysMsgItemPanel> menuPanel_;
};
