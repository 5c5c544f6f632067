// A file-size limit for tests of writes that fail half way: while it lives, a write past Bytes
// fails with EFBIG (the signal the kernel would send for it is ignored).
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace platform::test {

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t Bytes) {
        struct sigaction Ignore {};
        Ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &Ignore, &OldAction);
        ::getrlimit(RLIMIT_FSIZE, &Saved);
        rlimit Small = Saved;
        Small.rlim_cur = Bytes;
        ::setrlimit(RLIMIT_FSIZE, &Small);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &Saved);
        ::sigaction(SIGXFSZ, &OldAction, nullptr);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    struct sigaction OldAction {};
    rlimit Saved{};
};

}  // namespace platform::test
