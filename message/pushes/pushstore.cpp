#include "message/pushes/pushstore.h"

#include "core/base/idfilename.h"
#include "core/base/log.h"
#include "core/base/paths.h"
#include "core/base/savefile.h"
#include "core/base/textutil.h"
#include "core/seams/clock.h"
#include "core/store/conversationstore.h"
#include "core/store/localdb.h"
#include "core/store/messagestore.h"
#include "core/store/storeerror.h"
#include "core/store/storelock.h"
#include "core/store/systemmsgstore.h"
#include "core/store/unreadmarks.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "message/chatjson.h"
#include "message/pushes/lastline.h"
#include "message/pushes/ownecho.h"
#include "message/tcpframe.h"

#include <QDir>

#include <algorithm>
#include <utility>

namespace {

constexpr int kChatIdOffset = 9;
constexpr int kChatIdWidth = 40;

constexpr int kNoticeChat = winmsg::startwnd::kNoticeChatMessage;
// A conversation the service did not name is asked for again at most this often.
constexpr std::int64_t kSourceLookupPauseMs = 60'000;

QString ChatIdOf(QByteArrayView frame)
{
    const auto id = FrameReader(frame).FixedText(kChatIdOffset, kChatIdWidth);
    return id ? QString::fromLatin1(*id) : QString();
}

// True when the partner's conversation already holds a message with this chat id.
bool AlreadyStored(const QString& partnerId, const QString& chatId, bool group)
{
    const QString conversation = DbMsgListGetId(partnerId);
    if (conversation.isEmpty())
        return false;
    return (group ? DbGroupMsgExists(conversation, chatId) : DbMsgExists(conversation, chatId)) > 0;
}

QList<tagChatAttachment> AttachmentsOf(const QString& content, int& count)
{
    QList<tagChatAttachment> list = ParseChatAttachments(content);
    count = int(list.size());
    return list;
}

}  // namespace

int TTcpPushStore::ChatKindOf(std::int32_t command)
{
    switch (command) {
    case 21002:
    case 61002: return 2;
    case 21003:
    case 61003: return 4;
    default: return 0;
    }
}

int TTcpPushStore::PersonKindOf(std::int32_t command)
{
    switch (command) {
    case 21007:
    case 61004: return 10;
    case 21008:
    case 61005: return 11;
    case 21101:
    case 61101: return 12;
    default: return 0;
    }
}

QString TTcpPushStore::LogoFolder()
{
    return DataFolder() + QStringLiteral("cache/card/logo/");
}

void TTcpPushStore::Announce(WinId startWindow, const QString& peerId, int value)
{
    if (value <= 0)
        return;
    // Posted straight from this thread: a posted message keeps the arrival order, and the
    // thread never waits for the main thread while it holds a lock.
    PostWinMessage(startWindow, winmsg::startwnd::WM_TCPMSG_ARRIVED, value, 0,
                   WinPayload::Of(tagMsgArrivedParam{peerId, value}));
}

int TTcpPushStore::StorePush(WinId startWindow, std::int32_t command, QByteArrayView frame)
{
    std::lock_guard lock(g_TcpStoreLock);
    QString peerId;
    const int value = ParseAndStore(command, frame, peerId);
    Announce(startWindow, peerId, value);
    return std::max(value, 0);
}

bool TTcpPushStore::StoreTogether(WinId startWindow, const QList<TPushFrame>& pushes)
{
    QList<tagMsgArrivedParam> stored;
    try {
        std::lock_guard lock(g_StoreLock);
        TStoreTransaction transaction(LocalDb());
        for (const TPushFrame& push : pushes) {
            QString peerId;
            if (const int value = ParseAndStore(push.command, push.frame, peerId); value > 0)
                stored.append({peerId, value});
        }
        transaction.Commit();
    } catch (const TStoreError&) {
        return false;
    }
    // Announced only once committed: a window that reads the store on 1028 finds the row.
    for (const tagMsgArrivedParam& arrived : stored)
        Announce(startWindow, arrived.peerId, arrived.noticeBits);
    return true;
}

int TTcpPushStore::StorePushes(WinId startWindow, const QList<TPushFrame>& pushes)
{
    std::lock_guard lock(g_TcpStoreLock);
    const bool personChats = std::all_of(pushes.cbegin(), pushes.cend(), [](const TPushFrame& push) {
        return PersonKindOf(push.command) != 0 || push.command == kCmdPushPerson;
    });
    // Failing together, they are tried again one by one, so that the error is logged with
    // the push it belongs to and those before it are kept.
    if (pushes.size() > 1 && personChats && StoreTogether(startWindow, pushes))
        return int(pushes.size());
    qsizetype done = pushes.size();
    for (qsizetype i = 0; i < pushes.size(); ++i) {
        const TPushFrame& push = pushes[i];
        try {
            QString peerId;
            const int value = ParseAndStore(push.command, push.frame, peerId);
            Announce(startWindow, peerId, value);
            toldRefusal_.clear();
        } catch (const TStoreError& e) {
            const QString refusal =
                QStringLiteral("push %1 (%2) not stored, left unacknowledged for the server to deliver again: %3")
                    .arg(ChatIdOf(push.frame))
                    .arg(push.command)
                    .arg(QString::fromUtf8(e.what()));
            if (std::exchange(toldRefusal_, refusal) != refusal)
                WriteLog(refusal);
            done = std::min(done, i);
        }
    }
    return int(done);
}

int TTcpPushStore::ParseAndStore(std::int32_t command, QByteArrayView frame, QString& peerId)
{
    const QString chatId = ChatIdOf(frame);
    switch (command) {
    case kCmdPushPerson:
    case kCmdPushPerson12: {
        auto p = TTcpRecvParsePerson().Parse(frame);
        if (!p)
            return 0;
        peerId = p->senderId;
        return StorePersonPush(chatId, command, *p, QString());
    }
    case kCmdPushCompany10:
    case kCmdPushCompany11: {
        auto p = TTcpRecvParseCompany().Parse(frame);
        if (!p)
            return 0;
        peerId = p->senderId;
        return StorePersonPush(chatId, command, *p, p->companyId);
    }
    case kCmdPushGroup: {
        auto p = TTcpRecvParseGroup().Parse(frame);
        if (!p)
            return 0;
        peerId = p->groupId;
        return StoreGroupPush(chatId, command, *p);
    }
    case kCmdPushFixGroup: {
        auto p = TTcpRecvParseFixGroup().Parse(frame);
        if (!p)
            return 0;
        peerId = p->groupId;
        return StoreGroupPush(chatId, command, *p);
    }
    case kCmdPushSystemToPerson: {
        auto p = TTcpRecvParseSystemtoper().Parse(frame);
        if (!p)
            return 0;
        peerId = p->id1;
        return StoreSystemPersonPush(*p);
    }
    case kCmdPushSystemToGroup: {
        auto p = TTcpRecvParseSystoGroup().Parse(frame);
        if (!p)
            return 0;
        peerId = p->groupId;
        return StoreSystemGroupPush(chatId, *p);
    }
    default: return 0;
    }
}

int TTcpPushStore::StorePersonPush(const QString& chatId, std::int32_t command, const tagParseRecvPersonParam& push,
                                   const QString& companyId)
{
    // Duplicate check, serial number, insert and the conversation's last line as one step,
    // written in one commit.
    std::lock_guard lock(g_StoreLock);
    TStoreTransaction transaction(LocalDb());
    if (AlreadyStored(push.senderId, chatId, false))
        return 0;
    SavePersonConversation(command, push.senderId, push.cardId, push.senderName, companyId, 1);
    tagEnumChatParam row;
    row.id = DbMsgMaxSn() + 1;
    row.chatid = chatId;
    row.remark = GetChatContentText(push.content);
    row.chatdate = push.chatDate;
    row.chattype = push.chatType;
    // A person push names its conversation by the other person, so the user's own message,
    // sent from another computer, is known by the frame's mark alone; it leaves nothing unread.
    row.chatobj = push.chatObj == 0 ? 0 : ChatObjOfSender(push.senderId);
    row.attachfiles = AttachmentsOf(push.content, row.attachcount);
    DbMsgAdd(push.senderId, row, 1);
    DbMsgListSetLast(push.senderId, row.chatdate, ConversationLastLine(row.remark, row.attachfiles),
                     row.chatobj == 0 ? 0 : 1, row.id, 0);
    transaction.Commit();
    return kNoticeChat;
}

bool TTcpPushStore::AddGroupRow(const QString& groupId, int kind, const QString& chatId, tagEnumGroupChatParam row)
{
    std::lock_guard lock(g_StoreLock);
    TStoreTransaction transaction(LocalDb());
    if (AlreadyStored(groupId, chatId, true))
        return false;
    // The conversation may have gone since it was made (the user deleted it meanwhile).
    if (DbMsgListGetId(groupId).isEmpty())
        DbMsgListSave(KnownGroupConversation(groupId, kind), 1);
    row.id = DbGroupMsgMaxSn() + 1;
    row.chatid = chatId;
    DbGroupMsgAdd(groupId, row, 1);
    DbMsgListSetLast(groupId, row.chatdate, ConversationLastLine(row.remark, row.attachfiles), 1, row.id, 0);
    transaction.Commit();
    return true;
}

int TTcpPushStore::StoreGroupPush(const QString& chatId, std::int32_t command, const tagParseRecvFixGroupParam& push)
{
    // The service request of a new conversation runs before the store lock is taken.
    EnsureGroupConversation(push.groupId, command);
    tagEnumGroupChatParam row;
    row.remark = GetChatContentText(push.content);
    row.chatdate = push.chatDate;
    row.chatobj = ChatObjOfSender(push.senderId);
    row.senderid = push.cardId;
    row.senderuserid = push.senderId;
    row.s101 = push.senderName;
    row.attachfiles = AttachmentsOf(push.content, row.attachcount);
    if (row.chatobj == 0 && !AlreadyStored(push.groupId, chatId, true) && SettleOwnGroupCopy(push.groupId, chatId, row))
        return 0;
    return AddGroupRow(push.groupId, ChatKindOf(command), chatId, std::move(row)) ? kNoticeChat : 0;
}

int TTcpPushStore::StoreSystemGroupPush(const QString& chatId, const tagParseRecvSystoGroupParam& push)
{
    EnsureGroupConversation(push.groupId, kCmdPushGroup);
    tagEnumGroupChatParam row;
    row.remark = push.content;
    row.chatdate = push.chatDate;
    row.senderid = push.id1;
    row.senderuserid = QStringLiteral("systemid");
    return AddGroupRow(push.groupId, ChatKindOf(kCmdPushGroup), chatId, std::move(row)) ? kNoticeChat : 0;
}

int TTcpPushStore::StoreSystemPersonPush(const tagParseRecvSystemtoperParam& push)
{
    using namespace winmsg::startwnd;
    const auto save = [&](int status) { DbSystemMsgSave(push.msgType, push.id1, status, push.chatDate, push.id2); };
    switch (push.msgType) {
    // The service lists the requests, but not which are new: the mark is the store's to keep.
    case 1: DbUnreadMarkAdd({UnreadMarkKind::ExchangeRequest, QString()}); return kNoticeExchange;
    case 2:
    case 3:
    case 8:
    case 9: save(1); return kNoticeSystemMessage | kNoticeCardsChanged;
    case 5:
    case 6: save(1); return kNoticeSystemMessage;
    case 70:
    case 71:
    case 72: save(2); return kNoticeSystemMessage;
    case 4:
    case 53: PostWinMessage(mainWindow_, winmsg::mainwnd::WM_MAIN_COMPANYCOUNT, 0, push.companyCount); return 0;
    case 25: DbUnreadMarkAdd({UnreadMarkKind::CompanyNotice, push.id1}); return kNoticeCompanyNotice;
    case 26: DbUnreadMarkAdd({UnreadMarkKind::CompanyShare, push.id1}); return kNoticeCompanyShare;
    case 32:
    case 33:
    case 37:
    case 42:
    case 51:
    case 52: return kNoticeCardUpdate;
    case 38: return SaveCardLogo(push.id1) == 1 ? kNoticeCardLogo : 0;
    default: return 0;
    }
}

int TTcpPushStore::SaveCardLogo(const QString& id)
{
    const QString folder = LogoFolder();
    if (!QDir().mkpath(folder))
        return 0;
    const QString photo = lookups_.cardPhoto ? lookups_.cardPhoto(id) : QString();
    if (photo.isEmpty())
        return 0;
    // The id came from the network: it names a file only after the id check. The old logo is
    // replaced only once the new one is wholly written.
    return SaveFileBytes(folder + IdFileName(id), Base64Decode(photo.toLatin1())) ? 1 : 0;
}

void TTcpPushStore::SavePersonConversation(std::int32_t command, const QString& userId, const QString& cardId,
                                           const QString& name, const QString& companyId, int flag)
{
    tagEnumChatPersonParam row;
    row.senduserid = userId;
    row.sendertype = PersonKindOf(command);
    row.senderid = cardId;
    row.name = name;
    row.count = 1;
    row.comid = companyId;
    DbMsgListSave(row, flag);
}

bool TTcpPushStore::SourceLookupDue(const QString& peerId)
{
    const std::int64_t now = Clock().NowMs();
    std::lock_guard lock(lookupsAskedLock_);
    const auto asked = lookupsAsked_.constFind(peerId);
    // A clock set back does not postpone the next one.
    if (asked != lookupsAsked_.cend() && now >= *asked && now - *asked < kSourceLookupPauseMs)
        return false;
    lookupsAsked_.insert(peerId, now);
    return true;
}

void TTcpPushStore::EnsureGroupConversation(const QString& peerId, std::int32_t command)
{
    const int kind = ChatKindOf(command);
    const std::optional<tagEnumChatPersonParam> kept = DbMsgListRow(peerId);
    if (kept && IsConversationName(kept->name, peerId, kept->senderid))
        return;
    // Asked before the store lock is taken; a failed answer is asked again on a later message
    // of the conversation, not on every one.
    std::optional<tagGetChatSoureinfoParam> info;
    if (lookups_.chatSourceInfo && SourceLookupDue(peerId))
        info = lookups_.chatSourceInfo(peerId, kind == kDepartmentConversation ? 2 : kind);
    if (kept && !info)
        return;
    std::lock_guard lock(g_StoreLock);
    tagEnumChatPersonParam row = DbMsgListRow(peerId).value_or(KnownGroupConversation(peerId, kind));
    if (info) {
        FillGroupConversation(row, *info, kind);
    } else {
        // The message is stored all the same: its conversation goes by the group's id until the
        // service names it.
        WriteLog(QStringLiteral("conversation %1 kept under its id: the service did not name it").arg(peerId));
    }
    DbMsgListSave(row, 1);
}

tagEnumChatPersonParam TTcpPushStore::KnownGroupConversation(const QString& peerId, int kind)
{
    tagEnumChatPersonParam row;
    row.senduserid = peerId;
    row.sendertype = kind;
    row.count = 1;
    return row;
}

void TTcpPushStore::FillGroupConversation(tagEnumChatPersonParam& row, const tagGetChatSoureinfoParam& info, int kind)
{
    if (kind == kDepartmentConversation) {
        const bool scopeNamed = info.grouptype != 110 && info.grouptype != 111;
        row.name = scopeNamed ? DeptScopeText(info.grouptype) : info.s101;
        row.remark = scopeNamed ? QString::number(info.grouptype) : QString();
    } else {
        if (info.grouptype == 100)
            kind = 3;
        row.senderid = info.cardid;
        row.name = info.s101;
        row.remark = info.s102;
    }
    row.sendertype = kind;
}
