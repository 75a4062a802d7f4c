#pragma once
#include "work/threadbase.h"

#include <functional>
#include <memory>

// What a named operation (GroupOps, OrgOps, ComdocOps) hands its window: the thread to run
// behind the wait box. The window shares the operation's record with it and reads the record
// once the wait box reports that the thread has ended.
using Operation = std::shared_ptr<TThreadBase>;
using PostingOperation = std::shared_ptr<TThreadBaseP>;

// Runs one named operation's work on a pooled worker and reports with NotifyDone, also when
// the work failed, so that no wait box waits for a report that never comes.
class TOperationThread final : public TThreadBase {
public:
    explicit TOperationThread(std::function<void()> work) : work_(std::move(work)) {}

protected:
    void Execute() override;

private:
    const std::function<void()> work_;
};

// The same for an operation whose report carries its record (PostResult: wParam the record's
// address, lParam `tag`, the payload a share of the record), so that a window running several
// tells them apart.
class TPostingOperationThread final : public TThreadBaseP {
public:
    template <class R>
    TPostingOperationThread(int tag, std::shared_ptr<R> record, std::function<void()> work) : work_(std::move(work))
    {
        SetOp(tag);
        SetRecord(std::move(record));
    }

protected:
    void Execute() override;

private:
    const std::function<void()> work_;
};
