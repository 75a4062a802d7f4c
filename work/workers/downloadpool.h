#pragma once
#include <chrono>
#include <memory>

class WorkerThread;

// The pool the chat's picture and voice downloads run in: a page full of pictures queues its
// downloads here instead of starting a thread each, and at most kDownloadPoolSize run at once.
constexpr int kDownloadPoolSize = 4;

// Runs `thread` on a pool thread once one is free (Execute on that thread, Synchronize served).
void StartDownload(std::shared_ptr<WorkerThread> thread);

// Waits until every download queued so far has ended, or `limit` has passed; true when none is
// left. On the main thread the downloads' calls to it are served meanwhile. For whoever takes
// away what the downloads use (the service, the data folder) while the program runs on.
bool WaitForDownloads(std::chrono::milliseconds limit);
