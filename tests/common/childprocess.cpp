/*
 * Spawns a program with its standard streams on files and follows it to its end. Start records the
 * process id and a pidfd; Running, WaitFor, Kill and the destructor all learn of the end through
 * Reap, which alone clears both. A positive pid_ therefore means a child not yet reaped, whose id
 * the system cannot give to another process.
 */
#include "tests/common/childprocess.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace testsupport {

namespace {

class SpawnFiles {
public:
    SpawnFiles() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnFiles() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnFiles(const SpawnFiles&) = delete;
    SpawnFiles& operator=(const SpawnFiles&) = delete;

    void Open(int fd, const QString& path, int flags)
    {
        const QByteArray name = path.isEmpty() ? QByteArray("/dev/null") : path.toLocal8Bit();
        posix_spawn_file_actions_addopen(&actions_, fd, name.constData(), flags, 0600);
    }
    // File actions run in the order they were added, so `from` must have been opened by an earlier
    // one.
    void Share(int from, int to) { posix_spawn_file_actions_adddup2(&actions_, from, to); }
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

ChildProcess::~ChildProcess()
{
    Kill();
}

bool ChildProcess::Start(const QString& program, const QStringList& args, const QString& inFile, const QString& outFile,
                         const QString& errFile)
{
    // A child that has ended still blocks a new start until Running, WaitFor or Kill has reaped
    // it.
    if (pid_ > 0)
        return false;
    SpawnFiles files;
    files.Open(STDIN_FILENO, inFile, O_RDONLY);
    files.Open(STDOUT_FILENO, outFile, O_WRONLY | O_CREAT | O_TRUNC);
    // One file for both streams is one opening, as "> file 2>&1" makes it: two openings would
    // each write from their own offset, over each other's lines.
    if (!errFile.isEmpty() && errFile == outFile)
        files.Share(STDOUT_FILENO, STDERR_FILENO);
    else
        files.Open(STDERR_FILENO, errFile, O_WRONLY | O_CREAT | O_TRUNC);
    std::vector<QByteArray> texts{program.toLocal8Bit()};
    for (const QString& a : args)
        texts.push_back(a.toLocal8Bit());
    // The pointers lead into the buffers of `texts`, which must stay unchanged until the spawn
    // call returns.
    std::vector<char*> argv;
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], files.Get(), nullptr, argv.data(), environ) != 0)
        return false;
    pid_ = pid;
    exitCode_ = -1;
    pidFd_ = int(::syscall(SYS_pidfd_open, pid_, 0));  // glibc 2.36 declares pidfd_open without C linkage
    return true;
}

void ChildProcess::Reap(bool block)
{
    if (pid_ <= 0)
        return;
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    // With WNOHANG, 0 means the child still runs. An error other than EINTR falls through and
    // counts as an end, with exitCode_ left at -1, as after a signal.
    if (r == 0)
        return;
    if (r == pid_ && WIFEXITED(status))
        exitCode_ = WEXITSTATUS(status);
    pid_ = -1;
    if (pidFd_ >= 0)
        ::close(pidFd_);
    pidFd_ = -1;
}

bool ChildProcess::Running()
{
    Reap(false);
    return pid_ > 0;
}

bool ChildProcess::WaitFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    // The child is checked before the deadline, so 0 ms asks exactly once.
    while (Running()) {
        if (deadline.hasExpired())
            return false;
        // A pidfd turns readable when the process ends, which wakes poll at once; without one the
        // loop looks again every 5 ms.
        if (pidFd_ >= 0) {
            pollfd p{pidFd_, POLLIN, 0};
            ::poll(&p, 1, int(deadline.remainingTime()));
        } else {
            ::usleep(5000);
        }
    }
    return true;
}

void ChildProcess::Kill()
{
    // This reaps a child that has already ended, which keeps its exit code.
    if (!Running())
        return;
    ::kill(pid_, SIGKILL);
    Reap(true);
}

}  // namespace testsupport
