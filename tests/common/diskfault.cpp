/*
 * Runs a test's code in a forked child where writing to disk fails, and hands back the child's
 * exit code. RunWithDiskFault forks and waits, while RunChild sets up the fault around `prepare`
 * and `body`. The mount namespace, the size limit and the ignored signal belong to the child
 * alone, so the test process keeps its normal state.
 */
#include "tests/common/diskfault.h"

#include <QFile>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace testsupport {

namespace {

bool WriteProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The kernel accepts an id map only in a single write, so a short write counts as failure.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// A mount namespace of our own: directly when we may (root), else inside a new user namespace
// where we are root. Mounts made there vanish with the child.
bool OwnMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        // The ids are read before unshare: in the new user namespace they show as the overflow id
        // until a map is written.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // An unprivileged process may write gid_map only after setgroups is denied.
        WriteProcFile("/proc/self/setgroups", "deny");
        // With uid 1000 the line is "0 1000 1": one id, root inside and 1000 outside.
        if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    // Where "/" is a shared mount, the tmpfs would otherwise spread to the namespace this one was
    // copied from.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool MountTmpfs(const QByteArray& folder, long long bytes)
{
    const std::string options = "size=" + std::to_string(bytes);
    return OwnMountNamespace() && ::mount("tmpfs", folder.constData(), "tmpfs", 0, options.c_str()) == 0;
}

// Takes every free byte of the file system holding `folder`.
void FillUp(const QByteArray& folder)
{
    const int fd = ::open((folder + "/filler").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    static const char block[4096] = {};
    // Halving from 4096 down to 1 also takes a remainder smaller than a block. The file stays in
    // place, since removing it would free the space again.
    for (size_t size = sizeof block; size > 0; size /= 2)
        while (::write(fd, block, size) == static_cast<ssize_t>(size)) {
        }
    ::close(fd);
}

int RunChild(DiskFault fault, const QByteArray& folder, long long bytes, const std::function<int()>& prepare,
             const std::function<int()>& body)
{
    // A write past the size limit then fails with EFBIG instead of ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    // The mount comes before `prepare`, as it would hide files already written to the folder.
    if (fault == DiskFault::SmallTmpfs && !MountTmpfs(folder, bytes))
        return kDiskFaultUnavailable;
    if (const int rc = prepare())
        return rc;
    if (fault == DiskFault::SmallTmpfs) {
        FillUp(folder);
    } else {
        // The limit holds for each file, not for their sum: with 4096 bytes, a 200-byte write at
        // offset 4000 stores 96.
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return kDiskFaultUnavailable;
    }
    return body();
}

}  // namespace

int RunWithDiskFault(DiskFault fault, const QString& folder, long long bytes, const std::function<int()>& prepare,
                     const std::function<int()>& body)
{
    const QByteArray path = QFile::encodeName(folder);
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    // _exit skips exit handlers and the flushing of stdio buffers copied from the parent. Only the
    // low 8 bits of the result survive, so 256 would arrive as 0.
    if (pid == 0)
        ::_exit(RunChild(fault, path, bytes, prepare, body));
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* DiskFaultName(DiskFault fault)
{
    return fault == DiskFault::SmallTmpfs ? "small tmpfs" : "file-size limit";
}

}  // namespace testsupport
