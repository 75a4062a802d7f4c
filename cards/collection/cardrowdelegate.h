#pragma once
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QStyledItemDelegate>

class TCardListModel;

// The collection's order: by name from the service, or by receive time from the local card
// cache, whose rows show that time.
enum class CardListOrder { ByName, ByTime };

// What the card rows are painted with, owned by the collection page.
struct TCardRowStyle {
    CardListOrder order = CardListOrder::ByName;
    bool checkBoxes = false;  // multi-select mode
    QImage defaultThumbnail;
    QImage newMark;
    QImage unticked;
    QImage ticked;
};

// Paints a card row: background, tick, thumbnail, time, name, company and the new-card mark.
class TCardRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 58;
    static const QColor kSelectedColour;  // RGB(204,220,231)
    static const QColor kListColour;      // RGB(235,241,245)
    static const QColor kTextColour;      // RGB(62,58,57)
    static const QColor kCompanyColour;   // the shared secondary grey: 4.5:1 on the selected row too

    TCardRowDelegate(const TCardListModel& model, const TCardRowStyle& look, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // `text` shortened from its end until it and "..." fit `width` in `metrics`; the text as it
    // is when it fits. A surrogate pair is never split.
    static QString Ellipsize(const QString& text, const QFontMetrics& metrics, int width);
    static QFont NameFont();
    static QFont SmallFont();

private:
    // A card's texts as laid out for a row width. Shaping is most of a row's painting, and a
    // page the user comes back to shows the same cards again.
    struct RowTexts {
        QString time;
        QString name;
        QString company;
        int width = -1;
        int timeWidth = 0;
        QStaticText timeText;
        QStaticText nameText;
        QStaticText companyText;
    };
    const RowTexts& TextsOf(const QString& cardId, const QString& time, const QString& name, const QString& company,
                            int width) const;
    QStaticText Laid(const QString& text, const QFont& font) const;

    const TCardListModel& model_;
    const TCardRowStyle& look_;
    QFont nameFont_;
    QFont smallFont_;
    // Made once per font: building metrics costs a font lookup on every paint.
    QFontMetrics nameMetrics_;
    QFontMetrics smallMetrics_;
    mutable QHash<QString, RowTexts> texts_;
};
