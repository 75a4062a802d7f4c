#pragma once
#include "card/cardcontrol.h"
#include "card/cardevents.h"
#include "core/picture/trect.h"

#include <QByteArray>
#include <QImage>

#include <array>
#include <memory>
#include <vector>

enum class TCardCursor;
class ICardSideView;
class QIODevice;
class QPainter;
class TCardItem;
class TCardProps;
class TECard;

// One face of a card: a rectangle in millimetres with a background colour and an ordered
// list of items. It paints everything into an off-screen buffer (background, items in fixed
// layers, editing marks) that its view copies to the screen in one go. The side owns its
// items; the card holds the selection.
class TCardSide : public TCardControl {
public:
    // A picture item keeps its picture decoded no larger than this (about two card widths at
    // the default resolution): it is never shown larger short of a high zoom.
    static constexpr int kLargestPictureWidth = 1000;
    static constexpr int kLargestPictureHeight = 700;
    // Ten times a card's width at the default resolution; 64 MB at most.
    static constexpr int kMaxBufferSize = 4096;

    TCardSide();
    ~TCardSide() override;

    double GetShadowMM() const override;
    // Recomputes the side's pixels at the new resolution and hands it to every item.
    void SetDpi(int dpi) override;
    void SetReadOnly(bool on);
    bool ReadOnly() const { return readOnly_; }

    // Takes the item over and gives it this side, its read-only flag and change event.
    template <class Item>
    Item* AddItem(std::unique_ptr<Item> item)
    {
        Item* raw = item.get();
        Adopt(std::unique_ptr<TCardItem>(item.release()));
        return raw;
    }
    // Unlinks the item from its partner, the selection and this side, then destroys it.
    // An item this side does not hold is only taken out of the selection.
    void DeleteItem(TCardItem* item);
    bool HoldsItem(const TCardItem* item) const;
    const std::vector<TCardItem*>& Items() const { return items_; }

    // Appends the item to the card's selection (none: the selection was cleared), fires
    // OnSelect and repaints every side of the card.
    void SelectItem(TCardItem* item);
    void UnselectItem(TCardItem* item);
    // Unselects every selected item (all) or those of other sides.
    void DeselectItems(bool all);

    // The item under a side pixel: texts first, then everything but background pictures,
    // then background pictures; each pass from the last item to the first.
    TCardItem* ItemAt(int x, int y) const;

    // Properties h, w, c (RRGGBB); a missing colour reads as white.
    void WriteProps(TCardProps& props) const;
    void ReadProps(const TCardProps& props);
    // The same as property text. The card XML reads and writes the properties through
    // ReadProps and WriteProps, so no caller needs these yet.
    QString GetPropText() const;
    void SetPropText(const QString& text);

    // Editing with mouse and keyboard, in side pixels. `shift` holds TShiftState bits;
    // `leftDown` is the live state of the left button. A read-only side only selects.
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int shift, int x, int y, bool leftDown);
    void MouseUp(int button, int shift, int x, int y);
    void Click();
    void DblClick();
    void KeyDown(int key, int shift);
    void KeyUp(int key, int shift);
    // 1-8 a handle of a selected item, 0 inside a selected item, -1 elsewhere.
    int HitHandle(int x, int y);
    // Moves or resizes the selection by the drag handle; which axes took the delta.
    std::pair<bool, bool> DragSelected(int dx, int dy);
    void RememberPictureSizes();
    void FitSelectedToSide(int handle);
    // The Shift rectangle over a picture (the mark), as the cards workspace reads it.
    TRect ShiftRect() const { return {MarkStartX, MarkStartY, MarkEndX, MarkEndY}; }

    void CountContent();
    int CountOfKind(int kind) const;

    // Paints the side into Buffer() (null before the first paint); the view then shows
    // (0, 0, Width(), Height()) of it.
    void Paint();
    const QImage& Buffer() const { return buffer_; }
    // Frees the buffer; the next Paint makes a new one. A view frees it when it goes, so only
    // sides on screen hold one.
    void ReleaseBuffer() { buffer_ = QImage(); }
    // The card area (border included, shadow not) as PNG at the device's start; clears the
    // selection first so no handles are saved. A side without a view keeps no buffer after.
    bool SaveAsPng(QIODevice& device);

    void SetView(ICardSideView* view) { view_ = view; }
    ICardSideView* View() const { return view_; }
    // Asks the view to repaint; nothing without a view.
    void Invalidate();

    TECard* Card() const { return card_; }

    static void NormalizeRect(TRect& r);
    static bool RectInside(const TRect& r, int left, int top, int width, int height);

    int BackColor = 0xFFFFFF;    // blue in the high byte
    int ParentColor = 0xF0F0F0;  // the host's colour around the card area
    int SideNo = 0;
    bool Active = false;
    TCardItem* CurrentItem = nullptr;
    bool MouseHeld = false;
    bool HoverShown = false;
    TRect HoverFrame;
    int RubberStartX = 0, RubberStartY = 0, RubberEndX = 0, RubberEndY = 0;
    bool MarkActive = false;
    int MarkStartX = 0, MarkStartY = 0, MarkEndX = 0, MarkEndY = 0;
    TCardNotifyEvent OnSelect;
    TCardNotifyEvent OnChange;
    TCardNotifyEvent OnItemClick;
    TCardNotifyEvent OnItemDblClick;
    TCardMouseEvent OnBlankMouseDown;
    TCardMouseEvent OnSideMouseUp;

    // The item under the pointer at the last press, under the cards workspace's name.
    TCardItem*& DownItem = CurrentItem;
    int HoverHandle = -1;
    int DragHandle = -1;
    int LastMouseX = 0, LastMouseY = 0;
    bool CornerPrepared = false;
    int HintX = 0, HintY = 0;
    QString HintText;
    TCardCursor Cursor{};

    // An item of a kind this program does not know, kept as its card XML came (an <I>
    // element) with the number of known items that preceded it.
    struct TUnknownItem {
        int Position;
        QByteArray Xml;
    };
    std::vector<TUnknownItem> UnknownItems;

private:
    friend class TCardItem;
    friend class TECard;

    void Adopt(std::unique_ptr<TCardItem> item);
    // Forgets an item that is being destroyed.
    void Detach(TCardItem* item);
    void RemoveFromSelection(TCardItem* item);
    void InvalidateCardSides();
    void PaintGuides(QPainter& p, int width, int height);
    void SetCursor(TCardCursor cursor);
    void UpdateHover(int x, int y);
    // Fires OnMoved once for every selected item.
    void ReportMoved();

    std::vector<TCardItem*> items_;
    // The arrow key of the current run of nudges; 0 after a key release.
    int nudgeRunKey_ = 0;
    std::array<int, 200> contentCounts_{};
    bool readOnly_ = false;
    TECard* card_ = nullptr;
    ICardSideView* view_ = nullptr;
    QImage buffer_;
};
