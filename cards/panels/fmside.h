#pragma once
#include "card/cardside.h"
#include "cards/panels/fmp.h"

#include <QPointer>

class TButtonLabel;
class TfmCard;

// The panel of a card side: the card's width and height (every side takes them), this
// side's background colour, and the buttons that add and delete the back side.
class TfmSide : public TfmP {
    Q_OBJECT
public:
    // Narrower sides would squeeze every item into nothing.
    static constexpr double kMinSideMM = 10.0;

    explicit TfmSide(QWidget* owner);

    void LoadSide(TCardSide* side) override;
    void Reset() override;

    TCardSide* Side() const { return side_; }
    TqoNumberEdit* WidthField() const { return widthField_; }
    TqoNumberEdit* HeightField() const { return heightField_; }
    TqoColorGrid* ColorGrid() const { return colorGrid_; }
    TButtonLabel* BackButton() const { return backButton_; }
    TButtonLabel* DeleteButton() const { return deleteButton_; }

private:
    double ApplyWidth(double mm);
    double ApplyHeight(double mm);
    // The designer frame the panel sits in.
    TfmCard* Designer() const;

    QPointer<TCardSide> side_;
    TqoNumberEdit* widthField_;
    TqoNumberEdit* heightField_;
    TqoColorGrid* colorGrid_;
    TButtonLabel* backButton_;
    TButtonLabel* deleteButton_;
};
