#pragma once
#include "core/winmsg/winmsg.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <vector>

// A record that counts how many of its kind are alive, to prove payloads are freed.
struct CountedRecord {
    static inline std::atomic<int> alive{0};
    static inline std::atomic<int> made{0};
    explicit CountedRecord(int v = 0) : value(v)
    {
        ++alive;
        ++made;
    }
    ~CountedRecord() { --alive; }
    CountedRecord(const CountedRecord&) = delete;
    CountedRecord& operator=(const CountedRecord&) = delete;
    int value;
};

// A window stand-in: registers itself and hands every window message to `onMessage`.
class TestReceiver : public QObject {
public:
    struct Seen {
        int msg;
        qintptr wParam;
        qintptr lParam;
    };

    TestReceiver() : reg_(this) {}
    WinId Id() const { return reg_.Id(); }

    std::vector<Seen> seen;
    std::function<void(WinMsgEvent&)> onMessage;

protected:
    bool event(QEvent* e) override
    {
        if (auto* m = WinMsgEvent::From(e)) {
            seen.push_back({m->msg, m->wParam, m->lParam});
            if (onMessage)
                onMessage(*m);
            return true;
        }
        return QObject::event(e);
    }

private:
    WinMsgRegistration reg_;
};
