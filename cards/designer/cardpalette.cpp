/*
 * Draws the designer's field palette from skin pictures and a table of buttons. A column picture
 * gets the captions of its visible buttons painted in, and a hover picture gets the one caption of
 * its button. Both go through the same caption painter and box, so a hovered caption falls exactly
 * where the column has it. When a skin picture can't be loaded, a plain ground of the same layout
 * is used.
 */
#include "cards/designer/cardpalette.h"

#include "card/itemkinds.h"
#include "core/skin/skinresources.h"
#include "core/text/restext.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Where the skin pictures put the caption; the glyph lies to its left.
constexpr int kTextLeft = 40;
constexpr int kTextRight = 6;
const QColor kInk(62, 58, 57);
const QColor kHoverInk(0x1E, 0x78, 0xC8);

// Slots count from 0 in each column and fix where the caption is painted, so a changed slot has to
// agree with the glyphs in the column picture. Name is also the name of the button's hover
// picture.
const tagcardImageBtnParam kButtons[] = {
    {"IDP_CARD_LOGO", 0, 0, kKindLogo, 10104},         {"IDP_CARD_COMPANY", 0, 1, kKindCompany, 10079},
    {"IDP_CARD_NAME", 0, 2, kKindName, 10078},         {"IDP_CARD_DEPAREMENT", 0, 3, kKindDepartment, 10080},
    {"IDP_CARD_TITLE", 0, 4, kKindTitle, 10081},       {"IDP_CARD_ADDRESS", 0, 5, kKindAddress, 10086},
    {"IDP_CARD_POSTCODE", 0, 6, kKindPostcode, 10087}, {"IDP_CARD_TEL", 0, 7, kKindTelephone, 10101},
    {"IDP_CARD_FAX", 0, 8, kKindFax, 10102},           {"IDP_CARD_MOBILE", 0, 9, kKindMobile, 10085},
    {"IDP_CARD_MAIL", 0, 10, kKindEmail, 10088},       {"IDP_CARD_URL", 0, 11, kKindWebsite, 10090},
    {"IDP_CARD_LINE", 0, 12, kKindRule, 10103},        {"IDP_CARD_PIC", 0, 13, kKindBackground, 10105},
    {"IDP_CARD_STOCK", 1, 0, kKindStockCode, 10089},   {"IDP_CARD_WEIBO", 1, 1, kKindWeibo, 10093},
    {"IDP_CARD_BLOG", 1, 2, kKindBlog, 10095},         {"IDP_CARD_FACEBOOK", 1, 3, kKindFacebook, 10096},
    {"IDP_CARD_TWITTER", 1, 4, kKindTwitter, 10097},   {"IDP_CARD_QQ", 1, 5, kKindQq, 10092},
    {"IDP_CARD_WECHAT", 1, 6, kKindWechat, 10094},     {"IDP_CARD_WANGWANG", 1, 7, kKindWangwang, 10098},
    {"IDP_CARD_SKYPE", 1, 8, kKindSkype, 10099},       {"IDP_CARD_LIANWO", 1, 9, kKindLine, 10100},
    {"IDP_CARD_TEXT", 1, 10, kKindOther, 10083},       {"IDP_CARD_LIANWO", 1, 11, kKindAvatar, 10107, true},
};

QImage SkinPicture(const QString& name)
{
    // A null picture stays null through the conversion, which the callers test to choose their
    // plain ground.
    return ReadResourcePng(SkinPngPath(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Paints over the skin's caption and writes the caption of the card texts in force, at a
// smaller size before it is cut.
void PaintCaption(QPainter& p, const QRect& box, const QColor& ground, const QColor& ink, const QString& caption)
{
    p.fillRect(box, ground);
    QFont font(QStringLiteral("微软雅黑"));
    int pixels = 13;
    // Tries 13, 12 and 11 pixels and stops at the first size at which the caption fits.
    for (; pixels > 10; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(caption) <= box.width())
            break;
    }
    // Needed when none of them fits: the loop then ends with `pixels` at 10 while the font still
    // has 11. What is too wide even at 10 is cut with an ellipsis.
    font.setPixelSize(pixels);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(caption, Qt::ElideRight, box.width()));
}

QRect CaptionBox(int top)
{
    // The box is 157 - 40 - 6 = 111 pixels wide and 36 - 13 = 23 high. For slot 2 the button's top
    // is 71, so the box starts at 77.
    return {kTextLeft, top + 6, kPaletteButtonWidth - kTextLeft - kTextRight, kPaletteButtonHeight - 13};
}

}  // namespace

std::span<const tagcardImageBtnParam> PaletteButtons()
{
    // The span looks at a static table, so it stays valid as long as the program runs.
    return kButtons;
}

int PaletteButtonTop(int slot)
{
    // Slot 0 gives -1, slot 1 gives 35 and slot 13 gives 467.
    return -1 + slot * kPaletteButtonHeight;
}

QImage DrawPaletteColumn(int column)
{
    QImage image =
        SkinPicture(column == 0 ? QStringLiteral("IDP_CARD_FIRSTBACK") : QStringLiteral("IDP_CARD_SECONDBACK"));
    if (image.isNull()) {
        image = QImage(kPaletteButtonWidth, kPaletteColumnHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(250, 250, 250));
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The ground colour is taken near the lower right corner, before any caption is painted. In a
    // column 902 pixels high that is row 892, far below the last button, which ends at 503.
    const QColor ground = image.pixelColor(kPaletteButtonWidth - 10, image.height() - 10);
    for (const tagcardImageBtnParam& button : kButtons) {
        // Hidden buttons stay in the table for its other users but get no caption here.
        if (button.Column != column || button.Hidden)
            continue;
        PaintCaption(p, CaptionBox(PaletteButtonTop(button.Slot)), ground, kInk, LoadCardResText(button.TextId));
    }
    return image;
}

QImage DrawPaletteHover(const tagcardImageBtnParam& button)
{
    QImage image = SkinPicture(QString::fromLatin1(button.Name));
    if (image.isNull()) {
        image = QImage(kPaletteButtonWidth, kPaletteButtonHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(226, 239, 250));
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    // This point, (145, 18), lies inside the caption box, so it has to be read before PaintCaption
    // fills the box.
    const QColor ground = image.pixelColor(kPaletteButtonWidth - 12, kPaletteButtonHeight / 2);
    // The hover picture holds one button alone, so its box counts from 0 and not from the button's
    // place in the column.
    PaintCaption(p, CaptionBox(0), ground, kHoverInk, LoadCardResText(button.TextId));
    return image;
}
