#pragma once
#include "core/net/transferrecord.h"
#include <cstdint>

#include <QByteArray>
#include <QString>

class QIODevice;
class QObject;

// Whether the transport may send a request again by itself. A kept-open connection can turn
// out closed by the server after the request went out on it: the server may have acted on it
// and only the answer is missing. Only a request the service can take twice without harm
// (a read, or a write that sets a value) may then go out again on a fresh connection; any
// other goes out on a connection of its own and fails, for the user to try again.
enum class HttpResend { Never, IfUnanswered };

// The longest text reply taken when the caller names no cap of its own.
inline constexpr qint64 kDefaultReplyCap = 4 * 1024 * 1024;

// The six HTTP operations every exchange with the service goes through.
//
// Addresses: the request goes to base + path, joined as they stand (the base ends in "/").
// The base is ServerUrl() (core/net/serviceaddress.h) unless `baseOverride` is not empty.
// Only http and https addresses are accepted; https always means TLS 1.2 or later with the
// peer's certificate and host name verified against the system trust store (SSL_CERT_FILE /
// SSL_CERT_DIR, when set, name the trust store instead).
//
// Session: while the base has the origin of the service address, the session cookie
// (core/net/sessioncookie.h) is sent as the "Cookie" header and a JSESSIONID "Set-Cookie"
// of the reply replaces it. Requests to any other host neither carry nor change it.
//
// Failures never throw: they are written to the log and give the plain result named below.
// No transfer can hang: connecting is bounded, and a transfer is abandoned when it moves no
// byte for the inactivity limit, moves slower than the floor, or passes its overall deadline
// (HttpLimits); and when the calling thread's transfers are cancelled (transfercancel.h).
//
// Every operation may be called from any thread, several at a time. Progress goes to widgets
// through signals (TIDHttpWork, SetHttpWaitForm): queued from worker threads, direct when the
// transfer runs on the widget's own thread.
class IHttpTransport {
public:
    virtual ~IHttpTransport() = default;

    // POSTs `body` as UTF-8 ("Content-Type: text/plain;charset=UTF-8", "Accept: text/plain").
    // Returns the reply's bytes up to its first zero byte; empty when the exchange failed, the
    // status was not 2xx (the cookie is then left as it was) or the reply is longer than
    // `replyCap`: such a reply is refused as soon as its announced length or its bytes pass
    // the cap, and never held whole. Progress moves the wait box of SetHttpWaitForm.
    // Inactivity limit, floor and deadline: the text ones.
    virtual QByteArray HttpPostText(const QString& path, const QString& body, const QString& baseOverride = {},
                                    HttpResend resend = HttpResend::Never, qint64 replyCap = kDefaultReplyCap) = 0;

    // POSTs `body` as UTF-8 ("Content-Type: text/plain") and writes a 2xx reply's body into
    // `response`, which is rewound to position 0 afterwards. Never sends or takes the cookie.
    // A failure leaves nothing new in `response`. Limits: the text ones.
    // Resent when unanswered (it only fetches a file).
    virtual void HttpPostTextToStream(const QString& path, const QString& body, const QString& baseOverride,
                                      QIODevice* response) = 0;

    // Downloads. Each GETs base + path and writes the body of a 2xx reply into the stream
    // (an error page is never written). Returns the reply's HTTP status, or 0 when no complete
    // reply arrived (no answer, TLS refused, the transfer broke off, the stream refused bytes).
    // Callers count only 200 as success. Limits: the file ones. Resent when unanswered.
    //
    // Progress: HttpGetToStream moves the wait box of SetHttpWaitForm;
    // HttpGetToStreamWithProgress moves `progressBar` (may be null, see TIDHttpWork::Bind);
    // HttpGetWithCallback writes into record->stream, fills record->total and
    // record->received and calls `callback` (may be empty) on the calling thread.
    virtual int HttpGetToStream(const QString& path, QIODevice* response, const QString& baseOverride = {}) = 0;
    virtual int HttpGetToStreamWithProgress(const QString& path, QIODevice* response, const QString& baseOverride,
                                            QObject* progressBar) = 0;
    virtual int HttpGetWithCallback(const QString& path, taglistattachdownparam* record, TransferCallback callback,
                                    const QString& baseOverride = {}) = 0;

    // Uploads the bytes of `source` from its current position to its end, unchanged, as the
    // POST body ("Content-Type: multipart/form-data", the caller prepares the bytes). The reply
    // body is dropped. Returns the HTTP status, or 0 as for downloads; the upload counts move
    // `progressBar` (may be null). `source` must be a random-access device (a file or a buffer).
    // Resent when unanswered: a piece names its resource and start offset, so the service
    // writes the same bytes to the same place again.
    virtual int HttpPostStream(const QString& path, QIODevice* source, const QString& baseOverride,
                               QObject* progressBar) = 0;

    // Closes the connections kept open for later calls, when a session ends; a transfer still
    // running closes its own when it ends. Calls afterwards open new ones.
    virtual void CloseConnections() {}
};

// The transport the program uses: the libcurl one unless another is installed.
IHttpTransport& HttpTransport();
// Installs `t` (not owned; it must outlive its use) or, with nullptr, the libcurl transport.
void SetHttpTransport(IHttpTransport* t);
// Counts the installations: what a request met through one transport says nothing about the
// service another one reaches (a test's scripted service).
std::uint64_t HttpTransportGeneration();
