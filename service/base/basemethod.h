#pragma once
#include <QString>
#include <json/value.h>

#include "service/base/replykeys.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One reply item as the method parsed it. The concrete record type is known to the method
// class (TMethodOf below), which hands items out as std::unique_ptr of that type.
using MethodItem = std::unique_ptr<void, void (*)(void*)>;

// One element of a reply: the whole reply, or one id's member of a batch reply.
struct tagSingleJOSN {
    QString name;                   // the id of a batch member; "" in a single reply
    int returnCode = -10000;        // -10000 when the element carries no code
    QString tip;                    // the service's text, when the code came as an object
    std::vector<MethodItem> items;  // null entries where an item could not be parsed
    int tcount = 0;
    std::int64_t currenttime = 0;
};

// The base of every server method: a JSON object posted to the service address plus the
// method's path, answered by a JSON object with "returnCode" and "returnValue" (or a
// batch: "returns", one member per id). A method object lives for one request; it may be
// executed again, and each reply replaces the elements of the last one.
//
// Subclasses name their path and list key in the constructor, write the request members in
// FillParams and turn one reply item into a record in ParseItem; see TMethodOf.
class TBaseMethod {
public:
    TBaseMethod(QString methodPath, QString listKey);
    virtual ~TBaseMethod();
    TBaseMethod(const TBaseMethod&) = delete;
    TBaseMethod& operator=(const TBaseMethod&) = delete;

    QString MethodPath;  // relative to the base address; a caller may change it before Execute
    QString BaseUrl;     // "" means the configured service address
    QString ListKey;

    // Sends the request and reads the reply, logging in again once when the session has
    // expired (unless the service refused the sessions of the last logins: TSessionStanding).
    // True when a reply was received and parsed, whatever its code.
    bool Execute();

    // True when the last Execute failed after a request that is not safe to repeat went out
    // whole: the service may have done it (kResultOutcomeUnknown), or did it without saying
    // what it made (MadeWithoutId).
    bool OutcomeUnknown() const { return outcomeUnknown_; }

    // Why the last Execute returned false, so that the failure is told for what it was.
    enum class Failure {
        None,           // it did not fail
        Transfer,       // no complete answer came: no connection, a transfer cut, refused or too slow
        ServiceStatus,  // the service answered with an HTTP error (FailureStatus)
        Unreadable,     // the answer is no reply of this method: empty, not JSON, a member of a type its
                        // record cannot take, a list that is no list, or an answer without a key its
                        // method requires (replykeys.h)
        MadeWithoutId,  // a create's success without the id of what it made: it was made, but what is
                        // not known (OutcomeUnknown is true)
        TooLarge,       // the service answered with more than the method's reply cap (replycap.h), refused
                        // unread
    };
    Failure LastFailure() const { return failure_; }
    // The HTTP status of a ServiceStatus failure; 0 otherwise.
    int FailureStatus() const { return failureStatus_; }

    // The first element's values; -10000 (and no items) when the last reply had none.
    int GetReturnCode() const;
    // For a batch reply the code of the element named `name`; for a single reply the first.
    int GetReturnCodeOf(const QString& name) const;
    int GetItemCount() const;
    int GetTotalCount() const;
    std::int64_t GetCurrentTime() const;
    QString GetTip() const;
    bool IsSingleReply() const { return SingleReply; }
    const std::vector<tagSingleJOSN>& ElementList() const { return Elements; }

    // The request body as it is posted ("" for a request without members).
    std::string BuildRequestText();

    // How a success carries its list and its total (ListUse, TotalUse below).
    ReplyKey ListUsage() const { return ListUse; }
    ReplyKey TotalUsage() const { return TotalUse; }

protected:
    // How a success carries its list under ListKey (replykeys.h): the service may leave out an
    // empty list, so by default (Expected) an answer without it reads as no items and is logged
    // once; Optional for a list that comes only when it has rows. A list member of another type
    // (a text, a number, an object) is no list: an Expected one refuses the answer as unreadable.
    // The members of a batch reply are codes per id, not lists.
    ReplyKey ListUse = ReplyKey::Expected;
    // How a success carries "tcount" beside its list: Expected where the caller reads the total;
    // without it the total reads 0.
    ReplyKey TotalUse = ReplyKey::Optional;
    // Every code of 0 or more is a success (the login), whose keys are read as a success's.
    bool PositiveCodesSucceed = false;
    // A success must carry one object as its value, or it is refused as unreadable.
    bool SuccessIsOneObject = false;
    // A create, whose success names what it made in one object (a ReplyKey::Created id): a
    // success without that object made something all the same, unnamed (MadeWithoutId).
    bool MakesOne = false;

    // Writes the request's members. The base writes none.
    virtual void FillParams(Json::Value& request);
    // One reply value turned into a new record; null when it cannot be.
    virtual MethodItem ParseItem(const Json::Value& value);

    // Takes item `index` of the first element out of the method (null past the end).
    MethodItem TakeItem(int index);

private:
    // Sends the request once; `awaitTurn`: the request passes the pace of repeats first
    // (requestpace.h), as every request does but the repeat after a silent re-login.
    bool Send(bool awaitTurn);
    // Tells the pace how the request sent last ended.
    void PaceAfter(bool answered);
    // `listItems`: the texts of the list that SplitReplyList took out of `root`, or null.
    void ReadReturns(const Json::Value& root, const std::vector<std::string_view>* listItems);
    void ReadElement(const Json::Value& value, const QString& name, const std::vector<std::string_view>* listItems);
    // After a -903 to a request sent under session `sentUnder`: true when it is to be repeated.
    bool Relogin(std::uint64_t sentUnder);

    // Tells a success whose list or total is missing or of another type (ListUse, TotalUse);
    // throws where that refuses the answer.
    void CheckListedValue(const Json::Value* returnValue) const;
    void Fail(Failure why, int status = 0);

    bool SingleReply = false;
    bool outcomeUnknown_ = false;
    Failure failure_ = Failure::None;
    int failureStatus_ = 0;
    std::vector<tagSingleJOSN> Elements;
    // The body of the request sent last, which the pace judges; none for a login or a request
    // the pace held back.
    std::optional<std::string> pacedBody_;
};

// A null item: what the base ParseItem returns.
MethodItem NoItem();
