#include "chat/conversations/conversationdelegate.h"

#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/conversationpictures.h"
#include "core/picture/picture.h"

#include <QPainter>

namespace {

constexpr int kSmallPoints = 9;
// Far above the rows a list shows; only bounds the memory.
constexpr int kMostElided = 4096;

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
}

QSize TConversationDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), kRowHeight};
}

void TConversationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const int row = index.row();
    if (row < 0 || row >= model_.Count())
        return;
    const QRect r = option.rect;
    const bool hot = hotItem_ && hotItem_() == index;
    painter->save();
    if (option.font != elidedFont_) {
        elidedFont_ = option.font;
        elided_[0].clear();
        elided_[1].clear();
    }
    painter->fillRect(r, hot ? kHoverColour : model_.Row(row).open ? kOpenColour : kListColour);
    painter->setFont(option.font);
    painter->setPen(kTextColour);
    if (model_.Row(row).rowType < convrow::kConversation)
        PaintPinned(painter, r, row);
    else
        PaintConversation(painter, r, row);
    if (row + 1 == model_.PinnedCount())
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLineColour);
    painter->restore();
}

void TConversationDelegate::PaintPinned(QPainter* painter, const QRect& r, int row) const
{
    const TConversationRow& item = model_.Row(row);
    const QImage& icon = item.rowType == convrow::kCompany ? companyIcon_ : systemIcon_;
    painter->drawImage(QRect(r.left() + 16, r.top() + 6, 40, 40), icon);
    const QFontMetrics fm(painter->font());
    const QString caption = Elided(item.record.name, r.width() - 66 - 30, fm, false);
    painter->drawText(QRect(r.left() + 66, r.top(), r.width() - 66, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      caption);
    if (item.record.count > 0)
        painter->drawImage(r.right() - 30, r.top() + (r.height() - redDot_.height()) / 2, redDot_);
}

void TConversationDelegate::PaintConversation(QPainter* painter, const QRect& r, int row) const
{
    const TConversationRow& item = model_.Row(row);
    int x = 10;
    const QImage picture = pictures_.Image(item.picture);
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
    const QString caption = Elided(item.record.name, r.width() - x - 30, normalMetrics, false);
    painter->drawText(QPoint(r.left() + x, r.top() + 9 + normalMetrics.ascent()), caption);

    painter->setFont(small);
    painter->setPen(kPreviewColour);
    const QString preview = Elided(item.preview.trimmed(), r.width() - x - reserved - 2, smallMetrics, true);
    painter->drawText(QPoint(r.left() + x, secondLine + smallMetrics.ascent()), preview);
    painter->setFont(normal);
    painter->setPen(kTextColour);

    if (item.record.count > 0)
        painter->drawImage(r.right() - 30, r.top() + 10, redDot_);
}

QString TConversationDelegate::Elided(const QString& text, int room, const QFontMetrics& metrics, bool small) const
{
    QHash<QString, QString>& kept = elided_[small ? 1 : 0];
    const QString key = QString::number(room) + QLatin1Char('|') + text;
    if (const auto it = kept.constFind(key); it != kept.constEnd())
        return *it;
    if (kept.size() > kMostElided)
        kept.clear();
    return *kept.insert(key, EllipsizeText(text, room, metrics));
}
