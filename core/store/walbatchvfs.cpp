#include "core/store/walbatchvfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {
// Named, so that the short names below do not meet another file's in a unity batch.
namespace walbatch {

// The log's frame header: page number, then the database size in pages, which only a
// commit frame carries (big-endian, not 0).
constexpr int kFrameHeaderSize = 24;
// Frames of a transaction too large for memory are written before it commits.
constexpr std::size_t kHeldBound = 1 << 20;
// The default VFS writes at most 128 KiB - 1 bytes per call (and reports a full disk for
// the rest): held frames go down in pieces below that.
constexpr std::size_t kWritePiece = 64 * 1024;
// What the held frames keep of their buffer between transactions: a commit of a few pages (a
// push, a message) reuses it; the megabyte a long transaction grew it to is handed back, or it
// would stay with the connection for the rest of the run.
constexpr std::size_t kKeptCapacity = 64 * 1024;

struct THeldFrames {
    std::vector<char> bytes;
    sqlite3_int64 at = 0;
    // The store's count of ended write transactions when the first held frame came: frames
    // still held after their transaction ended were never committed (a commit writes them),
    // and another writer may since have put its own frames where they would go.
    std::uint64_t writeEnd = 0;
    // Where the log ends as this file has written it: frames are appended there. A header
    // written below it is the engine rewriting a frame's checksums after the commit frame
    // went down; held, it would miss the file.
    sqlite3_int64 end = 0;
    // A frame header is held and its page comes next.
    bool pageNext = false;
    bool commit = false;

    sqlite3_int64 End() const { return at + static_cast<sqlite3_int64>(bytes.size()); }
};

// SQLite allocates szOsFile bytes per open file: this header, then the lower layer's file.
struct TBatchFile {
    sqlite3_file base;
    sqlite3_file* lower;
    THeldFrames* held;  // only for a write-ahead log
    // Ended write transactions on the store this file belongs to, counted by every connection
    // of the process: its database file counts them, its log reads them.
    std::atomic<std::uint64_t>* writeEnds;
};

// The count of ended write transactions of each database file, by its full name; nullptr
// when memory ran out (its log then writes what it holds as before). Entries live as long as
// the process: one per store file ever opened.
std::atomic<std::uint64_t>* WriteEndsOf(const char* database)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<std::atomic<std::uint64_t>>> counts;
    if (!database)
        return nullptr;
    std::lock_guard lock(mutex);
    try {
        auto& count = counts[database];
        if (!count)
            count = std::make_unique<std::atomic<std::uint64_t>>(0);
        return count.get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

sqlite3_vfs* Lower(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

sqlite3_file* LowerFile(sqlite3_file* file)
{
    return reinterpret_cast<TBatchFile*>(file)->lower;
}

void Forget(THeldFrames& held)
{
    if (held.bytes.capacity() > kKeptCapacity)
        std::vector<char>().swap(held.bytes);
    else
        held.bytes.clear();
    held.pageNext = false;
    held.commit = false;
}

int WriteHeld(TBatchFile* file)
{
    THeldFrames* held = file->held;
    if (!held || held->bytes.empty())
        return SQLITE_OK;
    if (file->writeEnds && held->writeEnd != file->writeEnds->load()) {
        // Frames of a transaction rolled back right after it spilled them: written now, they
        // could land on frames another writer has committed since.
        Forget(*held);
        return SQLITE_OK;
    }
    int rc = SQLITE_OK;
    for (std::size_t done = 0; rc == SQLITE_OK && done < held->bytes.size(); done += kWritePiece) {
        const std::size_t piece = std::min(kWritePiece, held->bytes.size() - done);
        rc = file->lower->pMethods->xWrite(file->lower, held->bytes.data() + done, static_cast<int>(piece),
                                           held->at + static_cast<sqlite3_int64>(done));
    }
    Forget(*held);
    return rc;
}

int WriteHeld(sqlite3_file* file)
{
    return WriteHeld(reinterpret_cast<TBatchFile*>(file));
}

std::uint64_t WriteEnds(const TBatchFile* batch)
{
    return batch->writeEnds ? batch->writeEnds->load() : 0;
}

// False when memory ran out; nothing may throw through the engine's C frames.
bool Hold(THeldFrames& held, const void* data, int size, sqlite3_int64 offset, std::uint64_t writeEnd)
{
    if (held.bytes.empty()) {
        held.at = offset;
        held.writeEnd = writeEnd;
    }
    const char* bytes = static_cast<const char*>(data);
    try {
        held.bytes.insert(held.bytes.end(), bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int Close(sqlite3_file* file)
{
    auto* batch = reinterpret_cast<TBatchFile*>(file);
    const int held = WriteHeld(batch);
    const int rc = batch->lower->pMethods->xClose(batch->lower);
    delete batch->held;
    batch->held = nullptr;
    return held != SQLITE_OK ? held : rc;
}

int Read(sqlite3_file* file, void* data, int size, sqlite3_int64 offset)
{
    if (const int rc = WriteHeld(file); rc != SQLITE_OK)
        return rc;
    return LowerFile(file)->pMethods->xRead(LowerFile(file), data, size, offset);
}

int WriteThrough(TBatchFile* batch, const void* data, int size, sqlite3_int64 offset)
{
    if (const int rc = WriteHeld(batch); rc != SQLITE_OK)
        return rc;
    return batch->lower->pMethods->xWrite(batch->lower, data, size, offset);
}

// Frames appended one after another are held; anything else goes down at once, after them.
int WriteLog(TBatchFile* batch, THeldFrames& held, const void* data, int size, sqlite3_int64 offset)
{
    const bool follows = !held.bytes.empty() && offset == held.End();
    if (size == kFrameHeaderSize && !held.pageNext && (follows || (held.bytes.empty() && offset >= held.end))) {
        if (!Hold(held, data, size, offset, WriteEnds(batch)))
            return SQLITE_IOERR_NOMEM;
        const auto* header = static_cast<const unsigned char*>(data);
        held.pageNext = true;
        held.commit = (header[4] | header[5] | header[6] | header[7]) != 0;
        return SQLITE_OK;
    }
    if (held.pageNext && follows) {
        held.pageNext = false;
        if (!Hold(held, data, size, offset, WriteEnds(batch))) {
            held.bytes.clear();
            return SQLITE_IOERR_NOMEM;
        }
        if (held.commit || held.bytes.size() >= kHeldBound)
            return WriteHeld(batch);
        return SQLITE_OK;
    }
    return WriteThrough(batch, data, size, offset);
}

int Write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset)
{
    auto* batch = reinterpret_cast<TBatchFile*>(file);
    THeldFrames* held = batch->held;
    if (!held)
        return batch->lower->pMethods->xWrite(batch->lower, data, size, offset);
    const int rc = WriteLog(batch, *held, data, size, offset);
    // The log's own header, at its start, begins it again.
    held->end = offset == 0 ? size : std::max(held->end, offset + size);
    return rc;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    auto* batch = reinterpret_cast<TBatchFile*>(file);
    if (const int rc = WriteHeld(batch); rc != SQLITE_OK)
        return rc;
    if (batch->held)
        batch->held->end = std::min(batch->held->end, size);
    return batch->lower->pMethods->xTruncate(batch->lower, size);
}

int Sync(sqlite3_file* file, int flags)
{
    if (const int rc = WriteHeld(file); rc != SQLITE_OK)
        return rc;
    return LowerFile(file)->pMethods->xSync(LowerFile(file), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    if (const int rc = WriteHeld(file); rc != SQLITE_OK)
        return rc;
    return LowerFile(file)->pMethods->xFileSize(LowerFile(file), size);
}

int Lock(sqlite3_file* file, int level)
{
    if (const int rc = WriteHeld(file); rc != SQLITE_OK)
        return rc;
    return LowerFile(file)->pMethods->xLock(LowerFile(file), level);
}

int Unlock(sqlite3_file* file, int level)
{
    if (const int rc = WriteHeld(file); rc != SQLITE_OK)
        return rc;
    return LowerFile(file)->pMethods->xUnlock(LowerFile(file), level);
}

int CheckReservedLock(sqlite3_file* file, int* out)
{
    return LowerFile(file)->pMethods->xCheckReservedLock(LowerFile(file), out);
}

int FileControl(sqlite3_file* file, int op, void* arg)
{
    if (const int rc = WriteHeld(file); rc != SQLITE_OK)
        return rc;
    return LowerFile(file)->pMethods->xFileControl(LowerFile(file), op, arg);
}

int SectorSize(sqlite3_file* file)
{
    return LowerFile(file)->pMethods->xSectorSize(LowerFile(file));
}

int DeviceCharacteristics(sqlite3_file* file)
{
    return LowerFile(file)->pMethods->xDeviceCharacteristics(LowerFile(file));
}

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory)
{
    return LowerFile(file)->pMethods->xShmMap(LowerFile(file), region, size, extend, memory);
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    // The engine's write lock is the first lock of the log's index; giving it up ends a write
    // transaction, committed or not.
    auto* batch = reinterpret_cast<TBatchFile*>(file);
    if (offset == 0 && flags == (SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE) && batch->writeEnds)
        ++*batch->writeEnds;
    return batch->lower->pMethods->xShmLock(batch->lower, offset, n, flags);
}

void ShmBarrier(sqlite3_file* file)
{
    LowerFile(file)->pMethods->xShmBarrier(LowerFile(file));
}

int ShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return LowerFile(file)->pMethods->xShmUnmap(LowerFile(file), deleteFlag);
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int size, void** page)
{
    if (const int rc = WriteHeld(file); rc != SQLITE_OK)
        return rc;
    return LowerFile(file)->pMethods->xFetch(LowerFile(file), offset, size, page);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    return LowerFile(file)->pMethods->xUnfetch(LowerFile(file), offset, page);
}

const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* batch = reinterpret_cast<TBatchFile*>(file);
    batch->base.pMethods = nullptr;
    batch->lower = reinterpret_cast<sqlite3_file*>(batch + 1);
    batch->held = nullptr;
    batch->writeEnds = nullptr;
    sqlite3_vfs* lower = Lower(vfs);
    const int rc = lower->xOpen(lower, name, batch->lower, flags, outFlags);
    if (!batch->lower->pMethods)
        return rc;
    // The methods above forward shared memory and mapping: a lower layer without them is refused.
    if (batch->lower->pMethods->iVersion < 3) {
        batch->lower->pMethods->xClose(batch->lower);
        return SQLITE_CANTOPEN;
    }
    if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_MAIN_DB))
        batch->writeEnds = WriteEndsOf(name);
    if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_WAL)) {
        batch->writeEnds = WriteEndsOf(sqlite3_filename_database(name));
        batch->held = new (std::nothrow) THeldFrames;
        if (!batch->held) {
            batch->lower->pMethods->xClose(batch->lower);
            return SQLITE_NOMEM;
        }
    }
    batch->base.pMethods = &kMethods;
    return rc;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    return Lower(vfs)->xDelete(Lower(vfs), name, syncDir);
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out)
{
    return Lower(vfs)->xAccess(Lower(vfs), name, flags, out);
}

int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    return Lower(vfs)->xFullPathname(Lower(vfs), name, size, out);
}

void* DlOpen(sqlite3_vfs* vfs, const char* name)
{
    return Lower(vfs)->xDlOpen(Lower(vfs), name);
}

void DlError(sqlite3_vfs* vfs, int size, char* out)
{
    Lower(vfs)->xDlError(Lower(vfs), size, out);
}

void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void)
{
    return Lower(vfs)->xDlSym(Lower(vfs), library, symbol);
}

void DlClose(sqlite3_vfs* vfs, void* library)
{
    Lower(vfs)->xDlClose(Lower(vfs), library);
}

int Randomness(sqlite3_vfs* vfs, int size, char* out)
{
    return Lower(vfs)->xRandomness(Lower(vfs), size, out);
}

int Sleep(sqlite3_vfs* vfs, int microseconds)
{
    return Lower(vfs)->xSleep(Lower(vfs), microseconds);
}

int CurrentTime(sqlite3_vfs* vfs, double* now)
{
    return Lower(vfs)->xCurrentTime(Lower(vfs), now);
}

int GetLastError(sqlite3_vfs* vfs, int size, char* out)
{
    return Lower(vfs)->xGetLastError(Lower(vfs), size, out);
}

int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now)
{
    return Lower(vfs)->xCurrentTimeInt64(Lower(vfs), now);
}

}  // namespace walbatch
}  // namespace

int RegisterWalBatchVfs(const char* name, sqlite3_vfs* parent)
{
    if (!parent || parent->iVersion < 2)
        return SQLITE_ERROR;
    auto* vfs = new sqlite3_vfs{};
    vfs->iVersion = 2;
    vfs->szOsFile = static_cast<int>(sizeof(walbatch::TBatchFile)) + parent->szOsFile;
    vfs->mxPathname = parent->mxPathname;
    vfs->zName = name;
    vfs->pAppData = parent;
    vfs->xOpen = walbatch::Open;
    vfs->xDelete = walbatch::Delete;
    vfs->xAccess = walbatch::Access;
    vfs->xFullPathname = walbatch::FullPathname;
    vfs->xDlOpen = walbatch::DlOpen;
    vfs->xDlError = walbatch::DlError;
    vfs->xDlSym = walbatch::DlSym;
    vfs->xDlClose = walbatch::DlClose;
    vfs->xRandomness = walbatch::Randomness;
    vfs->xSleep = walbatch::Sleep;
    vfs->xCurrentTime = walbatch::CurrentTime;
    vfs->xGetLastError = walbatch::GetLastError;
    vfs->xCurrentTimeInt64 = walbatch::CurrentTimeInt64;
    const int rc = sqlite3_vfs_register(vfs, 0);
    if (rc != SQLITE_OK)
        delete vfs;
    return rc;
}

const char* WalBatchVfsName()
{
    static constexpr const char* kName = "tesv-walbatch";
    // Unregistered, the store opens on the default layer: slower, not unusable.
    static const bool registered = RegisterWalBatchVfs(kName, sqlite3_vfs_find(nullptr)) == SQLITE_OK;
    return registered ? kName : nullptr;
}
