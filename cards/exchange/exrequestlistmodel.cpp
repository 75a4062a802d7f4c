/*
 * Serves the waiting exchange requests to Qt views as a flat, read-only list. Fill replaces the
 * whole vector, so a row number or a reference from Request holds only until the next Fill or
 * Clear.
 */
#include "cards/exchange/exrequestlistmodel.h"

#include "cards/exchange/symbolrowdelegate.h"
#include "core/text/outsidetext.h"
#include "core/text/readablecaption.h"

int TExRequestListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TExRequestListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    switch (role) {
    case Qt::DisplayRole: return rows_[size_t(index.row())].name101;
    case Qt::AccessibleTextRole: return ReadableCaption(rows_[size_t(index.row())].name101);
    case Qt::ToolTipRole: return PlainToolTip(rows_[size_t(index.row())].name101);
    // Index into the picture list the page hands to its view, which has one entry.
    case TSymbolRowDelegate::PictureRole: return 0;
    default: return {};
    }
}

void TExRequestListModel::Fill(std::vector<tagEnumcard_n_oParam> requests)
{
    // The reset drops the view's selection, so the page has to choose a row again afterwards.
    beginResetModel();
    rows_ = std::move(requests);
    endResetModel();
}

void TExRequestListModel::Clear()
{
    Fill({});
}

int TExRequestListModel::FindByCardId(const QString& cardId) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].cardid == cardId)
            return int(i);
    return -1;
}
