#include "chat/richtext/chatheader.h"

#include "core/base/timeutil.h"
#include "core/text/restext.h"

namespace {

constexpr int kMeText = 550;

}  // namespace

QString ChatTimeText(std::int64_t ms, const QDate& today)
{
    const QDateTime t = UnixMsToDateTime(ms);
    return t.toString(t.date() >= today ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString ChatHeaderText(const QString& who, const QString& time)
{
    // The table's "我 " brings a blank of its own; names are isolated and never end in one.
    const QString name = who.trimmed();
    return time.isEmpty() ? name : name + QLatin1Char(' ') + time;
}

QString OwnChatHeaderText(const QString& time)
{
    return ChatHeaderText(LoadResText(kMeText), time);
}
