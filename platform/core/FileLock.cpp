#include "platform/core/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace platform {

std::string TFileLock::LockFileFor(const std::string& PosixPath) {
    std::string Target = PosixPath;
    if (char* Real = ::realpath(PosixPath.c_str(), nullptr)) {
        Target = Real;
        std::free(Real);
    }
    const std::size_t Slash = Target.find_last_of('/');
    const std::string Dir = Slash == std::string::npos ? "" : Target.substr(0, Slash + 1);
    std::string Base = Slash == std::string::npos ? Target : Target.substr(Slash + 1);
    // The lock name must fit the file-name limit of the folder.
    if (Base.size() > NAME_MAX - 6) Base.resize(NAME_MAX - 6);
    return Dir + "." + Base + ".lock";
}

TFileLock::TFileLock(const std::string& PosixPath, int TimeoutMs) {
    const std::string Name = LockFileFor(PosixPath);
    const int F = ::open(Name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (F < 0) {
        FError = errno == ELOOP ? EACCES : 0;  // a planted link is refused, not followed
        return;
    }
    struct stat St;
    if (::fstat(F, &St) != 0 || !S_ISREG(St.st_mode)) {
        ::close(F);
        FError = EACCES;
        return;
    }
    // Poll rather than block: a writer that hangs must not hang every other one for good.
    const timespec Pause{0, 2000000};  // 2 ms
    for (long Waited = 0;; Waited += 2) {
        if (::flock(F, LOCK_EX | LOCK_NB) == 0) {
            Fd = F;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            FError = errno;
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
