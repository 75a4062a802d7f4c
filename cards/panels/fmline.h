#pragma once
#include "card/carline.h"
#include "cards/panels/fmp.h"

#include <QPointer>

// The panel of a line: position, thickness and length in millimetres, and its colour. The
// fields follow the line while it is dragged.
class TfmLine : public TfmP {
    Q_OBJECT
public:
    explicit TfmLine(QWidget* owner);
    ~TfmLine() override;

    void LoadItem(TCardItem* item, TECard* card) override;
    void Reset() override;
    // The four fields show the line's values again.
    void ItemMoved();

    TCarLine* Item() const { return item_; }
    TqoNumberEdit* Field(int number) const { return fields_.at(size_t(number - 1)); }
    TqoColorGrid* ColorGrid() const { return colorGrid_; }

private:
    // `set` applied to the line; what the line then holds.
    double Apply(double mm, void (TCarLine::*set)(double), double (TCarLine::*get)() const);
    void Unsubscribe();

    QPointer<TCarLine> item_;
    std::array<TqoNumberEdit*, 4> fields_{};
    TqoColorGrid* colorGrid_;
};
