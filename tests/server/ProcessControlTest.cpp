/*
 * Exercises two halves of running a process: launching a command by name with a parameter buffer
 * that also carries the reply, and bracketing a process on a board with events, host calls and a
 * depth count. The bracketing tests share a fixture whose robot, hooks and test bodies write to
 * one journal, so comparing that journal checks their order against each other. Those tests call
 * PreProcess and PostProcess in pairs with the same context. The router, client binding and
 * installed control are process-wide, so the fixture puts them up and takes them down around its
 * tests.
 */
#include "server/ProcessControl.h"

#include "ServerFakes.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"

#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

// ---- Command launcher ------------------------------------------------------------------------

TEST(CommandLauncher, FindsNamesInAnyCaseAndKeepsTheFirstRegistration) {
    TCommandLauncher Launcher;
    std::vector<std::string> Ran;
    Launcher.RegisterCommand("AutoRoute", [&](IUnknown*, std::string& P) { Ran.push_back("first:" + P); });
    Launcher.RegisterCommand(
        "AUTOROUTE", [&](IUnknown*, std::string&) { Ran.push_back("second"); },
        [](IUnknown*, std::string_view, Integer& E, Integer&, Integer&, std::string&, Byte&) { E = 0; });
    Launcher.RegisterCommand("Zoom", [&](IUnknown*, std::string&) { Ran.push_back("zoom"); });
    EXPECT_EQ(Launcher.CommandCount(), 2);

    // The buffer is built anew on each pass because a launch may write a reply into it. Each pass
    // should add one "first:Mode=All", which gives the four equal entries compared below.
    for (const char* Name : {"AutoRoute", "autoroute", "AUTOROUTE", "aUtOrOuTe"}) {
        char Parameters[32] = "Mode=All";
        EXPECT_EQ(Launcher.LaunchCommand(Name, Parameters, sizeof Parameters, nullptr), 0);
    }
    EXPECT_EQ(Ran, std::vector<std::string>(4, "first:Mode=All"));
    EXPECT_EQ(Launcher.FindCommandState("autoroute"), nullptr);  // the second state procedure was dropped too

    Ran.clear();
    // One letter more than a registered name must not match, so lookup is by whole name and not by
    // prefix. The launch still returns 0, so the return value does not tell an unknown command
    // from one that ran. A null buffer of size 0 is accepted.
    EXPECT_EQ(Launcher.LaunchCommand("AutoRouter", nullptr, 0, nullptr), 0);
    EXPECT_EQ(Launcher.FindCommand("AutoRouter"), nullptr);
    EXPECT_TRUE(Ran.empty());

    // The host's catalogue lists the registered names, sorted without regard to case.
    const auto Catalogue = platform::ComPtr<ICommandLauncher>(&Launcher).As<IProcessCatalogue>();
    ASSERT_TRUE(Catalogue);
    EXPECT_EQ(Catalogue->GetProcessCount(), 2);
    EXPECT_EQ(Catalogue->GetProcessName(0), "AutoRoute");
    EXPECT_EQ(Catalogue->GetProcessName(1), "Zoom");
    EXPECT_EQ(Catalogue->GetProcessName(2), "");
    EXPECT_EQ(Catalogue->GetProcessName(-1), "");
}

TEST(CommandLauncher, RunProcedureGetsTheContextAndItsReplyStaysInsideTheBuffer) {
    TCommandLauncher Launcher;
    IUnknown* Seen = nullptr;
    Launcher.RegisterCommand("Ask", [&](IUnknown* Context, std::string& P) {
        Seen = Context;
        P += "|Result=True";
    });
    // The client serves here as an object with a recognisable address. The cast names IClient to
    // fix which interface the IUnknown pointer is taken from, since the test compares raw
    // pointers.
    const ComPtr<TFakeClient> Context = platform::MakeInterfaced<TFakeClient>();
    IUnknown* Ctx = static_cast<IClient*>(Context.Get());

    char Big[64] = "A=1";
    Launcher.LaunchCommand("Ask", Big, sizeof Big, Ctx);
    EXPECT_EQ(Seen, Ctx);
    EXPECT_STREQ(Big, "A=1|Result=True");

    // The full reply "A=1|Result=True" has 15 characters. Eight bytes leave room for seven and the
    // terminator, hence "A=1|Res".
    char Small[8] = "A=1";
    Launcher.LaunchCommand("Ask", Small, sizeof Small, nullptr);
    EXPECT_STREQ(Small, "A=1|Res");  // cut, and ended within the buffer
}

TEST(CommandLauncher, AProcessThatShowedAnErrorHasFailedWhateverItAnswers) {
    platform::ResetMessageService();
    TCommandLauncher Launcher;
    Launcher.RegisterCommand("Inner", [](IUnknown*, std::string&) { ShowError("Inner"); });
    Launcher.RegisterCommand("Check", [&Launcher](IUnknown*, std::string& P) {
        if (P.find("Warn") != std::string::npos) ShowWarning("Look out");
        if (P.find("Fail") != std::string::npos) ShowError("The report cannot be written");
        // A nested process that failed fails the outer one too.
        if (P.find("Nested") != std::string::npos) Launcher.LaunchCommand("Inner", nullptr, 0, nullptr);
        // The body claims success in every case, so a "Result=False" in the table below can come
        // only from the launcher. For "Mode=Fail" the body leaves "Mode=Fail|Result=True" and the
        // launcher turns the answer to False.
        P += "|Result=True";
    });
    const std::pair<const char*, const char*> Cases[] = {
        {"Mode=Quiet", "Mode=Quiet|Result=True"},
        {"Mode=Warn", "Mode=Warn|Result=True"},  // a warning is no failure
        {"Mode=Fail", "Mode=Fail|Result=False"},
        {"Mode=Nested", "Mode=Nested|Result=False"},
    };
    for (const auto& [Given, Reply] : Cases) {
        char Buffer[64] = {};
        std::strcpy(Buffer, Given);
        Launcher.LaunchCommand("Check", Buffer, sizeof Buffer, nullptr);
        EXPECT_STREQ(Buffer, Reply) << Given;
    }
    // Boxes of earlier processes do not count.
    char Buffer[64] = "Mode=Quiet";
    // The message service has not been reset since the failing cases, so this passes only if the
    // launcher counts the errors shown during the current launch and not the total so far.
    Launcher.LaunchCommand("Check", Buffer, sizeof Buffer, nullptr);
    EXPECT_STREQ(Buffer, "Mode=Quiet|Result=True");
    platform::ResetMessageService();
}

TEST(CommandLauncher, CommandStateStartsFromThePresets) {
    TCommandLauncher Launcher;
    Launcher.RegisterCommand("Plain", [](IUnknown*, std::string&) {});
    Launcher.RegisterCommand(
        "Stated", [](IUnknown*, std::string&) {},
        [](IUnknown*, std::string_view P, Integer& E, Integer&, Integer&, std::string& C, Byte&) {
            E = P == "Off" ? 0 : -1;
            C = "Caption";
        });
    struct TCase {
        const char* Name;
        const char* Parameters;
        Integer Enabled;
        const char* Caption;
    };
    // "Plain" has no state procedure and "Unknown" is not registered; both must yield the bare
    // presets. The two spellings of "Stated" run the procedure, which sets Enabled and Caption and
    // leaves the other three values at their presets.
    for (const TCase& C : {TCase{"Plain", "", -1, ""}, TCase{"Unknown", "", -1, ""},
                           TCase{"stated", "Off", 0, "Caption"}, TCase{"Stated", "", -1, "Caption"}}) {
        // The starting values differ from every expected result, so a value that GetCommandState
        // failed to write would show up as 5 or "stale".
        Integer Enabled = 5, Second = 5, Third = 5;
        std::string Caption = "stale";
        Byte Fifth = 5;
        Launcher.GetCommandState(C.Name, C.Parameters, nullptr, Enabled, Second, Third, Caption, Fifth);
        EXPECT_EQ(Enabled, C.Enabled) << C.Name;
        EXPECT_EQ(Second, 0) << C.Name;
        EXPECT_EQ(Third, -1) << C.Name;
        EXPECT_EQ(Caption, C.Caption) << C.Name;
        EXPECT_EQ(Fifth, 0) << C.Name;
    }
}

// ---- Process control ---------------------------------------------------------------------------

std::vector<std::string>* Journal = nullptr;

// Records every board event with the process depth at that moment.
class TRecordingRobot : public TRobot {
public:
    TRecordingRobot() : TRobot(100, "Recorder") {}
    // Builds entries such as "event 12 board depth 1". The word "board" means that the event
    // carried some data; the pointer itself is not compared. The depth comes from the free
    // function, so it is that of the installed control as a handler would see it.
    void HandleEvent(const TPCBEvent& Event) override {
        std::string Entry = "event " + std::to_string(Event.CodeValue());
        if (Event.Data) Entry += " board";
        Entry += " depth " + std::to_string(GetProcessDepth());
        Journal->push_back(Entry);
    }
};

// The board documents' interface as far as the process control uses it.
struct IFakePCBDocument : virtual IUnknown {
    static constexpr GUID IID = IID_IPCBDocumentInterface;
    virtual TBoard* Board() = 0;
};

int BoardStandIn = 0;
// An identity and nothing more: the address is unique, but no TBoard lies behind it. Code run by
// these tests may pass it on or compare it, but must not read through it.
TBoard* const FakeBoard = reinterpret_cast<TBoard*>(&BoardStandIn);

// Adds the board interface to the plain fake document. That interface is what the FindPCBDocument
// hook asks for, so it is the difference between a board document and any other document in these
// tests.
class TFakePCBDocument : public platform::TImplements<TFakeDocument, IFakePCBDocument> {
public:
    using TImplements::TImplements;
    TBoard* Board() override { return FakeBoard; }
};

class ProcessControl : public ::testing::Test {
protected:
    // The robot is made after the router exists, and Journal is set before anything can raise an
    // event, because HandleEvent writes through it unchecked.
    void SetUp() override {
        CreateEventRouter();
        Journal = &Log;
        Client = platform::MakeInterfaced<TFakeClient>();
        SetClientInterface(Client.Get());
        Robot = std::make_unique<TRecordingRobot>();
        TPCBProcessHooks Hooks;
        // Asks the candidate itself for the board interface and makes no step from a view to its
        // document. When the interface is absent, it returns false and leaves Board as it was.
        Hooks.FindPCBDocument = [](IUnknown* Candidate, TBoard*& Board) {
            const ComPtr<IFakePCBDocument> D = ComPtr<IUnknown>(Candidate).As<IFakePCBDocument>();
            if (!D) return false;
            Board = D->Board();
            return true;
        };
        // FailViews is read when the hook runs, so a test can set it after SetUp. The entry is
        // logged before the throw and therefore appears in the journal even when the update fails.
        Hooks.UpdateViews = [this](TBoard* Board) {
            Log.push_back(Board == FakeBoard ? "update views" : "update views of another board");
            if (FailViews) throw std::runtime_error("views failed");
        };
        Hooks.ClearUndoRedoFlag = [this] { Log.push_back("clear undo-redo"); };
        Control = std::make_unique<TPCBProcessControl>(Hooks);
        InstallProcessControl(Control.get());
        Document =
            CreateServerObject<TFakePCBDocument>(nullptr, "PCB", "C:\\A.PCB", std::vector<std::string>{"Editor"});
        Context = static_cast<IServerDocument*>(Document.Get());
    }
    // The control is uninstalled before the fixture destroys it, and the robot goes before the
    // router. Journal is cleared last, once nothing that writes to it can still be called.
    void TearDown() override {
        ResetProcessControl();
        Robot.reset();
        FreeEventRouter();
        ResetClientBinding();
        Journal = nullptr;
    }
    // One process between the control's two calls.
    void Run(IUnknown* Ctx, const char* Body) {
        Control->PreProcess(Ctx, "");
        Log.push_back(Body);
        Control->PostProcess(Ctx, "");
    }

    // Declared first and so destroyed last, which keeps it alive while the members that may write
    // to it are torn down.
    std::vector<std::string> Log;
    ComPtr<TFakeClient> Client;
    std::unique_ptr<TRecordingRobot> Robot;
    std::unique_ptr<TPCBProcessControl> Control;
    ComPtr<TFakePCBDocument> Document;
    IUnknown* Context = nullptr;
    bool FailViews = false;
};

TEST_F(ProcessControl, AnOutermostProcessIsBracketedInTheDocumentedOrder) {
    // A client whose bracket calls land in the journal, among the events.
    struct TShared : TFakeClient {
        // The overrides use the namespace-level Journal because a local class cannot reach the
        // fixture's Log through the enclosing function's this. Writing there, and not to the
        // client's own log, shows where the host calls fall among the events.
        void BeginOuterProcess() override { Journal->push_back("host begin"); }
        void EndOuterProcess() override { Journal->push_back("host end"); }
    };
    const ComPtr<TShared> Shared = platform::MakeInterfaced<TShared>();
    SetClientInterface(Shared.Get());

    SetUpperCaseKeysMode(true);
    Control->PreProcess(Context, "");
    EXPECT_FALSE(GetUpperCaseKeysMode());
    Log.push_back("process");
    Control->PostProcess(Context, "");

    // Every event reports depth 1, so the depth is raised before event 12 and lowered after event
    // 11. The host's bracket opens after event 12 and closes after the views are updated.
    const std::vector<std::string> Expected = {
        "event 12 board depth 1", "host begin",   "event 7 depth 1", "process",          "event 8 depth 1",
        "event 10 depth 1",       "update views", "host end",        "event 11 depth 1", "clear undo-redo",
    };
    EXPECT_EQ(Log, Expected);
    EXPECT_EQ(Control->GetProcessDepth(), 0);
    EXPECT_EQ(GetProcessDepth(), 0);
    SetClientInterface(nullptr);
}

TEST_F(ProcessControl, ANestedProcessSendsOnlyTheBatchEvents) {
    Control->PreProcess(Context, "");
    Log.clear();
    Run(Context, "inner");
    // The inner process gets events 7 and 8 at depth 2 and still clears the undo-redo flag, but
    // sends no event 12, 10 or 11 and updates no views. The client's log below confirms a single
    // host bracket for both processes.
    EXPECT_EQ(Log, (std::vector<std::string>{"event 7 depth 2", "inner", "event 8 depth 2", "clear undo-redo"}));
    EXPECT_EQ(Control->GetProcessDepth(), 1);
    Control->PostProcess(Context, "");
    EXPECT_EQ(Control->GetProcessDepth(), 0);
    EXPECT_EQ(Client->Log, (std::vector<std::string>{"BeginOuterProcess", "EndOuterProcess"}));
}

TEST_F(ProcessControl, AViewOfABoardDocumentCountsAsTheBoard) {
    const ComPtr<IServerDocumentView> View = Document->GetView(0);
    Run(View.Get(), "process");
    EXPECT_EQ(Log.front(), "event 12 board depth 1");
    EXPECT_EQ(Control->GetProcessDepth(), 0);
}

// A side panel's edit reaches the control through the model's seam and gets a host process's
// bracket; inside a host process it nests.
TEST_F(ProcessControl, AProcessTheModuleRunsOnABoardIsBracketedAsAHostProcess) {
    // Called through the base class reference, as the model would do, and with the board itself
    // where the host passes a context. The client used here keeps its own log, so the host calls
    // are missing from the journal and checked separately.
    TProcessControl& Seam = *Control;
    EXPECT_TRUE(Seam.BeginBoardProcess(FakeBoard));
    Log.push_back("edit");
    EXPECT_TRUE(Seam.EndBoardProcess(FakeBoard));
    EXPECT_EQ(Log,
              (std::vector<std::string>{"event 12 board depth 1", "event 7 depth 1", "edit", "event 8 depth 1",
                                        "event 10 depth 1", "update views", "event 11 depth 1", "clear undo-redo"}));
    EXPECT_EQ(Client->Log, (std::vector<std::string>{"BeginOuterProcess", "EndOuterProcess"}));
    Control->PreProcess(Context, "");
    Log.clear();
    Seam.BeginBoardProcess(FakeBoard);
    Seam.EndBoardProcess(FakeBoard);
    EXPECT_EQ(Log, (std::vector<std::string>{"event 7 depth 2", "event 8 depth 2", "clear undo-redo"}));
    Control->PostProcess(Context, "");
    EXPECT_EQ(Control->GetProcessDepth(), 0);
}

TEST_F(ProcessControl, OtherContextsAreNeitherCountedNorBracketed) {
    // A view of another server's document, a document that is no board, and no context.
    const ComPtr<TFakeDocument> Other =
        CreateServerObject<TFakeDocument>(nullptr, "SCH", "C:\\A.SCH", std::vector<std::string>{"Sheet"});
    const ComPtr<IServerDocumentView> OtherView = Other->GetView(0);
    for (IUnknown* Ctx :
         {static_cast<IUnknown*>(OtherView.Get()), static_cast<IUnknown*>(static_cast<IServerDocument*>(Other.Get())),
          static_cast<IUnknown*>(nullptr)}) {
        Control->PreProcess(Ctx, "");
        // The depth is checked after both calls: had PostProcess lowered it for a context that
        // PreProcess ignored, it would fall below 0 here.
        EXPECT_EQ(Control->GetProcessDepth(), 0);
        Control->PostProcess(Ctx, "");
        EXPECT_EQ(Control->GetProcessDepth(), 0);
    }
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(Client->Log.empty());
}

TEST_F(ProcessControl, AFailureAtTheEndStillClearsTheFlagAndLowersTheDepth) {
    FailViews = true;
    Control->PreProcess(Context, "");
    Log.clear();
    EXPECT_THROW(Control->PostProcess(Context, ""), std::runtime_error);
    // The exception reaches the caller and event 11 is skipped, yet the flag is cleared and the
    // depth returns to 0. Without that, the next process would be taken for a nested one and lose
    // its outer bracket.
    EXPECT_EQ(Log,
              (std::vector<std::string>{"event 8 depth 1", "event 10 depth 1", "update views", "clear undo-redo"}));
    EXPECT_EQ(Control->GetProcessDepth(), 0);
}

// This control counts any context, even null, unlike the board control above. SetProcessDepth
// overwrites the count outright: one process is still open when it is set to 0.
TEST(ServerProcessControl, CountsAndSetsTheDepth) {
    TServerProcessControl Control;
    Control.PreProcess(nullptr, "");
    Control.PreProcess(nullptr, "");
    EXPECT_EQ(Control.GetProcessDepth(), 2);
    Control.PostProcess(nullptr, "");
    EXPECT_EQ(Control.GetProcessDepth(), 1);
    Control.SetProcessDepth(0);
    EXPECT_EQ(Control.GetProcessDepth(), 0);
    void* Raw = nullptr;
    ASSERT_EQ(Control.QueryInterface(IProcessControl::IID, &Raw), platform::S_OK);
    EXPECT_EQ(Raw, static_cast<IProcessControl*>(&Control));
}

}  // namespace
