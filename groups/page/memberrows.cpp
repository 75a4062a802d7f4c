/*
 * Works out where the parts of a member row lie and which of them react to a point. RowSpots lays
 * out every spot regardless of what the row offers, and HitTestRow then filters the icons through
 * OfferedActions. Everything is computed from the arguments, with no state kept between calls, so
 * painter and hit test agree as long as they pass the same values.
 */
#include "groups/page/memberrows.h"

#include <utility>

namespace {

constexpr int kMemberRowsManager = 10;
// Left edges of the icons, measured back from the row's right edge. They are 28 px apart, so wider
// icons would overlap; with the right edge at 600 they start at 254, 282 and 310.
constexpr std::array<int, 3> kActionOffsets{346, 318, 290};
// The action of each icon of TMemberRowSpots::actions and the spot it is.
constexpr std::array<std::pair<TMemberAction, MemberRowSpot>, 3> kActionSpots{{
    {kActionMessage, MemberRowSpot::Message},
    {kActionExchange, MemberRowSpot::Exchange},
    {kActionRemove, MemberRowSpot::Remove},
}};

}  // namespace

unsigned OfferedActions(TMemberRowKind kind, int myLevel, int memberLevel)
{
    // Any viewer level other than 0 counts as a manager's. Such a viewer gets 2 + 4 + 8 = 14 for a
    // Person of level 0, but 6 for one of level 10.
    const bool ordinary = myLevel == 0;
    const bool removable = memberLevel != kMemberRowsManager;
    switch (kind) {
    case TMemberRowKind::Person:
        return kActionMessage | kActionExchange | (!ordinary && removable ? kActionRemove : 0u);
    // A manager looking at a company of level 10 is offered nothing at all.
    case TMemberRowKind::Company: return ordinary ? kActionMessage : (removable ? kActionRemove : 0u);
    case TMemberRowKind::Contact: return kActionExchange;
    }
    return 0;
}

int RowPictureLeft(const QRect& row, TMemberRowKind kind)
{
    return row.left() + (kind == TMemberRowKind::Contact ? 65 : 18);
}

int RowTextLeft(const QRect& row, TMemberRowKind kind)
{
    // With the row at left 0, text starts at 80 for members and 127 for contacts.
    return RowPictureLeft(row, kind) + kMemberPictureSize + 10;
}

TMemberRowSpots RowSpots(const QRect& row, TMemberRowKind kind, int nameWidth, const TMemberRowMetrics& m)
{
    // Edges as the row's outer bounds: right and bottom lie just past the last pixel.
    const int right = row.left() + row.width();
    const int h = row.height();
    TMemberRowSpots s;
    s.name = QRect(RowTextLeft(row, kind), row.top() + (h / 2 - m.textHeight) / 2, nameWidth, m.textHeight);
    // A fixed 20 px square that ends 20 px before the right edge; its top follows the text height,
    // not the icon.
    s.more = QRect(right - 40, row.top() + (h - m.textHeight) / 2, 20, 20);
    for (size_t i = 0; i < 3; ++i) {
        const QSize icon = m.actionIcons[i];
        s.actions[i] = QRect(QPoint(right - kActionOffsets[i], row.top() + (h - icon.height()) / 2), icon);
    }
    return s;
}

MemberRowSpot HitTestRow(const QRect& row, TMemberRowKind kind, int myLevel, int memberLevel, bool detailMode,
                         int nameWidth, const TMemberRowMetrics& m, const QPoint& p)
{
    if (!row.isValid())
        return MemberRowSpot::None;
    const TMemberRowSpots s = RowSpots(row, kind, nameWidth, m);
    // Tested first and in both modes, so the name wins where it overlaps another spot.
    if (s.name.contains(p))
        return MemberRowSpot::Name;
    if (detailMode)
        return s.more.contains(p) ? MemberRowSpot::More : MemberRowSpot::None;
    const unsigned offered = OfferedActions(kind, myLevel, memberLevel);
    for (size_t i = 0; i < kActionSpots.size(); ++i)
        if (s.actions[i].contains(p))
            return offered & kActionSpots[i].first ? kActionSpots[i].second : MemberRowSpot::None;
    return MemberRowSpot::None;
}
