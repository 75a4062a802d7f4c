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
    void ButtonLabel1Click();

    TfmSelUserNew* FmSelUserNew1() const { return fmSelUserNew1_; }
    TfmUserListView* FmUserListView1() const { return fmUserListView1_; }
    QLabel* Label1() const { return label1_; }
    TButtonLabel* ButtonLabel1() const { return buttonLabel1_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QWidget* panel1_;
    TfmSelUserNew* fmSelUserNew1_;
    TfmUserListView* fmUserListView1_;
    QLabel* label1_;
    TButtonLabel* buttonLabel1_;
};
