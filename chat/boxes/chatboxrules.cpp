/*
 * Stateless conversions for the chat boxes: times to header text, clip sizes to seconds, chat and
 * group kinds to frame kinds, paths to dialog filters and links to their cut form.
 */
#include "chat/boxes/chatboxrules.h"

#include "chat/history/historylinks.h"
#include "chat/richtext/chatheader.h"
#include "core/text/restext.h"
#include "work/workers/tcpnewsendfilethread.h"

#include <QFileInfo>

QString HeaderTimeText(std::int64_t rowMs, std::int64_t lastShownMs, const QDate& today)
{
    // A difference of exactly 120000 ms already shows a time; a row older than the last header
    // gives a negative one and stays without.
    return rowMs - lastShownMs >= kHeaderGapMs ? ChatTimeText(rowMs, today) : QString();
}

int VoiceClipSeconds(int flag, std::int64_t size)
{
    if (flag != 0)
        return flag;
    return static_cast<int>(VoiceSeconds(QStringLiteral(".amr"), size));
}

int PersonSendKind(int chatKind)
{
    switch (chatKind) {
    case 10: return 3;
    case 11: return 4;
    case 12: return 5;
    default: return 0;
    }
}

int GroupSendKind(int groupKind)
{
    return groupKind == 2 ? 1 : 2;
}

QString SaveAsFilter(const QString& path)
{
    const QString all = LoadResText(703);
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return all;
    // "photo.jpeg" gives "jpe|*.jpeg|" and then the all-files filter.
    return suffix.left(3) + QStringLiteral("|*.") + suffix + QLatin1Char('|') + all;
}

QString CutServiceLinkFragment(const QString& link)
{
    return CutServiceLinkFragment(link, ServiceWebDomains());
}
