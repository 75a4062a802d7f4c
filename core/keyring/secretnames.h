/*
 * Gathers the bus name, the root object path and the interface names that calls to the Secret
 * Service are addressed with, so that the client and the prompt code share the same strings.
 */
#pragma once
#include <QString>

// The names of the desktop's Secret Service on the session bus.
namespace secretnames {
inline const QString kService = QStringLiteral("org.freedesktop.secrets");
inline const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
inline const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
inline const QString kCollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
inline const QString kItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
inline const QString kSessionInterface = QStringLiteral("org.freedesktop.Secret.Session");
inline const QString kPromptInterface = QStringLiteral("org.freedesktop.Secret.Prompt");
}  // namespace secretnames
