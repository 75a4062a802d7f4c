#pragma once
#include "shell/base/baseform.h"

#include <QTimer>

class QWidget;
class TButtonLabel;
class TRichEditURL;

// Binds a mobile number by an SMS the user sends from the phone: asks the service for a code
// and its gateway's number once, tells the user what to send where, and offers a link that asks
// whether the SMS has arrived. Result 1 once the service confirmed the binding.
class TfrmBindMobile final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmBindMobile(QWidget* owner = nullptr);
    ~TfrmBindMobile() override;

    void LoadTexts();
    void RequestBindCode();
    // `format` holds two "%s": the code (in three coloured groups) and the gateway number.
    void ShowBindText(const QString& format, const QString& code, const QString& gateway);

    QString AuthCode() const { return authCode_; }
    TRichEditURL* SmsInstruction() const { return smsInstruction_; }
    TButtonLabel* OkButton() const { return okButton_; }
    QTimer& CodeRequestTimer() { return codeRequestTimer_; }

private:
    void SmsSentClick(const QString& link);

    QString authCode_;
    QWidget* view_;
    QWidget* buttonBar_;
    TRichEditURL* smsInstruction_;
    TButtonLabel* okButton_;
    QTimer codeRequestTimer_;
};
