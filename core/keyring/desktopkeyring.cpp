#include "core/keyring/desktopkeyring.h"

#include "core/base/log.h"

#ifdef TESV_HAVE_QTKEYCHAIN
#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace {

const QString kService = QStringLiteral("tesvoffice");

// Runs a keychain job to its end. The job reports through the event loop of the calling
// thread, so a local loop waits for it (user input is held back meanwhile).
bool RunJob(QKeychain::Job& job, const QString& key)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        WriteLog(QStringLiteral("keyring: error %1 (%2): %3")
                     .arg(int(job.error()))
                     .arg(QString::fromLatin1(job.metaObject()->className()), job.errorString()));
    return job.error() == QKeychain::NoError;
}

}  // namespace

bool TDesktopKeyring::WritePassword(const QString& key, const QString& password)
{
    QKeychain::WritePasswordJob job(kService);
    job.setTextData(password);
    return RunJob(job, key);
}

std::optional<QString> TDesktopKeyring::ReadPassword(const QString& key)
{
    QKeychain::ReadPasswordJob job(kService);
    if (!RunJob(job, key))
        return std::nullopt;
    return job.textData();
}

bool TDesktopKeyring::DeletePassword(const QString& key)
{
    QKeychain::DeletePasswordJob job(kService);
    return RunJob(job, key) || job.error() == QKeychain::EntryNotFound;
}

#else

bool TDesktopKeyring::WritePassword(const QString&, const QString&)
{
    WriteLog(QStringLiteral("keyring: not available in this build; the password is not remembered"));
    return false;
}

std::optional<QString> TDesktopKeyring::ReadPassword(const QString&)
{
    return std::nullopt;
}

bool TDesktopKeyring::DeletePassword(const QString&)
{
    return true;
}

#endif
