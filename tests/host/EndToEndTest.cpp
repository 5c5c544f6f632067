// The real host with the real board editor module of this build: as a program run from the
// command line, and in this test program, which exports the host's functions as vexlor does.
#include "HostTestSupport.h"
#include "host/HostClient.h"
#include "host/HostWindow.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Application.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Png.h"
#include "server/Document.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace vexlor;
using namespace hosttest;

namespace {

// The settings folder holds a settings file whose one value differs from its default.
const char* const SettingsText = "[SystemOptions]\r\nGeometryVersion2=False\r\n";

TRun RunVexlor(const TTempFolder& Settings, const std::vector<std::string>& Args, const std::string& Prefix = {}) {
    return RunProgram(VEXLOR_REAL_HOST, Args, Prefix + "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
}

// A process given a parameter value it does not know: the module says so in an error box and
// answers Result=False.
const std::string BadLayer = "PCB:SetCurrentLayer|LayerName=Nowhere";
const std::string BadLayerBox =
    "Message box \"Vexlor Error\": SetCurrentLayer: LayerName=Nowhere is not known; LayerName takes Top";

}  // namespace

// ---- vexlor --headless -------------------------------------------------------------------------

TEST(EndToEnd, TheExitStatusTellsWhetherEveryStepDidItsWork) {
    TTempFolder Settings;
    const std::string Ini = Settings.Write("TRAZELLE.INI", SettingsText);
    const std::string Missing = Settings.File("Missing.PcbDoc");
    struct TCase {
        std::vector<std::string> Args;
        int Status;
        std::vector<std::string> Expected;
    };
    const TCase Cases[] = {
        // A board's own operation that has nothing to do yet, in any case of the name.
        {{"--new", "PCB", "--run", "pcb:nextCOMPONENT"}, 0, {"Document: new PCB", "Ran: pcb:nextCOMPONENT"}},
        {{"--new", "pcblib", "--run", "PCB:AlignComponents"}, 0, {"Document: new pcblib", "Ran: PCB:AlignComponents"}},
        {{"--new", "PCB"}, 0, {"Document: new PCB"}},
        // A parameter the process does not know: the module says so and answers Result=False.
        {{"--new", "PCB", "--run", BadLayer},
         1,
         {BadLayerBox, "Not done: " + BadLayer + " -> LayerName=Nowhere|Result=False",
          "vexlor: The process PCB:SetCurrentLayer failed: SetCurrentLayer: LayerName=Nowhere is not known"}},
        {{"--new", "PCBLIB", "--run", BadLayer}, 1, {BadLayerBox}},
        // Without a document there is nothing to work on.
        {{"--run", "PCB:Zoom|Action=Fit"}, 1, {"did nothing (Result=False): no document is open"}},
        {{"--new", "PCB", "--run", "PCB:Zoomer"}, 1, {"vexlor: Unknown process 'Zoomer' of server PCB"}},
        {{"--new", "PCB", "--run", "Zoom"}, 1, {"'Zoom' is not a process"}},
        // Usage, documents and files.
        {{"--new", "SCH"}, 2, {"vexlor: No server makes documents of the kind 'SCH'"}},
        {{Missing}, 2, {"vexlor: " + Missing + ": there is no such file"}},
        {{"--frobnicate"}, 2, {"vexlor: unknown option --frobnicate", "Try 'vexlor --help'"}},
        {{"--new"}, 2, {"vexlor: --new needs a value"}},
        {{"--headless=yes"}, 2, {"--headless takes no value"}},
        {{"--screenshot", Settings.File("board.jpg")}, 2, {"name a .png file"}},
        {{"--answers", Settings.File("none.txt")}, 2, {"cannot read the answers"}},
        {{"--list-processes", "SCH"}, 2, {"no server is named SCH (servers: PCB)"}},
    };
    for (const TCase& C : Cases) {
        std::vector<std::string> Args{"--headless"};
        Args.insert(Args.end(), C.Args.begin(), C.Args.end());
        const TRun R = RunVexlor(Settings, Args);
        EXPECT_EQ(R.Status, C.Status) << C.Args.back() << "\n" << R.Output;
        for (const std::string& E : C.Expected) EXPECT_NE(R.Output.find(E), std::string::npos) << E << "\n" << R.Output;
        // The user's paths are printed as given, never in a drive form.
        EXPECT_EQ(R.Output.find(":\\"), std::string::npos) << R.Output;
    }
    // Headless, a picture of the view is painted offscreen; the run's status stays true.
    const std::string Picture = Settings.File("board.PNG");
    // The font library keeps a few blocks to the end of the process.
    const std::string Fonts =
        "env LSAN_OPTIONS=suppressions=" + Quote(Settings.Write("lsan.supp", "leak:libfontconfig\n")) + " ";
    TRun R = RunVexlor(Settings, {"--headless", "--new", "PCB", "--screenshot", Picture}, Fonts);
    EXPECT_EQ(R.Status, 0) << R.Output;
    platform::HBITMAP Bitmap = platform::LoadPng(Picture);
    EXPECT_NE(Bitmap, platform::HBITMAP{});
    if (Bitmap != platform::HBITMAP{}) platform::DeleteObject(Bitmap);
    R = RunVexlor(Settings, {"--headless", "--new", "PCB", "--run", BadLayer, "--screenshot=" + Picture}, Fonts);
    EXPECT_EQ(R.Status, 1) << R.Output;

    // The module read its settings file from the settings folder and wrote its preferences
    // back at unload, keeping the value it does not write itself.
    const std::string Saved = ReadFile(Ini);
    EXPECT_EQ(Saved.rfind(SettingsText, 0), 0u) << Saved;
    EXPECT_NE(Saved.find("\r\nDrawMode=00000000000000000\r\n"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("[ComponentTypeMap]\r\nCount=0\r\n"), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("[File Open]\r\nPath=*.*\r\nPrompt=File Open\r\n"), std::string::npos) << Saved;
}

TEST(EndToEnd, ADamagedSettingsFileNamesWhatItIgnoredAndKeepsWhatItDoesNotKnow) {
    TTempFolder Settings;
    const std::string Ini = Settings.Write(
        "TRAZELLE.INI", "[SystemOptions]\r\nShowPadNets=Maybe\r\nLaterKey=7\r\nTop Layer=-3\r\nAutoPanSpe");
    const TRun R = RunVexlor(Settings, {"--headless", "--new", "PCB"});
    EXPECT_EQ(R.Status, 0) << R.Output;
    for (const char* Key : {"[SystemOptions] ShowPadNets=Maybe", "[SystemOptions] Top Layer=-3"})
        EXPECT_NE(R.Output.find(std::string("ignored the unreadable setting ") + Key), std::string::npos) << R.Output;
    const std::string Saved = ReadFile(Ini);
    for (const char* Kept : {"LaterKey=7\r\n", "AutoPanSpe\r\n", "ShowPadNets=True\r\n", "Top Layer=255\r\n"})
        EXPECT_NE(Saved.find(Kept), std::string::npos) << Kept << "\n" << Saved;
}

TEST(EndToEnd, DocumentsAndProcessesTakeTheirTurnsInTheOrderGiven) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", SettingsText);
    // AlignComponents is a library's own operation with nothing to do; the bad layer name fails
    // on the board. Each run reaches the document made last before it.
    TRun R = RunVexlor(Settings, {"--headless", "--new", "PCBLIB", "--run", "PCB:AlignComponents", "--new=PCB",
                                  "--run=" + BadLayer, "--run", "PCB:NextComponent"});
    EXPECT_EQ(R.Status, 1) << R.Output;
    const std::vector<std::string> InOrder = {"Document: new PCBLIB", "Ran: PCB:AlignComponents", "Document: new PCB",
                                              BadLayerBox, "Not done: " + BadLayer};
    std::size_t At = 0;
    for (const std::string& Line : InOrder) {
        const std::size_t Found = R.Output.find(Line, At);
        ASSERT_NE(Found, std::string::npos) << Line << " after offset " << At << "\n" << R.Output;
        At = Found + Line.size();
    }
    EXPECT_EQ(R.Output.find("Run: PCB:NextComponent"), std::string::npos) << "ran on after a failure\n" << R.Output;
    // A process given before any document has none to work on.
    R = RunVexlor(Settings, {"--headless", "--run", "PCB:NextComponent", "--new", "PCB"});
    EXPECT_EQ(R.Status, 1) << R.Output;
    EXPECT_EQ(R.Output.find("Document: new PCB"), std::string::npos) << R.Output;
}

TEST(EndToEnd, HelpVersionAndTheProcessListAnswerWithoutRunningAnything) {
    TTempFolder Settings;
    TRun R = RunVexlor(Settings, {"--help"});
    EXPECT_EQ(R.Status, 0);
    for (const char* Part :
         {"Usage: vexlor [OPTION]... [FILE]...", "Server:Process|Name=Value", "\"PCB:Zoom|Action=Fit\"",
          "--list-processes", "--option=value", "[box CAPTION]", "answer=Yes|No", "$TRAZELLE_SETTINGS_DIR",
          "$XDG_CONFIG_HOME/Quorva", "Exit status:", "  0  ", "  1  ", "  2  "})
        EXPECT_NE(R.Output.find(Part), std::string::npos) << Part << "\n" << R.Output;
    R = RunVexlor(Settings, {"--version"});
    EXPECT_EQ(R.Status, 0);
    EXPECT_EQ(R.Output.rfind("vexlor 0.", 0), 0u) << R.Output;
    EXPECT_EQ(std::count(R.Output.begin(), R.Output.end(), '\n'), 1) << R.Output;

    for (const std::vector<std::string>& Args :
         {std::vector<std::string>{"--list-processes"}, std::vector<std::string>{"--list-processes", "pcb"},
          std::vector<std::string>{"--list-processes=PCB"}}) {
        R = RunVexlor(Settings, Args);
        EXPECT_EQ(R.Status, 0) << R.Output;
        EXPECT_EQ(std::count(R.Output.begin(), R.Output.end(), '\n'), 104) << R.Output;
        // One process a line; one whose subsystem this version lacks carries the mark, an
        // available one none.
        EXPECT_EQ(R.Output.rfind("AlignComponents\n", 0), 0u) << R.Output;
        EXPECT_NE(R.Output.find("\nZoom\n"), std::string::npos);
        EXPECT_NE(R.Output.find("\nDesignRuleCheck\n"), std::string::npos);
        std::istringstream Lines(R.Output);
        for (std::string Line; std::getline(Lines, Line);) {
            const std::size_t Tab = Line.find('\t');
            EXPECT_TRUE(Tab == std::string::npos || Line.substr(Tab) == "\t(not available in this version)") << Line;
            EXPECT_FALSE(Line.empty());
        }
    }
}

TEST(EndToEnd, AFileGivenPlainlyIsOpenedAlsoUnderANonAsciiName) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", SettingsText);
    // Boards cannot be read yet: a file that is found answers that it could not be loaded.
    struct TCase {
        std::string Name;
        std::string Message;
    };
    const TCase Cases[] = {
        {"Board.PcbDoc", ": the file could not be loaded"},
        {"Plaquë Schaltplan.PcbDoc", ": the file could not be loaded"},
        {"Überlauf.PcbLib", ": the file could not be loaded"},
        {"Ещё.PcbDoc", ": the name has characters the system's file names cannot hold"},
    };
    for (const TCase& C : Cases) {
        const std::string File = Settings.Write(C.Name, "not a board");
        for (const std::vector<std::string>& Args :
             {std::vector<std::string>{"--headless", File}, std::vector<std::string>{"--headless", "--open=" + File}}) {
            const TRun R = RunVexlor(Settings, Args);
            EXPECT_EQ(R.Status, 2) << R.Output;
            EXPECT_NE(R.Output.find("vexlor: " + File + C.Message), std::string::npos) << R.Output;
        }
    }
    // A name that is not there is told apart.
    const TRun R = RunVexlor(Settings, {"--headless", "--", Settings.File("Plaquë-2.PcbDoc")});
    EXPECT_NE(R.Output.find("Plaquë-2.PcbDoc: there is no such file"), std::string::npos) << R.Output;
}

TEST(EndToEnd, ADisplayThatCannotBeReachedFallsBackToHeadlessQuietly) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", SettingsText);
    // A display number nothing listens at.
    int Number = 917;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(Number))) ++Number;
    const TRun R = RunVexlor(
        Settings, {"--new", "PCB"},
        "env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:" + std::to_string(Number) + " ");
    EXPECT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(
        R.Output.find("vexlor: the display :" + std::to_string(Number) + " cannot be reached; running headless\n"),
        std::string::npos)
        << R.Output;
    EXPECT_NE(R.Output.find("Document: new PCB"), std::string::npos) << R.Output;
    EXPECT_EQ(R.Output.find("XDG_RUNTIME_DIR"), std::string::npos) << R.Output;
    EXPECT_EQ(R.Output.find("qt."), std::string::npos) << R.Output;
}

TEST(EndToEnd, AnswersNeverUsedAreListedAndOneThatDoesNotFitNamesTheBox) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", SettingsText);
    const std::string Unused = Settings.Write("unused.txt",
                                              "[box Error]\nanswer=OK\n[box Confirm]\nanswer=Yes\n"
                                              "[prompt Open]\nvalue=x\n[SomeDialog]\n@result=1\n");
    TRun R = RunVexlor(Settings, {"--headless", "--answers", Unused, "--new", "PCB", "--run", BadLayer});
    EXPECT_EQ(R.Status, 1) << R.Output;
    EXPECT_NE(R.Output.find("(scripted)"), std::string::npos) << R.Output;
    EXPECT_EQ(R.Output.find("[box Error]"), std::string::npos) << R.Output;  // taken
    for (const char* Warning : {"vexlor: warning: the answer [box Confirm] (line 3) was never used",
                                "vexlor: warning: the answer [prompt Open] (line 5) was never used",
                                "vexlor: warning: 1 dialog answer was never used"})
        EXPECT_NE(R.Output.find(Warning), std::string::npos) << Warning << "\n" << R.Output;

    const std::string Wrong = Settings.Write("wrong.txt", "[box Error]\nanswer=Yes\n");
    R = RunVexlor(Settings, {"--headless", "--answers", Wrong, "--new", "PCB", "--run", BadLayer});
    EXPECT_EQ(R.Status, 1) << R.Output;
    EXPECT_NE(R.Output.find(
                  "vexlor: the answer Yes does not fit the box \"Vexlor Error\" (\"SetCurrentLayer: LayerName=Nowhere "
                  "is not known; "),
              std::string::npos)
        << R.Output;
    EXPECT_NE(R.Output.find("\"), whose buttons are OK\n"), std::string::npos) << R.Output;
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
        for (const platform::TTranscriptEntry& E : platform::MessageTranscript())
            Texts.push_back(E.Caption + ": " + E.Text);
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

    const TRunResult R = Client->RunProcess("PCB:SETCURRENTLAYER|LayerName=Nowhere");
    EXPECT_EQ(R.Status, TRunStatus::NotDone) << R.Message;
    EXPECT_EQ(R.Reply, "LayerName=Nowhere|Result=False");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(
        Boxes()[0].rfind("Vexlor Error: SetCurrentLayer: LayerName=Nowhere is not known; LayerName takes Top,", 0), 0u)
        << Boxes()[0];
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
    std::string Error;

    // The process menu holds the board's processes by family, under their plain names; as a
    // family drops down each process tells whether the board carries it out.
    platform::TMenuItem* Processes = Window->Menu->Items()->Find("Processes");
    ASSERT_NE(Processes, nullptr);
    Processes->Click();
    std::vector<std::string> Families;
    Integer Count = 0;
    for (Integer I = 0; I < Processes->Count(); ++I) {
        platform::TMenuItem* Family = Processes->Items(I);
        Families.push_back(Family->Caption);
        Family->Click();
        Count += Family->Count();
    }
    EXPECT_EQ(Families,
              (std::vector<std::string>{"Selection", "View", "Editing", "Placement", "Tools", "Reports", "Files"}));
    EXPECT_EQ(Count, 104 - 14);  // without the library's own processes
    platform::TMenuItem* Zoom = Processes->Find("View")->Find("Zoom");
    ASSERT_NE(Zoom, nullptr);
    EXPECT_TRUE(Zoom->Enabled);
    EXPECT_EQ(Processes->Find("View")->Find("NextComponent"), nullptr);
    EXPECT_FALSE(Processes->Find("Tools")->Find("ApertureLibrary")->Enabled);  // no document carries it out

    // A library brings its own processes; the Documents menu lists both documents and marks
    // the focused one; choosing the board focuses it again.
    ASSERT_TRUE(Client->NewDocument("PCBLIB", Error)) << Error;
    Processes->Click();
    ASSERT_NE(Processes->Find("View"), nullptr);
    EXPECT_NE(Processes->Find("View")->Find("NextComponent"), nullptr);
    EXPECT_EQ(Processes->Find("Editing")->Find("AlignComponents"), nullptr);
    platform::TMenuItem* Documents = Window->DocumentsMenu();
    ASSERT_EQ(Documents->Count(), 2);
    EXPECT_EQ(Documents->Items(0)->Caption, "(new PCB)");
    EXPECT_TRUE(Documents->Items(1)->Checked());
    Documents->Items(0)->Click();
    EXPECT_TRUE(Documents->Items(0)->Checked());
    EXPECT_FALSE(Documents->Items(1)->Checked());
    EXPECT_EQ(Client->GetCurrentView()->GetOwnerDocument().Get(), Client->Documents()[0].Get());
    EXPECT_EQ(Window->Caption(), "Vexlor - (new PCB)");

    // Ctrl+O, also as the module passes a key on, asks for a file: a text prompt when headless.
    platform::ResetMessageService();
    const std::string Missing = Settings.File("Plaquë.PcbDoc");
    platform::ScriptPromptAnswer(true, platform::Utf8ToAnsi(Missing), "Open");
    EXPECT_EQ(Client->GUI().ProcessKeyStroke('O', false, false, true), -1);
    const std::vector<platform::TTranscriptEntry> Asked = platform::MessageTranscript();
    ASSERT_EQ(Asked.size(), 2u);
    EXPECT_EQ(Asked[0].Kind, platform::TTranscriptKind::Prompt);
    EXPECT_EQ(Asked[1].Text, platform::Utf8ToAnsi(Missing) + ": there is no such file");
    EXPECT_EQ(Client->GUI().ProcessKeyStroke('O', false, false, false), 0);  // a plain O is the view's

    // The status bar tells what became of a process.
    Window->ProcessLine()->SetText(BadLayer);
    EXPECT_FALSE(Window->RunProcessLine());
    EXPECT_EQ(Window->StatusBar()->Panels(0).Text, "Not done: " + BadLayer);
    Window->ProcessLine()->SetText("PCB:SetCurrentLayer|LayerName=Elsewhere");
    Window->RunProcessLine();
    EXPECT_EQ(Window->StatusBar()->Panels(0).Text, "Not done: PCB:SetCurrentLayer|LayerName=Elsewhere");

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
    const TRun R =
        RunVexlor(Settings, {"--new", "PCB", "--screenshot", Picture},
                  std::string("env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=") + Quote(Settings.Path) +
                      " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) + " " + Quote(VEXLOR_XVFB_RUN) + " -a ");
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
    // The board's view fills the middle of the window with the background of the empty board
    // (the side panels take the right part of the window).
    const platform::COLORREF Middle = platform::GetPixel(Dc, Info.bmWidth / 2, Info.bmHeight / 2);
    int Same = 0, Samples = 0;
    for (int Y = Info.bmHeight / 3; Y < Info.bmHeight * 2 / 3; Y += 5)
        for (int X = Info.bmWidth / 4; X < Info.bmWidth * 5 / 8; X += 5, ++Samples)
            Same += platform::GetPixel(Dc, X, Y) == Middle ? 1 : 0;
    platform::DeleteDC(Dc);
    platform::DeleteObject(Bitmap);
    EXPECT_GE(BarColours.size(), 2u);
    EXPECT_EQ(Same, Samples);
#endif
}

// ---- The loader --------------------------------------------------------------------------------

namespace {

// Where the loader finds each library a program or library needs, with the environment given.
std::string LoaderChoices(const std::string& Binary, const std::string& Env) {
    return RunProgram("ldd", {Binary}, Env + " ").Output;
}

}  // namespace

// The host and the module find the platform libraries only in their own folder: a look-alike
// planted in the current folder, with an empty entry in LD_LIBRARY_PATH (which means the
// current folder), is never loaded, and a copy of the folder loads its own libraries.
TEST(EndToEnd, PlatformLibrariesComeOnlyFromTheProgramsOwnFolder) {
    TTempFolder Settings, Planted("vexlorplant"), Copy("vexlorcopy");
    for (const char* Name : {"libplatform_core.so", "libplatform_gui.so"})
        std::filesystem::copy_file(VEXLOR_LOOKALIKE, Planted.File(Name));
    // Other tests running at the same time save files into the module folder: a save's hidden
    // temporary file is not part of it, and a file that goes while the folder is copied is not
    // needed.
    for (const auto& E : std::filesystem::directory_iterator(TRAZELLE_MODULE_FOLDER)) {
        const std::string Name = E.path().filename().string();
        if (!E.is_regular_file() || Name.starts_with(".")) continue;
        std::error_code Error;
        std::filesystem::copy_file(E.path(), Copy.File(Name), Error);
        ASSERT_TRUE(!Error || !std::filesystem::exists(E.path())) << Name << ": " << Error.message();
    }
    const std::string Env = "cd " + Quote(Planted.Path) +
                            " && env LD_LIBRARY_PATH=:/nonexistent: TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path);
    for (const std::string& Folder : {std::string(TRAZELLE_MODULE_FOLDER), Copy.Path}) {
        const std::string Host = Folder + "/vexlor";
        const std::string Choices = LoaderChoices(Host, Env);
        for (const char* Name : {"libplatform_core.so", "libplatform_gui.so"})
            EXPECT_NE(Choices.find(std::string(Name) + " => " + Folder + "/" + Name), std::string::npos) << Host << "\n"
                                                                                                         << Choices;
        EXPECT_EQ(Choices.find(Planted.Path), std::string::npos) << Choices;
        const TRun R = RunProgram(Host, {"--headless", "--new", "PCB"}, Env + " ");
        EXPECT_EQ(R.Status, 0) << Host << "\n" << R.Output;
        EXPECT_EQ(R.Output.find("LOOK-ALIKE"), std::string::npos) << R.Output;
        EXPECT_NE(R.Output.find("Document: new PCB"), std::string::npos) << R.Output;
    }
    // The module in the copy is the copy's own.
    const std::string Module = LoaderChoices(Copy.File("libtrazelle.so"), Env);
    EXPECT_NE(Module.find("libplatform_core.so => " + Copy.Path + "/libplatform_core.so"), std::string::npos) << Module;
}
