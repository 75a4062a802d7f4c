#pragma once

struct sqlite3_vfs;

// A file layer over another SQLite VFS that hands each transaction's write-ahead log frames
// to the system in one write instead of two per page (a frame's header, then its page).
// Every other file, and every other call, passes through unchanged.
//
// Frames are held only while the engine writes them one after another; they reach the file
// before any other call on the log (read, sync, truncate, size, lock, close), as soon as the
// page of a commit frame is written (so that write reports a failure, and the commit is in
// the file before the engine publishes it to readers), or when the held bytes pass a bound.
// Durability stays as the connection's synchronous setting makes it: nothing of a commit is
// held once its write returns.
//
// Frames still held when their write transaction ends (one rolled back right after the
// engine spilled them) were never committed: they are dropped, since another writer may have
// put its commit where they would go.
//
// The name of the layer over the default VFS, registered on first use (not as the default);
// nullptr, the default VFS, when it cannot be registered.
const char* WalBatchVfsName();

// Registers a layer named `name` over `parent` (for tests that watch the writes below it).
// The structure lives as long as the process. Returns SQLite's result code.
int RegisterWalBatchVfs(const char* name, sqlite3_vfs* parent);
