#pragma once
#include "core/winmsg/winmsgids.h"
#include "core/winmsg/workerthread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <typeindex>

// Base of the operation threads a window waits for behind a wait box. A subclass keeps the
// caller's record (std::shared_ptr, shared with the window) and an operation number, runs that
// one operation in Execute, writes its results into the record and calls NotifyDone last.
// Results never travel by callback: the report is the message, the code is ResultCode().
class TThreadBase : public WorkerThread {
public:
    int MessageNumber() const { return winmsg::WM_THREADDONE; }

    // Where NotifyDone posts; 0 (nobody) until a wait box attaches the thread.
    void SetReplyWindow(WinId w) { replyWindow_ = w; }
    WinId ReplyWindow() const { return replyWindow_; }

    // Hands the thread to the operation runner. Once only; later calls do nothing.
    void Resume();

protected:
    // Posts the bare "done" message (0, 0) to the reply window; false when that window is gone.
    bool NotifyDone();
    RequestOrigin Origin() const override { return RequestOrigin::User; }

private:
    std::atomic<WinId> replyWindow_{0};
};

// Base of the posting threads: their "done" message carries the record (wParam is its address,
// so a window running several of them tells them apart; the payload is a share of the record,
// so the record outlives the thread for the receiver) and the operation number (lParam).
class TThreadBaseP : public WorkerThread {
public:
    int Op() const { return op_; }
    void SetOp(int op) { op_ = op; }
    int MessageNumber() const { return messageNumber_; }
    void SetMessageNumber(int number) { messageNumber_ = number; }
    void SetReplyWindow(WinId w) { replyWindow_ = w; }
    WinId ReplyWindow() const { return replyWindow_; }

    // Set by the creator before Resume. The message's payload is then a std::shared_ptr<R>.
    template <class R>
    void SetRecord(std::shared_ptr<R> record)
    {
        record_ = record;
        recordType_ = typeid(R);
        share_ = [record] { return WinPayload::Of(record); };
    }
    // The record when it is an R, else null.
    template <class R>
    std::shared_ptr<R> Record() const
    {
        return recordType_ == typeid(R) ? std::static_pointer_cast<R>(record_) : nullptr;
    }
    qintptr RecordAddress() const { return reinterpret_cast<qintptr>(record_.get()); }

    // Hands the thread to the operation runner. Once only; later calls do nothing.
    void Resume();

protected:
    // Posts the message number with (record address, op) and a share of the record; false when
    // the reply window is gone (the share is dropped at once).
    bool PostResult();
    RequestOrigin Origin() const override { return RequestOrigin::User; }

private:
    std::atomic<int> op_{-1};
    std::atomic<int> messageNumber_{winmsg::WM_THREADDONE};
    std::atomic<WinId> replyWindow_{0};
    std::shared_ptr<void> record_;
    std::type_index recordType_{typeid(void)};
    std::function<WinPayload()> share_;
};
