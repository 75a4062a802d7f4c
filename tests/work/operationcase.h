#pragma once
#include "tests/work/operationthreadtest.h"
#include "work/operations/operationthread.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// One named operation as a table row: `make` fills the operation's record as the window does
// and gives back the thread and the check of the record afterwards; what the stand-in is
// scripted to answer first (path and reply; none: its own handlers answer), the requests it
// must see in order and LastMethodResult. A row's requests are SeenRequest (only the members
// named are looked at) or ExpectedRequest (the whole body or query).
template <class Expected>
struct BasicOperationCase {
    const char* name;
    std::function<std::pair<Operation, std::function<void()>>()> make;
    ScriptedReplies scripts;
    std::vector<Expected> requests;
    int lastResult;
};
using OperationCase = BasicOperationCase<SeenRequest>;
using ExactOperationCase = BasicOperationCase<ExpectedRequest>;

// A row of `operation` on a fresh record filled by `in`, checked by `out` (either may be empty).
template <class Expected, class R>
BasicOperationCase<Expected> OperationRowOf(const char* name, Operation (*operation)(std::shared_ptr<R>),
                                            std::function<void(R&)> in, ScriptedReplies scripts,
                                            std::vector<Expected> requests, std::function<void(const R&)> out,
                                            int lastResult)
{
    auto make = [operation, in, out] {
        auto record = std::make_shared<R>();
        if (in)
            in(*record);
        std::function<void()> check = [record, out] {
            if (out)
                out(*record);
        };
        return std::make_pair(operation(record), check);
    };
    return {name, make, std::move(scripts), std::move(requests), lastResult};
}

template <class R>
OperationCase OperationRow(const char* name, Operation (*operation)(std::shared_ptr<R>),
                           std::type_identity_t<std::function<void(R&)>> in, ScriptedReplies scripts,
                           std::vector<SeenRequest> requests, std::type_identity_t<std::function<void(const R&)>> out,
                           int lastResult)
{
    return OperationRowOf<SeenRequest, R>(name, operation, std::move(in), std::move(scripts), std::move(requests),
                                          std::move(out), lastResult);
}

template <class R>
ExactOperationCase ExactOperationRow(const char* name, Operation (*operation)(std::shared_ptr<R>),
                                     std::type_identity_t<std::function<void(R&)>> in, ScriptedReplies scripts,
                                     std::vector<ExpectedRequest> requests,
                                     std::type_identity_t<std::function<void(const R&)>> out, int lastResult)
{
    return OperationRowOf<ExpectedRequest, R>(name, operation, std::move(in), std::move(scripts), std::move(requests),
                                              std::move(out), lastResult);
}

// Runs tables of named operations against the fixture's stand-in.
class OperationCaseTest : public OperationThreadTest {
protected:
    void RunCases(const std::vector<OperationCase>& cases) { RunTable(cases); }
    void RunCases(const std::vector<ExactOperationCase>& cases) { RunTable(cases); }

    // Each of `threads`, made without its record, reports and sends nothing.
    void ExpectReportsWithoutRecord(const std::vector<Operation>& threads)
    {
        for (const Operation& thread : threads) {
            ClearRequests();
            LastMethodResult = kUntouched;
            thread->SetReplyWindow(box.Id());
            RunReported(thread);
            ExpectRequestMembers({});
            EXPECT_EQ(LastMethodResult, kUntouched);
        }
    }

private:
    template <class Expected>
    void RunTable(const std::vector<BasicOperationCase<Expected>>& cases)
    {
        for (const BasicOperationCase<Expected>& c : cases) {
            SCOPED_TRACE(c.name);
            ClearRequests();
            Script(c.scripts);
            LastMethodResult = kUntouched;
            const auto [thread, check] = c.make();
            thread->SetReplyWindow(box.Id());
            RunReported(thread);
            if constexpr (std::is_same_v<Expected, SeenRequest>)
                ExpectRequestMembers(c.requests);
            else
                ExpectRequests(c.requests);
            check();
            EXPECT_EQ(LastMethodResult, c.lastResult);
        }
    }
};
