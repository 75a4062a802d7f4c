#pragma once
#include "card/cardcontrol.h"
#include "card/cardevents.h"
#include "card/itemkinds.h"
#include "core/picture/trect.h"

#include <QString>

class QPainter;
class TCardProps;
class TCardSide;

// The base of everything placed on a card side. An item is not a window: the side paints it
// into its buffer and hit-tests it in the side's pixel coordinates. Item geometry stays inside
// the side: the millimetre setters clamp into it unless the item is read-only.
class TCardItem : public TCardControl {
public:
    // Makes no ItemId: for readers that give every item one themselves.
    struct TWithoutId {};

    TCardItem();
    explicit TCardItem(TWithoutId);
    // Leaves no pointer behind: the side's list, the card's selection and the partner's link.
    ~TCardItem() override;

    // Operations the item kinds override.
    virtual void SetMode(int m);
    virtual void DrawContent(QPainter& canvas);
    virtual QString GetText() const;
    virtual void SetText(const QString& text);
    // A copy of the item, of its own class, added to `side`. No window copies an item yet.
    virtual void CloneTo(TCardSide& side) const;
    virtual bool HasContent() const;
    // The item's properties in and out; 1 once read.
    virtual int ReadProps(const TCardProps& props);
    virtual void FitToSide(int handle);
    virtual void WriteProps(TCardProps& props) const;

    // The same as property text. The card XML reads and writes the properties through
    // ReadProps and WriteProps, so no caller needs these yet.
    int SetPropText(const QString& text);
    QString GetPropText() const;

    void SetLeftMM(double x) override;
    void SetTopMM(double y) override;
    void SetWidthMM(double w) override;
    void SetHeightMM(double h) override;

    // Keyboard and drag steps in pixels, kept inside the side.
    void NudgeLeft(int dx);
    void NudgeTop(int dy);
    void NudgeWidth(int dw);
    void NudgeHeight(int dh);

    // Paints the content and, when selected on an editable side, the eight 4x4 handles.
    void Draw(QPainter& canvas);
    // The same onto the side's buffer, outside a side paint.
    void Draw();
    // 1-8 a handle (of the last Draw's frame, selected or not), 0 inside the bounds, -1 outside.
    int HitTest(int x, int y) const;
    void InvalidateSide();

    TCardSide* Side() const { return side_; }
    // A new GUID in its registry form: braces, upper-case hexadecimal digits.
    static QString NewItemId();
    const TRect& HandleFrame() const { return handleFrame_; }

    TCardItemKind Kind = kKindName;
    TCardItem* LabelItem = nullptr;  // of a value field: the label placed before it
    TCardItem* ValueItem = nullptr;  // of a label: the value field it belongs to
    bool Selected = false;
    bool ReadOnly = false;
    QString LoadedText;
    int Mode = 0;
    int Align = 0;
    int Hidden = 0;
    TCardNotifyEvent OnChange;
    // After the item was moved or resized by mouse or keys, once per step.
    std::function<void(QObject* sender)> OnMoved;
    QString ItemId;
    QString ParentId;

protected:
    void Changed() { Fire(OnChange, this, kChangeFromItem); }
    // Stores millimetres as read from a property text: no clamping, no event.
    void StoreGeometryMM(double left, double top, double width, double height);

private:
    friend class TCardSide;
    // The handle points 1-8 of the current frame.
    QPoint HandlePoint(int number) const;

    TCardSide* side_ = nullptr;
    TRect handleFrame_;
};
