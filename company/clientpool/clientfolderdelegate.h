#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QStyledItemDelegate>

class TClientNodeModel;
struct TClientNode;

// Paints the 35-pixel rows of a client-folder list: the background by hover and mark, the
// folder picture (after a radio mark in a picker), the name cut to the first column and
// underlined while the mouse is on it, and a number in the second column.
class TClientFolderDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 35;
    static constexpr QColor kLineColour{224, 228, 237};
    static constexpr QColor kTextColour{13, 13, 13};

    struct Look {
        bool radio = false;  // a picker's rows: radio mark, green fills
        int nameLeft = 50;
        QColor hot;
        QColor checked;
    };
    static Look BrowserLook();
    static Look PickerLook();

    TClientFolderDelegate(const TClientNodeModel& model, const Look& look, QObject* parent);

    const QFont& Font() const { return font_; }
    const Look& RowLook() const { return look_; }
    void SetFirstColumnWidth(int width) { firstColumnWidth_ = width; }
    // Where the row's cut name is drawn, vertically centred.
    QRect NameRect(const QRect& row, const QString& name) const;
    // The number shown in the second column of a node's row.
    static int Count(const TClientNode& node, bool picker);

    void SetHot(int row, bool onName);
    int HotRow() const { return hotRow_; }
    bool OnName() const { return onName_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TClientNodeModel& model_;
    Look look_;
    QFont font_;
    QImage folder_;
    QImage radioOff_;
    QImage radioHot_;
    QImage radioOn_;
    int firstColumnWidth_ = 450;
    int hotRow_ = -1;
    bool onName_ = false;
};
