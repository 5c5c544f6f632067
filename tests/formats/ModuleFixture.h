// A fixture with the whole module started (every record unit, reader and robot), settings in a
// scratch folder of its own and message boxes recorded rather than shown.
#pragma once

#include "model/base/ServerHelpers.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "server/Main.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace trazelle {

class TModuleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Temp = platform::CreateTempFolder("trazelle-module");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
        platform::ResetMessageService();
        InitModuleUnits();
        AbortFlag = false;
    }
    void TearDown() override {
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
        std::error_code Ec;
        std::filesystem::remove_all(platform::ToPosixPath(Temp), Ec);
    }
    std::string Temp;
};

}  // namespace trazelle
