#include "chat/richtext/chatstyles.h"

#include "card/cardfonts.h"
#include "shell/controls/controlcolours.h"

#include <QColor>
#include <QPaintDevice>

#include <array>

namespace {

struct StyleRow {
    const char16_t* font;
    int size;
    QColor colour;
    bool bold;
    QColor background;  // invalid: none
    int indent;         // points
    bool spaced;        // 100 twips before and after
};

const StyleRow& Row(int style)
{
    static const StyleRow rows[kChatStyleCount] = {
        // Every text reads at 4.5:1 or more on its ground. The headers' grey reads at 5.7:1 on the white history (a lighter one did not). Own
        // and received headers share one weight: the name tells them apart.
        {u"Tahoma", 9, QColor(102, 102, 102), true, QColor(), 1, false},
        {u"Tahoma", 9, QColor(102, 102, 102), true, QColor(), 1, false},
        {u"微软雅黑", 12, QColor(0, 112, 0), false, QColor(230, 230, 230), 10, false},
        {u"微软雅黑", 10, QColor(0, 102, 204), false, QColor(), 10, false},
        {u"微软雅黑", 10, kAlertTextColour, false, QColor(), 10, false},
        {u"Tahoma", 10, QColor(255, 255, 255), false, QColor(49, 106, 197), 10, true},
        {u"微软雅黑", 12, QColor(0, 0, 255), false, QColor(206, 232, 249), 10, false},
        {u"微软雅黑", 12, QColor(0, 0, 255), false, QColor(), 10, false},
        {u"微软雅黑", 12, QColor(0, 0, 255), false, QColor(), 10, false},
    };
    return rows[style];
}

bool Known(int style)
{
    return style >= 0 && style < kChatStyleCount;
}

QTextCharFormat MakeFormat(int style)
{
    const StyleRow& row = Row(style);
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QString::fromUtf16(row.font)});
    f.setFontPointSize(row.size);
    f.setForeground(row.colour);
    f.setFontWeight(row.bold ? QFont::Bold : QFont::Normal);
    if (row.background.isValid())
        f.setBackground(row.background);
    return f;
}

}  // namespace

std::optional<QTextCharFormat> ChatCharFormat(int style)
{
    if (!Known(style))
        return std::nullopt;
    static const auto formats = [] {
        // The stored font names only look right once they are mapped to installed fonts.
        InstallCardFontSubstitutes();
        std::array<QTextCharFormat, kChatStyleCount> all;
        for (int i = 0; i < kChatStyleCount; ++i)
            all[i] = MakeFormat(i);
        return all;
    }();
    return formats[style];
}

int ChatIndentPoints(int style)
{
    return Known(style) ? Row(style).indent : 10;
}

QTextBlockFormat ChatBlockFormat(int style, const QPaintDevice& device)
{
    // Made once per resolution: every run of a chat view asks for one.
    struct Made {
        int dpiX = 0;
        int dpiY = 0;
        std::array<QTextBlockFormat, kChatStyleCount + 1> formats;
    };
    static Made made;
    if (made.dpiX != device.logicalDpiX() || made.dpiY != device.logicalDpiY()) {
        made.dpiX = device.logicalDpiX();
        made.dpiY = device.logicalDpiY();
        for (int i = 0; i <= kChatStyleCount; ++i) {
            QTextBlockFormat f;
            f.setLeftMargin(ChatIndentPoints(i) * made.dpiX / 72.0);
            if (Known(i)) {
                // 100 twips are 5 points. The other styles clear the space, so that
                // paragraphs after a system notice do not inherit it.
                const qreal space = Row(i).spaced ? 5 * made.dpiY / 72.0 : 0;
                f.setTopMargin(space);
                f.setBottomMargin(space);
            }
            made.formats[i] = f;
        }
    }
    return made.formats[Known(style) ? style : kChatStyleCount];
}
