#pragma once
#include "shell/base/framebase.h"

class QLabel;
class TButtonLabel;
class TImageButton;

// The strip at the head of the card list: "我" and the contact count, the user's photo with
// the default card's name and the exchange link (a red dot while requests wait), and the
// button to enter someone else's card. Clicks are reported through OnRequestText (strip as
// sender, empty text): kind 0 the button, 10 the middle row without the dot, 11 with it.
class TfmMyDefCard final : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmMyDefCard(QWidget* owner = nullptr);
    ~TfmMyDefCard() override;

    void SetMyCard(const QString& name);
    void LoadMyPhoto();
    void ShowRequestDot();
    void HideRequestDot();
    void SetContactCount(int n);

    QLabel* PhotoImage() const { return image1_; }
    QLabel* NameLabel() const { return label2_; }
    QLabel* ExchangeLabel() const { return label3_; }
    QLabel* CountLabel() const { return label5_; }
    QLabel* Dot() const { return image2_; }
    TButtonLabel* EnterButton() const { return buttonLabel1_; }
    TImageButton* MiddleRow() const { return myCardRow_; }

private:
    void LoadTexts();
    void Panel4Click();
    void Image4Click();
    void PlaceCount();

    QLabel* label1_;
    QLabel* label5_;
    TImageButton* myCardRow_;
    QLabel* image1_;
    QLabel* label2_;
    QLabel* label3_;
    QLabel* image2_;
    QLabel* label4_;
    TImageButton* enterCardImage_;
    TButtonLabel* buttonLabel1_;
};
