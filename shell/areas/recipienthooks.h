#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The recipient pickers of the cards area that windows of other areas place inline: one to
// type an account or tick cards, one that shows the chosen recipients as chips. The cards
// area provides them.

class IRecipientPicker {
public:
    virtual ~IRecipientPicker() = default;
    // The picker's widget, owned by the parent the factory was given.
    virtual QWidget* Widget() = 0;
    // 1 a valid account is typed, -1 refused (the picker has shown why), 0 nothing typed.
    virtual int CheckTypedAccount() = 0;
    virtual QString GetTypedAccount() const = 0;

    // Ticked cards as "id=name" lines.
    std::function<void(const QStringList& lines)> OnUsersPicked;
    // An account the user typed and confirmed.
    std::function<void(int kind, const QString& account)> OnAccount;
};

class IRecipientChips {
public:
    virtual ~IRecipientChips() = default;
    // The chips' widget, owned by the parent the factory was given.
    virtual QWidget* Widget() = 0;
    virtual void SetColumns(int columns) = 0;
    // "id=name" lines; an id already on a chip is not added again.
    virtual void AddUsers(const QStringList& lines) = 0;
    // None when there is no chip.
    virtual std::optional<QStringList> GetUserIds() const = 0;
    // The name on the chip of `id`; empty when none.
    virtual QString GetUserName(const QString& id) const = 0;
    virtual void Clear() = 0;
    virtual void Relayout() = 0;

    // The height the chips want, in pixels, at every change.
    std::function<void(int height)> OnHeight;
};

using RecipientPickerFactory = std::function<std::unique_ptr<IRecipientPicker>(QWidget* parent)>;
using RecipientChipsFactory = std::function<std::unique_ptr<IRecipientChips>(QWidget* parent)>;

// Main thread only; an empty factory removes it.
void SetRecipientPickerFactories(RecipientPickerFactory picker, RecipientChipsFactory chips);
// Null when no area provides them.
std::unique_ptr<IRecipientPicker> CreateRecipientPicker(QWidget* parent);
std::unique_ptr<IRecipientChips> CreateRecipientChips(QWidget* parent);
