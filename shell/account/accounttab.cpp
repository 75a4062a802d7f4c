/*
 * Builds a row of three links parted by bars, with an underline frame that sits below the chosen
 * one. A click, or SelectKind, ends in KindLinkClick, which compares the link's Tag property with
 * kind_, moves the underline, recolours the links and then calls OnKindChange. Padding and font
 * changes go through FitUnderlineWidth, because the underline is a free child placed by hand from
 * the links' laid-out positions. Whatever alters the row must therefore run Relayout before the
 * underline is placed.
 */
#include "shell/account/accounttab.h"

#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kAccountTabStripHeight = 36;
constexpr int kDefaultLeftPadding = 25;
constexpr int kRightPadding = 12;
constexpr int kSeparatorMargin = 11;
constexpr int kUnderlineTop = 30;
constexpr int kUnderlineHeight = 3;
const char* const kTagProperty = "Tag";

// The room a link keeps on each side of its text for the focus frame: the strip's gaps and
// the underline count from the text, so the frame never moves a caption.
int FrameRoom(const TLinkLabel* link)
{
    // The size hint covers the text and the frame, so half the difference is one side: a hint of
    // 38 for a text 32 wide gives 3.
    return (link->sizeHint().width() - link->fontMetrics().size(Qt::TextSingleLine, link->text()).width()) / 2;
}

}  // namespace

TfmAccountTab::TfmAccountTab(QWidget* owner) : QFrame(owner)
{
    resize(300, kAccountTabStripHeight);
    setMinimumHeight(kAccountTabStripHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* strip = new QFrame(this);
    column->addWidget(strip);
    column->addStretch();
    auto* stripColumn = new QVBoxLayout(strip);
    stripColumn->setContentsMargins(0, 0, 0, 0);

    tabStrip_ = new QFrame(strip);
    tabStrip_->setFixedHeight(kAccountTabStripHeight);
    SetBackgroundColour(tabStrip_, kTabColour);
    stripColumn->addWidget(tabStrip_);
    row_ = new QHBoxLayout(tabStrip_);
    row_->setSpacing(0);

    // The mobile link has to come first, since MakeSeparator measures its frame room through
    // mobileLink_. The tags give the kind and not the place in the row, which runs 0, 2, 1.
    mobileLink_ = MakeLink(137, 0);
    row_->addWidget(MakeSeparator());
    emailLink_ = MakeLink(138, 2);
    row_->addWidget(MakeSeparator());
    userNameLink_ = MakeLink(136, 1);
    row_->addStretch();
    labels_ = {mobileLink_, emailLink_, userNameLink_};
    row_->setContentsMargins(kDefaultLeftPadding - FrameRoom(mobileLink_), 0, kRightPadding, 0);
    // kind_ stays -1 here, so a first click on the mobile link still counts as a change and raises
    // OnKindChange.
    HighlightLabel(mobileLink_);

    tabUnderline_ = new QFrame(tabStrip_);
    SetBackgroundColour(tabUnderline_, kHighlightColour);
    // The width of 32 is provisional; FitUnderlineWidth replaces it once the links have been laid
    // out.
    tabUnderline_->setGeometry(kDefaultLeftPadding, kUnderlineTop, 32, kUnderlineHeight);
    tabUnderline_->raise();
    FitUnderlineWidth();
}

TfmAccountTab::~TfmAccountTab() = default;

TLinkLabel* TfmAccountTab::MakeLink(int textId, int tag)
{
    auto* label = new TLinkLabel(LoadResText(textId), tabStrip_);
    label->setFont(boxlook::YaHei(16));
    label->setProperty(kTagProperty, tag);
    connect(label, &QAbstractButton::clicked, this, [this, label] { KindLinkClick(label); });
    DimLabel(label);
    row_->addWidget(label, 0, Qt::AlignVCenter);
    return label;
}

QLabel* TfmAccountTab::MakeSeparator()
{
    auto* label = new QLabel(QStringLiteral("|"), tabStrip_);
    label->setFont(boxlook::YaHei(16));
    // The link beside the bar already brings its frame room, so that is taken off: with a room of
    // 3 the margin is 8, and 8 + 3 keeps the gap of 11.
    const int margin = kSeparatorMargin - FrameRoom(mobileLink_);
    label->setContentsMargins(margin, 0, margin, 0);
    SetTextColour(label, kSeparatorColour);
    separators_.append(label);
    return label;
}

void TfmAccountTab::Relayout()
{
    // Before the first showing no layout pass has run, so the strip is widened to the row's
    // minimum and the row gets its rectangle by hand. Without this PlaceUnderline would read stale
    // positions.
    tabStrip_->resize(std::max(tabStrip_->width(), row_->minimumSize().width()), kAccountTabStripHeight);
    row_->activate();
    row_->setGeometry(tabStrip_->rect());
}

void TfmAccountTab::FitUnderlineWidth()
{
    Relayout();
    // Under the selected kind; the mobile label is drawn selected before any choice.
    const TLinkLabel* selected = mobileLink_;
    for (const TLinkLabel* label : std::as_const(labels_))
        if (label->property(kTagProperty).toInt() == kind_)
            selected = label;
    PlaceUnderline(selected);
}

void TfmAccountTab::PlaceUnderline(const TLinkLabel* label)
{
    const int room = FrameRoom(label);
    // A link at x 22 that is 38 wide, with a room of 3, gets an underline that starts at 25 and is
    // 32 wide.
    tabUnderline_->setGeometry(label->x() + room, kUnderlineTop, label->width() - 2 * room, kUnderlineHeight);
}

void TfmAccountTab::KindLinkClick(TLinkLabel* sender)
{
    const int kind = sender->property(kTagProperty).toInt();
    if (kind == kind_)
        return;
    // Stored before the callback runs, so a handler that reads Kind() gets the new value, and one
    // that selects the same kind again returns at the check above.
    kind_ = kind;
    Relayout();
    PlaceUnderline(sender);
    for (TLinkLabel* label : std::as_const(labels_)) {
        if (label->property(kTagProperty).toInt() == kind)
            HighlightLabel(label);
        else
            DimLabel(label);
    }
    if (OnKindChange)
        OnKindChange(this, kind);
}

void TfmAccountTab::SelectKind(int kind)
{
    switch (kind) {
    case 0: KindLinkClick(mobileLink_); break;
    case 1: KindLinkClick(userNameLink_); break;
    case 2: KindLinkClick(emailLink_); break;
    default: break;
    }
}

void TfmAccountTab::SetTabColor(const QColor& colour)
{
    SetBackgroundColour(tabStrip_, colour);
}

void TfmAccountTab::SetLeftPadding(int pixels)
{
    // The frame room is measured with the font the link has at this moment.
    row_->setContentsMargins(pixels - FrameRoom(mobileLink_), 0, kRightPadding, 0);
    FitUnderlineWidth();
}

void TfmAccountTab::SetFontSize(int points)
{
    for (TLinkLabel* label : std::as_const(labels_)) {
        QFont f = label->font();
        f.setPointSize(points);
        label->setFont(f);
    }
    // A smaller strip sits beside a button: its separators take the smaller font and keep only
    // a narrow gap, so the last caption shows whole.
    const qreal scale = QFontInfo(mobileLink_->font()).pixelSize() / qreal(QFontInfo(boxlook::YaHei(16)).pixelSize());
    // QFontInfo resolves both fonts to pixels, which makes a size set in points comparable. At a
    // scale of 0.75 the gap is qRound(11 * 0.75 / 2) = 4 before the frame room comes off; at 1 or
    // above it is the full 11.
    const int margin = (scale < 1.0 ? qRound(kSeparatorMargin * scale / 2) : kSeparatorMargin) - FrameRoom(mobileLink_);
    for (QLabel* separator : std::as_const(separators_)) {
        separator->setFont(mobileLink_->font());
        separator->setContentsMargins(margin, 0, margin, 0);
    }
    FitUnderlineWidth();
}

// A tab's caption keeps its colour under the mouse: the colour says which kind is selected.
void TfmAccountTab::HighlightLabel(TLinkLabel* label)
{
    SetTextColour(label, kHighlightColour);
    label->SetHoverColour(kHighlightColour);
}

void TfmAccountTab::DimLabel(TLinkLabel* label)
{
    SetTextColour(label, kDimColour);
    label->SetHoverColour(kDimColour);
}
