#pragma once
#include <QFont>
#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>

#include <functional>

class TConversationModel;
class TConversationPictures;

// Paints the rows of the conversation list from their records and pictures: the hover and
// open-row grounds, the pinned rows' icons, each conversation's picture, name, time and
// last-message preview, the red dot of unread rows and the line under the pinned rows.
class TConversationDelegate final : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 60;
    static inline const QColor kHoverColour{221, 230, 236};
    static inline const QColor kOpenColour{204, 220, 231};
    static inline const QColor kListColour{235, 241, 245};
    static inline const QColor kLineColour{184, 191, 197};
    static inline const QColor kTextColour{62, 58, 57};
    static inline const QColor kPreviewColour{150, 151, 151};

    TConversationDelegate(const TConversationModel& model, TConversationPictures& pictures,
                          std::function<QModelIndex()> hotItem, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void PaintPinned(QPainter* painter, const QRect& r, int row) const;
    void PaintConversation(QPainter* painter, const QRect& r, int row) const;
    // EllipsizeText of the text in the painter's font, kept: a repaint of a row that did not
    // change measures nothing again.
    QString Elided(const QString& text, int room, const QFontMetrics& metrics, bool small) const;

    const TConversationModel& model_;
    TConversationPictures& pictures_;
    std::function<QModelIndex()> hotItem_;
    QImage redDot_;
    QImage systemIcon_;
    QImage companyIcon_;
    mutable QFont elidedFont_;
    mutable QHash<QString, QString> elided_[2];  // normal and small font: "room|text" -> elided
};
