#pragma once
#include "core/net/httptransport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <mutex>

namespace testsupport {

// A recording stand-in for the HTTP transport. While it exists it is the installed transport
// (HttpTransport() returns it); its destructor restores the libcurl one.
//
//   testsupport::FakeHttpTransport http;
//   http.PushText(R"({"returnCode":0})");
//   ... code under test calls HttpTransport().HttpPostText("login", body) ...
//   EXPECT_EQ(http.Calls().at(0).body, expectedUtf8Body);
//
// Replies are used in the order pushed; when none is left, `handler` answers, and without
// one every call fails (status 0, empty text). Status 0 stands for a transfer that failed.
// Only a 2xx reply's body within the caller's cap reaches the caller, as with the real
// transport. Thread-safe.
class FakeHttpTransport : public IHttpTransport {
public:
    enum class Op { PostText, PostTextToStream, GetToStream, GetToStreamWithProgress, GetWithCallback, PostStream };

    struct Call {
        Op op;
        QString path;
        QString baseOverride;
        QByteArray body;  // the UTF-8 text posted, or the bytes uploaded; empty for downloads
        HttpResend resend = HttpResend::IfUnanswered;  // what a text post allowed
        qint64 replyCap = 0;                           // the longest reply a text post took
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        bool unanswered = false;  // a text post went out whole and its answer was cut
    };

    FakeHttpTransport();
    ~FakeHttpTransport() override;
    FakeHttpTransport(const FakeHttpTransport&) = delete;
    FakeHttpTransport& operator=(const FakeHttpTransport&) = delete;

    void Push(Reply reply);
    void PushText(const QString& text) { Push({200, text.toUtf8()}); }
    // Answers calls once the queue is empty.
    void SetHandler(std::function<Reply(const Call&)> handler);

    QList<Call> Calls() const;
    void ClearCalls();

    QByteArray HttpPostText(const QString& path, const QString& body, const QString& baseOverride = {},
                            HttpResend resend = HttpResend::Never, qint64 replyCap = kDefaultReplyCap) override;
    void HttpPostTextToStream(const QString& path, const QString& body, const QString& baseOverride,
                              QIODevice* response) override;
    int HttpGetToStream(const QString& path, QIODevice* response, const QString& baseOverride = {}) override;
    int HttpGetToStreamWithProgress(const QString& path, QIODevice* response, const QString& baseOverride,
                                    QObject* progressBar) override;
    int HttpGetWithCallback(const QString& path, taglistattachdownparam* record, TransferCallback callback,
                            const QString& baseOverride = {}) override;
    int HttpPostStream(const QString& path, QIODevice* source, const QString& baseOverride,
                       QObject* progressBar) override;

private:
    Reply Answer(Call call);

    mutable std::mutex mutex_;
    std::deque<Reply> replies_;
    std::function<Reply(const Call&)> handler_;
    QList<Call> calls_;
};

}  // namespace testsupport
