/*
 * Keeps a row's raw title, id and time and answers the view's queries from them, building the date
 * text on demand.
 */
#include "company/resources/resourceitem.h"

#include "company/resources/resourcerowpainter.h"
#include "core/base/timeutil.h"
#include "core/text/outsidetext.h"

TResourceItem::TResourceItem(const tagGroupEnumResourceParam& row)
    : QTreeWidgetItem(QTreeWidgetItem::UserType), title_(row.title), datumId_(row.datumid), uploadDate_(row.uploaddate)
{}

QVariant TResourceItem::data(int column, int role) const
{
    if (column == 0 && role == Qt::DisplayRole)
        return title_;
    if (column == 0 && role == Qt::ToolTipRole)
        return PlainToolTip(title_);
    if (column == 0 && role == resourcerow::kDatumIdRole)
        return datumId_;
    if (column == 1 && role == Qt::DisplayRole)
        return UnixMsToDateTime(uploadDate_).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Other roles, such as the delete tick, live in the base item, where setData() stores them.
    return QTreeWidgetItem::data(column, role);
}
