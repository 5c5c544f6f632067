// The board, net, settings and file processes the started module carries out on the demo
// board, run as the host runs them (inside the process control's brackets): what each changes,
// and that undo takes a change back in one step.
#include "RecordingDocument.h"
#include "ServerFakes.h"
#include "autoroute/RouterControl.h"
#include "demo/DemoBoard.h"
#include "editing/ModalEventHandler.h"
#include "formats/BoardFileUnit.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/UndoRedo.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "server/DialogLibraryBinding.h"
#include "server/IniUtil.h"
#include "server/Main.h"
#include "server/ProcessControl.h"
#include "server/VFSAPI.h"
#include "services/formats/DefaultPrimitiveServices.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

// The records of an ASCII board file, one map of keys each, without the keys every save stamps.
using TRecord = std::map<std::string, std::string>;
std::vector<TRecord> AsciiRecords(const std::string& Text) {
    std::vector<TRecord> Records;
    std::size_t Start = 0;
    while (Start < Text.size()) {
        std::size_t End = Text.find('\n', Start);
        if (End == std::string::npos) End = Text.size();
        TRecord R;
        std::string_view Line(Text.data() + Start, End - Start);
        if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
        for (std::size_t P = 0; P < Line.size();) {
            std::size_t Q = Line.find('|', P);
            if (Q == std::string_view::npos) Q = Line.size();
            const std::string_view Field = Line.substr(P, Q - P);
            const std::size_t Eq = Field.find('=');
            if (Eq != std::string_view::npos) {
                const std::string Key = platform::Trim(Field.substr(0, Eq));
                if (Key != "FILENAME" && Key != "DATE" && Key != "TIME") R[Key] = std::string(Field.substr(Eq + 1));
            }
            P = Q + 1;
        }
        if (!R.empty()) Records.push_back(std::move(R));
        Start = End + 1;
    }
    return Records;
}

// The records of a saved board as a multiset of texts: the save indexes and the pads' cached
// rule values left out, and every
// reference to a net, component or polygon replaced by that object's own record, so that
// neither the order of the objects nor their numbering counts.
std::multiset<std::string> Canonical(const std::string& Text, bool WithConnections) {
    const std::vector<TRecord> Records = AsciiRecords(Text);
    static const std::map<std::string, std::string> Refs = {
        {"NET", "Net"}, {"COMPONENT", "Component"}, {"POLYGON", "Polygon"}};
    // The rule values a pad keeps for the planes and masks, filled in when they are first asked.
    static const std::set<std::string> PadCacheKeys = {"CAG", "CAGV", "CCS", "CCSV", "CCW", "CCWV",
                                                       "CEN", "CENV", "CPL", "CPLV", "CPE", "CPEV",
                                                       "CSE", "CSEV", "CPC", "CPCV", "CPR", "CPRV"};
    std::map<std::pair<std::string, std::string>, std::string> Identity;
    const auto Key = [&](const TRecord& R) {
        std::string K;
        for (const auto& [Name, Value] : R) {
            if (Name == "INDEXFORSAVE" || Name == "ID" || PadCacheKeys.count(Name)) continue;
            const auto Ref = Refs.find(Name);
            const auto Found = Ref == Refs.end() || Ref->second == R.at("RECORD") ? Identity.end()
                                                                                  : Identity.find({Ref->second, Value});
            K += Name + "=" + (Found == Identity.end() ? Value : "{" + Found->second + "}") + "|";
        }
        return K;
    };
    for (const char* Kind : {"Net", "Component", "Polygon"})
        for (const TRecord& R : Records)
            if (R.count("RECORD") && R.at("RECORD") == Kind && R.count("INDEXFORSAVE"))
                Identity[{Kind, R.at("INDEXFORSAVE")}] = Key(R);
    std::multiset<std::string> Set;
    for (const TRecord& R : Records)
        if (WithConnections || R.at("RECORD") != "Connection") Set.insert(Key(R));
    return Set;
}

// Empty when both saved boards hold the same records; else the first records that differ.
std::string RecordDifference(const std::string& A, const std::string& B, bool WithConnections = true) {
    const std::multiset<std::string> CA = Canonical(A, WithConnections), CB = Canonical(B, WithConnections);
    std::vector<std::string> OnlyA, OnlyB;
    std::set_difference(CA.begin(), CA.end(), CB.begin(), CB.end(), std::back_inserter(OnlyA));
    std::set_difference(CB.begin(), CB.end(), CA.begin(), CA.end(), std::back_inserter(OnlyB));
    if (OnlyA.empty() && OnlyB.empty()) return {};
    return std::to_string(OnlyA.size()) + "/" + std::to_string(OnlyB.size()) +
           " records differ: " + (OnlyA.empty() ? std::string() : OnlyA[0].substr(0, 300)) + " <> " +
           (OnlyB.empty() ? std::string() : OnlyB[0].substr(0, 300));
}

class BoardCommands : public ::testing::Test {
protected:
    void SetUp() override {
        Temp = platform::CreateTempFolder("trazelle-commands");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
        platform::ResetMessageService();
        Client = platform::MakeInterfaced<TStatusBarClient>();
        Host.Client = Client.Get();
        InitModuleUnits();
        InitClientBinding(&FakeHostExport);
        Module = CreateServerObject<TTrazelleServerModule>(Client.Get());
        Document = Open(Temp + "\\Demo.PCB");
        Board = Document.As<IPCBDocumentInterface>()->GetBoard();
        demo::BuildDemoBoard(*Board);
        // The first process lets the robots bring the new board in step.
        Run("ShowConnections", "Show=All");
        Document.As<IPCBDocumentInterface>()->GetUndoRedo()->Clear();
    }
    void TearDown() override {
        for (const ComPtr<IServerDocument>& D : Documents) Module->DestroyServerDocument(D.Get());
        Documents.clear();
        Document = nullptr;
        Module = nullptr;
        FinalizeModuleUnits();
        ResetModuleServices();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
        filedialogs::ResetFileDialogPresenter();
        Host = THostLog{};
    }
    ComPtr<IServerDocument> Open(const std::string& Name, std::string_view Kind = "PCB") {
        ComPtr<IServerDocument> D = Module->CreateServerDocument(Kind, Name);
        D->AddView(platform::MakeInterfaced<TFakeView>("View", D.Get()).Get());
        Documents.push_back(D);
        return D;
    }
    // Runs the process inside the brackets the host puts around it; the parameters it leaves.
    std::string Run(std::string_view Process, std::string Parameters, IServerDocument* On = nullptr) {
        IServerDocument* D = On ? On : Document.Get();
        IUnknown* View = ViewOf(*D);
        std::vector<char> Buffer(Parameters.begin(), Parameters.end());
        Buffer.resize(4096, '\0');
        IProcessControl* Control = Module->GetProcessControl();
        Control->PreProcess(View, Buffer.data());
        static_cast<TCommandLauncher*>(Module->GetCommandLauncher())
            ->LaunchCommand(Process, Buffer.data(), static_cast<Integer>(Buffer.size()), View);
        Control->PostProcess(View, Buffer.data());
        return Buffer.data();
    }
    std::string SavedAscii(TBoard& B) {
        const std::string File = Temp + "\\Saved.pcb";
        EXPECT_TRUE(TBoardFiles().SaveBoard(TBoardFileFormat::Ascii, File, B));
        std::string Text;
        EXPECT_TRUE(platform::ReadWholeFile(platform::ToPosixPath(File), Text));
        return Text;
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> Texts;
        for (const platform::TTranscriptEntry& E : platform::MessageTranscript()) Texts.push_back(E.Text);
        return Texts;
    }
    static bool AnyNotAvailable(const std::vector<std::string>& Texts) {
        for (const std::string& T : Texts)
            if (T.find("not available") != std::string::npos) return true;
        return false;
    }
    TNet* Net(std::string_view Name) { return static_cast<TNet*>(Board->FindNetByName(Name)); }
    std::vector<Byte> Visibility() {
        std::vector<Byte> V;
        Board->ForEachNet([&](TPrimitive* N) { V.push_back(static_cast<TNet*>(N)->ConnectionsVisible); });
        return V;
    }
    Integer Count(TObjectId Id) {
        Integer N = 0;
        Board->ForEachObject([&](TPrimitive*) { ++N; }, ObjectBit(Id), LayerSet::Range(1, LastObjectLayer), 0);
        return N;
    }

    std::string Temp;
    ComPtr<TStatusBarClient> Client;
    ComPtr<TTrazelleServerModule> Module;
    std::vector<ComPtr<IServerDocument>> Documents;
    ComPtr<IServerDocument> Document;
    TBoard* Board = nullptr;
};

}  // namespace

TEST_F(BoardCommands, EachProcessChangesWhatItSaysAndUndoTakesItBackInOneStep) {
    // A second copy of a routed track: the clean-up keeps one.
    TPrimitive* Routed = nullptr;
    Board->ForEachObject([&](TPrimitive* P) { Routed = Routed ? Routed : (P->GetInNet() ? P : nullptr); },
                         ObjectBit(eTrackObject), LayerSet::Range(1, LastObjectLayer), 0);
    ASSERT_NE(Routed, nullptr);
    std::unique_ptr<TPrimitive> Copy = Routed->Replicate(false);
    Copy->Net = Routed->Net;
    TPrimitive* Twin = Copy.release();
    Board->AddPrimitive(Twin);
    static_cast<TNet*>(NetOfLink(Routed->Net))->AddPrimitive(Twin);
    Document.As<IPCBDocumentInterface>()->GetUndoRedo()->Clear();
    const Integer Tracks = Count(eTrackObject);
    const std::vector<Byte> AllShown = Visibility();
    ASSERT_FALSE(AllShown.empty());

    struct TCase {
        const char* Process;
        const char* Parameters;
        std::function<void()> Before;  // answers and set-up
        std::function<void()> Check;  // what the process changed
        bool Undoable;
    };
    const TCase Cases[] = {
        {"HideConnections",
         "Hide=All",
         {},
         [&] { EXPECT_EQ(Visibility(), std::vector<Byte>(AllShown.size(), 0)); },
         true},
        {"HideConnections",
         "Hide=Net|Net=GND",
         {},
         [&] {
             EXPECT_EQ(Net("GND")->ConnectionsVisible, 0);
             EXPECT_EQ(Net("VCC")->ConnectionsVisible, 1);
         },
         true},
        {"HideConnections",
         "Hide=ComponentNets|Component=U1",
         {},
         [&] {
             auto* U1 = static_cast<TComp*>(Board->FindComponentByDesignator("U1"));
             U1->ForEachChild([](TPrimitive* C) {
                 if (TNet* N = NetOfLink(C->Net)) EXPECT_EQ(N->ConnectionsVisible, 0) << N->GetName();
             });
             EXPECT_NE(Visibility(), std::vector<Byte>(AllShown.size(), 0));
         },
         true},
        {"Netlist", "Action=CleanUpNets", [] { platform::ScriptMessageAnswer(platform::IDYES, {}, "Clean-up nets?"); },
         [&] { EXPECT_EQ(Count(eTrackObject), Tracks - 1); }, true},
        {"Netlist", "Action=CleanUpNets", [] { platform::ScriptMessageAnswer(platform::IDNO, {}, "Clean-up nets?"); },
         [&] { EXPECT_EQ(Count(eTrackObject), Tracks); }, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Process) + "|" + C.Parameters);
        const std::string Before = SavedAscii(*Board);
        platform::ClearMessageTranscript();
        if (C.Before) C.Before();
        EXPECT_EQ(Run(C.Process, C.Parameters), C.Parameters);
        EXPECT_FALSE(AnyNotAvailable(Shown()));
        EXPECT_EQ(platform::PendingScriptedAnswers(), 0u);
        C.Check();
        // Compared by records: the saved date and time may have moved on.
        EXPECT_EQ(RecordDifference(SavedAscii(*Board), Before).empty(), !C.Undoable);
        if (!C.Undoable) continue;
        Run("Undo", "");
        // The connection lines are made again from the nets' copper after an undo.
        EXPECT_EQ(RecordDifference(SavedAscii(*Board), Before, false), "");
        EXPECT_EQ(Visibility(), AllShown);
        EXPECT_EQ(Count(eTrackObject), Tracks);
    }
    // A scope that names nothing of the board fails and says so; the pick scopes wait for the
    // board view's picks.
    platform::ClearMessageTranscript();
    EXPECT_EQ(Run("ShowConnections", "Show=Net|Net=NOSUCH"), "Show=Net|Net=NOSUCH|Result=False");
    EXPECT_EQ(Shown(), std::vector<std::string>{"ShowConnections: the board has no net NOSUCH"});
    EXPECT_EQ(Run("ShowConnections", "Show=ComponentNets|Component=U99"),
              "Show=ComponentNets|Component=U99|Result=False");
}

// While an interactive process holds the view, a process that would change the board (and
// could free what the process holds) is refused with a status text and changes nothing; the
// view's own shortcuts still run.
TEST_F(BoardCommands, BoardChangingProcessesAreRefusedWhileAnInteractiveProcessRuns) {
    struct TProbe : TModalEventHandler {
        TProbe() : TModalEventHandler(nullptr, nullptr, 0, 0, 999990000, 999990000) {}
        void HandleKeySpace() override { During(); }
        std::function<void()> During;
    } Probe;
    const Integer Before = Count(eTrackObject);
    std::string UnRouted, Zoomed;
    Probe.During = [&] {
        UnRouted = Run("UnRoute", "Object=ALL");
        Zoomed = Run("Zoom", "Action=Redraw");
    };
    platform::PostKeyInput(nullptr, platform::WM_KEYDOWN, platform::VK_SPACE);
    platform::PostKeyInput(nullptr, platform::WM_KEYDOWN, platform::VK_ESCAPE);
    EXPECT_FALSE(Probe.Execute());
    EXPECT_NE(UnRouted.find("Result=False"), std::string::npos) << UnRouted;
    EXPECT_EQ(Zoomed.find("Result=False"), std::string::npos) << Zoomed;
    EXPECT_EQ(Count(eTrackObject), Before);
    const auto& Log = Client->GUI->Log;
    EXPECT_NE(std::find(Log.begin(), Log.end(),
                        "2:The process PCB:UnRoute cannot run while an interactive process is running."),
              Log.end());
    // Afterwards it runs again.
    EXPECT_EQ(Run("UnRoute", "Object=ALL").find("Result=False"), std::string::npos);
    EXPECT_LT(Count(eTrackObject), Before);
}

TEST_F(BoardCommands, BoardChangingProcessesAreRefusedWhileTheAutorouterRuns) {
    const Integer Before = Count(eTrackObject);
    std::string UnRouted, Zoomed;
    auto& Hooks = autoroute::RouterHostHooks();
    const auto Pump = Hooks.ProcessMessages;
    Hooks.ProcessMessages = [&] {
        UnRouted = Run("UnRoute", "Object=ALL");
        Zoomed = Run("Zoom", "Action=Redraw");
    };
    Run("AutoRoute", "Action=Guide");
    Hooks.ProcessMessages = Pump;
    EXPECT_NE(UnRouted.find("Result=False"), std::string::npos) << UnRouted;
    EXPECT_EQ(Zoomed.find("Result=False"), std::string::npos) << Zoomed;
    EXPECT_EQ(Count(eTrackObject), Before);
    const auto& Log = Client->GUI->Log;
    EXPECT_NE(
        std::find(Log.begin(), Log.end(), "2:The process PCB:UnRoute cannot run while the autorouter is running."),
        Log.end());
}

TEST_F(BoardCommands, ShowAgainAfterHideAndErrorMarkersGo) {
    Run("HideConnections", "Hide=All");
    Run("ShowConnections", "Show=Net|Net=GND");
    EXPECT_EQ(Net("GND")->ConnectionsVisible, 1);
    EXPECT_EQ(Net("VCC")->ConnectionsVisible, 0);
    Run("ShowConnections", "Show=All");
    EXPECT_EQ(Net("VCC")->ConnectionsVisible, 1);

    // The demo's planted clearance violation, marked by a check, is reset.
    Run("DesignRuleCheck", "Parametric=True|RuleKind1=Clearance|CreateViolations=True|CreateFile=False");
    ASSERT_NE(Board->BoardViolations, nullptr);
    platform::ClearMessageTranscript();
    EXPECT_EQ(Run("ResetAllErrorMarkers", ""), "");
    EXPECT_EQ(Board->BoardViolations, nullptr);
    EXPECT_EQ(Count(eViolationObject), 0);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(BoardCommands, TheTotalConnectionLengthIsShownInTheBoardsUnit) {
    platform::ClearMessageTranscript();
    Run("ShowNetlistLength", "");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].substr(0, 25), "Total Connection Length: ");
    EXPECT_EQ(Shown()[0].substr(Shown()[0].size() - 7), " inches");

    // One connection of 100 mm along X and 50 mm along Y on a metric board.
    const ComPtr<IServerDocument> Other = Open(Temp + "\\Metric.PCB");
    TBoard* Metric = Other.As<IPCBDocumentInterface>()->GetBoard();
    Metric->SetImperialUnits(false);
    auto* Line = new TConnection;
    Line->X2 = MMToCoord(100);
    Line->Y2 = MMToCoord(50);
    Metric->AddPrimitive(Line);
    platform::ClearMessageTranscript();
    Run("ShowNetlistLength", "", Other.Get());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Total Connection Length:   0.150 m"});
}

TEST_F(BoardCommands, LibraryBrowseOnABoardAnswersFalseInPlaceOfItsParameters) {
    EXPECT_EQ(Run("LibraryBrowse", "Library=A.LIB|Footprint=DIP14"), "Result=False");
}

TEST_F(BoardCommands, TheDefaultPrimitivesAreSavedToAndLoadedFromTheChosenFile) {
    const std::string File = Temp + "\\Mine.dft";
    std::vector<std::string> Titles;
    filedialogs::InstallFileDialogPresenter([&](filedialogs::TFileDialogRequest& R) {
        Titles.push_back(R.Title);
        EXPECT_EQ(R.FileName, "*.dft");
        R.Files = {File};
        return true;
    });
    EXPECT_EQ(Run("SetupPreferences", "DefaultPrimitives=Save|Tab=Display"), "DefaultPrimitives=Save|Tab=Display");
    std::string Text;
    ASSERT_TRUE(platform::ReadWholeFile(platform::ToPosixPath(File), Text));
    Text = platform::UpperCase(Text);
    EXPECT_NE(Text.find("RECORD=PAD|"), std::string::npos);
    EXPECT_NE(Text.find("RECORD=RADIALDIAMETERDIMENSION|"), std::string::npos);

    // A file whose track is wider is read into the default track.
    const TPrimitive* Track = DefaultPrimitiveServices().GetDefaultPrimitive(eTrackObject);
    ASSERT_NE(Track, nullptr);
    const Coord Width = static_cast<const TTrack*>(Track)->Width;
    const std::string Wider = "|Record=Track|Width=" + std::to_string(CoordToMilsInt(Width) + 7) + "mil\r\n";
    platform::WriteFileAtomic(platform::ToPosixPath(File), Wider);
    Run("SetupPreferences", "DefaultPrimitives=LOAD");
    EXPECT_EQ(static_cast<const TTrack*>(DefaultPrimitiveServices().GetDefaultPrimitive(eTrackObject))->Width,
              Width + MilsToCoord(7));
    EXPECT_EQ(Titles, (std::vector<std::string>{"Save Default primitives", "Load Default primitives"}));

    // A cancelled dialog reads and writes nothing.
    filedialogs::InstallFileDialogPresenter([](filedialogs::TFileDialogRequest&) { return false; });
    platform::WriteFileAtomic(platform::ToPosixPath(File), "kept");
    Run("SetupPreferences", "DefaultPrimitives=Save");
    ASSERT_TRUE(platform::ReadWholeFile(platform::ToPosixPath(File), Text));
    EXPECT_EQ(Text, "kept");
}

TEST_F(BoardCommands, ExportToEachBoardFormatAndImportBackGiveTheSameRecords) {
    // Exports the board of the document and imports the file into a new document; its board.
    int Files = 0;
    const auto RoundTrip = [&](IServerDocument* From, const std::string& Format) {
        const std::string File = Temp + "\\Exported" + std::to_string(++Files) + ".pcb";
        EXPECT_EQ(Run("Export", "Format=" + Format + "|Filename=" + File, From),
                  "Format=" + Format + "|Filename=" + File);
        EXPECT_TRUE(platform::FileExists(platform::ToPosixPath(File)));
        Host.Existing.push_back(File);
        // A document whose board is empty.
        const ComPtr<IServerDocument> Back = Open(Temp + "\\Back" + std::to_string(Files) + ".PCB");
        EXPECT_EQ(Run("Import", "Format=" + Format + "|Filename=" + File, Back.Get()),
                  "Format=" + Format + "|Filename=" + File);
        return Back;
    };
    const auto BoardOf = [](const ComPtr<IServerDocument>& D) { return D.As<IPCBDocumentInterface>()->GetBoard(); };
    const auto CountOn = [](TBoard& B, TObjectId Id) {
        Integer N = 0;
        B.ForEachObject([&](TPrimitive*) { ++N; }, ObjectBit(Id), LayerSet::Range(1, LastObjectLayer), 0);
        return N;
    };
    // The board as a file gives it: a read board numbers its rules' priorities afresh and has
    // its connection lines made, which the demo built in memory has not.
    const ComPtr<IServerDocument> Loaded = RoundTrip(Document.Get(), "PCB 5.0 Binary File");
    TBoard* Source = BoardOf(Loaded);
    const std::string Original = SavedAscii(*Source);
    const bool Modified = Source->Modified;
    const std::string Header = Source->FileHeader;
    for (const char* Format : {"PCB ASCII File", "PCB 5.0 Binary File", "PCB 4.0 Binary File", "PCB 3.0 Binary File"}) {
        SCOPED_TRACE(Format);
        platform::ClearMessageTranscript();
        const ComPtr<IServerDocument> Back = RoundTrip(Loaded.Get(), Format);
        for (const platform::TTranscriptEntry& E : platform::MessageTranscript())
            EXPECT_NE(E.Caption, platform::CaptionError) << E.Text;
        // An export is no save: the document keeps its state and its format.
        EXPECT_EQ(Source->Modified, Modified);
        EXPECT_EQ(Source->FileHeader, Header);
        TBoard* Imported = BoardOf(Back);
        const bool Current =
            std::string_view(Format) == "PCB ASCII File" || std::string_view(Format) == "PCB 5.0 Binary File";
        // Every object comes back (the earlier editions keep fewer layers and rule kinds).
        for (const TObjectId Id : {eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject,
                                   eComponentObject, eNetObject, ePolyObject, eRuleObject}) {
            if (!Current && (Id == eTrackObject || Id == eTextObject || Id == eRuleObject)) continue;
            EXPECT_EQ(CountOn(*Imported, Id), CountOn(*Source, Id)) << int(Id);
        }
        if (Current) EXPECT_EQ(RecordDifference(SavedAscii(*Imported), Original), "");
    }
}

TEST_F(BoardCommands, ExportAndImportFailuresSayWhy) {
    platform::ClearMessageTranscript();
    const std::string File = Temp + "\\Out.xyz";
    EXPECT_EQ(Run("Export", "Format=No Such Format|Filename=" + File),
              "Format=No Such Format|Filename=" + File + "|Result=False");
    EXPECT_EQ(Shown(), std::vector<std::string>{"No writer knows the file kind \"NO SUCH FORMAT\"."});
    EXPECT_FALSE(platform::FileExists(platform::ToPosixPath(File)));

    // A file that is not of the format named leaves the board as it was.
    platform::WriteFileAtomic(platform::ToPosixPath(File), "not a board");
    Host.Existing.push_back(File);
    const std::string Before = SavedAscii(*Board);
    platform::ClearMessageTranscript();
    EXPECT_EQ(Run("Import", "Format=PCB 5.0 Binary File|Filename=" + File),
              "Format=PCB 5.0 Binary File|Filename=" + File + "|Result=False");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("is not a board file of that format"), std::string::npos);
    EXPECT_EQ(RecordDifference(SavedAscii(*Board), Before), "");

    // The netlist is written by the board tools, into the file named.
    platform::ClearMessageTranscript();
    EXPECT_EQ(Run("Export", "Format=Netlist (*.Net)|Filename=" + File),
              "Format=Netlist (*.Net)|Filename=" + File + "|FileName=" + File);
    EXPECT_FALSE(AnyNotAvailable(Shown()));
    std::string Netlist;
    platform::ReadWholeFile(File, Netlist);
    EXPECT_NE(Netlist, "not a board");
}

TEST_F(BoardCommands, WithoutAUsableFileTheExportDialogOffersTheFormatsAndTheDocumentsName) {
    std::vector<filedialogs::TFileDialogRequest> Requests;
    const std::string Chosen = Temp + "\\Chosen.pcb";
    filedialogs::InstallFileDialogPresenter([&](filedialogs::TFileDialogRequest& R) {
        Requests.push_back(R);
        R.Files = {Chosen};
        R.FilterIndex = 5;  // the fifth filter offered: ASCII
        return true;
    });
    Run("Export", "Format=PCB ASCII File");
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(Requests[0].Save);
    EXPECT_EQ(Requests[0].FileName, "Demo.PCB");
    EXPECT_EQ(Requests[0].Filter.substr(0, 25), "Netlist (*.Net)|*.NET|PCB");
    std::string Text;
    ASSERT_TRUE(platform::ReadWholeFile(platform::ToPosixPath(Chosen), Text));
    EXPECT_EQ(RecordDifference(Text, SavedAscii(*Board)), "");
    // Cancelled: nothing happens.
    filedialogs::InstallFileDialogPresenter([](filedialogs::TFileDialogRequest&) { return false; });
    EXPECT_EQ(Run("Import", "Format=PCB ASCII File"), "Format=PCB ASCII File");
}

TEST_F(BoardCommands, TheRuleCheckOptionsAndTheDoFileEditorComeFromTheirLibraries) {
    StopDialogLibraryBinding();
    StartDialogLibraryBinding(TRAZELLE_SERVER_FAKES);
    // The DO-file editor is loaded and run when the interface is set up.
    Run("SetupSpecctraInterface", "");
    void* Dovrel = dlopen((std::string(TRAZELLE_SERVER_FAKES) + "/libdovrel.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(Dovrel, nullptr);
    if (Dovrel) dlclose(Dovrel);

    // Without rule keys the check asks its options in the dialog, which turns every second one on.
    const ComPtr<IServerDocument> Library = Open(Temp + "\\Parts.PcbLib", "PCBLIB");
    // The fake host names the report as it names every file: in the scratch folder.
    Host.TextAnswer = Temp + "\\Parts.ERR";
    Run("ComponentRuleCheck", "Show=False", Library.Get());
    std::string Ini;
    GetServerIniPath(Ini);
    SetIniFileName(Ini);
    EXPECT_TRUE(IniReadBoolean("ComponentRuleCheck", "Duplicate Pads", false));
    EXPECT_FALSE(IniReadBoolean("ComponentRuleCheck", "Duplicate Footprints", true));
    EXPECT_TRUE(IniReadBoolean("ComponentRuleCheck", "Duplicate Primitives", false));
}

// A mixed selection (a component, tracks, a via, a free text) flipped, turned and deleted: each
// process changes the saved board and one undo gives it back exactly.
TEST_F(BoardCommands, SelectionTransformsAndTheDeleteAreOneUndoStepEach) {
    Integer Tracks = 0;
    Board->ForEachObject(
        [&](TPrimitive* P) {
            bool Take = P->ObjectId == eViaObject || P->ObjectId == eTextObject;
            if (P->ObjectId == eComponentObject) Take = static_cast<TComp*>(P)->Designator->GetText() == "U1";
            if (P->ObjectId == eTrackObject) Take = Tracks++ < 5;
            if (Take && P->IsTopLevelObject()) P->SetSelected(true);
        },
        MakeObjectSet({eComponentObject, eTrackObject, eViaObject, eTextObject}), LayerSet::Range(1, LastObjectLayer),
        0);
    struct TCase {
        const char* Process;
        const char* Parameters;
        bool Changes;
    };
    const TCase Cases[] = {
        {"FlipSelectedObjects", "Axis=Horizontal", true},
        {"FlipSelectedObjects", "Axis=Vertical", true},
        {"FlipSelectedObjects", "", true},
        {"RotateSelectedObjects", "Rotation=90|Location.X=1000mil|Location.Y=1000mil", true},
        {"RotateSelectedObjects", "Rotation=0", false},
        {"Clear", "", true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Process) + "|" + C.Parameters);
        const std::string Before = SavedAscii(*Board);
        platform::ClearMessageTranscript();
        Run(C.Process, C.Parameters);
        EXPECT_FALSE(AnyNotAvailable(Shown()));
        EXPECT_EQ(RecordDifference(SavedAscii(*Board), Before).empty(), !C.Changes);
        if (!C.Changes) continue;
        Run("Undo", "");
        // Deleted objects come back as they were taken off, deselected.
        std::string Expected = Before;
        if (std::string_view(C.Process) == "Clear")
            for (std::size_t At = 0; (At = Expected.find("|SELECTION=TRUE|", At)) != std::string::npos;)
                Expected.replace(At, 16, "|SELECTION=FALSE|");
        EXPECT_EQ(RecordDifference(SavedAscii(*Board), Expected, false), "");
    }
}

// Component unions without the board view: the selected components join a new union one past
// the largest index, all unions break after the question; each is one undo step.
TEST_F(BoardCommands, UnionsAreMadeFromTheSelectedComponentsAndBrokenAfterTheQuestion) {
    auto* U1 = static_cast<TComp*>(Board->FindComponentByDesignator("U1"));
    auto* U2 = static_cast<TComp*>(Board->FindComponentByDesignator("U2"));
    auto* U3 = static_cast<TComp*>(Board->FindComponentByDesignator("U3"));
    ASSERT_TRUE(U1 && U2 && U3);
    // Nothing selected: the error, and no index changes.
    platform::ClearMessageTranscript();
    Run("GroupPrimitives", "Action=CreateComponentUnion");
    EXPECT_EQ(Shown(), std::vector<std::string>{"No selected components were found to create a union"});
    U3->UnionIndex = 3;
    U1->SetSelected(true);
    U2->SetSelected(true);
    Document.As<IPCBDocumentInterface>()->GetUndoRedo()->Clear();
    platform::ClearMessageTranscript();
    Run("GroupPrimitives", "Action=CreateComponentUnion");
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ((std::array<Integer, 3>{U1->UnionIndex, U2->UnionIndex, U3->UnionIndex}),
              (std::array<Integer, 3>{4, 4, 3}));
    Run("Undo", "");
    EXPECT_EQ((std::array<Integer, 2>{U1->UnionIndex, U2->UnionIndex}), (std::array<Integer, 2>{0, 0}));
    Run("Redo", "");
    // Breaking them all asks first; No keeps them.
    platform::ScriptMessageAnswer(platform::IDNO, {}, "break ALL component groups");
    Run("GroupPrimitives", "Action=BreakAllComponentUnions");
    EXPECT_EQ(U3->UnionIndex, 3);
    platform::ScriptMessageAnswer(platform::IDYES, {}, "break ALL component groups");
    Run("GroupPrimitives", "Action=BreakAllComponentUnions");
    EXPECT_EQ(platform::PendingScriptedAnswers(), 0u);
    EXPECT_EQ((std::array<Integer, 3>{U1->UnionIndex, U2->UnionIndex, U3->UnionIndex}),
              (std::array<Integer, 3>{0, 0, 0}));
    Run("Undo", "");
    EXPECT_EQ((std::array<Integer, 3>{U1->UnionIndex, U2->UnionIndex, U3->UnionIndex}),
              (std::array<Integer, 3>{4, 4, 3}));
}

// The outline around a selected track becomes free primitives of its layer; undo takes them
// away in one step. Selected pads alone give no outline.
TEST_F(BoardCommands, OutlineSelectedObjectsDrawsFreePrimitivesAroundTheSelectedTrack) {
    TTrack* Routed = nullptr;
    Board->ForEachTrack([&](TPrimitive* P) {
        if (!Routed && P->GetInNet() && !P->GetInComponent() && P->Layer == eTopLayer) Routed = static_cast<TTrack*>(P);
    });
    ASSERT_NE(Routed, nullptr);
    const Integer Tracks = Count(eTrackObject), Arcs = Count(eArcObject);
    auto* U1 = static_cast<TComp*>(Board->FindComponentByDesignator("U1"));
    U1->ForEachChild([](TPrimitive* C) {
        if (C->ObjectId == ePadObject) C->SetSelected(true);
    });
    EXPECT_EQ(Run("OutlineSelectedObjects", ""), "");
    EXPECT_EQ(Count(eTrackObject), Tracks);
    Routed->SetSelected(true);
    Document.As<IPCBDocumentInterface>()->GetUndoRedo()->Clear();
    EXPECT_FALSE(AnyNotAvailable(Shown()));
    EXPECT_EQ(Run("OutlineSelectedObjects", ""), "");
    const Integer Added = Count(eTrackObject) + Count(eArcObject) - Tracks - Arcs;
    EXPECT_GE(Added, 2);
    Integer FreeOnTop = 0;
    Board->ForEachObject(
        [&](TPrimitive* P) { FreeOnTop += P->Layer == eTopLayer && !P->GetInNet() && !P->GetInPolygon(); },
        MakeObjectSet({eTrackObject, eArcObject}), LayerSet{eTopLayer}, 0);
    EXPECT_GE(FreeOnTop, Added);
    Run("Undo", "");
    EXPECT_EQ(Count(eTrackObject), Tracks);
    EXPECT_EQ(Count(eArcObject), Arcs);
}
