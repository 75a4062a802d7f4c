#include "chat/conversations/fmmessage.h"

#include "cards/view/showonecard.h"
#include "chat/boxes/chatbox.h"
#include "chat/boxes/fmmsgbox.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/conversationpictures.h"
#include "chat/conversations/olderunreadmarker.h"
#include "chat/sendmany/fmsendmultmsg.h"
#include "chat/sysmsg/systemmsgbox.h"
#include "core/base/globals.h"
#include "core/base/log.h"
#include "core/store/conversationopening.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "core/store/storeerror.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "work/operations/cardops.h"

#include <QListView>
#include <QStackedWidget>

namespace {

const QString kMessageSystemId = QStringLiteral("systemid");
// How many messages a box shows on its first open, unless more of them are unread.
constexpr int kFirstPage = 10;

// The value of a store step, or `fallback` (logged) when the store fails.
template <class T, class Step>
T Stored(const QString& peerId, T fallback, Step step)
{
    try {
        return step();
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("conversation %1: %2").arg(peerId, QString::fromUtf8(e.what())));
        return fallback;
    }
}

}  // namespace

void TfmMessage::SelectRow(int row)
{
    if (row < 0 || row >= model_->Count())
        return;
    TConversationRow& item = model_->Row(row);
    if (item.record.count > 0) {
        item.record.count = 0;
        model_->Changed(row);
    }
    currentId_ = item.record.senduserid;
}

void TfmMessage::OpenRow(int row, bool show)
{
    if (row < 0 || row >= model_->Count())
        return;
    if (model_->Row(row).rowType < convrow::kConversation)
        OpenPinnedRow(row, show);
    else
        OpenConversationRow(row, show);
}

void TfmMessage::OpenPinnedRow(int row, bool show)
{
    if (show)
        CheckOnlyItem(conversationList_, model_->index(row));
    const TConversationRow& item = model_->Row(row);
    const QString peerId = item.record.senduserid;
    const bool system = item.rowType == convrow::kSystem;
    const int count = item.record.count;
    auto* box = qobject_cast<TfmSystemMsgBox*>(item.box.data());

    // Only a box the user is shown takes its notices as seen. A box filled behind the list (each
    // reload fills those of rows with a dot) leaves them new in the store, so a row the user never
    // opened still has its dot after a restart, however the program ended.
    const bool seen = show || (box && box->isVisible());
    QList<tagSystemMsgParam> items;
    if (!box || count > 0 || seen) {
        // A push stored meanwhile waits for the next reload instead of being marked read unseen.
        items = Stored(peerId, QList<tagSystemMsgParam>(), [&] {
            return DbOpenNotices(system, box != nullptr, kMessageSystemId,
                                 seen ? NoticeMarks::List : NoticeMarks::Leave);
        });
    }
    if (box) {
        if (show)
            ShowBox(box);
    } else {
        box = CreateNoticeBox(system ? NoticeClass::System : NoticeClass::Company, show);
        box->OnRequestText = [this](const TFrameTextRequest& r) {
            if (OnRequestText)
                OnRequestText(r);
        };
        if (const int at = model_->FindRow(peerId); at >= 0)
            model_->Row(at).box = box;
    }
    if (!items.isEmpty())
        box->AddItems(std::move(items));
}

void TfmMessage::OpenConversationRow(int row, bool show)
{
    if (show)
        CheckOnlyItem(conversationList_, model_->index(row));
    const TConversationRow& item = model_->Row(row);
    const tagEnumChatPersonParam record = item.record;
    const QString& peerId = record.senduserid;
    int kind = NormalizeChatKind(record.sendertype);
    if (kind == 3)
        kind = 2;
    const bool group = kind == 1 || kind == 2 || kind == 4;
    if (!group && kind != 0)
        return;

    TfmBaseP* box = item.box.data();
    const bool boxFits =
        group ? qobject_cast<TfmMsgGroupBox*>(box) != nullptr : qobject_cast<TfmMsgBox*>(box) != nullptr;
    if (box && !boxFits) {
        // The conversation changed kind since its box was made.
        DestroyBox(box);
        box = nullptr;
    }

    // Reading the page and clearing the row's stored count are one step for the push store,
    // which stores under the same lock: a push stored in between stays counted for the next
    // reload instead of being cleared unseen. A kept box reads what came unread since it was
    // last open: the row's count in memory is gone once the row is selected, the stored
    // messages' marks are not.
    TConversationOpening opening = Stored(peerId, TConversationOpening(), [&] {
        return DbOpenConversation(peerId, group, box != nullptr, kFirstPage, int(TChatBox::kMostRowsShown),
                                  olderUnread_->PendingUpTo(peerId), int(TChatBox::kMostFileLines));
    });
    olderUnread_->Add(peerId, opening.olderUnread);

    if (box) {
        if (show)
            ShowBox(box);
    } else {
        box = CreateBox(kind, show);
        if (const int at = model_->FindRow(peerId); at >= 0)
            model_->Row(at).box = box;
    }
    KeepRecentBox(box);
    if (auto* groupBox = qobject_cast<TfmMsgGroupBox*>(box)) {
        groupBox->LoadConversation(std::move(opening.groupPage), record.name, peerId);
    } else if (auto* personBox = qobject_cast<TfmMsgBox*>(box)) {
        personBox->SetCompanyId(record.comid.trimmed());
        personBox->SetChatKind(record.sendertype);
        personBox->LoadConversation(std::move(opening.personPage), record.name, peerId);
    }
}

TfmBaseP* TfmMessage::CreateBox(int kind, bool show)
{
    TfmBaseP* box = nullptr;
    switch (kind) {
    case 0: box = new TfmMsgBox(boxStack_); break;
    case 1:
    case 2:
    case 4: {
        auto* group = new TfmMsgGroupBox(boxStack_);
        group->SetGroupKind(kind);
        box = group;
        break;
    }
    default: return nullptr;
    }
    // The user's own sends move their row as a push would.
    if (auto* chat = qobject_cast<TChatBox*>(box))
        connect(chat, &TChatBox::OwnMessageInStore, this,
                [this](const QString& peerId) { ReloadConversations(peerId); });
    AddBox(box, show);
    return box;
}

TfmSystemMsgBox* TfmMessage::CreateNoticeBox(NoticeClass shown, bool show)
{
    auto* box = new TfmSystemMsgBox(boxStack_);
    box->SetNoticeClass(shown);
    if (shown == NoticeClass::Company)
        companyBox_ = box;
    AddBox(box, show);
    return box;
}

void TfmMessage::AddBox(TfmBaseP* box, bool show)
{
    boxStack_->addWidget(box);
    if (show)
        boxStack_->setCurrentWidget(box);
}

void TfmMessage::KeepRecentBox(TfmBaseP* box)
{
    std::erase_if(recentBoxes_, [&](const QPointer<TfmBaseP>& kept) { return !kept || kept == box; });
    recentBoxes_.insert(recentBoxes_.begin(), box);
    int kept = 0;
    for (auto it = recentBoxes_.begin(); it != recentBoxes_.end();) {
        TfmBaseP* candidate = *it;
        const auto* chat = qobject_cast<const TChatBox*>(candidate);
        if (++kept <= kKeptBoxes || candidate == boxStack_->currentWidget() || (chat && chat->Busy())) {
            ++it;
            continue;
        }
        it = recentBoxes_.erase(it);
        DestroyBox(candidate);
    }
}

QList<TfmBaseP*> TfmMessage::ConversationBoxes() const
{
    QList<TfmBaseP*> boxes;
    for (const QPointer<TfmBaseP>& box : recentBoxes_)
        if (box)
            boxes.append(box);
    return boxes;
}

void TfmMessage::ShowBox(TfmBaseP* box)
{
    if (box && boxStack_->indexOf(box) >= 0)
        boxStack_->setCurrentWidget(box);
}

void TfmMessage::DestroyBox(TfmBaseP* box)
{
    if (!box || boxStack_->indexOf(box) < 0)
        return;
    if (boxStack_->currentWidget() == box)
        boxStack_->setCurrentWidget(blankPane_);
    boxStack_->removeWidget(box);
    delete box;
}

void TfmMessage::OpenChat(std::unique_ptr<tagOneSendMsgParam> request)
{
    ShowList();
    if (!request || request->peerId.isEmpty())
        return;
    // A chat asked for from another area is opened to write in: the keyboard goes to its
    // input, not to whatever took the focus when that area's page was hidden.
    if (!OpenRequestedChat(*request))
        return;
    if (QWidget* input = ShownInput())
        input->setFocus(Qt::OtherFocusReason);
}

bool TfmMessage::OpenRequestedChat(const tagOneSendMsgParam& chat)
{
    const int row = model_->FindRow(chat.peerId);
    if (row >= 0 && model_->Row(row).rowType < convrow::kConversation)
        return false;
    if (row >= 0) {
        TConversationRow& item = model_->Row(row);
        const bool otherPicture = NormalizeChatKind(item.record.sendertype) != NormalizeChatKind(chat.chatKind);
        item.record.comid = chat.text3;
        item.record.sendertype = chat.chatKind;
        if (chat.chatKind == kDepartmentConversation && chat.deptScope != 0) {
            item.record.remark = QString::number(chat.deptScope);
            item.record.name = chat.displayName;
        }
        // The reload that follows finds the stored row as it is here, so it would keep the
        // old kind's picture.
        if (otherPicture)
            item.picture = LoadRowPicture(chat.peerId, chat.chatKind, false, item.picture);
        if (NormalizeChatKind(chat.chatKind) == 0) {
            // Only a real name or card id replaces the row's: the store keeps them the same way.
            if (IsConversationName(chat.displayName, chat.peerId, chat.text1))
                item.record.name = chat.displayName;
            item.cardXml = chat.text2;
            if (!chat.text1.trimmed().isEmpty() && chat.text1 != chat.peerId)
                item.record.senderid = chat.text1;
            item.cardIdCopy = chat.text1;
        }
        Stored(chat.peerId, 0, [&] { return DbMsgListSave(item.record, 1); });
        model_->Changed(row);
        if (conversationList_->selectionModel()->isRowSelected(row)) {
            SelectRow(row);
            OpenRow(row, true);
        } else {
            SetRowSelected(row);
        }
        return true;
    }

    TConversationRow added;
    tagEnumChatPersonParam& record = added.record;
    record.senduserid = chat.peerId;
    record.sendertype = chat.chatKind;
    record.senderid = chat.text1;
    record.comid = chat.text3;
    record.name = chat.displayName;
    if (record.sendertype == kDepartmentConversation && chat.deptScope != 0)
        record.remark = QString::number(chat.deptScope);
    record.lasttime = OwnRowTime();
    added.timeText = timeTexts_.Text(record.lasttime);
    added.cardXml = chat.text2;
    added.cardIdCopy = chat.text1;
    Stored(chat.peerId, 0, [&] { return DbMsgListSave(record, 1); });
    added.picture = LoadRowPicture(chat.peerId, chat.chatKind, true, -1);
    model_->Append(std::move(added));
    model_->Sort();
    SetRowSelected(model_->FindRow(chat.peerId));
    return true;
}

void TfmMessage::OpenUnreadConversation()
{
    // Before its first load the list holds the pinned rows alone, without their counts: opening
    // one would take the notices that waited for the login as seen, and leave its row without a
    // dot. The first load chooses among the rows as they are stored.
    if (firstLoad_) {
        openUnreadAfterLoad_ = true;
        return;
    }
    int row = -1;
    if (model_->Count() > pinnedCount_) {
        if (model_->Row(pinnedCount_).record.count > 0)
            row = pinnedCount_;
    } else if (model_->Count() > 0) {
        row = 0;
    }
    if (row < 0)
        return;
    SelectRow(row);
    SetRowSelected(row);
}

void TfmMessage::ConversationDblClick(const QModelIndex& index)
{
    const int row = index.row();
    if (RowType(row) < convrow::kConversation || NormalizeChatKind(model_->Row(row).record.sendertype) != 0)
        return;
    // Only ids cross the wait: a reload meanwhile may replace or remove the row.
    const QString peerId = model_->Row(row).record.senduserid;
    const QString cardId = model_->Row(row).record.senderid;
    QString xml = model_->Row(row).cardXml;
    if (xml.isEmpty()) {
        auto record = std::make_shared<tagDownloadCard>();
        record->cardId = cardId;
        WaitBoxRun run;
        run.text = LoadResText(109);
        const QPointer<TfmMessage> alive(this);
        // The download's own code: the process-wide one may hold another thread's by now,
        // such as a photo fetch of a row a reload added. A wait that gave up is a network
        // failure.
        int code = kResultRequestFailed;
        if (RunOperation(CardOps::Download(record), run)) {
            code = record->code;
            if (record->result)
                xml = record->result->carddata;
        }
        // The area may have gone with the main window while the box waited.
        if (!alive)
            return;
        const int now = model_->FindRow(peerId);
        if (now < 0 || model_->Row(now).record.senderid != cardId)
            return;
        model_->Row(now).cardXml = xml;
        if (xml.isEmpty() && code != 0) {
            ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
            ReloginIfSessionExpired(code);
        }
    }
    if (xml.isEmpty())
        return;
    TfmShowOneCard card(this);
    card.SetCardXml(xml);
    card.SetCardId(cardId);
    card.exec();
}
