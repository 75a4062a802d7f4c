// The heap the program prepares at its start: threads that allocate at the same moment (a
// login's workers, a reconnection's) share a bounded number of the allocator's arenas instead of
// each making one of its own that then keeps what it freed for the rest of the run.
#include "app/start/startheap.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The arenas the allocator reports (one "<heap nr=" each in its XML report).
int ReportedArenas()
{
    char* text = nullptr;
    std::size_t size = 0;
    FILE* report = open_memstream(&text, &size);
    if (!report)
        return -1;
    malloc_info(0, report);
    std::fclose(report);
    int arenas = 0;
    const std::string_view xml(text, size);
    for (std::size_t at = xml.find("<heap nr="); at != std::string_view::npos; at = xml.find("<heap nr=", at + 1))
        ++arenas;
    std::free(text);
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

}  // namespace
