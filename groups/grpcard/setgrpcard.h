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

    void LoadCards();
    // Ticks the row, downloads its card once and shows it.
    void SelectCard(int row);
    void CardListMouseMove(const QPoint& pos);
    void OkClick();

    QListView* CardList() const { return cardList_; }
    TGrpCardListModel* Cards() const { return model_; }
    TGrpCardRowDelegate* Rows() const { return delegate_; }
    // Null when no area provides the card view.
    ICardDetailView* CardView() const { return cardView_; }
    TButtonLabel* OkButton() const { return okButton_; }
    QTimer* LoadTimer() const { return loadTimer_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void SetHotRow(int row);

    QString groupId_;
    QListView* cardList_ = nullptr;
    TGrpCardListModel* model_ = nullptr;
    TGrpCardRowDelegate* delegate_ = nullptr;
    THotRow* hot_ = nullptr;
    ICardDetailView* cardView_ = nullptr;
    TButtonLabel* okButton_ = nullptr;
    QTimer* loadTimer_ = nullptr;
};
