#include "shell/web/marketview.h"

#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "core/winmsg/winmsgids.h"
#include "shell/areas/windowids.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/tabs/deftabbtn.h"
#include "shell/web/marketbasechrome.h"
#include "shell/web/marketwebclient.h"
#include "shell/web/productaddress.h"
#include "work/threads/excmethodthread.h"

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
constexpr int kMarketTitle = 861;
constexpr int kDemandRow = 862;
constexpr int kSupplyRow = 863;
constexpr int kPublishingRow = 871;
constexpr int kPublishSupply = 872;
constexpr int kPublishDemand = 873;
constexpr int kTabCaptions[] = {865, 866, 864, 868};
constexpr int kOwnCardTotalOp = 8;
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
        if (frame_->HotItem() == index)
            background = QColor(221, 230, 236);
        else if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            background = QColor(202, 216, 227);
        painter->fillRect(option.rect, background);
        painter->setFont(option.font);
        painter->setPen(QColor(29, 27, 27));
        const QRect text = option.rect.adjusted(kTextLeft, 0, 0, 0);
        const QString caption = ElidedName(option.fontMetrics, index.data().toString(), Qt::ElideRight,
                                           qMax(option.rect.width() - kTextLeft, 0));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, caption);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
    }

private:
    TfmBaseP* frame_;
};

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

    pages_ = new QStackedWidget(this);
    pages_->addWidget(MakeMarketPage());
    pages_->addWidget(MakeProductPage());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    fmMarketBaseChrome1_->OnRequest = [this](TFrameRequest& r) { OnChromeRequest(r); };
    fmMarketBaseChrome3_->OnRequest = [this](TFrameRequest& r) { OnChromeRequest(r); };
    fmMarketWebClient1_->OnRequestText = [this](const TFrameTextRequest& r) { OnOpenLink(r); };
    fmMarketBaseChrome2_->ShowTitleBar(false);
    fmMarketBaseChrome3_->ShowTitleBar(false);

    fmDefTabBtn1_->OnRequest = [this](TFrameRequest& r) { LoadTab(r.code); };
    for (int id : kTabCaptions)
        fmDefTabBtn1_->AddTab(LoadResText(id), fmMarketWebClient1_);
    fmDefTabBtn1_->SelectTab();

    buttonLabelpublish_->SetCaption(LoadResText(kPublishSupply));
    label2_->setText(LoadResText(kMarketTitle));
    image4_->setAccessibleName(LoadResText(5070));

    timerInit_ = new QTimer(this);
    timerInit_->setInterval(10);
    connect(timerInit_, &QTimer::timeout, this, &TfmMarketView::InitLists);
    timerInit_->start();
}

TfmMarketView::~TfmMarketView() = default;

QWidget* TfmMarketView::MakeMarketPage()
{
    auto* panel3 = new QWidget(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto* row = new QHBoxLayout(panel3);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* panelleft = new QWidget(panel3);
    panelleft->setObjectName(QStringLiteral("Panelleft"));
    panelleft->setFixedWidth(200);
    panelleft->setStyleSheet(QStringLiteral("#Panelleft { background: rgb(199,201,202); }"));
    auto* left = new QVBoxLayout(panelleft);
    left->setContentsMargins(0, 0, 1, 0);
    listView1_ = new QListView(panelleft);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setFrameShape(QFrame::NoFrame);
    listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView1_->setSelectionMode(QAbstractItemView::NoSelection);
    listView1_->setUniformItemSizes(true);
    listView1_->setStyleSheet(QStringLiteral("QListView { background: rgb(240,244,246); }"));
    QFont listFont = FrameFont();
    listView1_->setFont(listFont);
    listModel_ = new QStandardItemModel(listView1_);
    listView1_->setModel(listModel_);
    listView1_->setItemDelegate(new TMarketListDelegate(this, listView1_));
    TrackListViewHover(listView1_);
    connect(listView1_, &QListView::clicked, this, &TfmMarketView::ListView1Click);
    listView1_->installEventFilter(this);
    left->addWidget(listView1_);
    row->addWidget(panelleft);

    content_ = new QStackedWidget(panel3);
    content_->setObjectName(QStringLiteral("Panelcontent"));
    row->addWidget(content_, 1);

    panelmain_ = new QWidget(content_);
    panelmain_->setObjectName(QStringLiteral("Panelmain"));
    panelmain_->setMinimumWidth(200);
    auto* mainColumn = new QVBoxLayout(panelmain_);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);

    auto* paneltop = new QWidget(panelmain_);
    paneltop->setObjectName(QStringLiteral("Paneltop"));
    paneltop->setFixedHeight(40);
    auto* topColumn = new QVBoxLayout(paneltop);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(0);
    auto* topRow = new QHBoxLayout;
    topRow->setContentsMargins(10, 0, 0, 0);
    topRow->setSpacing(0);
    fmDefTabBtn1_ = new TfmDefTabBtn(paneltop);
    fmDefTabBtn1_->setObjectName(QStringLiteral("fmDefTabBtn1"));
    topRow->addWidget(fmDefTabBtn1_, 1);
    auto* panel2 = new QWidget(paneltop);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFixedWidth(155);
    buttonLabelpublish_ = new TButtonLabel(panel2);
    buttonLabelpublish_->setObjectName(QStringLiteral("ButtonLabelpublish"));
    buttonLabelpublish_->SetMinWidth(68);
    buttonLabelpublish_->setGeometry(19, 6, 120, 28);
    connect(buttonLabelpublish_, &TButtonLabel::OnClick, this, &TfmMarketView::ButtonLabelpublishClick);
    topRow->addWidget(panel2);
    topColumn->addLayout(topRow, 1);
    topColumn->addWidget(MarketViewLine(paneltop, QStringLiteral("Label3")));
    mainColumn->addWidget(paneltop);

    splitter1_ = new QSplitter(Qt::Horizontal, panelmain_);
    splitter1_->setObjectName(QStringLiteral("Splitter1"));
    splitter1_->setHandleWidth(5);
    splitter1_->setChildrenCollapsible(false);
    splitter1_->setStyleSheet(QStringLiteral("QSplitter::handle { background: rgb(240,244,246); "
                                             "border-left: 1px solid rgb(199,201,202); "
                                             "border-right: 1px solid rgb(199,201,202); }"));
    fmMarketWebClient1_ = new TfmMarketWebClient(splitter1_, web_);
    fmMarketWebClient1_->setObjectName(QStringLiteral("fmMarketWebClient1"));
    fmMarketWebClient1_->setMinimumWidth(kSidePanelMinWidth);
    panelpopup_ = new QWidget(splitter1_);
    panelpopup_->setObjectName(QStringLiteral("Panelpopup"));
    panelpopup_->setMinimumWidth(kSidePanelMinWidth);
    auto* popupLayout = new QVBoxLayout(panelpopup_);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    fmMarketBaseChrome1_ = new TfmMarketBaseChrome(panelpopup_, web_);
    fmMarketBaseChrome1_->setObjectName(QStringLiteral("fmMarketBaseChrome1"));
    popupLayout->addWidget(fmMarketBaseChrome1_);
    splitter1_->addWidget(fmMarketWebClient1_);
    splitter1_->addWidget(panelpopup_);
    splitter1_->setStretchFactor(0, 1);
    splitter1_->setStretchFactor(1, 0);
    splitter1_->setSizes({kSidePanelWidth, kSidePanelWidth});
    panelpopup_->hide();
    mainColumn->addWidget(splitter1_, 1);
    content_->addWidget(panelmain_);

    panelmypublish_ = new QWidget(content_);
    panelmypublish_->setObjectName(QStringLiteral("Panelmypublish"));
    auto* publishLayout = new QVBoxLayout(panelmypublish_);
    publishLayout->setContentsMargins(0, 0, 0, 0);
    fmMarketBaseChrome2_ = new TfmMarketBaseChrome(panelmypublish_, web_);
    fmMarketBaseChrome2_->setObjectName(QStringLiteral("fmMarketBaseChrome2"));
    publishLayout->addWidget(fmMarketBaseChrome2_);
    content_->addWidget(panelmypublish_);
    content_->setCurrentWidget(panelmypublish_);
    return panel3;
}

QWidget* TfmMarketView::MakeProductPage()
{
    auto* panel4 = new QWidget(this);
    panel4->setObjectName(QStringLiteral("Panel4"));
    auto* column = new QVBoxLayout(panel4);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* panel5 = new QWidget(panel4);
    panel5->setObjectName(QStringLiteral("Panel5"));
    panel5->setFixedHeight(41);
    auto* top = new QVBoxLayout(panel5);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
    label2_ = new QLabel(panel5);
    label2_->setObjectName(QStringLiteral("Label2"));
    row->addWidget(label2_);
    row->addStretch(1);
    image4_ = new TImageButton({QStringLiteral("IDB_PNG_DEFCLOSEON"), QStringLiteral("IDB_PNG_DEFCLOSEDEF"),
                                QStringLiteral("IDB_PNG_DEFCLOSEDOWN"), QString(), 0},
                               panel5);
    image4_->setObjectName(QStringLiteral("Image4"));
    connect(image4_, &QAbstractButton::clicked, this, &TfmMarketView::Image4Click);
    row->addWidget(image4_);
    row->addSpacing(20);
    top->addLayout(row, 1);
    top->addWidget(MarketViewLine(panel5, QStringLiteral("Label1")));
    column->addWidget(panel5);
    fmMarketBaseChrome3_ = new TfmMarketBaseChrome(panel4, web_);
    fmMarketBaseChrome3_->setObjectName(QStringLiteral("fmMarketBaseChrome3"));
    column->addWidget(fmMarketBaseChrome3_, 1);
    return panel4;
}

int TfmMarketView::FrontPage() const
{
    return pages_->currentIndex();
}

int TfmMarketView::FrontContent() const
{
    return content_->currentWidget() == panelmypublish_ ? 1 : 0;
}

bool TfmMarketView::SidePanelShown() const
{
    return panelpopup_->isVisibleTo(panelmain_);
}

void TfmMarketView::InitLists()
{
    timerInit_->stop();
    listModel_->clear();
    for (int id : {kSupplyRow, kDemandRow, kPublishingRow}) {
        auto* item = new QStandardItem(LoadResText(id));
        item->setCheckable(true);
        item->setCheckState(id == kSupplyRow ? Qt::Checked : Qt::Unchecked);
        item->setEditable(false);
        listModel_->appendRow(item);
    }
    content_->setCurrentWidget(panelmain_);
    supplyMode_ = 1;
    currentTab_ = -1;
    fmDefTabBtn1_->SelectTabByIndex(0);
    LoadTab(0);
}

void TfmMarketView::LoadTab(int index)
{
    if (index == currentTab_)
        return;
    ShowSidePanel(false);
    currentTab_ = index;
    fmMarketWebClient1_->LoadUrl(BuildProductUrl(MarketTabQuery(index, supplyMode_)));
}

void TfmMarketView::SelectSupplyRow(int mode, int captionId)
{
    content_->setCurrentWidget(panelmain_);
    buttonLabelpublish_->SetCaption(LoadResText(captionId));
    supplyMode_ = mode;
    currentTab_ = -1;
    fmDefTabBtn1_->SelectTabByIndex(0);
    LoadTab(0);
}

void TfmMarketView::ListView1Click(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    ShowSidePanel(false);
    if (index.data(Qt::CheckStateRole).toInt() != Qt::Checked)
        CheckOnlyItem(listView1_, index);
    switch (index.row()) {
    case 0: SelectSupplyRow(1, kPublishSupply); break;
    case 1: SelectSupplyRow(0, kPublishDemand); break;
    case 2:
        content_->setCurrentWidget(panelmypublish_);
        fmMarketBaseChrome2_->Mode = 1;
        fmMarketBaseChrome2_->LoadUrl(BuildProductUrl(QStringLiteral("?action=100")));
        break;
    default: break;
    }
}

// The rows are painted by a delegate, not buttons: Enter opens the current row as a click
// does. QListView::activated would do it too, but it also fires on a single click where the
// style activates on one, and the row would open twice.
bool TfmMarketView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == listView1_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = listView1_->currentIndex();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && current.isValid()) {
            ListView1Click(current);
            return true;
        }
    }
    return TfmBaseP::eventFilter(watched, event);
}

void TfmMarketView::ButtonLabelpublishClick()
{
    auto record = std::make_shared<tagExcParam>();
    auto thread = std::make_shared<TExcMethodThread>(kOwnCardTotalOp, record);
    WaitBoxRun run;
    run.text = LoadResText(kMarketViewLoadingText);
    const int count = RunOperation(thread, run) ? record->owncardtotal : 0;
    if (count != 0) {
        fmMarketBaseChrome1_->Mode = 2;
        fmMarketBaseChrome1_->LoadUrl(
            BuildProductUrl(supplyMode_ == 1 ? QStringLiteral("?action=300") : QStringLiteral("?action=200")));
        ShowSidePanel(true);
        return;
    }
    if (ShowInfoBox(this, QString(), LoadResText(kNoOwnCardText), 1) != 1)
        return;
    if (const WinId main = MainWindowId())
        SendWinMessage(main, winmsg::mainwnd::WM_MAIN_MAKECARD, 1, 0);
}

void TfmMarketView::OnChromeRequest(TFrameRequest& request)
{
    if (request.code == 1) {
        fmMarketWebClient1_->Reload();
        ShowSidePanel(false);
    } else if (request.code == 2) {
        RaiseRequest(2, request.sender, std::move(request.payload));
    }
}

void TfmMarketView::OnOpenLink(const TFrameTextRequest& request)
{
    if (request.kind != 0)
        return;
    fmMarketBaseChrome1_->Mode = 3;
    fmMarketBaseChrome1_->LoadUrl(request.text);
    ShowSidePanel(true);
}

void TfmMarketView::ShowSidePanel(bool visible)
{
    panelpopup_->setVisible(visible);
    if (visible) {
        const int total = splitter1_->width() - splitter1_->handleWidth();
        const int side = qMin(kSidePanelWidth, qMax(kSidePanelMinWidth, total - kSidePanelMinWidth));
        splitter1_->setSizes({qMax(total - side, 0), side});
    }
}

void TfmMarketView::ShowCardProducts(const QString& cardId)
{
    pages_->setCurrentIndex(1);
    fmMarketBaseChrome3_->LoadUrl(BuildProductUrl(QStringLiteral("?action=101&cardid=%1").arg(cardId)));
}

void TfmMarketView::Image4Click()
{
    pages_->setCurrentIndex(0);
}
