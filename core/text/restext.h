#pragma once
#include "core/text/stringtable.h"

#include <QString>

// The text of string-table id `id` in the chosen language: from the language table in
// force, or from the program's own Simplified Chinese table when none is set. An id
// without an entry gives the empty text. Any thread.
QString LoadResText(int id);

// The same for the card designer's texts (ids 10001 and up) and the card table in force.
QString LoadCardResText(int id);

// The language id of the table in force (its string 97, a hexadecimal id: 2052, 1028,
// 1033, ...), 2052 for the program's own table.
int ResLanguageId();

// The language table in force (the chosen language's file), or nullptr for the program's
// own table. Set once at start-up by the data module; readable from any thread.
StringTablePtr ResModule();
void SetResModule(StringTablePtr table);
StringTablePtr CardResModule();
void SetCardResModule(StringTablePtr table);

// The program's own Simplified Chinese tables, compiled in.
const StringTable& OwnStringTable();
const StringTable& OwnCardStringTable();
