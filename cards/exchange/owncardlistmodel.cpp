/*
 * Holds the user's cards as one vector of rows and serves them to a list view with
 * TSymbolRowDelegate's picture role. Fill() and Clear() swap the whole vector inside a model
 * reset, so indexes and rows taken earlier no longer hold afterwards. CacheCard() and
 * FindByCardId() work on the rows of the latest Fill().
 */
#include "cards/exchange/owncardlistmodel.h"

#include "cards/exchange/symbolrowdelegate.h"
#include "core/text/outsidetext.h"
#include "core/text/readablecaption.h"

int TOwnCardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TOwnCardListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const Row& r = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return r.isDefault ? r.card.alias + suffix_ : r.card.alias;
    case Qt::AccessibleTextRole: return ReadableCaption(r.isDefault ? r.card.alias + suffix_ : r.card.alias);
    case Qt::ToolTipRole: return PlainToolTip(r.isDefault ? r.card.alias + suffix_ : r.card.alias);
    // An index into the delegate's picture list: 0 for the default card's picture, 1 for the
    // others'.
    case TSymbolRowDelegate::PictureRole: return r.isDefault ? 0 : 1;
    default: return {};
    }
}

void TOwnCardListModel::Fill(std::vector<tagEnumcard_sParam> cards, const QString& defaultId, const QString& suffix)
{
    beginResetModel();
    rows_.clear();
    suffix_ = suffix;
    rows_.reserve(cards.size());
    for (tagEnumcard_sParam& card : cards) {
        // With no default set, a card with an empty id must not pass for the default one.
        const bool isDefault = !defaultId.isEmpty() && card.cardid == defaultId;
        if (isDefault)
            rows_.insert(rows_.begin(), Row{std::move(card), true});
        else
            rows_.push_back(Row{std::move(card), false});
    }
    endResetModel();
}

void TOwnCardListModel::Clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

// No dataChanged is emitted, since data() shows neither the XML nor the type. A row out of range
// is ignored.
void TOwnCardListModel::CacheCard(int row, const QString& xml, int cardtype)
{
    if (row < 0 || row >= Count())
        return;
    rows_[size_t(row)].card.cardxml = xml;
    rows_[size_t(row)].card.cardtype = cardtype;
}

int TOwnCardListModel::FindByCardId(const QString& cardId) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].card.cardid == cardId)
            return int(i);
    return -1;
}
