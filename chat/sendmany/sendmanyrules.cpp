/*
 * Pure helpers for heights, captions, failure texts and group lists, and a key counter whose last
 * value is shared by all callers and threads.
 */
#include "chat/sendmany/sendmanyrules.h"

#include "core/picture/picture.h"
#include "core/seams/clock.h"

#include <algorithm>
#include <atomic>

int UserListPanelHeight(int wanted)
{
    if (wanted <= 35)
        return 35;
    return wanted < 85 ? 60 : 85;
}

QString FitCaption(const QString& caption, const QFontMetrics& metrics, int width)
{
    return EllipsizeText(caption, width, metrics);
}

QString FailureText(const QString& heading, const QStringList& names)
{
    QString text = heading + QStringLiteral("\n") + QString(20, u'-');
    for (const QString& name : names)
        text += u'\n' + name;
    return text;
}

QList<tagEnumGroupParam> GroupsOfKind(const QList<tagEnumGroupParam>& groups, int kind)
{
    const int level = kind == 1 ? 10 : 0;
    QList<tagEnumGroupParam> out;
    for (const tagEnumGroupParam& g : groups) {
        // A kind such as 3 also gets level 0 above, so this test is what keeps its list empty.
        if ((kind == 1 || kind == 2) && g.memlevel == level)
            out.append(g);
    }
    return out;
}

qint64 NextMessageKey()
{
    static std::atomic<qint64> last{0};
    qint64 key = Clock().NowMs();
    qint64 seen = last.load();
    do {
        // A failed exchange reloads seen, so the next turn passes the newer key: clock 1000 with
        // last key 1000 gives 1001.
        key = std::max(key, seen + 1);
    } while (!last.compare_exchange_weak(seen, key));
    return key;
}
