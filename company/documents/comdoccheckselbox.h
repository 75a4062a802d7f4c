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

    QRadioButton* RadioButton1() const { return passOnChoice_; }
    QRadioButton* RadioButton2() const { return endChoice_; }
    TButtonLabel* ButtonLabel1() const { return okButton_; }

private:
    QRadioButton* passOnChoice_;
    QRadioButton* endChoice_;
    TButtonLabel* okButton_;
};
