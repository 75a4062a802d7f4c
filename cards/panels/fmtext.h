#pragma once
#include "card/cardtext.h"
#include "card/ecard.h"
#include "cards/panels/fmp.h"

#include <QPointer>

#include <vector>

class QCheckBox;
class QComboBox;

// The panel of text items: geometry of the item shown, and font, size, colour and bold of
// the item shown together with every text the card has selected at the time of a change.
// Loading changes nothing: controls are set with their signals blocked, and only the user's
// own choices (activated, picked, clicked) change items.
class TfmText : public TfmP {
    Q_OBJECT
public:
    explicit TfmText(QWidget* owner);
    ~TfmText() override;

    void LoadItem(TCardItem* item, TECard* card) override;
    void LoadSelection(const std::vector<TCardItem*>& selection, TECard* card) override;
    void Reset() override;
    void ItemMoved();

    TCardText* Item() const { return item_; }
    TqoNumberEdit* Field(int number) const { return fields_.at(size_t(number - 1)); }
    QComboBox* FontBox() const { return fontBox_; }
    QComboBox* SizeBox() const { return sizeBox_; }
    TqoColorGrid* ColorGrid() const { return colorGrid_; }
    QCheckBox* BoldBox() const { return boldBox_; }
    QLabel* KindName() const { return kindLabel_; }

private:
    void FillFonts();
    // Shows `name` chosen in the font box, adding it to the box when no installed font has it.
    void ShowFontName(const QString& name);
    // The item shown and the card's selected texts, each once.
    std::vector<TCardText*> Targets(bool withShown) const;
    void FontChosen();
    void SizeChosen();
    void ColourPicked(const QColor& colour);
    void BoldClicked(bool on);
    void Unsubscribe();

    QPointer<TCardText> item_;
    // The card whose selection the changes go to; none until a selection is loaded.
    QPointer<TECard> selectionCard_;
    TGeometryFields fields_{};
    QComboBox* fontBox_;
    QComboBox* sizeBox_;
    TqoColorGrid* colorGrid_;
    QCheckBox* boldBox_;
    QLabel* kindLabel_;
};
