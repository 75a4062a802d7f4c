#pragma once
#include <QImage>
#include <QStyledItemDelegate>

class QFontMetrics;

// Item data of a resource row (column 0 of a QTreeWidgetItem).
namespace resourcerow {
inline constexpr int kDatumIdRole = Qt::UserRole;
inline constexpr int kTickedRole = Qt::UserRole + 1;
inline constexpr int kRowHeight = 32;
}  // namespace resourcerow

// `text` as it fits into `width`: whole, or cut from the end and closed with "..." so that the
// cut text and the dots fit (the cutting stops at the empty text).
QString CutWithDots(const QString& text, int width, const QFontMetrics& metrics);

// Paints the rows of a company resource list: striped backgrounds, the tick in delete mode,
// the kind's picture, the title and the date, each cut with "..." to its column.
class TResourceRowPainter final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr QColor kOddRow{250, 250, 250};
    static constexpr QColor kEvenRow{239, 243, 239};
    static constexpr QColor kSelected{204, 220, 231};
    static constexpr int kLeft = 10;

    TResourceRowPainter(int restype, QObject* parent);

    void SetChecks(bool on) { checks_ = on; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QImage kindIcon_;
    QImage tickOff_;
    QImage tickOn_;
    bool checks_ = false;
};
