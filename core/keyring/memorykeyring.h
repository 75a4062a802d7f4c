/*
 * Implements the keyring interface over a hash and shows a test all that was stored.
 */
#pragma once
#include "core/keyring/keyring.h"

#include <QHash>
#include <mutex>

// A keyring in memory, for tests.
class TMemoryKeyring : public IKeyring {
public:
    bool WritePassword(const QString& key, const QString& password) override;
    std::optional<QString> ReadPassword(const QString& key) override;
    bool DeletePassword(const QString& key) override;
    QHash<QString, QString> Entries() const;

private:
    // Mutable so that the const Entries() can lock it.
    mutable std::mutex mutex_;
    QHash<QString, QString> entries_;
};
