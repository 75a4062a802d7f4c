/*
 * Holds the user's cards for a list view and keeps at most one of them ticked. Reset() replaces
 * all rows, Tick() moves the mark and tells the view, and SetCard() stores a downloaded card in
 * its row. Lookups answer a missing row with null or -1, and the methods that take a row ignore
 * one outside the list, so RowOf() can be passed straight on.
 */
#include "groups/grpcard/grpcardlistmodel.h"

#include "core/text/outsidetext.h"

void TGrpCardListModel::Reset(std::vector<tagEnumcard_sParam> cards)
{
    beginResetModel();
    rows_.clear();
    rows_.reserve(cards.size());
    for (tagEnumcard_sParam& c : cards)
        rows_.push_back({std::move(c), false});
    endResetModel();
}

// The pointer goes into rows_, so it is valid only until the next Reset().
const TGrpCardRow* TGrpCardListModel::Row(int row) const
{
    return row >= 0 && row < Count() ? &rows_[size_t(row)] : nullptr;
}

int TGrpCardListModel::RowOf(const QString& cardid) const
{
    for (int i = 0; i < Count(); ++i)
        if (rows_[size_t(i)].card.cardid == cardid)
            return i;
    return -1;
}

void TGrpCardListModel::Tick(int row)
{
    if (!Row(row))
        return;
    for (int i = 0; i < Count(); ++i) {
        const bool ticked = i == row;
        // Only rows whose tick changes are reported: moving it from row 0 to row 2 repaints those
        // two.
        if (rows_[size_t(i)].ticked == ticked)
            continue;
        rows_[size_t(i)].ticked = ticked;
        emit dataChanged(index(i), index(i), {TickedRole});
    }
}

int TGrpCardListModel::TickedRow() const
{
    for (int i = 0; i < Count(); ++i)
        if (rows_[size_t(i)].ticked)
            return i;
    return -1;
}

// Sends no dataChanged, because no role in data() shows the XML or the card type.
void TGrpCardListModel::SetCard(int row, const QString& xml, int cardType)
{
    if (!Row(row))
        return;
    rows_[size_t(row)].card.cardxml = xml;
    rows_[size_t(row)].card.cardtype = cardType;
}

int TGrpCardListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : Count();
}

QVariant TGrpCardListModel::data(const QModelIndex& index, int role) const
{
    const TGrpCardRow* r = Row(index.row());
    if (!r || index.parent().isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return r->card.alias;
    case Qt::ToolTipRole: return PlainToolTip(r->card.alias);
    case TickedRole: return r->ticked;
    default: return {};
    }
}
