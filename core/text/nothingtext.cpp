#include "core/text/nothingtext.h"

#include "core/text/restext.h"
#include "core/text/stringtable.h"

static void InitNothingResources()
{
    Q_INIT_RESOURCE(strings);
}

const QList<int>& NothingTextIds()
{
    static const QList<int> ids = [] {
        InitNothingResources();
        // The list is compiled in and checked by the tests; a broken one is a build fault.
        const std::optional<StringTable> list = StringTable::Load(QStringLiteral(":/strings/nothing.txt"));
        Q_ASSERT(list);
        return list ? list->Ids() : QList<int>();
    }();
    return ids;
}

QString NothingText(int id)
{
    Q_ASSERT(NothingTextIds().contains(id));
    return LoadResText(id);
}
