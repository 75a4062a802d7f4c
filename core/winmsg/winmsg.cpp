#include "core/winmsg/winmsg.h"

#include "core/winmsg/mainthreadcall.h"

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {
struct Registry {
    std::mutex m;
    std::unordered_map<WinId, QObject*> receivers;
    std::atomic<WinId> next{1};
};

// Qt's event queue orders a posted event before its delivery by locks of its own, which
// ThreadSanitizer cannot see (Qt is not instrumented), so it would take every message a
// worker posts for a race. This counter states that order where it can be seen: a post
// bumps it (release) before handing the event over, and the main thread reads it (acquire)
// before it touches a window message.
std::atomic<unsigned> g_winmsgPostOrder{0};

void WinmsgSeePosts()
{
    g_winmsgPostOrder.load(std::memory_order_acquire);
}

// Never destroyed: windows and workers may still post during static destruction.
Registry& Reg()
{
    static Registry* r = new Registry;
    return *r;
}
}  // namespace

WinMsgEvent::WinMsgEvent(int msg_, qintptr wParam_, qintptr lParam_, WinPayload payload_)
    : QEvent(EventType()), msg(msg_), wParam(wParam_), lParam(lParam_), payload(std::move(payload_))
{}

WinMsgEvent::~WinMsgEvent()
{
    WinmsgSeePosts();  // Qt frees a message it could not deliver without asking From first
}

QEvent::Type WinMsgEvent::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

WinMsgEvent* WinMsgEvent::From(QEvent* e)
{
    WinmsgSeePosts();
    return e && e->type() == EventType() ? static_cast<WinMsgEvent*>(e) : nullptr;
}

WinMsgRegistration::WinMsgRegistration(QObject* receiver) : id_(Reg().next.fetch_add(1))
{
    std::lock_guard lk(Reg().m);
    Reg().receivers.emplace(id_, receiver);
}

WinMsgRegistration::~WinMsgRegistration()
{
    std::lock_guard lk(Reg().m);
    Reg().receivers.erase(id_);
}

bool PostWinMessage(WinId to, int msg, qintptr wParam, qintptr lParam, WinPayload payload)
{
    auto event = std::make_unique<WinMsgEvent>(msg, wParam, lParam, std::move(payload));
    {
        // Posting under the lock: the receiver cannot be unregistered, let alone destroyed,
        // between the look-up and the post.
        std::lock_guard lk(Reg().m);
        auto it = Reg().receivers.find(to);
        if (it != Reg().receivers.end()) {
            g_winmsgPostOrder.fetch_add(1, std::memory_order_release);
            QCoreApplication::postEvent(it->second, event.release());
            return true;
        }
    }
    return false;  // the event and its payload die here, outside the lock
}

QObject* FindWinReceiver(WinId id)
{
    std::lock_guard lk(Reg().m);
    auto it = Reg().receivers.find(id);
    return it == Reg().receivers.end() ? nullptr : it->second;
}

bool DeliverWinMessage(WinId to, int msg, qintptr wParam, qintptr lParam, WinPayload payload)
{
    QObject* receiver = FindWinReceiver(to);
    if (!receiver)
        return false;
    WinMsgEvent event(msg, wParam, lParam, std::move(payload));
    QCoreApplication::sendEvent(receiver, &event);
    return true;
}

bool SendWinMessage(WinId to, int msg, qintptr wParam, qintptr lParam, WinPayload payload)
{
    if (IsMainThread())
        return DeliverWinMessage(to, msg, wParam, lParam, std::move(payload));
    auto carried = std::make_shared<WinPayload>(std::move(payload));
    bool delivered = false;
    const bool ran = RunOnMainThread([&delivered, carried, to, msg, wParam, lParam] {
        delivered = DeliverWinMessage(to, msg, wParam, lParam, std::move(*carried));
    });
    return ran && delivered;
}
