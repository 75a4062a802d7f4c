#pragma once
#include "shell/base/baseform.h"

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

    void SetTexts(const QString& caption1, const QString& caption2);
    // 1 masks the second field with "*"; any other value shows it.
    void SetPasswordMode(int mode);
    // The fields without leading and trailing blanks.
    QString GetText1() const;
    QString GetText2() const;

    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    QLineEdit* Edit1() const { return edit1_; }
    QLineEdit* Edit2() const { return edit2_; }
    TButtonLabel* OkButton() const { return buttonLabel1_; }

private:
    void PlaceCaption(QLabel* label, const QString& text);

    QLabel* label1_;
    QLabel* label2_;
    QLineEdit* edit1_;
    QLineEdit* edit2_;
    TButtonLabel* buttonLabel1_;
    QWidget* groupBox1_;
};
