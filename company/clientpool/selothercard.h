#pragma once
#include "shell/base/baseform.h"

#include <QStringList>

#include <optional>

class QLabel;
class QTimer;
class TButtonLabel;
class TfmSelCard;
class TfmUserListView;

// "选择要上传的名片": the card picker at the left; the cards it hands over gather as chips at
// the right, one per card. "确定" ends with 1, the title bar's close button with 2.
class TfrmSelothercard final : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmSelothercard(QWidget* owner = nullptr);
    ~TfrmSelothercard() override;

    // The picker's confirmed cards become chips.
    void OnGoDest();
    void OkClick() { done(1); }

    // The ids on the chips, in their order; none when there is no chip.
    std::optional<QStringList> GetSelectedIds() const;
    QString GetSelectedName(const QString& cardId) const;

    void reject() override { done(2); }

    TfmSelCard* Picker() const { return cardPicker_; }
    TfmUserListView* Chips() const { return userList_; }
    TButtonLabel* OkButton() const { return okButton_; }
    QTimer* LoadTimer() const { return loadTimer_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    TfmSelCard* cardPicker_;
    TfmUserListView* userList_;
    TButtonLabel* okButton_;
    QTimer* loadTimer_;
};
