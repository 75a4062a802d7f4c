#include "shell/tabs/deftabbtn.h"

#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"

#include <QPointer>
#include <QStackedWidget>

namespace {

constexpr int kLeftPadding = 10;
constexpr int kMinTabWidth = 88;
constexpr int kCaptionSpace = 20;
constexpr int kDefTabBtnUnderlineHeight = 2;
const char* const kPageProperty = "tabPage";

// A tab keeps its colour under the mouse: only a click changes it.
void SetTabLabelColour(TLinkLabel* label, const QColor& c)
{
    SetTextColour(label, c);
    label->SetHoverColour(c);
}

}  // namespace

TfmDefTabBtn::TfmDefTabBtn(QWidget* owner) : TfmBaseP(owner)
{
    setFixedHeight(40);
    tabHolder_ = new QWidget(this);
    tabHolder_->setGeometry(kLeftPadding, 0, 0, height());
    underline_ = new QWidget(tabHolder_);
    underline_->setAutoFillBackground(true);
    QPalette p = underline_->palette();
    p.setColor(QPalette::Window, kActiveTextColor);
    underline_->setPalette(p);
    underline_->setGeometry(0, height() - kDefTabBtnUnderlineHeight, 0, kDefTabBtnUnderlineHeight);
    underline_->hide();
}

TfmDefTabBtn::~TfmDefTabBtn() = default;

TLinkLabel* TfmDefTabBtn::AddTab(const QString& caption, QWidget* page)
{
    auto* panel = new QWidget(tabHolder_);
    panel->hide();
    auto* label = new TLinkLabel(panel);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSize(10);
    label->setFont(f);
    label->SetAlignment(Qt::AlignCenter);
    SetTabLabelColour(label, Qt::black);
    const int width = std::max(kMinTabWidth, label->fontMetrics().horizontalAdvance(caption) + kCaptionSpace);
    panel->resize(width, tabHolder_->height());
    label->setGeometry(panel->rect());
    label->SetCaption(caption);
    // The page is not ours: it may go before the strip.
    label->setProperty(kPageProperty, QVariant::fromValue(QPointer<QWidget>(page)));
    connect(label, &QAbstractButton::clicked, this, [this, label] { TabClick(label); });
    PlaceInTabChain(label);
    if (!firstPanel_) {
        firstPanel_ = panel;
        firstLabel_ = label;
    }
    tabs_.append(panel);
    panel->show();
    ArrangeTabs();
    return label;
}

void TfmDefTabBtn::PlaceInTabChain(TLinkLabel* label)
{
    // Tabs are added once their pages exist, so a new one would follow the pages in the Tab
    // chain; it goes where the strip stands instead, after the tabs before it. Qt links a
    // control only after one that takes the focus, which the strip does not: it takes the
    // focus for the moment it links its first tab.
    if (TLinkLabel* previous = TabLabel(TabCount() - 1)) {
        setTabOrder(previous, label);
        return;
    }
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::TabFocus);
    setTabOrder(this, label);
    setFocusPolicy(policy);
}

QWidget* TfmDefTabBtn::TabPanel(int index) const
{
    return index >= 0 && index < tabs_.size() ? tabs_[index] : nullptr;
}

TLinkLabel* TfmDefTabBtn::TabLabel(int index) const
{
    QWidget* panel = TabPanel(index);
    return panel ? panel->findChild<TLinkLabel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TfmDefTabBtn::ArrangeTabs()
{
    int x = 0;
    for (QWidget* panel : tabs_) {
        panel->setGeometry(x, 0, panel->width(), tabHolder_->height());
        panel->findChild<TLinkLabel*>(QString(), Qt::FindDirectChildrenOnly)->setGeometry(panel->rect());
        x += panel->width();
    }
    tabHolder_->resize(x, tabHolder_->height());
    if (current_)
        MarkTab(current_, true);
}

void TfmDefTabBtn::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    tabHolder_->resize(tabHolder_->width(), height());
    ArrangeTabs();
}

int TfmDefTabBtn::IndexOfTab(const QObject* label) const
{
    for (int i = 0; i < tabs_.size(); ++i)
        if (TabLabel(i) == label)
            return i;
    return 0;
}

void TfmDefTabBtn::MarkTab(TLinkLabel* label, bool current)
{
    if (!current) {
        SetTabLabelColour(label, kTextColor);
        return;
    }
    SetTabLabelColour(label, kActiveTextColor);
    const QWidget* tab = label->parentWidget();
    const int d = tab == firstPanel_ ? 0 : 1;
    underline_->setGeometry(tab->x() - d, tab->y() + tab->height() - kDefTabBtnUnderlineHeight, tab->width() + d,
                            kDefTabBtnUnderlineHeight);
    underline_->show();
    underline_->raise();
}

void TfmDefTabBtn::BringPageToFront(TLinkLabel* label)
{
    QWidget* page = label->property(kPageProperty).value<QPointer<QWidget>>();
    if (!page)
        return;
    if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
        stack->setCurrentWidget(page);
    else
        page->raise();
}

void TfmDefTabBtn::Report(TLinkLabel* label)
{
    // A handler may rebuild the owner; the label must still be ours for the second event.
    QPointer<TLinkLabel> guard(label);
    const int index = IndexOfTab(label);
    if (OnTabChanged)
        OnTabChanged(index, label);
    if (!guard || !OnPageChanged)
        return;
    OnPageChanged(index, label->property(kPageProperty).value<QPointer<QWidget>>());
}

void TfmDefTabBtn::TabClick(TLinkLabel* label)
{
    if (label == current_)
        return;
    if (current_)
        MarkTab(current_, false);
    MarkTab(label, true);
    current_ = label;
    BringPageToFront(label);
    Report(label);
}

void TfmDefTabBtn::SelectTab()
{
    if (!firstLabel_)
        return;
    MarkTab(firstLabel_, true);
    current_ = firstLabel_;
    BringPageToFront(firstLabel_);
    Report(firstLabel_);
}

void TfmDefTabBtn::SelectTabByIndex(int index)
{
    if (TLinkLabel* label = TabLabel(index))
        TabClick(label);
}
