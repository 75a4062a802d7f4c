#pragma once
#include "records/companyrecords.h"
#include "records/fixedgrouprecords.h"
#include "records/grouprecords.h"

#include <QAbstractListModel>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// What a member view has fetched: a page of a discussion group's members, or all of a fixed
// group's, and under each department among them its members, level by level. Cards are kept as
// fetched.

struct TDeptMemberNode;
using TDeptLevel = std::vector<std::unique_ptr<TDeptMemberNode>>;

// One member of a department (row kind 14): a person (type 0), a sub-department (type 1) or
// neither.
struct TDeptMemberNode {
    tagEnumDepartMemberParam member;
    std::optional<TDeptLevel> members;  // a sub-department's level once fetched
    QString cardXml;
    int cardType = 0;
};

// One member of the group (row kind 16): a person (type 0) or a department.
struct TGroupMemberNode {
    tagEnumGroupMemberParam member;
    std::optional<TDeptLevel> members;
    QString cardXml;
    int cardType = 0;
    int hasex = 0;  // from the last card fetch: the user already holds the member's card
};

// One member of a fixed group (row kind 15): a person (type 0) or a department.
struct TFixMemberNode {
    tagEnumfixgroupmemberParam member;
    std::optional<TDeptLevel> members;
    QString cardXml;
    int cardType = 0;
};

using TFixMemberList = std::vector<std::unique_ptr<TFixMemberNode>>;

// A fixed group's members as last fetched. The company page keeps one per fixed group, so a
// panel made again for the group shows them without asking the service.
struct TFixGroupCache {
    std::optional<TFixMemberList> members;
};

struct TGroupPage {
    int page = 1;
    int total = 0;
    std::vector<std::unique_ptr<TGroupMemberNode>> members;
};

namespace deptview {
inline constexpr int kGroupNode = 13;
inline constexpr int kDepartMemberRow = 14;
inline constexpr int kFixMemberRow = 15;
inline constexpr int kGroupMemberRow = 16;
inline constexpr int kPageSize = 30;
inline constexpr int kAdministrator = 10;

// The page bar's page count for `total` members.
int PageCount(int total);
}  // namespace deptview

// One row: a member of the group or of a department; the node stays with the view's cache,
// which outlives the rows that show it.
struct TDeptCardRow {
    int kind = 0;
    TGroupMemberNode* groupMember = nullptr;  // kind 16
    TDeptMemberNode* departMember = nullptr;  // kind 14
    int type = 0;
    QString caption;
    bool administrator = false;
    TFixMemberNode* fixMember = nullptr;  // kind 15
    // Drawn in grey after the caption: a person's title or company in a fixed group's view.
    QString second{};

    // The id a person's card is fetched with, or a department is opened with.
    QString Id() const;
    bool IsPerson() const { return type == 0; }
};

class TDeptCardModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void SetRows(std::vector<TDeptCardRow> rows);
    int Count() const { return int(rows_.size()); }
    const TDeptCardRow* Row(int row) const;
    void Changed(int row);

    static std::vector<TDeptCardRow> GroupRows(const TGroupPage& page);
    // `titles`: people's rows carry their title as the second text.
    static std::vector<TDeptCardRow> DepartmentRows(const TDeptLevel& level, bool titles = false);
    // People's rows carry their company as the second text.
    static std::vector<TDeptCardRow> FixedGroupRows(const TFixMemberList& members);

private:
    std::vector<TDeptCardRow> rows_;
};
