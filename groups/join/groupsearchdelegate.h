#pragma once
#include <QFont>
#include <QPoint>
#include <QStyledItemDelegate>

#include <array>

class QFontMetrics;
class TGroupSearchModel;

// Paints a found group as one 40-pixel row: group number, name and introduction, each cut to
// its column, and the join button, whose look follows the mouse.
class TGroupSearchDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kTextLeft = 23;
    static constexpr QSize kButtonSize{64, 22};

    TGroupSearchDelegate(const TGroupSearchModel& model, QObject* parent);

    // `text` as it fits `width`: whole when it fits, else shortened from its end until it
    // and "..." fit, with "..." appended.
    static QString CutToWidth(const QFontMetrics& fm, const QString& text, int width);

    // Columns 0-3: number, name, introduction, button.
    int ColumnWidth(int column) const { return widths_[size_t(column)]; }
    void SetColumnWidth(int column, int width) { widths_[size_t(column)] = width; }
    // Where column 0-2's text of the row at `row` starts and how wide it may be.
    QRect TextRect(const QRect& row, int column) const;
    QRect ButtonRect(const QRect& row) const;
    // The three texts of `row` as they are drawn.
    QStringList DrawnTexts(int row) const;

    const QFont& Font() const { return font_; }
    // Viewport position of the mouse, or a point outside every row when it has left.
    void SetMouse(const QPoint& pos, int hotRow);
    int HotRow() const { return hotRow_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString FieldText(int row, int column) const;

    const TGroupSearchModel& model_;
    std::array<int, 4> widths_{125, 183, 336, 121};
    QFont font_;
    QPoint mouse_{-1, -1};
    int hotRow_ = -1;
};
