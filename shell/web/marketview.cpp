/*
 * Builds the market area as two stacked pages, the market itself and one card's product page, and
 * moves between them. In the market, a click on a row sets which offers are listed, the tab index
 * picks the page among them, and both go into the address the offer list loads. Pages opened from
 * there, by a link or the publish button, share one side browser whose Mode is set before each
 * load. Filling the rows and loading the first page wait for a timer tick after construction.
 * Pages talk back through callbacks set in the constructor: a request for a chat goes on to the
 * owner, a reload request refreshes the offer list.
 */
#include "shell/web/marketview.h"

#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/nothingtext.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "shell/areas/mainrequest.h"
#include "shell/areas/windowids.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/tabs/deftabbtn.h"
#include "shell/web/marketbasechrome.h"
#include "shell/web/marketwebclient.h"
#include "shell/web/productaddress.h"
#include "work/operations/exchangeops.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMarketViewLoadingText = 109;
constexpr int kNoOwnCardText = 758;
// PublishOffer takes this result code as an answer, that the user has no card, and not as a
// failure.
constexpr int kNoOwnCardResult = -701;
constexpr int kMarketTitle = 861;
constexpr int kDemandRow = 862;
constexpr int kSupplyRow = 863;
constexpr int kPublishingRow = 871;
constexpr int kPublishSupply = 872;
constexpr int kPublishDemand = 873;
// The position here is the tab index that LoadTab receives and MarketTabQuery turns into a query,
// so reordering the captions alone would put them over the wrong pages.
constexpr int kTabCaptions[] = {865, 866, 864, 868};
constexpr int kRowHeight = 40;
constexpr int kTextLeft = 30;
constexpr int kSidePanelWidth = 600;
constexpr int kSidePanelMinWidth = 300;

const QColor kMarketViewFrameColour(240, 244, 246);
const QColor kMarketViewLineColour(199, 201, 202);

// Paints the list's rows: hot, checked or plain background, the caption 30 pixels in.
class TMarketListDelegate final : public QStyledItemDelegate {
public:
    TMarketListDelegate(TfmBaseP* frame, QObject* parent) : QStyledItemDelegate(parent), frame_(frame) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QColor background = kMarketViewFrameColour;
        // The hot colour is tested first, so the checked row also changes its look under the
        // mouse.
        if (frame_->HotItem() == index)
            background = QColor(221, 230, 236);
        else if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            background = QColor(202, 216, 227);
        painter->fillRect(option.rect, background);
        painter->setFont(option.font);
        painter->setPen(QColor(29, 27, 27));
        const QRect text = option.rect.adjusted(kTextLeft, 0, 0, 0);
        // The caption is cut to the width left after the indent: a row 199 pixels wide leaves 169.
        // The lower bound of 0 keeps a row narrower than the indent from giving a negative width.
        const QString caption = ElidedName(option.fontMetrics, index.data().toString(), Qt::ElideRight,
                                           qMax(option.rect.width() - kTextLeft, 0));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, caption);
    }

    // Only the height is fixed; the width stays what the base class works out from the caption.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
    }

private:
    TfmBaseP* frame_;
};

// The fixed height of 1 makes the frame a one-pixel rule in a layout. The parent owns it.
QWidget* MarketViewLine(QWidget* parent, const QString& name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgb(199,201,202);"));
    return line;
}

QFont FrameFont()
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(13);
    return f;
}

}  // namespace

TfmMarketView::TfmMarketView(QWidget* owner, IWebModule& web) : TfmBaseP(owner), web_(web)
{
    setObjectName(QStringLiteral("TfmMarketView"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kMarketViewFrameColour);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setFont(FrameFont());

    // The order of adding gives the page numbers used by FrontPage, ShowCardProducts and
    // CloseProductClick: 0 the market, 1 the product page. Both makers must run before the wiring
    // below, which uses the widgets they create.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(MakeMarketPage());
    pages_->addWidget(MakeProductPage());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    for (TfmMarketBaseChrome* chrome : {sideBrowser_, productPage_}) {
        // The chrome's request comes through OnChromeRequest first, so that the owner gets chat
        // requests only.
        chrome->OnRequest = [this](TFrameRequest& r) { OnChromeRequest(r); };
        chrome->OnReloadList = [this] { ReloadOffers(); };
    }
    offerList_->OnOpenLink = [this](const QString& address) { OpenLinkAside(address); };
    // These two go without the chrome's own title bar; the product page has one built by
    // MakeProductPage, with the close button that leads back to the market.
    publishingCentre_->ShowTitleBar(false);
    productPage_->ShowTitleBar(false);

    // A call with index 0 during construction loads nothing, because currentTab_ starts at 0 and
    // LoadTab skips the current tab. InitLists sets it to -1 to let the first load through.
    tabs_->OnPageChanged = [this](int index, QWidget*) { LoadTab(index); };
    for (int id : kTabCaptions)
        tabs_->AddTab(LoadResText(id), offerList_);
    tabs_->SelectTab();

    publishButton_->SetCaption(LoadResText(kPublishSupply));
    productTitle_->setText(LoadResText(kMarketTitle));
    productCloseButton_->setAccessibleName(LoadResText(5070));

    // The timer repeats, but InitLists stops it on its first tick, so this is one call about 10 ms
    // after the event loop gets to run.
    initTimer_ = new QTimer(this);
    initTimer_->setInterval(10);
    connect(initTimer_, &QTimer::timeout, this, &TfmMarketView::InitLists);
    initTimer_->start();
}

TfmMarketView::~TfmMarketView() = default;

// Creates the widgets of page 0 and stores those the other methods use. The texts of the tabs and
// the publish button are set afterwards by the constructor, the rows by InitLists.
QWidget* TfmMarketView::MakeMarketPage()
{
    auto* marketPage = new QWidget(this);
    marketPage->setObjectName(QStringLiteral("marketPage"));
    auto* row = new QHBoxLayout(marketPage);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* sectionColumn = new QWidget(marketPage);
    sectionColumn->setObjectName(QStringLiteral("sectionColumn"));
    sectionColumn->setFixedWidth(200);
    sectionColumn->setStyleSheet(QStringLiteral("#sectionColumn { background: rgb(199,201,202); }"));
    auto* left = new QVBoxLayout(sectionColumn);
    // The free pixel on the right lets the column's darker background show as a dividing line
    // beside the list.
    left->setContentsMargins(0, 0, 1, 0);
    sectionList_ = new QListView(sectionColumn);
    sectionList_->setObjectName(QStringLiteral("sectionList"));
    sectionList_->setAccessibleName(LoadResText(kMarketTitle));
    sectionList_->setFrameShape(QFrame::NoFrame);
    sectionList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With selection off, the chosen row is kept as a check mark on its item, which SectionClick
    // moves and the delegate paints.
    sectionList_->setSelectionMode(QAbstractItemView::NoSelection);
    sectionList_->setUniformItemSizes(true);
    sectionList_->setStyleSheet(QStringLiteral("QListView { background: rgb(240,244,246); }"));
    QFont listFont = FrameFont();
    sectionList_->setFont(listFont);
    listModel_ = new QStandardItemModel(sectionList_);
    sectionList_->setModel(listModel_);
    sectionList_->setItemDelegate(new TMarketListDelegate(this, sectionList_));
    TrackListViewHover(sectionList_);
    connect(sectionList_, &QListView::clicked, this, &TfmMarketView::SectionClick);
    // Sends the list's key presses through eventFilter, which opens rows from the keyboard.
    sectionList_->installEventFilter(this);
    left->addWidget(sectionList_);
    row->addWidget(sectionColumn);

    content_ = new QStackedWidget(marketPage);
    content_->setObjectName(QStringLiteral("marketContent"));
    row->addWidget(content_, 1);

    mainPanel_ = new QWidget(content_);
    mainPanel_->setObjectName(QStringLiteral("mainPanel"));
    mainPanel_->setMinimumWidth(200);
    auto* mainColumn = new QVBoxLayout(mainPanel_);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);

    auto* tabBar = new QWidget(mainPanel_);
    tabBar->setObjectName(QStringLiteral("tabBar"));
    tabBar->setFixedHeight(40);
    auto* topColumn = new QVBoxLayout(tabBar);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(0);
    auto* topRow = new QHBoxLayout;
    topRow->setContentsMargins(10, 0, 0, 0);
    topRow->setSpacing(0);
    tabs_ = new TfmDefTabBtn(tabBar);
    tabs_->setObjectName(QStringLiteral("offerTabs"));
    topRow->addWidget(tabs_, 1);
    auto* publishHolder = new QWidget(tabBar);
    publishHolder->setObjectName(QStringLiteral("publishHolder"));
    publishHolder->setFixedWidth(155);
    publishButton_ = new TButtonLabel(publishHolder);
    publishButton_->setObjectName(QStringLiteral("publishButton"));
    publishButton_->SetMinWidth(68);
    publishButton_->setGeometry(19, 6, 120, 28);
    connect(publishButton_, &TButtonLabel::OnClick, this, &TfmMarketView::PublishOffer);
    topRow->addWidget(publishHolder);
    topColumn->addLayout(topRow, 1);
    topColumn->addWidget(MarketViewLine(tabBar, QStringLiteral("tabBarLine")));
    mainColumn->addWidget(tabBar);

    offerSplitter_ = new QSplitter(Qt::Horizontal, mainPanel_);
    offerSplitter_->setObjectName(QStringLiteral("offerSplitter"));
    offerSplitter_->setHandleWidth(5);
    offerSplitter_->setChildrenCollapsible(false);
    offerSplitter_->setStyleSheet(QStringLiteral("QSplitter::handle { background: rgb(240,244,246); "
                                                 "border-left: 1px solid rgb(199,201,202); "
                                                 "border-right: 1px solid rgb(199,201,202); }"));
    offerList_ = new TfmMarketWebClient(offerSplitter_, web_);
    offerList_->setObjectName(QStringLiteral("offerList"));
    offerList_->setMinimumWidth(kSidePanelMinWidth);
    sidePanel_ = new QWidget(offerSplitter_);
    sidePanel_->setObjectName(QStringLiteral("sidePanel"));
    sidePanel_->setMinimumWidth(kSidePanelMinWidth);
    auto* popupLayout = new QVBoxLayout(sidePanel_);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    sideBrowser_ = new TfmMarketBaseChrome(sidePanel_, web_);
    sideBrowser_->setObjectName(QStringLiteral("sideBrowser"));
    popupLayout->addWidget(sideBrowser_);
    // The order matters: the list must be index 0 and the side panel index 1 for the stretch
    // factors and for the sizes ShowSidePanel sets. With factors 1 and 0 the list takes the extra
    // width when the window grows.
    offerSplitter_->addWidget(offerList_);
    offerSplitter_->addWidget(sidePanel_);
    offerSplitter_->setStretchFactor(0, 1);
    offerSplitter_->setStretchFactor(1, 0);
    offerSplitter_->setSizes({kSidePanelWidth, kSidePanelWidth});
    sidePanel_->hide();
    mainColumn->addWidget(offerSplitter_, 1);
    content_->addWidget(mainPanel_);

    myPublishPanel_ = new QWidget(content_);
    myPublishPanel_->setObjectName(QStringLiteral("myPublishPanel"));
    auto* publishLayout = new QVBoxLayout(myPublishPanel_);
    publishLayout->setContentsMargins(0, 0, 0, 0);
    publishingCentre_ = new TfmMarketBaseChrome(myPublishPanel_, web_);
    publishingCentre_->setObjectName(QStringLiteral("publishingCentre"));
    publishLayout->addWidget(publishingCentre_);
    content_->addWidget(myPublishPanel_);
    // The publishing centre, still without an address, is in front until InitLists brings up the
    // offer list; FrontContent returns 1 until then.
    content_->setCurrentWidget(myPublishPanel_);
    return marketPage;
}

QWidget* TfmMarketView::MakeProductPage()
{
    auto* productPanel = new QWidget(this);
    productPanel->setObjectName(QStringLiteral("productPanel"));
    auto* column = new QVBoxLayout(productPanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* productTitleBar = new QWidget(productPanel);
    productTitleBar->setObjectName(QStringLiteral("productTitleBar"));
    productTitleBar->setFixedHeight(41);
    auto* top = new QVBoxLayout(productTitleBar);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
    productTitle_ = new QLabel(productTitleBar);
    productTitle_->setObjectName(QStringLiteral("productTitle"));
    row->addWidget(productTitle_);
    row->addStretch(1);
    productCloseButton_ = new TImageButton({QStringLiteral("IDB_PNG_DEFCLOSEON"), QStringLiteral("IDB_PNG_DEFCLOSEDEF"),
                                            QStringLiteral("IDB_PNG_DEFCLOSEDOWN"), QString(), 0},
                                           productTitleBar);
    productCloseButton_->setObjectName(QStringLiteral("productCloseButton"));
    connect(productCloseButton_, &QAbstractButton::clicked, this, &TfmMarketView::CloseProductClick);
    row->addWidget(productCloseButton_);
    row->addSpacing(20);
    top->addLayout(row, 1);
    top->addWidget(MarketViewLine(productTitleBar, QStringLiteral("productTitleLine")));
    column->addWidget(productTitleBar);
    productPage_ = new TfmMarketBaseChrome(productPanel, web_);
    productPage_->setObjectName(QStringLiteral("productPage"));
    column->addWidget(productPage_, 1);
    return productPanel;
}

int TfmMarketView::FrontPage() const
{
    return pages_->currentIndex();
}

int TfmMarketView::FrontContent() const
{
    return content_->currentWidget() == myPublishPanel_ ? 1 : 0;
}

bool TfmMarketView::SidePanelShown() const
{
    // Asks whether the panel would show if mainPanel_ did, so the answer stays true while the
    // publishing centre or a product page covers an open side panel.
    return sidePanel_->isVisibleTo(mainPanel_);
}

// Puts the area into its starting state: supply offers, first tab. Clearing the model first keeps
// a second call from doubling the rows.
void TfmMarketView::InitLists()
{
    initTimer_->stop();
    listModel_->clear();
    // The row order is fixed by the switch in SectionClick, which goes by row number: 0 supply, 1
    // demand, 2 the publishing centre.
    for (int id : {kSupplyRow, kDemandRow, kPublishingRow}) {
        auto* item = new QStandardItem(LoadResText(id));
        item->setCheckable(true);
        item->setCheckState(id == kSupplyRow ? Qt::Checked : Qt::Unchecked);
        item->setEditable(false);
        listModel_->appendRow(item);
    }
    content_->setCurrentWidget(mainPanel_);
    offers_ = MarketOffers::Supply;
    currentTab_ = -1;
    // Selecting the tab may or may not report a page change, so LoadTab is also called directly.
    // Whichever call comes second finds currentTab_ already 0 and returns, and the page is loaded
    // once.
    tabs_->SelectTabByIndex(0);
    LoadTab(0);
}

// Loads the offers of one tab, using offers_ as it stands, so offers_ must be set before the call.
// The current tab is skipped; to force a load, set currentTab_ to -1 first, as InitLists and
// SelectSupplyRow do.
void TfmMarketView::LoadTab(int index)
{
    if (index == currentTab_)
        return;
    ShowSidePanel(false);
    currentTab_ = index;
    offerList_->LoadUrl(BuildProductUrl(MarketTabQuery(index, offers_)));
}

void TfmMarketView::SelectSupplyRow(MarketOffers offers, int captionId)
{
    content_->setCurrentWidget(mainPanel_);
    publishButton_->SetCaption(LoadResText(captionId));
    // Both fields change before the tab is selected, because that may already lead to LoadTab.
    // Going from supply to demand on tab 0 shows why -1 is needed: without it LoadTab(0) would
    // return at once and the supply page would stay under the demand caption.
    offers_ = offers;
    currentTab_ = -1;
    tabs_->SelectTabByIndex(0);
    LoadTab(0);
}

// Serves both the mouse and, through eventFilter, the Enter key. Clicking the row that is already
// checked is not ignored: it loads its page again and goes back to the first tab.
void TfmMarketView::SectionClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    ShowSidePanel(false);
    if (index.data(Qt::CheckStateRole).toInt() != Qt::Checked)
        CheckOnlyItem(sectionList_, index);
    switch (index.row()) {
    case 0: SelectSupplyRow(MarketOffers::Supply, kPublishSupply); break;
    case 1: SelectSupplyRow(MarketOffers::Demand, kPublishDemand); break;
    case 2:
        content_->setCurrentWidget(myPublishPanel_);
        // Mode 1 makes product/submit/close reload the stored address, so the publishing centre
        // returns to the page loaded here. offers_ and currentTab_ keep their values meanwhile;
        // rows 0 and 1 set both anew.
        publishingCentre_->Mode = 1;
        publishingCentre_->LoadUrl(BuildProductUrl(QStringLiteral("?action=100")));
        break;
    default: break;
    }
}

// The rows are painted by a delegate, not buttons: Enter opens the current row as a click
// does. QListView::activated would do it too, but it also fires on a single click where the
// style activates on one, and the row would open twice.
bool TfmMarketView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sectionList_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = sectionList_->currentIndex();
        // Return is the main key and Enter the one on the keypad. Without a current row the key
        // goes on to the base class and the list.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && current.isValid()) {
            SectionClick(current);
            return true;
        }
    }
    return TfmBaseP::eventFilter(watched, event);
}

// Opens the publishing page beside the list if the user has a card, else offers to make one. The
// count decides first: any count but 0 opens the page whatever the code. With 0, code 0 or -701
// leads to the question, and another code to an error box.
void TfmMarketView::PublishOffer()
{
    auto record = std::make_shared<tagOwnCardTotal>();
    WaitBoxRun run;
    run.text = LoadResText(kMarketViewLoadingText);
    auto thread = ExchangeOps::OwnCardTotal(record);
    const bool ran = RunOperation(thread, run);
    // The record and the operation's code are read only after a completed run. Otherwise the count
    // is 0 and the code is that of a failed request.
    const int count = ran ? record->result : 0;
    // Only the service's word that the user has no card offers to make one; a count that did
    // not come is told as the failure it is.
    const int code = ran ? thread->ResultCode() : kResultRequestFailed;
    if (count == 0 && code != 0 && code != kNoOwnCardResult) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        ReloginIfSessionExpired(code);
        return;
    }
    if (count != 0) {
        // Mode 2 makes product/submit/close call OnReloadList, and so ReloadOffers, which
        // refreshes the list and closes the side panel.
        sideBrowser_->Mode = 2;
        sideBrowser_->LoadUrl(BuildProductUrl(offers_ == MarketOffers::Supply ? QStringLiteral("?action=300")
                                                                              : QStringLiteral("?action=200")));
        ShowSidePanel(true);
        return;
    }
    if (ShowInfoBox(this, QString(), NothingText(kNoOwnCardText), 1) != 1)
        return;
    // Without a main window there is nobody to send the message to, and the answer has no effect.
    if (const WinId main = MainWindowId())
        SendWinMessage(main, winmsg::mainwnd::WM_MAIN_MAKECARD, 1, 0);
}

void TfmMarketView::OnChromeRequest(TFrameRequest& request)
{
    // The kind is empty when the request is not a MainRequest; such a request is dropped, as is
    // one that comes while the owner has set no OnRequest.
    const std::optional<MainRequest> kind = request.kind.As<MainRequest>();
    if (!kind || !OnRequest)
        return;
    switch (*kind) {
    case MainRequest::OpenChat: OnRequest(request); break;
    // The page's frame asks the main window for a chat only.
    case MainRequest::ShowMakeCard:
    case MainRequest::SendToCards:
    case MainRequest::ShowMyCards:
    case MainRequest::ShowMessagesDot:
    case MainRequest::ClearMessagesDot:
    case MainRequest::ShowGroups:
    case MainRequest::ShowMarket:
    case MainRequest::ShowCards:
    case MainRequest::ShowExchange:
    case MainRequest::ShowExchangeRequests:
    case MainRequest::ShowCardInCollection: break;
    }
}

// Reloads the page the list shows, where LoadTab would skip the current tab. The side panel is
// only hidden, not deleted, so the side browser whose callback leads here still exists on return.
void TfmMarketView::ReloadOffers()
{
    offerList_->Reload();
    ShowSidePanel(false);
}

void TfmMarketView::OpenLinkAside(const QString& address)
{
    // Mode 3 makes product/submit/close do nothing. It must be set for each link, because
    // PublishOffer uses the same browser and leaves 2 behind.
    sideBrowser_->Mode = 3;
    sideBrowser_->LoadUrl(address);
    ShowSidePanel(true);
}

// Hiding gives the list the whole width. Showing sets the split afresh, so a position the user
// dragged the handle to does not outlast closing and reopening.
void TfmMarketView::ShowSidePanel(bool visible)
{
    sidePanel_->setVisible(visible);
    if (visible) {
        // The panel gets up to 600 pixels but leaves the list 300 while it can. With a 5 pixel
        // handle, a width of 1205 gives 600 and 600, and 805 gives 300 for the list and 500 for
        // the panel. At 505 the panel's own minimum wins: 200 and 300 are asked for, before the
        // splitter applies the widgets' minimum widths.
        const int total = offerSplitter_->width() - offerSplitter_->handleWidth();
        const int side = qMin(kSidePanelWidth, qMax(kSidePanelMinWidth, total - kSidePanelMinWidth));
        offerSplitter_->setSizes({qMax(total - side, 0), side});
    }
}

// Covers the market with the product page without touching its rows, tab or side panel.
void TfmMarketView::ShowCardProducts(const QString& cardId)
{
    pages_->setCurrentIndex(1);
    productPage_->LoadUrl(BuildProductUrl(QStringLiteral("?action=101&cardid=%1").arg(cardId)));
}

// Only turns the stack back: the market appears as it was left, and the product page keeps its
// address until the next card.
void TfmMarketView::CloseProductClick()
{
    pages_->setCurrentIndex(0);
}
