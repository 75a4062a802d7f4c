#pragma once
#include "shell/controls/controlcolours.h"

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

class TClientNodeModel;

// Paints the client-card rows, 60 pixels each: the background by hover and check mark, the
// card's name (underlined while the mouse is on it) over its company, and a bottom line.
class TClientCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 60;
    static constexpr int kTextLeft = 20;
    static constexpr int kNameTop = 10;
    static constexpr int kCompanyTop = 30;
    static constexpr QColor kHotColour{235, 245, 255};
    static constexpr QColor kCheckedColour{213, 234, 255};
    static constexpr QColor kLineColour{224, 228, 237};
    static constexpr QColor kNameColour{13, 13, 13};
    static constexpr QColor kCompanyColour = kSecondaryTextColour;

    TClientCardDelegate(const TClientNodeModel& model, QObject* parent);

    const QFont& NameFont() const { return font_; }
    // Where the cut name of a row is drawn: from 20 pixels in, its cut width wide, from 10
    // pixels down as high as a line of the list's font.
    QRect NameRect(const QRect& row, const QString& name) const;
    QString CutText(const QString& text, const QFont& font, int rowWidth) const;

    void SetHot(int row, bool onName);
    int HotRow() const { return hotRow_; }
    bool OnName() const { return onName_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TClientNodeModel& model_;
    QFont font_;
    QFont companyFont_;
    int hotRow_ = -1;
    bool onName_ = false;
};
