#pragma once
#include "tests/work/operationthreadtest.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// One operation of an operation thread as a table row: the record's inputs, what the stand-in
// is scripted to answer first (path and reply; none: its own handlers answer), the requests
// it must see in order, the checks of the record afterwards and LastMethodResult.
template <class R, class Op>
struct MethodThreadCase {
    const char* name;
    Op op;
    std::function<void(R&)> in;
    ScriptedReplies scripts;
    std::vector<SeenRequest> requests;
    std::function<void(const R&)> out;
    int lastResult;
};

// Operation tables whose rows name only the request members that matter.
class MethodThreadTest : public OperationThreadTest {
protected:
    // Starts the thread made by `make` (given the window id) and checks its one report.
    void RunThread(const std::function<std::shared_ptr<TThreadBase>(WinId)>& make) { RunReported(make(box.Id())); }

    // Runs every row on a fresh record with a thread made by `make`(op, record, window).
    template <class R, class Op, class Make>
    void RunCases(const std::vector<MethodThreadCase<R, Op>>& cases, Make make)
    {
        for (const MethodThreadCase<R, Op>& c : cases) {
            SCOPED_TRACE(c.name);
            ClearRequests();
            Script(c.scripts);
            LastMethodResult = kUntouched;
            auto record = std::make_shared<R>();
            if (c.in)
                c.in(*record);
            RunThread([&](WinId w) -> std::shared_ptr<TThreadBase> { return make(c.op, record, w); });
            ExpectRequestMembers(c.requests);
            if (c.out)
                c.out(*record);
            EXPECT_EQ(LastMethodResult, c.lastResult);
        }
    }
};
