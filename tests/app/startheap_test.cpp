// The heap the program prepares at its start: threads that allocate at the same moment (a
// login's workers, a reconnection's) share a bounded number of the allocator's arenas instead of
// each making one of its own that then keeps what it freed for the rest of the run.
#include "app/start/startheap.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The allocator's own report (malloc_info's XML); empty when it could not be had.
std::string HeapReport()
{
    char* text = nullptr;
    std::size_t size = 0;
    FILE* report = open_memstream(&text, &size);
    if (!report)
        return {};
    malloc_info(0, report);
    std::fclose(report);
    std::string xml(text, size);
    std::free(text);
    return xml;
}

// The arenas the allocator reports (one "<heap nr=" each).
int ReportedArenas()
{
    const std::string xml = HeapReport();
    int arenas = 0;
    for (std::size_t at = xml.find("<heap nr="); at != std::string::npos; at = xml.find("<heap nr=", at + 1))
        ++arenas;
    return arenas;
}

TEST(StartHeap, ThreadsAllocatingTogetherShareABoundedNumberOfArenas)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh program, whose threads made no arenas yet
    EXPECT_EXIT(
        {
            PrepareStartHeap();
            constexpr int kThreads = 16;
            std::barrier allocated(kThreads + 1);
            std::barrier counted(kThreads + 1);
            std::vector<std::thread> threads;
            for (int i = 0; i < kThreads; ++i) {
                threads.emplace_back([&] {
                    void* block = std::malloc(64 << 10);
                    allocated.arrive_and_wait();
                    counted.arrive_and_wait();
                    std::free(block);
                });
            }
            allocated.arrive_and_wait();
            const int arenas = ReportedArenas();
            counted.arrive_and_wait();
            for (std::thread& t : threads)
                t.join();
            std::fprintf(stderr, "arenas: %d\n", arenas);
            std::exit(arenas >= 1 && arenas <= kMostHeapArenas ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "arenas: ");
}

// What the second arena (the first a thread other than the main one makes) holds from the system.
long SecondArenaHeld()
{
    const std::string xml = HeapReport();
    const std::string_view current = "<system type=\"current\" size=\"";
    const std::size_t heap = xml.find("<heap nr=\"1\">");
    const std::size_t at = heap == std::string::npos ? heap : xml.find(current, heap);
    return at == std::string::npos ? -1 : std::strtol(xml.c_str() + at + current.size(), nullptr, 10);
}

// A burst of pushes after a stall: the receiving thread holds a few megabytes in small blocks
// for a moment, and they are freed in the order they came. It reads the C library's arenas,
// which the address sanitizer's allocator replaces: scripts/test --asan leaves it out.
TEST(StartHeap, AfterTheStartAThreadArenaHandsBackWhatABurstFreed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PrepareStartHeap();
            SettleHeapAfterStart();
            long held = -1;
            std::thread burst([&held] {
                std::vector<void*> blocks(4096);
                for (void*& block : blocks)
                    block = std::malloc(1000);
                for (void* block : blocks)
                    std::free(block);
                held = SecondArenaHeld();
            });
            burst.join();
            std::fprintf(stderr, "held: %ld\n", held);
            std::exit(held > 0 && held <= 2 * kMostFreeHeapTop ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "held: ");
}

}  // namespace
