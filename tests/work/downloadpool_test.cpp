// The wait for the download pool: a fixture that takes away what the downloads use waits for
// the queued ones as well as the running ones, and serves their calls to the main thread.
#include "core/winmsg/workerthread.h"
#include "work/workers/downloadpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Waits for its gate to open, then asks the main thread for one step.
class GatedDownload final : public WorkerThread {
public:
    GatedDownload(const std::atomic<bool>& gate, std::atomic<int>& onMain) : gate_(gate), onMain_(onMain) {}

protected:
    void Execute() override
    {
        while (!gate_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Synchronize([this] { ++onMain_; });
    }

private:
    const std::atomic<bool>& gate_;
    std::atomic<int>& onMain_;
};

TEST(DownloadPoolWait, WaitsForQueuedAndRunningDownloadsAndServesTheirMainThreadSteps)
{
    ASSERT_TRUE(WaitForDownloads(std::chrono::seconds(10))) << "nothing left over from before";
    std::atomic<bool> gate{false};
    std::atomic<int> onMain{0};
    std::vector<std::shared_ptr<GatedDownload>> downloads;
    for (int i = 0; i < kDownloadPoolSize + 2; ++i) {
        downloads.push_back(std::make_shared<GatedDownload>(gate, onMain));
        StartDownload(downloads.back());
    }
    EXPECT_FALSE(WaitForDownloads(std::chrono::milliseconds(50))) << "the gate is shut";

    gate = true;
    // No event loop runs here: only the wait can serve the downloads' main-thread steps.
    ASSERT_TRUE(WaitForDownloads(std::chrono::seconds(30)));
    EXPECT_EQ(onMain, kDownloadPoolSize + 2);
    for (const auto& d : downloads)
        EXPECT_TRUE(d->Finished());
    EXPECT_TRUE(WaitForDownloads(std::chrono::milliseconds(0)));
}

}  // namespace
