/*
 * Answers each HTTP operation from memory: the call is recorded, a reply is picked, and its status
 * and body become what the caller gets. Every operation goes through Answer, which takes the
 * oldest queued reply, else asks the handler, else yields status 0. Downloads and
 * HttpPostTextToStream pass that reply to Deliver, while HttpPostText applies the cap itself and
 * sets the last-post state. One mutex guards the queue, the handler and the call list.
 */
#include "tests/common/fakehttptransport.h"

#include "core/net/httpwork.h"
#include "core/net/postoutcome.h"

#include <QIODevice>

namespace testsupport {
namespace {
bool Is2xx(int status)
{
    return status >= 200 && status < 300;
}

// Writes a 2xx body into `sink` with the begin and count events a real transfer gives.
int Deliver(const FakeHttpTransport::Reply& reply, QIODevice* sink, TIDHttpWork* work)
{
    if (!Is2xx(reply.status))
        return reply.status;
    if (work)
        work->OnWorkBegin(reply.body.size());
    // A short or failed write turns a 2xx into status 0 and OnWork is not reported; a null sink
    // skips the write and keeps the status.
    if (sink && sink->write(reply.body) != reply.body.size())
        return 0;
    if (work)
        work->OnWork(reply.body.size());
    return reply.status;
}
}  // namespace

FakeHttpTransport::FakeHttpTransport()
{
    SetHttpTransport(this);
}

FakeHttpTransport::~FakeHttpTransport()
{
    SetHttpTransport(nullptr);
}

void FakeHttpTransport::Push(Reply reply)
{
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(reply));
}

void FakeHttpTransport::SetHandler(std::function<Reply(const Call&)> handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

QList<FakeHttpTransport::Call> FakeHttpTransport::Calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void FakeHttpTransport::ClearCalls()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
}

FakeHttpTransport::Reply FakeHttpTransport::Answer(Call call)
{
    std::function<Reply(const Call&)> handler;
    {
        std::lock_guard lock(mutex_);
        calls_.append(call);
        if (!replies_.empty()) {
            Reply reply = std::move(replies_.front());
            replies_.pop_front();
            return reply;
        }
        // Copied so that the handler runs with the mutex released: it may call Push or Calls
        // itself, which would deadlock under this non-recursive lock.
        handler = handler_;
    }
    return handler ? handler(call) : Reply{0, {}};
}

QByteArray FakeHttpTransport::HttpPostText(const QString& path, const QString& body, const QString& baseOverride,
                                           HttpResend resend, qint64 replyCap)
{
    const Reply reply = Answer({Op::PostText, path, baseOverride, body.toUtf8(), resend, replyCap});
    SetLastPostUnanswered(reply.unanswered);
    // A body exactly at the cap passes. With a cap of 10, an 11-byte body at status 200 gives last
    // status 0, too-large true and an empty result; at status 500 too-large is false.
    const bool refused = reply.body.size() > replyCap;
    SetLastPostStatus(refused ? 0 : reply.status);
    SetLastPostTooLarge(refused && Is2xx(reply.status));
    if (!Is2xx(reply.status) || refused)
        return {};
    // The text ends at its first NUL byte, but the cap above counted the whole body.
    const qsizetype zero = reply.body.indexOf('\0');
    return zero >= 0 ? reply.body.left(zero) : reply.body;
}

void FakeHttpTransport::HttpPostTextToStream(const QString& path, const QString& body, const QString& baseOverride,
                                             QIODevice* response)
{
    Deliver(Answer({Op::PostTextToStream, path, baseOverride, body.toUtf8()}), response, nullptr);
    // Writing leaves the position after the body; the caller reads from the start.
    response->seek(0);
}

int FakeHttpTransport::HttpGetToStream(const QString& path, QIODevice* response, const QString& baseOverride)
{
    return Deliver(Answer({Op::GetToStream, path, baseOverride, {}}), response, nullptr);
}

int FakeHttpTransport::HttpGetToStreamWithProgress(const QString& path, QIODevice* response,
                                                   const QString& baseOverride, QObject* progressBar)
{
    TIDHttpWork work;
    work.Bind(progressBar);
    return Deliver(Answer({Op::GetToStreamWithProgress, path, baseOverride, {}}), response, &work);
}

int FakeHttpTransport::HttpGetWithCallback(const QString& path, taglistattachdownparam* record,
                                           TransferCallback callback, const QString& baseOverride)
{
    TIDHttpWork work;
    work.SetTransfer(record, std::move(callback));
    return Deliver(Answer({Op::GetWithCallback, path, baseOverride, {}}), record->stream, &work);
}

int FakeHttpTransport::HttpPostStream(const QString& path, QIODevice* source, const QString& baseOverride,
                                      QObject* progressBar)
{
    const QByteArray bytes = source->readAll();
    TIDHttpWork work;
    work.Bind(progressBar);
    // Progress is reported before the reply is picked, so an upload answered with an error still
    // counts all its bytes.
    work.OnWorkBegin(bytes.size());
    work.OnWork(bytes.size());
    return Answer({Op::PostStream, path, baseOverride, bytes}).status;
}

}  // namespace testsupport
