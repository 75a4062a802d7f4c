#pragma once
#include "records/fixedgrouprecords.h"

#include <QTreeWidgetItem>

#include <cstdint>

// A row of a company resource list: the title (column 0, with the row's id under
// resourcerow::kDatumIdRole) and the upload time (column 1). The texts a row shows are made when
// the list asks for them, which it does for the rows it paints: a page of thousands costs what
// is shown, not a date text and a hint for every row.
class TResourceItem final : public QTreeWidgetItem {
public:
    explicit TResourceItem(const tagGroupEnumResourceParam& row);

    QVariant data(int column, int role) const override;

private:
    QString title_;
    QString datumId_;
    std::int64_t uploadDate_ = 0;
};
