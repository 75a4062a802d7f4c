#pragma once
#include "core/winmsg/winpayload.h"

#include <QEvent>
#include <QtGlobal>

class QObject;

// Windows are addressed by id, never by pointer: a worker may hold an id long after the
// window is gone. Ids are never reused; 0 addresses nobody.
using WinId = quint64;

// One window message: number, two integer parameters and an owned payload.
class WinMsgEvent final : public QEvent {
public:
    WinMsgEvent(int msg, qintptr wParam, qintptr lParam, WinPayload payload);
    ~WinMsgEvent() override;

    static QEvent::Type EventType();
    // The event as a window message, or null when it is another kind of event. Handlers call
    // it before anything else touches the event.
    static WinMsgEvent* From(QEvent* e);

    int msg;
    qintptr wParam;
    qintptr lParam;
    WinPayload payload;
};

// Keeps `receiver` registered under a fresh id for the life of this object. Create it in the
// window's constructor and let it die in the destructor (main thread). Messages still queued
// for the window when it is destroyed are discarded by Qt, which frees their payloads.
class WinMsgRegistration {
public:
    explicit WinMsgRegistration(QObject* receiver);
    ~WinMsgRegistration();
    WinMsgRegistration(const WinMsgRegistration&) = delete;
    WinMsgRegistration& operator=(const WinMsgRegistration&) = delete;

    WinId Id() const { return id_; }

private:
    WinId id_;
};

// Queues a message for the window `to` from any thread. When no such window exists the
// payload is freed at once and false is returned.
bool PostWinMessage(WinId to, int msg, qintptr wParam = 0, qintptr lParam = 0, WinPayload payload = {});

// Delivers a message to `to` and returns after its handler has run. On the main thread it is a
// direct call; from a worker the message is handed to the main thread and the worker waits.
// False when the window does not exist (then or by the time the main thread gets to it) or the
// application is gone. Worker threads with a thread object use WorkerThread::SendMessage, so a
// main thread that waits for them still serves the call.
bool SendWinMessage(WinId to, int msg, qintptr wParam = 0, qintptr lParam = 0, WinPayload payload = {});

// Main thread only: hands the message to the window at once; false when the window is gone.
bool DeliverWinMessage(WinId to, int msg, qintptr wParam, qintptr lParam, WinPayload payload);

// Main thread only: the registered receiver of `id`, or null.
QObject* FindWinReceiver(WinId id);
