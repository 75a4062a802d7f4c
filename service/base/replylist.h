#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A reply's list, found without parsing it: the list array of "returnValue" (the array itself,
// or its member `listKey`) holds most of a long reply, and parsed whole it would cost many times
// its bytes. Its items are parsed one at a time instead, each freed once it became a record.
struct TReplyList {
    std::string rest;                     // the reply with the list array emptied ("[]")
    std::vector<std::string_view> items;  // the text of each item, in order, inside the reply
};

// The reply split at its list; nullopt when it has no such list or holds anything this simple
// scan does not settle (a batch reply, comments, a key written with escapes or met twice, text
// that is not JSON): the caller then parses the reply whole, which judges it as before. The
// items' texts point into `reply`, which must outlive them.
std::optional<TReplyList> SplitReplyList(std::string_view reply, std::string_view listKey);
