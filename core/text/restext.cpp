/*
 * Finds texts by id in the language table in force, or in a compiled-in table when none is set.
 * The program's table and the card table each have a slot, and one mutex guards both. A lookup
 * copies the shared pointer under the lock and reads the table after letting go of it.
 */
#include "core/text/restext.h"

#include <mutex>

namespace {
std::mutex g_moduleLock;
StringTablePtr g_resModule;
StringTablePtr g_cardResModule;

// Takes the slot by reference so that it is read only under the lock. The copy returned keeps its
// table alive when another thread puts in a new one.
StringTablePtr Get(const StringTablePtr& slot)
{
    std::lock_guard lock(g_moduleLock);
    return slot;
}

void Put(StringTablePtr& slot, StringTablePtr table)
{
    std::lock_guard lock(g_moduleLock);
    slot = std::move(table);
}

StringTable LoadCompiledIn(const QString& name)
{
    // The compiled-in tables are checked by the tests; a broken one is a build fault.
    std::optional<StringTable> table = StringTable::Load(":/strings/" + name);
    // Without asserts, a table that does not load becomes an empty one, and its ids give empty
    // texts.
    Q_ASSERT(table);
    return table ? std::move(*table) : StringTable();
}
}  // namespace

// Outside any namespace: the resource's initialiser is declared at global scope.
static void InitResources()
{
    Q_INIT_RESOURCE(strings);
}

const StringTable& OwnStringTable()
{
    // The comma registers the resource before the file in it is opened.
    static const StringTable table = (InitResources(), LoadCompiledIn("zh_CN.txt"));
    return table;
}

const StringTable& OwnCardStringTable()
{
    static const StringTable table = (InitResources(), LoadCompiledIn("card_zh_CN.txt"));
    return table;
}

StringTablePtr ResModule()
{
    return Get(g_resModule);
}
void SetResModule(StringTablePtr table)
{
    Put(g_resModule, std::move(table));
}
StringTablePtr CardResModule()
{
    return Get(g_cardResModule);
}
void SetCardResModule(StringTablePtr table)
{
    Put(g_cardResModule, std::move(table));
}

QString LoadResText(int id)
{
    const StringTablePtr table = ResModule();
    return table ? table->Text(id) : OwnStringTable().Text(id);
}

int ResLanguageId()
{
    bool ok = false;
    // Read in base 16: "0804" gives 2052. An empty or malformed text fails and takes the fallback.
    const int id = LoadResText(97).toInt(&ok, 16);
    return ok && id > 0 ? id : 2052;
}

QString LoadCardResText(int id)
{
    const StringTablePtr table = CardResModule();
    return table ? table->Text(id) : OwnCardStringTable().Text(id);
}
