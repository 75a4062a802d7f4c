#pragma once
#include "cards/exchange/cardlistpage.h"

class QLabel;
class TImageButton;
class TListState;
class TExRequestListModel;

// The exchange requests waiting for the user's answer: the senders' names at the left, the
// chosen sender's card beside them, and 不交换 / 同意交换 under it. Nothing is cached: every
// showing, refresh and answer loads the list again.
class TfmExRequest final : public TfmCardListPage {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 38;

    explicit TfmExRequest(QWidget* owner = nullptr);
    ~TfmExRequest() override;

    void LoadTexts();
    void LoadRequests();
    void ShowRequestRow(int row);
    // 不交换 and 同意交换.
    void RefuseClick();
    void AgreeClick();
    // The id of the user's first folder of type 10, read behind the wait box; empty when there
    // is none or the folders cannot be read.
    QString GetExchangeFoldId();

    TExRequestListModel* Model() const { return model_; }
    QLabel* EmptyNotice() const { return emptyNotice_; }
    // Over the request list when the requests could not be read.
    TListState* ListState() const { return listState_; }
    QWidget* Content() const { return content_; }
    QWidget* AnswerBar() const { return answerBar_; }
    TImageButton* RefreshButton() const { return refreshButton_; }
    TImageButton* RefuseButton() const { return refuseButton_; }
    TImageButton* AgreeButton() const { return agreeButton_; }

protected:
    void RowChosen(int row) override { ShowRequestRow(row); }
    QString CardIdOfRow(int row) const override;
    void Reload() override { LoadRequests(); }

private:
    QWidget* BuildContent();
    void Answer(int action);

    TExRequestListModel* model_;
    QLabel* emptyNotice_;
    TListState* listState_;
    QWidget* content_;
    QLabel* titleLabel_;
    TImageButton* refreshButton_;
    QWidget* answerBar_;
    TImageButton* refuseButton_;
    TImageButton* agreeButton_;
};
