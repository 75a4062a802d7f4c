/*
 * Paints one card row from the list model's row and the page's shared look, and keeps the shaped
 * texts between paints. Painting goes from left to right: background, optional tick, thumbnail,
 * then the texts, with a running offset that decides how much width the texts have left. That
 * width and the texts themselves decide whether a card's cached layout is used again or is
 * measured, shortened and laid out anew. Model and look are held by reference, so a change to
 * either shows at the next paint.
 */
#include "cards/collection/cardrowdelegate.h"

#include "card/cardvalues.h"
#include "cards/collection/cardlistmodel.h"
#include "core/picture/picture.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/rowfocusmark.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>

namespace {
constexpr int kTimeRightGap = 20;
constexpr int kTextGap = 4;
const QColor kGridColour(222, 226, 231);
const QString kDots = QStringLiteral("...");
// Rows of about a hundred pages; only bounds the memory.
constexpr int kMostLaidRows = 2000;
}  // namespace

const QColor TCardRowDelegate::kSelectedColour = ColorFromBgr(15195340);
const QColor TCardRowDelegate::kListColour = ColorFromBgr(16118251);
const QColor TCardRowDelegate::kTextColour = ColorFromBgr(3750462);
const QColor TCardRowDelegate::kCompanyColour = kSecondaryTextColour;

// The metrics are built from the font members, which are declared before them and so are ready
// first.
TCardRowDelegate::TCardRowDelegate(const TCardListModel& model, const TCardRowStyle& look, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), look_(look), nameFont_(NameFont()), smallFont_(SmallFont()),
      nameMetrics_(nameFont_), smallMetrics_(smallFont_)
{}

QFont TCardRowDelegate::NameFont()
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSize(10);
    return f;
}

QFont TCardRowDelegate::SmallFont()
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSize(8);
    return f;
}

QString TCardRowDelegate::Ellipsize(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The longest prefix that fits with the dots; advance grows with the prefix.
    int lo = 0;
    int hi = int(text.size());
    while (lo < hi) {
        // Rounding up keeps the loop moving: with lo 2 and hi 3, mid is 3, so either lo becomes 3
        // or hi becomes 2. Rounding down would try 2 again for ever.
        const int mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid) + kDots) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // A cut just after a high surrogate would leave half a character, so it moves back one unit.
    if (lo > 0 && text.at(lo - 1).isHighSurrogate())
        --lo;
    return text.left(lo) + kDots;
}

QStaticText TCardRowDelegate::Laid(const QString& text, const QFont& font) const
{
    QStaticText laid(text);
    // Plain text keeps a name that looks like markup from being read as rich text.
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font);
    return laid;
}

const TCardRowDelegate::RowTexts& TCardRowDelegate::TextsOf(const QString& cardId, const QString& time,
                                                            const QString& name, const QString& company,
                                                            int width) const
{
    auto it = texts_.find(cardId);
    if (it != texts_.end() && it->width == width && it->time == time && it->name == name && it->company == company)
        return *it;
    if (it == texts_.end()) {
        // Only a card not held yet makes the hash grow, so the limit is tested here alone.
        // Clearing or inserting ends the reference an earlier call returned, so a caller uses it
        // before asking for another card.
        if (texts_.size() >= kMostLaidRows)
            texts_.clear();
        it = texts_.insert(cardId, {});
    }
    RowTexts& t = *it;
    t.time = time;
    t.name = name;
    t.company = company;
    t.width = width;
    t.timeWidth = time.isEmpty() ? 0 : smallMetrics_.horizontalAdvance(time);
    t.timeText = Laid(time, smallFont_);
    // The name is measured with the font it is drawn in, and kept clear of the time.
    const int reserved = t.timeWidth > 0 ? t.timeWidth + kTimeRightGap + kTextGap : kTextGap;
    // With a width of 220 and a time 40 wide, reserved is 64 and the name gets 152; without a time
    // it gets 212, as the company does.
    t.nameText = Laid(Ellipsize(name, nameMetrics_, width - kTextGap - reserved), nameFont_);
    t.companyText = Laid(Ellipsize(company, smallMetrics_, width - 2 * kTextGap), smallFont_);
    return t;
}

QSize TCardRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), kRowHeight};
}

void TCardRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= model_.Count())
        return;
    const TCardRow& row = model_.Row(index.row());
    const tagBrowcard_oParam& e = *row.entry;
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, (option.state & QStyle::State_Selected) ? kSelectedColour : kListColour);
    p->setPen(kGridColour);
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());

    int x = 12;
    if (look_.checkBoxes) {
        const QImage& tick = row.checked ? look_.ticked : look_.unticked;
        p->drawImage(r.left() + 15, r.top() + (r.height() - tick.height()) / 2, tick);
        x += 14;
    }
    // Every row's picture sits in the same thumbnail square, whatever size it came in.
    const QImage& thumb = row.thumbnail.isNull() ? look_.defaultThumbnail : row.thumbnail;
    const QRect square(r.left() + x + 2, r.top() + (r.height() - kThumbnailSize) / 2, kThumbnailSize, kThumbnailSize);
    QSize size = thumb.size();
    // Only a larger picture is scaled; a smaller one keeps its size and is centred in the square.
    if (size.width() > kThumbnailSize || size.height() > kThumbnailSize)
        size.scale(square.size(), Qt::KeepAspectRatio);
    QRect fitted(QPoint(), size);
    fitted.moveCenter(square.center());
    p->drawImage(fitted, thumb);
    x += kThumbnailSize;

    const QString time = look_.order == CardListOrder::ByTime ? e.timetext : QString();
    const RowTexts& t = TextsOf(e.cardid, time, e.name101, e.company102, r.width() - x);
    const int textLeft = r.left() + x + kTextGap;
    if (t.timeWidth > 0) {
        p->setFont(smallFont_);
        p->setPen(kTextColour);
        // QRect's right edge is the last pixel inside, hence the + 1: in a row 300 wide from 0, a
        // time 40 wide starts at 240.
        p->drawStaticText(r.right() + 1 - kTimeRightGap - t.timeWidth, r.top() + 11, t.timeText);
    }
    p->setFont(nameFont_);
    p->setPen(kTextColour);
    p->drawStaticText(textLeft, r.top() + 10, t.nameText);
    const int companyTop = r.top() + 12 + nameMetrics_.height();
    p->setFont(smallFont_);
    p->setPen(kCompanyColour);
    p->drawStaticText(textLeft, companyTop, t.companyText);

    if (e.changed > 0 && !look_.newMark.isNull())
        p->drawImage(r.right() + 1 - 30, r.top() + 10 + smallMetrics_.height(), look_.newMark);
    p->restore();
    PaintRowFocusMark(*p, option);
}
