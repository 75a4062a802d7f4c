#pragma once
#include <QString>

// An exclusive lock on a file, held while this object lives or until Unlock(). The kernel drops
// it when its holder ends however it ends, so a lock left by a crash is never in the way, and
// taking it writes nothing that must reach the disk first. The holder's process id is the
// file's first line, for whoever wants to know which process holds it. A holder that lets go
// removes the file, so only a holder that died leaves one behind.
class TInstanceLock {
public:
    explicit TInstanceLock(QString path);
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // False when another holder has it (another process, or another object of this process)
    // or the file cannot be opened; the reason then goes to the log.
    bool TryLock();
    // Removes the file, then lets go of the lock.
    void Unlock();
    // True when the last TryLock could not even open the file (the folder cannot be written).
    bool OpenFailed() const { return openFailed_; }

private:
    // True when `fd` is still the file named by the path (not one a holder removed since).
    bool IsTheNamedFile(int fd) const;

    QString path_;
    int fd_ = -1;
    bool openFailed_ = false;
};
