#pragma once
#include <memory>

class WorkerThread;

// The pool the chat's picture and voice downloads run in: a page full of pictures queues its
// downloads here instead of starting a thread each, and at most kDownloadPoolSize run at once.
constexpr int kDownloadPoolSize = 4;

// Runs `thread` on a pool thread once one is free (Execute on that thread, Synchronize served).
void StartDownload(std::shared_ptr<WorkerThread> thread);
