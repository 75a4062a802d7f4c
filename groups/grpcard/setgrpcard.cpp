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
#include "work/operations/groupops.h"
#include "work/threads/cardmethodthread.h"
#include "work/threads/excmethodthread.h"

#include <QListView>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr QSize kClient{782, 475};
constexpr int kListWidth = 227;
constexpr QSize kCardView{553, 432};
constexpr int kSetGrpCardBarHeight = 41;
constexpr QSize kButton{88, 26};
constexpr int kButtonLeft = 347;
constexpr QColor kSetGrpCardFrame{160, 160, 160};
constexpr double kCardZoom = 1.2;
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
    listView1_ = new QListView(listFrame);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setFrameShape(QFrame::NoFrame);
    listView1_->setUniformItemSizes(true);
    listView1_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView1_->setMouseTracking(true);
    listView1_->setModel(model_);
    delegate_ = new TGrpCardRowDelegate(listView1_);
    listView1_->setItemDelegate(delegate_);
    SetBackgroundColour(listView1_->viewport(), Qt::white);
    listView1_->viewport()->installEventFilter(this);
    hot_ = new THotRow(listView1_);
    listFrame->layout()->addWidget(listView1_);
    connect(listView1_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
        if (now.isValid())
            ListView1SelectItem(now.row());
    });

    QWidget* cardFrame = SetGrpCardFramed(
        content, QRect(kClient.width() - kCardView.width() - 2, 0, kCardView.width() + 2, kCardView.height() + 2));
    cardView_ = CreateCardDetailView(cardFrame);
    if (cardView_)
        cardFrame->layout()->addWidget(cardView_->Widget());

    auto* bar = new QWidget(content);
    bar->setGeometry(0, top, kClient.width(), kSetGrpCardBarHeight);
    boxlook::Paint(bar, Qt::white);
    buttonLabel1_ = new TButtonLabel(bar);
    buttonLabel1_->setObjectName(QStringLiteral("ButtonLabel1"));
    buttonLabel1_->setCursor(Qt::PointingHandCursor);
    buttonLabel1_->SetMinWidth(kButton.width());
    buttonLabel1_->SetAutoSizeEx(true);
    buttonLabel1_->SetCaption(LoadResText(100));
    buttonLabel1_->setGeometry(kButtonLeft, (kSetGrpCardBarHeight - kButton.height()) / 2, buttonLabel1_->width(),
                               kButton.height());
    connect(buttonLabel1_, &TButtonLabel::OnClick, this, &TfmSetGrpCard::Button2Click);
    SetDefaultButton(buttonLabel1_);

    setWindowTitle(LoadResText(752));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));

    timer1_ = new QTimer(this);
    timer1_->setSingleShot(true);
    timer1_->setInterval(kTimerMs);
    connect(timer1_, &QTimer::timeout, this, &TfmSetGrpCard::Timer1Timer);
    timer1_->start();
}

TfmSetGrpCard::~TfmSetGrpCard() = default;

void TfmSetGrpCard::Timer1Timer()
{
    timer1_->stop();
    auto record = std::make_shared<tagExcParam>();
    const auto thread = std::make_shared<TExcMethodThread>(0, record);
    const bool ended = RunOperation(thread, Loading());
    if (!ended || thread->ResultCode() != 0)
        ShowError(this, thread->ResultCode());
    if (!ended || !record->owncards)
        return;
    std::vector<tagEnumcard_sParam> cards;
    for (auto& c : *record->owncards)
        cards.push_back(std::move(*c));
    model_->Reset(std::move(cards));
    if (model_->Count() > 0)
        listView1_->setCurrentIndex(model_->index(0));
}

void TfmSetGrpCard::ListView1SelectItem(int row)
{
    const TGrpCardRow* at = model_->Row(row);
    if (!at)
        return;
    model_->Tick(row);
    const QString cardid = at->card.cardid;
    if (at->card.cardxml.isEmpty()) {
        auto record = std::make_shared<getCardParam>();
        record->cardid = cardid;
        const auto thread = std::make_shared<TCardMethodThread>(0, record);
        const bool ended = RunOperation(thread, Loading());
        if (!ended || thread->ResultCode() != 0)
            ShowError(this, thread->ResultCode());
        // The list may have changed while the wait box was up.
        if (ended && record->card)
            model_->SetCard(model_->RowOf(cardid), record->card->carddata, record->card->cardtype);
    }
    const TGrpCardRow* shown = model_->Row(model_->RowOf(cardid));
    if (!shown || shown->card.cardxml.isEmpty() || !cardView_)
        return;
    const QString& xml = shown->card.cardxml;
    cardView_->ShowCardXml(shown->card.cardtype & kPictureCard ? ConvertImageCardXml(xml) : xml, kCardZoom, 1);
    cardView_->SetCardId(cardid);
}

void TfmSetGrpCard::Button2Click()
{
    const TGrpCardRow* chosen = model_->Row(listView1_->currentIndex().row());
    if (!chosen)
        return;
    auto record = std::make_shared<tagGroupParam>();
    record->firstId = groupId_;
    record->secondId = chosen->card.cardid;
    const auto thread = GroupOps::SetGroupCard(record);
    const bool ended = RunOperation(thread, Loading());
    if (ended && record->resultCode == 1) {
        ShowInfoBox(this, QString(), LoadResText(146), 0);
        done(1);
        return;
    }
    ShowError(this, thread->ResultCode());
    done(2);
}

void TfmSetGrpCard::SetHotRow(int row)
{
    hot_->Set(model_->index(row, 0));
    delegate_->SetHotRow(hot_->Row());
}

void TfmSetGrpCard::ListView1MouseMove(const QPoint& pos)
{
    const QModelIndex at = listView1_->indexAt(pos);
    SetHotRow(at.isValid() ? at.row() : -1);
}

bool TfmSetGrpCard::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == listView1_->viewport()) {
        if (e->type() == QEvent::MouseMove)
            ListView1MouseMove(static_cast<QMouseEvent*>(e)->position().toPoint());
        else if (e->type() == QEvent::Leave)
            SetHotRow(-1);
    }
    return TBaseForm::eventFilter(obj, e);
}
