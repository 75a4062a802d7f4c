/*
 * Shows a card detail view filling a titled window. The setters only store the XML and the id, and
 * showEvent hands them to the view, so both have to be set before showing; a change made while the
 * window is open waits for the next show event.
 */
#include "cards/view/showonecard.h"

#include "cards/view/viewcarddetail.h"
#include "core/text/restext.h"

#include <QVBoxLayout>

TfmShowOneCard::TfmShowOneCard(QWidget* owner) : TBaseForm(owner)
{
    setMinimumSize(130, 50);
    resize(651, 504);
    SetTitle(LoadResText(5100));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    BuildTitleBar();
    auto* layout = new QVBoxLayout(ContentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    detailView_ = new TfmViewCardDetail(ContentArea());
    detailView_->setObjectName(QStringLiteral("detailView"));
    layout->addWidget(detailView_);
}

TfmShowOneCard::~TfmShowOneCard() = default;

void TfmShowOneCard::SetCardXml(const QString& xml)
{
    cardXml_ = xml;
}

void TfmShowOneCard::SetCardId(const QString& cardId)
{
    cardId_ = cardId;
}

void TfmShowOneCard::showEvent(QShowEvent* event)
{
    TBaseForm::showEvent(event);
    // Runs on each show event, so the card is loaded afresh and the zoom returns to 1.2.
    detailView_->ShowCardXml(cardXml_, 1.2, CardSideLayout::Stacked);
    detailView_->SetCardId(cardId_);
}
