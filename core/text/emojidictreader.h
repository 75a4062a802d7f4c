#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

// Reads an emoji dictionary: every element child named "dict" of the document element makes
// one table, in document order; inside it the "e" children of its "array" children (several
// arrays feed one table) give the table's keys. Other elements and other nodes are skipped.
// Nothing when the document does not parse; `error` then says why.
std::optional<QList<QStringList>> ReadEmojiDict(QIODevice& in, QString* error = nullptr);
