#include "cards/pickers/selmyquorel.h"

#include "card/imagecard.h"
#include "cards/view/viewcarddetail.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "work/threads/cardmethodthread.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr QSize kSelMyquorelClient{716, 430};
constexpr QColor kSelMyquorelFormColour{232, 232, 232};
constexpr QColor kButtonPanel{212, 215, 212};
constexpr QColor kSelMyquorelFrameColour{199, 200, 202};
constexpr int kRowHeight = 25;
constexpr int kSelMyquorelPictureCard = 0x10;

WaitBoxRun Loading()
{
    WaitBoxRun run;
    run.text = LoadResText(109);
    return run;
}

TButtonLabel* Button(QWidget* parent, const QRect& geometry, int text)
{
    auto* b = new TButtonLabel(parent);
    b->setCursor(Qt::PointingHandCursor);
    b->SetMinWidth(geometry.width());
    b->SetAutoSizeEx(true);
    b->SetCaption(LoadResText(text));
    b->setGeometry(QRect(geometry.topLeft(), QSize(std::max(b->width(), geometry.width()), geometry.height())));
    return b;
}

}  // namespace

TfrmSelMyquorel::TfrmSelMyquorel(QWidget* owner) : TBaseForm(owner)
{
    resize(kSelMyquorelClient);
    setFont(boxlook::Font(QStringLiteral("Tahoma"), 11));
    auto* panel1 = new QWidget(this);
    panel1->setGeometry(0, 0, kSelMyquorelClient.width(), kSelMyquorelClient.height() - 41);
    boxlook::Paint(panel1, kSelMyquorelFormColour);

    listView1_ = new QListWidget(panel1);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setAccessibleName(LoadResText(672));
    listView1_->setGeometry(14, 15, 177, 366);
    listView1_->setFont(boxlook::YaHei(13));
    listView1_->setUniformItemSizes(true);
    listView1_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView1_->setTextElideMode(Qt::ElideRight);
    connect(listView1_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ListView1SelectItem(row);
    });

    auto* panel3 = new QWidget(panel1);
    panel3->setGeometry(203, 15, 498, 366);
    boxlook::Paint(panel3, kSelMyquorelFrameColour);
    auto* frame = new QVBoxLayout(panel3);
    frame->setContentsMargins(1, 1, 1, 1);
    fmViewCardDetail1_ = new TfmViewCardDetail(panel3);
    fmViewCardDetail1_->setObjectName(QStringLiteral("fmViewCardDetail1"));
    fmViewCardDetail1_->SetZoom(kZoom);
    frame->addWidget(fmViewCardDetail1_);

    auto* panel2 = new QWidget(this);
    panel2->setGeometry(0, kSelMyquorelClient.height() - 41, kSelMyquorelClient.width(), 41);
    boxlook::Paint(panel2, kButtonPanel);
    bitBtn1_ = Button(panel2, QRect(128, 8, 80, 25), 100);
    bitBtn2_ = Button(panel2, QRect(520, 8, 80, 25), 101);
    connect(bitBtn1_, &TButtonLabel::OnClick, this, &TfrmSelMyquorel::BitBtn1Click);
    connect(bitBtn2_, &TButtonLabel::OnClick, this, &TfrmSelMyquorel::BitBtn2Click);
    SetDefaultButton(bitBtn1_);
    SetCancelButton(bitBtn2_);

    setWindowTitle(LoadResText(671));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));

    timer1_.setInterval(10);
    connect(&timer1_, &QTimer::timeout, this, &TfrmSelMyquorel::Timer1Timer);
    timer1_.start();
}

TfrmSelMyquorel::~TfrmSelMyquorel() = default;

void TfrmSelMyquorel::Timer1Timer()
{
    chosenCardId_.clear();
    timer1_.stop();
    LoadMyCards();
}

void TfrmSelMyquorel::LoadMyCards()
{
    auto record = std::make_shared<getCardListParam>();
    auto thread = std::make_shared<TCardMethodThread>(9, record);
    const bool ended = RunOperation(thread, Loading());
    ReloginIfSessionExpired(thread->ResultCode());
    if (!ended || !record->owncards)
        return;
    listView1_->clear();
    rows_.clear();
    for (const auto& card : *record->owncards) {
        rows_.push_back(*card);
        auto* item = new QListWidgetItem(card->alias, listView1_);
        item->setToolTip(PlainToolTip(card->alias));
        item->setSizeHint(QSize(0, kRowHeight));
    }
    if (!rows_.empty())
        listView1_->setCurrentRow(0);
}

int TfrmSelMyquorel::RowOf(const QString& cardid) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].cardid == cardid)
            return int(i);
    return -1;
}

void TfrmSelMyquorel::DownloadCard(const QString& cardid)
{
    auto record = std::make_shared<getCardParam>();
    record->cardid = cardid;
    auto thread = std::make_shared<TCardMethodThread>(0, record);
    const bool ended = RunOperation(thread, Loading());
    ReloginIfSessionExpired(thread->ResultCode());
    if (!ended || !record->card || record->card->carddata.isEmpty())
        return;
    QString xml = record->card->carddata;
    if (record->card->cardtype & kSelMyquorelPictureCard)
        xml = ConvertImageCardXml(xml);
    // The rows may have changed while the wait box was up.
    const int row = RowOf(cardid);
    if (row >= 0)
        rows_[row].cardxml = xml;
}

void TfrmSelMyquorel::ListView1SelectItem(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    const QString cardid = rows_[row].cardid;
    if (rows_[row].cardxml.trimmed().isEmpty())
        DownloadCard(cardid);
    const int found = RowOf(cardid);
    if (found < 0)
        return;
    chosenCardId_ = cardid;
    fmViewCardDetail1_->ShowCardXml(rows_[found].cardxml, kZoom, 0);
    fmViewCardDetail1_->SetCardId(cardid);
    listView1_->setFocus();
}
