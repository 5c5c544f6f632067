// The real module of the build, started by the host's client in this program as vexlor starts
// it, with a copy of the demo board open; the dialog library is the one the module loads from
// its own folder. Every form and box takes its scripted or default answer.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/HostClient.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "server/api/PcbApiEntries.h"

class DemoBoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Scratch = platform::ToPosixPath(platform::CreateTempFolder("dorvatz-demo"));
        setenv("TRAZELLE_SETTINGS_DIR", (Scratch + "/settings").c_str(), 1);
        platform::ResetMessageService();
        platform::SetUnattended(true);
        platform::TModalScript::Instance().Reset();
        Client = platform::ComPtr<vexlor::THostClient>(new vexlor::THostClient());
        vexlor::SetExportedClient(Client.Get());
        std::string Error;
        ASSERT_TRUE(Client->LoadServer("Trazelle.dll", TRAZELLE_MODULE_FOLDER, Error)) << Error;
        BoardFile = Scratch + "/Demo.pcb";
        std::filesystem::copy_file(TRAZELLE_MODULE_FOLDER "/demo/Demo.pcb", BoardFile);
        ASSERT_TRUE(Client->OpenFile(BoardFile, Error)) << Error;
        Module = dlopen(TRAZELLE_MODULE_FOLDER "/libtrazelle.so", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(Module, nullptr);
        Library = dlopen(TRAZELLE_MODULE_FOLDER "/libdorvatz.so", RTLD_NOW);
        ASSERT_NE(Library, nullptr) << dlerror();
        Board = Api<decltype(&PcbApi_GetCurrentBoardHandle)>("PcbApi_GetCurrentBoardHandle")();
        ASSERT_NE(Board, 0u);
        platform::TModalScript::Instance().Reset();
    }
    void TearDown() override {
        platform::TModalScript::Instance().Reset();
        if (Client) Client->UnloadServers();
        vexlor::SetExportedClient(nullptr);
        Client = nullptr;
        if (Library) dlclose(Library);
        if (Module) dlclose(Module);
        platform::ResetMessageService();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        std::error_code Ec;
        std::filesystem::remove_all(Scratch, Ec);
    }

    // An entry of the module / of the dialog library.
    template <class F>
    F Api(const char* Name) {
        auto P = reinterpret_cast<F>(dlsym(Module, Name));
        EXPECT_NE(P, nullptr) << Name;
        return P;
    }
    template <class F>
    F Entry(const char* Name) {
        auto P = reinterpret_cast<F>(dlsym(Library, Name));
        EXPECT_NE(P, nullptr) << Name;
        return P;
    }

    // The board saved as a parametric text file.
    std::string Saved(const std::string& Name) {
        const std::string Path = Scratch + "/" + Name;
        std::string Error;
        EXPECT_TRUE(Client->SaveCurrentDocumentAs(Path, "PCB ASCII File", Error)) << Error;
        std::ifstream In(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }

    // The objects of a kind on the board (layer 0: all).
    std::vector<PcbApiHandle> Objects(std::uint8_t Id, PcbApiHandle Group = 0, std::uint8_t Layer = 0) {
        std::vector<PcbApiHandle> Found;
        const PcbApiHandle It =
            Api<decltype(&PcbApi_CreateIterator)>("PcbApi_CreateIterator")(Group ? Group : Board, Id, 0, Layer);
        const auto Next = Api<decltype(&PcbApi_GetNextObject)>("PcbApi_GetNextObject");
        for (PcbApiHandle O = Api<decltype(&PcbApi_GetFirstObject)>("PcbApi_GetFirstObject")(It); O; O = Next(It))
            Found.push_back(O);
        Api<decltype(&PcbApi_DestroyIterator)>("PcbApi_DestroyIterator")(It);
        return Found;
    }

    // Runs Edit inside one undo step, as the module's own editors bracket a change.
    template <class F>
    void InOneUndoStep(F&& Edit) {
        Api<decltype(&PcbApi_NewUndo)>("PcbApi_NewUndo")(Board);
        Edit();
        Api<decltype(&PcbApi_EndUndo)>("PcbApi_EndUndo")(Board);
    }
    void Undo() { Api<decltype(&PcbApi_DoUndo)>("PcbApi_DoUndo")(Board); }

    std::string Scratch, BoardFile;
    platform::ComPtr<vexlor::THostClient> Client;
    void* Module = nullptr;
    void* Library = nullptr;
    PcbApiHandle Board = 0;
};
