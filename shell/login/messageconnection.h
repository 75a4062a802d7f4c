#pragma once
#include "core/winmsg/winmsg.h"

#include <QtGlobal>

// The message connection as the shell's windows drive it: the login hands it the account's
// terminal number, the start window starts it after a login and stops it at log-out. The
// program installs one over the connection module at start-up; until then nothing happens.
class IMessageConnection {
public:
    virtual ~IMessageConnection() = default;
    // `startWindow` receives the connection's reports (1027, 1028).
    virtual void Start(WinId startWindow) = 0;
    virtual void Stop() = 0;
    virtual void SetInstanceNumber(quint32 number) = 0;
};

IMessageConnection& MessageConnection();
// Installs `connection` (not owned; it must outlive its use) or, with nullptr, the one that
// does nothing.
void SetMessageConnection(IMessageConnection* connection);
