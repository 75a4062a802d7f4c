// Language tables from the program data folder (users may drop their own in). A table is taken
// whole or refused; a refused or damaged one must never crash the start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/text/stringtable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<StringTable> table = StringTable::Parse(bytes, &error);
    if (!table) {
        if (error.isEmpty())
            abort();  // a refusal always says why
        return 0;
    }
    // Written back with the table's escapes, the texts read the same (a text ending in CR cannot
    // be written: the format has no escape for it and takes it for a CRLF line end).
    QList<int> ids;
    QByteArray again;
    for (const int id : table->Ids()) {
        if (!table->Contains(id))
            abort();
        if (table->Text(id).endsWith(u'\r'))
            continue;
        ids.append(id);
        QByteArray text = table->Text(id).toUtf8();
        text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t");
        again += QByteArray::number(id) + '\t' + text + '\n';
    }
    const std::optional<StringTable> reread = StringTable::Parse(again);
    if (!reread || reread->Ids().size() != ids.size())
        abort();
    for (const int id : ids)
        if (reread->Text(id) != table->Text(id))
            abort();
    return 0;
}
