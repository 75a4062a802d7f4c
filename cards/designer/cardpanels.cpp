/*
 * Creates the designer's property panels and its picture dialog. A factory can be set for each; it
 * is asked first, and the built-in class is used when there is none or it returns null. The
 * factories are shared by the whole program, so setting one affects every later creation.
 */
#include "cards/designer/cardpanels.h"

#include "cards/panels/fmline.h"
#include "cards/panels/fmlogo.h"
#include "cards/panels/fmside.h"
#include "cards/panels/fmtext.h"
#include "cards/picture/frmimageex.h"

namespace {

CardPanelFactory& PanelFactory()
{
    // A static inside the function is made at first use, so a factory can be set even while other
    // globals are still being initialised.
    static CardPanelFactory factory;
    return factory;
}

CardPictureDialogFactory& PictureFactory()
{
    static CardPictureDialogFactory factory;
    return factory;
}

}  // namespace

void SetCardPanelFactory(CardPanelFactory factory)
{
    // Replaces the earlier factory; an empty one brings the built-in panels back.
    PanelFactory() = std::move(factory);
}

std::unique_ptr<ICardPropertyPanel> CreateCardPanel(TCardPanelKind kind, QWidget* parent)
{
    if (PanelFactory()) {
        // A factory may return null for the kinds it doesn't handle, and those fall through to the
        // switch.
        if (auto panel = PanelFactory()(kind, parent))
            return panel;
    }
    switch (kind) {
    case TCardPanelKind::Side: return std::make_unique<TfmSide>(parent);
    case TCardPanelKind::Text: return std::make_unique<TfmText>(parent);
    case TCardPanelKind::Line: return std::make_unique<TfmLine>(parent);
    // Logo leaves the switch for the return below it, which also catches a value outside the enum,
    // so the result is never null.
    case TCardPanelKind::Logo: break;
    }
    return std::make_unique<TfmLogo>(parent);
}

void SetCardPictureDialogFactory(CardPictureDialogFactory factory)
{
    PictureFactory() = std::move(factory);
}

std::unique_ptr<ICardPictureDialog> CreateCardPictureDialog(QWidget* owner)
{
    if (PictureFactory()) {
        if (auto dialog = PictureFactory()(owner))
            return dialog;
    }
    return std::make_unique<TfrmImageEx>(owner);
}
