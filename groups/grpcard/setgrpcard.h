#pragma once
#include "shell/base/baseform.h"

#include <QString>

class THotRow;
class ICardDetailView;
class QListView;
class QTimer;
class TButtonLabel;
class TGrpCardListModel;
class TGrpCardRowDelegate;

// Lets the user choose which of his own cards stands for him in a group: his cards on the
// left, the one selected shown on the right, "确定" makes it his card in the group and closes.
// The list loads 100 ms after construction; each card is downloaded once per dialog.
class TfmSetGrpCard : public TBaseForm {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 100;

    explicit TfmSetGrpCard(QWidget* owner = nullptr);
    ~TfmSetGrpCard() override;

    void SetGroupId(const QString& groupId) { groupId_ = groupId; }
    QString GroupId() const { return groupId_; }

    void Timer1Timer();
    // Ticks the row, downloads its card once and shows it.
    void ListView1SelectItem(int row);
    void ListView1MouseMove(const QPoint& pos);
    void Button2Click();

    QListView* ListView1() const { return listView1_; }
    TGrpCardListModel* Cards() const { return model_; }
    TGrpCardRowDelegate* Rows() const { return delegate_; }
    // Null when no area provides the card view.
    ICardDetailView* CardView() const { return cardView_; }
    TButtonLabel* ButtonLabel1() const { return buttonLabel1_; }
    QTimer* Timer1() const { return timer1_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void SetHotRow(int row);

    QString groupId_;
    QListView* listView1_ = nullptr;
    TGrpCardListModel* model_ = nullptr;
    TGrpCardRowDelegate* delegate_ = nullptr;
    THotRow* hot_ = nullptr;
    ICardDetailView* cardView_ = nullptr;
    TButtonLabel* buttonLabel1_ = nullptr;
    QTimer* timer1_ = nullptr;
};
