#pragma once
#include "card/cardevents.h"
#include "card/sidelayout.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class ICardHostPanel;
class TCardItem;
class TCardSide;

// Results of TECard::SaveToXml (ErrorCode), shown with their card check texts.
enum TCardSaveResult : int {
    kCardSaved = 0,
    kCardEmpty = 100,
    kCardNoName = 101,
    kCardNoContact = 104,
    kCardPicturesTooLarge = -201,
};

// Results of TECard::LoadFromXml.
enum TCardLoadResult : int {
    kCardLoaded = 1,
    // No document element: nothing was added.
    kCardNotRead = 0,
    // Not well-formed XML or beyond the size cap: nothing was added.
    kCardMalformed = -1,
};

// What a card document held that its reading left out of the card, so the user can be told.
struct TCardLoadLosses {
    // Pictures whose pixels the card's budget could not pay for: their placeholders show.
    int picturesOverBudget = 0;
    // Pictures whose files are beyond what a picture may be (TCarImage::kMaxPictureBytes).
    int picturesTooLarge = 0;
    // Sides beyond TECard::kMaxSides and items beyond TXMLCard::kMaxItemsPerSide.
    int partsLeftOut = 0;
    bool Any() const { return picturesOverBudget > 0 || picturesTooLarge > 0 || partsLeftOut > 0; }
};

// One business card in memory: its sides (front first), the selection across them, the
// resolution they are shown at, and the events through which its windows learn of changes.
// The card owns its sides; the selection only refers to items.
class TECard : public QObject {
public:
    static constexpr int kDefaultDpi = 115;
    static constexpr qint64 kMaxPictureBytes = 204800;
    // The gap between two laid-out sides, in pixels at any resolution.
    static constexpr int kSideGap = 10;
    // A front and a back: the designer makes no more and only two can be laid out. The card
    // XML reader leaves further sides of a document unread.
    static constexpr int kMaxSides = 2;

    TECard() = default;
    ~TECard() override;

    void SetDpi(int dpi);
    int Dpi() const { return dpi_; }
    void SetReadOnly(bool on);
    bool ReadOnly() const { return readOnly_; }
    // The panel the sides are laid out on; none detaches them.
    void SetHostPanel(ICardHostPanel* panel);
    ICardHostPanel* HostPanel() const { return hostPanel_; }
    void SetSideWidth(double mm);
    void SetSideHeight(double mm);

    // Takes the side over: hands it the card's read-only flag, events and resolution,
    // appends it, lays the sides out and makes it the active side.
    TCardSide* AddSide(std::unique_ptr<TCardSide> side);
    // Only with two sides or more and a valid index.
    void DeleteSide(int index);
    const std::vector<TCardSide*>& Sides() const { return sides_; }
    int GetSideCount() const { return static_cast<int>(sides_.size()); }
    // One side at (0, 0); the second beside it or below it, as SideLayout says.
    void LayoutSides();

    void SetActiveSide(TCardSide* side);
    TCardSide* ActiveSide() const { return activeSide_; }
    // Repaints one side, or every side for none.
    void InvalidateSides(TCardSide* side = nullptr);

    // 0: item is selected and no newer selected item lies on another side; 1: a newer
    // selected item lies on another side; 2: item is not selected.
    int SelectionState(const TCardSide* side, const TCardItem* item) const;
    void DeleteSelected();
    void NudgeSelectedLeft(int dx);
    void NudgeSelectedTop(int dy);
    void NudgeSelectedWidth(int dw);
    void NudgeSelectedHeight(int dh);

    // The stored bytes of logos, backgrounds and pictures (kinds 202-204) over all sides.
    qint64 GetPictureBytes() const;
    // Appends the sides of a card XML document; a TCardLoadResult.
    int LoadFromXml(const QString& cardXml, CardSideLayout layout);
    // The card XML, or the empty text with ErrorCode saying why (TCardSaveResult). With
    // strict 1 the card also needs an e-mail or mobile item with content.
    QString SaveToXml(int strict);
    // Marks the start of a new kind of edit; no undo exists yet.
    void PushUndoSnapshot(int) {}

    CardSideLayout SideLayout = CardSideLayout::Stacked;
    int ErrorCode = 0;
    // What the last LoadFromXml left out.
    TCardLoadLosses LoadLosses;

    // The selected items in the order they were selected, over all sides.
    std::vector<TCardItem*> SelectedItems;

    // Handed to every side that is added.
    TCardNotifyEvent OnItemClick;
    TCardNotifyEvent OnItemDblClick;
    TCardMouseEvent OnBlankMouseDown;
    TCardMouseEvent OnSideMouseUp;
    TCardNotifyEvent OnSelect;
    TCardNotifyEvent OnChange;
    TCardNotifyEvent OnSizeChange;
    TCardNotifyEvent OnActiveSide;
    // The names the cards workspace uses for the same events.
    TCardNotifyEvent& OnSideClick = OnItemClick;
    TCardNotifyEvent& OnSideDblClick = OnItemDblClick;
    TCardNotifyEvent& OnSideSelect = OnSelect;
    TCardNotifyEvent& OnSizeChanged = OnSizeChange;

private:
    friend class TCardSide;

    template <class Op>
    void ForEachSelected(Op op);

    std::vector<TCardSide*> sides_;
    TCardSide* activeSide_ = nullptr;
    ICardHostPanel* hostPanel_ = nullptr;
    int dpi_ = kDefaultDpi;
    bool readOnly_ = false;
};
