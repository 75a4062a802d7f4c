/*
 * Makes and arranges the exchange pages' buttons: captioned ones that turn bold under the mouse,
 * and the two arrows beside the card viewer. Captions are set after the buttons are made, since
 * their widths decide both the button positions and the panel's width. Arrows start hidden, and
 * ShowArrows decides from the row and count which of them appear.
 */
#include "cards/exchange/exchangelook.h"

#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"

#include <QFontMetrics>
#include <QVBoxLayout>

namespace exchangelook {
namespace {
constexpr int kPreviousText = 5076;
constexpr int kNextText = 5077;

// The caption turns bold while the mouse is on the enabled button.
class TBoldCaptionButton final : public TImageButton {
public:
    TBoldCaptionButton(const tagImgBtnFilename& names, QWidget* parent) : TImageButton(names, parent) {}

protected:
    void enterEvent(QEnterEvent* e) override
    {
        TImageButton::enterEvent(e);
        // A disabled button stays in normal weight on entry, while leaving always takes the bold
        // off, even if the button was disabled in between.
        SetBold(isEnabled());
    }
    void leaveEvent(QEvent* e) override
    {
        TImageButton::leaveEvent(e);
        SetBold(false);
    }

private:
    void SetBold(bool bold)
    {
        QFont f = font();
        f.setBold(bold);
        setFont(f);
    }
};

}  // namespace

TImageButton* MakeCaptionedButton(QWidget* parent, int x, const tagImgBtnFilename& names, const QColor& textColour)
{
    auto* button = new TBoldCaptionButton(names, parent);
    button->setGeometry(x, 0, kButtonWidth, kButtonHeight);
    button->SetScaled(true);
    button->setFont(boxlook::YaHei(15));
    QPalette pal = button->palette();
    pal.setColor(QPalette::WindowText, textColour);
    button->setPalette(pal);
    return button;
}

void SetButtonCaptions(QWidget* panel, const QList<TImageButton*>& buttons, const QStringList& texts, int gap)
{
    constexpr int kPadding = 16;
    int x = 0;
    // Stops at the shorter list; buttons without a text keep their caption and place.
    for (qsizetype i = 0; i < buttons.size() && i < texts.size(); ++i) {
        TImageButton* b = buttons[i];
        b->SetCaption(texts[i]);
        QFont bold = b->font();
        bold.setBold(true);
        // Measured in bold, the wider state, so the caption still fits when the mouse turns it
        // bold and the buttons need not move. The padding is the total for both sides.
        const int width = std::max(kButtonWidth, QFontMetrics(bold).horizontalAdvance(texts[i]) + kPadding);
        b->setGeometry(x, 0, width, kButtonHeight);
        x += width + gap;
    }
    // Takes off the gap after the last button: widths 100 and 120 with a gap of 10 leave x at 240
    // and the panel at 230. With no buttons the difference would be negative, hence the floor of
    // 0.
    panel->setFixedWidth(std::max(0, x - gap));
}

TImageButton* MakeArrow(QWidget* strip, bool next)
{
    strip->setFixedWidth(kArrowPanelWidth);
    boxlook::Paint(strip, Qt::white);
    // A widget takes only one layout, so the strip must come without one.
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 0, 0, 0);
    const QString picture =
        next ? QStringLiteral("IDP_PNG_ICON_RIGHTARROW_DEF") : QStringLiteral("IDP_PNG_ICON_LEFTARROW_DEF");
    auto* arrow = new TImageButton({picture, picture, picture, {}, 0}, strip);
    arrow->setObjectName(next ? QStringLiteral("nextArrow") : QStringLiteral("previousArrow"));
    arrow->setToolTip(LoadResText(next ? kNextText : kPreviousText));
    arrow->setFixedSize(kArrowPanelWidth, 48);
    arrow->hide();
    column->addWidget(arrow, 0, Qt::AlignCenter);
    return arrow;
}

void ShowArrows(TImageButton* pre, TImageButton* next, int row, int count)
{
    // Of three rows, row 0 shows only the next arrow, row 1 both and row 2 only the previous one.
    // A single row shows neither.
    const bool several = count > 1;
    pre->setVisible(several && row > 0);
    next->setVisible(several && row < count - 1);
}

}  // namespace exchangelook
