#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QStyledItemDelegate>

#include <functional>

// How a picker list paints its rows: a picture, then the caption cut to the room left, a line
// along the bottom.
struct TPickerRowStyle {
    int rowHeight = 36;
    int pictureLeft = 16;
    int pictureTop = -1;  // -1: centred vertically on the row
    int captionLeft = 40;
    QColor selected{213, 234, 255};  // invalid: selection is not shown
    QColor hot;                      // invalid: no hot row
    QColor line{224, 228, 237};
    QColor text{37, 39, 37};
    QFont font;
};

// Paints the rows of the member and approver pickers. The picture of a row and whether it is
// hot come from the owner; the caption is the row's display text, and its tool tip shows the
// whole caption when the row shows it cut.
class TPickerRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using PictureOf = std::function<const QImage&(const QModelIndex& index, bool selected, bool hot)>;
    using IsHot = std::function<bool(const QModelIndex& index)>;

    TPickerRowDelegate(TPickerRowStyle look, PictureOf picture, IsHot hot, QObject* parent);

    const TPickerRowStyle& Look() const { return look_; }
    // The caption as a row `rowWidth` wide draws it.
    QString DrawnCaption(const QString& caption, int rowWidth) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    TPickerRowStyle look_;
    PictureOf picture_;
    IsHot hot_;
};
