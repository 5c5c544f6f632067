#include "platform/core/FileLock.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

std::string TFileLock::LockFolderFor(const std::string& PosixPath) {
    std::string Target = PosixPath;
    if (char* Real = ::realpath(PosixPath.c_str(), nullptr)) {
        Target = Real;
        std::free(Real);
    }
    const std::size_t Slash = Target.find_last_of('/');
    if (Slash == std::string::npos) return ".";
    return Slash == 0 ? "/" : Target.substr(0, Slash);
}

TFileLock::TFileLock(const std::string& PosixPath, int TimeoutMs) {
    const std::string Folder = LockFolderFor(PosixPath);
    const int F = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (F < 0) return;
    // Poll rather than block: a writer that hangs must not hang every other one for good.
    const timespec Pause{0, 2000000};  // 2 ms
    for (long Waited = 0;; Waited += 2) {
        if (::flock(F, LOCK_EX | LOCK_NB) == 0) {
            Fd = F;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            FError = errno;  // a file system without locks: the writer must not go on unguarded
            break;
        }
        if (Waited >= TimeoutMs) {
            FError = EWOULDBLOCK;
            break;
        }
        ::nanosleep(&Pause, nullptr);
    }
    ::close(F);
}

TFileLock::~TFileLock() {
    if (Fd >= 0) ::close(Fd);  // closing releases the lock
}

}  // namespace platform
