/*
 * Supplies the pieces the account frames are built from: an edit on a picture background, the
 * three-tab strip, and makers for labels, links and buttons in one typeface. The edit swaps its
 * picture as the focus comes and goes. The strip lays itself out in SetCaptions and only reports
 * clicks; its owner answers by calling Mark, which colours the tab and puts the underline beneath
 * it.
 */
#include "shell/account/accountparts.h"

#include "core/text/outsidetext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"

#include <QFrame>

namespace {

constexpr int kTabLeft = 30;
constexpr int kTabGap = 14;
constexpr int kTabTop = 12;
constexpr int kStripHeight = 44;

QFont FaceFont(int pixels)
{
    // Sized in pixels, not points, to match the fixed pixel layout around it.
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(pixels);
    return f;
}

}  // namespace

// The picture is a sibling of the edit, lowered beneath it, and not its child. It measures 260 x
// 36 and the edit is inset by 8 and 6, hence 244 x 24: for `at` (150, 60) the edit itself starts
// at (158, 66).
TBgEdit::TBgEdit(QWidget* parent, const QPoint& at) : QLineEdit(parent), image_(new QLabel(parent))
{
    image_->setGeometry(QRect(at, QSize(260, 36)));
    image_->lower();
    setGeometry(at.x() + 8, at.y() + 6, 244, 24);
    setFrame(false);
    setFont(FaceFont(13));
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette pal = palette();
    // Without a transparent base the edit would paint over the picture behind it.
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    ShowUnfocused();
}

void TBgEdit::ShowUnfocused()
{
    LoadPngResource(image_, QStringLiteral("IDP_PNG_EDITBG_EXIT"));
}

void TBgEdit::SetHints(const QString& text)
{
    setToolTip(PlainToolTip(text));
    setPlaceholderText(text);
}

// Use this and not setVisible alone, which would leave the background picture standing without its
// edit.
void TBgEdit::SetShown(bool shown)
{
    setVisible(shown);
    image_->setVisible(shown);
}

void TBgEdit::focusInEvent(QFocusEvent* e)
{
    LoadPngResource(image_, QStringLiteral("IDP_PNG_EDITBG_ENTER"));
    QLineEdit::focusInEvent(e);
}

void TBgEdit::focusOutEvent(QFocusEvent* e)
{
    ShowUnfocused();
    QLineEdit::focusOutEvent(e);
}

TLinkTabs::TLinkTabs(QWidget* parent) : QWidget(parent), underline_(new QFrame(this))
{
    setFixedHeight(kStripHeight);
    for (int tag = 0; tag < 3; ++tag) {
        TLinkLabel* tab = MakeFrameLink(this, 15, kNormal);
        tab->SetHoverColour(kNormal);
        // The tag is captured by value, so each link reports its own number after the loop has
        // ended.
        connect(tab, &QAbstractButton::clicked, this, [this, tag] { emit OnTabClick(tag); });
        tabs_ << tab;
        if (tag < 2) {
            separators_ << MakeFrameLabel(this, QStringLiteral("|"), 15, QColor(200, 200, 200));
        }
    }
    underline_->setAutoFillBackground(true);
    QPalette pal = underline_->palette();
    pal.setColor(QPalette::Window, kSelected);
    underline_->setPalette(pal);
    // Stays hidden until Mark has a tab to put it under.
    underline_->hide();
}

// Measures against the current width, so the strip must have its final width before the call.
// Captions missing from the list count as empty. The underline isn't moved along, so Mark has to
// follow.
void TLinkTabs::SetCaptions(const QStringList& captions)
{
    // Long captions (English) take a smaller face rather than run past the strip.
    for (int pixels = 15; pixels >= 11; --pixels) {
        for (TLinkLabel* l : tabs_)
            l->setFont(FaceFont(pixels));
        for (QLabel* l : separators_)
            l->setFont(FaceFont(pixels));
        // Margins and gaps take 30 * 2 + 14 * 2 * 2 = 116 pixels. In a strip 582 wide, texts of
        // 440 fit with 556, while texts of 500 need 616 and the next smaller face is tried.
        int needed = kTabLeft * 2 + kTabGap * 2 * int(separators_.size());
        for (int tag = 0; tag < tabs_.size(); ++tag)
            needed += tabs_[tag]->fontMetrics().horizontalAdvance(captions.value(tag));
        for (QLabel* s : separators_)
            needed += s->fontMetrics().horizontalAdvance(s->text());
        // The smallest face is kept even if the captions still don't fit.
        if (needed <= width() || pixels == 11)
            break;
    }
    int x = kTabLeft;
    for (int tag = 0; tag < tabs_.size(); ++tag) {
        TLinkLabel* tab = tabs_[tag];
        tab->SetCaption(captions.value(tag));
        tab->adjustSize();
        tab->move(x, kTabTop);
        // A first tab 60 wide at x = 30 puts its separator at 30 + 60 + 14 = 104.
        x += tab->width() + kTabGap;
        if (tag < separators_.size()) {
            separators_[tag]->adjustSize();
            separators_[tag]->move(x, kTabTop);
            x += separators_[tag]->width() + kTabGap;
        }
    }
}

// A tag without a tab gives all tabs the normal colour but leaves the underline as it was.
void TLinkTabs::Mark(int tag)
{
    for (int i = 0; i < tabs_.size(); ++i) {
        const QColor& colour = i == tag ? kSelected : kNormal;
        SetTextColour(tabs_[i], colour);
        // The hover colour follows the text colour, so the marked tab doesn't lose its colour
        // under the mouse.
        tabs_[i]->SetHoverColour(colour);
    }
    if (TLinkLabel* tab = tabs_.value(tag)) {
        underline_->setGeometry(tab->x(), kStripHeight - 3, tab->width(), 3);
        underline_->show();
    }
}

QLabel* MakeFrameLabel(QWidget* parent, const QString& text, int pixels, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setFont(FaceFont(pixels));
    SetTextColour(label, colour);
    label->adjustSize();
    return label;
}

// Has no caption or size yet; the caller sets both, as SetCaptions does for the tabs.
TLinkLabel* MakeFrameLink(QWidget* parent, int pixels, const QColor& colour)
{
    auto* link = new TLinkLabel(parent);
    link->setFont(FaceFont(pixels));
    SetTextColour(link, colour);
    return link;
}

TImageButton* MakeStepButton(QWidget* parent, const QRect& geometry, const tagImgBtnFilename& names)
{
    auto* button = new TImageButton(names, parent);
    button->setGeometry(geometry);
    button->setFont(FaceFont(15));
    SetTextColour(button, Qt::white);
    return button;
}

// `editTop` is the top of the 36-pixel background picture, not of the edit inside it. A caption 90
// wide and 20 high beside a picture at 100 lands at x = 142 - 90 = 52, y = 100 + 8 = 108. One
// wider than 142 starts at 0 and runs past the right edge meant for it.
void PlaceCaption(QLabel* caption, int editTop)
{
    constexpr int kCaptionRight = 142;
    caption->adjustSize();
    caption->move(std::max(0, kCaptionRight - caption->width()), editTop + (36 - caption->height()) / 2);
}
