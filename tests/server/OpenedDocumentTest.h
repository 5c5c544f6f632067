// A test with the module's units started over a scratch settings folder, which opens board
// files as documents the way the host does.
#pragma once

#include "model/board/Boardobj.h"
#include "platform/core/Paths.h"
#include "server/Document.h"
#include "server/Main.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace trazelle::test {

class OpenedDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Temp = platform::CreateTempFolder("trazelle-opened");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
        InitModuleUnits();
    }
    void TearDown() override {
        Document = nullptr;
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        std::error_code Ec;
        std::filesystem::remove_all(platform::ToPosixPath(Temp), Ec);
    }
    // Opens the file as the test's document (the one opened before is let go).
    TBoard& Open(const std::string& File) {
        Document = CreateServerObject<TPCBDocument>(nullptr, File, "PCB");
        EXPECT_TRUE(Document->LoadFromFile());
        return *Document->GetBoard();
    }
    std::string Temp;
    ComPtr<TPCBDocument> Document;
};

}  // namespace trazelle::test
