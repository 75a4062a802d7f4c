/*
 * Paces repeats of failed requests: AwaitTurn decides before a send, and Failed or Answered
 * records how it ended. The shared state is a map of entries under one mutex, keyed by what makes
 * two requests the same. An entry is made only by a failure, so a request without one goes at
 * once. Answered and Reset remove entries and wake the waiters, who take a missing entry as leave
 * to go.
 */
#include "service/base/requestpace.h"

#include "core/base/log.h"
#include "core/net/httptransport.h"
#include "core/net/requestorigin.h"
#include "core/net/serviceaddress.h"
#include "core/net/transfercancel.h"
#include "core/seams/clock.h"

#include <QCryptographicHash>

#include <algorithm>
#include <chrono>

namespace {
constexpr int kPaceFailedKind = 1;
// A few tries a minute once it keeps failing: 10, 20, 20 ... s.
constexpr TBackOffSteps kPaceSteps{10000, 20000, 20000};
// A waiting request looks at the clock this often (a test moves it by hand).
constexpr std::chrono::milliseconds kPaceLookEvery{100};
// Failures older than this are forgotten once many requests have failed.
constexpr std::int64_t kPaceForgetAfterMs = 10 * 60000;
constexpr std::size_t kPaceForgetAbove = 64;
}  // namespace

TRequestPace& TRequestPace::Instance()
{
    static TRequestPace pace;
    return pace;
}

std::int64_t TRequestPace::PauseAfter(int n)
{
    return TBackOff::PauseAfter(n, kPaceSteps);
}

std::string TRequestPace::Key(const QString& path, const std::string& body)
{
    // The body may be large (a document's values): the key keeps only its digest. A request to
    // another service (another address, another transport) is another request.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(body.data(), qsizetype(body.size())), QCryptographicHash::Sha256);
    return std::to_string(HttpTransportGeneration()) + ' ' + ServerUrl().toStdString() + ' ' + path.toStdString() + '\n'
        + digest.toStdString();
}

// The flag is never cleared here: a new series is told again because Answered and Reset drop the
// whole entry. The caller holds the lock.
void TRequestPace::TellOnce(Entry& entry, const QString& path, const char* what)
{
    if (entry.told)
        return;
    entry.told = true;
    WriteLog(QStringLiteral("%1: failed %2 times in a row; %3 (the program asks again at most every %4 s "
                            "while it fails)")
                 .arg(path)
                 .arg(entry.backOff.Failures(kPaceFailedKind))
                 .arg(QLatin1String(what))
                 .arg(entry.backOff.LastPauseMs() / 1000));
}

bool TRequestPace::AwaitTurn(const QString& path, const std::string& body)
{
    const RequestOrigin origin = CurrentRequestOrigin();
    if (origin == RequestOrigin::User)
        return true;
    const std::string key = Key(path, body);
    std::unique_lock lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end())
        return true;
    // One entry admits one background repeat at a time; first sends have no entry and are not held
    // against each other.
    if (it->second.waiting || it->second.sending) {
        TellOnce(it->second, path, "the same request asked again meanwhile is not sent");
        return false;
    }
    if (!it->second.backOff.Due()) {
        if (origin == RequestOrigin::BackgroundNow) {
            TellOnce(it->second, path, "its repeat is not sent before its turn");
            return false;
        }
        it->second.waiting = true;
        TellOnce(it->second, path, "its repeat waits its turn");
        for (;;) {
            // The wait releases the mutex, so the entry may be erased meanwhile and must be looked
            // up again. ForgetOld spares waiting entries, so a missing one means an answer or a
            // reset.
            changed_.wait_for(lock, kPaceLookEvery);
            it = entries_.find(key);
            if (it == entries_.end())
                return true;
            if (TransferCancelRequested()) {
                // Left set, this flag would turn away every later background repeat and keep
                // ForgetOld from dropping the entry.
                it->second.waiting = false;
                return false;
            }
            // A user's request with the same key may have failed during the wait; the pause
            // checked here then counts from that newer failure.
            if (it->second.backOff.Due())
                break;
        }
        it->second.waiting = false;
    }
    it->second.sending = true;
    return true;
}

void TRequestPace::Failed(const QString& path, const std::string& body)
{
    std::lock_guard lock(mutex_);
    if (entries_.size() > kPaceForgetAbove)
        ForgetOld();
    // Makes the entry on a first failure. ForgetOld runs before this reference is taken, so it
    // cannot erase the entry in use.
    Entry& entry = entries_[Key(path, body)];
    entry.sending = false;
    entry.backOff.Failed(kPaceFailedKind, kPaceSteps);
}

void TRequestPace::Answered(const QString& path, const std::string& body)
{
    {
        std::lock_guard lock(mutex_);
        // Nothing erased means this request had no failure on record, so there is no waiter to
        // wake.
        if (entries_.erase(Key(path, body)) == 0)
            return;
    }
    changed_.notify_all();
}

void TRequestPace::Reset()
{
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }
    changed_.notify_all();
}

int TRequestPace::Waiting()
{
    std::lock_guard lock(mutex_);
    return int(std::count_if(entries_.cbegin(), entries_.cend(), [](const auto& e) { return e.second.waiting; }));
}

void TRequestPace::ForgetOld()
{
    const std::int64_t now = Clock().NowMs();
    for (auto it = entries_.begin(); it != entries_.end();) {
        const std::int64_t age = now - it->second.backOff.LastFailureMs();
        // An age of 600000 ms stays and 600001 goes. A negative age means the clock was set back,
        // and such an entry is dropped too.
        if (!it->second.waiting && (age < 0 || age > kPaceForgetAfterMs))
            it = entries_.erase(it);
        else
            ++it;
    }
}
