#include "chat/conversations/fmmessage.h"

#include "chat/boxes/fmmsgbox.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/conversationpictures.h"
#include "chat/conversations/supportaccount.h"
#include "chat/emoji/emojidict.h"
#include "chat/sendmany/fmsendmultmsg.h"
#include "core/base/log.h"
#include "core/seams/clock.h"
#include "core/store/conversationopening.h"
#include "core/store/conversationstore.h"
#include "core/store/guidkey.h"
#include "core/store/messagestore.h"
#include "core/store/storeerror.h"
#include "core/text/restext.h"
#include "shell/areas/mainrequest.h"
#include "work/servertime.h"
#include "work/workers/downloadpool.h"
#include "work/workers/loadgeneration.h"
#include "work/workers/logocheck.h"
#include "work/workers/threadgetphoto.h"

#include <QListView>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString kSystemId = QStringLiteral("systemid");
// Rows whose texts a load makes at once: more than the tallest view shows.
constexpr int kRowTextsAtLoad = 64;
// The stored conversations the first load reads and takes into the rows in one turn.
constexpr int kFirstLoadPage = 500;

// Every field the store keeps for a conversation, but its unread count.
bool SameStoredFields(const tagEnumChatPersonParam& a, const tagEnumChatPersonParam& b)
{
    return a.lasttime == b.lasttime && a.sendertype == b.sendertype && a.status == b.status
        && a.senduserid == b.senduserid && a.senderid == b.senderid && a.name == b.name && a.remark == b.remark
        && a.lastchat == b.lastchat && a.comid == b.comid;
}

}  // namespace

void TfmMessage::ReloadConversations()
{
    ReloadConversations(QString());
}

void TfmMessage::ReloadConversations(const QString& peerId)
{
    noticesSettle_.start();
    rememberedId_ = currentId_;
    RefreshList(peerId);
    if (sendMany_ && sendMany_->isVisible())
        RaiseRequest(MainRequest::ShowMessagesDot, this);
}

void TfmMessage::FirstLoad()
{
    try {
        bool withCompany = false;
        for (int row = 0; row < pinnedCount_; ++row)
            withCompany = withCompany || model_->Row(row).rowType == convrow::kCompany;
        firstCounts_ = std::make_unique<TConversationListChanges>(
            DbReadListChanges(kSystemId, withCompany, QString(), newestStored_));
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("conversation list not loaded: %1").arg(QString::fromUtf8(e.what())));
        firstLoad_ = false;
        return;
    }
    pictures_->MarkStale();
    firstLoadMark_.reset();
    firstLoadFoundRows_ = false;
    const bool newDay = timeTexts_.BeginFill();
    QTimer::singleShot(0, this, [this, newDay] { TakeFirstLoadPage(newDay); });
}

void TfmMessage::TakeFirstLoadPage(bool newDay)
{
    QList<tagEnumChatPersonParam> page;
    try {
        page = DbMsgListNewest(firstLoadMark_, kFirstLoadPage);
    } catch (const TStoreError& e) {
        // The rows taken so far stay, with no welcome conversation stored over them; a whole
        // reload follows the end of the load.
        WriteLog(QStringLiteral("conversation list not loaded whole: %1").arg(QString::fromUtf8(e.what())));
        firstLoadFoundRows_ = true;
        reloadAfterLoad_ = true;
        QTimer::singleShot(0, this, [this] { EndFirstLoad(); });
        return;
    }
    const bool last = page.size() < kFirstLoadPage;
    firstLoadFoundRows_ = firstLoadFoundRows_
        || std::any_of(page.cbegin(), page.cend(),
                       [](const tagEnumChatPersonParam& r) { return r.senduserid != kSystemId; });
    // The page is newest first, as the merge takes the store's order reversed.
    std::reverse(page.begin(), page.end());
    const QStringList unread = TakeStoredRows(page, newDay);
    for (const QString& peerId : unread)
        if (const int row = model_->FindRow(peerId); row >= 0)
            OpenRow(row, false);
    if (last)
        QTimer::singleShot(0, this, [this] { EndFirstLoad(); });
    else
        QTimer::singleShot(0, this, [this, newDay] { TakeFirstLoadPage(newDay); });
}

void TfmMessage::EndFirstLoad()
{
    ApplyPinnedCounts(*std::exchange(firstCounts_, nullptr));
    if (!firstLoadFoundRows_) {
        AddWelcomeConversation();
    } else {
        // A row the user chose while the pages came stays chosen.
        if (!currentId_.isEmpty())
            rememberedId_ = currentId_;
        SelectMergedRow({});
    }
    firstLoad_ = false;
    if (std::exchange(reloadAfterLoad_, false))
        RefreshList();
    if (std::exchange(openUnreadAfterLoad_, false))
        OpenUnreadConversation();
}

void TfmMessage::RefreshList(const QString& peerId)
{
    // While the first load takes its pages, a page still to come may hold the named row: the
    // whole list is read once they are in.
    if (firstCounts_) {
        reloadAfterLoad_ = true;
        return;
    }
    try {
        // The welcome conversation is the whole reload's to make.
        const bool named = !peerId.isEmpty() && model_->Count() > pinnedCount_;
        bool withCompany = false;
        for (int row = 0; row < pinnedCount_; ++row)
            withCompany = withCompany || model_->Row(row).rowType == convrow::kCompany;
        // Besides the named row, the rows the store changed without a notice: the user's own
        // messages, sent from a box or to many, come with the newest times.
        const TConversationListChanges stored =
            DbReadListChanges(kSystemId, withCompany, named ? peerId : QString(), newestStored_);
        ApplyPinnedCounts(stored);
        if (!named || !LoadRowsOf(peerId, stored.rows))
            LoadRows();
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("conversation list not loaded: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TfmMessage::ApplyPinnedCounts(const TConversationListChanges& stored)
{
    for (int row = 0; row < pinnedCount_; ++row) {
        // Like a conversation, a pinned row keeps its dot until the user opens it.
        TConversationRow& pinned = model_->Row(row);
        const int count = pinned.rowType == convrow::kSystem ? stored.systemCount : stored.companyCount;
        if (count > pinned.record.count) {
            pinned.record.count = count;
            model_->Changed(row);
        }
    }
    for (int row = 0; row < pinnedCount_; ++row)
        if (model_->Row(row).record.count > 0)
            OpenRow(row, false);
}

void TfmMessage::LoadRows()
{
    // A whole reload is when logo files rewritten elsewhere show; a push's reload looks at
    // the file of its own row only.
    pictures_->MarkStale();
    const QList<tagEnumChatPersonParam> stored = DbMsgListFind(QString());
    if (stored.isEmpty() || (stored.size() == 1 && stored.first().senduserid == kSystemId)) {
        AddWelcomeConversation();
        return;
    }
    MergeRows(stored, timeTexts_.BeginFill());
}

bool TfmMessage::LoadRowsOf(const QString& peerId, const QList<tagEnumChatPersonParam>& stored)
{
    const bool named = std::any_of(stored.cbegin(), stored.cend(),
                                   [&](const tagEnumChatPersonParam& r) { return r.senduserid == peerId; });
    // A notice of a row the store no longer holds, or of a system message (which names no
    // conversation), is the whole reload's.
    if (!named)
        return false;
    // A new day changes every row's time text.
    if (timeTexts_.BeginFill())
        MergeRows(DbMsgListFind(QString()), true);
    else
        MergeRows(stored, false);
    return true;
}

void TfmMessage::MergeRows(const QList<tagEnumChatPersonParam>& stored, bool newDay)
{
    SelectMergedRow(TakeStoredRows(stored, newDay));
}

QStringList TfmMessage::TakeStoredRows(const QList<tagEnumChatPersonParam>& stored, bool newDay)
{
    // A list the user is not shown (another area, or the start window, on show) opens no
    // unread conversation: opening one marks its messages read, unseen, and a log-off or a
    // restart would find no dot left.
    const bool shown = isVisible();
    QStringList unread;
    // The conversations the list does not hold yet go in at the end in one insertion, so that
    // the list lays its rows out once, however many the store brings.
    std::vector<std::unique_ptr<TConversationRow>> added;
    added.reserve(size_t(stored.size()));
    QSet<QString> addedPeers;
    addedPeers.reserve(stored.size());
    const auto insertAdded = [&] {
        const int first = model_->Append(std::move(added));
        for (int row = first; row < model_->Count(); ++row)
            LookUpName(row);
        added.clear();
        addedPeers.clear();
    };
    for (auto it = stored.crbegin(); it != stored.crend(); ++it) {
        const tagEnumChatPersonParam& record = *it;
        newestStored_ = std::max(newestStored_, record.lasttime);
        if (record.senduserid == kSystemId)
            continue;
        // A peer the store lists twice merges into the row its first record made.
        if (addedPeers.contains(record.senduserid))
            insertAdded();
        const int row = model_->FindRow(record.senduserid);
        if (row >= 0 && std::as_const(*model_).Row(row).rowType < convrow::kConversation)
            continue;
        if (row < 0) {
            TConversationRow& fresh = *added.emplace_back(std::make_unique<TConversationRow>());
            fresh.record = record;
            fresh.textsDue = true;
            fresh.picture = LoadRowPicture(record.senduserid, record.sendertype, true, -1);
            addedPeers.insert(record.senduserid);
            continue;
        }
        MergeStoredRow(row, record, newDay);
        LookUpName(row);
        // Only the box on show takes its unread messages at once (its row keeps the dot until
        // selected); any other row keeps its stored count, which its box reads when it opens,
        // and which a restart still finds. A row just added has no box.
        const QPointer<TfmBaseP>& box = std::as_const(*model_).Row(row).box;
        if (shown && record.count > 0 && box && box == boxStack_->currentWidget())
            unread.append(record.senduserid);
    }
    insertAdded();
    model_->Sort();
    // The rows a first paint shows and those below them; any other row's texts are made when
    // it comes near the view.
    MakeRowTexts(0, kRowTextsAtLoad - 1);
    return unread;
}

void TfmMessage::SelectMergedRow(const QStringList& unread)
{
    const bool shown = isVisible();
    for (const QString& peerId : unread)
        if (const int row = model_->FindRow(peerId); row >= 0)
            OpenRow(row, false);

    if (model_->Count() <= pinnedCount_)
        return;
    int row = rememberedId_.isEmpty() ? -1 : model_->FindRow(rememberedId_);
    if (row < 0)
        row = pinnedCount_;
    if (!shown && model_->Row(row).record.count > 0)
        return;
    SelectRow(row);
    SetRowSelected(row);
}

void TfmMessage::MergeStoredRow(int row, const tagEnumChatPersonParam& record, bool newDay)
{
    TConversationRow& kept = model_->Row(row);
    // A reload forgets the card of a double click: the next one fetches it afresh.
    kept.cardIdCopy.clear();
    kept.cardXml.clear();
    const int count = std::max(kept.record.count, record.count);
    const bool sameStored = SameStoredFields(kept.record, record);
    // Most rows are as they were: only a changed row pays for its preview, its picture and a
    // repaint; a new day changes every time text.
    if (sameStored && count == kept.record.count && !newDay)
        return;
    if (kept.record.lastchat != record.lastchat || kept.preview.isEmpty())
        kept.preview = BuildEmojiPreview(record.lastchat);
    kept.textsDue = false;
    if (!sameStored && !keepPictures_)
        kept.picture = LoadRowPicture(record.senduserid, record.sendertype, false, kept.picture);
    const bool renamed = kept.record.name != record.name;
    kept.record = record;
    kept.record.count = count;
    kept.timeText = timeTexts_.Text(record.lasttime);
    model_->ChangedBeforeSort(row);
    // Named by the store since the box opened (a later message named its group).
    if (renamed)
        ShowNameInBox(kept);
}

void TfmMessage::AddWelcomeConversation()
{
    const TSupportAccount support = TSupportAccount::Configured();
    const QString welcome = LoadResText(537);
    TConversationRow row;
    tagEnumChatPersonParam& record = row.record;
    record.senduserid = support.peerId;
    record.senderid = support.cardId;
    record.sendertype = 0;
    record.name = QStringLiteral("客服/Support");
    record.remark = support.company;
    record.lastchat = welcome;
    record.lasttime = OwnRowTime();
    row.timeText = timeTexts_.Text(record.lasttime);
    row.preview = BuildEmojiPreview(welcome);
    DbMsgListSave(record, 1);

    tagEnumChatParam message;
    message.chatid = NewGuidKey();
    message.chatdate = record.lasttime;
    message.id = DbMsgMaxSn() + 1;
    message.remark = welcome;
    message.chattype = 0;
    message.chatobj = 1;
    DbMsgAdd(support.peerId, message, 0);

    // A row left from before the conversation was deleted keeps its box, which shows the new
    // message once the row is opened again.
    if (const int kept = model_->FindRow(support.peerId); kept >= 0) {
        row.box = model_->Row(kept).box;
        row.picture = model_->Row(kept).picture;
        row.open = model_->Row(kept).open;
        model_->Row(kept) = std::move(row);
        model_->Changed(kept);
    } else {
        model_->Append(std::move(row));
    }
    model_->Sort();
    SetRowSelected(model_->FindRow(support.peerId));
    if (const int now = model_->FindRow(support.peerId); now >= 0 && model_->Row(now).picture < 0) {
        model_->Row(now).picture = LoadRowPicture(support.peerId, 0, true, -1);
        model_->Changed(now);
    }
}

std::int64_t TfmMessage::OwnRowTime()
{
    // The clock set at login runs up to a second ahead of the service's until a reply corrects
    // it: a row stamped with it would sort above the messages the service sends in that second.
    return ServerNowNoLeadMs();
}

void TfmMessage::MakeRowTexts(int first, int last)
{
    last = std::min(last, model_->Count() - 1);
    for (int row = std::max(first, 0); row <= last; ++row) {
        if (!std::as_const(*model_).Row(row).textsDue)
            continue;
        TConversationRow& item = model_->Row(row);
        item.preview = BuildEmojiPreview(item.record.lastchat);
        item.timeText = timeTexts_.Text(item.record.lasttime);
        item.textsDue = false;
    }
}

int TfmMessage::LoadRowPicture(const QString& peerId, int kind, bool newRow, int current)
{
    const int normal = NormalizeChatKind(kind);
    if (newRow || current < 0)
        return pictures_->Add(peerId, normal);
    pictures_->Reload(current, peerId, normal);
    return current;
}

void TfmMessage::QueueShownLogos()
{
    if (logoLookQueued_ || noticesSettle_.isActive())
        return;
    logoLookQueued_ = true;
    QTimer::singleShot(0, this, [this] { AskShownLogos(); });
}

void TfmMessage::AskShownLogos()
{
    logoLookQueued_ = false;
    const QRect shown = conversationList_->viewport()->rect();
    const QModelIndex top = conversationList_->indexAt(shown.topLeft());
    if (!conversationList_->isVisible() || !top.isValid())
        return;
    const QModelIndex bottom = conversationList_->indexAt(shown.bottomLeft());
    const int last = bottom.isValid() ? bottom.row() : model_->Count() - 1;
    const std::int64_t now = Clock().NowMs();
    for (int row = top.row(); row <= last; ++row) {
        const TConversationRow& item = std::as_const(*model_).Row(row);
        const int kind = NormalizeChatKind(item.record.sendertype);
        // Only person and group logos are kept by the service.
        if (item.rowType < convrow::kConversation || item.picture < 0 || (kind != 0 && kind != 2 && kind != 3))
            continue;
        const QString& peerId = item.record.senduserid;
        auto asked = logosAsked_.find(peerId);
        if (asked == logosAsked_.end())
            asked = logosAsked_.insert(peerId, ReadLogoCheck(peerId).answeredMs);
        if (!LogoCheckDue(*asked, now))
            continue;
        *asked = now;
        auto photo = std::make_shared<TThreadGetPhoto>();
        photo->SetRequest(peerId, PhotoRequest::ConversationLogo, kind);
        photo->SetTarget(Id(), item.picture);
        photo->SetGeneration(g_MessageImgGeneration.Current());
        // A page of rows queues its logos instead of starting a thread each.
        StartDownload(std::move(photo));
    }
}

void TfmMessage::LookUpName(int row)
{
    const tagEnumChatPersonParam& record = std::as_const(*model_).Row(row).record;
    const int kind = NormalizeChatKind(record.sendertype);
    if ((kind != 0 && kind != 2 && kind != 3 && kind != kDepartmentConversation) || record.senduserid == kSystemId
        || IsConversationName(record.name, record.senduserid, record.senderid)
        || namesAsked_.contains(record.senduserid))
        return;
    namesAsked_.insert(record.senduserid);
    StartDownload(std::make_shared<TThreadGetChatName>(Id(), record.senduserid, kind));
}

void TfmMessage::LookUpFailedNames()
{
    for (const QString& peerId : std::exchange(namesFailed_, {})) {
        namesAsked_.remove(peerId);
        if (const int row = model_->FindRow(peerId); row >= 0 && model_->Row(row).rowType >= convrow::kConversation)
            LookUpName(row);
    }
}

void TfmMessage::OnChatName(const tagChatNameLookup& lookup)
{
    if (!lookup.answered) {
        namesFailed_.insert(lookup.peerId);
        return;
    }
    LookUpFailedNames();
    const int row = model_->FindRow(lookup.peerId);
    if (row < 0 || model_->Row(row).rowType < convrow::kConversation)
        return;
    const tagEnumChatPersonParam& record = std::as_const(*model_).Row(row).record;
    if (!IsConversationName(lookup.name, lookup.peerId, lookup.cardId)
        || IsConversationName(record.name, record.senduserid, record.senderid))
        return;
    try {
        DbMsgListSetName(lookup.peerId, lookup.name, lookup.cardId);
    } catch (const TStoreError& e) {
        // The row still shows the name; the next session asks again.
        WriteLog(QStringLiteral("conversation %1 not named: %2").arg(lookup.peerId, QString::fromUtf8(e.what())));
    }
    TConversationRow& item = model_->Row(row);
    item.record.name = lookup.name.trimmed();
    if (!lookup.cardId.trimmed().isEmpty() && lookup.cardId != lookup.peerId
        && (item.record.senderid.isEmpty() || item.record.senderid == lookup.peerId))
        item.record.senderid = lookup.cardId;
    model_->Changed(row);
    ShowNameInBox(item);
}

void TfmMessage::ShowNameInBox(const TConversationRow& item)
{
    const QString& peerId = item.record.senduserid;
    if (auto* box = qobject_cast<TfmMsgBox*>(item.box.data()))
        box->LoadConversation({}, item.record.name, peerId);
    else if (auto* group = qobject_cast<TfmMsgGroupBox*>(item.box.data()))
        group->LoadConversation({}, item.record.name, peerId);
}

void TfmMessage::OnPhotoReady(int index, const QImage& image)
{
    if (index < 0 || image.isNull())
        return;
    pictures_->Replace(index, image);
    for (int row = 0; row < model_->Count(); ++row)
        if (model_->Row(row).picture == index)
            model_->Changed(row);
}
