/*
 * Carries text lines between processes of one user over a Unix stream socket. The listener binds a
 * socket file, and the event loop's notifiers then drive it: a readable listening socket leads to
 * Accept, a readable client to Read, which collects bytes until a line end and hands the line on.
 * Drop and Close take this apart again and may run inside a handler that Read has called. The
 * client side uses no event loop: it holds up its caller until it is done or a deadline passes.
 */
#include "app/start/localsocket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr int kBacklog = 16;
constexpr int kReadBytes = 512;
constexpr int kRetryAcceptMs = 100;

// The path must leave room for the zero byte that memset put behind it: with Linux's 108-byte
// sun_path, 107 bytes fit and 108 are refused.
bool MakeAddress(const QByteArray& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || path.size() >= int(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// The process at the other end of a connected local socket runs as this user.
bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    // The kernel supplies these credentials, so the peer cannot claim another id; a failed query
    // counts as a stranger.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// A folder (not a link to one) of this user that nobody else may enter.
bool IsPrivateFolder(const QByteArray& path)
{
    // lstat looks at a link itself instead of its target. Mode 0700 passes, while 0750 leaves 050
    // after the mask and is refused.
    struct stat st {};
    return lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
        && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Must be called before the clean-up that follows a failure, because close or unlink may change
// errno.
QString ErrnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Waits until `fd` is ready for `events` or the deadline has passed.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        // After a signal the wait resumes with the time that remains, not the full span; once that
        // is 0, poll checks without waiting.
        const int n = poll(&p, 1, int(deadline.remainingTime()));
        if (n > 0)
            return (p.revents & events) != 0;
        if (n == 0 || errno != EINTR)
            return false;
    }
}
}  // namespace

QString PrivateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(QFile::encodeName(runtime)))
        return runtime;
    // No session folder: one of this user's own in the temporary folder, which nobody else may
    // have made first.
    const QString own = QDir::tempPath() + QStringLiteral("/tesvoffice-%1").arg(geteuid());
    const QByteArray file = QFile::encodeName(own);
    // An existing folder is accepted here because the check below still decides whether it is
    // private and this user's.
    if (mkdir(file.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(file) ? own : QString();
}

QString LocalSocketPath(const QString& name)
{
    const QString folder = PrivateRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + name;
}

TLocalListener::TLocalListener(std::function<void(const QByteArray&)> onLine, int mostLineBytes)
    : onLine_(std::move(onLine)), mostLineBytes_(mostLineBytes)
{}

TLocalListener::~TLocalListener()
{
    Close();
}

bool TLocalListener::Listen(const QString& path)
{
    Close();
    const QByteArray file = QFile::encodeName(path);
    sockaddr_un address;
    if (!MakeAddress(file, address)) {
        error_ = path.isEmpty() ? QStringLiteral("no private folder for the socket")
                                : QStringLiteral("socket path too long: %1").arg(path);
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error_ = ErrnoText("socket");
        return false;
    }
    // bind fails when the file exists, even if its listener is long gone.
    unlink(file.constData());
    // The file's mode keeps other users from connecting; the peer check on every connection
    // covers the moment between bind and chmod.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error_ = ErrnoText("bind");
        close(fd);
        return false;
    }
    const bool privateMode = chmod(file.constData(), S_IRUSR | S_IWUSR) == 0;
    if (!privateMode || listen(fd, kBacklog) != 0) {
        error_ = ErrnoText(privateMode ? "listen" : "chmod");
        close(fd);
        unlink(file.constData());
        return false;
    }
    // Set after the last step that can fail, so a failed Listen leaves fd_ at -1 and Close has
    // nothing to undo.
    fd_ = fd;
    path_ = file;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

void TLocalListener::Close()
{
    while (!clients_.empty())
        Drop(clients_.begin()->first);
    if (fd_ < 0)
        return;
    // The notifier is switched off before its descriptor closes, since the system may give the
    // same number to the next file opened.
    notifier_->setEnabled(false);
    notifier_->deleteLater();
    notifier_ = nullptr;
    close(fd_);
    fd_ = -1;
    unlink(path_.constData());
    path_.clear();
}

void TLocalListener::Accept()
{
    for (;;) {
        const int client = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors: a waiting connection keeps the socket readable, so the
                // notifier would fire again at once. Try again a little later.
                notifier_->setEnabled(false);
                // Close or a new Listen may come within these 100 ms, so the old pointer is
                // compared with notifier_ before it is used.
                QTimer::singleShot(kRetryAcceptMs, this, [this, n = notifier_] {
                    if (notifier_ == n)
                        n->setEnabled(true);
                });
            }
            return;
        }
        if (!PeerIsThisUser(client)) {
            close(client);
            continue;
        }
        auto* notifier = new QSocketNotifier(client, QSocketNotifier::Read, this);
        clients_[client].notifier = notifier;
        connect(notifier, &QSocketNotifier::activated, this, [this, client] { Read(client); });
    }
}

void TLocalListener::Read(int fd)
{
    const auto it = clients_.find(fd);
    if (it == clients_.end())
        return;
    char buffer[kReadBytes];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            Drop(fd);  // the client has ended (a line it did not end is not taken)
            return;
        }
        QByteArray& pending = it->second.pending;
        pending.append(buffer, n);
        qsizetype end;
        // With "ab\r\ncd" pending, end is 3: "ab" is handed on and "cd" waits for its own line
        // end.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (end > mostLineBytes_) {
                Drop(fd);
                return;
            }
            onLine_(line);
            // A handler may call Close, which erases this client; `it` and `pending` then refer to
            // nothing and must not be touched.
            if (!clients_.count(fd))
                return;  // the handler closed the listener
        }
        // Bounds what a client that sends no line end can make this process hold: the limit plus
        // one read of 512 bytes.
        if (pending.size() > mostLineBytes_) {
            Drop(fd);
            return;
        }
    }
}

void TLocalListener::Drop(int fd)
{
    const auto it = clients_.find(fd);
    if (it == clients_.end())
        return;
    // The notifier may be the one whose signal is running now.
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater();
    clients_.erase(it);
    close(fd);
}

TLocalClient::~TLocalClient()
{
    if (fd_ >= 0)
        close(fd_);
}

// A missing or refusing socket fails at once; the wait of up to `ms` is for a full backlog, tried
// again after 10 ms with a new socket. The deadline is checked after a try, so even 0 allows one.
bool TLocalClient::Connect(const QString& path, int ms)
{
    sockaddr_un address;
    if (fd_ >= 0 || !MakeAddress(QFile::encodeName(path), address))
        return false;
    const QDeadlineTimer deadline(ms);
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            if (!PeerIsThisUser(fd)) {
                close(fd);
                return false;
            }
            fd_ = fd;
            return true;
        }
        const int error = errno;
        close(fd);
        // A full backlog (the listener is busy starting or ending) may clear; nothing else will.
        if (error != EAGAIN && error != EINTR)
            return false;
        if (deadline.hasExpired())
            return false;
        usleep(10000);
    }
}

// After false, part of the bytes may already have gone out.
bool TLocalClient::Send(const QByteArray& bytes, int ms)
{
    if (fd_ < 0)
        return false;
    const QDeadlineTimer deadline(ms);
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE would by
        // default end the process.
        const ssize_t n = send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd_, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}
