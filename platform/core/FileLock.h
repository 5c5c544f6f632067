// Serialising one file's read-modify-write between processes (and between threads that open
// the lock themselves): an exclusive advisory lock (flock) on the folder that holds the file,
// held while the object lives. The writers of settings files and of the registry file hold it
// across reading the file afresh, changing it and renaming the new file into place, so two
// programs that write the same file at once keep each other's changes.
//
// The folder, not a lock file: a write renames a new file over the old one, so a lock on the
// file itself would stand on an inode the next writer no longer opens, and a lock file beside
// it would have to stay (removing it while held lets a third writer lock a new one while the
// second still holds the old one). The folder is never replaced by a write and nothing is left
// in it. Writers of other files of the same folder wait for each other the length of one such
// write; a holder must not take a second lock in the same folder.
#pragma once

#include <string>

namespace platform {

class TFileLock {
public:
    // Waits for the lock for the file at PosixPath (a link is followed to the file it names)
    // for at most TimeoutMs milliseconds. A folder that cannot be opened (missing, or one this
    // user may not read) leaves the lock not held with error 0: the write itself will then
    // fail with the real reason.
    explicit TFileLock(const std::string& PosixPath, int TimeoutMs = 30000);
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    ~TFileLock();

    bool Held() const { return Fd >= 0; }
    // The writer must not go on: another writer kept the lock past the timeout, or the folder's
    // file system takes no locks.
    bool Failed() const { return Fd < 0 && FError != 0; }
    // Why the lock is not held: EWOULDBLOCK when another writer kept it past the timeout, the
    // errno of the lock itself when it cannot be taken, else 0.
    int Error() const { return FError; }
    // The POSIX path of the folder whose lock stands for the file.
    static std::string LockFolderFor(const std::string& PosixPath);

private:
    int Fd = -1;
    int FError = 0;
};

}  // namespace platform
