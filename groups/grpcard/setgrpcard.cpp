/*
 * Lets the user pick one of their own cards as their card in a group. A timer started by the
 * constructor loads the list, and making a row current ticks it, downloads its XML if the model
 * has none yet, and shows it in the card view. OK sends the current row's card id and closes the
 * dialog with 1 on success or 2 on failure. Waits go through RunOperation(), after which rows are
 * looked up again by card id.
 */
#include "groups/grpcard/setgrpcard.h"

#include "card/imagecard.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/grpcard/grpcardlistmodel.h"
#include "groups/grpcard/grpcardrowdelegate.h"
#include "shell/areas/windowhooks.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/hotrow.h"
#include "work/operations/cardops.h"
#include "work/operations/exchangeops.h"
#include "work/operations/groupops.h"

#include <QListView>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The parts add up: 227 for the list plus 553 + 2 for the framed card give 782, and 432 + 2 plus
// the 41 pixel bar give 475.
constexpr QSize kClient{782, 475};
constexpr int kListWidth = 227;
constexpr QSize kCardView{553, 432};
constexpr int kSetGrpCardBarHeight = 41;
constexpr QSize kButton{88, 26};
constexpr int kButtonLeft = 347;
constexpr QColor kSetGrpCardFrame{160, 160, 160};
constexpr double kCardZoom = 1.2;
// A bit within cardtype, to be tested with & because other bits may be set beside it.
constexpr int kPictureCard = 0x10;

WaitBoxRun Loading()
{
    WaitBoxRun run;
    run.text = LoadResText(109);
    return run;
}

// A 1-pixel frame in the medium grey around `inner`, which fills the rest of `geometry`.
QWidget* SetGrpCardFramed(QWidget* parent, const QRect& geometry)
{
    auto* frame = new QWidget(parent);
    frame->setGeometry(geometry);
    SetBackgroundColour(frame, kSetGrpCardFrame);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(1, 1, 1, 1);
    return frame;
}

// The message comes first, and the session check follows once the user has seen it.
void ShowError(QWidget* owner, int code)
{
    ShowInfoBox(owner, QString(), ErrorCodeText(code), 0);
    ReloginIfSessionExpired(code);
}

}  // namespace

TfmSetGrpCard::TfmSetGrpCard(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("fmSetGrpCard"));
    resize(kClient);
    setFont(boxlook::YaHei(13));
    auto* content = new QWidget(this);
    content->setGeometry(rect());
    boxlook::Paint(content, Qt::white);

    const int top = kClient.height() - kSetGrpCardBarHeight;
    QWidget* listFrame = SetGrpCardFramed(content, QRect(0, 0, kListWidth, top));
    model_ = new TGrpCardListModel(this);
    cardList_ = new QListView(listFrame);
    cardList_->setObjectName(QStringLiteral("CardList"));
    cardList_->setAccessibleName(LoadResText(672));
    cardList_->setFrameShape(QFrame::NoFrame);
    cardList_->setUniformItemSizes(true);
    cardList_->setSelectionMode(QAbstractItemView::SingleSelection);
    cardList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cardList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardList_->setMouseTracking(true);
    cardList_->setModel(model_);
    delegate_ = new TGrpCardRowDelegate(cardList_);
    cardList_->setItemDelegate(delegate_);
    SetBackgroundColour(cardList_->viewport(), Qt::white);
    // Mouse events of a list view arrive at its viewport, so the filter is set there and not on
    // the list.
    cardList_->viewport()->installEventFilter(this);
    hot_ = new THotRow(cardList_);
    listFrame->layout()->addWidget(cardList_);
    // The current row drives everything, so mouse, arrow keys and the setCurrentIndex() call in
    // LoadCards() all lead to SelectCard(). The index is invalid when a model reset clears the
    // current row.
    connect(cardList_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
        if (now.isValid())
            SelectCard(now.row());
    });

    QWidget* cardFrame = SetGrpCardFramed(
        content, QRect(kClient.width() - kCardView.width() - 2, 0, kCardView.width() + 2, kCardView.height() + 2));
    cardView_ = CreateCardDetailView(cardFrame);
    // The view may be null; the frame then stays empty and SelectCard() still ticks and downloads.
    if (cardView_)
        cardFrame->layout()->addWidget(cardView_->Widget());

    auto* bar = new QWidget(content);
    bar->setGeometry(0, top, kClient.width(), kSetGrpCardBarHeight);
    boxlook::Paint(bar, Qt::white);
    okButton_ = new TButtonLabel(bar);
    okButton_->setObjectName(QStringLiteral("OkButton"));
    okButton_->setCursor(Qt::PointingHandCursor);
    okButton_->SetMinWidth(kButton.width());
    okButton_->SetAutoSizeEx(true);
    okButton_->SetCaption(LoadResText(100));
    // Reads the button's own width, so the minimum width, automatic size and caption have to be
    // set before this.
    okButton_->setGeometry(kButtonLeft, (kSetGrpCardBarHeight - kButton.height()) / 2, okButton_->width(),
                           kButton.height());
    connect(okButton_, &TButtonLabel::OnClick, this, &TfmSetGrpCard::OkClick);
    SetDefaultButton(okButton_);

    setWindowTitle(LoadResText(752));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));

    // Loading waits for the event loop, so the constructor returns before RunOperation() puts up a
    // wait box over this dialog.
    loadTimer_ = new QTimer(this);
    loadTimer_->setSingleShot(true);
    loadTimer_->setInterval(kTimerMs);
    connect(loadTimer_, &QTimer::timeout, this, &TfmSetGrpCard::LoadCards);
    loadTimer_->start();
}

TfmSetGrpCard::~TfmSetGrpCard() = default;

void TfmSetGrpCard::LoadCards()
{
    loadTimer_->stop();
    auto record = std::make_shared<tagOwnCardsAndDefault>();
    const auto thread = ExchangeOps::OwnCardsAndDefault(record);
    const bool ended = RunOperation(thread, Loading());
    // An error code is shown even if the operation ended; cards that came with it are still listed
    // below.
    if (!ended || thread->ResultCode() != 0)
        ShowError(this, thread->ResultCode());
    if (!ended || !record->cards)
        return;
    std::vector<tagEnumcard_sParam> cards;
    // Moves each card out of the reply, whose entries are not used again.
    for (auto& c : *record->cards)
        cards.push_back(std::move(*c));
    model_->Reset(std::move(cards));
    // Makes the first card current, which ticks, downloads and shows it through currentChanged.
    if (model_->Count() > 0)
        cardList_->setCurrentIndex(model_->index(0));
}

// Ticks the row, fetches its XML on the first visit only, and shows the card. Later visits use the
// copy kept in the model.
void TfmSetGrpCard::SelectCard(int row)
{
    const TGrpCardRow* at = model_->Row(row);
    if (!at)
        return;
    model_->Tick(row);
    // Copied because `at` points into the model's rows and could dangle if the list is reset
    // during the wait.
    const QString cardid = at->card.cardid;
    if (at->card.cardxml.isEmpty()) {
        auto record = std::make_shared<tagDownloadCard>();
        record->cardId = cardid;
        const auto thread = CardOps::Download(record);
        const bool ended = RunOperation(thread, Loading());
        if (!ended || thread->ResultCode() != 0)
            ShowError(this, thread->ResultCode());
        // The list may have changed while the wait box was up.
        if (ended && record->result)
            model_->SetCard(model_->RowOf(cardid), record->result->carddata, record->result->cardtype);
    }
    // Looked up afresh by id for the same reason. The XML is still empty after a failed download,
    // and the view then keeps the card it was showing.
    const TGrpCardRow* shown = model_->Row(model_->RowOf(cardid));
    if (!shown || shown->card.cardxml.isEmpty() || !cardView_)
        return;
    const QString& xml = shown->card.cardxml;
    // A cardtype of 0x11 has the bit set and is converted before it is shown; 0x01 goes to the
    // view as it is.
    cardView_->ShowCardXml(shown->card.cardtype & kPictureCard ? ConvertImageCardXml(xml) : xml, kCardZoom,
                           CardSideLayout::SideBySide);
    cardView_->SetCardId(cardid);
}

void TfmSetGrpCard::OkClick()
{
    // Takes the list's current row, not the ticked one. Without a current row the index gives -1,
    // Row() returns null and OK does nothing.
    const TGrpCardRow* chosen = model_->Row(cardList_->currentIndex().row());
    if (!chosen)
        return;
    auto record = std::make_shared<tagSetGroupCard>();
    record->request.groupid = groupId_;
    record->request.newcardid = chosen->card.cardid;
    const auto thread = GroupOps::SetGroupCard(record);
    const bool ended = RunOperation(thread, Loading());
    // Success needs both an operation that ended and a result of exactly 1; all else is reported
    // as an error.
    if (ended && record->result == 1) {
        ShowInfoBox(this, QString(), LoadResText(146), 0);
        done(1);
        return;
    }
    ShowError(this, thread->ResultCode());
    // Closes on failure too; the code 2 lets the caller tell this from success.
    done(2);
}

void TfmSetGrpCard::SetHotRow(int row)
{
    // Row -1 gives an invalid index, which stands for no hot row. The delegate takes the row back
    // from hot_, so both agree on which one is painted hot.
    hot_->Set(model_->index(row, 0));
    delegate_->SetHotRow(hot_->Row());
}

void TfmSetGrpCard::CardListMouseMove(const QPoint& pos)
{
    const QModelIndex at = cardList_->indexAt(pos);
    // Below the last row indexAt() finds nothing, and the highlight is cleared.
    SetHotRow(at.isValid() ? at.row() : -1);
}

bool TfmSetGrpCard::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == cardList_->viewport()) {
        if (e->type() == QEvent::MouseMove)
            CardListMouseMove(static_cast<QMouseEvent*>(e)->position().toPoint());
        else if (e->type() == QEvent::Leave)
            SetHotRow(-1);
    }
    // The events are only observed: they go on to the base class, so clicks and scrolling in the
    // list work as usual.
    return TBaseForm::eventFilter(obj, e);
}
