#pragma once

// The allocator's arenas, the main thread's included. A new thread that allocates while every
// arena serves another thread would otherwise get one of its own, up to eight for each core,
// and an arena keeps the blocks its threads freed (below the trim threshold PrepareStartHeap
// sets): each burst of threads (a login, a reconnection, a service that stalled) that made a
// new arena left that memory held for the rest of the run. Two: the main thread's and one that
// the workers share; they are few and spend their time waiting on the network.
inline constexpr int kMostHeapArenas = 2;

// Bounds the allocator's arenas to kMostHeapArenas, and maps in one call the heap that the
// making and first painting of the start window fill, so that those pages are not faulted in
// one at a time (on a virtual machine a page fault can cost ten times the mapping of a page
// ahead). Called first in main(), on the main thread.
void PrepareStartHeap();

// Once the start is over, memory freed at the top of a heap is handed back beyond
// kMostFreeHeapTop instead of beyond the start's trim threshold: a burst of pushes (after a
// stall, on the receiving thread's arena), a log-off and the log-in after it each left the
// heap holding the megabyte or two they had freed, for the rest of the run. Called on the
// main thread once the start window has painted and the main window is made.
inline constexpr int kMostFreeHeapTop = 1 << 20;
void SettleHeapAfterStart();
