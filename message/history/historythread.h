#pragma once
#include "message/conn/tcpbasethread.h"
#include "message/history/historyquery.h"

#include <memory>

// The longest the answer to a history query may take from the query on; a read waits no
// longer than what is left of it. The login before it is bounded by the login time-outs.
inline constexpr int kHistoryAnswerLimitMs = 60000;

// Fetches one page of a conversation's history on a connection of its own: connect, hand
// shake, second login with the current session, one query, the answer up to its end marker.
// The shared connection is not touched. Reports WM_THREADDONE (1034) to its reply window with
// wParam the record's address and a share of the record, in every case; the rows are in the
// record only when the whole answer arrived.
class TTcpNewWaitThread : public TTcpNewBaseThread {
public:
    TTcpNewWaitThread(std::shared_ptr<TTcpConnState> state, std::shared_ptr<tagHistoryQueryParam> request,
                      int answerLimitMs = kHistoryAnswerLimitMs);

    void SetReplyWindow(WinId w) { replyWindow_ = w; }
    // True when the end marker arrived and the rows were handed to the record.
    bool QueryHistory();

protected:
    void Execute() override;

private:
    std::shared_ptr<tagHistoryQueryParam> request_;
    const int answerLimitMs_;
    std::atomic<WinId> replyWindow_{0};
};
