/*
 * Tests whether a display server accepts a connection by connecting and closing again at once,
 * without sending any data. DisplayReachable tries the Wayland name before the X one; both paths
 * end in ConnectLocal or ConnectTcp, which open non-blocking sockets and leave the bounded wait to
 * FinishConnect. The environment is the only state shared between calls: WaylandAnswers reads
 * XDG_RUNTIME_DIR, which EnsureRuntimeFolder may set for the whole process.
 */
#include "host/HostDisplay.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vexlor {

namespace {

// Waits for a non-blocking connect to finish; true when it connected.
bool FinishConnect(int Fd, int Result, int TimeoutMs) {
    if (Result == 0) return true;
    if (errno != EINPROGRESS) return false;
    pollfd P{Fd, POLLOUT, 0};
    if (::poll(&P, 1, TimeoutMs) != 1) return false;
    // A refused connect also wakes poll, so only a pending socket error of 0 proves that the
    // connection was made.
    int Error = 0;
    socklen_t Len = sizeof Error;
    return ::getsockopt(Fd, SOL_SOCKET, SO_ERROR, &Error, &Len) == 0 && Error == 0;
}

// Connects to a local socket; Abstract puts it in the abstract name space (a leading NUL).
bool ConnectLocal(const std::string& Path, bool Abstract) {
    sockaddr_un A{};
    A.sun_family = AF_UNIX;
    const std::size_t Offset = Abstract ? 1 : 0;
    // Room is needed for one NUL in either form: in front of an abstract name, after a path.
    if (Path.empty() || Path.size() + Offset >= sizeof A.sun_path) return false;
    std::memcpy(A.sun_path + Offset, Path.data(), Path.size());
    // An abstract name is delimited by this length alone, so a trailing NUL must not be counted:
    // for the 17 characters of "/tmp/.X11-unix/X0" both forms add 18 to the offset of sun_path.
    const socklen_t Len =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + Offset + Path.size() + (Abstract ? 0 : 1));
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Fd < 0) return false;
    const bool Ok = FinishConnect(Fd, ::connect(Fd, reinterpret_cast<const sockaddr*>(&A), Len), 2000);
    ::close(Fd);
    return Ok;
}

bool ConnectTcp(const std::string& Host, int Port) {
    addrinfo Hints{};
    Hints.ai_socktype = SOCK_STREAM;
    addrinfo* List = nullptr;
    if (::getaddrinfo(Host.c_str(), std::to_string(Port).c_str(), &Hints, &List) != 0) return false;
    bool Ok = false;
    // Each address gets its own wait of up to 3 seconds, so a host with several silent addresses
    // takes longer.
    for (addrinfo* I = List; I && !Ok; I = I->ai_next) {
        const int Fd = ::socket(I->ai_family, I->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, I->ai_protocol);
        if (Fd < 0) continue;
        Ok = FinishConnect(Fd, ::connect(Fd, I->ai_addr, I->ai_addrlen), 3000);
        ::close(Fd);
    }
    ::freeaddrinfo(List);
    return Ok;
}

// "[host]:n[.screen]" of X11; a host of "" or "unix" is this machine.
bool XDisplayAnswers(const std::string& Display) {
    // The last colon splits the name, since an IPv6 host has its own: "[::1]:10.0" gives host
    // "::1", number "10" and port 6010.
    const std::size_t Colon = Display.rfind(':');
    if (Colon == std::string::npos) return false;
    std::string Host = Display.substr(0, Colon);
    const std::string Rest = Display.substr(Colon + 1);
    const std::string Number = Rest.substr(0, Rest.find('.'));
    // At most five digits keeps atoi below within the range of int.
    if (Number.empty() || Number.find_first_not_of("0123456789") != std::string::npos || Number.size() > 5)
        return false;
    if (Host.empty() || Host == "unix") {
        const std::string Socket = "/tmp/.X11-unix/X" + Number;
        return ConnectLocal(Socket, true) || ConnectLocal(Socket, false);
    }
    if (Host.size() > 2 && Host.front() == '[' && Host.back() == ']') Host = Host.substr(1, Host.size() - 2);
    return ConnectTcp(Host, 6000 + std::atoi(Number.c_str()));
}

bool WaylandAnswers(const std::string& Name) {
    // Name must not be empty; DisplayReachable checks that first.
    if (Name.front() == '/') return ConnectLocal(Name, false);
    const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
    return Runtime && *Runtime && ConnectLocal(std::string(Runtime) + "/" + Name, false);
}

}  // namespace

bool DisplayReachable(std::string& Which) {
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    const char* X = std::getenv("DISPLAY");
    Which.clear();
    if (Wayland && *Wayland) {
        Which = Wayland;
        if (WaylandAnswers(Wayland)) return true;
    }
    if (X && *X) {
        // Replaces a Wayland name that did not answer, so on failure Which holds the last name
        // tried.
        Which = X;
        if (XDisplayAnswers(X)) return true;
    }
    return false;
}

void EnsureRuntimeFolder() {
    const char* Set = std::getenv("XDG_RUNTIME_DIR");
    if (Set && *Set) return;
    const std::string Folder = "/tmp/vexlor-runtime-" + std::to_string(::getuid());
    // An existing folder is not yet accepted; it goes through the same checks as a new one.
    if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    // Only a real folder of ours that nobody else may enter (never a link someone left there).
    struct stat St;
    if (::lstat(Folder.c_str(), &St) != 0 || !S_ISDIR(St.st_mode) || St.st_uid != ::getuid() ||
        (St.st_mode & 0777) != 0700)
        return;
    ::setenv("XDG_RUNTIME_DIR", Folder.c_str(), 1);
}

}  // namespace vexlor
