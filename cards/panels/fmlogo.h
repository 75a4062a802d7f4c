#pragma once
#include "card/carimage.h"
#include "cards/panels/fmp.h"

#include <QPointer>

class QPushButton;

// The panel of pictures: geometry, the two fits, and for pictures and background pictures
// the switch between the two.
class TfmLogo : public TfmP {
    Q_OBJECT
public:
    explicit TfmLogo(QWidget* owner);
    ~TfmLogo() override;

    void LoadItem(TCardItem* item, TECard* card) override;
    void Reset() override;
    void ItemMoved();

    TCarImage* Item() const { return item_; }
    TqoNumberEdit* Field(int number) const { return fields_.at(size_t(number - 1)); }
    QPushButton* FitButton() const { return bitBtn1_; }
    QPushButton* FillButton() const { return bitBtn2_; }
    QPushButton* BackgroundButton() const { return bitBtn3_; }
    QLabel* KindName() const { return label9_; }

private:
    void Fit(int mode);
    void ToggleBackground();
    void ShowKind();
    void Unsubscribe();

    QPointer<TCarImage> item_;
    TGeometryFields fields_{};
    QPushButton* bitBtn1_;
    QPushButton* bitBtn2_;
    QPushButton* bitBtn3_;
    QLabel* label9_;
};
