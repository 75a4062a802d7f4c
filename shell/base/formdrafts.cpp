/*
 * Holds form texts in one in-memory hash keyed by account and form, which Keep fills and Take
 * empties one entry at a time.
 */
#include "shell/base/formdrafts.h"

#include "core/data/userinfo.h"

#include <QHash>

namespace formdrafts {
namespace {
QHash<QString, QStringList>& Drafts()
{
    static QHash<QString, QStringList> drafts;
    return drafts;
}

QString Key(const QString& form)
{
    return g_UserInfo.UserId() + QLatin1Char('/') + form;
}
}  // namespace

void Keep(const QString& form, const QStringList& texts)
{
    Drafts().insert(Key(form), texts);
}

std::optional<QStringList> Take(const QString& form)
{
    const auto found = Drafts().constFind(Key(form));
    if (found == Drafts().constEnd())
        return std::nullopt;
    QStringList texts = *found;
    // The texts are copied out first, because erasing invalidates the iterator.
    Drafts().erase(found);
    return texts;
}

}  // namespace formdrafts
