#pragma once
#include <atomic>
#include <memory>

// A page's load counter. The page bumps it on the main thread whenever it reloads its rows;
// a worker started for one load carries the value the counter had and drops its result once
// the counter has moved on. Atomic because a worker may look at it early to skip useless work.
class LoadGeneration {
public:
    int Bump() { return ++value_; }
    int Current() const { return value_.load(); }

private:
    std::atomic<int> value_{0};
};

// The pages whose rows show thumbnails of the picture threads.
inline LoadGeneration g_MessageImgGeneration;   // conversation list
inline LoadGeneration g_CardListImgGeneration;  // card collection
inline LoadGeneration g_GroupImgGeneration;     // groups page

// What a worker started for one load of a page holds: the page's counter (shared, so it may
// outlive a page that closes) and its value at the start. No page: always current.
struct LoadTicket {
    std::shared_ptr<const LoadGeneration> page;
    int value = 0;

    static LoadTicket Of(std::shared_ptr<const LoadGeneration> page)
    {
        const int v = page ? page->Current() : 0;
        return {std::move(page), v};
    }
    bool Current() const { return !page || page->Current() == value; }
};
