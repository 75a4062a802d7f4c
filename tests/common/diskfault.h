#pragma once
#include <QString>

#include <functional>

namespace testsupport {

// Runs code in a forked child whose file writes fail, so that a test can check what a writer
// leaves behind on a full disk without filling the machine's own.
//
// The child is single-threaded (only the calling thread survives fork), so `body` must not
// start threads. Its return value is the child's exit code; gtest assertions cannot be used
// there, so a body returns a code naming what went wrong.
enum class DiskFault {
    SmallTmpfs,     // `folder` becomes a fresh tmpfs of `bytes` (needs a mount namespace)
    FileSizeLimit,  // RLIMIT_FSIZE of `bytes`: a write past that offset fails (EFBIG)
};

// The exit code RunWithDiskFault returns when the fault could not be set up (no mount
// namespace for a tmpfs); callers skip.
inline constexpr int kDiskFaultUnavailable = 77;

// `prepare` runs in the child before the fault applies (for the tmpfs, after the empty tmpfs is
// mounted on `folder`); `body` after it. For the tmpfs, what space is left after `prepare` is
// then taken by a filler file. Returns `body`'s result, the `prepare` result when not 0,
// kDiskFaultUnavailable, or -1 when the child died.
int RunWithDiskFault(DiskFault fault, const QString& folder, long long bytes, const std::function<int()>& prepare,
                     const std::function<int()>& body);

const char* DiskFaultName(DiskFault fault);

}  // namespace testsupport
