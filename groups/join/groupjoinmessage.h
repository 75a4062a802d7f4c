#pragma once
#include "shell/base/baseform.h"

class QLabel;
class QPlainTextEdit;
class TButtonLabel;

// Asks for the message that goes with an application to join a group; 1 sends it, 2 does not.
class TfrmGroupjoinmessage final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmGroupjoinmessage(QWidget* owner);

    QString Message() const;

    QLabel* Label1() const { return label1_; }
    QPlainTextEdit* Memo1() const { return memo1_; }
    TButtonLabel* Button1() const { return button1_; }
    TButtonLabel* Button2() const { return button2_; }

private:
    QLabel* label1_;
    QPlainTextEdit* memo1_;
    TButtonLabel* button1_;
    TButtonLabel* button2_;
};
