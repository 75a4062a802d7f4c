#pragma once
#include <QList>
#include <QString>

// The texts that tell the user there is nothing (no card of their own, no groups, no members, no
// requests, no search results), listed in resources/strings/nothing.txt. A window shows one only
// on the answer the list names, the service's own word that there is nothing; a read that failed
// tells its failure instead (TListState). Any thread.
QString NothingText(int id);

// The ids of the list.
const QList<int>& NothingTextIds();
