#pragma once
#include <QByteArray>
#include <QDBusObjectPath>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <optional>

// The desktop's Secret Service, spoken to directly on the session bus. Entries go into the
// collection the desktop names as its default (the "default" alias); on a desktop that has
// none yet, the service asks the user to choose a password for a new keyring, and the keyring
// he creates becomes the default and is used. Once the user dismissed one of the service's
// prompts, this client raises none again: he said no, and every login would ask anew.
class TSecretServiceClient {
public:
    using Attributes = QMap<QString, QString>;

    // True when a Secret Service is on the session bus or is started by it on demand.
    static bool Reachable();

    bool Store(const QString& label, const Attributes& attributes, const QByteArray& secret);
    // The secret of an entry with `attributes`; std::nullopt when there is none, or when it
    // stays locked.
    std::optional<QByteArray> Find(const Attributes& attributes);
    // True when no entry with `attributes` is left.
    bool Remove(const Attributes& attributes);

private:
    std::optional<QDBusObjectPath> DefaultCollection();
    // The objects among `objects` that are unlocked afterwards.
    QList<QDBusObjectPath> Unlock(const QList<QDBusObjectPath>& objects);
    // The prompt's result when the user went through with it; runs nothing after a dismissal.
    std::optional<QVariant> RunPrompt(const QDBusObjectPath& prompt);

    std::atomic<bool> promptDismissed_{false};
};
