/*
 * Holds the two factories for recipient widgets and calls them on request, so callers depend on
 * the interfaces alone.
 */
#include "shell/areas/recipienthooks.h"

namespace {

RecipientPickerFactory& PickerFactory()
{
    static RecipientPickerFactory factory;
    return factory;
}

RecipientChipsFactory& ChipsFactory()
{
    static RecipientChipsFactory factory;
    return factory;
}

}  // namespace

void SetRecipientPickerFactories(RecipientPickerFactory picker, RecipientChipsFactory chips)
{
    PickerFactory() = std::move(picker);
    ChipsFactory() = std::move(chips);
}

std::unique_ptr<IRecipientPicker> CreateRecipientPicker(QWidget* parent)
{
    // Calling an empty std::function would throw, so a factory not set yields null here.
    return PickerFactory() ? PickerFactory()(parent) : nullptr;
}

std::unique_ptr<IRecipientChips> CreateRecipientChips(QWidget* parent)
{
    return ChipsFactory() ? ChipsFactory()(parent) : nullptr;
}
