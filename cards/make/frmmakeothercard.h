#pragma once
#include "shell/base/baseform.h"

class TfmMakecard;

// The modal dialog whose whole body is a card making page; it ends with 1 as soon as the page
// has uploaded a card. Mode 0 enters someone else's card, any other the user's own.
class TfrmMakeOtherCard final : public TBaseForm {
    Q_OBJECT
public:
    TfrmMakeOtherCard(QWidget* owner, int mode);
    ~TfrmMakeOtherCard() override;

    TfmMakecard* Page() const { return page_; }

    // Escape and the close button: a card that holds anything is dropped only when the user
    // agrees.
    void reject() override;

private:
    TfmMakecard* page_;
};
