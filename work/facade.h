#pragma once
#include "core/base/globals.h"
#include "core/text/resultcodes.h"
#include "service/base/basemethod.h"

#include <QString>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// The steps every service facade shares, written once over any method class M with
//   bool Execute();                 transport and parsing succeeded, whatever the code
//   int GetReturnCode();            code of the first reply element, -10000 without one
//   Ptr GetItem(int i);             an owning, nullable pointer to reply item i (null past the end)
//   int GetItemCount();             items of the first element (0 or -10000 without)
//   int GetTotalCount();            "tcount" of the first element
// A facade builds its request, creates the method, calls one of the forms below and returns.
// It never throws and never shows anything: the caller words the code, which the facade
// leaves in ThreadMethodResult (and LastMethodResult).
namespace facade {

// How a facade writes its code (SetMethodResult).
enum class ResultWrite {
    Always,     // the reply code, or the failure's code (FailureCode) when the request failed
    OnReply,    // only when a reply came (a failed request leaves the value)
    OnFailure,  // only the failure's code when the request failed
    Never,
};

struct Reply {
    bool performed = false;           // Execute succeeded
    int code = kResultRequestFailed;  // reply code, or the failure's code (FailureCode)
};

template <class M>
using ItemPtr = decltype(std::declval<M&>().GetItem(0));

// The code of a request that got no usable reply: a create done without naming what it made;
// unknown outcome when it may have been done (whatever else went wrong); an unreadable answer
// when one came that is no reply of the method; an answer too large for the method; the
// service's HTTP error with its status; else a failed request.
template <class M>
int FailureCode(const M& method)
{
    if constexpr (requires { method.LastFailure(); }) {
        if (method.LastFailure() == TBaseMethod::Failure::MadeWithoutId)
            return kResultMadeWithoutId;
    }
    if constexpr (requires { method.OutcomeUnknown(); }) {
        if (method.OutcomeUnknown())
            return kResultOutcomeUnknown;
    }
    if constexpr (requires { method.LastFailure(); }) {
        if (method.LastFailure() == TBaseMethod::Failure::Unreadable)
            return kResultUnreadableAnswer;
        if (method.LastFailure() == TBaseMethod::Failure::TooLarge)
            return kResultAnswerTooLarge;
        if (method.LastFailure() == TBaseMethod::Failure::ServiceStatus)
            return ServiceStatusCode(method.FailureStatus());
    }
    return kResultRequestFailed;
}

// Runs the method once and records its code as `write` says.
template <class M>
Reply Perform(M& method, ResultWrite write = ResultWrite::Always)
{
    Reply r;
    r.performed = method.Execute();
    r.code = r.performed ? method.GetReturnCode() : FailureCode(method);
    const bool store = write == ResultWrite::Always || (write == ResultWrite::OnReply && r.performed)
        || (write == ResultWrite::OnFailure && !r.performed);
    if (store)
        SetMethodResult(r.code);
    return r;
}

// Every item of the reply, in order.
template <class M>
std::vector<ItemPtr<M>> Items(M& method)
{
    std::vector<ItemPtr<M>> items;
    const int count = method.GetItemCount();
    for (int i = 0; i < count; ++i) {
        if (auto item = method.GetItem(i))
            items.push_back(std::move(item));
    }
    return items;
}

// Flag form: performed and the code is 0 or one of `accepted`.
template <class M>
bool Flag(M& method, std::initializer_list<int> accepted = {}, ResultWrite write = ResultWrite::Always)
{
    const Reply r = Perform(method, write);
    return r.performed && (r.code == 0 || std::find(accepted.begin(), accepted.end(), r.code) != accepted.end());
}

// Item form: the first item when the code is 0, else null.
template <class M>
ItemPtr<M> Item(M& method, ResultWrite write = ResultWrite::Always)
{
    const Reply r = Perform(method, write);
    if (!r.performed || r.code != 0)
        return {};
    return method.GetItem(0);
}

// List form: every item when the code is 0 (possibly none), else nullopt. `total` receives
// the reply's tcount on success and is left alone otherwise.
template <class M>
std::optional<std::vector<ItemPtr<M>>> List(M& method, int* total = nullptr)
{
    const Reply r = Perform(method);
    if (!r.performed || r.code != 0)
        return std::nullopt;
    if (total)
        *total = method.GetTotalCount();
    return Items(method);
}

// List-or-null form: as List, but nullopt also for an empty reply.
template <class M>
std::optional<std::vector<ItemPtr<M>>> ListOrNull(M& method, int* total = nullptr)
{
    auto items = List(method, total);
    if (items && items->empty())
        return std::nullopt;
    return items;
}

// Text form: one field of the first item; empty on any failure or without item.
template <class M, class Field>
QString Text(M& method, Field field)
{
    auto item = Item(method);
    return item ? QString(field(*item)) : QString();
}

// Code form: the code itself, also stored.
template <class M>
int Code(M& method)
{
    return Perform(method).code;
}

}  // namespace facade
