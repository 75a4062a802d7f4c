#include "chat/history/historypage.h"

#include "chat/richtext/chatfilelines.h"
#include "chat/richtext/chatheader.h"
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

// `sender` is the name of a received message's author.
void RenderOne(QTextEdit* view, const QString& remark, std::int64_t chatdate, bool received,
               const QList<tagChatAttachment>& files, const QString& sender, const QDate& today, FileActionList& links)
{
    const QString time = ChatTimeText(chatdate, today);
    const QString header = received ? ChatHeaderText(IsolatedName(sender), time) : OwnChatHeaderText(time);
    AppendChatText(view, header + QStringLiteral("\r\n"), received ? 1 : 0, false);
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
            RenderOne(view, it->remark, it->chatdate, it->chatobj != 0, it->attachfiles, it->s101, today, links);
    } else if (page.personRows) {
        for (auto it = page.personRows->crbegin(); it != page.personRows->crend(); ++it)
            RenderOne(view, it->remark, it->chatdate, it->chatobj != 0, it->attachfiles, displayName, today, links);
    }
}
