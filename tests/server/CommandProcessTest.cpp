// The processes that hand their work to another subsystem: each reaches its subsystem's slot
// with its keyword and view, and none reports success while the subsystem is missing.
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "server/CommandProcesses.h"
#include "server/Document.h"
#include "server/ProcessTable.h"
#include "services/editing/EditingCommandServices.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewServices.h"
#include "services/tools/BoardToolCommandServices.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// Runs processes by name through the process table and checks what reaches the subsystem that
// should carry them out. The fixture puts its own view and status bar services in place, then
// makes a document whose commands interface Run calls. With no command service installed, each
// process handed on must report itself unavailable and fail. With recording services installed,
// the commands they keep show the keyword, view, kind and parameters passed on.
int ViewMark = 0;
// Serves as an address to compare with and must never be dereferenced, as no view lies behind it.
IPCBGraphicalViewInterface* const TheView = reinterpret_cast<IPCBGraphicalViewInterface*>(&ViewMark);

class TContext : public platform::TInterfacedObject {};

// Gives the view for one chosen context and null for others. It returns true either way, so
// callers have to look at the view and not at the result.
class TBoardViews : public TViewServices {
public:
    platform::IUnknown* BoardContext = nullptr;
    bool GraphicalViewOf(platform::IUnknown* Context, IPCBGraphicalViewInterface*& View) override {
        View = Context == BoardContext ? TheView : nullptr;
        return true;
    }
};

class TStatusPanes : public TStatusBarServices {
public:
    std::vector<std::string> Texts;
    void SetStatusPaneText(Integer Pane, std::string_view Text) override {
        // Keeps the texts of pane 2 only; text set in other panes is ignored.
        if (Pane == 2) Texts.emplace_back(Text);
    }
};

// Keeps a copy of each command so that it can be read after the call has returned, and reports
// success.
class TRecordingCommands : public TCommandServices {
public:
    std::vector<TServiceCommand> Commands;
    bool Run(const TServiceCommand& Command, std::string& Reply) override {
        Commands.push_back(Command);
        // Just this process gets an answer, so its reply can be told from those that leave the
        // parameters alone.
        if (Command.Process == "Netlist") Reply = "FileName=C:\\OUT.NET";
        return true;
    }
};

class CommandProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        CreateEventRouter();
        platform::ResetMessageService();
        InstallViewServices(&Views);
        InstallStatusBarServices(&Panes);
        // From here BoardView is the context that has a view; OtherView gives null.
        Views.BoardContext = &BoardView;
        Document = CreateServerObject<TPCBDocument>(nullptr, "C:\\B.PcbDoc", "PCB");
    }
    void TearDown() override {
        Document = nullptr;
        // The service slots outlive a test but the objects put into them do not, so they are
        // emptied before the next one.
        ResetEditingCommandServices();
        ResetBoardToolCommandServices();
        ResetStatusBarServices();
        ResetViewServices();
        platform::ResetMessageService();
        FreeEventRouter();
    }
    // Runs the process as the process table does.
    std::string Run(std::string_view Name, std::string Parameters, IUnknown* Context) {
        const ComPtr<IPCBCommands> Commands = ComPtr<IServerDocument>(Document).As<IPCBCommands>();
        // Names are compared without regard to case. A name that is not in the table runs nothing
        // and the parameters come back unchanged, which looks like a quiet success.
        for (const TProcessTableRow& Row : PCBProcessTable)
            if (platform::SameText(Row.Name, Name)) (Commands.Get()->*Row.Run)(Context, Parameters);
        return Parameters;
    }
    // Parameters under which the row's process goes as far as its subsystem.
    static std::string Reaching(const TCommandProcessRow& Row) {
        std::string P;
        // Uses the first word of the row's list: Key "Mode" with "A,B" gives "Mode=A". Without a
        // comma the whole text is taken.
        if (Row.Words && Row.Need == TKeywordNeed::Required)
            P = std::string(Row.Key) + "=" + std::string(Row.Words).substr(0, std::string(Row.Words).find(','));
        // Four corner values satisfy the rows that need keys; they replace a keyword set above.
        if (Row.RequiredKeys) P = "Location1.x=1|Location1.y=2|Location2.x=3|Location2.y=4";
        return P;
    }
    TBoardViews Views;
    TStatusPanes Panes;
    // Both are of one type, so they differ by address alone.
    TContext BoardView, OtherView;
    ComPtr<TPCBDocument> Document;
};

}  // namespace

TEST_F(CommandProcesses, EveryProcessWhoseSubsystemIsMissingSaysSoAndFails) {
    // Pins the size of the table: a row added or removed has to be counted here, and one the
    // server carries out itself also belongs in OwnRows.
    ASSERT_EQ(CommandProcessRows().size(), 63u);
    // The server carries these out itself.
    const std::vector<std::string> OwnRows = {"ResetAllErrorMarkers", "ShowNetlistLength",   "LibraryBrowse",
                                              "ReportBoardSpecs",     "ReportNetlistStatus", "ReportPickPlace",
                                              "GroupPrimitives",      "ExplodeComponent",    "OutlineSelectedObjects"};
    for (const TCommandProcessRow& Row : CommandProcessRows()) {
        if (std::find(OwnRows.begin(), OwnRows.end(), Row.Name) != OwnRows.end()) continue;
        bool InTable = false;
        // Checked because Run does nothing for a name that the process table lacks.
        for (const TProcessTableRow& T : PCBProcessTable) InTable = InTable || std::string(T.Name) == Row.Name;
        EXPECT_TRUE(InTable) << Row.Name;
        // Cleared for each row, so that the single text and message expected below come from this
        // process.
        Panes.Texts.clear();
        platform::ClearMessageTranscript();
        const std::string Given = Reaching(Row);
        const std::string Reply = Run(Row.Name, Given, &BoardView);
        const std::string Text = "The process PCB:" + std::string(Row.Name) + " is not available in this version.";
        // The result is joined to given parameters with a bar, and stands alone when there were
        // none.
        EXPECT_EQ(Reply, Given.empty() ? "Result=False" : Given + "|Result=False") << Row.Name;
        EXPECT_EQ(Panes.Texts, std::vector<std::string>{Text}) << Row.Name;
        ASSERT_EQ(platform::MessageTranscript().size(), 1u) << Row.Name;
        EXPECT_EQ(platform::MessageTranscript()[0].Text, Text);
    }
}

TEST_F(CommandProcesses, TheCommandCarriesItsKeywordViewAndKind) {
    TRecordingCommands Editing, Tools;
    InstallEditingCommandServices(&Editing);
    InstallBoardToolCommandServices(&Tools);

    // OtherView has no board view, yet the command is passed on with a null view. The caller's
    // parameters come back as given, while the command carries the keyword in capitals and without
    // its Method entry.
    EXPECT_EQ(Run("PlaceArc", "Method=edge|Radius=10mil", &OtherView), "Method=edge|Radius=10mil");
    // A track needs all four corners and says nothing; a cut needs a mode of its list and fails.
    Run("PlaceTrack", "Location1.x=1|Location1.y=2|Location2.x=3", &BoardView);
    Run("RunScissors", "Mode=Slice", &BoardView);
    // Moving to the grid needs no view; the other alignments need one.
    Run("AlignComponents", "Alignment=MoveToGrid", &OtherView);
    // Dropped without a message for lack of a view; the two commands counted below are MoveToGrid
    // and FindTestPoints.
    Run("AlignComponents", "Alignment=Left", &OtherView);
    Run("FindTestPoints", "Action=clearalltestpoints", &BoardView);
    // PlaceTrack lacks Location2.y and so never arrived.
    ASSERT_EQ(Editing.Commands.size(), 1u);
    const TServiceCommand& Arc = Editing.Commands[0];
    EXPECT_EQ(Arc.Keyword, "EDGE");
    EXPECT_EQ(Arc.Kind, 1);
    EXPECT_EQ(Arc.View, nullptr);
    EXPECT_EQ(Arc.Parameters, "Radius=10mil");
    ASSERT_EQ(Tools.Commands.size(), 2u);
    EXPECT_EQ(Tools.Commands[0].Keyword, "MOVETOGRID");
    EXPECT_EQ(Tools.Commands[1].Process, "FindTestPoints");
    EXPECT_EQ(Tools.Commands[1].Keyword, "CLEARALLTESTPOINTS");
    // The one message comes from RunScissors; the track and the alignment that were dropped said
    // nothing.
    ASSERT_EQ(platform::MessageTranscript().size(), 1u);
    // 51 characters reach two letters into the list of modes, so the rest of the list may change
    // without breaking the check.
    EXPECT_EQ(platform::MessageTranscript()[0].Text.substr(0, 51),
              "RunScissors: Mode=Slice is not known; Mode takes CU");

    // A library's footprint takes no polygon plane.
    const ComPtr<TPCBLibDocument> Library = CreateServerObject<TPCBLibDocument>(nullptr, "C:\\L.PcbLib", "PCBLIB");
    std::string Parameters;
    Library->PlacePolygonPlane(&BoardView, Parameters);
    // Still the arc alone, so the library passed nothing on.
    EXPECT_EQ(Editing.Commands.size(), 1u);

    // What a subsystem answers its caller is added to the reply.
    InstallEditingCommandServices(nullptr);
    // The answer comes from the tools recorder, as the editing slot has just been emptied; it is
    // added after a bar.
    EXPECT_EQ(Run("Netlist", "Action=ClearAllNets", nullptr), "Action=ClearAllNets|FileName=C:\\OUT.NET");
    // The process was run without a context, and the command still arrives, with a null view.
    EXPECT_EQ(Tools.Commands.back().View, nullptr);
}
