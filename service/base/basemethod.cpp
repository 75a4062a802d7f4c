/*
 * Runs one service method from request to parsed reply, including pacing, a silent login when the
 * session has expired, and one repeat of the request. Execute drives it: Send posts the body and
 * hands the JSON to ReadReturns, which fills Elements through ReadElement and the subclass's
 * ParseItem. The getters then read Elements, most of them its first entry. Call them only after
 * Execute returned true, because a failed call can leave the elements of an earlier reply in
 * place.
 */
#include "service/base/basemethod.h"

#include "core/base/log.h"
#include "core/base/logcall.h"
#include "core/json/jsonparse.h"
#include "core/json/wirejson.h"
#include "core/net/httptransport.h"
#include "core/net/postoutcome.h"
#include "core/net/serviceanswers.h"
#include "core/net/sessionstanding.h"
#include "service/base/methodresend.h"
#include "service/base/replycap.h"
#include "service/base/replykeys.h"
#include "service/base/replylist.h"
#include "service/base/requestpace.h"
#include "service/base/sessionlogin.h"
#include "service/base/sessionrecovery.h"

#include <QStringList>

#include <mutex>
#include <optional>
#include <stdexcept>

namespace {
constexpr int kSessionExpired = -903;
// The getters give this when there is no element, so it has to be told apart from a real code, and
// from a count of 0.
constexpr int kNoElement = -10000;

// A "returnCode" as an integer, or as an object {"code", "tip"}; -10000 when missing or
// of another type.
void ReadReturnCode(const Json::Value* rc, tagSingleJOSN& e)
{
    if (!rc || rc->isNull())
        return;
    if (rc->isObject()) {
        e.returnCode = JsonMemberInt(*rc, "code", 0);
        e.tip = QString::fromStdString(JsonMemberString(*rc, "tip"));
    } else if (rc->isIntegral() && rc->isInt()) {
        // The isInt test also turns away whole numbers outside the range of int, on which asInt
        // would throw; such a code keeps the preset value.
        e.returnCode = rc->asInt();
    }
}

// The methods the service answers without a session: their answers say nothing about whether
// it keeps the session.
bool AnswerSpeaksForSession(const QString& path)
{
    static const QStringList kWithoutSession{
        QStringLiteral("login"),        QStringLiteral("checkuser"),        QStringLiteral("register"),
        QStringLiteral("getmobileok"),  QStringLiteral("authcodemodipass"), QStringLiteral("sendpassauthcode"),
        QStringLiteral("getconfigurl"), QStringLiteral("getfontlist"),
    };
    return !kWithoutSession.contains(path);
}
}  // namespace

MethodItem NoItem()
{
    // An item carries its deleter with its pointer, so even the null one is given a deleter, one
    // that does nothing.
    return MethodItem(nullptr, [](void*) {});
}

TBaseMethod::TBaseMethod(QString methodPath, QString listKey)
    : MethodPath(std::move(methodPath)), ListKey(std::move(listKey))
{}

TBaseMethod::~TBaseMethod() = default;

void TBaseMethod::FillParams(Json::Value&)
{}

// For methods that read only the return code. The null item is still stored, so GetItemCount
// counts the entries of the reply although TakeItem gives nothing usable.
MethodItem TBaseMethod::ParseItem(const Json::Value&)
{
    return NoItem();
}

std::string TBaseMethod::BuildRequestText()
{
    Json::Value request;
    FillParams(request);
    return WireRequestBody(request);
}

// True means that a reply was read, not that the service agreed: its code may be any error, even
// -903 when no login could be made. False means that no usable reply came, and failure_ says why.
bool TBaseMethod::Execute()
{
    TSessionStanding& standing = TSessionStanding::Instance();
    // Taken before the post, since another thread may open a new session while this request is
    // under way. The standing can then tell a refusal of the old session from one of the current
    // session.
    const std::uint64_t sentUnder = standing.SessionSerial();
    const bool answered = Send(true);
    // A refused session is no answer a read waiting for the service can use: it waits for the
    // login instead.
    TServiceAnswers::Instance().Told((answered && GetReturnCode() != kSessionExpired)
                                     || failure_ == Failure::MadeWithoutId);
    if (!answered) {
        PaceAfter(false);
        return false;
    }
    // A login ends here whatever its code. Going on would let a -903 to a login start another
    // login.
    if (MethodPath == QLatin1String("login"))
        return true;
    if (GetReturnCode() != kSessionExpired) {
        // Any code but -903 counts as answered for the pacing, error codes included.
        PaceAfter(true);
        if (AnswerSpeaksForSession(MethodPath)) {
            standing.Answered(sentUnder);
            // Still refused: the answer came under another session, which the service keeps.
            if (standing.Refused())
                RecoverRefusedSession();
        }
        return true;
    }
    // The refused reply stays in Elements, so the caller sees -903 from GetReturnCode.
    if (!Relogin(sentUnder)) {
        PaceAfter(false);
        return true;
    }
    // Read again, because the session is a new one by now and the verdict below must be booked on
    // that one.
    const std::uint64_t repeatedUnder = standing.SessionSerial();
    // The repeat does not wait for a turn, as this call already had one. There is no third
    // attempt.
    if (!Send(false)) {
        PaceAfter(false);
        return false;
    }
    // The repeat's answer is the caller's, whatever it is; a -903 again only tells the standing.
    const bool refusedAgain = GetReturnCode() == kSessionExpired;
    PaceAfter(!refusedAgain);
    if (refusedAgain)
        standing.Expired(repeatedUnder);
    else
        standing.Answered(repeatedUnder);
    return true;
}

void TBaseMethod::PaceAfter(bool answered)
{
    // Empty for a login, for a request that was refused its turn and for a body that could not be
    // built; none of these was posted under the pacing, so there is nothing to book.
    if (!pacedBody_)
        return;
    TRequestPace& pace = TRequestPace::Instance();
    if (answered)
        pace.Answered(MethodPath, *pacedBody_);
    else
        pace.Failed(MethodPath, *pacedBody_);
}

// Makes one attempt and returns true once the reply is in Elements. Exceptions from building,
// parsing or the subclass end here as false with a failure kind.
bool TBaseMethod::Send(bool awaitTurn)
{
    const TLogCall call;
    // Cleared for each attempt, so that the repeat after a login does not inherit the first
    // attempt's failure or body.
    outcomeUnknown_ = false;
    Fail(Failure::None);
    pacedBody_.reset();
    try {
        const std::string body = BuildRequestText();
        // The logins have pauses of their own (sessionlogin.h).
        if (MethodPath != QLatin1String("login")) {
            // A refused turn is reported like a failed transfer. pacedBody_ is still empty at this
            // point, so the refusal is not counted as another failure of the request.
            if (awaitTurn && !TRequestPace::Instance().AwaitTurn(MethodPath, body)) {
                Fail(Failure::Transfer);
                return false;
            }
            pacedBody_ = body;
        }
        const bool logging = g_PrintLog.load() != 0;
        if (logging) {
            WriteLog(QStringLiteral("method:") + MethodPath);
            WriteLog(QStringLiteral("param:\n") + LogHead(body));
        }
        const HttpResend resend = MethodResend(MethodPath);
        // The three markers are reset before the post, so that what is read after an empty reply
        // belongs to this post and not to an earlier one.
        SetLastPostUnanswered(false);
        SetLastPostStatus(0);
        SetLastPostTooLarge(false);
        const QByteArray reply = HttpTransport().HttpPostText(MethodPath, QString::fromStdString(body), BaseUrl, resend,
                                                              MethodReplyCap(MethodPath));
        if (reply.isEmpty()) {
            // The doubt is recorded only for methods that must not be resent: the service may have
            // carried out the request although its answer was lost.
            outcomeUnknown_ = resend == HttpResend::Never && LastPostUnanswered();
            if (outcomeUnknown_)
                WriteLog(QStringLiteral("%1: sent, but the answer was cut; its outcome is unknown").arg(MethodPath));
            // Size is tested first, then the status decides: 0 is a failed transfer, 204 is an
            // answer without a reply and so Unreadable, and 503 is kept as ServiceStatus with its
            // number.
            const int status = LastPostStatus();
            if (LastPostTooLarge()) {
                WriteLog(QStringLiteral("%1: the answer is larger than the %2 bytes it may take")
                             .arg(MethodPath)
                             .arg(MethodReplyCap(MethodPath)));
                Fail(Failure::TooLarge);
            } else if (status == 0) {
                Fail(Failure::Transfer);
            } else if (status >= 200 && status < 300) {
                WriteLog(QStringLiteral("%1: the service answered %2 without a reply").arg(MethodPath).arg(status));
                Fail(Failure::Unreadable);
            } else {
                Fail(Failure::ServiceStatus, status);
            }
            return false;
        }
        // A view, not a copy: reply has to stay alive until ReadReturns has gone through the
        // items.
        const std::string_view bytes(reply.constData(), size_t(reply.size()));
        if (logging)
            WriteLog(QStringLiteral("result:\n") + LogHead(bytes));
        // A reply costs its bytes and its records: the items of its list are parsed one at a
        // time, each freed once it became a record, never all together as parsed values.
        const std::optional<TReplyList> list = SplitReplyList(bytes, ListKey.toStdString());
        Json::Value root;
        // When the list was split off, only the rest is parsed here; otherwise the whole reply is.
        if (!ParseJson(list ? std::string_view(list->rest) : bytes, &root)) {
            WriteLog(QStringLiteral("%1: the reply of %2 bytes is not JSON").arg(MethodPath).arg(reply.size()));
            Fail(Failure::Unreadable);
            return false;
        }
        ReadReturns(root, list ? &list->items : nullptr);
        return true;
    } catch (const TMissingCreatedId& e) {
        // Kept apart from the general case below: the service reported success, so something was
        // probably made, and a caller should not treat this like a request that had no effect.
        WriteLog(QStringLiteral("%1: %2; its outcome is unknown").arg(MethodPath, QString::fromUtf8(e.what())));
        outcomeUnknown_ = true;
        Fail(Failure::MadeWithoutId);
        return false;
    } catch (const std::exception& e) {
        // A reply member of a type its record cannot take ends here as a failed request.
        WriteLog(QStringLiteral("%1: %2").arg(MethodPath, QString::fromUtf8(e.what())));
        Fail(Failure::Unreadable);
        return false;
    }
}

void TBaseMethod::Fail(Failure why, int status)
{
    failure_ = why;
    failureStatus_ = status;
}

// A reply takes one of two forms. Without "returns" it is a single unnamed element. Otherwise
// "returns" is an array of objects whose member names become element names, so [{"a":{}},{"b":{}}]
// gives the elements a and b. The split-off list items belong to the single form and are passed on
// only there.
void TBaseMethod::ReadReturns(const Json::Value& root, const std::vector<std::string_view>* listItems)
{
    // Parsed into a fresh list first, so a reply that fails half-way leaves the last one.
    std::vector<tagSingleJOSN> previous;
    previous.swap(Elements);
    try {
        const Json::Value* returns = JsonMember(root, "returns");
        // A "returns" that is there but is no array leaves Elements empty, and the getters then
        // answer -10000.
        SingleReply = returns == nullptr;
        if (SingleReply) {
            ReadElement(root, {}, listItems);
        } else if (returns->isArray()) {
            for (const Json::Value& entry : *returns) {
                if (!entry.isObject())
                    continue;
                for (const std::string& name : entry.getMemberNames())
                    ReadElement(entry[name], QString::fromStdString(name), nullptr);
            }
        }
    } catch (...) {
        Elements.swap(previous);
        throw;
    }
}

// Turns one reply object into an element: first the code, then the checks that a success must
// pass, then the items. Items are parsed for failure codes too, so a subclass's ParseItem must
// cope with both.
void TBaseMethod::ReadElement(const Json::Value& value, const QString& name,
                              const std::vector<std::string_view>* listItems)
{
    tagSingleJOSN e;
    e.name = name;
    ReadReturnCode(JsonMember(value, "returnCode"), e);
    // Code 0 succeeds everywhere, 3 only where PositiveCodesSucceed is set, and a negative code
    // nowhere.
    const bool success = e.returnCode == 0 || (PositiveCodesSucceed && e.returnCode > 0);
    // Has to stand until the function ends, so that the key lookups made inside ParseItem still
    // fall under this method and outcome.
    const TReplyKeyScope keysOf(MethodPath, success);
    const Json::Value* rv = JsonMember(value, "returnValue");
    if (success && SuccessIsOneObject && !(rv && rv->isObject()))
        throw std::runtime_error("a success whose value is not one object");
    // Throws its own type, which Send reports as MadeWithoutId, whereas the check above ends as an
    // unreadable reply.
    if (success && MakesOne && !(rv && rv->isObject()))
        throw TMissingCreatedId("a success without the object that names what it made");
    // Not done for batch replies, whose entries are answers of other methods and need not contain
    // this method's list.
    if (success && SingleReply && !ListKey.isEmpty())
        CheckListedValue(rv);
    if (rv) {
        // Takes the items from both sources. A list that was split off is empty in the parsed
        // value, so the first loop adds nothing and no item appears twice.
        const auto addAll = [&](const Json::Value& list) {
            if (!list.isArray())
                return;
            for (const Json::Value& item : list)
                e.items.push_back(ParseItem(item));
            if (!listItems)
                return;
            // The list left out of the parsed reply (emptied in it), item by item.
            e.items.reserve(listItems->size());
            for (const std::string_view text : *listItems) {
                Json::Value item;
                // One bad item fails the whole reply; ReadReturns then puts the earlier elements
                // back.
                if (!ParseJson(text, &item))
                    throw std::runtime_error("an item of the reply's list is not JSON");
                e.items.push_back(ParseItem(item));
            }
        };
        // The value has three accepted shapes: an array is the list itself, an object without a
        // list key is one item, and an object with a key holds the list and its totals. With the
        // key "fontlist", {"fontlist":[a,b],"tcount":40} gives two items and a total of 40.
        if (rv->isArray()) {
            addAll(*rv);
        } else if (rv->isObject() && ListKey.isEmpty()) {
            e.items.push_back(ParseItem(*rv));
        } else if (rv->isObject()) {
            if (const Json::Value* list = JsonMember(*rv, ListKey.toStdString()))
                addAll(*list);
            e.tcount = JsonMemberInt(*rv, "tcount", 0);
            e.currenttime = JsonMemberInt64(*rv, "currenttime", 0);
        }
    }
    // Added last, so an exception above leaves no half-read element behind.
    Elements.push_back(std::move(e));
}

// Checks the shape of a successful list reply before it is read. A value of a wrong kind throws,
// while a missing or mistyped key is reported according to ListUse and TotalUse, which state how
// much the method depends on each. A null value counts as a missing list, not as a wrong kind.
void TBaseMethod::CheckListedValue(const Json::Value* rv) const
{
    const std::string key = ListKey.toStdString();
    if (rv && !rv->isNull() && !rv->isArray() && !rv->isObject())
        throw std::runtime_error("a success whose value is neither its list \"" + key + "\" nor an object");
    // A value that is itself the list has no total beside it.
    if (rv && rv->isArray()) {
        ReplyKeyMissing("tcount", TotalUse);
        return;
    }
    const Json::Value* list = rv && rv->isObject() ? JsonMember(*rv, key) : nullptr;
    if (!list || list->isNull()) {
        ReplyKeyMissing(key.c_str(), ListUse);
    } else if (!list->isArray()) {
        // A list of the wrong type is tolerated only where the method can do without it; anywhere
        // else it would pass for an empty result.
        if (ListUse != ReplyKey::Optional)
            throw std::runtime_error("a success whose list \"" + key + "\" is no list");
        ReplyKeyOfOtherType(key.c_str(), ListUse);
    }
    // Any value convertible to int will do, not just an integer.
    const Json::Value* total = rv && rv->isObject() ? JsonMember(*rv, "tcount") : nullptr;
    if (!total || total->isNull())
        ReplyKeyMissing("tcount", TotalUse);
    else if (!total->isConvertibleTo(Json::intValue))
        ReplyKeyOfOtherType("tcount", TotalUse);
}

// Returns true when the caller should send its request again, either because this call logged in
// or because a newer session is already open.
bool TBaseMethod::Relogin(std::uint64_t sentUnder)
{
    // Callers that meet an expired session together wait here on one login: the first one in
    // logs in, the others find the session it opened and only repeat their request.
    static std::mutex reloginMutex;
    std::lock_guard lock(reloginMutex);
    TSessionStanding& standing = TSessionStanding::Instance();
    // Asked under the lock, so a thread that waited sees what the login before it achieved and
    // does not log in once more.
    switch (standing.Expired(sentUnder)) {
    case TSessionStanding::ExpiryStep::Repeat: return true;
    case TSessionStanding::ExpiryStep::GiveUp: return false;
    case TSessionStanding::ExpiryStep::LogIn: break;
    }
    // The pause limits silent logins for the whole program; until it is over, the expired request
    // keeps its refusal.
    if (const TBackOff& backOff = SilentLoginBackOff(); !backOff.Due()) {
        if (SilentLoginPauseToTell())
            WriteLog(QStringLiteral("relogin: none for %1 ms more; logged in silently again and again")
                         .arg(backOff.WaitMs()));
        return false;
    }
    // The lock is held during the login, which is what makes the other callers wait for its
    // outcome.
    const SilentLoginAnswer answer = ReloginWithSessionPassword();
    // Every outcome is booked, failures as well, both for the pause before the next silent login
    // and for the standing of the session.
    SilentLoginMade(answer.outcome);
    standing.SilentLoginEnded(answer.outcome, answer.cookie, sentUnder);
    return answer.outcome == TSessionStanding::SilentLogin::Accepted;
}

int TBaseMethod::GetReturnCode() const
{
    return Elements.empty() ? kNoElement : Elements.front().returnCode;
}

// Meant for batch replies. A single reply has no name, so its code is returned for any name asked;
// in a batch the first element of that name wins, and an unknown name gives -10000.
int TBaseMethod::GetReturnCodeOf(const QString& name) const
{
    if (Elements.empty())
        return kNoElement;
    if (SingleReply)
        return Elements.front().returnCode;
    for (const tagSingleJOSN& e : Elements)
        if (e.name == name)
            return e.returnCode;
    return kNoElement;
}

// Gives -10000 and not 0 without an element, so a caller must not take the result for a size
// unchecked.
int TBaseMethod::GetItemCount() const
{
    return Elements.empty() ? kNoElement : int(Elements.front().items.size());
}

int TBaseMethod::GetTotalCount() const
{
    // The service's own total, which may be larger than the item count when the reply holds just
    // one page.
    return Elements.empty() ? kNoElement : Elements.front().tcount;
}

std::int64_t TBaseMethod::GetCurrentTime() const
{
    return Elements.empty() ? kNoElement : Elements.front().currenttime;
}

QString TBaseMethod::GetTip() const
{
    return Elements.empty() ? QString() : Elements.front().tip;
}

// Hands an item of the first element over to the caller, who owns it from then on. The slot stays
// in the list, so the count and the other indexes do not shift. An index out of range gives the
// null item.
MethodItem TBaseMethod::TakeItem(int index)
{
    if (Elements.empty() || index < 0 || index >= int(Elements.front().items.size()))
        return NoItem();
    return std::move(Elements.front().items[size_t(index)]);
}
