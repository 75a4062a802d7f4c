/*
 * Holds the rows of a member list and answers what each row shows from whichever entry it carries,
 * a contact taking precedence over a member. Rows come in through Reset and InsertAfter, which key
 * them before they are stored. Whoever loads an avatar keeps the key instead of the row number,
 * and SetPicture looks up where that row stands by then.
 */
#include "groups/page/memberlistmodel.h"

#include <algorithm>

TMemberRowKind TMemberRow::Kind() const
{
    if (contact)
        return TMemberRowKind::Contact;
    // A row with neither entry counts as a Person, and its texts are empty.
    return member && member->member.type == 1 ? TMemberRowKind::Company : TMemberRowKind::Person;
}

QString TMemberRow::Name() const
{
    return contact ? contact->contact.name101 : member ? member->member.name101 : QString();
}

QString TMemberRow::Company() const
{
    return contact ? contact->contact.company102 : member ? member->member.company102 : QString();
}

QString TMemberRow::AvatarId() const
{
    return contact ? contact->contact.cardid : member ? member->member.id : QString();
}

int TMemberRow::MyLevel() const
{
    return contact ? contact->viewerLevel : member ? member->member.viewerlevel : 0;
}

int TMemberRow::MemberLevel() const
{
    // A contact reports 0 here even if its row carries a member too.
    return !contact && member ? member->member.memlevel : 0;
}

// The counter runs on across resets: after a first list with keys 0 to 2, the next one starts at
// 3.
void TMemberListModel::GiveKeys(std::vector<TMemberRow>& rows)
{
    for (TMemberRow& r : rows)
        r.key = nextKey_++;
}

void TMemberListModel::Reset(std::vector<TMemberRow> rows)
{
    GiveKeys(rows);
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TMemberListModel::InsertAfter(int after, std::vector<TMemberRow> rows)
{
    // An `after` of -1 inserts before the first row and Count() - 1 appends. An empty insert must
    // stop here, since its last row would lie before its first.
    if (rows.empty() || after < -1 || after >= Count())
        return;
    GiveKeys(rows);
    beginInsertRows({}, after + 1, after + int(rows.size()));
    rows_.insert(rows_.begin() + (after + 1), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    endInsertRows();
}

void TMemberListModel::RemoveAfter(int after, int count)
{
    // Cut to the rows that follow: with 10 rows, after 7 and count 5, two are removed. A negative
    // `after` is refused, so row 0 stays.
    count = std::min(count, Count() - after - 1);
    if (after < 0 || count <= 0)
        return;
    beginRemoveRows({}, after + 1, after + count);
    rows_.erase(rows_.begin() + (after + 1), rows_.begin() + (after + 1 + count));
    endRemoveRows();
}

const TMemberRow* TMemberListModel::Row(int row) const
{
    return row >= 0 && row < Count() ? &rows_[size_t(row)] : nullptr;
}

int TMemberListModel::RowOfKey(int key) const
{
    const auto it = std::find_if(rows_.begin(), rows_.end(), [key](const TMemberRow& r) { return r.key == key; });
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

bool TMemberListModel::SetPicture(int key, const QPixmap& picture)
{
    const int row = RowOfKey(key);
    if (row < 0)
        return false;
    rows_[size_t(row)].picture = picture;
    // The row no longer waits for an avatar; the signal below makes attached views repaint it.
    rows_[size_t(row)].wantsAvatar = false;
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {Qt::DecorationRole});
    return true;
}

int TMemberListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : Count();
}

QVariant TMemberListModel::data(const QModelIndex& index, int role) const
{
    const TMemberRow* r = Row(index.row());
    if (!r || !index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return r->Name();
    return {};
}
