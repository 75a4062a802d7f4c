/*
 * Runs one history query on a thread with its own client. Execute logs in, lets QueryHistory read
 * the answer under one overall deadline, reports to the reply window and then disconnects. The
 * request is shared with the caller, so the thread writes its rows in a single step, once the
 * answer is complete.
 */
#include "message/history/historythread.h"

#include "core/base/log.h"
#include "core/winmsg/winmsgids.h"

#include <QDeadlineTimer>

#include <algorithm>

TTcpNewWaitThread::TTcpNewWaitThread(std::shared_ptr<TTcpConnState> state,
                                     std::shared_ptr<tagHistoryQueryParam> request, int answerLimitMs)
    : TTcpNewBaseThread(state), request_(std::move(request)), answerLimitMs_(answerLimitMs)
{
    ownConnection = 1;
    client = state_->CreateTcpMsgClient();
}

void TTcpNewWaitThread::Execute()
{
    if (client && LoginSecondOnly())
        QueryHistory();
    // lParam is -1 after success and failure alike; only the row lists in the request show which
    // it was. The thread does not touch the request after this call.
    PostWinMessage(replyWindow_, winmsg::WM_THREADDONE, reinterpret_cast<qintptr>(request_.get()), -1,
                   WinPayload::Of(request_));
    if (client)
        client->Disconnect();
}

bool TTcpNewWaitThread::QueryHistory()
{
    const QDeadlineTimer deadline(answerLimitMs_);
    WritePacket(BuildHistoryQuery(*request_));  // a failed write shows up as a failed read
    // The rows live here until the answer is complete; a failed answer frees them with it.
    THistoryAnswer answer(*request_);
    const int readLimit = state_->Options().readTimeoutMs;
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left == 0) {
            WriteLog(QStringLiteral("history query: time limit reached"));
            return false;
        }
        // With a read time-out of 30000 ms and 4000 ms left, this read is given 4000.
        client->SetReadTimeout(int(std::min<qint64>(readLimit, left)));
        QByteArray frame;
        if (!ReadPacket(frame))
            return false;
        switch (answer.Take(frame)) {
        case THistoryAnswer::Step::More: continue;
        case THistoryAnswer::Step::Done: answer.HandOver(*request_); return true;
        case THistoryAnswer::Step::Failed:
            WriteLog(QStringLiteral("history query: answer longer than the page"));
            return false;
        }
    }
}
