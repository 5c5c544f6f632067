// A settings folder of its own for the debug settings file.
#pragma once

#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace trazelle::test {

// Points the settings folder at a scratch folder for the life of the object, and removes it.
class ScratchSettingsFolder {
public:
    ScratchSettingsFolder() {
        Folder = platform::CreateTempFolder("trazelle-router");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
    }
    ~ScratchSettingsFolder() {
        unsetenv("TRAZELLE_SETTINGS_DIR");
        std::error_code Ignored;
        std::filesystem::remove_all(platform::ToPosixPath(Folder), Ignored);
    }
    void Write(const std::string& Name, const std::string& Text) const {
        platform::WriteFileAtomic(Folder + "\\" + Name, Text);
    }
    std::string Folder;
};

}  // namespace trazelle::test
