// The real host with the real board editor module of this build: as a program run from the
// command line, and in this test program, which exports the host's functions as vexlor does.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/HostClient.h"
#include "host/HostWindow.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Application.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Png.h"
#include "server/Document.h"

using namespace vexlor;
using namespace hosttest;

namespace {


// The settings folder holds a settings file whose one value differs from its default.
const char* const SettingsText = "[SystemOptions]\r\nGeometryVersion2=False\r\n";

TRun RunVexlor(const TTempFolder& Settings, const std::vector<std::string>& Args, const std::string& Prefix = {}) {
    return RunProgram(VEXLOR_REAL_HOST, Args, Prefix + "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
}

std::string NotAvailable(const std::string& Process) {
    return "Message box \"Vexlor Warning\": The process PCB:" + Process + " is not available in this version. -> OK";
}

}  // namespace

// ---- vexlor --headless -------------------------------------------------------------------------

TEST(EndToEnd, ProcessesInAnyCaseReachTheOperationOfTheCurrentDocumentsKind) {
    TTempFolder Settings;
    const std::string Ini = Settings.Write("TRAZELLE.INI", SettingsText);
    struct TCase {
        std::vector<std::string> Args;
        std::vector<std::string> Expected;
        std::vector<std::string> Absent;
    };
    const TCase Cases[] = {
        // A board: shared operations answer; a library-only operation does nothing there.
        {{"--new", "PCB", "--run", "PCB:zoom|Action=Fit", "--run", "pcb:PLACEVIA", "--run", "PCB:NextComponent"},
         {"Document: new PCB", NotAvailable("Zoom"), "Ran: PCB:zoom|Action=Fit -> Action=Fit|Result=False",
          NotAvailable("PlaceVia"), "Ran: PCB:NextComponent"},
         {"NextComponent is not"}},
        // A library: its own operation answers; a board-only one does nothing.
        {{"--new", "pcblib", "--run", "PCB:nextcomponent", "--run", "PCB:AlignComponents"},
         {"Document: new pcblib", NotAvailable("NextComponent"), "Ran: PCB:AlignComponents"},
         {"AlignComponents is not"}},
        // The last new document is the current one.
        {{"--new", "PCBLIB", "--new", "PCB", "--run", "PCB:AlignComponents"},
         {NotAvailable("AlignComponents")},
         {}},
        // Without a document a process has no operation to reach.
        {{"--run", "PCB:Zoom|Action=Fit"}, {"Ran: PCB:Zoom|Action=Fit"}, {"Message box", "Result=False"}},
    };
    for (const TCase& C : Cases) {
        std::vector<std::string> Args{"--headless"};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        const TRun R = RunVexlor(Settings, Args);
        EXPECT_EQ(R.Status, 0) << R.Output;
        for (const std::string& E : C.Expected) EXPECT_NE(R.Output.find(E), std::string::npos) << E << "\n" << R.Output;
        for (const std::string& A : C.Absent) EXPECT_EQ(R.Output.find(A), std::string::npos) << A << "\n" << R.Output;
    }
    // The module read its settings file from the settings folder; at its end it kept its
    // option as it was and saved the state of its file dialogs.
    const std::string Saved = ReadFile(Ini);
    EXPECT_EQ(Saved.rfind(SettingsText, 0), 0u) << Saved;
    EXPECT_NE(Saved.find("[File Open]\r\nPath=*.*\r\nPrompt=File Open\r\n"), std::string::npos) << Saved;
}

TEST(EndToEnd, WhatCannotRunStopsTheRunWithAClearMessage) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", SettingsText);
    struct TCase {
        std::vector<std::string> Args;
        const char* Message;
    };
    const TCase Cases[] = {
        {{"--new", "PCB", "--run", "PCB:Zoomer", "--run", "PCB:Zoom"}, "vexlor: Unknown process 'Zoomer' of server PCB"},
        {{"--new", "SCH", "--run", "PCB:Zoom"}, "vexlor: No server makes documents of the kind 'SCH'"},
    };
    for (const TCase& C : Cases) {
        std::vector<std::string> Args{"--headless"};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        const TRun R = RunVexlor(Settings, Args);
        EXPECT_EQ(R.Status, 1) << R.Output;
        EXPECT_NE(R.Output.find(C.Message), std::string::npos) << C.Message << "\n" << R.Output;
        EXPECT_EQ(R.Output.find("Run: PCB:Zoom\n"), std::string::npos) << "ran on after a failure\n" << R.Output;
    }
}

// ---- The module in this program -------------------------------------------------------------------

class RealModule : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TRAZELLE_SETTINGS_DIR", Settings.Path.c_str(), 1);
        Settings.Write("TRAZELLE.INI", SettingsText);
        platform::ResetMessageService();
        Client = ComPtr<THostClient>(new THostClient());
        SetExportedClient(Client.Get());
        std::string Error;
        ASSERT_TRUE(Client->LoadServer("Trazelle.dll", TRAZELLE_MODULE_FOLDER, Error)) << Error;
    }
    void TearDown() override {
        if (Client) Client->UnloadServers();
        SetExportedClient(nullptr);
        Client = nullptr;
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> Texts;
        for (const platform::TTranscriptEntry& E : platform::MessageTranscript()) Texts.push_back(E.Caption + ": " + E.Text);
        return Texts;
    }

    TTempFolder Settings;
    ComPtr<THostClient> Client;
};

TEST_F(RealModule, NamesItselfPCBAndTellsItsProcesses) {
    EXPECT_EQ(Client->ServerNames(), (std::vector<std::string>{"PCB"}));
    const std::vector<std::string> Names = Client->ProcessNames("pcb");
    EXPECT_EQ(Names.size(), 104u);
    // The host's catalogue lists them sorted without regard to case.
    for (std::size_t I = 1; I < Names.size(); ++I) EXPECT_LT(platform::CompareText(Names[I - 1], Names[I]), 0);
}

TEST_F(RealModule, ANewDocumentIsCurrentAndItsMainViewCarriesTheProcesses) {
    std::string Error;
    const ComPtr<IServerDocument> Document = Client->NewDocument("PCB", Error);
    ASSERT_TRUE(Document) << Error;
    ASSERT_TRUE(Client->GetCurrentView());
    EXPECT_EQ(Client->GetCurrentView()->GetViewName(), "PCBEditor");
    EXPECT_EQ(Client->GetCurrentView()->GetOwnerDocument().Get(), Document.Get());

    const TRunResult R = Client->RunProcess("PCB:CLEAR|Scope=All");
    EXPECT_EQ(R.Status, TRunStatus::Ran) << R.Message;
    EXPECT_EQ(R.Reply, "Scope=All|Result=False");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Vexlor Warning: The process PCB:Clear is not available in this version."}));
    EXPECT_EQ(Client->OuterProcessDepth(), 0);
    EXPECT_EQ(Client->RunProcess("PCB:Clearer").Status, TRunStatus::UnknownProcess);
}

TEST_F(RealModule, AStateOperationsReplyReachesTheHost) {
    std::string Error;
    ASSERT_TRUE(Client->NewDocument("PCB", Error)) << Error;
    // The filter's display text comes back as "_Value_" (empty for a new board).
    const THostClient::TProcessState State = Client->GetProcessState("PCB:FilterSelect|Kind=Display");
    EXPECT_EQ(State.Enabled, -1);
    EXPECT_NE(State.Parameters.find("_Value_="), std::string::npos) << State.Parameters;
    // A process without a state procedure keeps the presets; an unknown server offers nothing.
    EXPECT_EQ(Client->GetProcessState("PCB:Zoom").Enabled, -1);
    EXPECT_EQ(Client->GetProcessState("SCH:Compile").Enabled, 0);
}

TEST_F(RealModule, TheFileMenuMakesANewDocumentAndTheHostFreesItBeforeTheModule) {
    platform::Application().SetHeadless(true);
    auto* Window = platform::TComponent::Create<THostWindow>(nullptr, *Client);
    Client->SetOutput(Window);
    Window->RebuildProcessMenu();
    platform::TMenuItem* File = Window->Menu->Items()->Find("File");
    ASSERT_NE(File, nullptr);
    platform::TMenuItem* NewPCB = File->Find("New PCB");
    ASSERT_NE(NewPCB, nullptr);
    NewPCB->Click();
    ASSERT_EQ(Client->Documents().size(), 1u);
    EXPECT_EQ(Client->Documents()[0]->GetKind(), "PCB");
    EXPECT_EQ(Client->GetCurrentView()->GetOwnerDocument().Get(), Client->Documents()[0].Get());
    EXPECT_EQ(Window->Caption(), "Vexlor - (new PCB)");

    // The server's process menu asks each process's state as it drops down.
    platform::TMenuItem* Processes = Window->Menu->Items()->Find("Processes");
    ASSERT_NE(Processes, nullptr);
    platform::TMenuItem* Server = Processes->Find("PCB");
    ASSERT_NE(Server, nullptr);
    EXPECT_EQ(Server->Count(), 104);
    Server->Click();
    for (Integer I = 0; I < Server->Count(); ++I) EXPECT_TRUE(Server->Items(I)->Enabled) << Server->Items(I)->Caption;

    // The window shows the document until the host frees it, then lets go of it; the module
    // goes last.
    Client->UnloadServers();
    EXPECT_TRUE(Client->Documents().empty());
    EXPECT_EQ(Window->Caption(), "Vexlor");
    Client->SetOutput(nullptr);
    Window->Free();
}

// ---- On a display --------------------------------------------------------------------------------

TEST(EndToEnd, TheMainWindowShowsTheNewBoardUnderAVisibleMenuBar) {
#ifndef VEXLOR_XVFB_RUN
    GTEST_SKIP() << "xvfb-run is not installed";
#else
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", SettingsText);
    const std::string Keep = std::getenv("VEXLOR_KEEP_SCREENSHOT") ? std::getenv("VEXLOR_KEEP_SCREENSHOT") : "";
    const std::string Picture = Keep.empty() ? Settings.File("main.png") : Keep;
    // The display's font and bus libraries keep a few blocks to the end of the process.
    const std::string Suppressions = Settings.Write("lsan.supp", "leak:libfontconfig\nleak:libdbus-1\n");
    const TRun R = RunVexlor(Settings, {"--new", "PCB", "--screenshot", Picture},
                                 std::string("env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=") + Quote(Settings.Path) +
                                     " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) + " " +
                                     Quote(VEXLOR_XVFB_RUN) + " -a ");
    ASSERT_EQ(R.Status, 0) << R.Output;
    platform::HBITMAP Bitmap = platform::LoadPng(Picture);
    ASSERT_NE(Bitmap, platform::HBITMAP{});
    platform::BITMAP Info{};
    platform::GetObject(Bitmap, sizeof Info, &Info);
    ASSERT_GE(Info.bmWidth, 600);
    ASSERT_GE(Info.bmHeight, 400);
    platform::HDC Dc = platform::CreateCompatibleDC(platform::HDC{});
    platform::SelectObject(Dc, Bitmap);
    // The menu bar: the top rows hold its captions.
    std::set<platform::COLORREF> BarColours;
    for (int Y = 2; Y < 18; ++Y)
        for (int X = 0; X < 200; ++X) BarColours.insert(platform::GetPixel(Dc, X, Y));
    // The board's view fills the middle of the window with the board's black.
    int Black = 0, Samples = 0;
    for (int Y = Info.bmHeight / 3; Y < Info.bmHeight * 2 / 3; Y += 5)
        for (int X = Info.bmWidth / 4; X < Info.bmWidth * 3 / 4; X += 5, ++Samples)
            Black += platform::GetPixel(Dc, X, Y) == 0 ? 1 : 0;
    platform::DeleteDC(Dc);
    platform::DeleteObject(Bitmap);
    EXPECT_GE(BarColours.size(), 2u);
    EXPECT_EQ(Black, Samples);
#endif
}
