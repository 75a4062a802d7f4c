/*
 * Shows the chosen card and its remarks on two pages behind a tab strip. ShowCard hands the card
 * to the view at once but stores the remarks, which reach their page if it exists, or else when
 * Remark() builds it on the first visit to its tab. The stored list, its card id and its result
 * code bridge the time before that page is made, and ClearCard empties them together.
 */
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
constexpr CardSideLayout kCardLayout = CardSideLayout::SideBySide;
constexpr int kPictureCardFlag = 0x10;
}  // namespace

TfmcardTab::TfmcardTab(QWidget* owner) : TfmBaseP(owner)
{
    setObjectName(QStringLiteral("fmcardTab"));
    resize(693, 461);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tabBar = new QWidget(this);
    tabBar->setFixedHeight(41);
    auto* top = new QVBoxLayout(tabBar);
    top->setContentsMargins(10, 0, 0, 0);
    top->setSpacing(0);
    tabStrip_ = new TfmDefTabBtn(tabBar);
    top->addWidget(tabStrip_, 1);
    auto* tabUnderline = new QFrame(tabBar);
    tabUnderline->setFixedHeight(1);
    tabUnderline->setAutoFillBackground(true);
    QPalette pal = tabUnderline->palette();
    pal.setColor(QPalette::Window, ColorFromBgr(13289927));
    tabUnderline->setPalette(pal);
    top->addWidget(tabUnderline);
    layout->addWidget(tabBar);

    auto* pages = new QStackedWidget(this);
    remarkPage_ = new QWidget(pages);
    auto* remarkLayout = new QVBoxLayout(remarkPage_);
    remarkLayout->setContentsMargins(0, 0, 0, 0);
    cardView_ = new TfmViewCardDetail(pages);
    pages->addWidget(cardView_);
    pages->addWidget(remarkPage_);
    layout->addWidget(pages, 1);

    // The handler is in place before a tab is added, so no change the strip reports is missed.
    tabStrip_->OnTabChanged = [this](int index, TLinkLabel*) {
        tabIndex_ = index;
        if (index == 1)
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
        connect(remark_, &TfmRemark::RemarksRead, this,
                [this](const QString& cardId, const std::shared_ptr<QList<tagViewCardRemarknewParam>>& remarks) {
                    // A retry may end after another card was chosen. Its remarks are then not kept
                    // here, but the signal still carries them to the page, which finds the entry
                    // by its id.
                    if (cardId == remarksCardId_) {
                        remarks_ = remarks;
                        remarksCode_ = 0;
                    }
                    emit RemarksRead(cardId, remarks);
                });
        if (remarksShown_)
            ShowRemarksOnPage();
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
        // This is a bit test: a card type of 0x12 counts as a picture card and 0x02 does not.
        shownXml_ = (entry.cardtype & kPictureCardFlag) ? ConvertImageCardXml(entry.cardxml) : entry.cardxml;
        cardView_->ShowCardXml(shownXml_, kCardZoom, kCardLayout);
        cardView_->SetCardId(entry.cardid);
    }
    remarks_ = entry.remarks;
    remarksCardId_ = entry.cardid;
    remarksCode_ = entry.remarksCode;
    // Tells a remarks page made later that there is something to show, even when the remark list
    // itself is null.
    remarksShown_ = true;
    if (remark_)
        ShowRemarksOnPage();
}

void TfmcardTab::ShowRemarksOnPage()
{
    remark_->ShowRemarks(remarks_, remarksCardId_, QString(), QString(), remarksCode_);
}

void TfmcardTab::ClearCard()
{
    cardId_.clear();
    shownXml_.clear();
    cardView_->ClearCard();
    cardView_->SetCardId(QString());
    remarks_.reset();
    remarksCardId_.clear();
    remarksCode_ = 0;
    remarksShown_ = false;
    // A remarks page already made is handed the emptied values, so it does not keep the last
    // card's.
    if (remark_)
        ShowRemarksOnPage();
}
