// The selection, query, clipboard, undo, deletion and view navigation processes of a board
// document, with the graphical editor's own selection scopes, clipboard and jumps in a board
// view of the test's own; the view services (zoom, cursor steps, the pick under the mouse) are
// a fake that logs what the processes ask of them.
#include "ScriptedView.h"
#include "editing/BoardClipboard.h"
#include "editing/EditorTable.h"
#include "geometry/plane/PolyTools.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "model/robots/UndoRobot.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "query/QueryRuns.h"
#include "query/RecentExpressions.h"
#include "render/DrawPrimitive.h"
#include "server/Document.h"
#include "server/ProcessSupport.h"
#include "services/server/ProcessControl.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// A context that the fake view services take for a board view, and one they do not.
class TContext : public platform::TInterfacedObject {};

// Stands in for the view services by answering from its public fields, which a test sets directly.
// Zoom, cursor steps, layer change notices and picks leave a line in Log; looking up the view,
// reading or setting the layer and reading the mouse leave none. The services that return a bool
// report success whatever they are asked.
class TFakeViews : public TViewServices {
public:
    // Entries pile up for the whole test, so a test that compares the log exactly clears it just
    // before the call it checks.
    std::vector<std::string> Log;
    // Compared by address with the context a process hands over, so a second TContext object
    // counts as a different view.
    platform::IUnknown* BoardContext = nullptr;
    IPCBGraphicalViewInterface* BoardView = nullptr;  // the view of that context
    Integer Layer = 1;
    Coord MouseX = 0, MouseY = 0;
    // Null means nothing is hit. PickPrimitiveAt reads the ObjectId through this pointer, so it
    // has to point at a live object or be null.
    TPrimitive* UnderMouse = nullptr;

    // True comes back for an unknown context too; the null View is what tells a process that it
    // was not started from the board view. The test for a null Context keeps it from matching a
    // BoardContext that is still null.
    bool GraphicalViewOf(platform::IUnknown* Context, IPCBGraphicalViewInterface*& View) override {
        View = Context && Context == BoardContext ? BoardView : nullptr;
        return true;
    }
    // The action is logged as its enum number. The tests build the expected text from the same
    // enum, so renumbering the actions breaks neither side.
    bool Zoom(IPCBGraphicalViewInterface&, TZoomAction Action, const std::string&) override {
        Log.push_back("Zoom " + std::to_string(static_cast<int>(Action)));
        return true;
    }
    bool MoveCursor(IPCBGraphicalViewInterface&, TCursorStep Step) override {
        Log.push_back("Cursor " + std::to_string(static_cast<int>(Step)));
        return true;
    }
    bool GetCurrentLayer(IPCBGraphicalViewInterface&, Integer& L) override {
        L = Layer;
        return true;
    }
    bool SetCurrentLayer(IPCBGraphicalViewInterface&, Integer L) override {
        Layer = L;
        return true;
    }
    // Either direction goes one layer up, with no wrap at the end. This is enough to see that a
    // step was asked for: from layer 11 it gives 12.
    bool StepCurrentLayer(IPCBGraphicalViewInterface&, TLayerStep) override {
        ++Layer;
        return true;
    }
    // Logs the layer stored at the time of the call, so the entry shows both that the process
    // announced the change and that it had set the new layer first.
    void CurrentLayerChanged(IPCBGraphicalViewInterface&, TBoard&) override {
        Log.push_back("LayerChanged " + std::to_string(Layer));
    }
    bool GetMouseLocation(IPCBGraphicalViewInterface&, Coord& X, Coord& Y) override {
        X = MouseX, Y = MouseY;
        return true;
    }
    // Position and layers are ignored, so a click anywhere hits UnderMouse. The object filter is
    // honoured: with a via under the mouse, a search for tracks returns null. The pick is logged
    // before the filter is applied, so a miss is logged as well.
    TPrimitive* PickPrimitiveAt(IPCBGraphicalViewInterface&, Coord, Coord, Integer Mode, const LayerSet&,
                                ObjectSet Objects) override {
        Log.push_back("Pick " + std::to_string(Mode));
        return UnderMouse && (Objects & ObjectBit(UnderMouse->ObjectId)) ? UnderMouse : nullptr;
    }
};

class TDepth : public TProcessControl {
public:
    // 1 stands for the outermost process, which is what most tests need; a higher value plays a
    // process that was started by another one.
    Integer Depth = 1;
    Integer GetProcessDepth() override { return Depth; }
};

class BoardProcesses : public ::testing::Test {
protected:
    // The global tables and services are set up before the document is created, and the scripted
    // view last, because it is built on the document's board.
    void SetUp() override {
        CreateEventRouter();
        CreateGlobalOptions();
        CreateDrawerTable();
        CreateEditorTable();
        CreateModuleClipboard();
        InitQueryRuns();
        platform::ResetMessageService();
        ResetProcessHandlers();
        // The services keep a pointer into this fixture, so TearDown has to reset them before the
        // fixture goes away.
        InstallViewServices(&Views);
        InstallProcessControl(&Depth);
        Document = CreateServerObject<TPCBDocument>(nullptr, "C:\\B.PcbDoc", "PCB");
        Board = Document->GetBoard();
        // One mil in board units, where 10000 units make a mil. Clicks in the tests are chosen to
        // fall on this grid, counted from the board's origin.
        Board->SnapGridSize = Board->SnapGridSizeX = Board->SnapGridSizeY = 10000;
        Scripted = std::make_unique<test::TScriptedView>(*Board);
        Views.BoardContext = &BoardView;
        Views.BoardView = Scripted->View;
    }
    // Undoes SetUp in reverse. The scripted view goes first because it refers to the board, then
    // the document is released while the services and global tables still exist.
    void TearDown() override {
        Scripted.reset();
        Document = nullptr;
        ResetProcessControl();
        ResetViewServices();
        ResetProcessHandlers();
        platform::ResetMessageService();
        FreeQueryRuns();
        FreeModuleClipboard();
        FreeEditorTable();
        FreeDrawerTable();
        FreeGlobalOptions();
        FreeEventRouter();
    }
    // Parameters is a copy that the process may change, and the changed text is returned. A caller
    // can thus see an added Result=False, an emptied string, or the text unchanged. A null Context
    // is replaced by the board view, so a test that needs a null context calls the document
    // directly.
    std::string Run(void (TDocument::*Process)(IUnknown*, std::string&), std::string Parameters,
                    IUnknown* Context = nullptr) {
        (Document.Get()->*Process)(Context ? Context : &BoardView, Parameters);
        return Parameters;
    }
    // Makes a horizontal track one mil long that starts at X, Y, and hands it to the board.
    TTrack* AddTrack(Coord X, Coord Y = 0, TLayer Layer = eTopLayer) {
        auto* T = new TTrack;
        T->X1 = X, T->Y1 = Y, T->X2 = X + 10000, T->Y2 = Y, T->Layer = Layer;
        Board->AddPrimitive(T);
        return T;
    }
    // Returns the texts of the message boxes since the transcript was last reset or cleared, so an
    // empty result means that no process has shown a box so far.
    std::vector<std::string> Boxes() {
        std::vector<std::string> Texts;
        for (const auto& E : platform::MessageTranscript()) Texts.push_back(E.Text);
        return Texts;
    }
    TFakeViews Views;
    TDepth Depth;
    TContext BoardView, OtherView;
    ComPtr<TPCBDocument> Document;
    TBoard* Board = nullptr;
    std::unique_ptr<test::TScriptedView> Scripted;
};

}  // namespace

TEST_F(BoardProcesses, SelectAndDeSelectRunTheirScopeAndNeedAViewOnlyBeyondAllAndBoard) {
    // The outline: a square of 200 mil from the origin.
    TPolySegmentArray Square{};
    const TPoint Corners[] = {{0, 0}, {2000000, 0}, {2000000, 2000000}, {0, 2000000}};
    // Five vertices are filled for four segments: I % 4 makes vertex 4 repeat vertex 0, which
    // closes the outline.
    for (int I = 0; I <= 4; ++I) Square[I].Vx = Corners[I % 4].X, Square[I].Vy = Corners[I % 4].Y;
    Board->EnsureBoardOutline()->SetSegments(Square, 4);
    TTrack* A = AddTrack(1000000, 1000000);
    TTrack* B = AddTrack(1100000, 1000000, eBottomLayer);
    TTrack* Far = AddTrack(-5000000, -5000000);  // outside the board outline
    // Gives the selected tracks as letters in the fixed order A, B, F, so one string compares the
    // state of all three.
    const auto Selected = [&] {
        std::string Names;
        for (const auto& [Name, T] : {std::pair{"A", A}, std::pair{"B", B}, std::pair{"F", Far}})
            if (T->GetSelected()) Names += Name;
        return Names;
    };
    struct TCase {
        bool Selecting;
        const char* Parameters;
        IUnknown* Context;
        // The DeSelect cases start with everything selected, so that what they leave alone can be
        // seen.
        bool AllSelectedBefore;
        const char* Selected;
    };
    // In the OutsideArea case the area runs from 500000 to 1500000 on both axes. A and B start at
    // 1000000 and 1100000 with Y 1000000, so they lie inside and stay selected, while Far at
    // -5000000 is deselected. The contexts matter as well: board and All work from a view that is
    // not a board view, free does not.
    const TCase Cases[] = {
        {true, "Scope=board", &OtherView, false, "AB"},
        {true, "Scope=ALL", nullptr, false, "ABF"},
        {true, "Scope=Layer|LayerName=TopLayer", nullptr, false, "AF"},
        {true, "Scope=free", &OtherView, false, ""},  // not a board view: nothing
        {false, "Scope=OutsideArea|Location1.X=50mil|Location1.Y=50mil|Location2.X=150mil|Location2.Y=150mil", nullptr,
         true, "AB"},
        {false, "Scope=Board", nullptr, true, "ABF"},  // not a scope of DeSelect
        {false, "Scope=All", &OtherView, true, ""},
    };
    for (const TCase& C : Cases) {
        // Each case sets all three tracks anew, so no case depends on the one before it.
        for (TTrack* T : {A, B, Far}) T->SetSelected(C.AllSelectedBefore);
        Run(C.Selecting ? &TDocument::Select : &TDocument::DeSelect, C.Parameters, C.Context);
        EXPECT_EQ(Selected(), C.Selected) << C.Parameters;
    }
    // One box for the whole table: only the unknown scope is reported. The scope that lacked its
    // board view ended silently.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"DeSelect: Scope=Board is not known; Scope takes All, Free, Layer, "
                                                "InsideArea, OutsideArea"});
    EXPECT_TRUE(Scripted->Idle());
}

TEST_F(BoardProcesses, ProcessesWhoseServiceIsMissingSayItIsNotAvailable) {
    // The selection and the deletion are the editor's own: they need no view service.
    ResetViewServices();
    TTrack* T = AddTrack(0);
    EXPECT_EQ(Run(&TDocument::Select, "Scope=All"), "Scope=All");
    EXPECT_TRUE(T->GetSelected());
    EXPECT_EQ(Run(&TDocument::Clear, ""), "");
    // Tracks holds the first track of each layer, so null means that the layer has none left.
    EXPECT_EQ(Board->Tracks[eTopLayer], nullptr);
    EXPECT_TRUE(Boxes().empty());
    // Without the view services the board view is not there.
    EXPECT_EQ(Run(&TDocument::Zoom, "Action=In"), "Action=In|Result=False");
}

TEST_F(BoardProcesses, RunQueryClearsMasksSelectsAndKeepsTheOldResultOnlyWhenAsked) {
    TTrack* T = AddTrack(0);
    Run(&TDocument::RunQuery, "Expr=IsTrack");
    // The filter text stays on the board after the query has run, which lets the tests read which
    // query a process built.
    EXPECT_EQ(Board->FilterExpression, "IsTrack");
    EXPECT_FALSE(T->GetSelected());  // masked, not selected
    Run(&TDocument::RunQuery, "Expr=IsTrack|Select=True");
    EXPECT_TRUE(T->GetSelected());
    // Clear wins over Expr, and only clears.
    Run(&TDocument::RunQuery, "Clear=True|Expr=IsVia");
    // Had Expr been read as well, the filter would now be IsVia.
    EXPECT_EQ(Board->FilterExpression, "");
    EXPECT_FALSE(T->GetSelected());
    // The two find-similar actions need the view.
    Run(&TDocument::RunQuery, "Action=FindSimilar", &OtherView);
    // Started outside the board view, the action ends without a message.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(BoardProcesses, PrimitiveSelectQuotesTheNameItPutsIntoTheQuery) {
    Run(&TDocument::PrimitiveSelect, "Kind=Comp|_Value_=U1");
    // The kind picks the query function and the value becomes its quoted argument.
    EXPECT_EQ(Board->FilterExpression, "InComponent('U1')");
    Run(&TDocument::PrimitiveSelect, "Kind=NET|_Value_=A') Or IsTrack Or ('");
    // Each quote inside the name is doubled, so the whole value stays one string literal. Without
    // that, the first quote in the name would end the literal and the rest would run as a query of
    // its own, here one that matches every track.
    EXPECT_EQ(Board->FilterExpression, "InNet('A'') Or IsTrack Or (''')");
    Run(&TDocument::PrimitiveSelect, "Kind=Pad|_Value_=U2");  // no such kind: nothing
    EXPECT_EQ(Board->FilterExpression, "InNet('A'') Or IsTrack Or (''')");

    // The list goes into a buffer the caller made; any other value stores nothing.
    const Integer Buffer = CreateResultBuffer();
    // The buffer is passed as a decimal number inside the parameter text, and the process stores
    // its list under that number.
    Run(&TDocument::PrimitiveSelect, "Kind=Net|_GetList_=" + std::to_string(Buffer));
    // The board has no nets, so the list is empty.
    EXPECT_EQ(TakeResultBuffer(Buffer), "");
    // Nothing is compared after this call: the check is that the process returns although no
    // buffer was created under this number.
    Run(&TDocument::PrimitiveSelect, "Kind=Net|_GetList_=140737488355328");
}

TEST_F(BoardProcesses, FilterSelectLooksValuesUpInTheHistoryAndAppliesOnlyANewFilter) {
    const std::string Settings = platform::ToPosixPath(platform::CreateTempFolder("filterSelect"));
    // Set before the history is created and removed only after it is freed, so the history lives
    // entirely with the temporary settings folder.
    setenv("TRAZELLE_SETTINGS_DIR", Settings.c_str(), 1);
    CreateRecentExpressions("PCB");
    TRecentExpressionList& History = *RecentExpressions();
    History.AddExpression("IsTrack", "All tracks");
    int Heard = 0;
    // The handler is known by a number, which the process receives as text in _UpdateHandler_
    // below.
    const Integer Handler = RegisterUpdateHandler([&Heard] { ++Heard; });
    // A new document listens to the history from its start.
    const ComPtr<TPCBDocument> D = CreateServerObject<TPCBDocument>(nullptr, "C:\\C.PcbDoc", "PCB");
    std::string P = "_UpdateHandler_=0;" + std::to_string(Handler);
    D->FilterSelect(nullptr, P);

    P = "_Value_=all TRACKS";
    // Entries are found by their name whatever the case, and it is the expression of the entry
    // that becomes the filter.
    D->FilterSelect(nullptr, P);
    EXPECT_EQ(D->GetBoard()->FilterExpression, "IsTrack");
    P = "_Value_=IsVia";
    D->FilterSelect(nullptr, P);  // not in the history: added, then applied
    EXPECT_EQ(D->GetBoard()->FilterExpression, "IsVia");
    // Two selections have been made since the handler was handed over: the first found its entry
    // in the history, the second added one. The handler ran once.
    EXPECT_EQ(Heard, 1);

    std::string State;
    // 7 is neither of the two values the state calls give in these tests, 0 and -1, so finding it
    // again below proves that FilterSelectState left Enabled alone.
    Integer Enabled = 7, Second = 0, Third = 0;
    std::string Caption;
    Byte Fifth = 0;
    P = "_Value_=IsTrack";
    D->FilterSelect(nullptr, P);
    D->FilterSelectState(nullptr, State, Enabled, Second, Third, Caption, Fifth);
    // The filter was set by its expression, but the state reports the name under which the history
    // keeps it.
    EXPECT_EQ(State, "_Value_=All tracks");
    EXPECT_EQ(Enabled, 7);

    const Integer Buffer = CreateResultBuffer();
    P = "_GetList_=" + std::to_string(Buffer);
    D->FilterSelect(nullptr, P);
    // The list opens with the entry for no filter. An expression without a name of its own appears
    // as its text. Choosing IsTrack again did not move it ahead of IsVia. Lines are parted by CR
    // LF, with none after the last.
    EXPECT_EQ(TakeResultBuffer(Buffer), "(All)\r\nIsVia\r\nAll tracks");

    // The handler refers to the local Heard, so it must be gone before the test returns.
    UnregisterUpdateHandler(Handler);
    FreeRecentExpressions();
    unsetenv("TRAZELLE_SETTINGS_DIR");
    std::error_code Ec;
    // With the error code overload, a folder that cannot be removed does not throw and so does not
    // fail the test.
    std::filesystem::remove_all(Settings, Ec);
}

TEST_F(BoardProcesses, PasteRunsTheArrayOnToggleAndStampsUntilAPlacementIsCancelled) {
    TTrack* T = AddTrack(1000000, 1000000);
    T->SetSelected(true);
    // Sorted by X and then Y, so the comparison does not depend on the order in which the board
    // walks its tracks.
    const auto TrackStarts = [&] {
        std::vector<std::pair<Coord, Coord>> Starts;
        Board->ForEachTrack([&](TPrimitive* P) {
            Starts.push_back({static_cast<TTrack*>(P)->X1, static_cast<TTrack*>(P)->Y1});
        });
        std::sort(Starts.begin(), Starts.end());
        return Starts;
    };
    // The copy's reference point is the track's start.
    Run(&TDocument::Copy, "Location.X=100mil|Location.Y=100mil");
    Run(&TDocument::Paste, "Array=TOGGLE|Count=2|XStep=20mil|YStep=0mil|Location1.X=100mil|Location1.Y=100mil");
    Run(&TDocument::Paste, "Location.X=10mil|Location.Y=20mil");
    // Four tracks: the original at 1000000, two copies of the array at 1000000 and 1000000 +
    // 200000, and one at 100000, 200000 from the second paste. That paste gives a single copy, so
    // the array setting does not outlast the paste that carried it.
    EXPECT_EQ(TrackStarts(), (std::vector<std::pair<Coord, Coord>>{
                                 {100000, 200000}, {1000000, 1000000}, {1000000, 1000000}, {1200000, 1000000}}));
    // The stamp copies anew (the user picks the reference point, the parameters are not read)
    // and places one copy after another until a placement is cancelled.
    Board->Selection->Clear();
    // Only the original is selected now, so each stamp places a single track.
    T->SetSelected(true);
    // The first click picks the reference point and the next two each place a copy. No fourth
    // click is scripted, so the third placement is cancelled and the loop ends.
    Scripted->ClickAt(1000000, 1000000);
    Scripted->ClickAt(1050000, 1050000);
    Scripted->ClickAt(1100000, 1050000);
    // The parameters come back empty, unlike those of a cancelled deletion, which are returned as
    // they were.
    EXPECT_EQ(Run(&TDocument::Paste, "Action=RubberStamp|Location.X=1"), "");
    EXPECT_TRUE(Scripted->Idle());
    const std::vector<std::pair<Coord, Coord>> Starts = TrackStarts();
    // The four tracks from before plus one for each of the two placements.
    EXPECT_EQ(Starts.size(), 6u) << "two copies stamped";
    // The reference point was the track's own start, so the copy starts exactly where the last
    // click fell.
    EXPECT_NE(std::find(Starts.begin(), Starts.end(), std::pair<Coord, Coord>{1100000, 1050000}), Starts.end());
}

TEST_F(BoardProcesses, TheClipboardAndHistoryStatesFollowTheSelectionClipboardAndStacks) {
    Integer Enabled = 7, Second = 0, Third = 0;
    std::string Caption;
    Byte Fifth = 0;
    // Calls a state process with a null context and returns Enabled: -1 when the command is
    // available, 0 when it is not. The other results stay in the locals, which is how Caption is
    // read after the call.
    auto State = [&](void (TDocument::*Op)(IUnknown*, std::string&, Integer&, Integer&, Integer&, std::string&, Byte&),
                     std::string Parameters) {
        (Document.Get()->*Op)(nullptr, Parameters, Enabled, Second, Third, Caption, Fifth);
        return Enabled;
    };
    // Copying a room format is available with nothing selected, a plain copy is not.
    EXPECT_EQ(State(&TDocument::CopyState, "Action=roomformat"), -1);
    EXPECT_EQ(State(&TDocument::CopyState, ""), 0);
    EXPECT_EQ(State(&TDocument::PasteState, ""), 0);
    TTrack* T = AddTrack(0);
    T->SetSelected(true);
    CopySelectionToClipboardAt(*Board, 0, 0);
    // Deselecting after the copy shows that plain Paste looks at the clipboard and not at the
    // selection.
    T->SetSelected(false);
    EXPECT_EQ(State(&TDocument::PasteState, ""), -1);
    // The stamp makes a copy of its own, so it needs a selection; the filled clipboard does not
    // help it.
    EXPECT_EQ(State(&TDocument::PasteState, "Action=RubberStamp"), 0);
    Board->Selection->Add(T);
    EXPECT_EQ(State(&TDocument::PasteState, "Action=RubberStamp"), -1);
    EXPECT_EQ(State(&TDocument::CutState, ""), -1);
    EXPECT_EQ(State(&TDocument::ClearState, ""), -1);
    // Adding the track has put nothing on the stacks. A test that wants its commands recorded
    // registers a TUndoRedoRobot first.
    EXPECT_EQ(State(&TDocument::UndoState, ""), 0);
    EXPECT_EQ(Caption, "Nothing to Undo");
    EXPECT_EQ(State(&TDocument::RedoState, ""), 0);
    EXPECT_EQ(Caption, "Nothing to Redo");
}

TEST_F(BoardProcesses, UndoAndRedoRunOnlyAsTheOutermostProcess) {
    Depth.Depth = 2;
    // A global that Undo and Redo set when they go ahead, even with empty stacks. It is cleared
    // here so that its value afterwards tells whether the process ran or turned back at depth 2.
    UndoRedoFlag = false;
    Run(&TDocument::Undo, "");
    EXPECT_FALSE(UndoRedoFlag);
    Depth.Depth = 1;
    Run(&TDocument::Redo, "");
    EXPECT_TRUE(UndoRedoFlag);
}

TEST_F(BoardProcesses, DeleteObjectsWithoutPromptTakesTheObjectUnderTheMouseOfTheKind) {
    auto* V = new TVia;
    Board->AddPrimitive(V);
    Views.UnderMouse = V;
    // The via is under the mouse, but the search is for tracks, so the pick returns null and
    // nothing is deleted.
    Run(&TDocument::DeleteObjects, "PROMPT=FALSE|OBJECT=Track");
    EXPECT_EQ(Board->Vias, V);
    // A locked one is asked about; No leaves it.
    V->SetMoveable(false);
    // The answer has to be scripted before the process runs, since the question comes up inside
    // it.
    platform::ScriptMessageAnswer(platform::IDNO, {}, "This primitive is locked. Continue?");
    Run(&TDocument::DeleteObjects, "PROMPT=FALSE|OBJECT=via");
    EXPECT_EQ(Board->Vias, V);
    V->SetMoveable(true);
    // The earlier calls have logged picks too; after this, the log holds only the one of the
    // deletion that succeeds.
    Views.Log.clear();
    Run(&TDocument::DeleteObjects, "PROMPT=FALSE|OBJECT=VIA");
    EXPECT_EQ(Board->Vias, nullptr);
    EXPECT_EQ(Views.Log, std::vector<std::string>{"Pick 3"});
    // Prompting asks in the board view; a cancelled choice deletes nothing.
    auto* Other = new TVia;
    Board->AddPrimitive(Other);
    Views.UnderMouse = Other;
    // The scripted view has no click waiting, so the choice is cancelled. Other is under the mouse
    // and would have been deleted by a click. A cancel is no failure, so no Result=False is added.
    EXPECT_EQ(Run(&TDocument::DeleteObjects, "OBJECT=VIA"), "OBJECT=VIA");
    EXPECT_EQ(Board->Vias, Other);
}

TEST_F(BoardProcesses, ZoomMoveCursorAndLayerKeywordsFallToTheirDefaults) {
    struct TCase {
        void (TDocument::*Process)(IUnknown*, std::string&);
        const char* Parameters;
        // An empty string means that the process must leave the log empty.
        std::string Logged;
    };
    const auto Zoom = [](TZoomAction A) { return "Zoom " + std::to_string(static_cast<int>(A)); };
    const auto Cursor = [](TCursorStep S) { return "Cursor " + std::to_string(static_cast<int>(S)); };
    // The layer cases build on each other and must keep their order. The fake starts at layer 1;
    // MID10 sets 11, TopLayer is not a name the process takes and leaves 11, next steps to 12, and
    // MID11 is layer 12 already, so no change is announced. A missing Action or Position falls to
    // a default instead of failing.
    const TCase Cases[] = {
        {&TDocument::Zoom, "", Zoom(TZoomAction::ToLevel)},
        {&TDocument::Zoom, "Action=Fit", Zoom(TZoomAction::Board)},
        {&TDocument::Zoom, "Action=window", Zoom(TZoomAction::Area)},
        {&TDocument::Zoom, "Action=Document", Zoom(TZoomAction::Board)},
        {&TDocument::Zoom, "Action=MicroOut", Zoom(TZoomAction::MicroOut)},
        {&TDocument::MoveCursor, "Position=right", Cursor(TCursorStep::Right)},
        {&TDocument::MoveCursor, "", Cursor(TCursorStep::Right)},
        {&TDocument::MoveCursor, "Position=Up10", Cursor(TCursorStep::Up10)},
        {&TDocument::SetCurrentLayer, "LayerName=MID10", "LayerChanged 11"},
        {&TDocument::SetCurrentLayer, "LayerName=TopLayer", ""},
        {&TDocument::SetCurrentLayer, "LayerName=next", "LayerChanged 12"},
        {&TDocument::SetCurrentLayer, "LayerName=MID11", ""},  // already the current layer
    };
    for (const TCase& C : Cases) {
        Views.Log.clear();
        Run(C.Process, C.Parameters);
        EXPECT_EQ(Views.Log, C.Logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{C.Logged})
            << C.Parameters;
    }
    // The selection history steps need no view.
    Views.Log.clear();
    // GoBack and In both leave the log empty, for different reasons: the first never asks the zoom
    // service, the second stops because this is not a board view.
    Run(&TDocument::Zoom, "Action=GoBack", &OtherView);
    Run(&TDocument::Zoom, "Action=In", &OtherView);
    EXPECT_TRUE(Views.Log.empty());
}

TEST_F(BoardProcesses, TheShortLayerNamesOfTheProcess) {
    // Numbered names count on from a base: MIDn is n + 1, PLANEn is 38 + n and MECHANICALn is 56 +
    // n, so PLANE16 gives 54. 0 means no such layer: a number past the end, a leading zero, the
    // long name TOPLAYER and the empty text all give it.
    const std::pair<const char*, Integer> Cases[] = {{"TOP", 1},          {"MID1", 2},          {"MID30", 31},
                                                     {"MID31", 0},        {"MID01", 0},         {"BOTTOM", 32},
                                                     {"TOPSOLDER", 37},   {"PLANE1", 39},       {"PLANE16", 54},
                                                     {"PLANE17", 0},      {"DRILLGUIDE", 55},   {"KEEPOUT", 56},
                                                     {"MECHANICAL1", 57}, {"MECHANICAL16", 72}, {"DRILLDRAWING", 73},
                                                     {"MULTILAYER", 74},  {"TOPLAYER", 0},      {"", 0}};
    for (const auto& [Name, Layer] : Cases) EXPECT_EQ(ShortLayerNameToLayer(Name), Layer) << Name;
}

TEST_F(BoardProcesses, JumpTargetsMarkersAndTheRelativeOrigin) {
    // An origin away from zero lets the cases tell absolute positions from those relative to the
    // origin.
    Board->OriginX = 500, Board->OriginY = 700;
    auto* U1 = new TComp;
    U1->Designator->SetText("U1");
    U1->X = 1100000, U1->Y = 1050000;
    Board->AddPrimitive(U1);
    // Markers are numbered from 1 in the process and from 0 in the arrays, so this is marker 10.
    Board->PlaceMarkerX[9] = 1150000, Board->PlaceMarkerY[9] = 950000;
    // The third marker is placed where the user clicks (on the snap grid from the origin).
    Scripted->ClickAt(1050500, 1000700);
    // A bare number is taken as mils and counted from the origin: X=1 gives 500 + 10000 = 10500
    // and Y=2 gives 700 + 20000 = 20700. The component and the markers keep absolute positions.
    // The first case uses up the scripted click, so it has to stay first.
    const struct {
        const char* Parameters;
        Coord X, Y;  // where the view's cursor is then
    } Cases[] = {
        {"Object=PlaceLocation3", 1050500, 1000700},
        {"Object=component|Designator=U1", 1100000, 1050000},
        {"Object=Relative", 500, 700},
        {"Object=Absolute", 0, 0},
        {"Object=JumpToLocation10", 1150000, 950000},
        {"Location.X=1|Location.Y=2", 10500, 20700},  // relative to the origin
    };
    IPCBGraphicalViewInterface* View = Scripted->View;
    for (const auto& C : Cases) {
        Run(&TDocument::Jump, C.Parameters);
        EXPECT_EQ((std::pair{View->GetLocationX(), View->GetLocationY()}), (std::pair{C.X, C.Y})) << C.Parameters;
    }
    // The jump also stored the clicked point as marker 3. It is 1050000 and 1000000 away from the
    // origin, whole steps of the grid, so snapping leaves it unchanged.
    EXPECT_EQ((std::pair{Board->PlaceMarkerX[2], Board->PlaceMarkerY[2]}), (std::pair<Coord, Coord>{1050500, 1000700}));
    EXPECT_TRUE(Scripted->Idle());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(BoardProcesses, GridAndOriginValuesAreStoredWithTheBoard) {
    // A starting value that differs from all the sizes set below in the same field until the last
    // step, so a process that did nothing would be noticed.
    Board->SnapGridSize = Board->SnapGridSizeX = Board->SnapGridSizeY = 50000;
    Run(&TDocument::SnapGrid, "Size=10mil");
    EXPECT_EQ(Board->SnapGridSizeX, 100000);
    EXPECT_EQ(Board->SnapGridSizeY, 100000);
    Run(&TDocument::SnapGrid, "Size=fine");  // not a number: nothing changes, no message
    EXPECT_EQ(Board->SnapGridSize, 100000);
    Run(&TDocument::SnapGridXY, "Axis=y|Value=1mm");
    // 1 mm is 39.3700787 mil, about 393700.787 units; the tolerance of 1 allows for rounding to a
    // whole unit or a fraction kept. The other axis keeps its size.
    EXPECT_NEAR(Board->SnapGridSizeY, 393700.787, 1);
    EXPECT_EQ(Board->SnapGridSizeX, 100000);
    Run(&TDocument::SnapGridXY, "Axis=X|Value=5");
    // 5 without a unit means 5 mil, so 50000.
    EXPECT_EQ(Board->SnapGridSizeX, 50000);
    EXPECT_TRUE(Boxes().empty());

    // Cleared before each step so that Modified shows what that step alone has done.
    Board->ClearModified();
    Run(&TDocument::SetOrigin, "Location.X=100mil|Location.Y=200mil", &OtherView);
    EXPECT_EQ(Board->OriginX, 1000000);
    EXPECT_EQ(Board->OriginY, 2000000);
    EXPECT_TRUE(Board->Modified);
    Board->ClearModified();
    Run(&TDocument::SetOrigin, "", &OtherView);  // no location and no view: nothing
    EXPECT_FALSE(Board->Modified);
    // Run twice to show that resetting an origin already at zero does no harm: it stays at zero
    // and the board still counts as modified.
    Run(&TDocument::ResetOrigin, "");
    Run(&TDocument::ResetOrigin, "");
    EXPECT_EQ(Board->OriginX, 0);
    EXPECT_TRUE(Board->Modified);
}

namespace {

void Send(TPCBEventCode Code, void* Data = nullptr) { DispatchPCBEvent(nullptr, nullptr, Code, Data); }

}  // namespace

TEST_F(BoardProcesses, ADeletionIsUndoneAndRedoneAsWholeCommands) {
    // The brackets the process control sends around each process.
    const auto Command = [&](void (TDocument::*Process)(IUnknown*, std::string&), std::string Parameters) {
        Send(TPCBEventCode::BeginOperation, Board);
        Send(TPCBEventCode::BeginBatch);
        Run(Process, Parameters);
        Send(TPCBEventCode::EndBatchConnectivity);
        Send(TPCBEventCode::EndBatchProcess);
        Send(TPCBEventCode::EndOperation);
        // Undo and Redo leave the flag set, so it is cleared here before the next command begins.
        UndoRedoFlag = false;
    };
    TUndoRedoRobot Recorder;
    // The recorder is a local that receives the board's events; it must be unregistered before the
    // test returns.
    RegisterRobot(&Recorder);
    auto* V = new TVia;
    V->X = 100000, V->Y = 100000;
    Board->AddPrimitive(V);
    // Drops whatever adding the via has recorded, so the deletion is the only command that can be
    // undone.
    Document->GetUndoRedo()->Clear();
    Views.UnderMouse = V;
    Command(&TDocument::DeleteObjects, "PROMPT=FALSE|OBJECT=VIA");
    ASSERT_EQ(Board->Vias, nullptr);

    Integer Enabled = 0, Second = 0, Third = 0;
    std::string Caption, Parameters;
    Byte Fifth = 0;
    Document->UndoState(nullptr, Parameters, Enabled, Second, Third, Caption, Fifth);
    EXPECT_EQ(Enabled, -1);
    EXPECT_EQ(Caption, "&Undo");
    Command(&TDocument::Undo, "");
    // The same object is back, not a copy: the pointer compares equal, so the deletion kept the
    // via alive for the undo.
    EXPECT_EQ(Board->Vias, V);
    Document->RedoState(nullptr, Parameters, Enabled, Second, Third, Caption, Fifth);
    EXPECT_EQ(Caption, "&Redo");
    Command(&TDocument::Redo, "");
    EXPECT_EQ(Board->Vias, nullptr);
    UnregisterRobot(&Recorder);
}

namespace {}  // namespace

TEST_F(BoardProcesses, ChoiceLoopsAskUntilTheUserCancels) {
    test::TPromptLog Prompts;
    // Off for now, so each run of ToggleSelection starts from the selection the last one left.
    GlobalSystemOptions->ClickClearsSelection = false;
    TTrack* T = AddTrack(0);
    Views.UnderMouse = T;
    // Scripts N clicks, one mil apart. Where they fall does not matter to the pick, because the
    // fake returns UnderMouse for any position.
    const auto Clicks = [&](int N) {
        for (int I = 0; I < N; ++I) Scripted->ClickAt(1000000 + I * 10000, 1000000);
    };
    // Each click toggles the selection of what it hits, until the user gives up.
    Clicks(3);
    Run(&TDocument::ToggleSelection, "OBJECT=track");
    // Three clicks on an unselected track: on, off, on.
    EXPECT_TRUE(T->GetSelected());
    // One prompt for each of the three clicks and a fourth that is cancelled because no click is
    // left.
    EXPECT_EQ(Prompts.Prompts, std::vector<std::string>(4, "Change Any Object"));
    Clicks(1);
    Run(&TDocument::ToggleSelection, "OBJECT=track");
    EXPECT_FALSE(T->GetSelected());
    // Objects of another kind are not found; the loop asks again.
    Clicks(1);
    Run(&TDocument::ToggleSelection, "OBJECT=Via");
    EXPECT_FALSE(T->GetSelected());
    // Where a click clears the selection, the toggle starts from none.
    GlobalSystemOptions->ClickClearsSelection = true;
    T->SetSelected(true);
    // No click is scripted and the kind does not match, so only the clearing at the start of the
    // process can have deselected the track.
    Run(&TDocument::ToggleSelection, "OBJECT=Via");
    EXPECT_FALSE(T->GetSelected());

    // Deleting: each click deletes what it hits.
    Prompts.Prompts.clear();
    Clicks(1);
    Run(&TDocument::DeleteObjects, "");
    EXPECT_EQ(Board->Tracks[eTopLayer], nullptr);
    // One prompt for the click that deletes and one that is cancelled.
    EXPECT_EQ(Prompts.Prompts, std::vector<std::string>(2, "Delete Object"));
    // The track has been deleted, so the fake must not offer it to a later pick.
    Views.UnderMouse = nullptr;

    // A new relative origin where the user clicks; cancelling changes nothing.
    Scripted->ClickAt(1050000, 1020000);
    Run(&TDocument::SetOrigin, "");
    EXPECT_EQ(Prompts.Prompts.back(), "Select New Relative Origin");
    EXPECT_EQ((std::pair{Board->OriginX, Board->OriginY}), (std::pair<Coord, Coord>{1050000, 1020000}));
    Board->ClearModified();
    // One coordinate alone does not count as a location: the process falls back to asking, finds
    // no click, and the choice is cancelled.
    Run(&TDocument::SetOrigin, "Location.X=1mil");
    EXPECT_FALSE(Board->Modified);
    EXPECT_TRUE(Scripted->Idle());
}

TEST_F(BoardProcesses, UnRouteAllTakesTheFreeRoutedCopperOfEveryNet) {
    auto* Gnd = new TNet;
    Gnd->SetName("GND");
    Board->AddPrimitive(Gnd);
    // Puts a primitive into the net GND on the given layer before the board receives it. Locked
    // means not moveable, the property the process asks about.
    const auto Add = [&](TPrimitive* P, TLayer Layer, bool Locked = false) {
        P->Layer = Layer;
        P->Net = Gnd;
        P->SetMoveable(!Locked);
        Board->AddPrimitive(P);
        return P;
    };
    auto* Track = new TTrack;
    Track->X2 = 100000;
    Add(Track, eTopLayer);
    // In the net but not on a copper layer, so it has to survive.
    auto* OnMechanical = new TTrack;
    OnMechanical->X2 = 100000;
    Add(OnMechanical, eMechanical1);
    TPrimitive* Via = Add(new TVia, eMultiLayer, true);
    auto* Free = new TTrack;  // in no net
    Free->X2 = 100000;
    Free->Layer = eTopLayer;
    Board->AddPrimitive(Free);
    auto* Comp = new TComp;
    // In the net and on copper, but part of a component and so not free; it has to survive as
    // well.
    auto* Pad = new TPad;
    Pad->SetName("1");
    Pad->Layer = eTopLayer;
    Pad->Net = Gnd;
    Comp->AddPrimitive(Pad);
    Board->AddPrimitive(Comp);

    // Locked copper is asked about once per run; No keeps it.
    platform::ScriptMessageAnswer(platform::IDNO, {}, "Allow Un-Route of Locked Primitives?");
    // Unrouting everything needs no board view. The unlocked track goes although the question
    // about locked copper is answered with No.
    Run(&TDocument::UnRoute, "Object=all", &OtherView);
    EXPECT_FALSE(Track->GetInBoard());
    EXPECT_TRUE(OnMechanical->GetInBoard());
    EXPECT_TRUE(Via->GetInBoard());
    EXPECT_TRUE(Free->GetInBoard());
    EXPECT_TRUE(Pad->GetInBoard());

    // The earlier No is not remembered: the second run asks again, and this time the locked via
    // goes.
    platform::ScriptMessageAnswer(platform::IDYES, {}, "Allow Un-Route of Locked Primitives?");
    Run(&TDocument::UnRoute, "Object=ALL");
    EXPECT_FALSE(Via->GetInBoard());
    // Both scripted answers have been used, so the question came up in each of the two runs.
    EXPECT_EQ(platform::PendingScriptedAnswers(), 0u);
    // The chosen scopes ask in the board view; a cancelled choice ends the process.
    EXPECT_EQ(Run(&TDocument::UnRoute, "Object=Net"), "Object=Net");
    EXPECT_TRUE(Scripted->Idle());
    // Outside the board view, a chosen scope ends just as a cancelled choice does, with the
    // parameters unchanged. Only the unknown word below counts as a failure.
    EXPECT_EQ(Run(&TDocument::UnRoute, "Object=Net", &OtherView), "Object=Net");
    EXPECT_EQ(Run(&TDocument::UnRoute, "Object=Everything"), "Object=Everything|Result=False");
}

TEST_F(BoardProcesses, AKeywordValueTheProcessDoesNotKnowFailsItAndNamesTheParameter) {
    using TProcess = void (TDocument::*)(IUnknown*, std::string&);
    struct TCase {
        TProcess Process;
        const char* Parameters;
        const char* Line;  // the start of the one error line
    };
    // Three wordings are covered: a word that is not known, a key without a value, where a lone
    // blank counts as none, and a key that is missing. Whether a missing key is an error depends
    // on the process: Select needs its Scope, while Zoom without Action has a default and appears
    // here only with an empty one.
    const TCase Cases[] = {
        {&TDocument::Zoom, "Action=NoSuchAction",
         "Zoom: Action=NoSuchAction is not known; Action takes Fit, In, Out, "},
        {&TDocument::Zoom, "Action", "Zoom: Action needs a value; Action takes Fit, In, Out, "},
        {&TDocument::Zoom, "Action= ", "Zoom: Action needs a value; Action takes Fit, "},
        {&TDocument::MoveCursor, "Position=Sideways",
         "MoveCursor: Position=Sideways is not known; Position takes Up, "},
        {&TDocument::SetCurrentLayer, "LayerName=TopLayer",
         "SetCurrentLayer: LayerName=TopLayer is not known; LayerName takes Top, Mid1 to Mid30, Bottom, "},
        {&TDocument::SetCurrentLayer, "", "SetCurrentLayer: LayerName is missing; LayerName takes Top, "},
        {&TDocument::Jump, "Object=JumpToLocation11",
         "Jump: Object=JumpToLocation11 is not known; Object takes Location, Component, "},
        {&TDocument::SnapGridXY, "Axis=Z|Value=5", "SnapGridXY: Axis=Z is not known; Axis takes X, Y"},
        {&TDocument::Select, "Scope=Everything", "Select: Scope=Everything is not known; Scope takes All, Board, "},
        {&TDocument::Select, "", "Select: Scope is missing; Scope takes All, Board, "},
        {&TDocument::DeSelect, "Scope=Locked", "DeSelect: Scope=Locked is not known; Scope takes All, Free, "},
        {&TDocument::ToggleSelection, "OBJECT=Wire", "ToggleSelection: OBJECT=Wire is not known; OBJECT takes Arc, "},
        {&TDocument::RunQuery, "Action=FindAll|Expr=IsPad",
         "RunQuery: Action=FindAll is not known; Action takes FindSimilar, FindSimilarUnderCursor"},
        {&TDocument::PrimitiveSelect, "Kind=Pad|_Value_=U1",
         "PrimitiveSelect: Kind=Pad is not known; Kind takes Net, Comp"},
        {&TDocument::UnRoute, "Object=Everything", "UnRoute: Object=Everything is not known; Object takes All, Net, "},
        {&TDocument::UnRoute, "", "UnRoute: Object is missing; "},
        {&TDocument::Copy, "Action=Room", "Copy: Action=Room is not known; Action takes RoomFormat"},
        {&TDocument::Paste, "Action=Stamp", "Paste: Action=Stamp is not known; Action takes RubberStamp"},
        {&TDocument::DeleteObjects, "OBJECT=Wire|PROMPT=FALSE",
         "DeleteObjects: OBJECT=Wire is not known; OBJECT takes "},
        {&TDocument::ChangeObject, "OBJECT=Wire",
         "ChangeObject: OBJECT=Wire is not known; OBJECT takes Arc, Component, Fill, Pad, Track, Via, String, Polygon, "
         "Coordinate, Dimension, Net"},
        {&TDocument::MoveObject, "OBJECT=Vertices", "MoveObject: OBJECT=Vertices is not known; OBJECT takes Arc, "},
        {&TDocument::FlipSelectedObjects, "Axis=Diagonal",
         "FlipSelectedObjects: Axis=Diagonal is not known; Axis takes Vertical, Horizontal"},
        {&TDocument::RunScissors, "", "RunScissors: Mode is missing; Mode takes CUT_POLYGONS, "},
        {&TDocument::AlignComponents, "Alignment=Middle", "AlignComponents: Alignment=Middle is not known; "},
        {&TDocument::Netlist, "Action=CleanNets", "Netlist: Action=CleanNets is not known; Action takes EditNets, "},
    };
    for (const TCase& C : Cases) {
        platform::ClearMessageTranscript();
        Views.Log.clear();
        const std::string Reply = Run(C.Process, C.Parameters);
        // Compares the last 12 characters, the length of Result=False. The minimum keeps the start
        // position from wrapping around when the reply is shorter than that.
        EXPECT_EQ(Reply.substr(Reply.size() - std::min<std::size_t>(Reply.size(), 12)), "Result=False") << C.Parameters;
        const std::vector<platform::TTranscriptEntry> Shown = platform::MessageTranscript();
        // Stops the test here if there is no box, because the next lines read the first entry.
        ASSERT_EQ(Shown.size(), 1u) << C.Line;
        EXPECT_EQ(Shown[0].Caption, platform::CaptionError);
        // Only the start is compared, so the list of accepted words may grow at its end without
        // touching the table.
        EXPECT_EQ(Shown[0].Text.substr(0, std::string(C.Line).size()), C.Line);
        EXPECT_EQ(Shown[0].Text.find('\n'), std::string::npos);
        // Nothing was done.
        EXPECT_TRUE(Views.Log.empty()) << C.Line;
        EXPECT_FALSE(Board->Modified) << C.Line;
        EXPECT_TRUE(Scripted->Idle()) << C.Line;
    }
}

TEST_F(BoardProcesses, EveryWordOfAKeywordIsTakenInAnyCaseAndKeysNotReadStayFree) {
    using TProcess = void (TDocument::*)(IUnknown*, std::string&);
    // Covers mixed case, blanks around a value, and keys the process does not read, such as Host
    // and Bogus, which must not make it fail.
    const std::pair<TProcess, const char*> Cases[] = {
        {&TDocument::Zoom, "Action=fit"},
        {&TDocument::Zoom, "Action= REDRAWCURRENT |Host=Extra"},
        {&TDocument::Zoom, "Action=goforward"},
        {&TDocument::Zoom, "ZoomLevel=2"},
        {&TDocument::MoveCursor, "Position=LEFT10"},
        {&TDocument::SetCurrentLayer, "LayerName=Mechanical16"},
        {&TDocument::SetCurrentLayer, "LayerName=previousSignal"},
        {&TDocument::Jump, "Object=Location|Location.X=1|Location.Y=2"},
        {&TDocument::Jump, "Object=PlaceLocation10"},
        {&TDocument::SnapGridXY, "Axis=x|Value=5"},
        {&TDocument::Select, "Scope=PhysicalConnection|Bogus=1"},
        {&TDocument::DeSelect, "Scope=outsidearea"},
        {&TDocument::RunQuery, "Action=findSimilar"},  // no location chooser: not available
        {&TDocument::RunQuery, "Expr=IsPad|Zoom=True"},
        {&TDocument::PrimitiveSelect, "Kind=comp|_Value_=U1"},
        {&TDocument::UnRoute, "Object=componentNets"},
    };
    for (const auto& [Process, Parameters] : Cases) {
        platform::ClearMessageTranscript();
        Run(Process, Parameters);
        // Only boxes with the error caption fail a case. Some of these processes cannot finish
        // here and may say so in a box of another kind.
        for (const platform::TTranscriptEntry& E : platform::MessageTranscript())
            EXPECT_NE(E.Caption, platform::CaptionError) << Parameters << ": " << E.Text;
    }
}
