#pragma once
#include "app/start/instancelock.h"
#include "app/start/localsocket.h"
#include "core/winmsg/winmsg.h"
#include "core/winmsg/winmsgids.h"

#include <QObject>
#include <QString>

#include <memory>

// One running program per data folder. The first start holds a lock on a file in the data
// folder (free again when its holder died) and listens on a local socket that only the same
// user may reach; a later start writes its argument to SETTINGS/OPENFILEPATH, asks the first
// one to come to the front and ends. "quit" on the socket ends the running program.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // `dataFolder` is found only when needed: an argument starting with "--" creates nothing.
    explicit TSingleInstance(std::function<QString()> dataFolder);
    ~TSingleInstance() override;

    // True when this process must end now: the argument begins with "--", or another
    // instance runs (it has been handed the argument when it could be reached). False, with no
    // lock held, when the data folder cannot be written.
    bool CheckSingleInstance(const QString& argument);

    // Where 1025 and 1026 go. Requests that came before the start window existed are
    // delivered now, once.
    void SetStartWindow(WinId window);

    // Stops being the instance (socket closed, lock released), so a new process may take over.
    void Release();

    // Ends the program as "quit" on the socket does (held until the start window exists).
    void RequestQuit() { Request(winmsg::startwnd::WM_INSTANCE_QUIT); }

    // The socket name of the instance of `dataFolder` (a file of that name in this user's
    // runtime folder, see LocalSocketPath).
    static QString ServerName(const QString& dataFolder);

private:
    bool HandOver(const QString& folder, const QString& argument);
    void OnLine(const QByteArray& line);
    void Request(int msg);

    std::function<QString()> dataFolder_;
    std::unique_ptr<TInstanceLock> lock_;
    std::unique_ptr<TLocalListener> server_;
    WinId window_ = 0;
    bool heldActivate_ = false;
    bool heldQuit_ = false;
};
