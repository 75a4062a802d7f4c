/*
 * Builds the frame with two document lists behind tabs and a button that starts a new document.
 * Choosing a tab makes its list load from the first page, so a list is refreshed each time its tab
 * comes up. A new document goes through the started list, whichever tab is shown, and the result
 * decides whether that list reloads. Editor and reloads wait in nested event loops, during which
 * this frame may be destroyed, so its members are used afterwards only once it is known to live.
 */
#include "company/documents/fmcomdocpanel.h"

#include "company/companyframes.h"
#include "company/companykinds.h"
#include "company/documents/fmcomdocviewpanel.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/tabs/deftabbtn.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kNewDocumentText = 907;
constexpr int kApprovalTabText = 893;
constexpr int kStartedTabText = 892;
constexpr int kButtonPanelWidth = 159;
constexpr int kComDocPanelButtonHeight = 25;
constexpr int kButtonMinWidth = 68;
constexpr QMargins kButtonMargins{6, 7, 10, 8};
}  // namespace

TfmComdocPanel::TfmComdocPanel(QWidget* owner) : TfmBaseP(owner)
{
    setObjectName(QStringLiteral("fmComdocPanel"));
    resize(kDesignSize);
    boxlook::Paint(this, kBarColour);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    topBar_ = new QWidget(this);
    topBar_->setObjectName(QStringLiteral("TopBar"));
    topBar_->setFixedHeight(kBarHeight);
    boxlook::Paint(topBar_, kBarColour);
    auto* bar = new QHBoxLayout(topBar_);
    bar->setContentsMargins(0, 0, 0, 1);
    bar->setSpacing(0);
    tabs_ = new TfmDefTabBtn(topBar_);
    tabs_->setObjectName(QStringLiteral("Tabs"));
    bar->addWidget(tabs_, 1, Qt::AlignTop);
    buttonPanel_ = new QWidget(topBar_);
    auto* buttonRow = new QHBoxLayout(buttonPanel_);
    buttonRow->setContentsMargins(kButtonMargins);
    newDocumentButton_ = new TButtonLabel(buttonPanel_);
    newDocumentButton_->setObjectName(QStringLiteral("NewDocumentButton"));
    newDocumentButton_->resize(kButtonMinWidth, kComDocPanelButtonHeight);
    newDocumentButton_->SetMinWidth(kButtonMinWidth);
    newDocumentButton_->SetAutoSizeEx(true);
    newDocumentButton_->SetCaption(LoadResText(kNewDocumentText));
    // Fixes the button at the size it has once the caption is set, so the layout cannot stretch or
    // squeeze it.
    newDocumentButton_->setFixedSize(newDocumentButton_->size());
    newDocumentButton_->setCursor(Qt::PointingHandCursor);
    // Queued: the editor's modal loop may outlive the button that was clicked.
    connect(newDocumentButton_, &TButtonLabel::OnClick, this, &TfmComdocPanel::NewDocumentClick, Qt::QueuedConnection);
    buttonRow->addStretch(1);
    buttonRow->addWidget(newDocumentButton_);
    // A button of 68 needs 6 + 68 + 10 = 84, so the panel keeps its 159; only a button wider than
    // 143 widens it.
    buttonPanel_->setFixedWidth(
        std::max(kButtonPanelWidth, kButtonMargins.left() + newDocumentButton_->width() + kButtonMargins.right()));
    bar->addWidget(buttonPanel_);
    column->addWidget(topBar_);

    pages_ = new QStackedWidget(this);
    // Both lists are made before the tab callback is set, as TabChanged looks them up in `lists_`.
    // The tab numbers serve as its indexes.
    for (int tab : {ApprovalTab, StartedTab}) {
        lists_[tab] = new TfmComdocViewPanel(pages_);
        lists_[tab]->SetList(tab == ApprovalTab ? DocumentListKind::Approval : DocumentListKind::Started);
        pages_->addWidget(lists_[tab]);
    }
    column->addWidget(pages_, 1);

    // The strip stays hidden while its tabs are added, so it shows them laid out at once.
    tabs_->hide();
    tabs_->OnPageChanged = [this](int index, QWidget*) { TabChanged(index); };
    tabs_->AddTab(LoadResText(kApprovalTabText), lists_[ApprovalTab]);
    tabs_->AddTab(LoadResText(kStartedTabText), lists_[StartedTab]);
    tabs_->show();
}

TfmComdocPanel::~TfmComdocPanel() = default;

TfmComdocViewPanel* TfmComdocPanel::List(int tab) const
{
    // Any number outside the two tabs, such as -1, gives null, which TabChanged relies on to
    // ignore it.
    return tab == ApprovalTab || tab == StartedTab ? lists_[tab] : nullptr;
}

void TfmComdocPanel::SetCompanyId(const QString& id)
{
    companyId_ = id;
    // Both lists get the id before a tab is selected, because the load that a tab change starts
    // sends it in its request.
    for (TfmComdocViewPanel* list : lists_)
        list->SetCompanyId(id);
    tabs_->SelectTab();
}

void TfmComdocPanel::SetCompanyName(const QString& name)
{
    companyName_ = name;
    for (TfmComdocViewPanel* list : lists_)
        list->SetCompanyName(name);
}

void TfmComdocPanel::TabChanged(int index)
{
    TfmComdocViewPanel* list = List(index);
    if (!list)
        return;
    // Stored before the reload, which waits behind a box: code that runs meanwhile sees the new
    // tab. Nothing of this frame is touched after the reload, as it may be gone by then.
    currentTab_ = index;
    list->ReloadFirstPage();
}

void TfmComdocPanel::NewDocumentClick()
{
    // A second click delivered while the editor is up (posted calls run inside its modal
    // loop) would open a second editor over the first.
    if (adding_)
        return;
    adding_ = true;
    // Guards the members below: the frame may be dropped while the editor, or the reload after it,
    // is waiting.
    const QPointer<TfmComdocPanel> self(this);
    const TComdocAddResult added = lists_[StartedTab]->AddDocument();
    // Tested ahead of the saved case, since a document can be saved and its submission still have
    // an unknown outcome.
    if (self && added.unknownOutcome != 0) {
        // The user's retry could make a second document: the list shows first what the
        // service holds, also when the other tab is open.
        lists_[StartedTab]->ReloadFirstPage();
        if (self)
            ShowInfoBox(this, QString(), UnknownOutcomeText(true, added.unknownOutcome), 0);
    } else if (self && added.saved && currentTab_ == StartedTab) {
        // With the other tab shown no reload is needed here: switching to the started list loads
        // it afresh.
        lists_[StartedTab]->ReloadFirstPage();
    }
    // Reset only after the reload and the message, so a click that arrives during those waits is
    // ignored too.
    if (self)
        adding_ = false;
}

void RegisterComdocFrame()
{
    RegisterCompanyFrame(rowkind::kApprovals, [](QWidget* host, const TCompanyFrameContext& context) -> TfmBaseP* {
        // Without a company there is nothing to list, and no frame is made.
        if (!context.company)
            return nullptr;
        auto* panel = new TfmComdocPanel(host);
        panel->SetCompanyId(context.company->companyid);
        panel->SetCompanyName(context.company->name);
        return panel;
    });
}
