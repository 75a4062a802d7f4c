/*
 * Turns picked dates and a chat kind into query values, and an answer into text in the view.
 * HistoryPageRows brings group and person answers to one row type, so WriteHistoryRows needs no
 * knowledge of the chat kind.
 */
#include "chat/history/historypage.h"

#include "chat/richtext/chatfilelines.h"
#include "chat/richtext/chatheader.h"
#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/richtextparts.h"
#include "core/base/timeutil.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"

#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

// Where a clock change skips midnight, startOfDay gives the first moment that exists on that day.
std::int64_t LocalMidnightMs(const QDate& day)
{
    return day.startOfDay().toMSecsSinceEpoch();
}

// A message with files but no text gets its header and file lines only.
void WriteRow(QTextEdit* view, const THistoryRow& row, const QDate& today, FileActionList& links)
{
    const QString time = ChatTimeText(row.chatdate, today);
    const QString header = row.received ? ChatHeaderText(IsolatedName(row.sender), time) : OwnChatHeaderText(time);
    AppendChatText(view, header + QStringLiteral("\r\n"), row.received ? 1 : 0, false);
    if (!row.remark.isEmpty())
        AppendChatMessageText(view, row.remark, row.received, false);
    for (const tagChatAttachment& file : row.files)
        AppendFileOfferLines(view, file.filename, SizeText(file.size), file.resid, links, false);
}

template <class Row, class Sender>
void AddRowsOldestFirst(QList<THistoryRow>& rows, const QList<Row>& answer, Sender&& sender)
{
    rows.reserve(answer.size());
    // Walks the answer backwards: rows 3, 2, 1 come out as 1, 2, 3.
    for (auto it = answer.crbegin(); it != answer.crend(); ++it)
        rows.append({it->remark, it->chatdate, it->chatobj != 0, it->attachfiles, sender(*it)});
}

}  // namespace

THistoryRange HistoryRange(const QDate& start, const QDate& end)
{
    // The same day twice still spans a whole day, up to the next midnight.
    return {LocalMidnightMs(start), LocalMidnightMs(end.addDays(1))};
}

int HistoryQueryKind(int chatKind)
{
    switch (chatKind) {
    case 0: return 0;
    case 2:
    case 3: return 2;
    case 1:
    case 4: return 4;
    default: return 0;
    }
}

QList<THistoryRow> HistoryPageRows(const tagHistoryQueryParam& page, const QString& displayName)
{
    QList<THistoryRow> rows;
    if (page.groupRows)
        AddRowsOldestFirst(rows, *page.groupRows, [](const tagEnumGroupChatParam& r) { return r.s101; });
    else if (page.personRows)
        AddRowsOldestFirst(rows, *page.personRows, [&displayName](const tagEnumChatParam&) { return displayName; });
    return rows;
}

void WriteHistoryRows(QTextEdit* view, const QList<THistoryRow>& rows, int from, int to, const QDate& today,
                      FileActionList& links)
{
    QTextDocument* doc = view->document();
    const QTextCursor caret = view->textCursor();
    // The count includes the final paragraph separator, so the last caret position is one less: 0
    // in an empty document.
    const bool caretAtEnd = !caret.hasSelection() && caret.position() == doc->characterCount() - 1;
    {
        // One edit for the whole slice: one layout pass and one address detection.
        TRichBatch batch(view, false);
        chatrich::PlaceCaret(view, doc->characterCount() - 1);
        // Clamped to the rows there are: 0 to 50 with 15 rows writes 0 to 14.
        for (int i = std::max(from, 0); i < std::min<qsizetype>(to, rows.size()); ++i)
            WriteRow(view, rows.at(i), today, links);
    }
    if (!caretAtEnd)
        chatrich::PlaceCaret(view, caret);
}
