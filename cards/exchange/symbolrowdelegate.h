#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QStyledItemDelegate>

// Paints a row of the exchange lists: the selection colour or the list colour, a symbol
// picture in a 36-pixel box at the left and the caption after it, shortened with "..." to the
// room left. The model gives the caption (display role) and the picture's index (PictureRole).
class TSymbolRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int PictureRole = Qt::UserRole + 1;
    static constexpr int kPictureBox = 36;

    // `textLeft`: where the caption starts, from the row's left edge.
    TSymbolRowDelegate(QList<QImage> pictures, int rowHeight, int textLeft, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The caption as painted in a row `width` pixels wide.
    QString ShownCaption(const QString& caption, int width) const;
    static QFont RowFont();

private:
    QList<QImage> pictures_;
    QFont font_;
    QFontMetrics metrics_;  // made once: building metrics costs a font lookup on every paint
    int rowHeight_;
    int textLeft_;
};
