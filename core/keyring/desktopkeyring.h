#pragma once
#include "core/keyring/keyring.h"

// The desktop's secret service through QtKeychain. Never falls back to a plain file:
// without a keyring a password is simply not remembered.
class TDesktopKeyring : public IKeyring {
public:
    bool WritePassword(const QString& key, const QString& password) override;
    std::optional<QString> ReadPassword(const QString& key) override;
    bool DeletePassword(const QString& key) override;
};
