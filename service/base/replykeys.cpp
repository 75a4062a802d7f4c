/*
 * Decides what happens when a reply key is absent or of the wrong type: nothing, a log line, or an
 * exception. The innermost TReplyKeyScope on the thread supplies the method's name and whether the
 * answer was a success. The set of keys already logged is shared by all threads under one mutex.
 */
#include "service/base/replykeys.h"

#include "core/base/log.h"
#include "core/json/jsonparse.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {
// Null outside any scope; keys are then judged as a success's and logged under "a reply".
thread_local const TReplyKeyScope* t_replyScope = nullptr;

// Must be held for every use of MissingKeysMet, which does no locking itself.
std::mutex g_missingKeysMutex;
std::set<std::pair<QString, std::string>>& MissingKeysMet()
{
    static std::set<std::pair<QString, std::string>> met;
    return met;
}

// True the first time this method and key are met in the process.
bool FirstMeeting(const QString& method, const char* key)
{
    // Looked up before it is added: a list of thousands of items, each without the key, makes
    // no set entry per item only to drop it.
    std::pair<QString, std::string> met(method, key);
    std::lock_guard lock(g_missingKeysMutex);
    if (MissingKeysMet().contains(met))
        return false;
    MissingKeysMet().insert(std::move(met));
    return true;
}
}  // namespace

TReplyKeyScope::TReplyKeyScope(QString name, bool success)
    : name_(std::move(name)), success_(success), outer_(t_replyScope)
{
    t_replyScope = this;
}

TReplyKeyScope::~TReplyKeyScope()
{
    // Restoring the outer scope lets scopes nest, provided they end in reverse order on the thread
    // that made them.
    t_replyScope = outer_;
}

void ReplyKeyMissing(const char* key, ReplyKey use)
{
    if (use == ReplyKey::Optional || (t_replyScope && !t_replyScope->success_))
        return;
    const QString method = t_replyScope ? t_replyScope->name_ : QStringLiteral("a reply");
    // Only the log line is limited to the first meeting. The throws below run every time, so a
    // later answer without the key is refused too.
    if (FirstMeeting(method, key))
        WriteLog(QStringLiteral("%1: the answer has no \"%2\"").arg(method, QString::fromUtf8(key)));
    if (use == ReplyKey::Required)
        throw TMissingReplyKey(std::string("an answer without \"") + key + "\"");
    if (use == ReplyKey::Created)
        throw TMissingCreatedId(std::string("a success without \"") + key + "\", the id of what it made");
}

void ReplyKeyOfOtherType(const char* key, ReplyKey use)
{
    if (t_replyScope && !t_replyScope->success_)
        return;
    const QString method = t_replyScope ? t_replyScope->name_ : QStringLiteral("a reply");
    // Shares its record with missing keys: once a key was logged as missing, a wrong type under it
    // writes no second line.
    if (FirstMeeting(method, key))
        WriteLog(QStringLiteral("%1: the answer's \"%2\" is of another type").arg(method, QString::fromUtf8(key)));
    if (use == ReplyKey::Created)
        throw TMissingCreatedId(std::string("a success whose \"") + key + "\" is of another type");
}

const Json::Value* ReplyMember(const Json::Value& item, const char* key, ReplyKey use)
{
    const Json::Value* v = JsonMember(item, key);
    // An Expected or Optional null is returned without being told, so callers must check for null
    // values themselves.
    if (!v || (v->isNull() && (use == ReplyKey::Required || use == ReplyKey::Created)))
        ReplyKeyMissing(key, use);
    return v;
}

void ForgetMissingReplyKeys()
{
    std::lock_guard lock(g_missingKeysMutex);
    MissingKeysMet().clear();
}
