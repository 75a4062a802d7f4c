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

    QLabel* PromptLabel() const { return promptLabel_; }
    QPlainTextEdit* MessageEdit() const { return messageEdit_; }
    TButtonLabel* OkButton() const { return okButton_; }
    TButtonLabel* CancelButton() const { return cancelButton_; }

private:
    QLabel* promptLabel_;
    QPlainTextEdit* messageEdit_;
    TButtonLabel* okButton_;
    TButtonLabel* cancelButton_;
};
