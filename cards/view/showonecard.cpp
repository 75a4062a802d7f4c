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
    fmViewCardDetail1_ = new TfmViewCardDetail(ContentArea());
    fmViewCardDetail1_->setObjectName(QStringLiteral("fmViewCardDetail1"));
    layout->addWidget(fmViewCardDetail1_);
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
    fmViewCardDetail1_->ShowCardXml(cardXml_, 1.2, 0);
    fmViewCardDetail1_->SetCardId(cardId_);
}
