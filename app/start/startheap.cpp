#include "app/start/startheap.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {
// About what the main thread's heap holds at the start window's first paint.
constexpr std::size_t kStartHeapBytes = 4u << 20;
// Blocks up to this size come from the heap rather than from a mapping of their own (the
// window's backing store and the larger pictures among them), and memory freed at the heap's
// top is handed back only beyond twice that: the sizes the allocator itself settles on once a
// program has freed a few such blocks.
constexpr int kLargestHeapBlock = 8 << 20;
constexpr std::uintptr_t kPage = 4096;
}  // namespace

void PrepareStartHeap()
{
    // Before any other thread allocates: the allocator settles its limit at the first new arena.
    mallopt(M_ARENA_MAX, kMostHeapArenas);
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * kLargestHeapBlock);
    void* block = std::malloc(kStartHeapBytes);
    if (!block)
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (at + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (at + kStartHeapBytes) & ~(kPage - 1);
    // Only a speed-up: a kernel without MADV_POPULATE_WRITE refuses it and the pages fault in
    // as they are used.
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    // Freed at the heap's top, below the trim threshold: it stays mapped for what follows.
    std::free(block);
}

void SettleHeapAfterStart()
{
    mallopt(M_TRIM_THRESHOLD, kMostFreeHeapTop);
}
