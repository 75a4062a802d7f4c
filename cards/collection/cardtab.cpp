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
    fmDefTabBtn1_ = new TfmDefTabBtn(panel5);
    top->addWidget(fmDefTabBtn1_, 1);
    auto* label1 = new QFrame(panel5);
    label1->setFixedHeight(1);
    label1->setAutoFillBackground(true);
    QPalette pal = label1->palette();
    pal.setColor(QPalette::Window, ColorFromBgr(13289927));
    label1->setPalette(pal);
    top->addWidget(label1);
    layout->addWidget(panel5);

    auto* panel1 = new QStackedWidget(this);
    fmRemark1_ = new TfmRemark(panel1);
    fmViewCardDetail1_ = new TfmViewCardDetail(panel1);
    panel1->addWidget(fmViewCardDetail1_);
    panel1->addWidget(fmRemark1_);
    layout->addWidget(panel1, 1);

    fmDefTabBtn1_->OnRequestText = [this](const TFrameTextRequest& r) { tabIndex_ = r.kind; };
    fmDefTabBtn1_->AddTab(LoadResText(kCardTabText), fmViewCardDetail1_);
    fmDefTabBtn1_->AddTab(LoadResText(kRemarkTabText), fmRemark1_);
    fmDefTabBtn1_->SelectTab();
}

TfmcardTab::~TfmcardTab() = default;

void TfmcardTab::ShowCard(const tagBrowcard_oParam& entry, const QString& cardId)
{
    cardId_ = cardId;
    if (entry.cardxml.isEmpty()) {
        shownXml_.clear();
        fmViewCardDetail1_->ClearCard();
    } else {
        shownXml_ = (entry.cardtype & kPictureCardFlag) ? ConvertImageCardXml(entry.cardxml) : entry.cardxml;
        fmViewCardDetail1_->ShowCardXml(shownXml_, kCardZoom, kCardLayout);
        fmViewCardDetail1_->SetCardId(entry.cardid);
    }
    fmRemark1_->ShowRemarks(entry.remarks, entry.cardid, QString(), QString());
}
