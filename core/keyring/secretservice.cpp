/*
 * Stores, finds and removes secrets by blocking D-Bus calls to the Secret Service. Store() picks
 * or creates the default collection, unlocks it and creates the item there; Find() and Remove()
 * search by attributes and unlock what they need. Secrets themselves travel only within a
 * SecretSession. Replies that may need the user carry a prompt path, which goes to RunPrompt();
 * the dismissal flag it sets is shared by all later requests of the same client. Failures come
 * back as an empty optional, an empty list or false.
 */
#include "core/keyring/secretservice.h"

#include "core/base/log.h"
#include "core/keyring/secretnames.h"
#include "core/keyring/secretprompt.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

#include <mutex>

namespace {

// A secret as the service carries it: (oayays).
struct SecretValue {
    QDBusObjectPath session;
    // Left empty by Store(), since a plain session has no encryption parameters.
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

}  // namespace

Q_DECLARE_METATYPE(SecretValue)

namespace {

using SecretsByItem = QMap<QDBusObjectPath, SecretValue>;

// The order of the fields is the D-Bus signature, so this operator and the reading one must stream
// them alike.
QDBusArgument& operator<<(QDBusArgument& arg, const SecretValue& secret)
{
    arg.beginStructure();
    arg << secret.session << secret.parameters << secret.value << secret.contentType;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SecretValue& secret)
{
    arg.beginStructure();
    arg >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    arg.endStructure();
    return arg;
}

// QtDBus can marshal these types only once they are registered. Call() runs this before each
// message, and the flag makes repeats cheap and lets several threads arrive at once.
void RegisterTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<SecretValue>();
        qDBusRegisterMetaType<SecretsByItem>();
        qDBusRegisterMetaType<TSecretServiceClient::Attributes>();
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    });
}

// The path by which the service says "no object": no prompt is needed, or nothing was created yet.
const QDBusObjectPath kNoObject(QStringLiteral("/"));

// The reply of one call; std::nullopt (with a log line naming the call) on an error.
std::optional<QList<QVariant>> Call(const QString& path, const QString& interface, const QString& method,
                                    const QList<QVariant>& args = {})
{
    RegisterTypes();
    QDBusMessage call = QDBusMessage::createMethodCall(secretnames::kService, path, interface, method);
    call.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    // Testing for a reply, not for an error, makes an invalid message count as a failure too.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        WriteLog(QStringLiteral("keyring: %1 failed: %2 %3").arg(method, reply.errorName(), reply.errorMessage()));
        return std::nullopt;
    }
    return reply.arguments();
}

std::optional<QList<QVariant>> CallService(const QString& method, const QList<QVariant>& args = {})
{
    return Call(secretnames::kServicePath, secretnames::kServiceInterface, method, args);
}

// Unwraps a reply value layer by layer. The Collections property, for example, arrives as a
// variant holding a QDBusArgument: the first test opens the variant and calls Cast again, the
// second demarshals the list. A simple value such as a single object path falls through to the
// last line.
template <typename T>
T Cast(const QVariant& v)
{
    if (v.canConvert<QDBusVariant>())
        return Cast<T>(v.value<QDBusVariant>().variant());
    if (v.canConvert<QDBusArgument>())
        return qdbus_cast<T>(v.value<QDBusArgument>());
    return v.value<T>();
}

// A session with the service for the secrets of one request. "plain" carries them unencrypted
// on the bus: the session bus is the user's own, and a process that can read it can read
// the user's keyring as well.
class SecretSession {
public:
    SecretSession()
    {
        // The reply holds the output of the negotiation and then the session's path, hence index
        // 1. On failure path_ stays empty, so callers must test Path() before they use it.
        if (const auto reply = CallService(QStringLiteral("OpenSession"),
                                           {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
            reply && reply->size() == 2)
            path_ = Cast<QDBusObjectPath>(reply->at(1));
    }
    ~SecretSession()
    {
        if (path_)
            Call(path_->path(), secretnames::kSessionInterface, QStringLiteral("Close"));
    }
    // A copy would close the same session a second time.
    SecretSession(const SecretSession&) = delete;
    SecretSession& operator=(const SecretSession&) = delete;
    const std::optional<QDBusObjectPath>& Path() const { return path_; }

private:
    std::optional<QDBusObjectPath> path_;
};

}  // namespace

bool TSecretServiceClient::Reachable()
{
    // Null when there is no connection to the session bus.
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    // A service that is not running yet still counts if the bus can start it: the first call to it
    // then does so.
    return bus->isServiceRegistered(secretnames::kService).value()
        || bus->activatableServiceNames().value().contains(secretnames::kService);
}

std::optional<QVariant> TSecretServiceClient::RunPrompt(const QDBusObjectPath& prompt)
{
    if (promptDismissed_) {
        WriteLog(QStringLiteral("keyring: a prompt was dismissed before; not asking again"));
        return std::nullopt;
    }
    TSecretPrompt window(QDBusConnection::sessionBus(), prompt);
    const TSecretPrompt::Outcome outcome = window.Run();
    // This also covers a prompt that could not be shown or whose service left the bus; either one
    // bars later prompts of this client as well.
    if (!outcome.completed) {
        promptDismissed_ = true;
        WriteLog(QStringLiteral("keyring: the prompt was dismissed; not asking again in this run"));
        return std::nullopt;
    }
    return outcome.result.variant();
}

QList<QDBusObjectPath> TSecretServiceClient::Unlock(const QList<QDBusObjectPath>& objects)
{
    const auto reply = CallService(QStringLiteral("Unlock"), {QVariant::fromValue(objects)});
    if (!reply || reply->size() != 2)
        return {};
    const auto prompt = Cast<QDBusObjectPath>(reply->at(1));
    // Without a prompt the first list is already the answer. With one, the unlocked paths come in
    // the prompt's result instead.
    if (prompt == kNoObject || prompt.path().isEmpty())
        return Cast<QList<QDBusObjectPath>>(reply->at(0));
    const auto result = RunPrompt(prompt);
    return result ? Cast<QList<QDBusObjectPath>>(*result) : QList<QDBusObjectPath>{};
}

std::optional<QDBusObjectPath> TSecretServiceClient::DefaultCollection()
{
    const auto alias = CallService(QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    if (!alias || alias->isEmpty())
        return std::nullopt;
    // With no default set the service answers "/", which is not among the collections, so the code
    // goes on to create one.
    const auto named = Cast<QDBusObjectPath>(alias->at(0));
    // An alias may name a keyring that is gone (a deleted "login"): the desktop's own tools
    // then make a new one, and so does this client.
    const auto collections =
        Call(secretnames::kServicePath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {secretnames::kServiceInterface, QStringLiteral("Collections")});
    if (collections && !collections->isEmpty() && Cast<QList<QDBusObjectPath>>(collections->at(0)).contains(named))
        return named;

    // A new keyring normally needs a password prompt, which RunPrompt() would now refuse, so the
    // service is not even asked.
    if (promptDismissed_)
        return std::nullopt;
    const QVariantMap properties{
        {secretnames::kCollectionInterface + QStringLiteral(".Label"), QStringLiteral("Default keyring")}};
    // The second argument gives the new collection the "default" alias, by which the next call
    // finds it.
    const auto created = CallService(QStringLiteral("CreateCollection"), {properties, QStringLiteral("default")});
    if (!created || created->size() != 2)
        return std::nullopt;
    // If the user must be asked first, this is "/" and the real path follows in the prompt's
    // result.
    auto collection = Cast<QDBusObjectPath>(created->at(0));
    const auto prompt = Cast<QDBusObjectPath>(created->at(1));
    if (prompt != kNoObject && !prompt.path().isEmpty()) {
        const auto result = RunPrompt(prompt);
        if (!result)
            return std::nullopt;
        collection = Cast<QDBusObjectPath>(*result);
    }
    if (collection == kNoObject || collection.path().isEmpty())
        return std::nullopt;
    return collection;
}

bool TSecretServiceClient::Store(const QString& label, const Attributes& attributes, const QByteArray& secret)
{
    const auto collection = DefaultCollection();
    // The item can be created only in an open collection, so it must be among those unlocked.
    if (!collection || !Unlock({*collection}).contains(*collection))
        return false;
    const SecretSession session;
    if (!session.Path())
        return false;
    // Property names carry their interface in front, as in "org.freedesktop.Secret.Item.Label".
    const QVariantMap properties{
        {secretnames::kItemInterface + QStringLiteral(".Label"), label},
        {secretnames::kItemInterface + QStringLiteral(".Attributes"), QVariant::fromValue(attributes)}};
    const SecretValue value{*session.Path(), {}, secret, QStringLiteral("text/plain")};
    // The final true asks the service to replace an item with the same attributes rather than add
    // a second one.
    const auto created = Call(collection->path(), secretnames::kCollectionInterface, QStringLiteral("CreateItem"),
                              {properties, QVariant::fromValue(value), true});
    if (!created || created->size() != 2)
        return false;
    const auto prompt = Cast<QDBusObjectPath>(created->at(1));
    return prompt == kNoObject || prompt.path().isEmpty() || RunPrompt(prompt).has_value();
}

std::optional<QByteArray> TSecretServiceClient::Find(const Attributes& attributes)
{
    const auto found = CallService(QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
    if (!found || found->size() != 2)
        return std::nullopt;
    // The reply lists open matches first, then locked ones. The locked ones matter only when no
    // match is open, so the user is not asked to unlock without need.
    auto unlocked = Cast<QList<QDBusObjectPath>>(found->at(0));
    if (unlocked.isEmpty()) {
        const auto locked = Cast<QList<QDBusObjectPath>>(found->at(1));
        if (locked.isEmpty())
            return std::nullopt;
        unlocked = Unlock(locked);
        if (unlocked.isEmpty())
            return std::nullopt;
    }
    // Must stay open until GetSecrets has answered; it closes when the method returns.
    const SecretSession session;
    if (!session.Path())
        return std::nullopt;
    // When several items match, only the first is fetched.
    const auto secrets = CallService(
        QStringLiteral("GetSecrets"),
        {QVariant::fromValue(QList<QDBusObjectPath>{unlocked.first()}), QVariant::fromValue(*session.Path())});
    if (!secrets || secrets->isEmpty())
        return std::nullopt;
    const auto byItem = Cast<SecretsByItem>(secrets->at(0));
    // The service may leave an item out of its answer, so its presence is checked.
    const auto it = byItem.find(unlocked.first());
    if (it == byItem.end())
        return std::nullopt;
    return it->value;
}

bool TSecretServiceClient::Remove(const Attributes& attributes)
{
    const auto found = CallService(QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
    if (!found || found->size() != 2)
        return false;
    auto items = Cast<QList<QDBusObjectPath>>(found->at(0));
    if (const auto locked = Cast<QList<QDBusObjectPath>>(found->at(1)); !locked.isEmpty()) {
        const auto unlocked = Unlock(locked);
        // If any match stays locked, nothing is deleted, not even the open ones. With one open and
        // two locked items of which one is unlocked, the method returns before the loop.
        if (unlocked.size() != locked.size())
            return false;
        items += unlocked;
    }
    // Stays true when nothing matched, as no entry is left then either.
    bool removed = true;
    for (const QDBusObjectPath& item : items) {
        const auto deleted = Call(item.path(), secretnames::kItemInterface, QStringLiteral("Delete"));
        if (!deleted || deleted->isEmpty()) {
            removed = false;
            // One failed deletion does not stop the others, but the result is false.
            continue;
        }
        const auto prompt = Cast<QDBusObjectPath>(deleted->at(0));
        if (prompt != kNoObject && !prompt.path().isEmpty() && !RunPrompt(prompt))
            removed = false;
    }
    return removed;
}
