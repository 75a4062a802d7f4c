/*
 * Switches between the user's own cards and the waiting exchange requests, under a bar with a back
 * button and two tabs. A tab click goes through ShowPage, which makes a page on first use, hides
 * the other one and, for the requests, clears the new-request mark and reloads the list.
 * Highlighting is a separate step, so ShowPage alone does not move the underline except for
 * RequestsWithTab. A tab's index in tabs_, its Tag property and currentTab_ use the same numbers,
 * and both placing and colouring rely on that.
 */
#include "cards/exchange/fmexchange.h"

#include "card/cardvalues.h"
#include "cards/exchange/fmexrequest.h"
#include "cards/exchange/fmmyquorel.h"
#include "core/base/log.h"
#include "core/store/storeerror.h"
#include "core/store/unreadmarks.h"
#include "core/text/restext.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kMyCardsText = 402;
constexpr int kBackText = 5074;
constexpr int kRequestsText = 408;
constexpr int kTabHeight = 36;
constexpr int kUnderlineTop = 30;
constexpr int kSeparatorMargin = 11;
constexpr int kTabPadding = 8;

const QColor kBarLine = ColorFromBgr(13289927);
const QColor kExChangeBarColour = ColorFromBgr(16118251);
const QColor kTabPanelColour = ColorFromBgr(16185078);
const QColor kCurrentTab = ColorFromBgr(12087053);
const QColor kOtherTab = ColorFromBgr(3750462);
const QColor kSeparatorColour = ColorFromBgr(10526879);

// The requests are on show: the mark of new ones is seen.
void ForgetRequestMark()
{
    // A store failure must not keep the requests page from opening, so it ends here in the log.
    try {
        DbUnreadMarkClear({UnreadMarkKind::ExchangeRequest, QString()});
    } catch (const TStoreError& e) {
        // Kept, the mark shows again at the next login: no request goes unannounced.
        WriteLog(QStringLiteral("exchange: a seen request mark stays kept: %1").arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace

TfmExChange::TfmExChange(QWidget* owner) : TfmBaseP(owner)
{
    setObjectName(QStringLiteral("fmExChange"));
    resize(984, 560);
    boxlook::Paint(this, Qt::white);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSize(10);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* barBorder = new QWidget(this);
    boxlook::Paint(barBorder, kBarLine);
    // The bottom margin of the next layout leaves one of these 41 pixels uncovered, which shows as
    // a line under the 40 pixel bar.
    barBorder->setFixedHeight(41);
    auto* barLayout = new QVBoxLayout(barBorder);
    barLayout->setContentsMargins(0, 0, 0, 1);
    auto* bar = new QWidget(barBorder);
    boxlook::Paint(bar, kExChangeBarColour);
    barLayout->addWidget(bar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(0);
    backButton_ = new TImageButton({QStringLiteral("IDP_PNG_BACKON"),
                                    QStringLiteral("IDP_PNG_BACKDEF"),
                                    QStringLiteral("IDP_PNG_BACKDOWN"),
                                    {},
                                    0},
                                   bar);
    backButton_->setObjectName(QStringLiteral("backButton"));
    backButton_->setToolTip(LoadResText(kBackText));
    backButton_->setFixedSize(24, 24);
    connect(backButton_, &QAbstractButton::clicked, this, [this] { BackClick(); });
    row->addWidget(backButton_, 0, Qt::AlignVCenter);
    row->addSpacing(20);

    tabStrip_ = new QWidget(bar);
    tabStrip_->setObjectName(QStringLiteral("tabStrip"));
    boxlook::Paint(tabStrip_, kTabPanelColour);
    tabStrip_->setFixedHeight(kTabHeight);
    QFont tabFont(QStringLiteral("微软雅黑"));
    tabFont.setPixelSize(15);
    // The order matters: MyCardsTab and RequestsTab read indexes 0 and 1.
    for (const char* name : {"myCardsTab", "requestsTab"}) {
        auto* tab = new TLinkLabel(tabStrip_);
        tab->setObjectName(QString::fromLatin1(name));
        tab->setFont(tabFont);
        tab->SetAlignment(Qt::AlignCenter);
        tab->SetHoverColour(kCurrentTab);
        connect(tab, &QAbstractButton::clicked, this, [this, tab] { TabClick(tab); });
        tabs_.append(tab);
    }
    tabSeparator_ = new QLabel(QStringLiteral("|"), tabStrip_);
    tabSeparator_->setFont(tabFont);
    tabSeparator_->setAlignment(Qt::AlignCenter);
    SetTextColour(tabSeparator_, kSeparatorColour);
    requestDot_ = new QLabel(tabStrip_);
    requestDot_->setObjectName(QStringLiteral("requestDot"));
    requestDot_->setAlignment(Qt::AlignCenter);
    LoadPngResource(requestDot_, QStringLiteral("IDP_PNG_REDPOINT"));
    requestDot_->hide();
    underline_ = new QWidget(tabStrip_);
    underline_->setObjectName(QStringLiteral("underline"));
    boxlook::Paint(underline_, kCurrentTab);
    row->addWidget(tabStrip_, 0, Qt::AlignBottom);
    row->addStretch(1);
    layout->addWidget(barBorder);

    pagePanel_ = new QWidget(this);
    pagePanel_->setObjectName(QStringLiteral("pagePanel"));
    auto* pages = new QVBoxLayout(pagePanel_);
    pages->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pagePanel_, 1);

    // Both calls use the tabs, the separator, the dot and the underline, so they come after all of
    // these exist.
    LoadTexts();
    InitTabs();
}

TfmExChange::~TfmExChange() = default;

void TfmExChange::LoadTexts()
{
    tabs_[0]->SetCaption(LoadResText(kMyCardsText));
    tabs_[1]->SetCaption(LoadResText(kRequestsText));
    PlaceTabs();
}

// Places everything in the strip from left to right by hand and must run again after each change
// of a caption. With two short captions and a separator of 4 pixels the tabs start at 0 and 86 (60
// + 11 + 4 + 11), the dot at 146, and the strip becomes 162 wide.
void TfmExChange::PlaceTabs()
{
    // A tab is 60 pixels wide unless its text needs more.
    int x = 0;
    auto place = [&x](QWidget* label, int width) {
        label->setGeometry(x, 0, width, kTabHeight);
        x += width;
    };
    auto tabWidth = [](TLinkLabel* tab) {
        // A text of 52 pixels still gives 60; one of 70 gives 78.
        return std::max(kTabWidth, tab->fontMetrics().horizontalAdvance(tab->text()) + kTabPadding);
    };
    place(tabs_[0], tabWidth(tabs_[0]));
    x += kSeparatorMargin;
    place(tabSeparator_, tabSeparator_->fontMetrics().horizontalAdvance(tabSeparator_->text()));
    x += kSeparatorMargin;
    place(tabs_[1], tabWidth(tabs_[1]));
    place(requestDot_, 16);
    tabStrip_->setFixedWidth(x);
    // No tab is current during construction (-1); InitTabs then sets the underline itself.
    if (currentTab_ >= 0 && currentTab_ < tabs_.size())
        underline_->setGeometry(tabs_[currentTab_]->x(), kUnderlineTop, tabs_[currentTab_]->width(), 3);
    underline_->raise();
}

void TfmExChange::InitTabs()
{
    // HighlightTab does nothing for the tab that is already current, so without -1 the first call
    // would leave both tabs uncoloured.
    currentTab_ = -1;
    tabs_[0]->setProperty("Tag", 0);
    tabs_[1]->setProperty("Tag", 1);
    underline_->setGeometry(0, kUnderlineTop, tabs_[0]->width(), 3);
    HighlightTab(tabs_[0]);
}

void TfmExChange::HighlightTab(TLinkLabel* tab)
{
    const int tag = tab->property("Tag").toInt();
    if (tag == currentTab_)
        return;
    currentTab_ = tag;
    underline_->setGeometry(tab->x(), kUnderlineTop, tab->width(), 3);
    underline_->raise();
    for (TLinkLabel* t : tabs_)
        SetTextColour(t, t->property("Tag").toInt() == currentTab_ ? kCurrentTab : kOtherTab);
}

void TfmExChange::ShowPage(ExchangePage page)
{
    TfmBaseP* shown = nullptr;
    switch (page) {
    case ExchangePage::MyCards:
        if (!myCards_) {
            myCards_ = new TfmMyquorel(this);
            // Looks up OnRequest at the time of the call, so a handler set on the area after the
            // page was made still gets the requests.
            myCards_->OnRequest = [this](TFrameRequest& r) {
                if (OnRequest)
                    OnRequest(r);
            };
            // This one is a copy, which is why SetOnDefaultCardName has to hand a later handler on
            // to the page.
            myCards_->OnDefaultCardName = onDefaultCardName_;
            // The layout moves the page from this widget into pagePanel_.
            pagePanel_->layout()->addWidget(myCards_);
        }
        shown = myCards_;
        break;
    case ExchangePage::Requests:
    case ExchangePage::RequestsWithTab:
        // Cleared before the list is loaded, so a dot that ShowRequestDot puts up during that wait
        // stays visible.
        requestDot_->hide();
        ForgetRequestMark();
        if (!requests_) {
            requests_ = new TfmExRequest(this);
            pagePanel_->layout()->addWidget(requests_);
        }
        if (page == ExchangePage::RequestsWithTab)
            HighlightTab(tabs_[1]);
        shown = requests_;
        break;
    }
    // Either pointer is null until its page has been shown once.
    for (TfmBaseP* p : {static_cast<TfmBaseP*>(myCards_), static_cast<TfmBaseP*>(requests_)})
        if (p && p != shown)
            p->hide();
    shown->show();
    shown->raise();
    // Comes last because loading waits for the service, and the page should be up by then. The own
    // cards page is not reloaded here: it loads once after it is made, and later through
    // RefreshMyCards or its own actions.
    if (shown == requests_)
        requests_->LoadRequests();
}

void TfmExChange::ShowMyCards()
{
    HighlightTab(tabs_[0]);
    ShowPage(ExchangePage::MyCards);
}

void TfmExChange::ShowRequestDot()
{
    requestDot_->show();
}

void TfmExChange::RefreshMyCards()
{
    // A page not made yet needs no refresh, since it reads the cards when it is first opened.
    if (myCards_)
        myCards_->LoadMyCards();
}

void TfmExChange::SetOnDefaultCardName(std::function<void(const QString& name)> handler)
{
    // Kept even without a page, for ShowPage to pass on when it makes one.
    onDefaultCardName_ = std::move(handler);
    if (myCards_)
        myCards_->OnDefaultCardName = onDefaultCardName_;
}

void TfmExChange::TabClick(TLinkLabel* tab)
{
    // Plain Requests is enough here, as the next line highlights whichever tab was clicked.
    ShowPage(tab == RequestsTab() ? ExchangePage::Requests : ExchangePage::MyCards);
    HighlightTab(tab);
}

void TfmExChange::BackClick()
{
    RaiseRequest(MainRequest::ShowCards, this);
}

void RegisterExchangeArea()
{
    // The area is made only when the registry calls the factory, with the owner given then as its
    // Qt parent.
    RegisterAreaFactory(area::kExchange, [](QWidget* owner) -> TfmBaseP* { return new TfmExChange(owner); });
}
