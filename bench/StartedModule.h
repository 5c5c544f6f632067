// The module as the host starts it, with a settings folder of its own that is removed again.
#pragma once

#include "platform/core/Paths.h"
#include "server/Main.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace trazelle::bench {

struct TStartedModule {
    std::string Folder;
    explicit TStartedModule(const char* Prefix) : Folder(platform::CreateTempFolder(Prefix)) {
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
        InitModuleUnits();
    }
    ~TStartedModule() {
        FinalizeModuleUnits();
        std::error_code Ec;
        std::filesystem::remove_all(platform::ToPosixPath(Folder), Ec);
    }
    TStartedModule(const TStartedModule&) = delete;
    TStartedModule& operator=(const TStartedModule&) = delete;
};

}  // namespace trazelle::bench
