#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One language's string table: lines "id<TAB>text" in UTF-8, texts with the escapes
// \n, \t and \\; blank lines and lines starting with '#' are skipped. Immutable once
// built, so any thread may read it.
class StringTable {
public:
    // Empty when the bytes hold a malformed line (no tab, an id that is not a number,
    // an unknown escape) or the same id twice: a damaged table is refused as a whole.
    static std::optional<StringTable> Parse(const QByteArray& bytes, QString* error = nullptr);
    static std::optional<StringTable> Load(const QString& path, QString* error = nullptr);

    // The text of `id`; an id without an entry gives the empty text.
    QString Text(int id) const { return texts_.value(id); }
    bool Contains(int id) const { return texts_.contains(id); }
    QList<int> Ids() const;

private:
    QHash<int, QString> texts_;
};

using StringTablePtr = std::shared_ptr<const StringTable>;
