#include "cards/collection/cardtab.h"

#include "card/cardvalues.h"
#include "card/imagecard.h"
#include "cards/collection/remark.h"
#include "cards/view/viewcarddetail.h"
#include "core/text/restext.h"
#include "shell/tabs/deftabbtn.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kCardTabText = 378;
constexpr int kRemarkTabText = 379;
constexpr double kCardZoom = 1.2;
constexpr int kCardLayout = 1;
constexpr int kPictureCardFlag = 0x10;
}  // namespace

TfmcardTab::TfmcardTab(QWidget* owner) : TfmBaseP(owner)
{
    setObjectName(QStringLiteral("fmcardTab"));
    resize(693, 461);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* panel5 = new QWidget(this);
    panel5->setFixedHeight(41);
    auto* top = new QVBoxLayout(panel5);
    top->setContentsMargins(10, 0, 0, 0);
    top->setSpacing(0);
    tabStrip_ = new TfmDefTabBtn(panel5);
    top->addWidget(tabStrip_, 1);
    auto* label1 = new QFrame(panel5);
    label1->setFixedHeight(1);
    label1->setAutoFillBackground(true);
    QPalette pal = label1->palette();
    pal.setColor(QPalette::Window, ColorFromBgr(13289927));
    label1->setPalette(pal);
    top->addWidget(label1);
    layout->addWidget(panel5);

    auto* panel1 = new QStackedWidget(this);
    remarkPage_ = new QWidget(panel1);
    auto* remarkLayout = new QVBoxLayout(remarkPage_);
    remarkLayout->setContentsMargins(0, 0, 0, 0);
    cardView_ = new TfmViewCardDetail(panel1);
    panel1->addWidget(cardView_);
    panel1->addWidget(remarkPage_);
    layout->addWidget(panel1, 1);

    tabStrip_->OnRequestText = [this](const TFrameTextRequest& r) {
        tabIndex_ = r.kind;
        if (r.kind == 1)
            Remark();
    };
    tabStrip_->AddTab(LoadResText(kCardTabText), cardView_);
    tabStrip_->AddTab(LoadResText(kRemarkTabText), remarkPage_);
    tabStrip_->SelectTab();
}

TfmcardTab::~TfmcardTab() = default;

TfmRemark* TfmcardTab::Remark()
{
    if (!remark_) {
        remark_ = new TfmRemark(remarkPage_);
        remarkPage_->layout()->addWidget(remark_);
        if (remarksShown_)
            remark_->ShowRemarks(remarks_, remarksCardId_, QString(), QString());
        remark_->show();
    }
    return remark_;
}

void TfmcardTab::ShowCard(const tagBrowcard_oParam& entry, const QString& cardId)
{
    cardId_ = cardId;
    if (entry.cardxml.isEmpty()) {
        shownXml_.clear();
        cardView_->ClearCard();
    } else {
        shownXml_ = (entry.cardtype & kPictureCardFlag) ? ConvertImageCardXml(entry.cardxml) : entry.cardxml;
        cardView_->ShowCardXml(shownXml_, kCardZoom, kCardLayout);
        cardView_->SetCardId(entry.cardid);
    }
    remarks_ = entry.remarks;
    remarksCardId_ = entry.cardid;
    remarksShown_ = true;
    if (remark_)
        remark_->ShowRemarks(remarks_, remarksCardId_, QString(), QString());
}
