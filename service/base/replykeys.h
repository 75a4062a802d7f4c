#pragma once
#include <QString>
#include <json/value.h>

#include <stdexcept>

// How a method depends on one key of its reply. A reader of a method's Parse sees from the
// reads which keys the method cannot do without and which the service may leave out.
enum class ReplyKey {
    Expected,  // the service sends it: an answer without it is logged, and the field stays ""/0
    Optional,  // sent only when it has a value: its absence is no fault and tells nothing
    Required,  // the answer is of no use without it (a row's id, a total the window shows, the
               // one value the method is for): missing or null, the answer is refused as unreadable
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
    QString name_;
    bool success_;
    const TReplyKeyScope* outer_;
};

// The refusal of an answer that lacks a key its method requires.
class TMissingReplyKey : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Tells that the answer being read lacks `key`, which it needs as `use` says: an Expected or
// Required key is logged once per method and key for the life of the process (a list of
// 10,000 rows without it writes one line), and a Required one throws TMissingReplyKey.
void ReplyKeyMissing(const char* key, ReplyKey use);

// The member `key` of `item`, null when the answer lacks it; an absence, or the null of a
// Required key, is told first as ReplyKeyMissing tells it.
const Json::Value* ReplyMember(const Json::Value& item, const char* key, ReplyKey use);

// For tests: every method and key counts as never met, as in a fresh process.
void ForgetMissingReplyKeys();
