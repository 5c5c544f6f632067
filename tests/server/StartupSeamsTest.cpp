// The module started as the host starts it: every seam whose provider exists answers through the
// real service, and the services reach the host, the views and the dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "model/robots/StructuralRobots.h"
#include "model/robots/UndoRobot.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "server/IniUtil.h"
#include "server/Main.h"
#include "server/PCBViewNotifications.h"
#include "server/ProcessTable.h"
#include "server/Progress.h"
#include "server/VFSAPI.h"
#include "services/autoroute/StrategyServices.h"
#include "services/dialogs/DialogServices.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/editing/CleanViewServices.h"
#include "services/editing/HandleServices.h"
#include "services/editing/OutlineEditServices.h"
#include "services/formats/DefaultPrimitiveServices.h"
#include "services/formats/FootprintLibraryServices.h"
#include "services/formats/ParameterRecordServices.h"
#include "services/query/QueryServices.h"
#include "services/render/PadDrawServices.h"
#include "services/rules/ClassFrameServices.h"
#include "services/rules/DominantRuleServices.h"
#include "services/rules/OnlineCheckServices.h"
#include "services/rules/PrimitiveOverlap.h"
#include "services/rules/RuleChoice.h"
#include "services/rules/RuleObjectServices.h"
#include "services/rules/TouchingPrimitives.h"
#include "services/server/BoardQueryServices.h"
#include "services/server/ComponentDialogServices.h"
#include "services/server/ConnectionDialogServices.h"
#include "services/server/DimensionDialogServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/ParameterServices.h"
#include "services/server/PrimitiveUiServices.h"
#include "services/server/ProgressServices.h"
#include "services/server/PropertyDialogs.h"
#include "services/server/StatusBarServices.h"
#include "services/server/StickyStatusServices.h"
#include "services/server/TextServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "services/setup/BoardOptionServices.h"
#include "services/setup/DRCOptionsFrameServices.h"
#include "services/setup/NamingPreferenceServices.h"
#include "services/setup/NetDialogServices.h"
#include "services/setup/PadDialogServices.h"
#include "services/setup/PreferenceServices.h"
#include "services/setup/TextDisplayOptions.h"
#include "services/tools/NetToolServices.h"
#include "ServerFakes.h"

using namespace trazelle;
using namespace fakes;

namespace {

// One seam: its accessor, how to put its default back, the subsystem that provides it and
// whether that provider exists (then start-up must install it).
struct TSeamRow {
    const char* Seam;
    const char* Provider;
    bool Installed;
    std::function<const void*()> Current;
    std::function<void()> Reset;
};

#define SEAM(Accessor, Install, Provider, Installed) \
    TSeamRow { #Accessor, Provider, Installed, [] { return static_cast<const void*>(&Accessor()); }, [] { Install(nullptr); } }

// Kept in step with the seam table of docs/architecture.md.
const std::vector<TSeamRow>& SeamTable() {
    static const std::vector<TSeamRow> Rows = {
        SEAM(ModuleServices, InstallModuleServices, "server", true),
        SEAM(ParameterServices, InstallParameterServices, "server", true),
        SEAM(ProgressServices, InstallProgressServices, "server", true),
        SEAM(ViewServices, InstallViewServices, "server", true),
        SEAM(ViewManagerServices, InstallViewManagerServices, "server", true),
        SEAM(BoardQueryServices, InstallBoardQueryServices, "server", true),
        SEAM(StatusBarServices, InstallStatusBarServices, "server", true),
        SEAM(StickyStatusServices, InstallStickyStatusServices, "server", true),
        SEAM(PrimitiveUiServices, InstallPrimitiveUiServices, "server", true),
        SEAM(TextServices, InstallTextServices, "server", true),
        SEAM(ProcessTableServices, InstallProcessTableServices, "server", true),
        SEAM(ProcessControl, InstallProcessControl, "server", true),
        SEAM(OutlineEditServices, InstallOutlineEditServices, "server (editing for the modal editors)", true),
        SEAM(OwnerServices, InstallOwnerServices, "model groups", true),
        SEAM(TextComponentServices, InstallTextComponentServices, "model groups", true),
        SEAM(UndoSubjectServices, InstallUndoSubjectServices, "model groups", true),
        SEAM(StructuralRobotServices, InstallStructuralRobotServices, "model dimensions", true),
        SEAM(ComponentDialogServices, InstallComponentDialogServices, "dialog library binding", false),
        SEAM(ConnectionDialogServices, InstallConnectionDialogServices, "dialog library binding", false),
        SEAM(DimensionDialogServices, InstallDimensionDialogServices, "dialog library binding", false),
        SEAM(PropertyDialogServices, InstallPropertyDialogServices, "dialog library binding", false),
        SEAM(DialogLibraryServices, InstallDialogLibraryServices, "dialogs", false),
        SEAM(ChooseLocationServices, InstallChooseLocationServices, "editing", false),
        SEAM(CleanViewServices, InstallCleanViewServices, "editing", false),
        SEAM(HandleServices, InstallHandleServices, "editing", false),
        SEAM(DefaultPrimitiveServices, InstallDefaultPrimitiveServices, "formats", false),
        SEAM(FootprintLibraryServices, InstallFootprintLibraryServices, "formats", false),
        SEAM(ParameterRecordServices, InstallParameterRecordServices, "formats", false),
        SEAM(QueryCacheServices, InstallQueryCacheServices, "query", false),
        SEAM(PadDrawServices, InstallPadDrawServices, "render", false),
        SEAM(ClassFrameServices, InstallClassFrameServices, "rules", false),
        SEAM(DominantRuleServices, InstallDominantRuleServices, "rules", false),
        SEAM(OnlineCheckServices, InstallOnlineCheckServices, "rules", false),
        SEAM(PrimitiveOverlapServices, InstallPrimitiveOverlapServices, "rules", false),
        SEAM(RuleChoiceServices, InstallRuleChoiceServices, "rules", false),
        SEAM(RuleObjectServices, InstallRuleObjectServices, "rules", false),
        SEAM(TouchingPrimitiveServices, InstallTouchingPrimitiveServices, "rules", false),
        SEAM(DRCOptionsFrameServices, InstallDRCOptionsFrameServices, "setup", false),
        SEAM(NamingPreferenceServices, InstallNamingPreferenceServices, "setup", false),
        SEAM(NetDialogServices, InstallNetDialogServices, "setup", false),
        SEAM(PadDialogServices, InstallPadDialogServices, "setup", false),
        SEAM(PreferenceServices, InstallPreferenceServices, "setup", false),
        SEAM(TextDisplayOptions, InstallTextDisplayOptions, "setup", false),
        SEAM(SheetColorServices, InstallSheetColorServices, "setup", false),
        SEAM(BoardOptionServices, InstallBoardOptionServices, "setup", false),
        SEAM(StrategyServices, InstallStrategyServices, "autoroute", false),
        SEAM(NetToolServices, InstallNetToolServices, "tools", false),
    };
    return Rows;
}

#undef SEAM

// A view that keeps the code of every view notification it receives.
class TCodeView : public TServerDocumentView {
public:
    explicit TCodeView(IServerDocument* Owner) : TServerDocumentView(0, "Codes", Owner, nullptr) {}
    void ReceiveNotification(INotification* N) override {
        if (const ComPtr<IViewNotification> V = ComPtr<INotification>(N).As<IViewNotification>()) Codes.push_back(V->Code());
    }
    std::vector<Integer> Codes;
};

// The module as the host starts it: the seams on their defaults, then the units' start-up with
// the host's functions bound, then the server module for the host's client.
class StartedModule : public ::testing::Test {
protected:
    void SetUp() override {
        Temp = platform::CreateTempFolder("trazelle-seams");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
        platform::ResetMessageService();
        for (const TSeamRow& Row : SeamTable()) {
            Row.Reset();
            Defaults.push_back(Row.Current());
        }
        Client = platform::MakeInterfaced<TStatusBarClient>();
        Host.Client = Client.Get();
        InitModuleUnits();
        InitClientBinding(&FakeHostExport);
        Module = CreateServerObject<TTrazelleServerModule>(Client.Get());
        Client->GUI->Log.clear();
    }
    void TearDown() override {
        if (Document) Module->DestroyServerDocument(Document.Get());
        Document = nullptr;
        Module = nullptr;
        FinalizeModuleUnits();
        ResetModuleServices();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
        platform::TModalScript::Instance().Reset();
        filedialogs::SetFileDialogPresenter({});
        Host = THostLog{};
    }
    // A board document with a view that records the notifications.
    TBoard* OpenBoard() {
        Document = Module->CreateServerDocument("PCB", "C:\\Boards\\A.PCB");
        Codes = platform::MakeInterfaced<TCodeView>(Document.Get());
        Document->AddView(Codes.Get());
        return Document.As<IPCBDocumentInterface>()->GetBoard();
    }

    std::string Temp;
    std::vector<const void*> Defaults;
    ComPtr<TStatusBarClient> Client;
    ComPtr<TTrazelleServerModule> Module;
    ComPtr<IServerDocument> Document;
    ComPtr<TCodeView> Codes;
};

TEST_F(StartedModule, EverySeamWhoseProviderExistsIsInstalled) {
    const std::vector<TSeamRow>& Rows = SeamTable();
    for (std::size_t I = 0; I < Rows.size(); ++I) {
        if (Rows[I].Installed) {
            EXPECT_NE(Rows[I].Current(), Defaults[I]) << Rows[I].Seam << " (" << Rows[I].Provider << ") is on its default";
        }
    }
    // The module's end takes out what its start-up installed.
    Module = nullptr;
    FinalizeModuleUnits();
    for (std::size_t I = 0; I < Rows.size(); ++I) {
        if (Rows[I].Installed && std::string_view(Rows[I].Seam) != "ProcessControl") {
            EXPECT_EQ(Rows[I].Current(), Defaults[I]) << Rows[I].Seam << " stays installed after the end";
        }
    }
    InitModuleUnits();  // for the fixture's end
}

TEST_F(StartedModule, BoardQueriesUseTheHostsIncrementBoxesProgressAndViews) {
    TBoard* Board = OpenBoard();
    std::string Name = "U1";
    Board->MakeDesignatorUnique(Name, true);
    EXPECT_EQ(Name, "U2");

    TBoardQueryServices& Q = BoardQueryServices();
    Q.BeginProgress("Resetting error markers...", 2);
    Q.StepProgress();
    Q.EndProgress();
    const std::vector<std::string>& Bar = Client->GUI->Log;
    ASSERT_GE(Bar.size(), 4u);
    EXPECT_EQ(Bar[1], "2:Resetting error markers...");
    EXPECT_NE(std::find(Bar.begin(), Bar.end(), "-7:"), Bar.end());

    platform::ScriptMessageAnswer(platform::IDYES);
    EXPECT_TRUE(Q.ConfirmYesNo("Go on?"));

    Q.DisplayChangeBegins(*Board);
    Q.RepaintAllViews(*Board);
    Q.ZoomViewsToRect(*Board, 0, 0, 10, 10);
    EXPECT_EQ(Codes->Codes, (std::vector<Integer>{vnRefreshLists, vnRedrawAll, vnZoomToRect}));

    Coord X1, Y1, X2, Y2;
    EXPECT_FALSE(Board->GetOutlineRect(X1, Y1, X2, Y2));
    Board->EnsureBoardOutline();  // an empty board: the default rectangle
    ASSERT_TRUE(Board->GetOutlineRect(X1, Y1, X2, Y2));
    EXPECT_EQ(X1, 10000000);
    EXPECT_EQ(Y2, 50000000);
}

TEST_F(StartedModule, StatusPanesBusyDisplayAndStickyTextReachTheHostsStatusBar) {
    TBoard* Board = OpenBoard();
    SetStatusPaneText(3, "GND");
    SetStatusPaneText(2, "");
    SetStatusBusy(true);
    SetStatusBusy(false);
    ShowStickyStatus(Board, "Slicing Objects...");
    EXPECT_EQ(Client->GUI->Log, (std::vector<std::string>{"3:GND", "2: ", "-3:", "-4:", "1: ", "2: ", "3: ",
                                                          "2:Slicing Objects..."}));
    EXPECT_EQ(Codes->Codes, (std::vector<Integer>{vnLayersChanged}));
    Client->GUI->Log.clear();
    PrimitiveUiServices().RefreshStatusBar(nullptr);
    EXPECT_EQ(Client->GUI->Log, (std::vector<std::string>{"1: ", "2: ", "3: ", "2:Slicing Objects..."}));
    ClearStickyStatus(nullptr);
    EXPECT_EQ(Client->GUI->Log.back(), "2: ");
}

TEST_F(StartedModule, TextsReadTheHostsFileNamesAndTodaysDate) {
    TBoard* Board = OpenBoard();
    Host.TextAnswer = "A.PCB";
    EXPECT_EQ(TextServices().ExtractWholeFileNameFromPath("C:\\Boards\\A.PCB"), "A.PCB");
    EXPECT_EQ(TextServices().CurrentDateText().size(), 10u);
    EXPECT_FALSE(TextServices().CurrentTimeText().empty());
    auto* Text = new TText;
    Board->AddPrimitive(Text);
    Codes->Codes.clear();
    TextServices().RepaintPrimitive(*Board, *Text);
    ProcessTableServices().FocusPrimitive(*Board, *Text);
    OutlineEditServices().UpdateViewsNow(*Board);
    EXPECT_EQ(Codes->Codes, (std::vector<Integer>{vnRepaintPrimitive, vnFocusPrimitive, vnUpdateNow}));
}

TEST_F(StartedModule, ModuleServicesFindOpenBoardsRunTheFileDialogAndTheTextPrompt) {
    OpenBoard();
    Client->OpenDocuments["C:\\Boards\\A.PCB"] = Document;
    EXPECT_EQ(GetPCBDocumentByFileName("C:\\Boards\\A.PCB"), Document.As<IPCBDocumentInterface>().Get());
    EXPECT_EQ(GetPCBDocumentByFileName("C:\\Boards\\B.PCB"), nullptr);
    Client->OpenDocuments.clear();

    filedialogs::SetFileDialogPresenter([](filedialogs::TFileDialogRequest& R) {
        EXPECT_EQ(R.Title, "Choose Board");
        EXPECT_TRUE(R.Save);
        R.Files = {"C:\\Boards\\Saved.PCB"};
        return true;
    });
    TFileRecord Record{"C:\\Boards\\A.PCB", "Choose Board", 1};
    ASSERT_TRUE(Record.Execute());
    EXPECT_EQ(Record.FileName, "C:\\Boards\\Saved.PCB");

    platform::TModalScript::Instance().Answer(
        {.Form = "StringEditDialog", .Values = {{"StrEditBox", "R12"}}, .Action = {}, .Button = "Button1"});
    std::string Text = "R1";
    EXPECT_TRUE(EditStringDialog(Text, "Designator"));
    EXPECT_EQ(Text, "R12");
    platform::TModalScript::Instance().Answer(
        {.Form = "StringEditDialog", .Values = {{"StrEditBox", "lost"}}, .Action = {}, .Button = "Button2"});
    EXPECT_FALSE(EditStringDialog(Text, "Designator"));
    EXPECT_EQ(Text, "R12");
}

extern "C" void FakeExternalPath(const char* Path, char* Buffer) {
    std::string Answer = std::string("D:\\Disk\\") + fakes::NameOf(Path);
    std::strcpy(Buffer, Answer.c_str());
}

TEST_F(StartedModule, TheBoardsExternalFileNameGoesThroughTheHostsFileSystem) {
    TBoard* Board = OpenBoard();
    std::string Name;
    Board->GetExternalFileName(Name);
    EXPECT_EQ(Name, "C:\\Boards\\A.PCB");  // the host maps nothing
    BindVFSApi([](const char* Export) -> void* {
        return std::string_view(Export) == "VFSAPI_VFS_GetExternalPathForFile" ? reinterpret_cast<void*>(&FakeExternalPath)
                                                                                 : nullptr;
    });
    Board->GetExternalFileName(Name);
    EXPECT_EQ(Name, "D:\\Disk\\A.PCB");
}

TEST_F(StartedModule, TheModulesEndSavesTheFileDialogRecords) {
    filedialogs::FileRecord(filedialogs::frFileOpen).Path = "C:\\Boards\\";
    Module = nullptr;
    EXPECT_EQ(IniReadString("File Open", "Path", ""), "C:\\Boards\\");
    EXPECT_EQ(IniReadString("PCB Libraries", "Prompt", ""), "PCB Libraries");
}

TEST_F(StartedModule, TheFirstDocumentReadsTheDefaultPrimitivesAndTheLastSavesThem) {
    struct TDefaults : TDefaultPrimitiveServices {
        void AttachDefaultPrimitives(TBoard&) override { Log.push_back("attach"); }
        void LoadDefaultPrimitives(std::string_view File, TBoard&) override { Log.push_back("load " + std::string(File)); }
        void SaveDefaultPrimitives(std::string_view File, TBoard&) override { Log.push_back("save " + std::string(File)); }
        void DetachDefaultPrimitives(TBoard&) override { Log.push_back("detach"); }
        std::vector<std::string> Log;
    } Defaults;
    InstallDefaultPrimitiveServices(&Defaults);
    // The default-primitives file is named like the module with the extension "DFT".
    const std::string Dft = Temp + "\\TRAZELLE.DFT";
    Host.TextAnswer = Dft;
    platform::WriteFileAtomic(platform::ToPosixPath(Dft), "defaults");
    ComPtr<IServerDocument> First = Module->CreateServerDocument("PCB", "C:\\A.PCB");
    ComPtr<IServerDocument> Second = Module->CreateServerDocument("PCBLIB", "C:\\A.LIB");
    EXPECT_EQ(Defaults.Log, (std::vector<std::string>{"attach", "load " + Dft}));
    Module->DestroyServerDocument(First.Get());
    First = nullptr;
    Module->DestroyServerDocument(Second.Get());
    Second = nullptr;
    EXPECT_EQ(Defaults.Log, (std::vector<std::string>{"attach", "load " + Dft, "detach", "save " + Dft, "detach"}));
    ResetDefaultPrimitiveServices();
}

TEST_F(StartedModule, TheSelectionPanelsListNetsAndComponentsByName) {
    TBoard* Board = OpenBoard();
    auto* Net = new TNet;
    Net->SetName("GND");
    Board->AddPrimitive(Net);
    auto* Comp = new TComp;
    Comp->Designator->SetText("U7");
    Board->AddPrimitive(Comp);
    auto& Doc = dynamic_cast<TDocument&>(*Document.Get());
    TNamedObjectList Nets, Components;
    Doc.FillNetList(Nets);
    Doc.FillComponentList(Components);
    EXPECT_EQ(Nets, (TNamedObjectList{{"GND", Net}}));
    EXPECT_EQ(Components, (TNamedObjectList{{"U7", Comp}}));
}

}  // namespace
