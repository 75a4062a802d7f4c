#pragma once
#include "core/store/messagestore.h"
#include "core/store/systemmsgstore.h"
#include "records/chatrecords.h"

#include <QList>
#include <QString>

#include <cstdint>

// The conversation list's reads that must see the store at one moment: each holds the store
// lock for all of its steps, so a push stored meanwhile (the push store takes the same lock)
// is either read and counted here or left counted for the next read, never cleared unseen.
// Engine errors throw TStoreError.

// The unread messages an opening left for later: those of the conversation stored up to the
// row id `upTo`, the newest row when it opened; a message stored later is not among them.
struct TOlderUnread {
    bool group = false;
    QString conversationId;  // DbMsgListGetId's; empty when none are left
    std::int64_t upTo = 0;
};

// What a chat box shows when its conversation opens, and the unread count it cleared.
struct TConversationOpening {
    QList<tagEnumChatParam> personPage;      // a person conversation's messages, newest first
    QList<tagEnumGroupChatParam> groupPage;  // a group conversation's messages, newest first
    int cleared = 0;                         // rows whose count was cleared
    TOlderUnread olderUnread;                // the unread messages the page left, to mark read in slices
};

// Reads the page of the partner's conversation (the group table's when `group`) and clears the
// conversation row's unread count, in one transaction. `unreadOnly` (a box that is still open
// since last time): every message that came unread since, stored after the row id
// `unreadAbove` when it is above 0 (the older ones wait for the slices of an earlier opening);
// otherwise the newest `firstPage` messages, or every unread one when there are more of them,
// up to the newest `mostRows`. The page's messages are marked read; the unread ones it leaves
// are `olderUnread`, for DbMarkOlderRead after the first frame (marking 100,000 here would hold
// the frame back by half a second). A restart before they are all marked leaves them unread
// until the next opening, whose `olderUnread` takes them in. While the store refuses to write
// (a full disk, a read-only folder) the page is read all the same, and nothing is marked or
// cleared. Each message comes with its first `filesRead` files (kAllFiles: all of them).
TConversationOpening DbOpenConversation(const QString& partnerId, bool group, bool unreadOnly, int firstPage,
                                        int mostRows, std::int64_t unreadAbove, int filesRead = kAllFiles);

// Marks read at most `most` of the messages `rows` holds: the number marked, 0 when none were
// left.
int DbMarkOlderRead(const TOlderUnread& rows, int most);

// The notices a pinned row's box shows when it opens: the system row's (`system`) or the
// company's. `boxOpen`: only the new ones; otherwise every one, listed ones too. The system row's
// box also lists the messages of the system conversation (`systemPartnerId`). With `marks` List
// (the user is shown the box) the new notices become listed, the conversation's messages read
// and its unread count cleared; with Leave (a box filled behind the list) nothing changes.
QList<tagSystemMsgParam> DbOpenNotices(bool system, bool boxOpen, const QString& systemPartnerId, NoticeMarks marks);

// What the conversation list reads before it refreshes its rows, in one transaction: the
// counts of its pinned rows (the company's only `withCompany`) and, for a named partner,
// DbMsgListFindSince's rows.
struct TConversationListChanges {
    int systemCount = 0;   // new system notices and the system conversation's unread count
    int companyCount = 0;  // new company notices
    QList<tagEnumChatPersonParam> rows;
};
TConversationListChanges DbReadListChanges(const QString& systemPartnerId, bool withCompany, const QString& partnerId,
                                           std::int64_t since);
