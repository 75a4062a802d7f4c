#pragma once
#include "shell/base/baseform.h"

#include <QStringList>

#include <optional>

class QLabel;
class TButtonLabel;
class TfmSelUserNew;
class TfmUserListView;

// Asks for the recipients of a card: typed accounts and picked cards gather as chips at the
// right; 提交 ends with 1. Callers read GetRecipientIds afterwards.
class TfrmAssignCard : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmAssignCard(QWidget* owner = nullptr);
    ~TfrmAssignCard() override;

    // None when there is no recipient.
    std::optional<QStringList> GetRecipientIds() const;
    QString GetRecipientName(const QString& id) const;

    void AccountEntered(int kind, const QString& account);
    void UsersPicked(const std::optional<QStringList>& lines, int code);
    void SubmitClick();

    TfmSelUserNew* UserPicker() const { return userPicker_; }
    TfmUserListView* RecipientList() const { return recipientList_; }
    TButtonLabel* SubmitButton() const { return submitButton_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QWidget* body_;
    TfmSelUserNew* userPicker_;
    TfmUserListView* recipientList_;
    QLabel* recipientsTitle_;
    TButtonLabel* submitButton_;
};
