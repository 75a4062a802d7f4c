#pragma once
#include "cards/make/fmmakecard.h"
#include "shell/base/baseform.h"

// The modal dialog whose whole body is a card making page; it ends with 1 as soon as the page
// has uploaded a card of `owner`.
class TfrmMakeOtherCard final : public TBaseForm {
    Q_OBJECT
public:
    TfrmMakeOtherCard(QWidget* owner, MadeCardOwner cardOwner);
    ~TfrmMakeOtherCard() override;

    TfmMakecard* Page() const { return page_; }

    // Escape and the close button: a card that holds anything is dropped only when the user
    // agrees.
    void reject() override;

private:
    void OnPageRequest(TRequestKind kind);

    TfmMakecard* page_;
};
