#pragma once
#include <atomic>

// The user's cancel of the file transfers the calling thread makes while a scope lives: the
// transport looks at the flag while bytes move and abandons the transfer once it is set.
// A cancelled transfer ends as one that broke off (status 0).
class TransferCancelScope {
public:
    // A null flag cancels nothing.
    explicit TransferCancelScope(const std::atomic<bool>* flag);
    ~TransferCancelScope();
    TransferCancelScope(const TransferCancelScope&) = delete;
    TransferCancelScope& operator=(const TransferCancelScope&) = delete;

private:
    const std::atomic<bool>* previous_;
};

// While set, every transfer of the process is cancelled: those running at their next progress
// tick, later ones before they connect. The end of the program sets it (EndWorkersForExit).
void SetAllTransfersCancelled(bool cancelled);

// True when the calling thread's transfers, or all of them, have been cancelled.
bool TransferCancelRequested();
