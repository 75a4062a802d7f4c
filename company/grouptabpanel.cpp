/*
 * Builds a panel with a grey bar (a tab strip, then a picture area of fixed width) above a stack
 * of two pages. The first page takes the member view a subclass hands to SetMemberView, the second
 * holds a notice frame made here. The tab strip reports changes through a callback to OnTabChange,
 * which records the tab in front; RefreshClick reads that record to decide which page reloads.
 */
#include "company/grouptabpanel.h"

#include "company/resources/fmnotice.h"
#include "company/resources/resourcelistcore.h"
#include "core/text/restext.h"
#include "groups/resources/resourcekinds.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/boxlook.h"
#include "shell/tabs/deftabbtn.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kMembersText = 773;               // "成员"
constexpr int kNoticesText = 427;               // "通知"
constexpr int kGroupTabPanelRefreshHint = 860;  // "刷新右侧列表"
constexpr int kImageSide = 24;
constexpr int kGroupTabPanelFontPixels = 13;  // 10 pt

// The page gets an empty column without margins, so whatever is later added through layout() fills
// it.
QWidget* PagePanel(QStackedWidget* pages, const QString& name)
{
    auto* panel = new QWidget(pages);
    panel->setObjectName(name);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pages->addWidget(panel);
    return panel;
}
}  // namespace

TGroupTabPanel::TGroupTabPanel(QWidget* owner, int rightWidth) : TfmBaseP(owner)
{
    setFont(boxlook::YaHei(kGroupTabPanelFontPixels));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The bar and the line under it are one colour: one grey strip a pixel taller than the bar.
    topBar_ = new QWidget(this);
    topBar_->setObjectName(QStringLiteral("TopBar"));
    // With kBarHeight at 41 the strip is 42 high; the row's bottom margin of 1 keeps tabs and
    // pictures in the upper 41.
    topBar_->setFixedHeight(kBarHeight + 1);
    boxlook::Paint(topBar_, kBarColour);
    auto* barRow = new QHBoxLayout(topBar_);
    barRow->setContentsMargins(kTabInset, 0, 0, 1);
    barRow->setSpacing(0);
    tabButtons_ = new TfmDefTabBtn(topBar_);
    tabButtons_->setObjectName(QStringLiteral("Tabs"));
    barRow->addWidget(tabButtons_, 1);
    auto* right = new QWidget(topBar_);
    right->setFixedWidth(rightWidth);
    rightRow_ = new QHBoxLayout(right);
    rightRow_->setContentsMargins(0, 0, 0, 0);
    rightRow_->setSpacing(0);
    // The stretch comes first and pushes the pictures to the right edge; AddBarImage appends after
    // it, so refresh stays leftmost.
    rightRow_->addStretch(1);
    barRow->addWidget(right);
    refreshButton_ = AddBarImage(QStringLiteral("RefreshButton"), kRefreshRightMargin);
    refreshButton_->setToolTip(LoadResText(kGroupTabPanelRefreshHint));
    refreshButton_->SetPictures(RefreshButtonNames());
    connect(refreshButton_, &QAbstractButton::clicked, this, &TGroupTabPanel::RefreshClick);
    column->addWidget(topBar_);

    pages_ = new QStackedWidget(this);
    membersPage_ = PagePanel(pages_, QStringLiteral("MembersPage"));
    noticesPage_ = PagePanel(pages_, QStringLiteral("NoticesPage"));
    notices_ = new TfmNotice(noticesPage_);
    notices_->setObjectName(QStringLiteral("Notices"));
    noticesPage_->layout()->addWidget(notices_);
    column->addWidget(pages_, 1);

    // The index is enough, because AddTabs adds the tabs in the order of the Tab values.
    tabButtons_->OnPageChanged = [this](int index, QWidget*) { OnTabChange(index); };
}

TGroupTabPanel::~TGroupTabPanel() = default;

TImageButton* TGroupTabPanel::AddBarImage(const QString& name, int rightMargin)
{
    auto* image = new TImageButton(rightRow_->parentWidget());
    image->setObjectName(name);
    image->setFixedSize(kImageSide, kImageSide);
    image->SetScaled(true);
    rightRow_->addWidget(image, 0, Qt::AlignVCenter);
    rightRow_->addSpacing(rightMargin);
    return image;
}

void TGroupTabPanel::SetMemberView(QWidget* view)
{
    // A second view would be stacked below the first, not replace it.
    membersPage_->layout()->addWidget(view);
}

void TGroupTabPanel::AddTabs(const std::optional<OwnerRef>& notices)
{
    tabButtons_->hide();
    // Members must go in first: OnTabChange takes index 0 for them and 1 for the notices.
    tabButtons_->AddTab(LoadResText(kMembersText), membersPage_);
    if (notices) {
        // The owner is set before the tab exists, so choosing the tab cannot ask for notices
        // without one.
        notices_->Init(*notices, resourcekind::kNotice);
        tabButtons_->AddTab(LoadResText(kNoticesText), noticesPage_);
    }
    tabButtons_->show();
}

void TGroupTabPanel::OnTabChange(int index)
{
    // An index that is neither tab, such as -1, leaves the current tab as it was.
    if (index == kMembersTab) {
        currentTab_ = kMembersTab;
    } else if (index == kNoticesTab) {
        currentTab_ = kNoticesTab;
        // Runs at every choice of the tab; whether anything is read again is up to the notice
        // frame.
        notices_->EnsureLoaded(false);
    }
}

void TGroupTabPanel::RefreshClick()
{
    if (currentTab_ == kNoticesTab)
        notices_->Core()->RefreshClick();
    else
        ReloadMembers();
}
