#pragma once
#include "shell/base/baseform.h"

class QDateEdit;
class TButtonLabel;

// Asks for a date, today at first. Result 1 for OK; the date shown is the answer however the
// dialog was closed.
class TfrmDateTimeSel final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmDateTimeSel(QWidget* owner = nullptr);
    ~TfrmDateTimeSel() override;

    // The date shown, "yyyy-MM-dd".
    QString GetDateText() const;

    QDateEdit* DateEdit() const { return dateEdit_; }
    TButtonLabel* OkButton() const { return okButton_; }

private:
    QDateEdit* dateEdit_;
    TButtonLabel* okButton_;
};
