#pragma once
#include "core/keyring/keyring.h"
#include "core/keyring/secretservice.h"

// The desktop's keyring: its Secret Service, or where the desktop offers none, whatever
// QtKeychain reaches (a wallet of its own). Never falls back to a plain file: without a
// keyring a password is simply not remembered.
class TDesktopKeyring : public IKeyring {
public:
    bool WritePassword(const QString& key, const QString& password) override;
    std::optional<QString> ReadPassword(const QString& key) override;
    bool DeletePassword(const QString& key) override;

private:
    TSecretServiceClient secrets_;
};
