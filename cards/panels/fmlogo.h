/*
 * Declares the panel for one TCarImage on top of TfmP: it holds the item, its four geometry
 * fields, three buttons and a kind label, and gives outside code access to them through getters.
 */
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
    // Numbers run from 1 to 4: 4 reads fields_[3], while 0 wraps to a huge index and at() throws.
    TqoNumberEdit* Field(int number) const { return fields_.at(size_t(number - 1)); }
    QPushButton* FitButton() const { return fitButton_; }
    QPushButton* FillButton() const { return fillButton_; }
    QPushButton* BackgroundButton() const { return backgroundButton_; }
    QLabel* KindName() const { return kindLabel_; }

private:
    void Fit(PictureFit fit);
    void ToggleBackground();
    void ShowKind();
    void Unsubscribe();

    QPointer<TCarImage> item_;
    TGeometryFields fields_{};
    QPushButton* fitButton_;
    QPushButton* fillButton_;
    QPushButton* backgroundButton_;
    QLabel* kindLabel_;
};
