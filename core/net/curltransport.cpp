/*
 * Performs the HTTP operations over libcurl. A public method fills an Exchange with address,
 * limits, body and destination and gives it to Run, which borrows a pooled handle, sets the
 * options and blocks in easy_perform. During that call libcurl enters the On... callbacks, which
 * share the Exchange through their userdata pointer: they move bytes, update counters and store a
 * reason in `error` before stopping a transfer. Afterwards the method turns status and error into
 * its result, logs failures and, where the address allows it, passes the reply's headers on for
 * the session cookie.
 */
#include "core/net/curltransport.h"

#include "core/net/transfercancel.h"

#include "core/base/log.h"
#include "core/net/curlapi.h"
#include "core/net/curlhandlepool.h"
#include "core/net/httpwork.h"
#include "core/net/postoutcome.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"

#include <QIODevice>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {
using SteadyClock = std::chrono::steady_clock;

// Files posted for (HttpPostTextToStream) are buffered in memory up to this.
constexpr qint64 kMaxBufferedFile = 256 * 1024 * 1024;

bool Is2xx(long status)
{
    return status >= 200 && status < 300;
}

// Where the begin and count events of one direction of a transfer go.
struct Progress {
    std::function<void(std::int64_t)> begin;
    std::function<void(std::int64_t)> work;
};

Progress ModuleProgress()
{
    return {&HttpModuleWorkBegin, &HttpModuleWork};
}

Progress WorkProgress(TIDHttpWork& work)
{
    // Both lambdas refer to `work`, so it must outlive the Progress; the callers keep it on their
    // stack until the transfer is over.
    return {[&work](std::int64_t n) { work.OnWorkBegin(n); }, [&work](std::int64_t n) { work.OnWork(n); }};
}

// The floor on progress of one direction (HttpLimits): windows start at its first byte.
struct ProgressFloor {
    bool started = false;
    SteadyClock::time_point windowStart;
    qint64 atWindowStart = 0;

    // False when the window that just ended moved bytes, but fewer than the floor.
    bool Holds(qint64 count, bool inFlight, SteadyClock::time_point now, int windowMs, qint64 floorBytes)
    {
        if (floorBytes <= 0 || windowMs <= 0)
            return true;
        if (!started) {
            if (count > 0) {
                started = true;
                windowStart = now;
                // The bytes of the first sighting are the baseline and do not count towards the
                // first window.
                atWindowStart = count;
            }
            return true;
        }
        // A window is judged at the first tick after its time is up, so it can run somewhat longer
        // than windowMs.
        if (now - windowStart < std::chrono::milliseconds(windowMs))
            return true;
        const qint64 moved = count - atWindowStart;
        windowStart = now;
        atWindowStart = count;
        // With a floor of 4096 bytes, a window going from 1000 to 3000 moved 2000 and fails; one
        // that stays at 1000 moved 0 and passes here. A direction that has finished passes
        // whatever it moved.
        return !inFlight || moved == 0 || moved >= floorBytes;
    }
};

// One request and what came back.
struct Exchange {
    QString base;
    QString path;
    QByteArray contentType;
    QByteArray accept;
    // Governs both directions: whether the cookie is sent, and whether one from the reply is
    // taken.
    bool withCookie = false;
    int inactivityMs = 0;
    int deadlineMs = 0;
    int floorWindowMs = 0;
    qint64 floorBytes = 0;
    HttpResend resend = HttpResend::IfUnanswered;

    // The Exchange owns none of the objects it points to; they must live until Run returns.
    const QByteArray* postFields = nullptr;  // POST body in memory,
    QIODevice* upload = nullptr;             // or read from the device's current position
    qint64 uploadSize = 0;
    const Progress* uploadProgress = nullptr;

    QIODevice* sink = nullptr;     // body of a 2xx reply
    QByteArray* buffer = nullptr;  // or: buffered, bounded by bufferCap
    qint64 bufferCap = 0;
    bool overCap = false;  // the reply was refused for passing bufferCap
    const Progress* downloadProgress = nullptr;

    // Results.
    long status = 0;
    QByteArray statusLine;
    QList<QByteArray> headers;  // of the last reply, in order
    QString error;              // empty when the transfer completed
    bool bodySent = false;      // every byte of the request body went out

    // Transfer state.
    qint64 uploadStart = 0;
    // For a device, the bytes handed to libcurl; for a body in memory, the bytes libcurl reports
    // as uploaded.
    qint64 sent = 0;
    qint64 received = 0;
    SteadyClock::time_point start;
    SteadyClock::time_point lastActivity;
    ProgressFloor uploadFloor;
    ProgressFloor downloadFloor;
    // Set only while Run is transferring; the callbacks need it to query libcurl.
    CURL* handle = nullptr;

    void Touch() { lastActivity = SteadyClock::now(); }
};

// libcurl calls this once per header line, with an empty line ending each reply's headers.
// Returning anything but the length received aborts the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* userdata)
{
    auto& x = *static_cast<Exchange*>(userdata);
    const size_t length = size * count;
    x.Touch();
    QByteArray line(data, static_cast<qsizetype>(length));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        // A new reply (an interim one may come first): only the last one's headers count.
        x.headers.clear();
        x.statusLine = line;
        return length;
    }
    if (!line.isEmpty()) {
        x.headers.append(line);
        return length;
    }
    long status = 0;
    Curl()->easy_getinfo(x.handle, CURLINFO_RESPONSE_CODE, &status);
    // An interim reply such as 100 is not the answer, so its status is not stored and no progress
    // begins.
    if (status < 200)
        return length;
    // Must be stored before the body arrives, since OnBody uses it to decide between keeping and
    // dropping bytes.
    x.status = status;
    if (!Is2xx(status))
        return length;
    // Stays negative when the server announces no length; progress then begins with 0.
    curl_off_t announced = -1;
    Curl()->easy_getinfo(x.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (x.buffer && announced > 0) {
        // Refused before a byte of it is held; one that fits is held in one piece.
        if (announced > x.bufferCap) {
            x.overCap = true;
            x.error = QStringLiteral("reply of %1 bytes is larger than %2 bytes").arg(announced).arg(x.bufferCap);
            // The line passed in is not empty, so 0 differs from its length and makes libcurl
            // stop; the reason set above survives in Run.
            return 0;
        }
        x.buffer->reserve(static_cast<qsizetype>(announced));
    }
    if (x.downloadProgress)
        x.downloadProgress->begin(announced > 0 ? announced : 0);
    return length;
}

size_t OnBody(char* data, size_t size, size_t count, void* userdata)
{
    auto& x = *static_cast<Exchange*>(userdata);
    const qint64 length = static_cast<qint64>(size * count);
    x.Touch();
    // Dropped bytes count as activity but not in `received`, so the floor never starts for an
    // error page; the inactivity limit and the deadline still bound it.
    if (!Is2xx(x.status))
        return static_cast<size_t>(length);  // an error page is read and dropped
    if (x.buffer) {
        // With a cap of 4194304 and 4194000 bytes held, a piece of 1000 would make 4195000 and is
        // refused whole.
        if (x.buffer->size() + length > x.bufferCap) {
            x.overCap = true;
            x.error = QStringLiteral("reply larger than %1 bytes").arg(x.bufferCap);
            return 0;
        }
        // A reply of no announced length is held in one piece reserved up to its cap at its first
        // bytes: its pages become resident only as bytes arrive. Grown by doubling, each outgrown
        // piece stayed resident beside the next (the allocator keeps freed heap memory), nearly
        // twice the cap at the peak.
        if (x.buffer->size() + length > x.buffer->capacity())
            x.buffer->reserve(x.bufferCap);
        x.buffer->append(data, length);
    }
    // A short write counts as a failure too, because the stream would otherwise miss bytes in the
    // middle.
    if (x.sink && x.sink->write(data, length) != length) {
        x.error = QStringLiteral("cannot write the reply: ") + x.sink->errorString();
        return 0;
    }
    x.received += length;
    if (x.downloadProgress)
        x.downloadProgress->work(x.received);
    return static_cast<size_t>(length);
}

size_t OnUploadRead(char* data, size_t size, size_t count, void* userdata)
{
    auto& x = *static_cast<Exchange*>(userdata);
    // Never reads past the size announced to the server, even if the file has grown since.
    const qint64 wanted = std::min<qint64>(static_cast<qint64>(size * count), x.uploadSize - x.sent);
    if (wanted <= 0)
        return 0;
    const qint64 n = x.upload->read(data, wanted);
    // Bytes are still owed here, so an early end of the device is as much an error as a failed
    // read: the announced length could not be met.
    if (n <= 0) {
        x.error = QStringLiteral("cannot read the upload: ") + x.upload->errorString();
        return CURL_READFUNC_ABORT;
    }
    x.Touch();
    x.sent += n;
    if (x.uploadProgress)
        x.uploadProgress->work(x.sent);
    return static_cast<size_t>(n);
}

// libcurl rewinds the body when it has to send it again on a fresh connection.
int OnUploadSeek(void* userdata, curl_off_t offset, int origin)
{
    auto& x = *static_cast<Exchange*>(userdata);
    // Offsets count from the start of the body, not of the device: for an upload begun at position
    // 1000, offset 0 seeks back to 1000.
    if (origin != SEEK_SET || offset < 0 || offset > x.uploadSize || !x.upload->seek(x.uploadStart + offset))
        return CURL_SEEKFUNC_FAIL;
    // OnUploadRead works out the remaining bytes from `sent`, so it has to follow the device back.
    x.sent = offset;
    return CURL_SEEKFUNC_OK;
}

// libcurl calls this repeatedly during a transfer, also while no data moves, which is what lets
// the time limits take effect on a silent connection. A non-zero result aborts the transfer.
int OnTick(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto& x = *static_cast<Exchange*>(userdata);
    if (TransferCancelRequested()) {
        x.error = QStringLiteral("cancelled by the user");
        return 1;
    }
    // A body in memory has no read callback, so its progress is taken from libcurl's upload count;
    // ticks without new bytes must not refresh the activity time.
    if (x.postFields && uploaded > x.sent) {
        x.Touch();
        x.sent = uploaded;
        if (x.uploadProgress)
            x.uploadProgress->work(x.sent);
    }
    const auto now = SteadyClock::now();
    // Checked before the connection test below, so time spent connecting counts towards the
    // deadline.
    if (x.deadlineMs > 0 && now - x.start >= std::chrono::milliseconds(x.deadlineMs)) {
        x.error = QStringLiteral("not done within %1 ms").arg(x.deadlineMs);
        return 1;
    }
    curl_off_t connected = 0;
    // Remains 0 until the connection, including any TLS handshake, is ready for the request.
    Curl()->easy_getinfo(x.handle, CURLINFO_PRETRANSFER_TIME_T, &connected);
    if (connected == 0) {
        x.Touch();  // still connecting: the connect time-out is in charge
        return 0;
    }
    // Becomes false once the whole body is out, so waiting for the answer is not held against the
    // upload floor.
    const bool uploading = (x.postFields || x.upload) && x.sent < x.uploadSize;
    if (!x.uploadFloor.Holds(x.sent, uploading, now, x.floorWindowMs, x.floorBytes)
        || !x.downloadFloor.Holds(x.received, true, now, x.floorWindowMs, x.floorBytes)) {
        x.error = QStringLiteral("fewer than %1 bytes moved in %2 ms").arg(x.floorBytes).arg(x.floorWindowMs);
        return 1;
    }
    const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - x.lastActivity);
    // With a limit of 30000, a pause of 29999 ms goes on and one of 30000 ms ends the transfer.
    if (idle.count() < x.inactivityMs)
        return 0;
    x.error = QStringLiteral("no data moved for %1 ms").arg(x.inactivityMs);
    return 1;
}

QString EffectiveBase(const QString& baseOverride)
{
    return baseOverride.isEmpty() ? ServerUrl() : baseOverride;
}

// base + path as they stand, encoded for the wire; empty unless it is an http(s) address.
QByteArray RequestUrl(const QString& base, const QString& path)
{
    // Only the base is trimmed. Tolerant parsing accepts characters such as a space, which
    // toEncoded() then writes as %20.
    const QUrl url(base.trimmed() + path, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url.toEncoded();
}

// Runs the exchange; false when no complete reply arrived (x.error says why).
bool Run(Exchange& x, const HttpLimits& limits)
{
    const QByteArray url = RequestUrl(x.base, x.path);
    if (url.isEmpty()) {
        x.error = QStringLiteral("not an http or https address: ") + x.base + x.path;
        return false;
    }
    if (TransferCancelRequested()) {
        x.error = QStringLiteral("cancelled before it started");
        return false;
    }
    // Goes back to the pool on every way out of this function, so nothing set on it may point at
    // locals after that.
    CurlHandlePool::Handle handle = CurlHandlePool::Take();
    if (!handle) {
        x.error = QStringLiteral("libcurl could not start a transfer");
        return false;
    }
    const CurlApi& curl = *Curl();  // loaded: there is a handle
    CURL* h = handle.get();
    x.handle = h;
    char errorText[CURL_ERROR_SIZE] = {};

    // libcurl copies string options such as this one, but not the POST body, the header list or
    // the error buffer set below.
    curl.easy_setopt(h, CURLOPT_URL, url.constData());
    curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    // Keeps libcurl from using signals for time-outs, which would be unsafe with transfers on
    // several threads.
    curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // libcurl sends a request again, unasked, when the kept-open connection it used closes
    // before any answer; on a connection opened for the request it never does.
    if (x.resend == HttpResend::Never)
        curl.easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    curl.easy_setopt(h, CURLOPT_USERAGENT, "tesvoffice");
    curl.easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    // easy_setopt is variadic and reads a long for numeric options, so an int has to be cast and
    // literals need their L.
    curl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
    curl.easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate matches the host name; verifying the peer alone would accept
    // a valid certificate of another host.
    curl.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl has its own compiled-in trust store; the OpenSSL variables must win over it.
    const QByteArray caFile = qgetenv("SSL_CERT_FILE");
    if (!caFile.isEmpty())
        curl.easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    const QByteArray caDir = qgetenv("SSL_CERT_DIR");
    if (!caDir.isEmpty())
        curl.easy_setopt(h, CURLOPT_CAPATH, caDir.constData());

    curl.easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl.easy_setopt(h, CURLOPT_HEADERDATA, &x);
    curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
    curl.easy_setopt(h, CURLOPT_WRITEDATA, &x);
    curl.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnTick);
    curl.easy_setopt(h, CURLOPT_XFERINFODATA, &x);
    // Progress calls are off by default; without this OnTick would not run, and with it
    // cancellation, deadline, floor and inactivity limit.
    curl.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    curl_slist* headers = nullptr;
    if (!x.contentType.isEmpty())
        headers = curl.slist_append(headers, ("Content-Type: " + x.contentType).constData());
    if (!x.accept.isEmpty())
        headers = curl.slist_append(headers, ("Accept: " + x.accept).constData());
    if (x.withCookie) {
        const QByteArray cookie = SessionCookie();
        if (!cookie.isEmpty())
            headers = curl.slist_append(headers, ("Cookie: " + cookie).constData());
    }
    // A header name without a value removes that header. libcurl could otherwise announce a larger
    // POST with "Expect: 100-continue" and hold the body back for an interim reply.
    headers = curl.slist_append(headers, "Expect:");
    curl.easy_setopt(h, CURLOPT_HTTPHEADER, headers);

    if (x.postFields) {
        x.uploadSize = x.postFields->size();
        // libcurl keeps this pointer without copying, so the caller's bytes must stay unchanged
        // until easy_perform returns.
        curl.easy_setopt(h, CURLOPT_POSTFIELDS, x.postFields->constData());
        // An explicit size keeps libcurl from measuring the body up to its first zero byte.
        curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x.uploadSize));
        if (x.uploadProgress)
            x.uploadProgress->begin(x.uploadSize);
    } else if (x.upload) {
        // The body may begin in the middle of the device; OnUploadSeek needs this position to
        // rewind to the right place.
        x.uploadStart = x.upload->pos();
        curl.easy_setopt(h, CURLOPT_POST, 1L);
        curl.easy_setopt(h, CURLOPT_READFUNCTION, &OnUploadRead);
        curl.easy_setopt(h, CURLOPT_READDATA, &x);
        curl.easy_setopt(h, CURLOPT_SEEKFUNCTION, &OnUploadSeek);
        curl.easy_setopt(h, CURLOPT_SEEKDATA, &x);
        // Lets libcurl send a Content-Length; with the size unknown it would use chunked encoding.
        curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x.uploadSize));
        if (x.uploadProgress)
            x.uploadProgress->begin(x.uploadSize);
    } else {
        curl.easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    // Both clocks start right before the transfer, so the setup above uses up none of the limits.
    x.start = SteadyClock::now();
    x.Touch();
    const CURLcode code = curl.easy_perform(h);
    curl_off_t uploaded = 0;
    curl.easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    // For a body of 500 bytes, 500 uploaded means the server may have received all of it, while
    // 499 means it cannot have. The second condition keeps a GET, with its size of 0, from
    // counting as sent.
    x.bodySent = uploaded >= x.uploadSize && (x.postFields || x.upload);
    // The handle outlives this call in the pool, so the list about to be freed and the local error
    // buffer are detached first.
    curl.easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl.easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl.slist_free_all(headers);
    x.handle = nullptr;
    if (code == CURLE_OK)
        return true;
    // A reason stored by a callback is more exact than libcurl's text, which would only say that a
    // callback stopped the transfer.
    if (x.error.isEmpty())
        x.error = QString::fromUtf8(errorText[0] ? errorText : curl.easy_strerror(code));
    return false;
}

QString FailureText(const Exchange& x)
{
    // A complete reply with an error status has no error text, so its status line is used, as in
    // "HTTP/1.1 404 Not Found (path)".
    const QString what = x.error.isEmpty() ? QString::fromLatin1(x.statusLine) : x.error;
    return what + QStringLiteral(" (") + x.path + QLatin1Char(')');
}

Exchange Request(const QString& path, const QString& baseOverride)
{
    Exchange x;
    x.base = EffectiveBase(baseOverride);
    x.path = path;
    // An override naming the service's own origin still gets the cookie; one for another host does
    // not.
    x.withCookie = baseOverride.isEmpty() || IsServiceOrigin(x.base);
    return x;
}

void SetTextLimits(Exchange& x, const HttpLimits& limits)
{
    x.inactivityMs = limits.textInactivityMs;
    x.deadlineMs = limits.textDeadlineMs;
    x.floorWindowMs = limits.textFloorWindowMs;
    x.floorBytes = limits.floorBytesPerWindow;
}

void SetFileLimits(Exchange& x, const HttpLimits& limits)
{
    x.inactivityMs = limits.fileInactivityMs;
    x.deadlineMs = limits.fileDeadlineMs;
    x.floorWindowMs = limits.fileFloorWindowMs;
    x.floorBytes = limits.floorBytesPerWindow;
}

// A download into `sink`; status as the interface says.
int Download(const QString& path, QIODevice* sink, const QString& baseOverride, const Progress& progress,
             const HttpLimits& limits)
{
    Exchange x = Request(path, baseOverride);
    x.contentType = "multipart/form-data";
    SetFileLimits(x, limits);
    x.sink = sink;
    x.downloadProgress = &progress;
    const bool complete = Run(x, limits);
    // Done even after a failure or an error status, unlike HttpPostText, which takes the cookie
    // only from a complete 2xx reply.
    if (x.withCookie)
        TakeSessionCookie(x.headers);
    if (!complete || !Is2xx(x.status))
        WriteLog(FailureText(x));
    // A reply that breaks off after its 200 header gives 0, so callers do not mistake a partial
    // body for a success.
    return complete ? static_cast<int>(x.status) : 0;
}
}  // namespace

QByteArray CurlHttpTransport::HttpPostText(const QString& path, const QString& body, const QString& baseOverride,
                                           HttpResend resend, qint64 replyCap)
{
    const QByteArray bodyBytes = body.toUtf8();
    QByteArray reply;
    const Progress progress = ModuleProgress();

    Exchange x = Request(path, baseOverride);
    x.contentType = "text/plain;charset=UTF-8";
    x.accept = "text/plain";
    SetTextLimits(x, limits_);
    // Replaces the Exchange's default of IfUnanswered with the caller's choice.
    x.resend = resend;
    x.postFields = &bodyBytes;
    x.uploadProgress = &progress;
    x.buffer = &reply;
    x.bufferCap = replyCap;
    x.downloadProgress = &progress;
    const bool complete = Run(x, limits_);
    // The three results are recorded before the failure return, since an empty reply alone does
    // not tell the caller what happened.
    SetLastPostUnanswered(!complete && x.bodySent);
    SetLastPostStatus(complete ? static_cast<int>(x.status) : 0);
    SetLastPostTooLarge(x.overCap);
    if (!complete || !Is2xx(x.status)) {
        WriteLog(FailureText(x));
        return {};
    }
    if (x.withCookie)
        TakeSessionCookie(x.headers);
    // A reply of "OK", a zero byte and "rest" is returned as "OK".
    const qsizetype zero = reply.indexOf('\0');
    if (zero >= 0)
        reply.truncate(zero);
    return reply;
}

void CurlHttpTransport::HttpPostTextToStream(const QString& path, const QString& body, const QString& baseOverride,
                                             QIODevice* response)
{
    const QByteArray bodyBytes = body.toUtf8();
    QByteArray reply;
    const Progress progress = ModuleProgress();

    // Built without Request() so that withCookie stays false, even for the service's own address.
    Exchange x;
    x.base = EffectiveBase(baseOverride);
    x.path = path;
    x.contentType = "text/plain";
    SetTextLimits(x, limits_);
    x.postFields = &bodyBytes;
    x.uploadProgress = &progress;
    // Collected in memory first: `response` is written only after a complete 2xx reply, so a
    // broken transfer leaves no part of a file in it.
    x.buffer = &reply;
    x.bufferCap = kMaxBufferedFile;
    x.downloadProgress = &progress;
    if (!Run(x, limits_) || !Is2xx(x.status))
        WriteLog(FailureText(x));
    else if (response->write(reply) != reply.size())
        WriteLog(QStringLiteral("cannot write the reply: ") + response->errorString());
    response->seek(0);
}

int CurlHttpTransport::HttpGetToStream(const QString& path, QIODevice* response, const QString& baseOverride)
{
    return Download(path, response, baseOverride, ModuleProgress(), limits_);
}

int CurlHttpTransport::HttpGetToStreamWithProgress(const QString& path, QIODevice* response,
                                                   const QString& baseOverride, QObject* progressBar)
{
    TIDHttpWork work;
    work.Bind(progressBar);
    return Download(path, response, baseOverride, WorkProgress(work), limits_);
}

int CurlHttpTransport::HttpGetWithCallback(const QString& path, taglistattachdownparam* record,
                                           TransferCallback callback, const QString& baseOverride)
{
    TIDHttpWork work;
    work.SetTransfer(record, std::move(callback));
    // `record` is dereferenced here, so it must not be null, and it has to stay valid for the
    // whole transfer.
    return Download(path, record->stream, baseOverride, WorkProgress(work), limits_);
}

int CurlHttpTransport::HttpPostStream(const QString& path, QIODevice* source, const QString& baseOverride,
                                      QObject* progressBar)
{
    TIDHttpWork work;
    work.Bind(progressBar);
    const Progress progress = WorkProgress(work);

    Exchange x = Request(path, baseOverride);
    x.contentType = "multipart/form-data";
    SetFileLimits(x, limits_);
    bool complete = false;
    // The size up front and the rewind for a resend both need random access. A refused source
    // leaves `complete` false, so the call logs the reason and returns 0 without contacting the
    // server.
    if (source->isSequential() || !source->isReadable()) {
        x.error = QStringLiteral("the upload source is not a readable file or buffer");
    } else {
        x.upload = source;
        // A source of 10000 bytes at position 4000 uploads the last 6000.
        x.uploadSize = source->size() - source->pos();
        x.uploadProgress = &progress;
        complete = Run(x, limits_);
    }
    if (x.withCookie)
        TakeSessionCookie(x.headers);
    if (!complete || !Is2xx(x.status)) {
        WriteLog(QString::number(complete ? x.status : 0));
        WriteLog(FailureText(x));
    }
    return complete ? static_cast<int>(x.status) : 0;
}

void CurlHttpTransport::CloseConnections()
{
    CurlHandlePool::CloseConnections();
}
