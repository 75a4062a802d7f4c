/*
 * Draws the folder rows of two kinds of list, a browser and a picker, told apart by the Look given
 * at construction. The look sets the name's inset and the fills, and its radio flag also chooses
 * the pictures and which count is shown. NameRect and paint both cut the name to the first column
 * less that inset, so the column width has to be set before either is used for a resized list.
 */
#include "company/clientpool/clientfolderdelegate.h"

#include "company/captionlink.h"
#include "company/clientpool/clientnode.h"
#include "company/clientpool/clientnodemodel.h"
#include "core/picture/picture.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/rowfocusmark.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kFolderPixels = 13;
constexpr QPoint kBrowserFolderAt{20, 9};
constexpr QPoint kRadioAt{20, 11};
constexpr QPoint kPickerFolderAt{64, 10};
constexpr int kCountGap = 10;
}  // namespace

TClientFolderDelegate::Look TClientFolderDelegate::BrowserLook()
{
    // In both looks the name starts 30 pixels right of the folder picture's left edge: 20 to 50
    // here, 64 to 94 in the picker.
    return {false, 50, QColor(235, 245, 255), QColor(213, 234, 255)};
}

TClientFolderDelegate::Look TClientFolderDelegate::PickerLook()
{
    return {true, 94, QColor(239, 255, 237), QColor(223, 255, 219)};
}

TClientFolderDelegate::TClientFolderDelegate(const TClientNodeModel& model, const Look& look, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), look_(look), font_(boxlook::YaHei(kFolderPixels)),
      folder_(LoadPngResource(QStringLiteral("IDB_PNG_ICON_PUBFOLDER")))
{
    // In a browser these pictures stay null, and paint never draws them there.
    if (look_.radio) {
        radioOff_ = LoadPngResource(QStringLiteral("IDP_PNG_ICON_RADIOBTNDEF"));
        radioHot_ = LoadPngResource(QStringLiteral("IDP_PNG_ICON_RADIOBTNON"));
        radioOn_ = LoadPngResource(QStringLiteral("IDP_PNG_ICON_RADIOBTNDOWN"));
    }
}

int TClientFolderDelegate::Count(const TClientNode& node, bool picker)
{
    // GroupClientEntries fills linkcount for a made folder, the number a browser row shows.
    return picker ? node.entry.subcount : node.entry.linkcount;
}

QRect TClientFolderDelegate::NameRect(const QRect& row, const QString& name) const
{
    // With the default column of 450 pixels and an inset of 50 the name gets 400.
    return TCaptionLink::CaptionRect(row, look_.nameLeft, name, firstColumnWidth_ - look_.nameLeft,
                                     QFontMetrics(font_));
}

void TClientFolderDelegate::SetHot(int row, bool onName)
{
    hotRow_ = row;
    onName_ = row >= 0 && onName;
}

void TClientFolderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TClientNode* node = model_.Node(index.row());
    if (!node)
        return;
    const QRect r = option.rect;
    const bool hot = index.row() == hotRow_;
    const bool checked = model_.Checked(index.row());
    painter->save();
    painter->fillRect(QRect(r.left(), r.top(), r.width(), r.height() - 1),
                      hot           ? look_.hot
                          : checked ? look_.checked
                                    : QColor(Qt::white));
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kLineColour);
    if (look_.radio) {
        // The mark ranks checked before hot, the reverse of the background: a checked row under
        // the mouse has the hover fill but the checked radio picture.
        painter->drawImage(r.topLeft() + kRadioAt, checked ? radioOn_ : hot ? radioHot_ : radioOff_);
        painter->drawImage(r.topLeft() + kPickerFolderAt, folder_);
    } else {
        painter->drawImage(r.topLeft() + kBrowserFolderAt, folder_);
    }
    QFont name = font_;
    name.setUnderline(hot && onName_);
    painter->setFont(name);
    painter->setPen(kTextColour);
    const QFontMetrics fm(font_);
    const QString cut = EllipsizeText(node->Name(), firstColumnWidth_ - look_.nameLeft, fm);
    // A column narrower than the inset would give a negative width, hence the floor of 0.
    painter->drawText(
        QRect(r.left() + look_.nameLeft, r.top(), std::max(0, firstColumnWidth_ - look_.nameLeft), r.height()),
        Qt::AlignLeft | Qt::AlignVCenter, cut);
    // Drops the underline, which belongs to the name alone.
    painter->setFont(font_);
    painter->drawText(QRect(r.left() + firstColumnWidth_ + kCountGap, r.top(),
                            std::max(0, r.width() - firstColumnWidth_ - kCountGap), r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, QString::number(Count(*node, look_.radio)));
    painter->restore();
    PaintRowFocusMark(*painter, option);
}

QSize TClientFolderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), kRowHeight};
}
