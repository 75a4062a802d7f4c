#pragma once
#include "cards/exchange/cardlistpage.h"
#include "cards/make/fmupdatecard.h"

#include <QTimer>

#include <functional>

class QLabel;
class TButtonLabel;
class TImageButton;
class TLinkLabel;
class TListState;
class TOwnCardListModel;

// The page "自己的名片" of the exchange area: the user's own cards, the default card first,
// the chosen card shown beside them, and sending, editing, deleting and adding own cards.
class TfmMyquorel final : public TfmCardListPage {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 37;

    explicit TfmMyquorel(QWidget* owner = nullptr);
    ~TfmMyquorel() override;

    // The name of the user's default card, each time the list or its first card shows it.
    std::function<void(const QString& name)> OnDefaultCardName;

    void LoadTexts();
    void LoadMyCards();
    void ShowCardOfRow(int row);
    // 发送名片 and 作为模板发送.
    void SendCardClick();
    void SendAsTemplateClick();
    // 编辑, 删除, 设为常用.
    void EditCardClick();
    void DeleteCardClick();
    void SetDefaultCardClick();
    // 添加自己的名片.
    void AddCardClick();
    void RefreshClick() { LoadMyCards(); }
    void OnUpdateCardRequest(QObject* sender, TRequestKind kind);

    TOwnCardListModel* Model() const { return model_; }
    TfmUpdateCard* UpdateFrame() const { return updateFrame_; }
    const tagfmUpdateCardParam& UpdateParam() const { return updateParam_; }
    QWidget* ListPanel() const { return listPanel_; }
    TImageButton* RefreshButton() const { return refreshButton_; }
    TLinkLabel* DefaultCardButton() const { return defaultCardButton_; }
    TLinkLabel* EditButton() const { return editButton_; }
    TLinkLabel* DeleteButton() const { return deleteButton_; }
    TImageButton* SendButton() const { return sendButton_; }
    TImageButton* SendAsTemplateButton() const { return sendAsTemplateButton_; }
    TButtonLabel* AddCardButton() const { return addCardButton_; }
    QTimer& LoadTimer() { return loadTimer_; }
    // Over the list: cards that could not be read, with Retry, or the user's none.
    TListState* ListState() const { return listState_; }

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
    TListState* listState_ = nullptr;
    tagfmUpdateCardParam updateParam_;
    TfmUpdateCard* updateFrame_ = nullptr;
    QWidget* listPanel_;
    QLabel* titleLabel_;
    TImageButton* refreshButton_;
    TLinkLabel* defaultCardButton_;
    TLinkLabel* editButton_;
    TLinkLabel* deleteButton_;
    TButtonLabel* addCardButton_;
    QWidget* sendBar_;
    TImageButton* sendButton_;
    TImageButton* sendAsTemplateButton_;
    QTimer loadTimer_;
};
