/*
 * Turns fetched member nodes into flat display rows and serves them to a list view. The three
 * static builders copy the caption and type but keep a plain pointer to the node, so the nodes
 * must stay alive as long as the rows. SetRows then replaces the model's content in one step, and
 * Row gives the delegate access to more than the display text that data offers.
 */
#include "company/deptcardrows.h"

#include "core/base/textutil.h"

// An empty list still has one page: 0 and 30 members give 1, 31 give 2.
int deptview::PageCount(int total)
{
    return total < kPageSize ? 1 : CeilDiv(total, kPageSize);
}

// The builders below set one node pointer per row, so the order of these tests does not matter for
// their rows. A row without a node gives an empty id.
QString TDeptCardRow::Id() const
{
    if (groupMember)
        return groupMember->member.id;
    if (fixMember)
        return fixMember->member.id;
    return departMember ? departMember->member.generalid : QString();
}

int TDeptCardModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : Count();
}

QVariant TDeptCardModel::data(const QModelIndex& index, int role) const
{
    const TDeptCardRow* r = Row(index.row());
    if (!r || index.column() != 0)
        return {};
    if (role == Qt::DisplayRole)
        return r->caption;
    return {};
}

// The reset makes attached views drop their selection and current row. Pointers obtained from Row
// before this call are no longer valid.
void TDeptCardModel::SetRows(std::vector<TDeptCardRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Checks the range, so an invalid index with row -1 yields null instead of reading outside the
// vector.
const TDeptCardRow* TDeptCardModel::Row(int row) const
{
    return row >= 0 && row < Count() ? &rows_[std::size_t(row)] : nullptr;
}

void TDeptCardModel::Changed(int row)
{
    if (Row(row))
        emit dataChanged(index(row), index(row));
}

std::vector<TDeptCardRow> TDeptCardModel::GroupRows(const TGroupPage& page)
{
    std::vector<TDeptCardRow> rows;
    rows.reserve(page.members.size());
    for (const auto& m : page.members) {
        rows.push_back({deptview::kGroupMemberRow, m.get(), nullptr, m->member.type, m->member.name101,
                        m->member.memlevel >= deptview::kAdministrator});
    }
    return rows;
}

std::vector<TDeptCardRow> TDeptCardModel::DepartmentRows(const TDeptLevel& level, bool titles)
{
    std::vector<TDeptCardRow> rows;
    rows.reserve(level.size());
    for (const auto& m : level) {
        rows.push_back({deptview::kDepartMemberRow, nullptr, m.get(), m->member.type, m->member.name, false});
        // Sub-departments get no second text even when titles are asked for.
        if (titles && m->member.type == 0)
            rows.back().second = m->member.title;
    }
    return rows;
}

std::vector<TDeptCardRow> TDeptCardModel::FixedGroupRows(const TFixMemberList& members)
{
    // The vector is created at full size and filled by index. Fields are set by name here, and a
    // department's second text stays empty.
    std::vector<TDeptCardRow> rows(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        const tagEnumfixgroupmemberParam& m = members[i]->member;
        TDeptCardRow& row = rows[i];
        row.kind = deptview::kFixMemberRow;
        row.fixMember = members[i].get();
        row.type = m.type;
        row.caption = m.name101;
        if (m.type == 0)
            row.second = m.company102;
    }
    return rows;
}
