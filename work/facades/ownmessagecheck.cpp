/*
 * Settles the user's own messages against the service's history: messages the store lacks are
 * stored, local copies are matched to them, and copies still sending after the time-out are marked
 * failed. CheckOwnMessages does this for one conversation; two worker threads call it, one for a
 * single send without an answer, one for a list of conversations. Conversations still to be
 * checked are noted per user id in a file, with the settings as fallback. The list check clears a
 * note only when that conversation's history could be read.
 */
#include "work/facades/ownmessagecheck.h"

#include "core/base/inplacefile.h"
#include "core/base/log.h"
#include "core/data/settings.h"
#include "core/data/userinfo.h"
#include "core/seams/clock.h"
#include "core/store/conversationstore.h"
#include "core/store/messagestore.h"
#include "core/store/owncopies.h"
#include "core/winmsg/mainthreadcall.h"
#include "core/winmsg/winmsgids.h"
#include "core/winmsg/workerthread.h"
#include "message/chatjson.h"
#include "message/history/historythread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>

namespace {

// How far back of the oldest copy the history is asked for.
constexpr std::int64_t kReachBackMs = 7LL * 24 * 3600 * 1000;
// Messages dated up to a day ahead of this computer's clock still fall inside the query.
constexpr std::int64_t kReachAheadMs = 24LL * 3600 * 1000;

// An own message taken from either kind of history row, cut down to what matching and storing
// need.
struct THistoryOwnRow {
    QString chatId;
    QString remark;
    std::int64_t date = 0;
    QList<tagChatAttachment> attachments;
};

// A template because person and group rows are different types with the same field names. Rows
// with another chatobj are not the user's; rows without an id could not be looked up in the store.
template <class Row>
void CollectOwn(const QList<Row>& rows, QList<THistoryOwnRow>& own)
{
    for (const Row& row : rows)
        if (row.chatobj == 0 && !row.chatid.isEmpty())
            own.append({row.chatid, row.remark, row.chatdate, row.attachfiles});
}

// Rebuilds the chat content from text and attachments, since a history row does not carry it ready
// made for StoreOwnMessage.
QString HistoryContent(const THistoryOwnRow& row)
{
    QList<tagTcpJsonMsgattachfiles> files;
    for (const tagChatAttachment& a : row.attachments)
        files.append(WireAttachment(a));
    return QString::fromUtf8(BuildChatContentJson(row.remark, files, 0));
}

// An empty conversation id comes from a peer without a row in the message list, so nothing counts
// as stored for it.
bool HistoryRowStored(const QString& conversationId, const THistoryOwnRow& row, bool group)
{
    if (conversationId.isEmpty())
        return false;
    return (group ? DbGroupMsgExists(conversationId, row.chatId) : DbMsgExists(conversationId, row.chatId)) > 0;
}

// The copy of the same text sent nearest in time to the history's message, within the send
// time-out; -1 when none.
qsizetype NearestCopy(const QList<TOwnCopy>& copies, const QSet<QString>& matched, const THistoryOwnRow& row)
{
    qsizetype best = -1;
    std::int64_t bestGap = std::numeric_limits<std::int64_t>::max();
    for (qsizetype i = 0; i < copies.size(); ++i) {
        const TOwnCopy& copy = copies[i];
        const std::int64_t gap = std::abs(copy.date - row.date);
        // Copies matched earlier in the same check are skipped, so two equal texts pair with two
        // different copies. On a tie the first one listed stays: with gaps of 3000, 1000 and 1000
        // ms, all within the time-out, the second copy is chosen.
        if (matched.contains(copy.chatId) || copy.remark != row.remark || gap > kTcpMsgExpiryMs || gap >= bestGap)
            continue;
        best = i;
        bestGap = gap;
    }
    return best;
}

// A peer id as the settings may carry it: no separators of the list, no line ends.
bool OwedPeerId(const QString& id)
{
    // Leaves out the comma, colon and tab that separate the notes, so an accepted id cannot split
    // an entry when it is read back.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.@-]{1,64}$"));
    return plain.match(id).hasMatch();
}

// Notes belong to the current user id; while it is empty, nothing is marked and the list of notes
// reads as empty.
QString OwedKey()
{
    return g_UserInfo.UserId();
}

// A group of kind 4 with peer id g12 becomes "1:4:g12"; a person of kind 0 with id u7 becomes
// "0:0:u7".
QString EncodeOwed(const TOwnMessageTarget& target)
{
    return QStringLiteral("%1:%2:%3").arg(target.group ? 1 : 0).arg(target.kind).arg(target.peerId);
}

// Undoes EncodeOwed. An item without exactly three parts or with an unfit peer id is dropped alone
// and the others are kept; a kind that is not a number becomes 0.
QList<TOwnMessageTarget> DecodeOwed(const QString& text)
{
    QList<TOwnMessageTarget> targets;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        if (parts.size() != 3 || !OwedPeerId(parts[2]))
            continue;
        TOwnMessageTarget target;
        target.group = parts[0] == QStringLiteral("1");
        target.kind = parts[1].toInt();
        target.peerId = parts[2];
        targets.append(target);
    }
    return targets;
}

// Room for the conversations of many accounts: about a thousand notes.
constexpr qint64 kOwedFileSize = 64 * 1024;

// The notes of every account, one line each: the user id, a tab, the encoded list. The note is
// taken when the store refuses a copy, that is when the disk may be full: this file is written
// over in place, so the note does not need room that the settings file would.
TInPlaceFile OwedFile()
{
    // Beside the settings, in the data folder the program runs on.
    return TInPlaceFile(QFileInfo(ProgramSettings().FileName()).dir().filePath(QStringLiteral("ownsends.owed")),
                        kOwedFileSize);
}

// Lines without a tab, or with an empty or unfit user id before it, are skipped. If an id occurs
// twice, the later line replaces the earlier.
QHash<QString, QString> ReadOwedFile()
{
    QHash<QString, QString> owed;
    for (const QString& line : QString::fromUtf8(OwedFile().Read()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0 && OwedPeerId(line.left(tab)))
            owed.insert(line.left(tab), line.mid(tab + 1));
    }
    return owed;
}

// Reads the whole file, changes one user's line and writes everything back, which keeps the other
// accounts' notes. An empty list removes the line. Reading and writing are separate steps without
// a lock, so the calls have to come from one thread.
bool WriteOwedFile(const QString& key, const QString& list)
{
    QHash<QString, QString> owed = ReadOwedFile();
    if (list.isEmpty())
        owed.remove(key);
    else
        owed.insert(key, list);
    QByteArray bytes;
    for (auto it = owed.cbegin(); it != owed.cend(); ++it)
        bytes += (it.key() + QLatin1Char('\t') + it.value() + QLatin1Char('\n')).toUtf8();
    return OwedFile().Write(bytes);
}

void WriteOwed(const QList<TOwnMessageTarget>& targets)
{
    QStringList items;
    for (const TOwnMessageTarget& target : targets)
        items.append(EncodeOwed(target));
    const QString list = items.join(QLatin1Char(','));
    if (WriteOwedFile(OwedKey(), list)) {
        // Notes an earlier run kept in the settings are in the file now.
        if (!ProgramSettings().OwedOwnMessages(OwedKey()).isEmpty())
            ProgramSettings().SetOwedOwnMessages(OwedKey(), QString());
        return;
    }
    // The file did not take the list, so the settings hold it; OwedOwnMessages reads both places
    // and therefore still finds it.
    if (!ProgramSettings().SetOwedOwnMessages(OwedKey(), list))
        WriteLog(QStringLiteral("own messages: the conversations to check could not be noted"));
}

}  // namespace

TOwnCheckResult CheckOwnMessages(const std::shared_ptr<TTcpConnState>& state, const TOwnMessageTarget& target,
                                 std::int64_t nowMs, const QStringList& keepSending)
{
    TOwnCheckResult result;
    const QList<TOwnCopy> copies = DbOwnCopies(target.peerId, target.group);
    auto query = std::make_shared<tagHistoryQueryParam>();
    // Persons are asked for as 0, groups of kind 4 as 4 and groups of any other kind as 2.
    query->chatKind = !target.group ? 0 : target.kind == 4 ? 4 : 2;
    query->chatId = target.peerId;
    query->page = 1;
    query->pageSize = kOwnCheckPageSize;
    // Relies on DbOwnCopies listing the oldest copy first. With that copy from day 10 and now on
    // day 12, the query runs from day 3 to day 13. The minimum keeps a copy dated in the future
    // from moving the start past the usual one.
    query->fromTime = (copies.isEmpty() ? nowMs : std::min(nowMs, copies.first().date)) - kReachBackMs;
    query->toTime = nowMs + kReachAheadMs;
    // Runs on the calling thread, since the rows are read right below. Without a session the query
    // is skipped and neither row list is set.
    if (state && !state->SessionId().isEmpty())
        std::make_shared<TTcpNewWaitThread>(state, query)->RunHere();

    QSet<QString> matched;
    QList<THistoryOwnRow> own;
    if (query->personRows)
        CollectOwn(*query->personRows, own);
    if (query->groupRows)
        CollectOwn(*query->groupRows, own);
    // A list that is present but empty counts as read: the service answered and had no messages.
    // Only then may copies be marked failed below.
    result.historyRead = query->personRows.has_value() || query->groupRows.has_value();
    // Oldest first, so among equal texts the earlier message chooses its copy before the later one
    // does.
    std::sort(own.begin(), own.end(), [](const THistoryOwnRow& a, const THistoryOwnRow& b) { return a.date < b.date; });
    for (const THistoryOwnRow& row : own) {
        // Read anew for every message, because storing the one before may have created or changed
        // the peer's list row.
        const auto listed = DbMsgListRow(target.peerId);
        if (HistoryRowStored(listed ? DbMsgListGetId(target.peerId) : QString(), row, target.group))
            continue;
        const qsizetype copy = NearestCopy(copies, matched, row);
        tagNewTcpSendMsgParam record;
        record.chatId = row.chatId;
        record.chatDate = row.date;
        record.msgKey = row.date;
        record.contentJson = HistoryContent(row);
        record.groupId = target.group ? target.peerId : QString();
        // Ties the record to the waiting local copy; without a match it stays as constructed and
        // the message counts as filled in.
        if (copy >= 0)
            record.localChatId = copies[copy].chatId;
        // The last argument is true when the peer has no list row or this message is no older than
        // the row's last time. An older message filled in late gets false.
        StoreOwnMessage(record, target, !listed || listed->lasttime <= row.date);
        if (copy >= 0) {
            matched.insert(copies[copy].chatId);
            // Keyed by the local id, so TSendOutcomeCheck can look up its own send and take over
            // the service's id and date.
            result.arrived.insert(copies[copy].chatId, {row.chatId, row.date});
        } else {
            ++result.filled;
        }
    }
    // Without the history nothing is known: the copies wait for a check that can read it.
    for (const TOwnCopy& copy : result.historyRead ? copies : QList<TOwnCopy>()) {
        // A copy fails only when it is unmatched, still marked as sending, at least the full
        // time-out old and not one the caller keeps sending.
        if (matched.contains(copy.chatId) || copy.status != kMsgStatusSending || nowMs - copy.date < kTcpMsgExpiryMs
            || keepSending.contains(copy.chatId))
            continue;
        // Id and date are passed back as they were, so only the status is meant to change. When no
        // row was changed, the copy is not reported as failed.
        const int changed = target.group ? DbGroupMsgSetSent(copy.chatId, copy.chatId, copy.date, kMsgStatusFailed)
                                         : DbMsgSetSent(copy.chatId, copy.chatId, copy.date, kMsgStatusFailed);
        if (changed > 0)
            result.failed.append(copy.chatId);
    }
    if (!result.arrived.isEmpty() || result.filled > 0 || !result.failed.isEmpty())
        WriteLog(QStringLiteral("own messages of %1: %2 found sent, %3 filled in from the history, %4 failed%5")
                     .arg(target.peerId)
                     .arg(result.arrived.size())
                     .arg(result.filled)
                     .arg(result.failed.size())
                     .arg(result.historyRead ? QString() : QStringLiteral(" (history not read)")));
    return result;
}

// Peer id and group flag identify a conversation; the kind is not compared, so the first note's
// kind stays. An id that could not be read back later is not noted at all.
void MarkOwnMessagesOwed(const TOwnMessageTarget& target)
{
    if (!OwedPeerId(target.peerId) || OwedKey().isEmpty())
        return;
    QList<TOwnMessageTarget> owed = OwedOwnMessages();
    const bool known = std::any_of(owed.cbegin(), owed.cend(), [&](const TOwnMessageTarget& t) {
        return t.peerId == target.peerId && t.group == target.group;
    });
    if (known)
        return;
    owed.append(target);
    WriteOwed(owed);
}

// Merges the notes of the file with those left in the settings; if both name a conversation, the
// file's entry is used.
QList<TOwnMessageTarget> OwedOwnMessages()
{
    if (OwedKey().isEmpty())
        return {};
    QList<TOwnMessageTarget> owed = DecodeOwed(ReadOwedFile().value(OwedKey()));
    for (const TOwnMessageTarget& kept : DecodeOwed(ProgramSettings().OwedOwnMessages(OwedKey()))) {
        if (std::none_of(owed.cbegin(), owed.cend(),
                         [&](const TOwnMessageTarget& t) { return t.peerId == kept.peerId && t.group == kept.group; }))
            owed.append(kept);
    }
    return owed;
}

// False does not rule out later notes, as WriteOwed can still turn to the settings.
bool PrepareOwedOwnMessages()
{
    if (OwedFile().Prepare())
        return true;
    WriteLog(QStringLiteral("own messages: no room for the notes of conversations to check"));
    return false;
}

// Takes the checked conversations out of the notes as they stand now, so others marked during the
// check remain. Nothing is written when none of them was noted.
void ClearOwedOwnMessages(const QList<TOwnMessageTarget>& checked)
{
    QList<TOwnMessageTarget> owed = OwedOwnMessages();
    const qsizetype before = owed.size();
    owed.removeIf([&](const TOwnMessageTarget& t) {
        return std::any_of(checked.cbegin(), checked.cend(),
                           [&](const TOwnMessageTarget& c) { return c.peerId == t.peerId && c.group == t.group; });
    });
    if (owed.size() != before)
        WriteOwed(owed);
}

namespace {

constexpr int kLoginPollMs = 100;

// A send whose answer never came: the history is read once the connection holds a session,
// which after a broken connection means after its next login; a read that fails is tried
// again after each later login. The service's echo of the message settles it meanwhile.
class TSendOutcomeCheck final : public WorkerThread {
public:
    // The user id is taken here, before the thread starts, so a change of account in between is
    // noticed by Check.
    TSendOutcomeCheck(std::shared_ptr<TTcpConnState> state, TcpSendMsgRecord record, TOwnMessageTarget target,
                      bool copyStored)
        : state_(std::move(state)), record_(std::move(record)), target_(std::move(target)), copyStored_(copyStored),
          userId_(g_UserInfo.UserId())
    {}

protected:
    // The window gets its message after a std::exception too, so it is not left waiting. Unless
    // Check set the status to 0, the record still carries the status it came with.
    void Execute() override
    {
        try {
            Check();
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("own message %1 not checked: %2")
                         .arg(record_->localChatId, QString::fromLocal8Bit(e.what())));
        }
        PostWinMessage(record_->window, winmsg::chatwnd::WM_TCPMSG_STATUS, reinterpret_cast<qintptr>(record_.get()),
                       kSendOutcomeChecked, WinPayload::Of(record_));
    }

private:
    // Gives each login one try at the history: if the read under login 3 fails, the loop sleeps in
    // 100 ms steps until the serial changes. It ends when the message is settled, the history was
    // read, the session or account is gone, or time has run out.
    void Check()
    {
        const QDeadlineTimer giveUp(kSendOutcomeWaitMs);
        std::uint64_t triedAt = 0;
        for (;;) {
            // Asked before the reasons to give up, so an echo that has already arrived still
            // counts after a logoff.
            if (Settled()) {
                record_->status = 0;
                return;
            }
            // Logged off, another account, or the session ended elsewhere: no history to ask.
            if (!state_->Client() || state_->EndedElsewhere() || g_UserInfo.UserId() != userId_ || giveUp.hasExpired())
                return;
            // Taken before the history is read, so a login that happens during a failed read
            // counts as new and gets its own try.
            const std::uint64_t login = state_->LoggedInSerial();
            if (state_->SessionId().isEmpty() || login == 0 || login == triedAt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kLoginPollMs));
                continue;
            }
            triedAt = login;
            const TOwnCheckResult found = CheckOwnMessages(state_, target_, Clock().NowMs());
            if (const auto it = found.arrived.constFind(record_->localChatId); it != found.arrived.cend()) {
                record_->chatId = it->first;
                record_->chatDate = it->second;
                record_->status = 0;
                return;
            }
            if (found.historyRead) {
                // The echo may have settled the copy while the history was being read, in which
                // case the message is missing from `arrived` although it was sent.
                if (Settled())
                    record_->status = 0;
                return;
            }
        }
    }

    // The copy left the user's copies still to settle: the echo of the message made it sent.
    bool Settled() const
    {
        // If no copy was stored, its absence from the list would look like a settled message.
        if (!copyStored_)
            return false;
        const QList<TOwnCopy> copies = DbOwnCopies(target_.peerId, target_.group);
        return std::none_of(copies.cbegin(), copies.cend(),
                            [&](const TOwnCopy& copy) { return copy.chatId == record_->localChatId; });
    }

    std::shared_ptr<TTcpConnState> state_;
    TcpSendMsgRecord record_;
    TOwnMessageTarget target_;
    bool copyStored_;
    QString userId_;
};

// Checks a list of conversations one after another; those whose history could not be read keep
// their notes for a later check.
class TOwnMessagesCheck final : public WorkerThread {
public:
    TOwnMessagesCheck(std::shared_ptr<TTcpConnState> state, QList<TOwnMessageTarget> targets, int loginWaitMs)
        : state_(std::move(state)), targets_(std::move(targets)), loginWaitMs_(loginWaitMs),
          userId_(g_UserInfo.UserId())
    {}

protected:
    void Execute() override
    {
        // Sleeps in whole steps: a limit of 250 ms gives three sleeps, 300 ms in all. If no
        // session comes, the checks run without history and clear no notes.
        for (int waited = 0; state_->SessionId().isEmpty() && waited < loginWaitMs_; waited += kLoginPollMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(kLoginPollMs));
        QList<TOwnMessageTarget> read;
        for (const TOwnMessageTarget& target : targets_) {
            // Asked before each conversation, as the account can change between two of them;
            // leaving here also skips the clearing below.
            if (g_UserInfo.UserId() != userId_)
                return;  // another session's store: its own login checks it
            try {
                if (CheckOwnMessages(state_, target, Clock().NowMs()).historyRead)
                    read.append(target);
            } catch (const std::exception& e) {
                WriteLog(QStringLiteral("own messages of %1 not checked: %2")
                             .arg(target.peerId, QString::fromLocal8Bit(e.what())));
            }
        }
        // On the main thread, where the marks are made: none made meanwhile is lost.
        RunOnMainThread([&] {
            // Asked again because the account may have changed before the main thread got here,
            // and the clearing works on the current user's notes. The lambda borrows `read`, so
            // the call must not return before it has run.
            if (g_UserInfo.UserId() == userId_)
                ClearOwedOwnMessages(read);
        });
    }

private:
    std::shared_ptr<TTcpConnState> state_;
    QList<TOwnMessageTarget> targets_;
    int loginWaitMs_;
    QString userId_;
};

}  // namespace

// `state` must not be null: the thread uses it without a test.
void StartSendOutcomeCheck(const std::shared_ptr<TTcpConnState>& state, const TcpSendMsgRecord& record,
                           const TOwnMessageTarget& target, bool copyStored)
{
    std::make_shared<TSendOutcomeCheck>(state, record, target, copyStored)->StartThread();
}

void StartOwnMessagesCheck(const std::shared_ptr<TTcpConnState>& state, QList<TOwnMessageTarget> targets,
                           int loginWaitMs)
{
    if (!state || targets.isEmpty())
        return;
    std::make_shared<TOwnMessagesCheck>(state, std::move(targets), loginWaitMs)->StartThread();
}
