// Serialising one file's read-modify-write between processes (and between threads that open
// the lock themselves): an exclusive advisory lock (flock) on a hidden lock file beside the
// target, ".<name>.lock", held while the object lives. The writers of settings files, of the
// registry file and of compound files hold it across reading the file afresh, changing it and
// renaming the new file into place, so two programs that write the same file at once keep
// each other's changes. The lock file stays (removing it would let a third writer lock a new
// file while the second still holds the old one); it is empty and never read.
#pragma once

#include <string>

namespace platform {

class TFileLock {
public:
    // Waits for the lock on the file at PosixPath (a link is followed to the file it names)
    // for at most TimeoutMs milliseconds. A lock file that cannot be made (a folder this user
    // may not write) leaves the lock not held with error 0: the write itself will then fail
    // with the real reason.
    explicit TFileLock(const std::string& PosixPath, int TimeoutMs = 30000);
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    ~TFileLock();

    bool Held() const { return Fd >= 0; }
    // The writer must not go on: another writer kept the lock, or the lock file is not one.
    bool Failed() const { return Fd < 0 && FError != 0; }
    // Why the lock is not held: EWOULDBLOCK when another writer kept it past the timeout,
    // else the errno of making the lock file (0 when held).
    int Error() const { return FError; }
    // The lock file's POSIX path.
    static std::string LockFileFor(const std::string& PosixPath);

private:
    int Fd = -1;
    int FError = 0;
};

}  // namespace platform
