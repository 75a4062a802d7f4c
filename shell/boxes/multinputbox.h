#pragma once
#include "shell/base/baseform.h"
#include "shell/boxes/inputecho.h"

class QLabel;
class QLineEdit;
class TButtonLabel;

// Asks for two lines of text, each under its caption. Result 1 when confirmed; anything else
// means the caller ignores the input.
class TfrmMultInputBox final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmMultInputBox(QWidget* owner = nullptr);
    ~TfrmMultInputBox() override;

    void SetTexts(const QString& firstText, const QString& secondText);
    // Whether the second field is masked with "*".
    void SetPasswordMode(InputEcho echo);
    // The fields without leading and trailing blanks.
    QString FirstText() const;
    QString SecondText() const;

    QLabel* FirstCaption() const { return firstCaption_; }
    QLabel* SecondCaption() const { return secondCaption_; }
    QLineEdit* FirstEdit() const { return firstEdit_; }
    QLineEdit* SecondEdit() const { return secondEdit_; }
    TButtonLabel* OkButton() const { return okButton_; }

private:
    void PlaceCaption(QLabel* label, const QString& text);

    QLabel* firstCaption_;
    QLabel* secondCaption_;
    QLineEdit* firstEdit_;
    QLineEdit* secondEdit_;
    TButtonLabel* okButton_;
    QWidget* fieldGroup_;
};
