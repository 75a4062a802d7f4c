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

    QRadioButton* PassOnChoice() const { return passOnChoice_; }
    QRadioButton* EndChoice() const { return endChoice_; }
    TButtonLabel* OkButton() const { return okButton_; }

private:
    QRadioButton* passOnChoice_;
    QRadioButton* endChoice_;
    TButtonLabel* okButton_;
};
