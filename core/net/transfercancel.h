#pragma once
#include <atomic>

// The user's cancel of the transfers the calling thread makes while a scope lives: the
// transport looks at the flag while bytes move and abandons the transfer once it is set.
// A cancelled transfer ends as one that broke off (status 0). Scopes nest: a transfer is
// cancelled when the flag of any scope around it is set (a worker whose waiting window gave
// up, and inside it a file transfer the user may stop).
class TransferCancelScope {
public:
    // A null flag cancels nothing.
    explicit TransferCancelScope(const std::atomic<bool>* flag);
    ~TransferCancelScope();
    TransferCancelScope(const TransferCancelScope&) = delete;
    TransferCancelScope& operator=(const TransferCancelScope&) = delete;

private:
    friend bool TransferCancelRequested();
    const std::atomic<bool>* flag_;
    const TransferCancelScope* outer_;
};

// While set, every transfer of the process is cancelled: those running at their next progress
// tick, later ones before they connect. The end of the program sets it (EndWorkersForExit).
void SetAllTransfersCancelled(bool cancelled);

// True when the calling thread's transfers, or all of them, have been cancelled.
bool TransferCancelRequested();
