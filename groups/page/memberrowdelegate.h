#pragma once
#include "groups/page/memberrows.h"

#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <QHash>

#include <array>

class TMemberListModel;
struct TMemberRow;

// Paints a member list row: avatar, name (with the manager suffix) over the company name, the
// company arrow, and on the row under the mouse the action icons the row offers, or the more
// icon while a detail panel is shown.
class TMemberRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    TMemberRowDelegate(const TMemberListModel& model, QObject* parent);

    // The first line of a row: the name, for a manager followed by "[" + 504 + "]".
    QString NameLine(const TMemberRow& row) const;
    // A line as drawn in `rect`: cut with an ellipsis where it would run under the icons.
    QString Drawn(const QString& line, const TMemberRow& row, const QRect& rect) const;
    int NameLineWidth(const TMemberRow& row, const QRect& rect) const;
    const TMemberRowMetrics& Metrics() const { return metrics_; }
    const QFont& Font() const { return font_; }

    // The spot of row `row` (drawn in `rect`) under `pos`.
    MemberRowSpot Hit(int row, const QRect& rect, const QPoint& pos) const;

    void SetMouse(const QPoint& pos, int hotRow);
    int HotRow() const { return hotRow_; }
    void SetDetailMode(bool on) { detailMode_ = on; }
    bool DetailMode() const { return detailMode_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void PaintActions(QPainter* painter, const TMemberRow& row, const QRect& rect) const;

    const TMemberListModel& model_;
    QFont font_;
    QFont underlined_;
    TMemberRowMetrics metrics_;
    QString managerSuffix_;
    std::array<QPixmap, 6> icons_;  // message, exchange, remove; then the same under the mouse
    QPixmap arrowDown_;
    QPixmap arrowLeft_;
    QPixmap moreOn_;
    QPixmap moreDef_;
    // The name line's drawn width by row key, for the row width and mode it was measured at: the hit
    // test asks for it at every mouse move.
    struct MeasuredLine {
        int rowWidth = -1;
        bool detailMode = false;
        int width = 0;
    };
    mutable QHash<int, MeasuredLine> nameLineWidths_;
    QPoint mouse_{-1, -1};
    int hotRow_ = -1;
    bool detailMode_ = false;
};
