#pragma once
#include "cards/exchange/cardlistpage.h"

class QLabel;
class TImageButton;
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
    void ListView1SelectItem(int row);
    // 不交换 and 同意交换.
    void Label2Click();
    void Label3Click();
    // The id of the user's first folder of type 10, read behind the wait box; empty when there
    // is none or the folders cannot be read.
    QString GetExchangeFoldId();

    TExRequestListModel* Model() const { return model_; }
    QLabel* Panel1() const { return panel1_; }
    QWidget* Panel4() const { return panel4_; }
    QWidget* Panel3() const { return panel3_; }
    TImageButton* Image4() const { return refreshButton_; }
    TImageButton* Label2() const { return refuseButton_; }
    TImageButton* Label3() const { return agreeButton_; }

protected:
    void RowChosen(int row) override { ListView1SelectItem(row); }
    QString CardIdOfRow(int row) const override;
    void Reload() override { LoadRequests(); }

private:
    QWidget* BuildContent();
    void Answer(int action);

    TExRequestListModel* model_;
    QLabel* panel1_;
    QWidget* panel4_;
    QLabel* label1_;
    TImageButton* refreshButton_;
    QWidget* panel3_;
    TImageButton* refuseButton_;
    TImageButton* agreeButton_;
};
