/*
 * Stores the factories for the notification pop-up and the card view, and makes either on request,
 * or returns null while its factory is unset.
 */
#include "shell/areas/windowhooks.h"

namespace {

NotifyPopupFactory& PopupFactory()
{
    static NotifyPopupFactory factory;
    return factory;
}

CardDetailViewFactory& DetailFactory()
{
    static CardDetailViewFactory factory;
    return factory;
}

}  // namespace

void SetNotifyPopupFactory(NotifyPopupFactory factory)
{
    PopupFactory() = std::move(factory);
}

std::unique_ptr<INotifyPopup> CreateNotifyPopup()
{
    return PopupFactory() ? PopupFactory()() : nullptr;
}

void SetCardDetailViewFactory(CardDetailViewFactory factory)
{
    DetailFactory() = std::move(factory);
}

ICardDetailView* CreateCardDetailView(QWidget* parent)
{
    // A plain pointer, unlike the pop-up's: the parent's widget tree owns the view.
    return DetailFactory() ? DetailFactory()(parent) : nullptr;
}
