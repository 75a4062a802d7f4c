/*
 * Stores, reads and deletes an account's password, asking first on each call whether a Secret
 * Service can be reached. If so, the entry goes through that client, named by attributes; if not,
 * one of the three Keychain helpers takes over. These have two sets of definitions further down,
 * picked by TESV_HAVE_QTKEYCHAIN: one runs QtKeychain jobs, the other stores nothing.
 */
#include "core/keyring/desktopkeyring.h"

#include "core/base/log.h"

namespace {

// Part of every entry's identity, on both ways: the "server" attribute, the start of the label and
// the QtKeychain service name. With another value, passwords already stored are no longer found.
const QString kService = QStringLiteral("tesvoffice");

// What names an account's entry: the attributes entries of earlier versions carry too, so
// that their passwords are still found and a new one replaces them.
TSecretServiceClient::Attributes EntryOf(const QString& key)
{
    return {{QStringLiteral("server"), kService}, {QStringLiteral("user"), key}};
}

TSecretServiceClient::Attributes NewEntryOf(const QString& key)
{
    // Only a write adds the two further attributes. Searches leave them out, as a Secret Service
    // search matches each item that carries the given ones, whatever else it has.
    auto attributes = EntryOf(key);
    attributes.insert(QStringLiteral("type"), QStringLiteral("plaintext"));
    attributes.insert(QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain"));
    return attributes;
}

bool KeychainWrite(const QString& key, const QString& password);
std::optional<QString> KeychainRead(const QString& key);
bool KeychainDelete(const QString& key);

}  // namespace

bool TDesktopKeyring::WritePassword(const QString& key, const QString& password)
{
    if (!TSecretServiceClient::Reachable())
        return KeychainWrite(key, password);
    return secrets_.Store(QStringLiteral("%1 %2").arg(kService, key), NewEntryOf(key), password.toUtf8());
}

std::optional<QString> TDesktopKeyring::ReadPassword(const QString& key)
{
    if (!TSecretServiceClient::Reachable())
        return KeychainRead(key);
    const auto secret = secrets_.Find(EntryOf(key));
    // An entry holding an empty password gives an empty string, not std::nullopt.
    return secret ? std::optional<QString>(QString::fromUtf8(*secret)) : std::nullopt;
}

bool TDesktopKeyring::DeletePassword(const QString& key)
{
    if (!TSecretServiceClient::Reachable())
        return KeychainDelete(key);
    return secrets_.Remove(EntryOf(key));
}

#ifdef TESV_HAVE_QTKEYCHAIN
#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace {

// Runs a keychain job to its end. The job reports through the event loop of the calling
// thread, so a local loop waits for it (user input is held back meanwhile).
bool RunJob(QKeychain::Job& job, const QString& key)
{
    // The jobs live on their caller's stack and are read after they end, so they must not delete
    // themselves.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    QEventLoop loop;
    // Connected before start(), so the end of the job cannot be missed.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A missing entry is an ordinary answer and is not logged, though the result is still false.
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        WriteLog(QStringLiteral("keyring: error %1 (%2): %3")
                     .arg(int(job.error()))
                     .arg(QString::fromLatin1(job.metaObject()->className()), job.errorString()));
    return job.error() == QKeychain::NoError;
}

bool KeychainWrite(const QString& key, const QString& password)
{
    QKeychain::WritePasswordJob job(kService);
    job.setTextData(password);
    return RunJob(job, key);
}

std::optional<QString> KeychainRead(const QString& key)
{
    QKeychain::ReadPasswordJob job(kService);
    if (!RunJob(job, key))
        return std::nullopt;
    return job.textData();
}

bool KeychainDelete(const QString& key)
{
    QKeychain::DeletePasswordJob job(kService);
    return RunJob(job, key) || job.error() == QKeychain::EntryNotFound;
}

}  // namespace

#else

namespace {

bool KeychainWrite(const QString&, const QString&)
{
    WriteLog(QStringLiteral("keyring: not available in this build; the password is not remembered"));
    return false;
}

std::optional<QString> KeychainRead(const QString&)
{
    return std::nullopt;
}

bool KeychainDelete(const QString&)
{
    // Nothing is ever stored in this build, so the entry counts as gone.
    return true;
}

}  // namespace

#endif
