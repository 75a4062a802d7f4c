#include "cards/exchange/exchangelook.h"

#include "shell/base/plainlabel.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace exchangelook {
namespace {

// Bold caption while the mouse is on it (and the caption is enabled).
class BoldOnHover final : public QObject {
public:
    explicit BoldOnHover(QLabel* caption) : QObject(caption), caption_(caption) { caption->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
            QFont f = caption_->font();
            f.setBold(e->type() == QEvent::Enter && caption_->isEnabled());
            caption_->setFont(f);
        }
        return false;
    }

private:
    QLabel* caption_;
};

}  // namespace

CaptionedButton MakeCaptionedButton(QWidget* parent, int x, const tagImgBtnFilename& names, const QColor& textColour)
{
    auto* image = new QLabel(parent);
    image->setGeometry(x, 0, kButtonWidth, kButtonHeight);
    image->setScaledContents(true);
    QLabel* caption = NewPlainLabel(parent);
    caption->setGeometry(image->geometry());
    caption->setAlignment(Qt::AlignCenter);
    caption->setCursor(Qt::PointingHandCursor);
    caption->setFont(boxlook::YaHei(15));
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, textColour);
    caption->setPalette(pal);
    BindImageButton(image, names);
    BindImageButtonLabel(caption, image);
    new BoldOnHover(caption);
    return {image, caption};
}

void SetButtonCaptions(QWidget* panel, const QList<CaptionedButton>& buttons, const QStringList& texts, int gap)
{
    constexpr int kPadding = 16;
    int x = 0;
    for (qsizetype i = 0; i < buttons.size() && i < texts.size(); ++i) {
        const CaptionedButton& b = buttons[i];
        b.caption->setText(texts[i]);
        QFont bold = b.caption->font();
        bold.setBold(true);
        const int width = std::max(kButtonWidth, QFontMetrics(bold).horizontalAdvance(texts[i]) + kPadding);
        b.image->setGeometry(x, 0, width, kButtonHeight);
        b.caption->setGeometry(b.image->geometry());
        x += width + gap;
    }
    panel->setFixedWidth(std::max(0, x - gap));
}

QLabel* MakeArrow(QWidget* strip, bool next)
{
    strip->setFixedWidth(kArrowPanelWidth);
    boxlook::Paint(strip, Qt::white);
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 0, 0, 0);
    auto* arrow = new QLabel(strip);
    arrow->setObjectName(next ? QStringLiteral("Imagenext") : QStringLiteral("Imagepre"));
    arrow->setFixedSize(kArrowPanelWidth, 48);
    arrow->setAlignment(Qt::AlignCenter);
    LoadPngResource(arrow, next ? QStringLiteral("IDP_PNG_ICON_RIGHTARROW_DEF") : QStringLiteral("IDP_PNG_ICON_LEFTARROW_DEF"));
    arrow->hide();
    column->addWidget(arrow, 0, Qt::AlignCenter);
    return arrow;
}

void ShowArrows(QLabel* pre, QLabel* next, int row, int count)
{
    const bool several = count > 1;
    pre->setVisible(several && row > 0);
    next->setVisible(several && row < count - 1);
    pre->setCursor(pre->isVisibleTo(pre->parentWidget()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    next->setCursor(next->isVisibleTo(next->parentWidget()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

}  // namespace exchangelook
