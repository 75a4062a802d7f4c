#pragma once
#include "card/cardevents.h"
#include "cards/designer/cardpanels.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>

#include <array>
#include <memory>

class QMenu;
class QMouseEvent;
class QScrollArea;
class TCardItem;
class TCardScrollBox;
class TCardSide;
class TCardText;
class TECard;
class TLinkLabel;
class TPaletteButton;

// The card designer: a palette of field buttons on the left, the card on a white canvas in
// the middle and the property panel of the current selection on the right. The pages that
// host it start, zoom and read the card through ClearCard, NewCard, LoadCardXml, SetZoom and
// GetCardXml; the card itself never leaves the frame. Moving, sizing, selecting and deleting
// are done by the card's sides; the frame adds fields, edits texts and pictures, retypes
// items and keeps the property column in step with the selection.
class TfmCard : public QFrame {
    Q_OBJECT
public:
    explicit TfmCard(QWidget* owner = nullptr);
    ~TfmCard() override;

    // The hosts' operations.
    void ClearCard();
    void NewCard();
    void LoadCardXml(const QString& cardXml);
    // 0 and the card XML in `xml`, or the card's save code (100 without a card); `xml` is
    // left alone on failure.
    int GetCardXml(int strict, QString& xml);
    void SetZoom(double zoom);

    // The side panel's operations.
    void AddBackSide();
    void DeleteBackSide();

    // The side additions go to: the first side marked active, else the last; none without a
    // card or sides.
    TCardSide* GetActiveSide() const;

    // The palette: what a click on the button of `kind` does.
    void PaletteClick(int kind);
    TCardText* AddTextItem(int kind, int x, int y, TCardSide* side, const QString& text, bool fit);
    void AddSimpleField(int kind, int x, int y, TCardSide* side);
    void AddLabelledField(int kind, int x, int y, TCardSide* side);
    void AddLine(int x, int y, TCardSide* side);
    void AddPicture(int kind, int x, int y, TCardSide* side);
    // Double click: a new text or picture for the item.
    void EditItem(TCardItem* item);
    // Fields over the side's Shift-drag rectangle.
    void AddRegionField(int kind, TCardSide* side);
    void AddRegionLogo(int kind, TCardSide* side);

    TECard* CurrentCard() const { return currentCard_.get(); }
    int Dpi() const { return dpi_; }
    TCardScrollBox* ScrollBox() const { return scrollBox_; }
    QWidget* Palette() const { return paletteFrame_; }
    QScrollArea* PaletteScroll() const { return paletteScroll_; }
    QWidget* SecondColumn() const { return secondColumn_; }
    TLinkLabel* MoreLink() const { return moreLink_; }
    QWidget* PanelColumn() const { return panelColumn_; }
    ICardPropertyPanel& Panel(TCardPanelKind kind) const { return *panels_[size_t(kind)]; }
    // The panel that shows, or null.
    ICardPropertyPanel* VisiblePanel() const;
    QMenu* PictureMenu() const { return pictureMenu_; }
    QMenu* RegionMenu() const { return regionMenu_; }
    // The palette button of `kind` (the hover picture in its pixmap while hovered).
    TPaletteButton* PaletteButton(int kind) const;
    QImage PaletteHover(int kind) const;

private:
    void BuildPalette();
    void BuildMoreLink();
    void BuildMenus();
    void WireCard(TECard& card);
    // Puts the card, built with all its sides, on the canvas.
    void ShowBuiltCard();
    void SideSelect(QObject* sender, TSideTarget target);
    void SideDblClick(QObject* sender, TSideTarget target);
    void SideMouseUp(QObject* sender, int button, int shift, int x, int y);
    void CanvasMouse(QMouseEvent& event);
    void ShowPanelForItem(TCardItem* item);
    void ShowPanelForSelection(TCardItem* item);
    void ShowSidePanel(TCardSide* side);
    void ShowPanel(TCardPanelKind kind);
    void HidePanel();
    void ResetPanels();
    void DropPanelIfGone();
    void Centre();
    void ShowMoreLink(const QString& arrows);
    // The palette's height: its controls shown, not its column pictures.
    void FitPaletteHeight();
    // The palette's width, and its scroll bar's beside it when the designer is lower.
    void FitPaletteWidth();
    // The ">>更多" link: shows or hides the second palette column.
    void ToggleMoreColumn();
    void Retype(int kind);
    void RegionMenuChosen(int kind);
    void EditPicture(TCardItem* item);
    void EditText(TCardItem* item);
    // Runs `dialog` with the palette disabled; its result.
    template <class Run>
    int WithPaletteDisabled(Run run);

    std::unique_ptr<TECard> currentCard_;
    int dpi_;
    QString moreText_;
    QWidget* paletteFrame_;
    QScrollArea* paletteScroll_ = nullptr;
    QLabel* firstColumn_;
    QLabel* secondColumn_;
    TLinkLabel* moreLink_;
    QWidget* panelColumn_;
    TCardScrollBox* scrollBox_;
    std::array<std::unique_ptr<ICardPropertyPanel>, 4> panels_;
    int visiblePanel_ = -1;
    QMenu* pictureMenu_;
    QMenu* regionMenu_;
    QMenu* retypeMenu_;
    QAction* backgroundItem_ = nullptr;
    // The side a menu was popped up for.
    QPointer<TCardSide> menuSide_;
};
