#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

// How the resource rows are drawn; the frame changes it (check boxes, column widths, the hot
// row) and the delegate reads it. The title's extent comes from the same function for painting
// and for hit tests, so a click lands where the underline shows.
struct TResourceRowStyle {
    static constexpr int kRowHeight = 40;

    bool checkBoxes = false;
    int titleColumnWidth = 566;
    int dateColumnWidth = 184;
    QImage checkDef;
    QImage checkDown;
    QImage checkOn;
    QPersistentModelIndex hot;
    bool overTitle = false;

    TResourceRowStyle();

    QFont TitleFont() const { return titleFont_; }
    QFont SmallFont() const { return smallFont_; }
    const QFontMetrics& TitleMetrics() const { return titleMetrics_; }
    const QFontMetrics& SmallMetrics() const { return smallMetrics_; }
    int TextOffset() const { return checkBoxes ? 56 : 18; }
    // The title as drawn in a list `listWidth` wide.
    QString ShownTitle(const QString& title, int listWidth) const;
    // Where that title is drawn in `row`.
    QRect TitleRect(const QRect& row, const QString& title, int listWidth) const;

private:
    // Made once: building metrics costs a font lookup on every paint and hit test.
    QFont titleFont_;
    QFont smallFont_;
    QFontMetrics titleMetrics_;
    QFontMetrics smallMetrics_;
};

class TResourceRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    TResourceRowDelegate(const TResourceRowStyle& look, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TResourceRowStyle& look_;
};
