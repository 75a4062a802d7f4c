#pragma once
#include "cards/exchange/cardlistpage.h"
#include "cards/make/fmupdatecard.h"

#include <QTimer>

class QLabel;
class TButtonLabel;
class TImageButton;
class TLinkLabel;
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
    TImageButton* Image7() const { return refreshButton_; }
    TLinkLabel* Labelsetdefaultcard() const { return labsetdefaultcard_; }
    TLinkLabel* Labelmodifycard() const { return labelmodifycard_; }
    TLinkLabel* Labdeletecard() const { return labdeletecard_; }
    TImageButton* Labelsendcard() const { return sendButton_; }
    TImageButton* Labelsendastmp() const { return sendAsTemplateButton_; }
    TButtonLabel* ButtonLabel1() const { return buttonLabel1_; }
    QTimer& Timer1() { return timer1_; }

protected:
    void RowChosen(int row) override { ShowCardOfRow(row); }
    QString CardIdOfRow(int row) const override;
    void Reload() override { LoadMyCards(); }

private:
    QWidget* BuildTopBar();
    QWidget* BuildList();
    QWidget* BuildCardArea();
    void SendCard(bool asTemplate);
    void SetTextButtonEnabled(TLinkLabel* button, bool enabled);

    TOwnCardListModel* model_;
    tagfmUpdateCardParam updateParam_;
    TfmUpdateCard* updateFrame_ = nullptr;
    QWidget* panel15_;
    QLabel* label1_;
    TImageButton* refreshButton_;
    TLinkLabel* labsetdefaultcard_;
    TLinkLabel* labelmodifycard_;
    TLinkLabel* labdeletecard_;
    TButtonLabel* buttonLabel1_;
    QWidget* panel13_;
    TImageButton* sendButton_;
    TImageButton* sendAsTemplateButton_;
    QTimer timer1_;
};
