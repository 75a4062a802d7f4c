#pragma once
#include "shell/base/framebase.h"

#include <QStringList>

#include <functional>
#include <optional>

class QStackedWidget;
class TfmAddUser;
class TfmDefTabBtn;
class TfmSelCard;

// Two ways to name recipients: type one account, or tick cards of the collection. The host
// hears of both: OnUsers(none, -1 / -2) when the typing / picking tab comes up,
// OnUsers(lines, 2) with the picked "cardid=name" lines (the host keeps them), and
// OnAccount(kind, account) for an accepted typed account.
class TfmSelUserNew : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmSelUserNew(QWidget* owner = nullptr);
    ~TfmSelUserNew() override;

    std::function<void(std::optional<QStringList> lines, int code)> OnUsers;
    std::function<void(int kind, const QString& account)> OnAccount;

    // 1 valid, -1 refused (its message shown), 0 nothing typed.
    int CheckTypedAccount();
    QString GetTypedAccount() const;

    void TabChanged(QWidget* page, int index);

    TfmDefTabBtn* TabStrip() const { return tabStrip_; }
    TfmAddUser* AccountEntry() const { return accountEntry_; }
    // Null until the picking tab was first shown.
    TfmSelCard* CardPicker() const { return fmSelCard_; }
    QWidget* AddPage() const { return addPage_; }
    QWidget* PickPage() const { return pickPage_; }
    QWidget* CurrentPage() const;

private:
    void CardsPicked();
    void AccountEntered(int kind, const QString& account);

    TfmSelCard* fmSelCard_ = nullptr;
    TfmDefTabBtn* tabStrip_;
    TfmAddUser* accountEntry_;
    QWidget* addPage_;
    QWidget* pickPage_;
    QStackedWidget* pages_;
};
