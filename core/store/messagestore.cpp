#include "core/store/messagestore.h"

#include "core/base/log.h"
#include "core/data/userinfo.h"
#include "core/store/conversationstore.h"
#include "core/store/guidkey.h"
#include "core/store/localdb.h"
#include "core/store/storeerror.h"
#include "core/store/storelock.h"
#include "core/text/outsidetext.h"

#include <algorithm>
#include <vector>

namespace {

// The partner's conversation id as DbMsgListGetId finds it, looked up inside the statement
// that uses it instead of by a statement of its own: ?1 the partner, ?2 the local user
// (ConversationParams); NULL without a conversation.
constexpr const char* kConversationOf =
    "(select fsID from tbmessagelist where fsSenduserid=?1 and fsUserid=?2 limit 1)";

TSqlParams ConversationParams(const QString& partnerId)
{
    return {partnerId, g_UserInfo.UserId()};
}

// Where a new message goes: the partner's conversation id ("" without one) and whether it
// holds the chat id already, found by one read. (An insert that selected from the table it
// fills would first copy its rows to a temporary table.)
struct TMessageTarget {
    QString conversationId;
    bool stored = false;
};

TMessageTarget MessageTarget(const char* table, const QString& partnerId, const QString& chatId)
{
    const QByteArray sql = QByteArray("select l.fsID,exists(select 1 from ") + table
        + " where fsListID=l.fsID and fsChatid=?3) from " + kConversationOf + " l";
    TMessageTarget target;
    LocalDb().Read(sql.constData(), {partnerId, g_UserInfo.UserId(), chatId}, [&](const TStoreRow& row) {
        target.conversationId = row.Text(0);
        target.stored = row.Int(1) != 0;
    });
    return target;
}

// Stores the attachment rows of a message: new rows the first time its id is seen, else
// only the sizes (attachment rows outlive a deleted conversation).
void StoreAttachments(const QString& chatId, const QList<tagChatAttachment>& attachments)
{
    if (attachments.isEmpty())
        return;
    if (DbAttachCount(chatId) <= 0) {
        for (const tagChatAttachment& attachment : attachments)
            DbAttachAdd(chatId, attachment);
    } else {
        for (const tagChatAttachment& attachment : attachments)
            DbAttachSetSize(attachment.resid, attachment.size);
    }
}

// Which index serves a page below an anchor in a conversation whose numbers and times
// disagree: walking the conversation from its newest message down is quick for an anchor
// near the top, the range of sequence numbers below the anchor for one near the bottom. The walk reads index entries only, the range reads and
// sorts whole rows (about four times the cost each), hence the weight. The numbers of the
// conversation's newest and oldest messages (two index lookups) tell where the anchor lies;
// the result is the same either way.
const char* AnchorIndex(TLocalDb& db, const char* table, const QString& partnerId, int before)
{
    const QByteArray newest = QByteArray("select fsChatsn from ") + table + " indexed by " + table
        + "_fsListID where fsListID=" + kConversationOf + " order by fsChatdate desc limit 1";
    const QByteArray oldest = QByteArray("select fsChatsn from ") + table + " indexed by " + table
        + "_fsListID where fsListID=" + kConversationOf + " order by fsChatdate asc limit 1";
    const std::int64_t high = db.ReadNumber(newest.constData(), ConversationParams(partnerId));
    const std::int64_t low = db.ReadNumber(oldest.constData(), ConversationParams(partnerId));
    return high - before <= 4 * (before - low) ? "_fsListID" : "_fsChatsn";
}

// True when the conversation's sequence numbers rise with its times, so that below an
// anchor the newest by time are the highest numbers.
bool OrderAgrees(TLocalDb& db, const QString& partnerId)
{
    const QByteArray marked = QByteArray("select count(*) from tbmixedorder where fsListID=") + kConversationOf;
    return db.HasOrderMarks() && db.ReadNumber(marked.constData(), ConversationParams(partnerId)) == 0;
}

// In a listed conversation, the oldest time a page of `count` below `before` can reach: the
// oldest among the `count` highest numbers below the anchor, since the page's own rows are
// at least as new. None when one of those has no time (the general way then).
std::optional<std::int64_t> MixedPageBound(TLocalDb& db, const char* table, const QString& partnerId, int count,
                                           int before)
{
    const QByteArray sql = QByteArray("select count(*),count(fsChatdate),min(fsChatdate) from (select fsChatdate from ")
        + table + " indexed by " + table + "_fsListIDsn where fsListID=" + kConversationOf
        + " and fsChatsn<?3 order by fsChatsn desc limit ?4)";
    std::optional<std::int64_t> bound;
    db.Read(sql.constData(), {partnerId, g_UserInfo.UserId(), std::int64_t{before}, std::int64_t{count}},
            [&](const TStoreRow& row) {
                if (row.Int64(0) > 0 && row.Int64(0) == row.Int64(1))
                    bound = row.Int64(2);
            });
    return bound;
}

// The page below an anchor in a listed conversation: the rows no older than `bound` in the
// runs of numbers whose newest time reaches it, each run a range of the numbers' index.
QByteArray MixedPageSql(const char* columns, const char* table)
{
    return QByteArray("select ") + columns + " from " + table + "_blocks b cross join " + table + " indexed by " + table
        + "_fsListIDsn on " + table + ".fsListID=b.fsListID and fsChatsn>=(b.fsBlock << 8)"
        + " and fsChatsn<((b.fsBlock + 1) << 8) where b.fsListID=" + kConversationOf
        + " and b.fsBlock<=((?3 - 1) >> 8) and b.fsMaxdate>=?4 and fsChatsn<?3 and fsChatdate>=?4"
          " order by fsChatdate desc, fsChatsn desc limit ?5";
}

// The page select for a table: the columns, then the filters the rows and anchor ask for.
// Only fixed pieces make up the text; the values are bound.
QByteArray PageSql(const char* columns, const char* table, PageRows rows, int before, std::int64_t above,
                   const char* index)
{
    QByteArray sql = QByteArray("select ") + columns + " from " + table;
    if (index)
        sql += QByteArray(" indexed by ") + table + index;
    sql += QByteArray(" where fsListID=") + kConversationOf;
    if (rows == PageRows::Unread)
        sql += " and fsStatus=1";
    if (before >= 0)
        sql += " and fsChatsn<?";
    if (above > 0)
        sql += " and rowid>?";
    // Equal times newest number first. Along the numbers (equal numbers by time) that is
    // the same order where numbers and times agree.
    sql += qstrcmp(index, "_fsListIDsn") == 0 ? " order by fsChatsn desc, fsChatdate desc"
                                              : " order by fsChatdate desc, fsChatsn desc";
    if (rows == PageRows::Newest)
        sql += " limit ?";
    return sql;
}

// Which index serves the page: the unread rows' own for the unread ones (left to itself the
// planner walks the whole conversation in time order to skip the read ones, on every push
// to an open conversation); none for the newest rows; below an anchor the numbers where
// they agree with the times, else the better of the two walks.
const char* PageIndex(TLocalDb& db, const char* table, const QString& partnerId, PageRows rows, int before)
{
    if (rows == PageRows::Unread)
        return "_unread";
    if (before < 0)
        return nullptr;
    if (rows == PageRows::Newest && OrderAgrees(db, partnerId))
        return "_fsListIDsn";
    return AnchorIndex(db, table, partnerId, before);
}

TSqlParams PageParams(const QString& partnerId, int count, PageRows rows, int before, std::int64_t above)
{
    TSqlParams params = ConversationParams(partnerId);
    if (before >= 0)
        params.emplace_back(std::int64_t{before});
    if (above > 0)
        params.emplace_back(above);
    if (rows == PageRows::Newest)
        params.emplace_back(std::int64_t{count});
    return params;
}

template <typename Message>
void FillAttachments(QList<Message>& page, int filesRead)
{
    for (Message& message : page) {
        if (message.attachcount <= 0)
            continue;
        if (filesRead < 0) {
            message.attachfiles = DbAttachList(message.chatid);
            continue;
        }
        message.attachfiles = DbAttachSlice(message.chatid, 0, filesRead);
        // A short read found them all; otherwise the message's own count says how many wait.
        message.attachcount = message.attachfiles.size() < filesRead
            ? int(message.attachfiles.size())
            : std::max(message.attachcount, int(message.attachfiles.size()));
    }
}

}  // namespace

int DbMsgExists(const QString& conversationId, const QString& chatId)
{
    std::lock_guard lock(g_StoreLock);
    return static_cast<int>(
        LocalDb().ReadNumber("select count(*) as NumberOfOrders from tbmessagedetail where fsListID=? and fsChatid=?",
                             {conversationId, chatId}));
}

int DbGroupMsgExists(const QString& conversationId, const QString& chatId)
{
    std::lock_guard lock(g_StoreLock);
    return static_cast<int>(LocalDb().ReadNumber(
        "select count(*) as NumberOfOrders from tbmessagegroupdetail where fsListID=? and fsChatid=?",
        {conversationId, chatId}));
}

int DbMsgUnreadCount(const QString& conversationId)
{
    if (conversationId.isEmpty())
        return 0;
    std::lock_guard lock(g_StoreLock);
    return static_cast<int>(
        LocalDb().ReadNumber("select count(*) from tbmessagedetail where fsListID=? and fsStatus=1", {conversationId}));
}

int DbGroupMsgUnreadCount(const QString& conversationId)
{
    if (conversationId.isEmpty())
        return 0;
    std::lock_guard lock(g_StoreLock);
    return static_cast<int>(LocalDb().ReadNumber(
        "select count(*) from tbmessagegroupdetail where fsListID=? and fsStatus=1", {conversationId}));
}

int DbMsgMaxSn()
{
    std::lock_guard lock(g_StoreLock);
    return static_cast<int>(LocalDb().ReadNumber("select max(fsChatsn) as maxSn from tbmessagedetail", {}));
}

int DbGroupMsgMaxSn()
{
    std::lock_guard lock(g_StoreLock);
    return static_cast<int>(LocalDb().ReadNumber("select max(fsChatsn) as maxSn from tbmessagegroupdetail", {}));
}

int DbMsgAdd(const QString& partnerId, const tagEnumChatParam& message, int status)
{
    std::lock_guard lock(g_StoreLock);
    TStoreTransaction transaction(LocalDb());
    const TMessageTarget target = MessageTarget("tbmessagedetail", partnerId, message.chatid);
    if (target.conversationId.isEmpty() || target.stored)
        return 0;
    const int inserted = LocalDb().Write(
        "insert into tbmessagedetail(fsID,fsListID,fsChatsn,fsChatid,fsChatdate,fsChattype,fsChatobj,fsRemark,"
        "fsGeneralid,fsAttachcount,fsStatus)values(?,?,?,?,?,?,?,?,?,?,?)",
        {NewGuidKey(), target.conversationId, message.id, message.chatid, message.chatdate, message.chattype,
         message.chatobj, message.remark, message.generalid, static_cast<std::int64_t>(message.attachfiles.size()),
         status});
    StoreAttachments(message.chatid, message.attachfiles);
    transaction.Commit();
    return inserted;
}

namespace {

int SetSent(const char* table, const QString& localChatId, const QString& chatId, std::int64_t chatDate, int status)
{
    std::lock_guard lock(g_StoreLock);
    TStoreTransaction transaction(LocalDb());
    const TSqlParams params{chatId, chatDate, status, localChatId, g_UserInfo.UserId()};
    // A copy stored again after the answer was stored under the service's id gives way to it.
    const QByteArray twice = QByteArray("delete from ") + table
        + " where fsChatid=?4 and ?1<>?4 and fsListID in (select fsListID from " + table
        + " where fsChatid=?1) and fsListID in (select fsID from tbmessagelist where fsUserid=?5)";
    if (LocalDb().Write(twice.constData(), params) > 0) {
        LocalDb().Write("delete from tbmsgattach where fsChatid=?", {localChatId});
        transaction.Commit();
        return 1;
    }
    const QByteArray sql = QByteArray("update ") + table
        + " set fsChatid=?1,fsChatdate=?2,fsStatus=?3 where fsChatid=?4 and fsListID in"
          " (select fsID from tbmessagelist where fsUserid=?5)";
    const int changed = LocalDb().Write(sql.constData(), params);
    if (changed > 0 && chatId != localChatId)
        LocalDb().Write("update tbmsgattach set fsChatid=? where fsChatid=?", {chatId, localChatId});
    transaction.Commit();
    return changed;
}

}  // namespace

int DbMsgSetSent(const QString& localChatId, const QString& chatId, std::int64_t chatDate, int status)
{
    return SetSent("tbmessagedetail", localChatId, chatId, chatDate, status);
}

int DbGroupMsgSetSent(const QString& localChatId, const QString& chatId, std::int64_t chatDate, int status)
{
    return SetSent("tbmessagegroupdetail", localChatId, chatId, chatDate, status);
}

int DbGroupMsgAdd(const QString& partnerId, const tagEnumGroupChatParam& message, int status)
{
    std::lock_guard lock(g_StoreLock);
    TStoreTransaction transaction(LocalDb());
    const TMessageTarget target = MessageTarget("tbmessagegroupdetail", partnerId, message.chatid);
    if (target.conversationId.isEmpty() || target.stored)
        return 0;
    const int inserted = LocalDb().Write(
        "insert into tbmessagegroupdetail(fsID,fsListID,fsChatsn,fsChatid,fsChatdate,fsSendertype,fsChatobj,"
        "fsRemark,fsS101,fsS102,fsContactcard101,fsContactcardid,fsSenderuserid,fsSenderid,fsAttachcount,fsStatus)"
        "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {NewGuidKey(), target.conversationId, message.id, message.chatid, message.chatdate, message.sendertype,
         message.chatobj, message.remark, StoredName(message.s101), message.s102, message.contactcard101,
         message.contactcardid, message.senderuserid, message.senderid,
         static_cast<std::int64_t>(message.attachfiles.size()), status});
    StoreAttachments(message.chatid, message.attachfiles);
    transaction.Commit();
    return inserted;
}

namespace {

// How a page marks what it read: every unread message of the conversation, or (`pageOnly`) the
// page's own only; `above` > 0 keeps only the rows stored after that row id.
struct TPageMarking {
    bool pageOnly = false;
    std::int64_t above = 0;
    bool mark = true;  // false: read only, nothing marked
};

// One page of a conversation's messages, marked read unless `marking` says otherwise, with
// their attachments.
template <class Message, class ReadRow>
std::optional<QList<Message>> ReadMessagePageOnce(const char* table, const char* columns, const QString& partnerId,
                                                  int count, PageRows rows, int before, TPageMarking marking,
                                                  int filesRead, ReadRow readRow)
{
    QList<Message> page;
    {
        std::lock_guard lock(g_StoreLock);
        TLocalDb& db = LocalDb();
        std::optional<TStoreTransaction> transaction;
        if (marking.mark)
            transaction.emplace(db);
        // The row id comes after the columns the row reader takes.
        const QByteArray selected = marking.pageOnly ? QByteArray(columns) + ",rowid" : QByteArray(columns);
        const int rowIdColumn = int(selected.count(','));
        std::vector<std::int64_t> rowIds;
        const auto addRow = [&](const TStoreRow& row) {
            page.append(readRow(row));
            if (marking.pageOnly)
                rowIds.push_back(row.Int64(rowIdColumn));
        };
        std::optional<std::int64_t> bound;
        if (rows == PageRows::Newest && before >= 0 && db.HasOrderMarks() && !OrderAgrees(db, partnerId))
            bound = MixedPageBound(db, table, partnerId, count, before);
        if (bound) {
            db.Read(MixedPageSql(selected.constData(), table).constData(),
                    {partnerId, g_UserInfo.UserId(), std::int64_t{before}, *bound, std::int64_t{count}}, addRow);
        } else {
            const QByteArray sql = PageSql(selected.constData(), table, rows, before, marking.above,
                                           PageIndex(db, table, partnerId, rows, before));
            db.Read(sql.constData(), PageParams(partnerId, count, rows, before, marking.above), addRow);
        }
        // Only an empty page leaves open whether the partner has a conversation.
        if (page.isEmpty() && DbMsgListGetId(partnerId).isEmpty())
            return std::nullopt;
        if (!transaction) {
            // Nothing marked.
        } else if (marking.pageOnly) {
            const QByteArray markRead = QByteArray("update ") + table + " set fsStatus=0 where rowid=? and fsStatus=1";
            for (const std::int64_t rowId : rowIds)
                db.Write(markRead.constData(), {rowId});
        } else {
            const QByteArray markRead =
                QByteArray("update ") + table + " set fsStatus=0 where fsStatus=1 and fsListID=" + kConversationOf;
            db.Write(markRead.constData(), ConversationParams(partnerId));
        }
        if (transaction)
            transaction->Commit();
    }
    FillAttachments(page, filesRead);
    return page;
}

// A page marked read; while the store refuses to write (a full disk, a read-only folder), the
// same page unmarked, as the store holds it: what is stored shows all the same, and stays
// unread until a later read can mark it.
template <class Message, class ReadRow>
std::optional<QList<Message>> ReadMessagePage(const char* table, const char* columns, const QString& partnerId,
                                              int count, PageRows rows, int before, TPageMarking marking, int filesRead,
                                              ReadRow readRow)
{
    if (marking.mark) {
        try {
            return ReadMessagePageOnce<Message>(table, columns, partnerId, count, rows, before, marking, filesRead,
                                                readRow);
        } catch (const TStoreError& e) {
            if (!StoreRefusesWrites())
                throw;
            WriteLog(QStringLiteral("conversation %1: read without marking it read: %2")
                         .arg(partnerId, QString::fromUtf8(e.what())));
        }
        marking.mark = false;
    }
    return ReadMessagePageOnce<Message>(table, columns, partnerId, count, rows, before, marking, filesRead, readRow);
}

constexpr const char* kPersonColumns =
    "fsChatsn,fsChatid,fsChatdate,fsChattype,fsChatobj,fsRemark,fsGeneralid,fsAttachcount,fsStatus";
constexpr const char* kGroupColumns =
    "fsChatsn,fsChatid,fsChatdate,fsSendertype,fsChatobj,fsRemark,fsAttachcount,"
    "fsS101,fsS102,fsContactcardid,fsContactcard101,fsSenderuserid,fsSenderid,fsStatus";

tagEnumChatParam PersonMessage(const TStoreRow& row)
{
    tagEnumChatParam message;
    message.id = row.Int(0);
    message.chatid = row.Text(1);
    message.chatdate = row.Int64(2);
    message.chattype = row.Int(3);
    message.chatobj = row.Int(4);
    message.remark = row.Text(5);
    message.generalid = row.Text(6);
    message.attachcount = row.Int(7);
    message.status = row.Int(8);
    return message;
}

tagEnumGroupChatParam GroupMessage(const TStoreRow& row)
{
    tagEnumGroupChatParam message;
    message.id = row.Int(0);
    message.chatid = row.Text(1);
    message.chatdate = row.Int64(2);
    message.sendertype = row.Int(3);
    message.chatobj = row.Int(4);
    message.remark = row.Text(5);
    message.attachcount = row.Int(6);
    message.s101 = row.Text(7);
    message.s102 = row.Text(8);
    message.contactcardid = row.Text(9);
    message.contactcard101 = row.Text(10);
    message.senderuserid = row.Text(11);
    message.senderid = row.Text(12);
    message.status = row.Int(13);
    return message;
}

}  // namespace

std::optional<QList<tagEnumChatParam>> DbMsgPage(const QString& partnerId, int count, PageRows rows, int before,
                                                 int filesRead)
{
    return ReadMessagePage<tagEnumChatParam>("tbmessagedetail", kPersonColumns, partnerId, count, rows, before, {},
                                             filesRead, PersonMessage);
}

std::optional<QList<tagEnumGroupChatParam>> DbGroupMsgPage(const QString& partnerId, int count, PageRows rows,
                                                           int before, int filesRead)
{
    return ReadMessagePage<tagEnumGroupChatParam>("tbmessagegroupdetail", kGroupColumns, partnerId, count, rows, before,
                                                  {}, filesRead, GroupMessage);
}

std::optional<QList<tagEnumChatParam>> DbMsgOpeningPage(const QString& partnerId, int count, PageRows rows,
                                                        std::int64_t above, bool markRead, int filesRead)
{
    return ReadMessagePage<tagEnumChatParam>("tbmessagedetail", kPersonColumns, partnerId, count, rows, -1,
                                             {true, above, markRead}, filesRead, PersonMessage);
}

std::optional<QList<tagEnumGroupChatParam>> DbGroupMsgOpeningPage(const QString& partnerId, int count, PageRows rows,
                                                                  std::int64_t above, bool markRead, int filesRead)
{
    return ReadMessagePage<tagEnumGroupChatParam>("tbmessagegroupdetail", kGroupColumns, partnerId, count, rows, -1,
                                                  {true, above, markRead}, filesRead, GroupMessage);
}

namespace {

template <class Message, class ReadRow>
std::optional<Message> ReadMessageOfChatId(const char* table, const char* columns, const QString& partnerId,
                                           const QString& chatId, int filesRead, ReadRow readRow)
{
    QList<Message> found;
    const QByteArray sql = QByteArray("select ") + columns + " from " + table + " where fsListID=" + kConversationOf
        + " and fsChatid=?3 limit 1";
    {
        std::lock_guard lock(g_StoreLock);
        LocalDb().Read(sql.constData(), {partnerId, g_UserInfo.UserId(), chatId},
                       [&](const TStoreRow& row) { found.append(readRow(row)); });
    }
    FillAttachments(found, filesRead);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

}  // namespace

std::optional<tagEnumChatParam> DbMsgOfChatId(const QString& partnerId, const QString& chatId, int filesRead)
{
    return ReadMessageOfChatId<tagEnumChatParam>("tbmessagedetail", kPersonColumns, partnerId, chatId, filesRead,
                                                 PersonMessage);
}

std::optional<tagEnumGroupChatParam> DbGroupMsgOfChatId(const QString& partnerId, const QString& chatId, int filesRead)
{
    return ReadMessageOfChatId<tagEnumGroupChatParam>("tbmessagegroupdetail", kGroupColumns, partnerId, chatId,
                                                      filesRead, GroupMessage);
}

int DbMsgMarkOlderRead(bool group, const QString& conversationId, std::int64_t upTo, int most)
{
    const QByteArray table = group ? "tbmessagegroupdetail" : "tbmessagedetail";
    const QByteArray sql = "update " + table + " set fsStatus=0 where rowid in (select rowid from " + table
        + " where fsListID=? and fsStatus=1 and rowid<=? limit ?)";
    std::lock_guard lock(g_StoreLock);
    return LocalDb().Write(sql.constData(), {conversationId, upTo, std::int64_t{most}});
}

int DbMsgDelete(const QString& partnerId, const QString& chatId)
{
    std::lock_guard lock(g_StoreLock);
    const QString conversationId = DbMsgListGetId(partnerId);
    if (conversationId.isEmpty())
        return 0;
    return LocalDb().Write("delete from tbmessagedetail where fsChatid=? and fsListID=?", {chatId, conversationId});
}

int DbAttachCount(const QString& chatId)
{
    std::lock_guard lock(g_StoreLock);
    return static_cast<int>(
        LocalDb().ReadNumber("select count(*) as chatattNo from tbmsgattach where fsChatid=?", {chatId}));
}

int DbAttachAdd(const QString& chatId, const tagChatAttachment& attachment)
{
    std::lock_guard lock(g_StoreLock);
    return LocalDb().Write("insert into tbmsgattach(fsID,fsChatid,fsResid,fsFilename,fsSize,fsFlag,fsCheckstr)"
                           "values(?,?,?,?,?,?,?)",
                           {NewGuidKey(), chatId, attachment.resid, StoredName(attachment.filename), attachment.size,
                            attachment.flag, attachment.checkstr});
}

int DbAttachSetSize(const QString& resId, std::int64_t size)
{
    if (size <= 0)
        return 0;
    std::lock_guard lock(g_StoreLock);
    return LocalDb().Write("update tbmsgattach set fsSize=? where fsResid=?", {size, resId});
}

int DbAttachSetPath(const QString& resId, const QString& path, int status)
{
    std::lock_guard lock(g_StoreLock);
    return LocalDb().Write("update tbmsgattach set fsPathfile=?1,fsStatus=?2 where fsResid=?3 and ("
                           "exists(select 1 from tbmessagedetail d join tbmessagelist l on l.fsID=d.fsListID"
                           " where d.fsChatid=tbmsgattach.fsChatid and l.fsUserid=?4)"
                           " or exists(select 1 from tbmessagegroupdetail g join tbmessagelist l on l.fsID=g.fsListID"
                           " where g.fsChatid=tbmsgattach.fsChatid and l.fsUserid=?4))",
                           {path, status, resId, g_UserInfo.UserId()});
}

namespace {

// The order of a message's files; the index on the message and the name serves it, so that
// the first of thousands cost what they are.
constexpr const char* kAttachSelect =
    "select fsResid,fsFilename,fsSize,fsFlag,fsCheckstr,fsStatus,fsPathfile from tbmsgattach"
    " where fsChatid=? order by fsFilename asc, rowid asc";

QList<tagChatAttachment> ReadAttachments(const QString& chatId, const QByteArray& sql, TSqlParams params)
{
    QList<tagChatAttachment> attachments;
    std::lock_guard lock(g_StoreLock);
    LocalDb().Read(sql.constData(), params, [&](const TStoreRow& row) {
        tagChatAttachment attachment;
        attachment.chatid = chatId;
        attachment.resid = row.Text(0);
        attachment.filename = row.Text(1);
        attachment.size = row.Int64(2);
        attachment.flag = row.Int(3);
        attachment.checkstr = row.Text(4);
        attachment.status = row.Int(5);
        attachment.pathfile = row.Text(6);
        attachments.append(attachment);
    });
    return attachments;
}

}  // namespace

QList<tagChatAttachment> DbAttachList(const QString& chatId)
{
    return ReadAttachments(chatId, kAttachSelect, {chatId});
}

QList<tagChatAttachment> DbAttachSlice(const QString& chatId, int from, int most)
{
    if (most <= 0)
        return {};
    return ReadAttachments(chatId, QByteArray(kAttachSelect) + " limit ? offset ?",
                           {chatId, std::int64_t{most}, std::int64_t{std::max(0, from)}});
}
