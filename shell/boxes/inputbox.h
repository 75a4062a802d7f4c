#pragma once
#include "shell/base/baseform.h"
#include "shell/boxes/inputecho.h"

class QLabel;
class QLineEdit;
class TButtonLabel;

// Asks for one line of text. Result 1 when confirmed; anything else (the title strip's close,
// Escape) means the caller ignores the input.
class TfrmInputBox final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmInputBox(QWidget* owner = nullptr);
    ~TfrmInputBox() override;

    void SetTexts(const QString& prompt, const QString& initial);
    // Whether the input is masked with "*".
    void SetPasswordMode(InputEcho echo);
    // The input without leading and trailing blanks.
    QString GetText() const;

    QLabel* PromptLabel() const { return promptLabel_; }
    QLineEdit* Edit() const { return edit_; }
    TButtonLabel* OkButton() const { return okButton_; }

private:
    QLabel* promptLabel_;
    QLineEdit* edit_;
    TButtonLabel* okButton_;
};
