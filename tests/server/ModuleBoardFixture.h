// A started module with one board document, current in the fake client's view: the fixture of
// the exported interface's tests. The settings go to a temporary folder.
#pragma once

#include "ServerFakes.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "server/Main.h"
#include "server/api/PcbApiEntries.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace trazelle {

class ModuleBoardFixture : public ::testing::Test {
protected:
    // The settings variable is set before the units start, so nothing started here sees another
    // folder. The view must become current before the board handle is requested, and the final
    // assertion checks that handle and document lead to the same board.
    void SetUp() override {
        SettingsFolder = platform::ToPosixPath(platform::CreateTempFolder("trazelle-api"));
        setenv("TRAZELLE_SETTINGS_DIR", SettingsFolder.c_str(), 1);
        platform::ResetMessageService();
        InitModuleUnits();
        Client = platform::MakeInterfaced<fakes::TFakeClient>();
        Module = CreateServerObject<TTrazelleServerModule>(Client.Get());
        Document = Module->CreateServerDocument("PCB", "C:\\E.PCB");
        Client->CurrentView = Document->GetView(0);
        BoardObject = Document.As<IPCBDocumentInterface>()->GetBoard();
        Board = PcbApi_GetCurrentBoardHandle();
        ASSERT_EQ(api::PrimitiveOf(Board), BoardObject);
    }
    // Undoes the setup in reverse: the client lets go of the view before its document is
    // destroyed, and both references are dropped before the units are finalized.
    void TearDown() override {
        Client->CurrentView = nullptr;
        if (Document) Module->DestroyServerDocument(Document.Get());
        Document = nullptr;
        Module = nullptr;
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
        std::error_code Ignored;
        // The error_code overload reports a failed removal without throwing, so cleanup can't fail
        // a test.
        std::filesystem::remove_all(SettingsFolder, Ignored);
    }

    std::string SettingsFolder;  // POSIX form
    ComPtr<fakes::TFakeClient> Client;
    ComPtr<TTrazelleServerModule> Module;
    ComPtr<IServerDocument> Document;
    // A plain pointer that holds no reference; don't use it once the document is destroyed.
    TBoard* BoardObject = nullptr;
    PcbApiHandle Board = 0;
};

}  // namespace trazelle
