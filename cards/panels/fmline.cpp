/*
 * Ties four number fields and a colour grid to one line, in both directions. An edit goes through
 * Apply or the grid's handler into the line and redraws its side; a move of the line comes back
 * through its OnMoved callback into ItemMoved. The line can vanish while the panel shows it, so
 * the handlers test item_ first. OnMoved must be released through Unsubscribe before item_
 * changes.
 */
#include "cards/panels/fmline.h"

#include "card/cardvalues.h"
#include "card/carline.h"
#include "shell/controls/colorgrid.h"
#include "shell/controls/numberedit.h"

#include <QSignalBlocker>

TfmLine::TfmLine(QWidget* owner) : TfmP(owner, {245, 411})
{
    struct Row {
        const char* name;
        int textId;
        void (TCarLine::*set)(double);
        double (TCarLine::*get)() const;
    };
    // ItemMoved addresses the fields by this order. Row i puts its field at y 28 * i (0, 28, 56,
    // 84) and its caption 2 pixels lower.
    const Row rows[] = {{"left", 10014, &TCarLine::SetX, &TCarLine::GetX},
                        {"top", 10015, &TCarLine::SetY, &TCarLine::GetY},
                        {"thickness", 10016, &TCarLine::SetThickness, &TCarLine::GetThickness},
                        {"length", 10017, &TCarLine::SetLength, &TCarLine::GetLength}};
    for (int i = 0; i < 4; ++i) {
        // Copied because the lambda below outlives the rows array.
        const Row row = rows[i];
        const QString name = QString::fromLatin1(row.name);
        AddCaption(name + QStringLiteral("Caption"), row.textId, {16, 2 + 28 * i}, kFieldX);
        fields_[size_t(i)] = AddNumberField(name + QStringLiteral("Field"), {kFieldX, 28 * i},
                                            [this, row](double mm) { return Apply(mm, row.set, row.get); });
    }
    AddCaption(QStringLiteral("colourCaption"), 10018, {16, 145}, kGridX);
    colorGrid_ = AddColorGrid({kGridX, 145}, [this](const QColor& colour) {
        if (!item_)
            return;
        item_->SetColor(BgrOf(colour));
        item_->InvalidateSide();
    });
    PlaceNote(280);
}

TfmLine::~TfmLine()
{
    Unsubscribe();
}

void TfmLine::LoadItem(TCardItem* item, TECard*)
{
    Unsubscribe();
    item_ = dynamic_cast<TCarLine*>(item);
    if (!item_)
        return;
    // Keeps the grid from signalling while it is only being shown the line's colour.
    const QSignalBlocker blockGrid(colorGrid_);
    colorGrid_->SetColor(ColorFromBgr(item_->Color));
    ItemMoved();
    item_->OnMoved = [panel = QPointer<TfmLine>(this)](QObject*) {
        if (panel)
            panel->ItemMoved();
    };
}

void TfmLine::Reset()
{
    Unsubscribe();
    item_.clear();
}

void TfmLine::ItemMoved()
{
    if (!item_)
        return;
    fields_[0]->SetValue(item_->GetX());
    fields_[1]->SetValue(item_->GetY());
    fields_[2]->SetValue(item_->GetThickness());
    fields_[3]->SetValue(item_->GetLength());
}

// Returns what the line holds after the set, which may differ from `mm` if the setter adjusts it;
// without a line, `mm` comes back unchanged.
double TfmLine::Apply(double mm, void (TCarLine::*set)(double), double (TCarLine::*get)() const)
{
    if (!item_)
        return mm;
    (item_->*set)(mm);
    item_->InvalidateSide();
    return (item_->*get)();
}

void TfmLine::Unsubscribe()
{
    if (item_)
        item_->OnMoved = nullptr;
}
