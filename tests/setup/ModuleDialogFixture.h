// The module's units started as the module starts them, with a board document holding the
// demo board and scripted modal forms and boxes: the fixture of the setup dialogs that work on
// nets, components and classes.
#pragma once

#include "demo/DemoBoard.h"
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Netobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "server/Document.h"
#include "server/Main.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace setup_test {

class ModuleDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = platform::CreateTempFolder("setup-dialogs");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
        platform::ResetMessageService();
        // Nobody answers a box here, also with a display (the pictures run under Xvfb).
        platform::SetUnattended(true);
        trazelle::InitModuleUnits();
        platform::TModalScript::Instance().SetHeadless(true);
        Document = trazelle::CreateServerObject<trazelle::TPCBDocument>(nullptr, Folder + "\\Demo.PcbDoc", "PCB");
        Board = Document->GetBoard();
        trazelle::demo::BuildDemoBoard(*Board);
    }
    void TearDown() override {
        Document = nullptr;
        platform::TModalScript::Instance().Reset();
        platform::TModalScript::Instance().SetHeadless(false);
        trazelle::FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
        std::error_code Ignored;
        std::filesystem::remove_all(platform::ToPosixPath(Folder), Ignored);
    }
    trazelle::TNet* Net(const std::string& Name) const {
        return dynamic_cast<trazelle::TNet*>(Board->FindNetByName(Name));
    }
    trazelle::TObjectClass* AddClass(trazelle::Byte Kind, const std::string& Name) {
        auto* C = new trazelle::TObjectClass(Kind);
        C->SetName(Name);
        Board->AddPrimitive(C);
        return C;
    }
    static std::vector<std::string> Infos() {
        std::vector<std::string> Out;
        for (const platform::TTranscriptEntry& E : platform::MessageTranscript())
            if (E.Caption == platform::CaptionInformation || E.Caption == platform::CaptionError) Out.push_back(E.Text);
        return Out;
    }

    std::string Folder;
    trazelle::ComPtr<trazelle::TPCBDocument> Document;
    trazelle::TBoard* Board = nullptr;
};

}  // namespace setup_test
