#pragma once
#include "chat/richtext/richrecords.h"
#include "work/facades/chatconnection.h"

#include <QDate>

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

// Writes the page's rows into the emptied `view`, oldest at the top: a header per message
// (own: "我 " and the time; received: the person's `displayName` or the group sender's name
// and the time; "HH:mm:ss" from `today` on, else with the date), its text, and a "下载" line
// per attachment whose record goes into `links`.
void RenderHistoryPage(QTextEdit* view, const tagHistoryQueryParam& page, const QString& displayName,
                       const QDate& today, FileActionList& links);
