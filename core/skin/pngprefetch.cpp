/*
 * Decodes a list of pictures on one worker thread and hands each result over once. The
 * constructor, the worker and TakePrefetchedPng share a State, whose mutex guards the items and
 * the ending flag; g_current, under its own mutex, points to the state in force. An item goes from
 * Waiting through Decoding to Done, and whoever takes it removes it.
 */
#include "core/skin/pngprefetch.h"

#include "core/skin/skinresources.h"

#include <QHash>

#include <condition_variable>
#include <mutex>

struct TPngPrefetch::State {
    enum class Step { Waiting, Decoding, Done };
    struct Item {
        Step step = Step::Waiting;
        QImage image;
    };
    std::mutex mutex;
    std::condition_variable decoded;
    QHash<QString, Item> items;
    bool ending = false;
};

namespace {
std::mutex g_currentMutex;
std::shared_ptr<TPngPrefetch::State> g_current;

std::shared_ptr<TPngPrefetch::State> Current()
{
    std::lock_guard lock(g_currentMutex);
    return g_current;
}
}  // namespace

TPngPrefetch::TPngPrefetch(QStringList paths) : state_(std::make_shared<State>())
{
    InitSkinResources();
    for (const QString& path : paths)
        state_->items.insert(path, {});
    {
        std::lock_guard lock(g_currentMutex);
        g_current = state_;
    }
    thread_ = std::thread([state = state_, paths = std::move(paths)] {
        using Step = State::Step;
        for (const QString& path : paths) {
            {
                std::lock_guard lock(state->mutex);
                if (state->ending)
                    return;
                const auto it = state->items.find(path);
                // An item that is gone was claimed by a caller who decodes it; a path listed twice
                // is already Done or gone at its second turn.
                if (it == state->items.end() || it->step != Step::Waiting)
                    continue;
                it->step = Step::Decoding;
            }
            // Decoded without the lock, so takers of other pictures are not held up.
            QImage image = DecodeResourcePng(path);
            {
                std::lock_guard lock(state->mutex);
                State::Item& item = state->items[path];
                item.image = std::move(image);
                item.step = Step::Done;
            }
            state->decoded.notify_all();
        }
    });
}

TPngPrefetch::~TPngPrefetch()
{
    {
        std::lock_guard lock(g_currentMutex);
        // A newer prefetch may have replaced this one; its state stays in force.
        if (g_current == state_)
            g_current.reset();
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->ending = true;
    }
    thread_.join();
}

std::optional<QImage> TakePrefetchedPng(const QString& path)
{
    using Step = TPngPrefetch::State::Step;
    // This copy keeps the state alive if the prefetch ends during the wait below.
    const std::shared_ptr<TPngPrefetch::State> state = Current();
    if (!state)
        return std::nullopt;
    std::unique_lock lock(state->mutex);
    auto it = state->items.find(path);
    if (it == state->items.end())
        return std::nullopt;
    if (it->step == Step::Waiting) {
        // Not begun: the caller decodes it now rather than wait behind the pictures before it.
        state->items.erase(it);
        return std::nullopt;
    }
    // The wait releases the lock, so another taker of the same path may remove the item: it is
    // looked up again at each wake.
    state->decoded.wait(lock, [&] {
        it = state->items.find(path);
        return it == state->items.end() || it->step == Step::Done;
    });
    if (it == state->items.end())
        return std::nullopt;
    QImage image = std::move(it->image);
    state->items.erase(it);
    return image;
}
