#pragma once
#include "card/cardevents.h"

#include <QObject>

#include <memory>
#include <vector>

class TCardItem;
class TCardSide;

// One business card in memory: its sides (front first), the selection across them, the
// resolution they are shown at, and the events through which its windows learn of changes.
// The card owns its sides; the selection only refers to items.
class TECard : public QObject {
public:
    static constexpr int kDefaultDpi = 115;

    TECard() = default;
    ~TECard() override;

    void SetDpi(int dpi);
    int Dpi() const { return dpi_; }
    void SetReadOnly(bool on);
    bool ReadOnly() const { return readOnly_; }

    // Takes the side over: hands it the card's read-only flag, events and resolution,
    // appends it and makes it the active side.
    TCardSide* AddSide(std::unique_ptr<TCardSide> side);
    const std::vector<TCardSide*>& Sides() const { return sides_; }
    int GetSideCount() const { return static_cast<int>(sides_.size()); }

    void SetActiveSide(TCardSide* side);
    TCardSide* ActiveSide() const { return activeSide_; }
    // Repaints one side, or every side for none.
    void InvalidateSides(TCardSide* side = nullptr);

    // The selected items in the order they were selected, over all sides.
    std::vector<TCardItem*> SelectedItems;

    TCardNotifyEvent OnSelect;
    TCardNotifyEvent OnChange;
    TCardNotifyEvent OnActiveSide;

private:
    friend class TCardSide;

    std::vector<TCardSide*> sides_;
    TCardSide* activeSide_ = nullptr;
    int dpi_ = kDefaultDpi;
    bool readOnly_ = false;
};
