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

    QDateEdit* DateTimePicker1() const { return dateTimePicker1_; }
    TButtonLabel* ButtonLabel1() const { return buttonLabel1_; }

private:
    QDateEdit* dateTimePicker1_;
    TButtonLabel* buttonLabel1_;
};
