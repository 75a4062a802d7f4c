#pragma once
#include "cards/exchange/cardlistpage.h"
#include "cards/make/fmupdatecard.h"

#include <QTimer>

class QLabel;
class TButtonLabel;
class TOwnCardListModel;

// The page "自己的名片" of the exchange area: the user's own cards, the default card first,
// the chosen card shown beside them, and sending, editing, deleting and adding own cards.
class TfmMyquorel final : public TfmCardListPage {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 37;

    explicit TfmMyquorel(QWidget* owner = nullptr);
    ~TfmMyquorel() override;

    void LoadTexts();
    void LoadMyCards();
    void ShowCardOfRow(int row);
    // 发送名片 and 作为模板发送.
    void LabelsendcardClick();
    void LabelsendastmpClick();
    // 编辑, 删除, 设为常用.
    void labelmodifycardClick();
    void labdeletecardClick();
    void labsetdefaultcardClick();
    // 添加自己的名片.
    void ButtonLabel1Click();
    void Image7Click() { LoadMyCards(); }
    void OnUpdateCardRequest(QObject* sender, int code);

    TOwnCardListModel* Model() const { return model_; }
    TfmUpdateCard* UpdateFrame() const { return updateFrame_; }
    const tagfmUpdateCardParam& UpdateParam() const { return updateParam_; }
    QWidget* Panel15() const { return panel15_; }
    QLabel* Image7() const { return image7_; }
    QLabel* Labelsetdefaultcard() const { return labsetdefaultcard_; }
    QLabel* Labelmodifycard() const { return labelmodifycard_; }
    QLabel* Labdeletecard() const { return labdeletecard_; }
    QLabel* Labelsendcard() const { return labelsendcard_; }
    QLabel* Labelsendastmp() const { return labelsendastmp_; }
    QLabel* Imagesendcard() const { return imagesendcard_; }
    TButtonLabel* ButtonLabel1() const { return buttonLabel1_; }
    QTimer& Timer1() { return timer1_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void RowChosen(int row) override { ShowCardOfRow(row); }
    QString CardIdOfRow(int row) const override;
    void Reload() override { LoadMyCards(); }

private:
    QWidget* BuildTopBar();
    QWidget* BuildList();
    QWidget* BuildCardArea();
    void SendCard(bool asTemplate);
    void SetTextButtonEnabled(QLabel* button, bool enabled);

    TOwnCardListModel* model_;
    tagfmUpdateCardParam updateParam_;
    TfmUpdateCard* updateFrame_ = nullptr;
    QWidget* panel15_;
    QLabel* label1_;
    QLabel* image7_;
    QLabel* labsetdefaultcard_;
    QLabel* labelmodifycard_;
    QLabel* labdeletecard_;
    TButtonLabel* buttonLabel1_;
    QWidget* panel13_;
    QLabel* imagesendcard_;
    QLabel* labelsendcard_;
    QLabel* imagesendastmp_;
    QLabel* labelsendastmp_;
    QTimer timer1_;
};
