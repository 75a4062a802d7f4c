#include "message/conn/tcpmsgclient.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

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

using Clock = std::chrono::steady_clock;

QString ErrnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

std::string SslErrorText(const char* what)
{
    std::string text = what;
    char buf[256];
    while (unsigned long e = ERR_get_error()) {
        ERR_error_string_n(e, buf, sizeof buf);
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
        if (errno != EINTR)
            return true;
    }
}

int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// The socket under a TLS connection. OpenSSL's own socket layer writes with write(), which
// raises SIGPIPE on a connection that the peer closed or that Disconnect shut down (an alert
// sent while failing counts too), and by default that signal ends the program. This one
// writes as the plain connection does, with MSG_NOSIGNAL: the write just fails.
int SocketBioWrite(BIO* b, const char* in, int n)
{
    BIO_clear_retry_flags(b);
    ssize_t r;
    do
        r = ::send(BIO_get_fd(b, nullptr), in, size_t(n), MSG_NOSIGNAL);
    while (r < 0 && errno == EINTR);
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        BIO_set_retry_write(b);
    return int(r);
}

int SocketBioRead(BIO* b, char* out, int n)
{
    BIO_clear_retry_flags(b);
    ssize_t r;
    do
        r = ::recv(BIO_get_fd(b, nullptr), out, size_t(n), 0);
    while (r < 0 && errno == EINTR);
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        BIO_set_retry_read(b);
    return int(r);
}

// Everything else (the descriptor, flushing, closing) as OpenSSL's socket layer does it.
const BIO_METHOD* SocketBio()
{
    static const BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR,
                                     "tesv message socket");
        const BIO_METHOD* base = BIO_s_socket();
        BIO_meth_set_write(m, SocketBioWrite);
        BIO_meth_set_read(m, SocketBioRead);
        BIO_meth_set_puts(m, BIO_meth_get_puts(base));
        BIO_meth_set_ctrl(m, BIO_meth_get_ctrl(base));
        BIO_meth_set_create(m, BIO_meth_get_create(base));
        BIO_meth_set_destroy(m, BIO_meth_get_destroy(base));
        return m;
    }();
    return method;
}

struct SslCtxDeleter {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};

}  // namespace

struct TTcpMsgClient::Session {
    int fd = -1;
    SSL* ssl = nullptr;
    std::uint64_t serial = 0;
    std::mutex sslMutex;  // OpenSSL forbids concurrent calls on one connection
    std::atomic<bool> down{false};

    ~Session()
    {
        if (ssl)
            SSL_free(ssl);
        if (fd >= 0)
            ::close(fd);
    }

    void ShutDown()
    {
        if (down.exchange(true))
            return;
        ::shutdown(fd, SHUT_RDWR);
    }
};

TTcpMsgClient::TTcpMsgClient(QString host, quint16 port, bool tls, QString caFile)
    : host_(std::move(host)), port_(port), tls_(tls), caFile_(std::move(caFile))
{
}

TTcpMsgClient::~TTcpMsgClient()
{
    Disconnect();
}

std::shared_ptr<TTcpMsgClient::Session> TTcpMsgClient::Current() const
{
    std::lock_guard lk(m_);
    return current_;
}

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
    Disconnect();
    auto s = Open();
    std::lock_guard lk(m_);
    s->serial = ++lastSerial_;
    current_ = std::move(s);
}

std::shared_ptr<TTcpMsgClient::Session> TTcpMsgClient::Open()
{
    if (host_.isEmpty())
        throw TTcpClientError("no host");
    const auto deadline = Clock::now() + std::chrono::milliseconds(connectTimeoutMs_.load());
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
    const int one = 1;
    ::setsockopt(s->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (!tls_)
        return s;

    std::unique_ptr<SSL_CTX, SslCtxDeleter> ctx(SSL_CTX_new(TLS_client_method()));
    if (!ctx)
        throw TTcpClientError(SslErrorText("TLS context"));
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    const bool trustLoaded = caFile_.isEmpty()
                                 ? SSL_CTX_set_default_verify_paths(ctx.get()) == 1
                                 : SSL_CTX_load_verify_locations(ctx.get(), caFile_.toLocal8Bit().constData(), nullptr) == 1;
    if (!trustLoaded)
        throw TTcpClientError(SslErrorText("cannot load the trusted certificates"));
    s->ssl = SSL_new(ctx.get());
    if (!s->ssl)
        throw TTcpClientError(SslErrorText("TLS session"));
    SSL_set_mode(s->ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // Answers come in bursts of small records: one read from the socket takes several.
    SSL_set_read_ahead(s->ssl, 1);
    BIO* bio = BIO_new(SocketBio());
    if (!bio)
        throw TTcpClientError(SslErrorText("TLS socket"));
    BIO_set_fd(bio, s->fd, BIO_NOCLOSE);  // the session closes the socket itself
    SSL_set_bio(s->ssl, bio, bio);
    in6_addr probe;
    const bool isIp = ::inet_pton(AF_INET, host.constData(), &probe) == 1 || ::inet_pton(AF_INET6, host.constData(), &probe) == 1;
    if (isIp) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(s->ssl), host.constData());
    } else {
        SSL_set_tlsext_host_name(s->ssl, host.constData());
        SSL_set1_host(s->ssl, host.constData());
    }
    for (;;) {
        ERR_clear_error();
        const int r = SSL_connect(s->ssl);
        if (r == 1)
            break;
        const int e = SSL_get_error(s->ssl, r);
        short events = 0;
        if (e == SSL_ERROR_WANT_READ)
            events = POLLIN;
        else if (e == SSL_ERROR_WANT_WRITE)
            events = POLLOUT;
        else if (SSL_get_verify_result(s->ssl) != X509_V_OK)
            throw TTcpCertificateError(std::string("certificate refused: ") +
                                  X509_verify_cert_error_string(SSL_get_verify_result(s->ssl)));
        else
            throw TTcpClientError(SslErrorText("TLS hand shake failed"));
        if (!WaitFd(s->fd, events, MsLeft(deadline)))
            throw TTcpClientError("TLS hand shake timed out");
    }
    return s;
}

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
            std::unique_lock lk(s->sslMutex);
            ERR_clear_error();
            const int r = SSL_write(s->ssl, p, int(std::min<qsizetype>(left, 1 << 30)));
            if (r > 0) {
                p += r;
                left -= r;
                continue;
            }
            const int e = SSL_get_error(s->ssl, r);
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

void TTcpMsgClient::Read(char* out, qsizetype n, std::uint64_t serial)
{
    auto s = Current();
    if (!s || s->down)
        throw TTcpClientError("Not connected.");
    if (serial != 0 && s->serial != serial)
        throw TTcpClientError("The connection was replaced.");
    qsizetype got = 0;
    while (got < n) {
        short events = POLLIN;
        if (s->ssl) {
            std::unique_lock lk(s->sslMutex);
            ERR_clear_error();
            const int r = SSL_read(s->ssl, out + got, int(std::min<qsizetype>(n - got, 1 << 30)));
            if (r > 0) {
                got += r;
                continue;
            }
            const int e = SSL_get_error(s->ssl, r);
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
                const int err = r == 0 ? 0 : errno;
                s->ShutDown();
                throw TTcpClientError(err == 0 ? "Connection closed gracefully." : ErrnoText(err).toStdString());
            }
        }
        if (s->down)
            throw TTcpClientError("Connection closed gracefully.");
        if (!WaitFd(s->fd, events, readTimeoutMs_))
            throw TTcpClientError("Read timed out.");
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
        return SSL_pending(s->ssl) > 0;
    }
    pollfd p{s->fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}
