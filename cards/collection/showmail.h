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

    void FillLists();
    void OkClick() { done(1); }
    void CancelClick() { done(2); }

    QPlainTextEdit* WithMailMemo() const { return withMailMemo_; }
    QPlainTextEdit* WithoutMailMemo() const { return withoutMailMemo_; }
    QLabel* WithMailLabel() const { return withMailLabel_; }
    QLabel* WithoutMailLabel() const { return withoutMailLabel_; }
    TButtonLabel* OkButton() const { return okButton_; }
    TButtonLabel* CancelButton() const { return cancelButton_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::optional<QStringList> mailList_;
    std::optional<QStringList> noMailList_;
    QLabel* withMailLabel_;
    QLabel* withoutMailLabel_;
    QPlainTextEdit* withMailMemo_;
    QPlainTextEdit* withoutMailMemo_;
    TButtonLabel* okButton_;
    TButtonLabel* cancelButton_;
    QTimer fillTimer_;
};
