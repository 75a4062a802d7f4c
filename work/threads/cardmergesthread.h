#pragma once
#include "records/companyrecords.h"
#include "work/threadbase.h"
#include "work/threads/progressrelay.h"

#include <atomic>
#include <optional>
#include <vector>

// One merge of a batch: the pool card that stays and the cards merged into it.
struct tagCardMerge {
    tagUnitecompanycardParam request;  // in
    std::optional<int> code;           // out: 0 merged, else why not; none when never sent
};

// Record of a batch of merges in the company's client pool, sent one after another.
struct tagCardMerges {
    std::vector<tagCardMerge> merges;    // in: the requests; out: each one's code
    TransferProgress progress;           // in, optional: merges done of all
    std::atomic<bool> stopAsked{false};  // in, from the window at any time: send no further merge
    int stopCode = 0;                    // out: the failure that ended the batch early, else 0
    bool stopped = false;                // out: the batch ended early on stopAsked
};

// Sends the merges of a batch one after another behind one wait box. A merge the service
// refused is that merge's; a failure that every later merge would meet as well (no answer, an
// expired session that the one silent login did not mend, an answer cut after the request went
// out) ends the batch and leaves the rest unsent. A stop the window asks for takes effect
// between two merges, never inside one: a merge once sent is answered or fails on its own.
// The thread's result code is the batch's stop code.
class TCardMergesThread final : public TThreadBase {
public:
    explicit TCardMergesThread(std::shared_ptr<tagCardMerges> record, WinId replyWindow = 0);

    // Whether a merge failing with `code` ends the batch rather than only itself.
    static bool EndsBatch(int code);

protected:
    void Execute() override;

private:
    std::shared_ptr<tagCardMerges> record_;
};
