#pragma once
#include <QList>
#include <QString>

// Marks of news that arrived as a push and are kept nowhere else in the store: a company's
// new notice or share (the service names only the company) and a card exchange request (the
// service's list of requests does not tell new ones). Kept per local user in tbunreadmark,
// so that a log-off, Exit or a killed process leaves them for the next login; each goes only
// when the user is shown what it marks. Engine errors throw TStoreError.
enum class UnreadMarkKind {
    CompanyNotice = 1,    // id: the company
    CompanyShare = 11,    // id: the company
    ExchangeRequest = 21  // id: empty, one mark for every request
};

struct tagUnreadMark {
    UnreadMarkKind kind = UnreadMarkKind::CompanyNotice;
    QString id;

    friend bool operator==(const tagUnreadMark&, const tagUnreadMark&) = default;
};

// The table, made where it is missing: at the store's open, and again by the first mark kept
// should the open have failed to make it.
inline constexpr const char* kUnreadMarkTable =
    "create table if not exists tbunreadmark (fsLocalUserid TEXT NOT NULL, fsKind INTEGER NOT NULL,"
    " fsId TEXT NOT NULL, primary key (fsLocalUserid, fsKind, fsId))";

// Keeps the mark; a mark already kept stays as it is. Rows added.
int DbUnreadMarkAdd(const tagUnreadMark& mark);
// The local user's marks in the order they first came.
QList<tagUnreadMark> DbUnreadMarks();
// The mark is seen. Rows removed.
int DbUnreadMarkClear(const tagUnreadMark& mark);
// Whether a conversation or a pinned row of notices holds something the user has not opened.
bool DbUnreadConversations();
