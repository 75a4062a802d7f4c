/*
 * Turns a prompt, which the service answers later by a signal, into a call that blocks. Run()
 * subscribes to the signal, asks for the prompt and spins a local event loop until OnCompleted()
 * or the loss of the service ends it. An object serves one Run(), as answered_ and outcome_ are
 * not set back.
 */
#include "core/keyring/secretprompt.h"

#include "core/base/log.h"
#include "core/keyring/secretnames.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>

TSecretPrompt::TSecretPrompt(const QDBusConnection& bus, const QDBusObjectPath& prompt) : bus_(bus), prompt_(prompt)
{}

TSecretPrompt::Outcome TSecretPrompt::Run()
{
    // Connected before the prompt is shown: an answer given at once is not missed.
    if (!bus_.connect(secretnames::kService, prompt_.path(), secretnames::kPromptInterface, QStringLiteral("Completed"),
                      this, SLOT(OnCompleted(bool, QDBusVariant)))) {
        WriteLog(QStringLiteral("keyring: cannot follow the prompt: %1").arg(bus_.lastError().message()));
        return {};
    }
    QDBusServiceWatcher gone(secretnames::kService, bus_, QDBusServiceWatcher::WatchForUnregistration);
    connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &loop_, &QEventLoop::quit);

    // An empty window id: the prompt is a window of the desktop's own, not one of ours.
    const QDBusMessage reply =
        bus_.call(QDBusMessage::createMethodCall(secretnames::kService, prompt_.path(), secretnames::kPromptInterface,
                                                 QStringLiteral("Prompt"))
                  << QString());
    // quit() has no effect on a loop that is not running yet. The loop is therefore entered only
    // while no answer is recorded; otherwise it would wait for a signal that has already come.
    if (reply.type() == QDBusMessage::ErrorMessage)
        WriteLog(QStringLiteral("keyring: the prompt was not shown: %1").arg(reply.errorMessage()));
    else if (!answered_)
        loop_.exec(QEventLoop::ExcludeUserInputEvents);
    bus_.disconnect(secretnames::kService, prompt_.path(), secretnames::kPromptInterface, QStringLiteral("Completed"),
                    this, SLOT(OnCompleted(bool, QDBusVariant)));
    // Still the default, not completed, when the prompt failed or the service left the bus.
    return outcome_;
}

void TSecretPrompt::OnCompleted(bool dismissed, const QDBusVariant& result)
{
    answered_ = true;
    outcome_ = {!dismissed, result};
    loop_.quit();
}
