#include "company/fmfixgrouppanel.h"

#include "company/companyframes.h"
#include "company/companykinds.h"
#include "company/companylook.h"
#include "company/fmfixgrpcardview.h"
#include "company/resources/fmnotice.h"
#include "company/resources/resourcelistcore.h"
#include "core/text/restext.h"
#include "groups/resources/resourcekinds.h"
#include "shell/tabs/deftabbtn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kMembersText = 773;   // "成员"
constexpr int kNoticesText = 427;   // "通知"
constexpr int kRefreshHint = 860;   // "刷新右侧列表"
constexpr int kBarHeight = 41;
constexpr int kRefreshArea = 60;
constexpr int kRefreshSize = 24;
constexpr int kRefreshMargin = 15;
const QColor kBarLine(199, 201, 202);
const QColor kBar(240, 244, 246);
}  // namespace

TfmFixGroupPanel::TfmFixGroupPanel(QWidget* owner) : TfmBaseP(owner)
{
    resize(784, 475);
    setFont(QFont(QStringLiteral("微软雅黑"), 10));
    FillBackground(this, kBarLine);

    auto* topBar = new QWidget(this);
    topBar->setFixedHeight(kBarHeight);
    FillBackground(topBar, kBarLine);
    auto* inner = new QWidget(topBar);
    FillBackground(inner, kBar);
    auto* barLayout = new QVBoxLayout(topBar);
    barLayout->setContentsMargins(0, 0, 0, 1);
    barLayout->addWidget(inner);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    fmDefTabBtn1_ = new TfmDefTabBtn(inner);
    row->addWidget(fmDefTabBtn1_, 1);
    auto* refreshArea = new QWidget(inner);
    refreshArea->setFixedWidth(kRefreshArea);
    auto* refreshRow = new QHBoxLayout(refreshArea);
    refreshRow->setContentsMargins(0, 0, kRefreshMargin, 0);
    refreshRow->addStretch(1);
    image15_ = new QLabel(refreshArea);
    image15_->setObjectName(QStringLiteral("Image15"));
    image15_->setFixedSize(kRefreshSize, kRefreshSize);
    image15_->setCursor(Qt::PointingHandCursor);
    image15_->installEventFilter(this);
    refreshRow->addWidget(image15_, 0, Qt::AlignVCenter);
    row->addWidget(refreshArea);

    pages_ = new QStackedWidget(this);
    panel2_ = new QWidget(pages_);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    auto* membersLayout = new QVBoxLayout(panel2_);
    membersLayout->setContentsMargins(0, 0, 0, 0);
    fmFixgrpCardView1_ = new TfmFixgrpCardView(panel2_);
    membersLayout->addWidget(fmFixgrpCardView1_);
    pages_->addWidget(panel2_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(topBar);
    column->addWidget(pages_, 1);
}

void TfmFixGroupPanel::SetGroup(const tagComFixgroupParam& group, const QString& companyId,
                                std::shared_ptr<TFixGroupCache> cache)
{
    group_ = group;
    companyId_ = companyId;
    cache_ = std::move(cache);
    fmDefTabBtn1_->OnRequest = [this](TFrameRequest& request) { OnTabChange(request.code); };
    MakeRefreshButton(image15_);
    image15_->setToolTip(LoadResText(kRefreshHint));
    fmDefTabBtn1_->hide();
    fmDefTabBtn1_->AddTab(LoadResText(kMembersText), panel2_);
    if (FixGroupHasNotices(group.grouptype, group.role)) {
        panel3_ = new QWidget(pages_);
        panel3_->setObjectName(QStringLiteral("Panel3"));
        auto* noticesLayout = new QVBoxLayout(panel3_);
        noticesLayout->setContentsMargins(0, 0, 0, 0);
        fmNotice1_ = new TfmNotice(panel3_);
        // The panel's own refresh picture serves both tabs.
        fmNotice1_->ShowRefreshButton(false);
        fmNotice1_->Init(OwnerOfFixedGroup(group), resourcekind::kNotice);
        noticesLayout->addWidget(fmNotice1_);
        pages_->addWidget(panel3_);
        fmDefTabBtn1_->AddTab(LoadResText(kNoticesText), panel3_);
    }
    fmDefTabBtn1_->show();
}

void TfmFixGroupPanel::ShowMembers()
{
    fmDefTabBtn1_->SelectTab();
    fmFixgrpCardView1_->ShowFixedGroup(group_, companyId_, cache_);
}

void TfmFixGroupPanel::OnTabChange(int index)
{
    if (index == kNoticesTab && fmNotice1_) {
        currentTab_ = kNoticesTab;
        fmNotice1_->EnsureLoaded(false);
    } else if (index == kMembersTab) {
        currentTab_ = kMembersTab;
    }
}

void TfmFixGroupPanel::Image15Click()
{
    if (currentTab_ == kNoticesTab && fmNotice1_)
        fmNotice1_->Core()->RefreshClick();
    else
        fmFixgrpCardView1_->Reload();
}

bool TfmFixGroupPanel::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == image15_ && IsLeftRelease(e, image15_))
        Image15Click();
    return TfmBaseP::eventFilter(obj, e);
}

void RegisterFixGroupPanels()
{
    for (int kind = rowkind::kFirstFixedGroup; kind <= rowkind::kLastFixedGroup; ++kind) {
        RegisterCompanyFrame(kind, [](QWidget* host, const TCompanyFrameContext& context) -> TfmBaseP* {
            if (!context.company || !context.fixedGroup)
                return nullptr;
            auto* panel = new TfmFixGroupPanel(host);
            panel->SetGroup(*context.fixedGroup, context.company->companyid, context.fixedGroupMembers);
            panel->ShowMembers();
            return panel;
        });
    }
}
