#pragma once
#include "shell/base/baseform.h"

class QRadioButton;
class TButtonLabel;

// Asks an approver who passes a document whether it goes on to another approver or the
// approval ends there (the choice at the start). Result 1 through "OK".
class TfrmComdocCheckSelBox : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmComdocCheckSelBox(QWidget* owner = nullptr);

    bool IsPassToOther() const;

    QRadioButton* RadioButton1() const { return radioButton1_; }
    QRadioButton* RadioButton2() const { return radioButton2_; }
    TButtonLabel* ButtonLabel1() const { return buttonLabel1_; }

private:
    QRadioButton* radioButton1_;
    QRadioButton* radioButton2_;
    TButtonLabel* buttonLabel1_;
};
