#include "chat/conversations/conversationdelegate.h"

#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/conversationpictures.h"
#include "core/picture/picture.h"

#include <QGuiApplication>
#include <QPainter>

namespace {

constexpr int kSmallPoints = 9;
// Far above the rows a list shows; only bound the memory.
constexpr int kMostElided = 4096;
constexpr int kMostPainted = 64;

QFont SmallFont(const QFont& base)
{
    QFont f = base;
    f.setPointSize(kSmallPoints);
    return f;
}

}  // namespace

TConversationDelegate::TConversationDelegate(const TConversationModel& model, TConversationPictures& pictures,
                                             std::function<QModelIndex()> hotItem, QObject* parent)
    : QStyledItemDelegate(parent),
      model_(model),
      pictures_(pictures),
      hotItem_(std::move(hotItem)),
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

void TConversationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const int row = index.row();
    if (row < 0 || row >= model_.Count() || option.rect.isEmpty())
        return;
    if (option.font != font_) {
        font_ = option.font;
        fontKey_ = font_.key();
        smallKey_ = SmallFont(font_).key();
    }
    const qreal pixelRatio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const RowLook look = LookOf(row, option, index, pixelRatio);
    const QString& peerId = model_.Row(row).record.senduserid;
    auto it = painted_.find(peerId);
    if (it == painted_.end() || !(it->look == look)) {
        if (it == painted_.end()) {
            if (painted_.size() >= kMostPainted)
                painted_.clear();
            it = painted_.insert(peerId, {});
        }
        QPixmap pixmap(look.size * pixelRatio);
        pixmap.setDevicePixelRatio(pixelRatio);
        QPainter onPixmap(&pixmap);
        PaintRow(&onPixmap, QRect(QPoint(0, 0), look.size), row, look, option.font);
        onPixmap.end();
        *it = {look, std::move(pixmap)};
    }
    painter->drawPixmap(option.rect.topLeft(), it->pixmap);
}

TConversationDelegate::RowLook TConversationDelegate::LookOf(int row, const QStyleOptionViewItem& option,
                                                             const QModelIndex& index, qreal pixelRatio) const
{
    const TConversationRow& item = model_.Row(row);
    RowLook look;
    look.name = item.record.name;
    look.preview = item.preview;
    look.timeText = item.timeText;
    look.fontKey = fontKey_;
    look.picture = item.rowType < convrow::kConversation ? 0 : pictures_.Image(item.picture).cacheKey();
    const bool hot = hotItem_ && hotItem_() == index;
    look.ground = hot ? kHoverColour : item.open ? kOpenColour : kListColour;
    look.size = option.rect.size();
    look.pixelRatio = pixelRatio;
    look.dot = item.record.count > 0;
    look.lineBelow = row + 1 == model_.PinnedCount();
    return look;
}

void TConversationDelegate::PaintRow(QPainter* painter, const QRect& r, int row, const RowLook& look,
                                     const QFont& font) const
{
    painter->fillRect(r, look.ground);
    painter->setFont(font);
    painter->setPen(kTextColour);
    if (model_.Row(row).rowType < convrow::kConversation)
        PaintPinned(painter, r, row);
    else
        PaintConversation(painter, r, row, pictures_.Image(model_.Row(row).picture));
    if (look.lineBelow)
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLineColour);
}

void TConversationDelegate::PaintPinned(QPainter* painter, const QRect& r, int row) const
{
    const TConversationRow& item = model_.Row(row);
    const QImage& icon = item.rowType == convrow::kCompany ? companyIcon_ : systemIcon_;
    painter->drawImage(QRect(r.left() + 16, r.top() + 6, 40, 40), icon);
    const QFontMetrics fm(painter->font());
    const QString caption = Elided(item.record.name, r.width() - 66 - 30, fm, fontKey_);
    painter->drawText(QRect(r.left() + 66, r.top(), r.width() - 66, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      caption);
    if (item.record.count > 0)
        painter->drawImage(r.right() - 30, r.top() + (r.height() - redDot_.height()) / 2, redDot_);
}

void TConversationDelegate::PaintConversation(QPainter* painter, const QRect& r, int row, const QImage& picture) const
{
    const TConversationRow& item = model_.Row(row);
    int x = 10;
    if (!picture.isNull()) {
        painter->drawImage(r.left() + 10, r.top() + (r.height() - picture.height()) / 2, picture);
        x = 10 + picture.width() + 4;
    }
    const QFont normal = painter->font();
    const QFont small = SmallFont(normal);
    const QFontMetrics normalMetrics(normal);
    const QFontMetrics smallMetrics(small);
    const int secondLine = r.top() + normalMetrics.height() + 12;

    int reserved = 20;
    painter->setFont(small);
    if (!item.timeText.isEmpty()) {
        const int w = smallMetrics.horizontalAdvance(item.timeText);
        reserved = 20 + w;
        painter->drawText(QPoint(r.right() - reserved, secondLine + smallMetrics.ascent()), item.timeText);
    }

    painter->setFont(normal);
    const QString caption = Elided(item.record.name, r.width() - x - 30, normalMetrics, fontKey_);
    painter->drawText(QPoint(r.left() + x, r.top() + 9 + normalMetrics.ascent()), caption);

    painter->setFont(small);
    painter->setPen(kPreviewColour);
    const QString preview = Elided(item.preview.trimmed(), r.width() - x - reserved - 2, smallMetrics, smallKey_);
    painter->drawText(QPoint(r.left() + x, secondLine + smallMetrics.ascent()), preview);
    painter->setFont(normal);
    painter->setPen(kTextColour);

    if (item.record.count > 0)
        painter->drawImage(r.right() - 30, r.top() + 10, redDot_);
}

QString TConversationDelegate::Elided(const QString& text, int room, const QFontMetrics& metrics,
                                      const QString& fontKey) const
{
    const QString key = fontKey + QLatin1Char('|') + QString::number(room) + QLatin1Char('|') + text;
    if (const auto it = elided_.constFind(key); it != elided_.constEnd())
        return *it;
    if (elided_.size() > kMostElided)
        elided_.clear();
    ++measured_;
    return *elided_.insert(key, EllipsizeText(text, room, metrics));
}

void TConversationDelegate::Forget()
{
    elided_.clear();
    painted_.clear();
    font_ = QFont();
    fontKey_.clear();
    smallKey_.clear();
}
