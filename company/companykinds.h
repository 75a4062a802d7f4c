#pragma once

// The kinds of the company page's rows; the frames of the company workspace name them too.
namespace rowkind {
inline constexpr int kUnknownFixedGroup = 0;  // a fixed group of a scope the page does not know
inline constexpr int kCompany = 1;
inline constexpr int kDirectory = 2;
inline constexpr int kClientPool = 3;
inline constexpr int kFirstFixedGroup = 4;
inline constexpr int kLastFixedGroup = 11;
inline constexpr int kDiscussionHeader = 12;
inline constexpr int kDiscussionGroup = 13;
inline constexpr int kNotices = 18;
inline constexpr int kShares = 19;
inline constexpr int kApprovals = 20;

constexpr bool IsFixedGroup(int kind)
{
    return kind >= kFirstFixedGroup && kind <= kLastFixedGroup;
}
}  // namespace rowkind

// Unread marks of the notices and shares rows: the resource kind that arrived.
namespace rowmark {
inline constexpr int kNone = 0;
inline constexpr int kNotice = 1;
inline constexpr int kShare = 11;
}  // namespace rowmark

// The row kind of a fixed group by its scope code (grouptype); 0 for a code the page does not
// know. The member views use it as the kind of their root node.
int FixGroupRowKind(int grouptype);

// Whether the fixed group's panel offers its notices: the scopes of a whole unit, a managed
// department and the subordinates always; the own department only for its heads (role 2 or 4).
bool FixGroupHasNotices(int grouptype, int role);
