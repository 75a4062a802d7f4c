/*
 * Gives a test a private home by pointing the process's environment at a temporary folder, and
 * finds the program running there. ProgramHome has to exist before the program starts, which then
 * inherits the variables, and has to outlive it. The data folder ties the parts together: the
 * socket's name is derived from it, and Reach() and InstancePid() take it to find the instance.
 */
#pragma once
// The real program started in a temporary home of its own, and reached over its
// single-instance socket.
#include "app/start/localsocket.h"
#include "app/start/singleinstance.h"
#include "tests/common/testsupport.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>

#include <vector>

namespace programtest {

// Temporary homes for the real program: data and settings there, the autostart and file
// association switched off, no screen needed.
class ProgramHome {
public:
    ProgramHome()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"})
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", dir_.path().toUtf8());
        QDir().mkpath(RuntimeFolder());
        // The XDG rules want the runtime folder open to its owner alone.
        QFile::setPermissions(RuntimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", RuntimeFolder().toUtf8());
        qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ~ProgramHome()
    {
        // A variable that was unset is removed again, as setting it to its empty saved value would
        // leave it defined.
        for (const Saved& s : saved_) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    // The slash at the end matters: Config() and InstancePid() append a file name directly.
    QString DataFolder() const { return dir_.path() + "/data/tesvariData/tesvariper/"; }
    QString Config() const { return DataFolder() + "config.ini"; }
    void WriteSettings() const
    {
        QDir().mkpath(DataFolder());
        testsupport::WriteFile(Config(), "[SETTINGS]\r\nAUTORUN=0\r\nFILEASSOCIATE=0\r\nPRINTLOG=0\r\n");
    }
    QString Root() const { return dir_.path(); }
    QString RuntimeFolder() const { return dir_.path() + "/runtime"; }
    QString SocketPath() const { return RuntimeFolder() + '/' + TSingleInstance::ServerName(DataFolder()); }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool set;
    };
    // Removed with its contents only after the destructor's body has put the environment back.
    QTemporaryDir dir_;
    std::vector<Saved> saved_;
};

// Waits until the instance of `folder` listens; with `request`, sends it.
inline bool Reach(const QString& folder, const QByteArray& request = {}, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QLocalSocket s;
        s.connectToServer(LocalSocketPath(TSingleInstance::ServerName(folder)));
        // Each try uses a new socket and waits up to 200 ms, then pauses 100 ms, so a program
        // still starting is asked again until the deadline.
        if (s.waitForConnected(200)) {
            if (!request.isEmpty()) {
                s.write(request);
                s.waitForBytesWritten(1000);
            }
            s.disconnectFromServer();
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

// The first line of the lock file holds the process id; 0 comes back when that line is no number.
inline qint64 InstancePid(const QString& folder)
{
    const QByteArray lock = testsupport::ReadFile(folder + "instance.lock");
    return lock.split('\n').value(0).toLongLong();
}

}  // namespace programtest
