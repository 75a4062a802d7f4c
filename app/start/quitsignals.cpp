/*
 * Carries a termination signal from its handler to the event loop through a pipe, whose write end
 * the handler finds in a process-wide atomic. The pipe and its notifier are made before the
 * handlers are installed, and the destructor undoes this in the opposite order, because a handler
 * needs an open pipe to write to.
 */
#include "app/start/quitsignals.h"

#include "core/base/log.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kQuitSignals[] = {SIGTERM, SIGINT};

std::atomic<int> g_quitPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

// Only async-signal-safe calls here: write(2) on a non-blocking pipe, errno kept for the
// code the signal interrupted. A full pipe already holds a pending quit.
void OnQuitSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_quitPipe.load(), &byte, 1);
    errno = saved;
}
}  // namespace

TQuitSignals::TQuitSignals(std::function<void()> onQuit) : onQuit_(std::move(onQuit))
{
    // Non-blocking at both ends: the handler does not hang on a full pipe, and the loop in Drain()
    // stops once the pipe is empty.
    if (pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
        WriteLog(QStringLiteral("quit signals: pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    g_quitPipe.store(pipe_[1]);
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    bool installed = true;
    // sigaction() stands left of the &&, so the second signal is still tried when the first one
    // failed.
    for (const int number : kQuitSignals)
        installed = sigaction(number, &action, nullptr) == 0 && installed;
    if (!installed)
        WriteLog(QStringLiteral("quit signals: sigaction: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
}

TQuitSignals::~TQuitSignals()
{
    for (const int number : kQuitSignals)
        std::signal(number, SIG_DFL);
    g_quitPipe.store(-1);
    // Deleted by hand because QObject would free its child only after this body, when the
    // descriptor it watches is already closed.
    delete notifier_;
    for (const int fd : pipe_)
        if (fd >= 0)
            close(fd);
}

void TQuitSignals::Drain()
{
    char bytes[16];
    // Bytes that piled up are read together and lead to one onQuit_ call.
    while (read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    if (onQuit_)
        onQuit_();
}
