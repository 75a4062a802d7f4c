#include "shell/tabs/deftabbtn.h"

#include "shell/base/plainlabel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>

namespace {

constexpr int kLeftPadding = 10;
constexpr int kMinTabWidth = 88;
constexpr int kCaptionSpace = 20;
constexpr int kDefTabBtnUnderlineHeight = 2;
const char* const kPageProperty = "tabPage";

void SetTabLabelColour(QLabel* label, const QColor& c)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

}  // namespace

TfmDefTabBtn::TfmDefTabBtn(QWidget* owner) : TfmBaseP(owner)
{
    setFixedHeight(40);
    panel11_ = new QWidget(this);
    panel11_->setGeometry(kLeftPadding, 0, 0, height());
    panel19_ = new QWidget(panel11_);
    panel19_->setAutoFillBackground(true);
    QPalette p = panel19_->palette();
    p.setColor(QPalette::Window, kActiveTextColor);
    panel19_->setPalette(p);
    panel19_->setGeometry(0, height() - kDefTabBtnUnderlineHeight, 0, kDefTabBtnUnderlineHeight);
    panel19_->hide();
}

TfmDefTabBtn::~TfmDefTabBtn() = default;

QLabel* TfmDefTabBtn::AddTab(const QString& caption, QWidget* page)
{
    auto* panel = new QWidget(panel11_);
    panel->hide();
    QLabel* label = NewPlainLabel(panel);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSize(10);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    SetTabLabelColour(label, Qt::black);
    const int width = std::max(kMinTabWidth, label->fontMetrics().horizontalAdvance(caption) + kCaptionSpace);
    panel->resize(width, panel11_->height());
    label->setGeometry(panel->rect());
    label->setText(caption);
    // The page is not ours: it may go before the strip.
    label->setProperty(kPageProperty, QVariant::fromValue(QPointer<QWidget>(page)));
    label->installEventFilter(this);
    if (!firstPanel_) {
        firstPanel_ = panel;
        firstLabel_ = label;
    }
    tabs_.append(panel);
    panel->show();
    ArrangeTabs();
    return label;
}

QWidget* TfmDefTabBtn::TabPanel(int index) const
{
    return index >= 0 && index < tabs_.size() ? tabs_[index] : nullptr;
}

QLabel* TfmDefTabBtn::TabLabel(int index) const
{
    QWidget* panel = TabPanel(index);
    return panel ? panel->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TfmDefTabBtn::ArrangeTabs()
{
    int x = 0;
    for (QWidget* panel : tabs_) {
        panel->setGeometry(x, 0, panel->width(), panel11_->height());
        panel->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)->setGeometry(panel->rect());
        x += panel->width();
    }
    panel11_->resize(x, panel11_->height());
    if (current_)
        MarkTab(current_, true);
}

void TfmDefTabBtn::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    panel11_->resize(panel11_->width(), height());
    ArrangeTabs();
}

int TfmDefTabBtn::IndexOfTab(const QLabel* label) const
{
    for (int i = 0; i < tabs_.size(); ++i)
        if (TabLabel(i) == label)
            return i;
    return 0;
}

void TfmDefTabBtn::MarkTab(QLabel* label, bool current)
{
    if (!current) {
        SetTabLabelColour(label, kTextColor);
        return;
    }
    SetTabLabelColour(label, kActiveTextColor);
    const QWidget* tab = label->parentWidget();
    const int d = tab == firstPanel_ ? 0 : 1;
    panel19_->setGeometry(tab->x() - d, tab->y() + tab->height() - kDefTabBtnUnderlineHeight, tab->width() + d,
                          kDefTabBtnUnderlineHeight);
    panel19_->show();
    panel19_->raise();
}

void TfmDefTabBtn::BringPageToFront(QLabel* label)
{
    QWidget* page = label->property(kPageProperty).value<QPointer<QWidget>>();
    if (!page)
        return;
    if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
        stack->setCurrentWidget(page);
    else
        page->raise();
}

void TfmDefTabBtn::Report(QLabel* label)
{
    // A handler may rebuild the owner; the label must still be ours for the second event.
    QPointer<QLabel> guard(label);
    const int index = IndexOfTab(label);
    RaiseRequestText(index, label, QString());
    if (!guard)
        return;
    RaiseRequest(index, label->property(kPageProperty).value<QPointer<QWidget>>());
}

void TfmDefTabBtn::TabClick(QLabel* label)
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
    if (QLabel* label = TabLabel(index))
        TabClick(label);
}

bool TfmDefTabBtn::eventFilter(QObject* obj, QEvent* e)
{
    auto* label = qobject_cast<QLabel*>(obj);
    if (label && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)) {
        const auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton)
            return false;
        // A click is a release over the tab that was pressed.
        if (e->type() == QEvent::MouseButtonRelease && label->rect().contains(me->position().toPoint()))
            TabClick(label);
        return true;
    }
    return TfmBaseP::eventFilter(obj, e);
}
