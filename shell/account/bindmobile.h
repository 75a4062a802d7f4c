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
    TRichEditURL* RichEditURL1() const { return richEditURL1_; }
    TButtonLabel* Button1() const { return button1_; }
    QTimer& Timer2() { return timer2_; }

private:
    void RichEditURL1URLClick(const QString& link);

    QString authCode_;
    QWidget* panel3_;
    QWidget* panel2_;
    TRichEditURL* richEditURL1_;
    TButtonLabel* button1_;
    QTimer timer2_;
};
