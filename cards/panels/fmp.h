#pragma once
#include "cards/designer/cardpanels.h"

#include <QColor>
#include <QFrame>

#include <array>
#include <functional>
#include <map>

class QComboBox;
class QLabel;
class TCardItem;
class TqoColorGrid;
class TqoNumberEdit;

// The frame every property panel of the designer's column derives from: an empty top strip
// (TopStrip()) over the content (Content()), and the red note on Shift-dragging over a picture.
// A panel writes every change straight into the card; there is no apply or cancel.
class TfmP : public QFrame, public ICardPropertyPanel {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 35;
    static constexpr int kFieldX = 110;
    static constexpr int kGridX = 81;

    explicit TfmP(QWidget* owner, QSize size = {304, 368});

    QWidget* Widget() override { return this; }

    // Selects the first entry equal to `text` (case-sensitive); with none the selection stays.
    static void SelectComboText(QComboBox* box, const QString& text);
    // The number a field's text shows, read as the user left it: "" and "-" are 0, and so is
    // a text that is no number.
    static double FieldNumber(const QString& text);
    // A colour value of the card (blue in the high byte).
    static int BgrOf(const QColor& colour);

    QWidget* Content() const { return content_; }
    QLabel* Note() const { return note_; }

protected:
    // A caption from the card texts at `at` in Content(), as wide as the room before `rightEdge`.
    QLabel* AddCaption(const QString& name, int textId, QPoint at, int rightEdge);
    // A millimetre field at `at` in Content(): leaving it or Enter hands its number to `apply`,
    // whose answer the field then shows. The caption made just before it names it.
    TqoNumberEdit* AddNumberField(const QString& name, QPoint at, std::function<double(double)> apply);
    // Left, top, width and height of an item (captions `firstTextId` to +3 at `captionY`, the
    // fields a row of 28 px each): a field applies its millimetres to `item()` and then shows
    // what the item holds, kept inside its side.
    using TGeometryFields = std::array<TqoNumberEdit*, 4>;
    TGeometryFields AddGeometryFields(int firstTextId, const std::array<int, 4>& captionY,
                                      std::function<TCardItem*()> item);
    static void ShowGeometry(const TGeometryFields& fields, const TCardItem& item);
    // The colour grid; `picked` runs on the user's choice only. The caption made just before it
    // names it.
    TqoColorGrid* AddColorGrid(QPoint at, std::function<void(const QColor&)> picked);
    // The note with its top at `y` in Content().
    void PlaceNote(int y);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyField(TqoNumberEdit* field);
    void NameByLastCaption(QWidget* field);

    QWidget* body_;
    QWidget* topStrip_;
    QWidget* content_;
    QLabel* note_;
    std::map<TqoNumberEdit*, std::function<double(double)>> fields_;
    QLabel* lastCaption_ = nullptr;  // the caption the next number field takes as its name
};
