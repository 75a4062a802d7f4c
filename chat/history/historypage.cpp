#include "chat/history/historypage.h"

#include "chat/richtext/chatfilelines.h"
#include "chat/richtext/chatrichtext.h"
#include "core/base/timeutil.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"

#include <QTextEdit>

namespace {

std::int64_t LocalMidnightMs(const QDate& day)
{
    return day.startOfDay().toMSecsSinceEpoch();
}

QString TimeText(std::int64_t ms, const QDate& today)
{
    const QDateTime t = UnixMsToDateTime(ms);
    return t.toString(t.date() >= today ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// `sender` is the name of a received message's author.
void RenderOne(QTextEdit* view, const QString& remark, std::int64_t chatdate, bool received,
               const QList<tagChatAttachment>& files, const QString& sender, bool group, const QDate& today,
               FileActionList& links)
{
    QString who = received ? IsolatedName(sender) : LoadResText(550);
    // A name is followed by a space before the time; "我 " brings its own, and group
    // headers add one more.
    if (received || group)
        who += QLatin1Char(' ');
    AppendChatText(view, who + TimeText(chatdate, today) + QStringLiteral("\r\n"), received ? 1 : 0, false);
    if (!remark.isEmpty())
        AppendChatMessageText(view, remark, received, false);
    for (const tagChatAttachment& file : files)
        AppendFileOfferLines(view, file.filename, SizeText(file.size), file.resid, links, true);
}

}  // namespace

THistoryRange HistoryRange(const QDate& start, const QDate& end)
{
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

void RenderHistoryPage(QTextEdit* view, const tagHistoryQueryParam& page, const QString& displayName,
                       const QDate& today, FileActionList& links)
{
    if (page.groupRows) {
        for (auto it = page.groupRows->crbegin(); it != page.groupRows->crend(); ++it)
            RenderOne(view, it->remark, it->chatdate, it->chatobj != 0, it->attachfiles, it->s101, true, today, links);
    } else if (page.personRows) {
        for (auto it = page.personRows->crbegin(); it != page.personRows->crend(); ++it)
            RenderOne(view, it->remark, it->chatdate, it->chatobj != 0, it->attachfiles, displayName, false, today,
                      links);
    }
}
