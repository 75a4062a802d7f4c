/*
 * Lends libcurl easy handles to transfers and takes them back afterwards. Take resets an idle
 * handle or makes a new one and records the current generation for it; the Release deleter sends
 * it to Give, which keeps or closes it. CloseConnections empties the idle list and advances the
 * generation, so that handles recorded earlier are closed on return. One mutex guards the idle
 * list, the in-use map and the generation, while the share object has locks of its own.
 */
#include "core/net/curlhandlepool.h"

#include "core/net/curlapi.h"

#include <array>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {
// Idle handles kept for later calls; enough for the threads that transfer at one time.
constexpr std::size_t kMaxIdleHandles = 8;

class Pool {
public:
    // Null when libcurl cannot be loaded.
    static Pool* Instance()
    {
        // Never destroyed: handles may still be returned while the program exits.
        static Pool* pool = Curl() ? new Pool(*Curl()) : nullptr;
        return pool;
    }

    CURL* Take()
    {
        CURL* handle = nullptr;
        {
            std::lock_guard lock(idleMutex_);
            if (!idle_.empty()) {
                handle = idle_.back();
                idle_.pop_back();
                // Reset drops the previous call's options but keeps the handle's live connections.
                api_.easy_reset(handle);
            }
        }
        if (!handle)
            handle = api_.easy_init();
        if (!handle)
            return nullptr;
        api_.easy_setopt(handle, CURLOPT_SHARE, share_);
        std::lock_guard lock(idleMutex_);
        inUse_[handle] = generation_;
        return handle;
    }

    void Give(CURL* handle)
    {
        {
            std::lock_guard lock(idleMutex_);
            const auto taken = inUse_.find(handle);
            // A handle recorded in generation 0 that returns after one CloseConnections() meets
            // generation 1 and is closed below.
            const bool current = taken != inUse_.end() && taken->second == generation_;
            if (taken != inUse_.end())
                inUse_.erase(taken);
            if (current && idle_.size() < kMaxIdleHandles) {
                idle_.push_back(handle);
                return;
            }
        }
        // Runs after the mutex is released, because closing a connection can take time and would
        // hold up other threads.
        api_.easy_cleanup(handle);
    }

    void CloseConnections()
    {
        std::vector<CURL*> closing;
        {
            std::lock_guard lock(idleMutex_);
            closing.swap(idle_);
            ++generation_;
        }
        for (CURL* handle : closing)
            api_.easy_cleanup(handle);
    }

private:
    explicit Pool(const CurlApi& api) : api_(api)
    {
        share_ = api_.share_init();
        api_.share_setopt(share_, CURLSHOPT_LOCKFUNC, &Pool::Lock);
        api_.share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Pool::Unlock);
        api_.share_setopt(share_, CURLSHOPT_USERDATA, this);
        api_.share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        api_.share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }

    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        // One mutex per kind of shared data, so a DNS lookup does not wait for a TLS session; the
        // remainder keeps the index inside the array.
        static_cast<Pool*>(self)->locks_[static_cast<std::size_t>(data) % kLockCount].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* self)
    {
        static_cast<Pool*>(self)->locks_[static_cast<std::size_t>(data) % kLockCount].unlock();
    }

    static constexpr std::size_t kLockCount = CURL_LOCK_DATA_LAST;
    const CurlApi& api_;
    std::array<std::mutex, kLockCount> locks_;
    CURLSH* share_ = nullptr;
    std::mutex idleMutex_;
    std::vector<CURL*> idle_;
    // Handles out on a call, each with the generation it was taken in: one taken before
    // CloseConnections() is closed when it comes back instead of being kept.
    std::unordered_map<CURL*, unsigned> inUse_;
    unsigned generation_ = 0;
};
}  // namespace

void CurlHandlePool::Release::operator()(CURL* handle) const
{
    // A unique_ptr skips its deleter for null, so a handle here came from an existing pool.
    Pool::Instance()->Give(handle);
}

void CurlHandlePool::CloseConnections()
{
    if (Pool* pool = Pool::Instance())
        pool->CloseConnections();
}

CurlHandlePool::Handle CurlHandlePool::Take()
{
    Pool* pool = Pool::Instance();
    return Handle(pool ? pool->Take() : nullptr);
}
