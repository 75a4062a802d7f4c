/*
 * Opens the message connection, plain or under TLS, and gives it blocking reads and writes with
 * time-outs on top of a non-blocking socket. Connect builds a whole Session through Open and only
 * then publishes it in current_ under m_. Reads, writes and waits take their own reference through
 * Current, so Disconnect on another thread just shuts the socket down, and the descriptor is
 * closed once the last holder lets go. Reads and waits can name a session by serial, which keeps
 * them off a connection opened meanwhile. Failures are thrown, and those that end the stream also
 * mark the session down.
 */
#include "message/conn/tcpmsgclient.h"

#include "message/conn/sslapi.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

QString ErrnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The calls below run only on a TLS session, so the library is loaded already.
const SslApi& Api()
{
    return *Ssl();
}

std::string SslErrorText(const char* what)
{
    const SslApi& ssl = Api();
    std::string text = what;
    char buf[256];
    // Empties this thread's OpenSSL error queue, oldest entry first, into "what: first: second";
    // with an empty queue the text is `what` alone.
    while (unsigned long e = ssl.ERR_get_error()) {
        ssl.ERR_error_string_n(e, buf, sizeof buf);
        text += ": ";
        text += buf;
    }
    return text;
}

// Waits for `events` on `fd` up to `ms` (negative: no limit). True when ready (or hung up,
// which the next read or write turns into its error).
bool WaitFd(int fd, short events, int ms)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ms);
        if (r > 0)
            return true;
        if (r == 0)
            return false;
        // A poll that fails for another reason counts as ready, so the socket call that follows
        // reports the error.
        if (errno != EINTR)
            return true;
    }
}

int MsLeft(SteadyClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    // Never negative, because poll takes a negative time as no limit; past the deadline 0 makes it
    // look once without sleeping.
    return left > 0 ? int(left) : 0;
}

// The socket under a TLS connection. OpenSSL's own socket layer writes with write(), which
// raises SIGPIPE on a connection that the peer closed or that Disconnect shut down (an alert
// sent while failing counts too), and by default that signal ends the program. This one
// writes as the plain connection does, with MSG_NOSIGNAL: the write just fails.
// (OpenSSL's BIO_clear_retry_flags, BIO_get_fd and BIO_set_retry_* are macros over the
// calls made here.)
int SocketBioFd(const SslApi& ssl, BIO* b)
{
    return int(ssl.BIO_ctrl(b, BIO_C_GET_FD, 0, nullptr));
}

int SocketBioWrite(BIO* b, const char* in, int n)
{
    const SslApi& ssl = Api();
    // SSL_get_error reads these flags to tell "try again" from a real failure, so marks left by
    // the call before must go first.
    ssl.BIO_clear_flags(b, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
    ssize_t r;
    do
        r = ::send(SocketBioFd(ssl, b), in, size_t(n), MSG_NOSIGNAL);
    while (r < 0 && errno == EINTR);
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        ssl.BIO_set_flags(b, BIO_FLAGS_WRITE | BIO_FLAGS_SHOULD_RETRY);
    return int(r);
}

int SocketBioRead(BIO* b, char* out, int n)
{
    const SslApi& ssl = Api();
    ssl.BIO_clear_flags(b, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
    ssize_t r;
    do
        r = ::recv(SocketBioFd(ssl, b), out, size_t(n), 0);
    while (r < 0 && errno == EINTR);
    // An end of stream returns 0 with no retry flag, so OpenSSL sees it as closed and does not ask
    // for another wait.
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        ssl.BIO_set_flags(b, BIO_FLAGS_READ | BIO_FLAGS_SHOULD_RETRY);
    return int(r);
}

// Everything else (the descriptor, flushing, closing) as OpenSSL's socket layer does it.
const BIO_METHOD* SocketBio()
{
    // Built once, on the first TLS connection, and kept until the program ends, because the BIOs
    // made from it keep pointing to it.
    static const BIO_METHOD* method = [] {
        const SslApi& ssl = Api();
        BIO_METHOD* m = ssl.BIO_meth_new(ssl.BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR,
                                         "tesv message socket");
        const BIO_METHOD* base = ssl.BIO_s_socket();
        ssl.BIO_meth_set_write(m, SocketBioWrite);
        ssl.BIO_meth_set_read(m, SocketBioRead);
        ssl.BIO_meth_set_puts(m, ssl.BIO_meth_get_puts(base));
        ssl.BIO_meth_set_ctrl(m, ssl.BIO_meth_get_ctrl(base));
        ssl.BIO_meth_set_create(m, ssl.BIO_meth_get_create(base));
        ssl.BIO_meth_set_destroy(m, ssl.BIO_meth_get_destroy(base));
        return m;
    }();
    return method;
}

struct SslCtxDeleter {
    void operator()(SSL_CTX* c) const { Api().SSL_CTX_free(c); }
};

}  // namespace

// One connection. It is shared by the client and the calls running on it, and its serial stays 0
// until Connect publishes it.
struct TTcpMsgClient::Session {
    int fd = -1;
    SSL* ssl = nullptr;
    std::uint64_t serial = 0;
    std::mutex sslMutex;  // OpenSSL forbids concurrent calls on one connection
    std::atomic<bool> down{false};

    ~Session()
    {
        // Frees the BIO as well, which leaves the descriptor alone because of BIO_NOCLOSE; the
        // close below is the one that releases it.
        if (ssl)
            Api().SSL_free(ssl);
        if (fd >= 0)
            ::close(fd);
    }

    void ShutDown()
    {
        // Only the first caller shuts down. Shutting instead of closing wakes threads that sleep
        // in poll on this socket and keeps its number from being given to another one while they
        // still use it. The TLS state is not touched, so sslMutex is not needed.
        if (down.exchange(true))
            return;
        ::shutdown(fd, SHUT_RDWR);
    }
};

TTcpMsgClient::TTcpMsgClient(QString host, quint16 port, bool tls, QString caFile)
    : host_(std::move(host)), port_(port), tls_(tls), caFile_(std::move(caFile))
{}

TTcpMsgClient::~TTcpMsgClient()
{
    Disconnect();
}

std::shared_ptr<TTcpMsgClient::Session> TTcpMsgClient::Current() const
{
    std::lock_guard lk(m_);
    return current_;
}

// Tells whether this side has given the session up; a close by the peer shows only once a read or
// write runs into it.
bool TTcpMsgClient::Connected() const
{
    auto s = Current();
    return s && !s->down;
}

std::uint64_t TTcpMsgClient::SessionSerial() const
{
    auto s = Current();
    return s ? s->serial : 0;
}

void TTcpMsgClient::Disconnect()
{
    std::shared_ptr<Session> s;
    {
        std::lock_guard lk(m_);
        s.swap(current_);
    }
    if (s)
        s->ShutDown();
}

void TTcpMsgClient::Connect()
{
    // The old session goes first, so a failed Open leaves the client disconnected. Open runs
    // without m_, and other threads find no connection meanwhile instead of waiting for it.
    Disconnect();
    auto s = Open();
    std::lock_guard lk(m_);
    // Counted across all clients, so a serial kept from a replaced client never matches a session
    // of the new one. The first is 1, which leaves 0 to mean none or whichever is current.
    static std::atomic<std::uint64_t> lastSerial{0};
    s->serial = ++lastSerial;
    current_ = std::move(s);
}

std::shared_ptr<TTcpMsgClient::Session> TTcpMsgClient::Open()
{
    if (host_.isEmpty())
        throw TTcpClientError("no host");
    // One deadline for all addresses and the TLS hand shake together. The host lookup cannot be
    // cut short by it but uses up its time: of 10000 ms, a lookup of 2000 and a first address of
    // 5000 leave 3000 for the rest.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(connectTimeoutMs_.load());
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray host = host_.toUtf8();
    const QByteArray port = QByteArray::number(port_);
    if (int r = ::getaddrinfo(host.constData(), port.constData(), &hints, &found); r != 0)
        throw TTcpClientError(std::string("cannot resolve host: ") + ::gai_strerror(r));
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, ::freeaddrinfo);

    auto s = std::make_shared<Session>();
    QString lastError = QStringLiteral("no address");
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        // Non-blocking, so that connecting, reading and writing can each be bounded by a poll;
        // close-on-exec keeps the socket out of programs started from this one.
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            lastError = ErrnoText(errno);
            continue;
        }
        int err = 0;
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
            err = errno;
            if (err == EINPROGRESS) {
                if (!WaitFd(fd, POLLOUT, MsLeft(deadline))) {
                    err = ETIMEDOUT;
                } else {
                    // Writable means that the attempt is over, not that it succeeded; SO_ERROR
                    // holds the outcome, 0 for a connection.
                    socklen_t len = sizeof err;
                    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                        err = errno;
                }
            }
        }
        if (err == 0) {
            s->fd = fd;
            break;
        }
        lastError = ErrnoText(err);
        ::close(fd);
    }
    if (s->fd < 0)
        throw TTcpClientError(("cannot connect: " + lastError).toStdString());
    // Small frames go out at once instead of waiting for earlier data to be acknowledged.
    const int one = 1;
    ::setsockopt(s->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (!tls_)
        return s;

    // Has to come before the first Api() call, which dereferences the same pointer.
    if (!Ssl())
        throw TTcpClientError("the TLS library cannot be loaded");
    const SslApi& ssl = Api();
    // SSL_CTX_set_min_proto_version, SSL_set_mode, BIO_set_fd and SSL_set_tlsext_host_name are
    // macros over the ctrl calls made here.
    std::unique_ptr<SSL_CTX, SslCtxDeleter> ctx(ssl.SSL_CTX_new(ssl.TLS_client_method()));
    if (!ctx)
        throw TTcpClientError(SslErrorText("TLS context"));
    ssl.SSL_CTX_ctrl(ctx.get(), SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    // Makes the hand shake fail when the server's certificate does not lead to one of the trusted
    // CAs loaded below.
    ssl.SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    const bool trustLoaded = caFile_.isEmpty()
        ? ssl.SSL_CTX_set_default_verify_paths(ctx.get()) == 1
        : ssl.SSL_CTX_load_verify_locations(ctx.get(), caFile_.toLocal8Bit().constData(), nullptr) == 1;
    if (!trustLoaded)
        throw TTcpClientError(SslErrorText("cannot load the trusted certificates"));
    // The TLS session keeps its own reference to the context, so ctx may be released when this
    // function returns.
    s->ssl = ssl.SSL_new(ctx.get());
    if (!s->ssl)
        throw TTcpClientError(SslErrorText("TLS session"));
    // SSL_write may now take part of the data, which is why Write moves on by the count returned,
    // and a repeated write need not use the same buffer address.
    ssl.SSL_ctrl(s->ssl, SSL_CTRL_MODE, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER, nullptr);
    // Answers come in bursts of small records: one read from the socket takes several.
    ssl.SSL_set_read_ahead(s->ssl, 1);
    BIO* bio = ssl.BIO_new(SocketBio());
    if (!bio)
        throw TTcpClientError(SslErrorText("TLS socket"));
    ssl.BIO_int_ctrl(bio, BIO_C_SET_FD, BIO_NOCLOSE, s->fd);  // the session closes the socket itself
    // Hands the BIO over to the TLS session; given as both reader and writer it counts as one
    // reference, so nothing here frees it.
    ssl.SSL_set_bio(s->ssl, bio, bio);
    // Large enough for either address family; only whether the text parses matters.
    in6_addr probe;
    const bool isIp =
        ::inet_pton(AF_INET, host.constData(), &probe) == 1 || ::inet_pton(AF_INET6, host.constData(), &probe) == 1;
    if (isIp) {
        // An IP address is compared with the addresses in the certificate. No server name is sent
        // for it, as that extension carries host names only.
        ssl.X509_VERIFY_PARAM_set1_ip_asc(ssl.SSL_get0_param(s->ssl), host.constData());
    } else {
        ssl.SSL_ctrl(s->ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                     const_cast<char*>(host.constData()));
        // Ties the certificate to the host name; without this one issued for another name would
        // pass as long as its CA is trusted.
        ssl.SSL_set1_host(s->ssl, host.constData());
    }
    // On a non-blocking socket SSL_connect stops whenever it needs the network and is called again
    // after the wait.
    for (;;) {
        ssl.ERR_clear_error();
        const int r = ssl.SSL_connect(s->ssl);
        if (r == 1)
            break;
        // The verify result is looked at before the general error, so that a refused certificate
        // is thrown as its own type and callers can tell it from other failures.
        const int e = ssl.SSL_get_error(s->ssl, r);
        short events = 0;
        if (e == SSL_ERROR_WANT_READ)
            events = POLLIN;
        else if (e == SSL_ERROR_WANT_WRITE)
            events = POLLOUT;
        else if (const long verdict = ssl.SSL_get_verify_result(s->ssl); verdict != X509_V_OK)
            throw TTcpCertificateError(std::string("certificate refused: ")
                                       + ssl.X509_verify_cert_error_string(verdict));
        else
            throw TTcpClientError(SslErrorText("TLS hand shake failed"));
        if (!WaitFd(s->fd, events, MsLeft(deadline)))
            throw TTcpClientError("TLS hand shake timed out");
    }
    return s;
}

// Returns once all bytes are handed to the socket, or throws. readTimeoutMs_ bounds each wait, not
// the whole call. Callers have to take turns: the lock is released between rounds, so the pieces
// of two frames could mix.
void TTcpMsgClient::Write(QByteArrayView bytes)
{
    auto s = Current();
    if (!s || s->down)
        throw TTcpClientError("Not connected.");
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        short events = POLLOUT;
        if (s->ssl) {
            const SslApi& ssl = Api();
            // Held for the SSL call and its error check but not for the wait below, otherwise a
            // reader and a writer would block each other while the network is idle.
            std::unique_lock lk(s->sslMutex);
            // SSL_get_error also looks at this thread's error queue, where an old entry would make
            // a plain "try again" look like a failure.
            ssl.ERR_clear_error();
            // The call takes an int, so a longer buffer goes in pieces of at most 1 << 30 bytes.
            const int r = ssl.SSL_write(s->ssl, p, int(std::min<qsizetype>(left, 1 << 30)));
            if (r > 0) {
                p += r;
                left -= r;
                continue;
            }
            const int e = ssl.SSL_get_error(s->ssl, r);
            // TLS may have to read a message of its own before it can go on writing, hence the
            // wait for input.
            if (e == SSL_ERROR_WANT_READ)
                events = POLLIN;
            else if (e != SSL_ERROR_WANT_WRITE) {
                s->ShutDown();
                throw TTcpClientError(SslErrorText("Connection closed gracefully."));
            }
        } else {
            const ssize_t r = ::send(s->fd, p, size_t(left), MSG_NOSIGNAL);
            if (r > 0) {
                p += r;
                left -= r;
                continue;
            }
            if (r < 0 && errno == EINTR)
                continue;
            if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                // Saved first, because the shutdown may change errno.
                const int err = errno;
                s->ShutDown();
                throw TTcpClientError(ErrnoText(err).toStdString());
            }
        }
        if (s->down)
            throw TTcpClientError("Not connected.");
        if (!WaitFd(s->fd, events, readTimeoutMs_))
            throw TTcpClientError("Write timed out.");
    }
}

// Fills `out` with exactly n bytes or throws. A time-out has its own type and leaves the session
// up, but bytes already taken are not put back: with n at 4 and 2 received, the next read starts
// at the third.
void TTcpMsgClient::Read(char* out, qsizetype n, std::uint64_t serial)
{
    auto s = Current();
    if (!s || s->down)
        throw TTcpClientError("Not connected.");
    // Checked once, as the loop stays on `s`: if the connection is replaced later, this read ends
    // with the old session and never takes bytes of the new one.
    if (serial != 0 && s->serial != serial)
        throw TTcpClientError("The connection was replaced.");
    qsizetype got = 0;
    while (got < n) {
        short events = POLLIN;
        if (s->ssl) {
            const SslApi& ssl = Api();
            std::unique_lock lk(s->sslMutex);
            ssl.ERR_clear_error();
            const int r = ssl.SSL_read(s->ssl, out + got, int(std::min<qsizetype>(n - got, 1 << 30)));
            if (r > 0) {
                got += r;
                continue;
            }
            const int e = ssl.SSL_get_error(s->ssl, r);
            if (e == SSL_ERROR_WANT_WRITE)
                events = POLLOUT;
            else if (e != SSL_ERROR_WANT_READ) {
                s->ShutDown();
                throw TTcpClientError(e == SSL_ERROR_ZERO_RETURN ? "Connection closed gracefully."
                                                                 : SslErrorText("Connection closed"));
            }
        } else {
            const ssize_t r = ::recv(s->fd, out + got, size_t(n - got), 0);
            if (r > 0) {
                got += r;
                continue;
            }
            if (r < 0 && errno == EINTR)
                continue;
            if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                // A return of 0 is the peer's orderly close and does not set errno, so errno is
                // not looked at then.
                const int err = r == 0 ? 0 : errno;
                s->ShutDown();
                throw TTcpClientError(err == 0 ? "Connection closed gracefully." : ErrnoText(err).toStdString());
            }
        }
        if (s->down)
            throw TTcpClientError("Connection closed gracefully.");
        // Each wait gets the full time again, so the limit is on silence and not on how long all n
        // bytes take.
        if (!WaitFd(s->fd, events, readTimeoutMs_))
            throw TTcpReadTimeout("Read timed out.");
    }
}

bool TTcpMsgClient::InputWaiting(std::uint64_t serial) const
{
    auto s = Current();
    if (!s || s->down || (serial != 0 && s->serial != serial))
        return false;
    if (s->ssl) {
        // Only what OpenSSL has decrypted already: bytes on the socket may be a record that
        // carries no data (a session ticket), and reading it would wait for the next frame.
        std::unique_lock lk(s->sslMutex);
        return Api().SSL_pending(s->ssl) > 0;
    }
    pollfd p{s->fd, POLLIN, 0};
    // Looks without waiting. On a plain connection the peer's close counts as input too, and the
    // read that follows reports it.
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

// Ends the sending side after what is already queued, then reads and drops until the peer closes
// or `ms` is over. Closing a socket with unread input can reset the connection, and the peer might
// then lose the last frames written.
void TTcpMsgClient::FinishWriting(std::uint64_t serial, int ms)
{
    auto s = Current();
    if (!s || s->down || (serial != 0 && s->serial != serial))
        return;
    ::shutdown(s->fd, SHUT_WR);
    // What comes now is no longer read: under TLS the records are dropped whole, undecrypted.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
    char sink[4096];
    while (WaitFd(s->fd, POLLIN, MsLeft(deadline))) {
        const ssize_t n = ::recv(s->fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return;
        // While the peer keeps sending, a poll with 0 ms still reports input, so without this
        // check the loop could run past the deadline.
        if (MsLeft(deadline) == 0)
            return;
    }
}

bool TTcpMsgClient::WaitInput(std::uint64_t serial, int ms) const
{
    auto s = Current();
    // True although nothing can be read, so the caller goes on to Read, which throws the reason.
    if (!s || s->down || (serial != 0 && s->serial != serial))
        return true;
    if (s->ssl) {
        std::unique_lock lk(s->sslMutex);
        // Asked before the poll: bytes OpenSSL has already decrypted no longer show on the socket,
        // and the wait would sleep with data at hand.
        if (Api().SSL_pending(s->ssl) > 0)
            return true;
    }
    // Runs without sslMutex, so writes go on during the wait. Under TLS a true answer may stand
    // for a record without data.
    return WaitFd(s->fd, POLLIN, ms);
}
