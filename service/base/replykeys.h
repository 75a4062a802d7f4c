#pragma once
#include <QString>
#include <json/value.h>

#include <stdexcept>

// How a method depends on one key of its reply. A reader of a method's Parse sees from the
// reads which keys the method cannot do without and which the service may leave out.
enum class ReplyKey {
    Expected,  // the service sends it: an answer without it is logged, and the field stays ""/0
    Optional,  // sent only when it has a value: its absence is no fault and tells nothing
    Required,  // read as empty it would mix up stored data (a listed row's id that the store or a
               // window keys by, the one value of a single-value method): missing, null or of
               // another type, the answer is refused as unreadable
    Created,   // the id of what a create made: a success without it did make something, but cannot
               // say what, so its outcome is unknown (TMissingCreatedId)
};

// While it lives, the keys read on its thread are those of one element of the answer of method
// `name` (methods parse on worker threads, each under its own scope). The keys of a success are
// told as their use says; an answer that refused the request carries only what it has to say,
// so none of its keys is missing.
class TReplyKeyScope {
public:
    TReplyKeyScope(QString name, bool success);
    ~TReplyKeyScope();
    TReplyKeyScope(const TReplyKeyScope&) = delete;
    TReplyKeyScope& operator=(const TReplyKeyScope&) = delete;

private:
    friend void ReplyKeyMissing(const char* key, ReplyKey use);
    friend void ReplyKeyOfOtherType(const char* key, ReplyKey use);
    QString name_;
    bool success_;
    const TReplyKeyScope* outer_;
};

// The refusal of an answer that lacks a key its method requires.
class TMissingReplyKey : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A create's success without the id of what it made.
class TMissingCreatedId : public TMissingReplyKey {
public:
    using TMissingReplyKey::TMissingReplyKey;
};

// Tells that the answer being read lacks `key`, which it needs as `use` says: a key that is not
// Optional is logged once per method and key for the life of the process (a list of 10,000 rows
// without it writes one line); a Required one throws TMissingReplyKey, a Created one
// TMissingCreatedId.
void ReplyKeyMissing(const char* key, ReplyKey use);

// Tells that the answer's `key` holds a value of a type its field does not read, which is read
// as empty: logged once per method and key like a missing key, whatever its use; a Created
// id so read leaves the outcome unknown as a missing one does (TMissingCreatedId).
void ReplyKeyOfOtherType(const char* key, ReplyKey use);

// The member `key` of `item`, null when the answer lacks it; an absence, or the null of a
// Required or Created key, is told first as ReplyKeyMissing tells it.
const Json::Value* ReplyMember(const Json::Value& item, const char* key, ReplyKey use);

// For tests: every method and key counts as never met, as in a fresh process.
void ForgetMissingReplyKeys();
