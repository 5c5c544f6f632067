// A settings folder of its own for the debug settings file.
#pragma once

#include "platform/core/Paths.h"

#include <cstdlib>
#include <string>

namespace trazelle::test {

// Points the settings folder at a scratch folder for the life of the object.
class ScratchSettingsFolder {
public:
    ScratchSettingsFolder() {
        Folder = platform::CreateTempFolder("trazelle-router");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
    }
    ~ScratchSettingsFolder() { unsetenv("TRAZELLE_SETTINGS_DIR"); }
    void Write(const std::string& Name, const std::string& Text) const {
        platform::WriteFileAtomic(Folder + "\\" + Name, Text);
    }
    std::string Folder;
};

}  // namespace trazelle::test
