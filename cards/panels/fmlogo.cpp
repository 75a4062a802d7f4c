/*
 * Shows one picture's geometry and kind, fits the picture, and switches it between picture and
 * background. LoadItem attaches the panel to the item's OnMoved callback, and Unsubscribe detaches
 * it before another item is taken, on Reset and on destruction. The fit and background buttons
 * change the item first, then redraw its side and refresh what the panel shows.
 */
#include "cards/panels/fmlogo.h"

#include "card/carimage.h"
#include "core/text/restext.h"
#include "shell/controls/controlcolours.h"

#include <QLabel>
#include <QPushButton>

namespace {

QPushButton* WideButton(QWidget* parent, const QString& name, int textId, int y)
{
    auto* button = new QPushButton(LoadCardResText(textId), parent);
    button->setObjectName(name);
    button->setGeometry(16, y, 164, 25);
    return button;
}

}  // namespace

TfmLogo::TfmLogo(QWidget* owner) : TfmP(owner, {245, 429})
{
    // The lambda reads item_ each time it is called, so the fields work on whichever picture is
    // loaded at that moment.
    fields_ = AddGeometryFields(10020, {6, 30, 58, 86}, [this]() -> TCardItem* { return item_; });
    fitButton_ = WideButton(Content(), QStringLiteral("fitButton"), 10024, 142);
    fillButton_ = WideButton(Content(), QStringLiteral("fillButton"), 10025, 180);
    backgroundButton_ = WideButton(Content(), QStringLiteral("backgroundButton"), 10121, 217);
    connect(fitButton_, &QPushButton::clicked, this, [this] { Fit(PictureFit::PictureProportions); });
    connect(fillButton_, &QPushButton::clicked, this, [this] { Fit(PictureFit::FillSide); });
    connect(backgroundButton_, &QPushButton::clicked, this, [this] { ToggleBackground(); });
    AddCaption(QStringLiteral("kindCaption"), 10026, {16, 256}, 58);
    kindLabel_ = new QLabel(Content());
    kindLabel_->setObjectName(QStringLiteral("kindLabel"));
    // The width, 245 - 58 - 8 = 179, ends the label 8 pixels before the panel's right edge.
    kindLabel_->setGeometry(58, 256, 245 - 58 - 8, kindLabel_->sizeHint().height());
    PlaceNote(290);
}

TfmLogo::~TfmLogo()
{
    Unsubscribe();
}

void TfmLogo::LoadItem(TCardItem* item, TECard*)
{
    Unsubscribe();
    item_ = dynamic_cast<TCarImage*>(item);
    if (!item_)
        return;
    ItemMoved();
    ShowKind();
    // The callback belongs to the item and holds the panel weakly, so it does nothing once the
    // panel is gone.
    item_->OnMoved = [panel = QPointer<TfmLogo>(this)](QObject*) {
        if (panel)
            panel->ItemMoved();
    };
}

void TfmLogo::Reset()
{
    // Must come before the clear, as Unsubscribe finds the item through item_.
    Unsubscribe();
    item_.clear();
}

void TfmLogo::ItemMoved()
{
    if (item_)
        ShowGeometry(fields_, *item_);
}

void TfmLogo::Fit(PictureFit fit)
{
    if (!item_)
        return;
    item_->FitPicture(fit);
    item_->InvalidateSide();
    ItemMoved();
}

void TfmLogo::ToggleBackground()
{
    // Items of other kinds keep their kind; these two swap, so a second click restores the first.
    if (!item_ || (item_->Kind != kKindBackground && item_->Kind != kKindPicture))
        return;
    item_->Kind = item_->Kind == kKindPicture ? kKindBackground : kKindPicture;
    ShowKind();
    item_->InvalidateSide();
}

// Uses item_ without a test, so callers must have checked it. Run it after each change of Kind:
// the button shows only for the two kinds ToggleBackground accepts, with text 10120 for a
// background and 10121 for a picture.
void TfmLogo::ShowKind()
{
    kindLabel_->setText(GetItemKindName(item_->Kind));
    backgroundButton_->hide();
    if (item_->Kind == kKindBackground || item_->Kind == kKindPicture) {
        backgroundButton_->setText(LoadCardResText(item_->Kind == kKindBackground ? 10120 : 10121));
        backgroundButton_->show();
    }
}

void TfmLogo::Unsubscribe()
{
    if (item_)
        item_->OnMoved = nullptr;
}
