// The module's library is unloaded while the host still holds a reference to its server module
// (a host that let go of its documents but not of every reference): nothing of the module runs
// after the unload, neither then nor at the program's end.
#include "HostTestSupport.h"
#include "host/HostClient.h"
#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace vexlor;
using namespace hosttest;

namespace {

// The reference the host forgets to let go (reachable, so not counted as a leak at the end).
ComPtr<IServerModule>* Forgotten = nullptr;

// Runs Body in a child process that then ends as a program does (every static destroyed);
// answers its exit status, -1 when a signal ended it.
template <class F>
int RunAndExit(F Body) {
    std::fflush(nullptr);
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        const int Status = Body();
        std::exit(Status);  // not _exit: the statics of every library still loaded go now
    }
    int Status = -1;
    ::waitpid(Pid, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST(ModuleUnload, AReferenceHeldPastTheUnloadRunsNothingOfTheModule) {
    TTempFolder Settings;
    const int Status = RunAndExit([&] {
        setenv("TRAZELLE_SETTINGS_DIR", Settings.Path.c_str(), 1);
        ComPtr<THostClient> Client(new THostClient());
        SetExportedClient(Client.Get());
        std::string Error;
        if (!Client->LoadServer("Trazelle.dll", TRAZELLE_MODULE_FOLDER, Error)) return 2;
        if (!Client->NewDocument("PCB", Error)) return 3;
        // Never released: the module's code is gone once its library is unloaded.
        Forgotten = new ComPtr<IServerModule>(Client->GetServerModuleByName("PCB"));
        Client->UnloadServers();
        SetExportedClient(nullptr);
        Client = nullptr;
        return 0;
    });
    EXPECT_EQ(Status, 0);
    // The filter history was kept for the next run while the module's units were still there.
    EXPECT_TRUE(std::filesystem::exists(Settings.File("PCBRecentFilters.Txt")));
}

}  // namespace
