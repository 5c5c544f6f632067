/*
 * Tests the server module in two settings: as a built library opened with dlopen and entered
 * through its factory, and as an object created inside the test program, where globals such as the
 * event router and the query cache can be inspected. A fake client stands in for the host and logs
 * the calls it gets, while recording documents and a robot write to a trace that shows the order
 * of events. Both fixtures point TRAZELLE_SETTINGS_DIR at a temporary folder before any module
 * code starts. On the way out the module is released first, and the library is closed or the units
 * are finalised after that.
 */
#include "server/Main.h"

#include "RecordingDocument.h"
#include "ServerFakes.h"
#include "model/base/PcbParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "query/QueryRuns.h"
#include "server/IniUtil.h"
#include "server/PCBViewNotifications.h"
#include "server/ProcessTable.h"
#include "server/ViewManager.h"
#include "services/query/QueryServices.h"
#include "services/server/ProgressServices.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "services/setup/PreferenceServices.h"
#include "setup/preferences/Options.h"
#include "setup/preferences/SettingsFile.h"
#include "setup/preferences/SystemOptions.h"
#include "tests/setup/PreferenceSamples.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

// ---- The built module, loaded as the host loads it --------------------------------------------------

// The test program exports none of the host's functions, so the module binds none of them.
class ModuleLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // The module reads its settings from a folder of the test's own.
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(platform::CreateTempFolder("trazelle-lib")).c_str(), 1);
        // RTLD_NOW resolves the module's function references at once, so an unresolved one fails
        // here and not in the middle of a test. RTLD_LOCAL keeps the module's symbols from serving
        // libraries loaded later.
        Library = dlopen(TRAZELLE_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Library, nullptr) << dlerror();
        Factory = reinterpret_cast<TServerFactoryFunction>(dlsym(Library, "ServerFactory"));
        ASSERT_NE(Factory, nullptr);
        Client = platform::MakeInterfaced<TFakeClient>();
        Module.Attach(Factory(Client.Get()));
        ASSERT_TRUE(Module);
    }
    void TearDown() override {
        // The module's code lives in the library, so the last reference has to go before dlclose.
        // Releasing it afterwards would call into unmapped code.
        Module = nullptr;
        // TearDown runs even when an assertion in SetUp failed, so the library may not have been
        // opened.
        if (Library) {
            EXPECT_EQ(dlclose(Library), 0);
        }
        unsetenv("TRAZELLE_SETTINGS_DIR");
    }
    // The cast is unchecked and relies on the module's launcher being a TCommandLauncher. Tests
    // need that type for the command lookups.
    TCommandLauncher& Launcher() { return *static_cast<TCommandLauncher*>(Module->GetCommandLauncher()); }

    void* Library = nullptr;
    TServerFactoryFunction Factory = nullptr;
    ComPtr<TFakeClient> Client;
    ComPtr<IServerModule> Module;
};

TEST_F(ModuleLibrary, ExportsOnlyItsEntries) {
    EXPECT_EQ(dlsym(Library, "_ZN8trazelle16InitModuleUnitsEv"), nullptr);
    EXPECT_EQ(dlsym(Library, "InitModuleUnits"), nullptr);
}

TEST_F(ModuleLibrary, NamesItselfPCBAndRegistersTheProcessTable) {
    EXPECT_EQ(Module->GetServerName(), "PCB");
    EXPECT_EQ(Module->GetServerFlag(), -1);
    EXPECT_EQ(Module->GetClient().Get(), static_cast<IClient*>(Client.Get()));
    EXPECT_EQ(Launcher().CommandCount(), 104);
    int States = 0;
    for (const TProcessTableRow& Row : PCBProcessTable) {
        EXPECT_NE(Launcher().FindCommand(Row.Name), nullptr) << Row.Name;
        // A row without a state function is no failure. Such rows are left out of the count, which
        // has to come to nine.
        if (Launcher().FindCommandState(Row.Name)) ++States;
    }
    EXPECT_EQ(States, 9);
    EXPECT_NE(Module->GetProcessControl(), nullptr);
}

TEST_F(ModuleLibrary, MakesBoardAndLibraryDocumentsByKind) {
    // The kind is given in lower case here and in upper case on the next line, and both are
    // recognised.
    const ComPtr<IServerDocument> Lib = Module->CreateServerDocument("pcblib", "C:\\A.LIB");
    const ComPtr<IServerDocument> Board = Module->CreateServerDocument("PCB", "C:\\A.PCB");
    ASSERT_TRUE(Lib && Board);
    EXPECT_EQ(Lib.As<IPCBDocumentInterface>()->GetDocumentKind(), 1);
    EXPECT_EQ(Board.As<IPCBDocumentInterface>()->GetDocumentKind(), 0);
    EXPECT_TRUE(Board.As<IPCBCommands>());
    // An unknown kind yields no document and leaves nothing behind, as the count of two on the
    // next line confirms.
    EXPECT_EQ(Module->CreateServerDocument("SCH", "C:\\A.SCH"), nullptr);
    EXPECT_EQ(Module->GetDocumentCount(), 2);
    Module->DestroyServerDocument(Lib.Get());
    Module->DestroyServerDocument(Board.Get());
}

TEST_F(ModuleLibrary, ProcessesInAnyCaseReachTheFocusedDocumentInsideTheBrackets) {
    std::vector<std::string> Trace;
    const ComPtr<TRecordingDocument> Document = CreateServerObject<TRecordingDocument>(Module.Get(), &Trace);
    IUnknown* View = ViewOf(*Document);
    IProcessControl* Control = Module->GetProcessControl();
    for (const char* Name : {"zoom", "CREATEAPERTURELIST", "PlaceVia"}) {
        // Each round gets a fresh buffer, and its full size of 64 goes to the launcher along with
        // it.
        char Parameters[64] = "Level=2";
        // The launch sits between PreProcess and PostProcess as one outermost process: the depth
        // rises to 1 and is back at 0 before the next round.
        Control->PreProcess(View, Parameters);
        EXPECT_EQ(Control->GetProcessDepth(), 1);
        Launcher().LaunchCommand(Name, Parameters, sizeof Parameters, View);
        Control->PostProcess(View, Parameters);
        EXPECT_EQ(Control->GetProcessDepth(), 0);
    }
    // The trace shows the document's own spelling of each process, however it was typed: "zoom"
    // arrives as Zoom and "CREATEAPERTURELIST" as CreateApertureList.
    EXPECT_EQ(Trace, (std::vector<std::string>{"Zoom(Level=2)", "CreateApertureList(Level=2)", "PlaceVia(Level=2)"}));
    EXPECT_EQ(Client->Log, (std::vector<std::string>{"BeginOuterProcess", "EndOuterProcess", "BeginOuterProcess",
                                                     "EndOuterProcess", "BeginOuterProcess", "EndOuterProcess"}));
}

TEST_F(ModuleLibrary, AnUnknownProcessRunsNothingAndAnswersZero) {
    std::vector<std::string> Trace;
    const ComPtr<TRecordingDocument> Document = CreateServerObject<TRecordingDocument>(Module.Get(), &Trace);
    char Parameters[16] = "A=1";
    EXPECT_EQ(Launcher().LaunchCommand("Zoomer", Parameters, sizeof Parameters, ViewOf(*Document)), 0);
    EXPECT_EQ(Launcher().FindCommand("Zoomer"), nullptr);
    EXPECT_STREQ(Parameters, "A=1");
    // Enabled and Caption start with values other than the expected -1 and empty text, so the
    // checks show that the call really wrote them.
    Integer Enabled = 0, Second = 5, Third = 0;
    std::string Caption = "x";
    Byte Fifth = 3;
    std::string NoParameters;
    Module->GetCommandLauncher()->GetCommandState("Zoomer", NoParameters, ViewOf(*Document), Enabled, Second, Third,
                                                  Caption, Fifth);
    EXPECT_EQ(Enabled, -1);
    EXPECT_EQ(Caption, "");
    EXPECT_TRUE(Trace.empty());
}

// The module writes its preferences when it goes and reads them back when it comes: a file it
// wrote from its defaults, and one with every field changed and a key of a later version.
TEST_F(ModuleLibrary, WritesItsPreferencesAtUnloadAndReadsThemBackAtStartUp) {
    const std::string Ini = std::string(std::getenv("TRAZELLE_SETTINGS_DIR")) + "/TRAZELLE.INI";
    // Loads the file into fresh options and also requires that no entry was ignored. The second
    // use runs with the unknown key in the file, so that key must not be reported either.
    const auto ReadBack = [&] {
        TSettingsFile File;
        EXPECT_TRUE(File.Load(Ini));
        TSystemOptions O;
        O.LoadFromIni(File);
        EXPECT_TRUE(File.Ignored().empty());
        return O;
    };
    Module = nullptr;  // the module goes: it started without a settings file
    TSystemOptions Expected;
    Expected.Com.fill({0, 0, 0, 0, 0});  // a missing port setting reads as zeros
    EXPECT_TRUE(ReadBack().SameStoredValues(Expected));

    TSystemOptions Changed;
    // Every field differs from its default, so a field that is dropped in saving or loading shows
    // up as a difference.
    setup_test::ChangeEveryField(Changed);
    TSettingsFile Edit;
    Changed.SaveToIni(Edit);
    Edit.WriteString("SystemOptions", "LaterVersionKey", "kept");
    ASSERT_TRUE(Edit.Save(Ini));
    // Creates a second module from the library that is still loaded. It reads the edited file at
    // start-up and is released without any change, so what it writes back has to equal what it
    // read.
    Module.Attach(Factory(Client.Get()));
    ASSERT_TRUE(Module);
    Module = nullptr;
    EXPECT_TRUE(ReadBack().SameStoredValues(Changed));
    // The module doesn't know this key, yet it has to survive the load and the save.
    EXPECT_EQ(platform::GetPrivateProfileString("SystemOptions", "LaterVersionKey", "", Ini), "kept");
}

// ---- The module in this program ---------------------------------------------------------------------

// Events as a robot sees them, and the operations, in one trace.
struct TTraceRobot : TRobot {
    // Constructing the robot is enough for it to receive events, as no test registers it by hand.
    // It holds a reference to the trace, so the trace has to be declared before the robot and
    // outlive it.
    explicit TTraceRobot(std::vector<std::string>& ATrace) : TRobot(0, "Trace"), Trace(ATrace) {}
    void HandleEvent(const TPCBEvent& E) override {
        Trace.push_back("event " + std::to_string(E.CodeValue()) + (E.Data ? " with data" : ""));
        // Keeps the pointer that comes with the start of an operation, so that a test can compare
        // it with the document's board.
        if (E.Code == TPCBEventCode::BeginOperation) Data = E.Data;
    }
    std::vector<std::string>& Trace;
    void* Data = nullptr;
};

// Lets a test choose the path the module believes it was loaded from, which decides where the
// search beside the module looks.
class FakeModuleFile : public TModuleServices {
public:
    std::string File;
    std::string GetServerModuleFileName() override { return File; }
};

class ServerModule : public ::testing::Test {
protected:
    void SetUp() override {
        Temp = platform::CreateTempFolder("trazelle-main");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
        // One test replaces PATH, so the old value is kept for TearDown. An unset variable is
        // restored as an empty one.
        SavedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        platform::ResetMessageService();
        // The units start here but the module does not, so that a test can still write a settings
        // file or choose another client first.
        InitModuleUnits();
        Client = platform::MakeInterfaced<TFakeClient>();
    }
    void TearDown() override {
        // The module goes while the units it uses are still initialised.
        Module = nullptr;
        FinalizeModuleUnits();
        ResetModuleServices();
        setenv("PATH", SavedPath.c_str(), 1);
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
        // Host is shared by all tests in the program, so it is emptied to keep its entries from
        // reaching the next one.
        Host = THostLog{};
    }
    void MakeModule() { Module = CreateServerObject<TTrazelleServerModule>(Client.Get()); }

    std::string Temp;
    std::string SavedPath;
    ComPtr<TFakeClient> Client;
    ComPtr<TTrazelleServerModule> Module;
};

TEST_F(ServerModule, BracketsAnOutermostProcessWithBoardEventsAndTheHost) {
    MakeModule();
    std::vector<std::string> Trace;
    TTraceRobot Robot(Trace);
    const ComPtr<IServerDocument> Created = Module->CreateServerDocument("PCB", "C:\\A.PCB");
    const ComPtr<TRecordingDocument> Document = CreateServerObject<TRecordingDocument>(Module.Get(), &Trace);
    IUnknown* View = ViewOf(*Document);
    IProcessControl* Control = Module->GetProcessControl();

    char Parameters[32] = "Scope=All";
    Control->PreProcess(View, Parameters);
    // Notes how many calls the host has received so far. The "host 1" in the trace shows that
    // BeginOuterProcess arrived during PreProcess, before the process itself ran.
    Trace.push_back("host " + std::to_string(Client->Log.size()));
    Module->GetCommandLauncher()->LaunchCommand("select", Parameters, sizeof Parameters, View);
    Control->PostProcess(View, Parameters);
    // Reads as one sequence: two events and the host call on the way in, then the process, then
    // three events on the way out.
    EXPECT_EQ(Trace, (std::vector<std::string>{"event 12 with data", "event 7", "host 1", "Select(Scope=All)",
                                               "event 8", "event 10", "event 11"}));
    // Event 12 is the one event in the trace that carries data, and that data is the board of the
    // focused document.
    EXPECT_EQ(Robot.Data, Document->GetBoard());
    EXPECT_EQ(Client->Log, (std::vector<std::string>{"BeginOuterProcess", "EndOuterProcess"}));

    // Another server's document is neither counted nor bracketed.
    Trace.clear();
    // This document is created without a module, which makes it foreign to the one under test.
    const ComPtr<TFakeDocument> Other =
        CreateServerObject<TFakeDocument>(nullptr, "SCH", "A.SCH", std::vector<std::string>{"Sheet"});
    Control->PreProcess(ViewOf(*Other), "");
    EXPECT_EQ(Control->GetProcessDepth(), 0);
    Control->PostProcess(ViewOf(*Other), "");
    EXPECT_TRUE(Trace.empty());
    Module->DestroyServerDocument(Created.Get());
}

// A view that keeps the codes of the view notifications it receives.
class TCodeView : public TServerDocumentView {
public:
    TCodeView(IServerDocument* Owner) : TServerDocumentView(0, "Codes", Owner, nullptr) {}
    void ReceiveNotification(INotification* N) override {
        // Notifications that don't offer this interface are passed over, so Codes holds nothing
        // but view notifications without a parameter.
        if (const ComPtr<IViewNotification_NoParameter> V =
                ComPtr<INotification>(N).As<IViewNotification_NoParameter>())
            Codes.push_back(V->Code());
    }
    std::vector<Integer> Codes;
};

TEST_F(ServerModule, StartUpInstallsTheServicesOfTheUnitsAndTheEndTakesThemOut) {
    std::string Text;
    ParameterFields().AddCoordParameter(Text, "WIDTH", 100000);
    Integer Number = 0;
    ParameterFields().AddIntegerParameter(Text, "COUNT", 7);
    // The field was written as "COUNT" and is found as "count", so names are matched without
    // regard to case.
    EXPECT_TRUE(ParameterFields().GetIntegerParameter(Text, "count", Number));
    EXPECT_EQ(Number, 7);
    std::string Value = "kept";
    // A missing field answers false and leaves the caller's variable as it was, so a default can
    // be set beforehand.
    EXPECT_FALSE(ParameterFields().GetStringParameter(Text, "MISSING", Value));
    EXPECT_EQ(Value, "kept");
    // Starts at 5 so that reading back 57 proves the value was written.
    Byte Layer = 5;
    ParameterFields().AddLayerParameter(Text, "LAYER", 57);
    EXPECT_TRUE(ParameterFields().GetLayerParameter(Text, "LAYER", Layer));
    EXPECT_EQ(Layer, 57);
    EXPECT_TRUE(ProgressServicesInstalled());
    EXPECT_TRUE(ViewServicesInstalled());
    EXPECT_TRUE(ViewManagerServicesInstalled());

    FinalizeModuleUnits();
    EXPECT_FALSE(ProgressServicesInstalled());
    EXPECT_FALSE(ViewServicesInstalled());
    EXPECT_FALSE(ViewManagerServicesInstalled());
    InitModuleUnits();  // for the fixture's end
}

TEST_F(ServerModule, StartUpInstallsTheQueryCacheThatTheCacheRobotEmpties) {
    ASSERT_NE(QueryResultCache(), nullptr);
    // The service that queries use has to be the very cache that start-up installed, not a second
    // one.
    EXPECT_EQ(&QueryCacheServices(), QueryResultCache());
    TBoard Board;
    auto* Net = new TNet;
    Net->SetName("GND");
    Board.AddPrimitive(Net);
    auto* Track = new TTrack;
    Track->X2 = 10000;
    Track->Net = Net;
    Board.AddPrimitive(Track);
    ASSERT_TRUE(RunQueryOverBoard(&Board, "InNet('GND')", false, {}));
    // The two matches are the net itself and the track that belongs to it.
    EXPECT_EQ(QueryMatches().size(), 2u);
    // Adding the same expression text again gives the number under which the run stored its
    // results. The lookup below would otherwise miss.
    const Integer Number = ExpressionIndexes()->Add("InNet('GND')");
    bool Result = false;
    ASSERT_TRUE(LookupCachedQueryResult(Track, Number, Result));
    EXPECT_TRUE(Result);
    // The cache robot forgets what changed: the net's new name reaches its track.
    Track->BeginModify();
    // The net's modify events are dispatched by hand around the rename, because the cache robot
    // learns of changes through events.
    DispatchPCBEvent(Net, nullptr, TPCBEventCode::BeginModify, nullptr);
    Net->SetName("VCC");
    DispatchPCBEvent(Net, nullptr, TPCBEventCode::EndModify, nullptr);
    Track->EndModify();
    // False here means that the cache holds no answer for the track. It is not a cached answer of
    // false, which would arrive in Result.
    EXPECT_FALSE(LookupCachedQueryResult(Track, Number, Result));
    // The fresh run finds nothing, since the net is now called VCC.
    ASSERT_TRUE(RunQueryOverBoard(&Board, "InNet('GND')", false, {}));
    EXPECT_TRUE(QueryMatches().empty());

    FinalizeModuleUnits();
    EXPECT_EQ(QueryResultCache(), nullptr);
    EXPECT_NE(&QueryCacheServices(), nullptr);
    InitModuleUnits();  // for the fixture's end
}

TEST_F(ServerModule, ADocumentsBoardHasAnEnabledViewManagerThatTheEndOfAProcessUses) {
    MakeModule();
    const ComPtr<IServerDocument> Document = Module->CreateServerDocument("PCB", "C:\\A.PCB");
    TBoard* Board = Document.As<IPCBDocumentInterface>()->GetBoard();
    ASSERT_NE(GetViewManager(*Board), nullptr);
    EXPECT_TRUE(GetViewManager(*Board)->Enabled);
    ASSERT_EQ(Document->GetViewCount(), 4);
    EXPECT_EQ(Document->GetView(0)->GetViewName(), "PCBNavigator");
    EXPECT_EQ(Document->GetView(1)->GetViewName(), "PCBEditor");
    EXPECT_EQ(Document->GetView(2)->GetViewName(), "PCBExpressionFilter");
    EXPECT_EQ(Document->GetView(3)->GetViewName(), "PCBObjectInspector");
    EXPECT_EQ(Document->GetView(1)->GetOwnerDocument().Get(), Document.Get());

    // An extra view on the same document records which view notifications the process control
    // sends.
    const ComPtr<TCodeView> Codes = platform::MakeInterfaced<TCodeView>(Document.Get());
    Document->AddView(Codes.Get());
    IUnknown* View = Document->GetView(1).Get();
    IProcessControl* Control = Module->GetProcessControl();
    // Set by hand so that the test can see PostProcess clear it, once for the nested process and
    // once for the outer one.
    UndoRedoFlag = true;
    char Parameters[16] = "";
    Control->PreProcess(View, Parameters);
    Control->PreProcess(View, Parameters);  // a nested process updates nothing
    Control->PostProcess(View, Parameters);
    // The depth went from 2 to 1, so no view update has been sent yet. The flag is cleared at this
    // level all the same.
    EXPECT_TRUE(Codes->Codes.empty());
    EXPECT_FALSE(UndoRedoFlag);
    UndoRedoFlag = true;
    Control->PostProcess(View, Parameters);
    // The depth is back at 0, and the views get exactly one update for the whole nest.
    EXPECT_EQ(Codes->Codes, (std::vector<Integer>{vnUpdateViews}));
    EXPECT_FALSE(UndoRedoFlag);
    Module->DestroyServerDocument(Document.Get());
}

TEST_F(ServerModule, ThePromptTextGoesToPaneTwo) {
    const ComPtr<TStatusBarClient> Bar = platform::MakeInterfaced<TStatusBarClient>();
    // The fixture's usual client is not used here, because the test needs one with a status bar
    // whose log it can read.
    Module = CreateServerObject<TTrazelleServerModule>(Bar.Get());
    ShowStatusText2("Choose the first corner");
    ShowStatusText2("");
    // Each entry is the pane number and the text. An empty prompt is sent as a single space, hence
    // "2: ".
    EXPECT_EQ(Bar->GUI->Log, (std::vector<std::string>{"2:Choose the first corner", "2: "}));
}

TEST_F(ServerModule, ReadsGeometryVersion2FromTheSettingsFile) {
    MakeModule();
    EXPECT_TRUE(GeometryVersion2);  // no file: the default
    std::string Ini;
    GetServerIniPath(Ini);
    EXPECT_EQ(platform::ToPosixPath(Ini), platform::ToPosixPath(Temp) + "/TRAZELLE.INI");
    // The module writes its settings file when it goes, so it is released before the test writes
    // its own. In the other order the test's text would be overwritten.
    Module = nullptr;
    { std::ofstream(platform::ToPosixPath(Ini)) << "[SystemOptions]\nGeometryVersion2=False\n"; }
    MakeModule();
    // The default was true above, so false can only have come from the file.
    EXPECT_FALSE(GeometryVersion2);
    EXPECT_EQ(GetIniFileName(), Ini);
}

TEST_F(ServerModule, LoadsTheSystemPreferencesAndGivesEveryBoardItsOptionRecords) {
    std::string Ini;
    GetServerIniPath(Ini);
    // The file has to be complete before MakeModule, which reads it. The temporary stream closes
    // it at the end of this statement.
    std::ofstream(platform::ToPosixPath(Ini)) << "[SystemOptions]\nShowPadNets=False\nUndoRedoStackSize=12\n";
    MakeModule();
    ASSERT_NE(GlobalSystemOptions, nullptr);
    EXPECT_FALSE(GlobalSystemOptions->ShowPadNets);
    // The stack size is read through the preference services and the pad setting through the
    // global options, so both routes have to show the loaded file.
    EXPECT_EQ(PreferenceServices().UndoRedoStackSize(), 12);
    // This board is made directly, without a document, and still has to receive its seven option
    // records.
    const TBoard Board;
    ASSERT_NE(Board.Options, nullptr);
    EXPECT_EQ(Board.Options->Count(), 7u);
}

// Combines a stored code with the system notification interface, so that a test can send the
// module a system notice with a code of its choice.
class TSystemNotice : public platform::TImplements<TNotificationWithCode, ISystemNotification> {
public:
    using TImplements::TImplements;
    Integer Code() override { return FCode; }
};

TEST_F(ServerModule, PassesSystemNoticesToEveryViewAndDocumentChangesToThePanels) {
    MakeModule();
    const ComPtr<IServerDocument> A = Module->CreateServerDocument("PCB", "C:\\A.PCB");
    const ComPtr<IServerDocument> B = Module->CreateServerDocument("PCBLIB", "C:\\B.LIB");
    // One view goes to the first document and two go to the second, so passing a notice on has to
    // cover several documents and several views of one document.
    const ComPtr<TFakeView> V1 = platform::MakeInterfaced<TFakeView>("V1", A.Get());
    const ComPtr<TFakeView> V2 = platform::MakeInterfaced<TFakeView>("V2", B.Get());
    const ComPtr<TFakeView> V3 = platform::MakeInterfaced<TFakeView>("V3", B.Get());
    A->AddView(V1.Get());
    B->AddView(V2.Get());
    B->AddView(V3.Get());

    std::vector<std::string> Calls;
    // The assignment replaces the whole handler list, so the test's handler is the one entry in
    // it.
    NetUpdateHandler = {RegisterUpdateHandler([&] { Calls.push_back("nets"); })};
    // Each notification goes as the interface its kind extends.
    const auto System = [&](Integer Code) {
        const ComPtr<ISystemNotification> N = platform::MakeInterfaced<TSystemNotice>(Code);
        Module->ReceiveNotification(static_cast<INotification*>(N.Get()));
    };
    const auto Changed = [&](Integer Code) {
        const ComPtr<IDocumentNotification> N = platform::MakeInterfaced<TDocumentNotification>(Code, "", A.Get());
        Module->ReceiveNotification(static_cast<INotification*>(N.Get()));
    };
    // System code 2 and document code 4 are ones the module does not pass on: no view and no
    // handler may react.
    System(2);
    Changed(4);
    EXPECT_EQ(V1->Received + V2->Received + V3->Received, 0);
    EXPECT_TRUE(Calls.empty());

    // System code 1 reaches each of the three views exactly once.
    System(1);
    EXPECT_EQ(V1->Received, 1);
    EXPECT_EQ(V2->Received, 1);
    EXPECT_EQ(V3->Received, 1);

    // At this point there is a handler for nets but none for components, so the first call adds
    // just "nets". The second call, with both in place, adds "nets" and "components", which gives
    // three entries.
    Changed(3);
    ComponentUpdateHandler = {RegisterUpdateHandler([&] { Calls.push_back("components"); })};
    Changed(3);
    EXPECT_EQ(Calls, (std::vector<std::string>{"nets", "nets", "components"}));
    // A null notification has to be accepted without a crash.
    Module->ReceiveNotification(nullptr);
    Module->DestroyServerDocument(A.Get());
    Module->DestroyServerDocument(B.Get());
}

TEST_F(ServerModule, FootprintLinkDialogFailuresStayInsideTheModule) {
    MakeModule();
    // Starts as true so that the false after the failed call shows that the module reset it.
    Boolean Accepted = true;
    InstallFootprintLinkDialogRunner(nullptr);
    EXPECT_EQ(Module->RunFootprintLinkDialog(1, 2, 0, Accepted), platform::E_UNEXPECTED);  // no dialog
    EXPECT_FALSE(Accepted);
    // This runner accepts one combination of arguments, so success proves that 1, 2 and 3 arrived
    // in their places.
    InstallFootprintLinkDialogRunner(
        [](std::uint64_t I, std::uint64_t C, Byte M) { return I == 1 && C == 2 && M == 3; });
    EXPECT_EQ(Module->RunFootprintLinkDialog(1, 2, 3, Accepted), platform::S_OK);
    EXPECT_TRUE(Accepted);
    // The exception must not leave the module. It comes back as E_UNEXPECTED, and Accepted returns
    // to false although the call before had set it to true.
    InstallFootprintLinkDialogRunner([](std::uint64_t, std::uint64_t, Byte) -> bool { throw std::runtime_error("x"); });
    EXPECT_EQ(Module->RunFootprintLinkDialog(1, 2, 3, Accepted), platform::E_UNEXPECTED);
    EXPECT_FALSE(Accepted);
}

TEST_F(ServerModule, DefaultLibrariesAreFoundBesideTheModuleOrAlongThePath) {
    const std::string PathFolder = platform::ToPosixPath(Temp) + "/onpath";
    platform::ForceDirectories(platform::FromPosixPath(PathFolder));
    // The file is named in lower case on disk, while the search below asks for it in upper case.
    std::ofstream(PathFolder + "/pcbdemo.lib") << "x";
    // Surrounds the useful folder with a relative entry, an empty one and one that doesn't exist.
    // The search has to get past all of these.
    setenv("PATH", ("relative:" + PathFolder + "::/nonexistent").c_str(), 1);

    FakeModuleFile Services;
    Services.File = "C:\\MOD\\libtrazelle.so";
    BindClientApi(FakeHostExport);
    // This file exists in the fake host's list alone, so finding it shows that the search beside
    // the module asks the host and not the disk.
    Host.Existing = {"C:\\MOD\\PCB.LIB"};
    InstallModuleServices(&Services);

    // Name is both input and output: the file to look for goes in, and the full path comes back.
    std::string Name = "PCB.LIB";
    EXPECT_TRUE(FindFileBesideModuleOrOnPath(Name));
    EXPECT_EQ(Name, "C:\\MOD\\PCB.LIB");
    Name = "X:\\ANY\\PCBDEMO.LIB";  // only the name part counts
    EXPECT_TRUE(FindFileBesideModuleOrOnPath(Name));
    EXPECT_EQ(platform::ToPosixPath(Name), PathFolder + "/pcbdemo.lib");
    Name = "MISSING.LIB";
    EXPECT_FALSE(FindFileBesideModuleOrOnPath(Name));
    // A failed search empties the name, so a caller can't mistake the old text for a found path.
    EXPECT_EQ(Name, "");

    // Without the host's existence test a file beside the module is not found there.
    BindClientApi(TClientApiResolver{});
    Name = "PCB.LIB";
    EXPECT_FALSE(FindFileBesideModuleOrOnPath(Name));

    // The start-up keeps what it finds.
    FinalizeModuleUnits();
    // PATH has to be set before the units start again, because the search for the default
    // libraries runs during start-up.
    setenv("PATH", PathFolder.c_str(), 1);
    InitModuleUnits();
    ASSERT_EQ(StartupLibraries().size(), 1u);
    EXPECT_EQ(platform::ToPosixPath(StartupLibraries()[0]), PathFolder + "/pcbdemo.lib");
}

}  // namespace

TEST_F(ServerModule, StartUpRegistersTheModulesRobotsInPriorityOrder) {
    TEventRouter* Router = EventRouter();
    ASSERT_NE(Router, nullptr);
    TRobot* Undo = Router->FindRobotByName("UndoRedo");
    ASSERT_NE(Undo, nullptr);
    std::vector<Integer> Priorities;
    // GetRobotAt returns null past the last robot, which ends the loop.
    for (Integer I = 0; TRobot* R = Router->GetRobotAt(I); ++I) Priorities.push_back(R->Priority);
    // The split planes first, then the board data structure, ... down to the monitor.
    const std::vector<Integer> Expected = {5000, 3000, 2130, 2125, 2120, 2110, 2100, 1120, 1115, 1110, 1105, 1101};
    // Each listed priority has to be present, but robots with other priorities are allowed.
    for (Integer P : Expected) EXPECT_NE(std::find(Priorities.begin(), Priorities.end(), P), Priorities.end()) << P;
    ASSERT_FALSE(Priorities.empty());
    EXPECT_EQ(Priorities.front(), 5000);
    // Read backwards, the priorities have to rise or stay equal, so from the front they never
    // increase. Robots with the same priority are accepted.
    EXPECT_TRUE(std::is_sorted(Priorities.rbegin(), Priorities.rend()));

    FinalizeModuleUnits();
    EXPECT_EQ(EventRouter(), nullptr);
    InitModuleUnits();  // for the fixture's end
    // The second start-up has to build a new router and register the robots with it again.
    EXPECT_NE(EventRouter()->FindRobotByName("UndoRedo"), nullptr);
}
