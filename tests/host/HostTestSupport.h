// Helpers shared by the host's tests: a private temporary folder, reading a file whole, and
// running a program through the shell with its output captured.
#pragma once

#include "platform/core/Paths.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace hosttest {

// A new private folder, removed with its contents at the end of the test.
class TTempFolder {
public:
    explicit TTempFolder(const char* Prefix = "vexlortest")
        : Path(platform::ToPosixPath(platform::CreateTempFolder(Prefix))) {}
    ~TTempFolder() {
        std::error_code Ec;
        std::filesystem::remove_all(Path, Ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    std::string File(const std::string& Name) const { return Path + "/" + Name; }
    std::string Write(const std::string& Name, const std::string& Text) const {
        std::ofstream(File(Name), std::ios::binary) << Text;
        return File(Name);
    }
    std::string Path;
};

inline std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

// A text quoted for the shell.
inline std::string Quote(const std::string& A) {
    std::string Q = "'";
    for (char C : A) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
    return Q + "'";
}

struct TRun {
    int Status = -1;
    std::string Output;  // standard output and standard error
};

// Runs Program with Args (each quoted), Prefix put before it unquoted (an "env ..." or a
// wrapper such as xvfb-run).
inline TRun RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                       const std::string& Prefix = {}) {
    std::string Command = Prefix + Quote(Program);
    for (const std::string& A : Args) Command += " " + Quote(A);
    Command += " 2>&1";
    TRun R;
    FILE* P = ::popen(Command.c_str(), "r");
    if (!P) return R;
    char Buffer[4096];
    std::size_t N;
    while ((N = std::fread(Buffer, 1, sizeof Buffer, P)) > 0) R.Output.append(Buffer, N);
    const int W = ::pclose(P);
    R.Status = WIFEXITED(W) ? WEXITSTATUS(W) : -1;
    return R;
}

}  // namespace hosttest
