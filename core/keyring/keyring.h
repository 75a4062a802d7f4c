#pragma once
#include <QString>
#include <optional>

// Where remembered passwords live: the desktop keyring in the program, memory in tests.
// Entries are named by the account's user id. Calls may block (the keyring may ask the
// user to unlock it): never call them while holding a store lock.
class IKeyring {
public:
    virtual ~IKeyring() = default;
    virtual bool WritePassword(const QString& key, const QString& password) = 0;
    // std::nullopt when there is no entry or the keyring cannot be reached.
    virtual std::optional<QString> ReadPassword(const QString& key) = 0;
    // True when the entry is gone afterwards (also when there was none).
    virtual bool DeletePassword(const QString& key) = 0;
};

IKeyring& Keyring();
// Installs `k` (not owned) or, with nullptr, the desktop keyring.
void SetKeyring(IKeyring* k);
