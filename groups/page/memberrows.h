#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// Where the spots of a member list row lie and which of them answer, as plain functions of
// the row, so the hit test can be checked without a list.

enum class TMemberRowKind { Person, Company, Contact };

// The actions a row offers in list mode.
enum TMemberAction : unsigned { kActionMessage = 1u << 1, kActionExchange = 1u << 2, kActionRemove = 1u << 3 };

// Person rows of ordinary members offer message and exchange; managers may also remove
// anyone but another manager. Company rows offer the message to ordinary members and the
// removal to managers; contact rows only the exchange.
unsigned OfferedActions(TMemberRowKind kind, int myLevel, int memberLevel);

// The sizes the spots take from the row's look.
struct TMemberRowMetrics {
    int textHeight = 0;                  // height of "A" in the row font
    std::array<QSize, 3> actionIcons{};  // message, exchange, remove
};

// The part of a member row a point falls on: the more spot in detail mode, the action icons in
// list mode.
enum class MemberRowSpot { None, Name, More, Message, Exchange, Remove };

struct TMemberRowSpots {
    QRect name;
    QRect more;
    std::array<QRect, 3> actions{};  // message, exchange, remove
};

inline constexpr int kMemberRowHeight = 52;
inline constexpr int kMemberPictureSize = 52;

// Left edge of the row's picture: members at 18, contacts indented to 65.
int RowPictureLeft(const QRect& row, TMemberRowKind kind);
// Left edge of the row's texts.
int RowTextLeft(const QRect& row, TMemberRowKind kind);

TMemberRowSpots RowSpots(const QRect& row, TMemberRowKind kind, int nameWidth, const TMemberRowMetrics& m);

// The spot under `p`; an action the row does not offer is no spot.
MemberRowSpot HitTestRow(const QRect& row, TMemberRowKind kind, int myLevel, int memberLevel, bool detailMode,
                         int nameWidth, const TMemberRowMetrics& m, const QPoint& p);
