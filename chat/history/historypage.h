#pragma once
#include "chat/richtext/richrecords.h"
#include "work/facades/chatconnection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>

class QTextEdit;

// What the history viewer asks for and how it writes one page of answers.

// Whole local days from `start` to `end`: [midnight of start, the next midnight after end),
// both as ms since 1970 UTC. The next midnight is taken from the calendar, so a day on which
// the clock changes is 23 or 25 hours long.
struct THistoryRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
};
THistoryRange HistoryRange(const QDate& start, const QDate& end);

// The kind a history query is sent with for a chat box's kind: person chats 0, groups 2,
// fixed groups and company department chats 4 (department messages go out on the fixed-group
// frame, so their history is kept there), 3 as a group.
int HistoryQueryKind(int chatKind);

// One row of a page as the viewer writes it: the message's text, time and files, whether it
// was received, and the name a received message's header shows.
struct THistoryRow {
    QString remark;
    std::int64_t chatdate = 0;
    bool received = false;
    QList<tagChatAttachment> files;
    QString sender;
};

// The page's rows oldest first (the service answers newest first). A received person message
// is headed with `displayName`, a group message with its sender's name.
QList<THistoryRow> HistoryPageRows(const tagHistoryQueryParam& page, const QString& displayName);

// Writes `rows` [from, to) after what `view` holds: a header per message (own: "我 " and the
// time; received: the sender and the time; "HH:mm:ss" from `today` on, else with the date),
// its text, and a "下载" line per attachment whose record goes into `links`. A caret the user
// put elsewhere meanwhile, and its selection, stay where they are; a caret at the end stays at
// the end. The view does not scroll.
void WriteHistoryRows(QTextEdit* view, const QList<THistoryRow>& rows, int from, int to, const QDate& today,
                      FileActionList& links);
