#pragma once
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>

class TCompanyRowModel;

// Paints the company page's 36-pixel rows: background by hover and selection, the kind's icon,
// the caption cut to its room, the header's arrow, the red point of an unread mark and the
// administrator icon of a discussion group the user administers.
class TCompanyRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;
    static constexpr QColor kHotColour{221, 230, 236};
    static constexpr QColor kSelectedColour{202, 216, 227};
    static constexpr QColor kListColour{240, 244, 246};
    static constexpr QColor kTextColour{29, 27, 27};

    TCompanyRowDelegate(const TCompanyRowModel& model, QObject* parent);

    // The administrator icon's click box of a row: from 30 to 12 pixels left of its right edge,
    // the row's full height.
    static QRect AdminIconBox(const QRect& row);
    // Where the caption of `row` (a row of the model) starts, and how wide it may be drawn.
    int CaptionLeft(int row) const;
    int CaptionRoom(int row, int rowWidth) const;
    // The caption as it is drawn in a row `rowWidth` wide.
    QString DrawnCaption(int row, int rowWidth) const;
    QFont FontOf(int row) const;
    // The whole caption when the row shows it cut, else the empty text.
    QString ToolTipOf(int row, int rowWidth) const;

    // The row under the mouse (-1 when none) and whether the mouse is in its administrator icon.
    void SetHot(int row, bool inAdminIcon);
    int HotRow() const { return hotRow_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    const QImage& Picture(const char* name) const;
    static const char* IconName(int kind);

    const TCompanyRowModel& model_;
    QFont font_;
    QFont bold_;
    QHash<QString, QImage> pictures_;
    int hotRow_ = -1;
    bool hotInIcon_ = false;
};
