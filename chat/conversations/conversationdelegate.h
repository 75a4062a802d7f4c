#pragma once
#include "chat/conversations/textstrips.h"
#include "shell/controls/controlcolours.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class TConversationModel;
class TConversationPictures;

// Paints the rows of the conversation list from their records and pictures: the hover and
// open-row grounds, the pinned rows' icons, each conversation's picture, name, time and
// last-message preview, the red dot of unread rows and the line under the pinned rows. Each row
// is kept as painted: the rows a push moves down are copied, not shaped again, and the row a
// push changes draws its new texts over its kept base.
class TConversationDelegate final : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 60;
    static inline const QColor kHoverColour{221, 230, 236};
    static inline const QColor kOpenColour{204, 220, 231};
    static inline const QColor kListColour{235, 241, 245};
    static inline const QColor kLineColour{184, 191, 197};
    static inline const QColor kTextColour{62, 58, 57};
    // Lighter than the name, yet 4.5:1 on each of the row's grounds, the open row's included.
    static inline const QColor kPreviewColour = kSecondaryTextColour;

    TConversationDelegate(const TConversationModel& model, TConversationPictures& pictures,
                          std::function<QModelIndex()> hotItem, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Texts measured for eliding since the delegate was made: a repaint of rows that did not
    // change measures none.
    int TextsMeasured() const { return measured_; }
    // Rows kept as painted: those the list shows and a few more, the least recently painted
    // going first.
    int RowsKept() const { return int(painted_.size()); }
    int TextsKept() const { return int(elided_.size()); }

private:
    // What a row's pixels under its changing parts come from: its ground, its picture or icon
    // and its name. A push changes the preview, the time and the dot, not these. The painting
    // reads a row only through its look, so whatever a row draws is compared before the kept
    // picture is used again: a field drawn but left out of the look could never repaint.
    struct BaseLook {
        QString name;
        QString fontKey;
        int pictureIndex = -1;  // into the list's pictures
        qint64 picture = 0;     // that picture's cache key: a picture replaced at its index
        int rowType = 0;
        QColor ground;
        QSize size;
        qreal pixelRatio = 1;
        bool operator==(const BaseLook&) const = default;
    };
    // Everything a row's pixels come from.
    struct RowLook {
        BaseLook base;
        QString preview;
        QString timeText;
        bool dot = false;
        bool lineBelow = false;
        bool operator==(const RowLook&) const = default;
    };
    struct PaintedRow {
        RowLook look;
        QPixmap base;
        QPixmap pixmap;
        quint64 used = 0;  // the paint that last drew it
    };
    // The fonts and measures of a row's second line, for one font on devices of one resolution:
    // a font made and measured on each paint would look its glyphs up in the font database
    // again each time.
    struct TopFonts {
        QFont font;
        int dpi = 0;
        int lineHeight = 0;  // of the row's font: the second line starts below it
        QFont small;
        QFontMetrics smallMetrics;
    };

    RowLook LookOf(int row, const QStyleOptionViewItem& option, const QModelIndex& index, qreal pixelRatio) const;
    QPixmap PaintBase(const BaseLook& look, const QFont& font) const;
    // The parts over the base, in the order a row is drawn: a conversation's time, preview and
    // dot, a pinned row's dot, and the line under the pinned rows.
    void PaintTop(QPainter* painter, const QRect& r, const RowLook& look, const QFont& font) const;
    // Kept until the font or the device's resolution changes, or the font database does; may
    // set the painter's font.
    const TopFonts& TopFontsFor(QPainter* painter, const QFont& font) const;
    // EllipsizeText of the text in the font of `metrics`, kept by font, room and text.
    QString Elided(const QString& text, int room, const QFontMetrics& metrics, const QString& fontKey) const;
    // The width of a text in the font of `metrics`, kept by font and text: the times of the rows
    // are few texts.
    int Advance(const QString& text, const QFontMetrics& metrics, const QString& fontKey) const;
    // The rows a list of the option's view shows at once, and a few to scroll back to.
    static int MostPainted(const QStyleOptionViewItem& option);
    // Leaves fewer than `most` rows kept, dropping the least recently painted.
    void ForgetLeastPainted(int most) const;
    void Forget();

    const TConversationModel& model_;
    TConversationPictures& pictures_;
    std::function<QModelIndex()> hotItem_;
    QImage redDot_;
    QImage systemIcon_;
    QImage companyIcon_;
    mutable QFont font_;
    mutable QString fontKey_;  // font_.key(), and of its small form below
    mutable QString smallKey_;
    mutable QHash<QString, QString> elided_;  // "font key|room|text" -> elided text
    mutable QHash<QString, int> advances_;    // "font key|text" -> width
    mutable TTextStrips timeStrips_;
    mutable std::optional<TopFonts> topFonts_;
    mutable QHash<QString, PaintedRow> painted_;  // peer id -> the row as last painted
    mutable quint64 paints_ = 0;
    mutable int measured_ = 0;
};
