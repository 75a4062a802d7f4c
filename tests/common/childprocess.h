#pragma once
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace testsupport {

// An outside program started with posix_spawn, its standard streams on files. Tests start
// their helpers with this rather than QProcess: QProcess starts a child that shares the test's
// memory until it runs exec, and ThreadSanitizer takes the child's calls in that window for
// the test thread's own, after which it reports races that do not exist.
class ChildProcess {
public:
    ChildProcess() = default;
    // Kills the program if it still runs and reaps it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // `program` is looked up on PATH unless it holds a "/". Empty file names: standard input
    // reads nothing, output and errors are dropped; one file named for both gets both in the
    // order they are written. False when it could not be started.
    bool Start(const QString& program, const QStringList& args, const QString& inFile = {}, const QString& outFile = {},
               const QString& errFile = {});
    bool Running();
    // Waits up to `ms` for the end; true when it has ended.
    bool WaitFor(int ms);
    void Kill();
    // The exit code after a normal end; -1 otherwise (killed, still running, never started).
    int ExitCode() const { return exitCode_; }

private:
    void Reap(bool block);

    pid_t pid_ = -1;
    int pidFd_ = -1;
    int exitCode_ = -1;
};

}  // namespace testsupport
