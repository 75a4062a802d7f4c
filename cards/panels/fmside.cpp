/*
 * Shows one card side and writes the user's changes back. LoadSide sets side_ and fills the
 * controls; the fields and the grid then act through side_, which turns null on Reset or when the
 * side is destroyed. Width and height go to the side's card, the colour to the side itself, and
 * the two buttons work through the designer found among the panel's parents.
 */
#include "cards/panels/fmside.h"

#include "card/cardside.h"
#include "card/cardvalues.h"
#include "card/ecard.h"
#include "cards/designer/fmcard.h"
#include "core/text/restext.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/colorgrid.h"
#include "shell/controls/numberedit.h"

#include <QSignalBlocker>

namespace {

TButtonLabel* SideButton(QWidget* parent, const QString& name, int textId, QPoint at)
{
    auto* button = new TButtonLabel(parent);
    button->setObjectName(name);
    button->move(at);
    button->resize(68, 26);
    button->SetMinWidth(68);
    button->SetAutoSizeEx(true);
    button->SetCaption(LoadCardResText(textId));
    return button;
}

}  // namespace

TfmSide::TfmSide(QWidget* owner) : TfmP(owner, {245, 388})
{
    AddCaption(QStringLiteral("widthCaption"), 10001, {16, 2}, kFieldX);
    widthField_ =
        AddNumberField(QStringLiteral("widthField"), {kFieldX, 0}, [this](double mm) { return ApplyWidth(mm); });
    AddCaption(QStringLiteral("heightCaption"), 10002, {16, 30}, kFieldX);
    heightField_ =
        AddNumberField(QStringLiteral("heightField"), {kFieldX, 28}, [this](double mm) { return ApplyHeight(mm); });
    AddCaption(QStringLiteral("colourCaption"), 10003, {16, 58}, kGridX);
    colorGrid_ = AddColorGrid({kGridX, 58}, [this](const QColor& colour) {
        if (!side_)
            return;
        side_->BackColor = BgrOf(colour);
        side_->Invalidate();
    });
    backButton_ = SideButton(Content(), QStringLiteral("addBackButton"), 10136, {81, 169});
    deleteButton_ = SideButton(Content(), QStringLiteral("deleteBackButton"), 10125, {81, 198});
    connect(backButton_, &TButtonLabel::OnClick, this, [this] {
        if (TfmCard* designer = Designer())
            designer->AddBackSide();
    });
    connect(deleteButton_, &TButtonLabel::OnClick, this, [this] {
        deleteButton_->hide();
        if (TfmCard* designer = Designer())
            designer->DeleteBackSide();
    });
    PlaceNote(254);
}

void TfmSide::LoadSide(TCardSide* side)
{
    side_ = side;
    if (!side)
        return;
    // Loading must not look like a pick: with signals on, SetColor could reach the grid's handler
    // and write the colour back into the side.
    const QSignalBlocker blockGrid(colorGrid_);
    widthField_->SetValue(side->WidthMM());
    heightField_->SetValue(side->HeightMM());
    colorGrid_->SetColor(ColorFromBgr(side->BackColor));
    // Sides numbered 1 or less offer the add button, the others the delete button, so the two are
    // not offered together.
    const bool front = side->SideNo <= 1;
    backButton_->setVisible(front);
    deleteButton_->setVisible(!front);
}

void TfmSide::Reset()
{
    side_.clear();
}

double TfmSide::ApplyWidth(double mm)
{
    // A typed 4 becomes 10, and so does an empty field, which reads as 0. The raised number is
    // returned even with no side loaded, so the field shows it although no card has changed.
    mm = std::max(mm, kMinSideMM);
    if (TECard* card = side_ ? side_->Card() : nullptr) {
        card->SetSideWidth(mm);
        card->InvalidateSides();
    }
    return mm;
}

double TfmSide::ApplyHeight(double mm)
{
    mm = std::max(mm, kMinSideMM);
    if (TECard* card = side_ ? side_->Card() : nullptr) {
        card->SetSideHeight(mm);
        side_->Invalidate();
    }
    return mm;
}

TfmCard* TfmSide::Designer() const
{
    // Climbs from the direct parent upwards and takes the nearest TfmCard; callers must expect
    // null when no ancestor is one.
    for (QObject* o = parent(); o; o = o->parent()) {
        if (auto* designer = qobject_cast<TfmCard*>(o))
            return designer;
    }
    return nullptr;
}
