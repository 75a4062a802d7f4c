/*
 * Repeats a failed read of the user's card. Told arms the back-off, TryWhenDue starts one worker
 * once the pause has passed, and event matches the worker's reply to its try and feeds the code
 * back into Told. The counter tries_ links them: it goes out as the operation number and must come
 * back as lParam.
 */
#include "work/workers/defaultcardretry.h"

#include "core/base/log.h"
#include "core/data/userinfo.h"
#include "core/net/sessionstanding.h"
#include "core/winmsg/winmsgids.h"
#include "work/operations/cardops.h"

#include <memory>

namespace {
constexpr int kOwnCardReadFailure = 1;
constexpr int kOwnCardNone = -701;
}  // namespace

TDefaultCardRetry::TDefaultCardRetry() : registration_(this)
{}

TDefaultCardRetry::~TDefaultCardRetry() = default;

void TDefaultCardRetry::Told(int code)
{
    if (code == 0 || code == kOwnCardNone) {
        Stop();
        return;
    }
    // Tested before the two updates below; after them the codes would be equal and nothing would
    // be logged.
    if (!backOff_.Failing() || code != lastCode_)
        WriteLog(QStringLiteral("own card: could not be read (%1); it is read again by itself while that lasts, "
                                "at most every %2 s")
                     .arg(code)
                     .arg(kPauses.mostMs / 1000));
    lastCode_ = code;
    backOff_.Failed(kOwnCardReadFailure, kPauses);
}

void TDefaultCardRetry::Stop()
{
    backOff_.Reset();
    lastCode_ = 0;
    reading_ = false;
    // A reply still on its way now carries an older number: with try 3 stopped, tries_ is 4 and
    // event drops lParam 3.
    ++tries_;
}

bool TDefaultCardRetry::TryWhenDue()
{
    if (reading_ || !backOff_.Failing() || !backOff_.Due())
        return false;
    if (g_UserInfo.UserId().isEmpty()) {
        Stop();
        return false;
    }
    // The back-off stays as it is, so the overdue try starts on the first call after the refusal
    // ends.
    if (TSessionStanding::Instance().Refused())
        return false;
    reading_ = true;
    ++tries_;
    PostingOperation thread = CardOps::DefaultCardReadOnce(std::make_shared<tagDefaultCardRead>());
    thread->SetOp(tries_);
    thread->SetMessageNumber(winmsg::cardpage::kDefaultCardRead);
    thread->SetReplyWindow(registration_.Id());
    thread->Resume();
    return true;
}

bool TDefaultCardRetry::event(QEvent* e)
{
    WinMsgEvent* msg = WinMsgEvent::From(e);
    if (!msg)
        return QObject::event(e);
    const auto record = msg->payload.Take<std::shared_ptr<tagDefaultCardRead>>();
    if (msg->msg != winmsg::cardpage::kDefaultCardRead || msg->lParam != tries_ || !record || !reading_)
        return true;
    // Told does not clear this after a failure; left set, it would block every later try.
    reading_ = false;
    Told(record->code);
    emit Read(record->code, record->xml);
    return true;
}
