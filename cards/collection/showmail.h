#pragma once
#include "shell/base/baseform.h"

#include <QStringList>
#include <QTimer>

class QLabel;
class QPlainTextEdit;
class TButtonLabel;

// "发送邮件": before the mail program opens for several cards, shows who will receive the mail
// and which chosen cards have no address. 确定 ends with 1; 取消 and the title bar do not.
class TfmShowMail final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmShowMail(QWidget* owner = nullptr);
    ~TfmShowMail() override;

    // Lines "name=address".
    void SetMailList(const QStringList& lines);
    // Names of the cards without an address.
    void SetNoMailList(const QStringList& names);

    void Timer1Timer();
    void Button1Click() { done(1); }
    void Button2Click() { done(2); }

    QPlainTextEdit* Memo1() const { return memo1_; }
    QPlainTextEdit* Memo2() const { return memo2_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }
    TButtonLabel* Button1() const { return button1_; }
    TButtonLabel* Button2() const { return button2_; }
    QTimer& Timer1() { return timer1_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::optional<QStringList> mailList_;
    std::optional<QStringList> noMailList_;
    QLabel* label1_;
    QLabel* label2_;
    QPlainTextEdit* memo1_;
    QPlainTextEdit* memo2_;
    TButtonLabel* button1_;
    TButtonLabel* button2_;
    QTimer timer1_;
};
