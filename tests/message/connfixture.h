#pragma once
// Shared pieces of the message connection tests: a window that records its messages, an
// event pump for the main thread, and a stand-in with its message server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "core/winmsg/winmsg.h"
#include "core/winmsg/winmsgids.h"
#include "message/conn/pendingtcpmsgs.h"
#include "tests/common/standin.h"

namespace conntest {

// Runs the main thread's event loop until `done` or `ms` have passed; true when done.
inline bool Pump(const std::function<bool()>& done, int ms = 20000)
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
}

// A window registered under an id that records every message it gets (main thread).
class RecordingWindow : public QObject {
public:
    struct Msg {
        int msg = 0;
        qintptr wParam = 0;
        qintptr lParam = 0;
        TcpSendMsgRecord record;
        std::int32_t status = 0;  // the record's status when its 1025 arrived
    };

    RecordingWindow() : reg_(this) {}
    WinId Id() const { return reg_.Id(); }

    std::vector<Msg> msgs;
    std::function<void(const Msg&)> onMessage;

    int Count(int msg) const
    {
        return int(std::count_if(msgs.begin(), msgs.end(), [&](const Msg& m) { return m.msg == msg; }));
    }

    bool event(QEvent* e) override
    {
        WinMsgEvent* m = WinMsgEvent::From(e);
        if (!m)
            return QObject::event(e);
        Msg x{m->msg, m->wParam, m->lParam, {}, 0};
        if (auto* r = m->payload.Get<TcpSendMsgRecord>()) {
            x.record = *r;
            // Only 1025 hands the record back; with 1037 the receive thread may still be
            // writing the answer into it, so a window must not read it then.
            if (m->msg == winmsg::chatwnd::WM_TCPMSG_STATUS)
                x.status = (*r)->status;
        }
        msgs.push_back(x);
        if (onMessage)
            onMessage(msgs.back());
        return true;
    }

private:
    WinMsgRegistration reg_;
};

// The stand-in with its message server; its events and controls, waited for while the
// main thread keeps serving window messages.
class MsgStandin {
public:
    explicit MsgStandin(const QStringList& extra = {}) : standin(QStringList{"--tcp-port", "0"} + extra) {}

    bool Started() const { return standin.Started() && standin.TcpPort() > 0; }
    QJsonObject Control(const QJsonObject& cmd) const { return standin.TcpControl(cmd); }

    // The first server event of `type` whose members include `match`; empty when none came.
    QJsonObject WaitEvent(const QString& type, const QJsonObject& match = {}, int ms = 20000) const
    {
        QJsonObject found;
        Pump(
            [&] {
                const QJsonObject r = Control({{"op", "wait"}, {"type", type}, {"match", match}, {"timeout", 0.02}});
                found = r["event"].toObject();
                return r["ok"].toBool();
            },
            ms);
        return found;
    }

    int CountEvents(const QString& type, const QJsonObject& match = {}) const
    {
        int n = 0;
        for (const QJsonValue& v : Control({{"op", "events"}})["events"].toArray()) {
            const QJsonObject e = v.toObject();
            bool all = e["type"].toString() == type;
            for (auto it = match.begin(); all && it != match.end(); ++it)
                all = e[it.key()] == it.value();
            n += all;
        }
        return n;
    }

    testsupport::Standin standin;
};

}  // namespace conntest
