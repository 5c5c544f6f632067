// The setup unit started as the module starts it, with the module's parameter codec writing
// record texts in the file form (upper-case keys), and a private settings folder.
#pragma once

#include "model/base/PcbParam.h"
#include "platform/core/Paths.h"
#include "setup/preferences/PreferenceUnit.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace setup_test {

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        trazelle::InstallPreferenceUnit();
        Folder = platform::CreateTempFolder("trazelle-setup");
        ASSERT_FALSE(Folder.empty());
        Ini = Folder + "\\TRAZELLE.INI";
    }
    void TearDown() override {
        trazelle::FreePreferenceUnit();
        std::error_code Ignored;
        std::filesystem::remove_all(platform::ToPosixPath(Folder), Ignored);
    }
    static std::string ReadFile(const std::string& Path) {
        std::string Data;
        platform::ReadWholeFile(Path, Data);
        return Data;
    }
    static void WriteFile(const std::string& Path, const std::string& Data) { platform::WriteFileAtomic(Path, Data); }

    trazelle::TUpperCaseKeysScope FileKeys;
    std::string Folder;
    std::string Ini;
};

}  // namespace setup_test
