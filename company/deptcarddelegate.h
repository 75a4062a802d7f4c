#pragma once
#include <QFont>
#include <QImage>
#include <QStyledItemDelegate>

class TDeptCardModel;

// Paints the rows of a member view: 36 pixels high, the member's icon, the name as a link
// (underlined while the mouse is on it), the administrator tag or the grey second text, and a
// bottom line. The hot row is the one under the mouse.
class TDeptCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;
    static constexpr int kCaptionLeft = 50;

    TDeptCardDelegate(const TDeptCardModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the caption of a row drawn in `rect` lies: the click and hover target.
    QRect NameRect(const QRect& rect, const QString& caption) const;
    // Where a row's second text starts, from the row's left, after a caption `captionWidth`
    // wide as drawn: short names share one column, longer ones push it right.
    static int SecondTextLeft(int captionWidth);

    void SetHot(int row, bool overName);
    int HotRow() const { return hotRow_; }
    bool OverName() const { return overName_; }
    const QFont& Font() const { return font_; }

private:
    const TDeptCardModel& model_;
    QFont font_;
    QFont secondFont_;
    QImage departmentIcon_;
    QImage cardIcon_;
    QString adminTag_;
    int hotRow_ = -1;
    bool overName_ = false;
};
