/*
 * Launches the registered PCB processes by name and checks which document operation, service or
 * refusal each launch leads to. A recording document writes every operation it receives to a
 * trace, so an empty trace means that the launch stopped before the document. Registration fills
 * the launcher from the process table, and the tests walk the same table to find what to expect.
 * Rule editing and availability also depend on services installed process-wide, which have to be
 * reset after use.
 */
#include "server/ProcessTable.h"

#include "RecordingDocument.h"
#include "ServerFakes.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Text.h"
#include "services/editing/EditingCommandServices.h"
#include "services/tools/BoardToolCommandServices.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

// Trace is declared before Document and so outlives it, which matters because the document is
// given its address.
class ProcessTable : public ::testing::Test {
protected:
    void SetUp() override {
        CreateEventRouter();
        platform::ResetMessageService();
        Document = CreateServerObject<TRecordingDocument>(nullptr, &Trace);
        RegisterPCBProcesses(Launcher);
    }
    void TearDown() override {
        Document = nullptr;
        ResetProcessTableServices();
        platform::ResetMessageService();
        FreeEventRouter();
    }
    // Copies the parameters into a zero-filled buffer of 256 bytes and returns the text up to the
    // first zero, which is the reply if the process wrote one. Parameters must stay below 256
    // characters, or resize would cut them and leave no terminator.
    std::string Launch(std::string_view Name, std::string Parameters, IUnknown* Context) {
        std::vector<char> Buffer(Parameters.begin(), Parameters.end());
        Buffer.resize(256, '\0');
        Launcher.LaunchCommand(Name, Buffer.data(), static_cast<Integer>(Buffer.size()), Context);
        return Buffer.data();
    }

    std::vector<std::string> Trace;
    ComPtr<TRecordingDocument> Document;
    TCommandLauncher Launcher;
};

TEST_F(ProcessTable, EveryNameInAnyCaseReachesTheOperationOfTheSameName) {
    EXPECT_EQ(Launcher.CommandCount(), PCBProcessCount);
    std::set<std::string> Reached;
    // The launch uses the lower-case name, while the trace must show the table's spelling: a row
    // named "Zoom" is launched as "zoom" and recorded as "Zoom(A=1)". Collecting the names in a
    // set also proves them distinct, since a repeated name would leave the set smaller than
    // PCBProcessCount.
    for (const TProcessTableRow& Row : PCBProcessTable) {
        Trace.clear();
        const std::string Lower = platform::LowerCase(Row.Name);
        Launch(Lower, "A=1", ViewOf(*Document));
        ASSERT_EQ(Trace, std::vector<std::string>{std::string(Row.Name) + "(A=1)"}) << Lower;
        EXPECT_EQ(Document->LastView, ViewOf(*Document));
        Reached.insert(Row.Name);
    }
    EXPECT_EQ(Reached.size(), std::size_t(PCBProcessCount));
    EXPECT_FALSE(Reached.count("NoProcessOperation"));  // no process reaches it
}

TEST_F(ProcessTable, NineProcessesHaveAStateProcedureReachingTheirStateOperation) {
    std::vector<std::string> WithState;
    for (const TProcessTableRow& Row : PCBProcessTable) {
        Trace.clear();
        // Sevens and "x" match neither the presets nor the recorded answers, so leftovers would be
        // noticed.
        Integer Enabled = 7, Second = 7, Third = 7;
        std::string Caption = "x";
        Byte Fifth = 7;
        Launcher.GetCommandState(platform::UpperCase(Row.Name), "K=V", ViewOf(*Document), Enabled, Second, Third,
                                 Caption, Fifth);
        // An empty trace means that no state operation was reached, so the row has no state
        // procedure and must show the presets. Other rows are collected in table order, and the
        // final comparison therefore depends on that order as well as on the names.
        if (Trace.empty()) {
            EXPECT_EQ(Enabled, -1) << Row.Name;  // the presets
            EXPECT_EQ(Caption, "");
            continue;
        }
        WithState.push_back(Row.Name);
        EXPECT_EQ(Trace, std::vector<std::string>{std::string(Row.Name) + "State(K=V)"});
        EXPECT_EQ(Enabled, 0);
        EXPECT_EQ(Caption, std::string(Row.Name) + "State");
        EXPECT_EQ(Second, 0);
        EXPECT_EQ(Third, -1);
    }
    EXPECT_EQ(WithState, (std::vector<std::string>{"AutoRoute", "Clear", "Copy", "Cut", "FilterSelect", "Paste",
                                                   "PrimitiveSelect", "Redo", "Undo"}));
}

TEST_F(ProcessTable, NoFocusedDocumentRunsNothingAndKeepsTheStatePresets) {
    const ComPtr<TFakeClient> NotAView = platform::MakeInterfaced<TFakeClient>();
    const ComPtr<TFakeView> Orphan = platform::MakeInterfaced<TFakeView>("Loose", nullptr);
    const ComPtr<TFakeDocument> Other =
        CreateServerObject<TFakeDocument>(nullptr, "SCH", "A.SCH", std::vector<std::string>{"Sheet"});
    // Four ways to have no focused document: no context, an object that is not a view, a view
    // without a document, and a view whose document belongs to another server.
    const std::vector<IUnknown*> Contexts = {nullptr, static_cast<IClient*>(NotAView.Get()),
                                             static_cast<IServerDocumentView*>(Orphan.Get()), ViewOf(*Other)};
    for (IUnknown* Context : Contexts) {
        EXPECT_EQ(GetFocusedDocument(Context), nullptr);
        // The caller learns that nothing was done.
        EXPECT_EQ(Launch("Zoom", "Action=Fit", Context), "Action=Fit|Result=False");
        // Zero differs from the preset of -1, so the check below proves that the call wrote the
        // value even without a document.
        Integer Enabled = 0, Second = 0, Third = 0;
        std::string Caption;
        Byte Fifth = 0;
        Launcher.GetCommandState("Copy", "", Context, Enabled, Second, Third, Caption, Fifth);
        EXPECT_EQ(Enabled, -1);
    }
    EXPECT_TRUE(Trace.empty());
}

// Overwrites the parameters whatever it answers, so a test can tell whether the text of a refused
// edit is dropped or leaks into the reply.
class FakeRuleEditor : public TProcessTableServices {
public:
    bool Answer = true;
    bool EditSchematicRule(std::string& Parameters) override {
        Parameters = "RuleKind=Clearance|Gap=10mil";
        return Answer;
    }
};

TEST_F(ProcessTable, SchematicRuleEditNeedsNoDocumentAndAnswersThroughTheParameters) {
    // No rule editor yet: the caller gets an empty reply.
    EXPECT_EQ(Launch("EditRules", "Action=SchematicRuleEdit|RuleKind=Width", nullptr), "");
    FakeRuleEditor Editor;
    InstallProcessTableServices(&Editor);
    // Both the process name and the action value match in any case, and the null context shows
    // that this action is handled before a document is looked for.
    EXPECT_EQ(Launch("editrules", "action=schematicruleedit", nullptr), "RuleKind=Clearance|Gap=10mil");
    // The editor still fills in a rule, but its answer is now false, so the caller must get an
    // empty reply and not that text.
    Editor.Answer = false;
    EXPECT_EQ(Launch("EditRules", "Action=SchematicRuleEdit", nullptr), "");
    EXPECT_TRUE(Trace.empty());
    // Any other action goes to the document.
    Launch("EditRules", "Action=Other", ViewOf(*Document));
    EXPECT_EQ(Trace, std::vector<std::string>{"EditRules(Action=Other)"});
}

TEST_F(ProcessTable, ViolationCrossProbeReportsAHandleThatIsNoViolation) {
    struct TCase {
        const char* Parameters;
        bool Message;
        bool ToDocument;
    } Cases[] = {
        {"Kind=violation|Handle=140737488355328", true, false},  // not a live violation: never read through
        {"Kind=Violation|Handle=x12", false, false},  // not a number reads 0: nothing
        {"Kind=Violation", false, false},  // no handle: nothing
        {"Kind=Component|Handle=5", false, true},
        {"Handle=5", false, true},
    };
    for (const TCase& C : Cases) {
        Trace.clear();
        // Cleared for each case, so that a box from an earlier row is not counted. The size is
        // then checked with ASSERT because the lines after it index the first entry.
        platform::ClearMessageTranscript();
        Launch("CrossProbeNotify", C.Parameters, ViewOf(*Document));
        const auto Transcript = platform::MessageTranscript();
        if (C.Message) {
            ASSERT_EQ(Transcript.size(), 1u) << C.Parameters;
            EXPECT_EQ(Transcript[0].Text, "Violation not found");
            EXPECT_EQ(Transcript[0].Caption, platform::CaptionError);
        } else {
            EXPECT_TRUE(Transcript.empty()) << C.Parameters;
        }
        EXPECT_EQ(Trace.size(), C.ToDocument ? 1u : 0u) << C.Parameters;
    }
}

}  // namespace

// A process is available while some road of it can do its work with the subsystems installed
// at the time of asking; a road that is there for some parameters only still counts.
TEST_F(ProcessTable, AvailabilityFollowsTheSubsystemsInstalledWhenAsked) {
    // Finds the process by name through the catalogue, whose availability query takes an index. A
    // name that is not listed is reported as a failure; the returned true merely completes the
    // function.
    auto Available = [&](std::string_view Name) {
        for (Integer I = 0; I < Launcher.GetProcessCount(); ++I)
            if (platform::SameText(Launcher.GetProcessName(I), Name)) return Launcher.GetProcessAvailable(I);
        ADD_FAILURE() << Name;
        return true;
    };
    const auto Expect = [&](const char* Step, std::initializer_list<std::pair<const char*, bool>> Cases) {
        for (const auto& [Name, Yes] : Cases) EXPECT_EQ(Available(Name), Yes) << Step << ": " << Name;
    };
    // An index outside the catalogue counts as available.
    EXPECT_TRUE(Launcher.GetProcessAvailable(-1));
    // The selection, clipboard, jump and choice processes are the editor's own, always there.
    Expect("none installed", {{"Zoom", true},
                              {"UnRoute", true},
                              {"RunQuery", true},
                              {"SnapGrid", true},
                              {"Cut", true},
                              {"Select", true},
                              {"Copy", true},
                              {"Jump", true},
                              {"ToggleSelection", true},
                              {"AlignComponents", false},
                              {"DesignRuleCheck", false},
                              {"PlaceComponentFromLibraryEditor", false}});
    TCommandServices Tools, Placing;
    InstallBoardToolCommandServices(&Tools);
    InstallEditingCommandServices(&Placing);
    // "Export" remains unavailable, so availability is judged per process and not switched on as
    // soon as some subsystem is installed.
    Expect("tools and placing", {{"AlignComponents", true},
                                 {"ReportBoardSpecs", true},
                                 {"PlaceComponentFromLibraryEditor", true},
                                 {"Export", false}});
    ResetBoardToolCommandServices();
    ResetEditingCommandServices();
    // The same launcher gives a different answer once the services are removed, so availability
    // cannot be fixed at registration. "Copy" stays available because it does not depend on them.
    Expect("reset", {{"AlignComponents", false}, {"Copy", true}});
}
