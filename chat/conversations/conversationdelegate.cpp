/*
 * Paints the rows of the conversation list from kept pictures. A row is built in two layers: a
 * base with ground, picture and name, and a top with preview, time, red dot and dividing line.
 * LookOf gathers everything that affects a row's appearance, and paint compares it with the look
 * last drawn to decide whether to copy the picture, redo the top, or redo both. Text widths and
 * shortened texts are kept too, under the font keys that paint sets before anything is measured.
 */
#include "chat/conversations/conversationdelegate.h"

#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/conversationpictures.h"
#include "core/picture/picture.h"
#include "shell/controls/rowfocusmark.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QPainter>

namespace {

constexpr int kSmallPoints = 9;
// Each push brings a preview never seen before: the texts kept are mostly the shown rows'
// names, previews and times, and the rest only hold memory.
constexpr int kMostElided = 512;
// Rows kept painted beyond those the list shows: a short scroll back copies them again.
constexpr int kSparePainted = 4;

QFont SmallFont(const QFont& base)
{
    QFont f = base;
    f.setPointSize(kSmallPoints);
    return f;
}

// Where a conversation row's texts start: right of its picture.
int TextLeft(const QImage& picture)
{
    // A picture 48 wide puts the texts at 62; without one they start at 10.
    return picture.isNull() ? 10 : 10 + picture.width() + 4;
}

}  // namespace

TConversationDelegate::TConversationDelegate(const TConversationModel& model, TConversationPictures& pictures,
                                             std::function<QModelIndex()> hotItem, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), pictures_(pictures), hotItem_(std::move(hotItem)),
      redDot_(LoadPngResource(QStringLiteral("IDP_PNG_REDPOINT"))),
      systemIcon_(LoadPngResource(QStringLiteral("IDP_PNG_MSG_IC_SYSTEM"))),
      companyIcon_(LoadPngResource(QStringLiteral("IDP_PNG_MSG_IC_COMPANY")))
{
    // A font added at run time may change the fallback glyphs of a font that compares equal.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] { Forget(); });
}

QSize TConversationDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), kRowHeight};
}

void TConversationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    // A row the model does not have, or an empty rectangle, would leave nothing valid to look up
    // or to draw into.
    if (row < 0 || row >= model_.Count() || option.rect.isEmpty())
        return;
    // The key strings are made only when the font changes, not for each row painted.
    if (option.font != font_) {
        font_ = option.font;
        fontKey_ = font_.key();
        smallKey_ = SmallFont(font_).key();
    }
    const qreal pixelRatio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const RowLook look = LookOf(row, option, index, pixelRatio);
    // Pictures are kept by peer id and not by row number, so a conversation that moves in the list
    // can still use its own.
    const QString& peerId = model_.Row(row).record.senduserid;
    auto it = painted_.find(peerId);
    if (it == painted_.end() || !(it->look == look)) {
        if (it == painted_.end()) {
            // Room is made before the insert: the new entry has not been stamped as used yet and
            // could otherwise be the one thrown out, and an erase afterwards could invalidate
            // `it`.
            ForgetLeastPainted(MostPainted(option));
            it = painted_.insert(peerId, {});
        }
        // A new preview, time or dot leaves the base look equal, so the name and picture are not
        // drawn again.
        if (it->base.isNull() || !(it->look.base == look.base))
            it->base = PaintBase(look.base, option.font);
        // A push repaints its row in the picture it had: a new one for each push would leave
        // the heap holes of a row's size between the small blocks around it.
        const QSize pixels = look.base.size * pixelRatio;
        if (it->pixmap.size() != pixels || it->pixmap.devicePixelRatio() != pixelRatio) {
            it->pixmap = QPixmap(pixels);
            it->pixmap.setDevicePixelRatio(pixelRatio);
        }
        QPainter onPixmap(&it->pixmap);
        onPixmap.drawPixmap(0, 0, it->base);
        PaintTop(&onPixmap, QRect(QPoint(0, 0), look.base.size), look, option.font);
        // The painter must let go of the pixmap before the pixmap is itself drawn onto the list.
        onPixmap.end();
        it->look = look;
    }
    // A running count instead of a clock: the entry with the lowest number is the one painted
    // longest ago.
    it->used = ++paints_;
    painter->drawPixmap(option.rect.topLeft(), it->pixmap);
    // Over the kept picture: the focus moves without painting a row again.
    PaintRowFocusMark(*painter, option);
}

TConversationDelegate::RowLook TConversationDelegate::LookOf(int row, const QStyleOptionViewItem& option,
                                                             const QModelIndex& index, qreal pixelRatio) const
{
    const TConversationRow& item = model_.Row(row);
    RowLook look;
    look.base.name = ShownName(item);
    look.base.fontKey = fontKey_;
    if (item.rowType >= convrow::kConversation) {
        look.base.pictureIndex = item.picture;
        // The cache key changes when the image is replaced, so a picture that arrives later causes
        // a repaint even though its index stays the same.
        look.base.picture = pictures_.Image(item.picture).cacheKey();
    }
    look.base.rowType = item.rowType;
    // The callback may be empty, in which case no row is hot.
    const bool hot = hotItem_ && hotItem_() == index;
    // The hover colour wins over the colour of an open conversation.
    look.base.ground = hot ? kHoverColour : item.open ? kOpenColour : kListColour;
    look.base.size = option.rect.size();
    look.base.pixelRatio = pixelRatio;
    look.preview = item.preview;
    look.timeText = item.timeText;
    look.dot = item.record.count > 0;
    // The line goes under the last pinned row: with 3 pinned rows that is row 2, and with none no
    // row matches.
    look.lineBelow = row + 1 == model_.PinnedCount();
    return look;
}

QPixmap TConversationDelegate::PaintBase(const BaseLook& look, const QFont& font) const
{
    // The pixmap is sized in device pixels while drawing stays in logical ones: 280 by 60 at a
    // ratio of 1.5 makes 420 by 90.
    QPixmap pixmap(look.size * look.pixelRatio);
    pixmap.setDevicePixelRatio(look.pixelRatio);
    QPainter painter(&pixmap);
    const QRect r(QPoint(0, 0), look.size);
    painter.fillRect(r, look.ground);
    painter.setFont(font);
    painter.setPen(kTextColour);
    const QFontMetrics fm(painter.font());
    // Row types below kConversation have a fixed icon and a vertically centred caption, and no
    // preview or time.
    if (look.rowType < convrow::kConversation) {
        const QImage& icon = look.rowType == convrow::kCompany ? companyIcon_ : systemIcon_;
        painter.drawImage(QRect(r.left() + 16, r.top() + 6, 40, 40), icon);
        // The caption starts at 66 and leaves 30 free on the right, where PaintTop puts the red
        // dot; a row 300 wide leaves 204 for the text.
        const QString caption = Elided(look.name, r.width() - 66 - 30, fm, fontKey_);
        painter.drawText(QRect(r.left() + 66, r.top(), r.width() - 66, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         caption);
        return pixmap;
    }
    const QImage picture = pictures_.Image(look.pictureIndex);
    if (!picture.isNull())
        painter.drawImage(r.left() + 10, r.top() + (r.height() - picture.height()) / 2, picture);
    const int x = TextLeft(picture);
    const QString caption = Elided(look.name, r.width() - x - 30, fm, fontKey_);
    // Text drawn at a point sits on its baseline, so the ascent is added to bring the top of the
    // letters 9 below the row's top.
    painter.drawText(QPoint(r.left() + x, r.top() + 9 + fm.ascent()), caption);
    return pixmap;
}

void TConversationDelegate::PaintTop(QPainter* painter, const QRect& r, const RowLook& look, const QFont& font) const
{
    if (look.base.rowType < convrow::kConversation) {
        if (look.dot)
            painter->drawImage(r.right() - 30, r.top() + (r.height() - redDot_.height()) / 2, redDot_);
    } else {
        const TopFonts& fonts = TopFontsFor(painter, font);
        const QFontMetrics& smallMetrics = fonts.smallMetrics;
        // The same calculation as in PaintBase, which keeps the preview aligned under the name.
        const int x = TextLeft(pictures_.Image(look.base.pictureIndex));
        const int secondLine = r.top() + fonts.lineHeight + 12;
        painter->setFont(fonts.small);
        painter->setPen(kTextColour);
        int reserved = 20;
        if (!look.timeText.isEmpty()) {
            // The space for the time is taken from the preview. In a row 300 wide with texts at
            // 62, a time 30 wide reserves 50, and the preview gets 300 - 62 - 50 - 2 = 186.
            reserved = 20 + Advance(look.timeText, smallMetrics, smallKey_);
            // Few texts: the rows' times repeat.
            timeStrips_.Draw(*painter, QPoint(r.right() - reserved, secondLine + smallMetrics.ascent()), look.timeText,
                             look.base.ground);
        }
        painter->setPen(kPreviewColour);
        const QString preview = Elided(look.preview.trimmed(), r.width() - x - reserved - 2, smallMetrics, smallKey_);
        painter->drawText(QPoint(r.left() + x, secondLine + smallMetrics.ascent()), preview);
        if (look.dot)
            painter->drawImage(r.right() - 30, r.top() + 10, redDot_);
    }
    // Drawn last and inside the row's own bottom pixel line, so neither texts nor the next row
    // cover it.
    if (look.lineBelow)
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLineColour);
}

const TConversationDelegate::TopFonts& TConversationDelegate::TopFontsFor(QPainter* painter, const QFont& font) const
{
    const int dpi = painter->device()->logicalDpiY();
    // Metrics depend on the device's resolution as well as on the font, so a move to a screen with
    // another dpi measures again. On this path the painter is left with the row's font; PaintTop
    // sets the small one afterwards.
    if (!topFonts_ || topFonts_->font != font || topFonts_->dpi != dpi) {
        // The painter's font is the row's font for the painter's device.
        painter->setFont(font);
        const QFont small = SmallFont(painter->font());
        topFonts_.emplace(TopFonts{font, dpi, QFontMetrics(painter->font()).height(), small, QFontMetrics(small)});
    }
    return *topFonts_;
}

QString TConversationDelegate::Elided(const QString& text, int room, const QFontMetrics& metrics,
                                      const QString& fontKey) const
{
    // The room is part of the key because the same text is cut at a different place in a wider
    // list; the font key separates names from small previews.
    const QString key = fontKey + QLatin1Char('|') + QString::number(room) + QLatin1Char('|') + text;
    if (const auto it = elided_.constFind(key); it != elided_.constEnd())
        return *it;
    // The whole cache is emptied instead of tracking the age of each text; the shown rows fill it
    // again as they are repainted.
    if (elided_.size() > kMostElided)
        elided_.clear();
    // Counts only the texts that were not found in the cache.
    ++measured_;
    // The width of the dots comes from the other cache, so it is normally measured once per font.
    const int dots = Advance(QStringLiteral("..."), metrics, fontKey);
    return *elided_.insert(key, EllipsizeText(text, room, metrics, dots));
}

int TConversationDelegate::Advance(const QString& text, const QFontMetrics& metrics, const QString& fontKey) const
{
    const QString key = fontKey + QLatin1Char('|') + text;
    if (const auto it = advances_.constFind(key); it != advances_.constEnd())
        return *it;
    if (advances_.size() > kMostElided)
        advances_.clear();
    return *advances_.insert(key, metrics.horizontalAdvance(text));
}

int TConversationDelegate::MostPainted(const QStyleOptionViewItem& option)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const int height = view ? view->viewport()->height() : option.rect.height();
    // The division rounds up, and one more row is added because a scrolled list can show a part of
    // a row at both ends. With a height of 600 and rows of 60 this gives 10 + 1 + 4 = 15.
    return (height + kRowHeight - 1) / kRowHeight + 1 + kSparePainted;
}

void TConversationDelegate::ForgetLeastPainted(int most) const
{
    // Stops one below `most`, leaving room for the row about to be added. After the list shrinks,
    // several entries may go at once. The search is linear, over little more than a screenful of
    // rows.
    while (painted_.size() >= most) {
        auto oldest = painted_.begin();
        for (auto it = painted_.begin(); it != painted_.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        painted_.erase(oldest);
    }
}

void TConversationDelegate::Forget()
{
    // Everything goes together: the kept widths and the painted rows both come from the old
    // glyphs, and keeping either would mix old and new text in the list.
    elided_.clear();
    advances_.clear();
    timeStrips_.Clear();
    painted_.clear();
    topFonts_.reset();
    font_ = QFont();
    fontKey_.clear();
    smallKey_.clear();
}
