/*
 * Keeps passwords in a hash behind one mutex, so calls from several threads take turns.
 */
#include "core/keyring/memorykeyring.h"

bool TMemoryKeyring::WritePassword(const QString& key, const QString& password)
{
    std::lock_guard lock(mutex_);
    entries_.insert(key, password);
    return true;
}

std::optional<QString> TMemoryKeyring::ReadPassword(const QString& key)
{
    std::lock_guard lock(mutex_);
    const auto it = entries_.constFind(key);
    if (it == entries_.cend())
        return std::nullopt;
    return *it;
}

bool TMemoryKeyring::DeletePassword(const QString& key)
{
    std::lock_guard lock(mutex_);
    entries_.remove(key);
    return true;
}

QHash<QString, QString> TMemoryKeyring::Entries() const
{
    std::lock_guard lock(mutex_);
    // The copy is made under the lock, so the caller may read it while others write.
    return entries_;
}
