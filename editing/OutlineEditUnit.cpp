/*
 * Connects the board outline commands to the modal edit processes. One static service object runs
 * the interactive edits itself and hands colours, clean view, enabling and refresh to the service
 * that was installed before it. InstallOutlineEditUnit puts that object in place and registers the
 * commands; ResetOutlineEditUnit puts the earlier service back. Both depend on the Previous link,
 * which must never point to the object itself.
 */
#include "editing/OutlineEditUnit.h"

#include "editing/ChooseLocation.h"
#include "editing/EditingCommands.h"
#include "editing/GraphicalEditMove.h"
#include "editing/MeasureCommands.h"
#include "editing/PolygonEditor.h"
#include "editing/PolygonOutlineProcesses.h"
#include "editing/RoomEditor.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/primitives/Polyobj.h"
#include "services/editing/OutlineEditServices.h"

namespace trazelle {

namespace {

// The modal processes; the colours, the clean view and the refresh stay with the service
// installed before (the server's).
class TEditingOutlineServices final : public TOutlineEditServices {
public:
    // Not owned. While it is null the colour getters answer 0 and the forwarded setters and view
    // calls do nothing.
    TOutlineEditServices* Previous = nullptr;

    Cardinal GetBoardAreaColor() override { return Previous ? Previous->GetBoardAreaColor() : 0; }
    void SetBoardAreaColor(Cardinal C) override {
        if (Previous) Previous->SetBoardAreaColor(C);
    }
    Cardinal GetWorkspaceColor1() override { return Previous ? Previous->GetWorkspaceColor1() : 0; }
    void SetWorkspaceColor1(Cardinal C) override {
        if (Previous) Previous->SetWorkspaceColor1(C);
    }
    Cardinal GetWorkspaceColor2() override { return Previous ? Previous->GetWorkspaceColor2() : 0; }
    void SetWorkspaceColor2(Cardinal C) override {
        if (Previous) Previous->SetWorkspaceColor2(C);
    }
    void ToggleCleanViewMode(TBoard& Board, IPCBGraphicalViewInterface* View, bool Value) override {
        if (Previous) Previous->ToggleCleanViewMode(Board, View, Value);
    }
    void SetEnabledOnAllObjects(TBoard& Board, bool Value) override {
        if (Previous) Previous->SetEnabledOnAllObjects(Board, Value);
    }
    void UpdateViewsNow(TBoard& Board) override {
        if (Previous) Previous->UpdateViewsNow(Board);
    }

    bool ChoosePolygonVertex(TBoard& Board, TPoly& Outline, IPCBGraphicalViewInterface* View, Integer& Index,
                             bool& IsArc) override {
        if (!View) return false;
        TProcessGraphicallyChoosePolygonVertex Process(&Board, &Outline, View);
        // False covers both a process that was given up and one that ended without a vertex. Index
        // and IsArc are written only after this check, so the caller's values survive a failed
        // choice.
        if (!Process.Execute() || Process.ChosenIndex < 0) return false;
        Index = Process.ChosenIndex;
        IsArc = Process.ArcChosen;
        return true;
    }
    bool MovePolygonVertex(TBoard& Board, Integer Index, bool IsArc, TPoly& Outline,
                           IPCBGraphicalViewInterface* View) override {
        if (!View) return false;
        // IsArc decides what Index is handed to: the arc mover when it is true, the vertex mover
        // otherwise. It is meant to be the pair that ChoosePolygonVertex filled.
        if (IsArc) {
            TProcessGraphicallyMovePolygonArc Process(&Board, Index, &Outline, View);
            return Process.Execute();
        }
        TProcessGraphicallyMovePolygonVertex Process(&Board, Index, &Outline, View);
        return Process.Execute();
    }
    bool MoveInteractively(TPrimitive& Outline, IPCBGraphicalViewInterface* View) override {
        // The tests run from left to right, so neither the view nor the outline's board is
        // dereferenced while null.
        return View && Outline.Board && MovePrimitiveInteractively(*Outline.Board, *View, Outline);
    }
    Integer PlaceOutlineInteractively(TPoly& Outline, IPCBGraphicalViewInterface* View) override {
        return PlacePolygonOutline(Outline, View);
    }
};

// Static because the service seam is given its address and uses it after the install call has
// returned.
TEditingOutlineServices Outlines;

// MeasureDistance: start points until the user gives the choice up (once without Repeat);
// SnapToGrid false lets the cursor snap almost freely while it runs.
bool MeasureDistanceCommand(const TServiceCommand& Command) {
    if (!Command.Board || !Command.View) return false;
    TBoard& Board = *Command.Board;
    // With no parameter text these defaults hold: measure again and again, keep the snap grid, and
    // pick points instead of primitives.
    bool Repeat = true, SnapToGrid = true, Primitives = false;
    if (!Command.Parameters.empty()) {
        const TParameterFields& P = ParameterFields();
        P.GetBooleanParameter(Command.Parameters, "REPEAT", Repeat);
        P.GetBooleanParameter(Command.Parameters, "SNAPTOGRID", SnapToGrid);
        P.GetBooleanParameter(Command.Parameters, "PRIMITIVES", Primitives);
    }
    // Both axis sizes are saved before the next line overwrites them, as X and Y may differ.
    const double KeptX = Board.SnapGridSizeX, KeptY = Board.SnapGridSizeY;
    // The value 10 also serves as a mark: the test after measuring takes a SnapGridSize that is
    // still 10 as unchanged by the user.
    if (!SnapToGrid) Board.SnapGridSize = Board.SnapGridSizeX = Board.SnapGridSizeY = 10;
    if (Primitives) {
        MeasurePrimitives(Board, *Command.View, Repeat);
    } else {
        for (;;) {
            Coord X = 0, Y = 0;
            // Giving up the start point ends the loop before anything is measured.
            if (!ChooseLocation(&Board, Command.View, X, Y, "Select Measure Start Point")) break;
            MeasureDistance(Board, *Command.View);
            if (!Repeat) break;
        }
    }
    // A grid the user changed meanwhile stays.
    if (Board.SnapGridSize == 10) {
        // The general size takes the saved X size. A board with X 50 and Y 25 therefore ends with
        // 50, 50 and 25.
        Board.SnapGridSize = Board.SnapGridSizeX = KeptX;
        Board.SnapGridSizeY = KeptY;
    }
    // Answers true even when the user gave up at the first point; false is kept for a command
    // without a board or view.
    return true;
}

}  // namespace

void InstallOutlineEditUnit() {
    // Installing twice must not link the object to itself: Previous would then be Outlines, and a
    // forwarded call such as GetBoardAreaColor would call itself without end.
    if (&OutlineEditServices() != &Outlines) {
        Outlines.Previous = OutlineEditServicesInstalled() ? &OutlineEditServices() : nullptr;
        InstallOutlineEditServices(&Outlines);
    }
    // The two MoveObject rows differ only in their second key, which selects between moving the
    // whole outline and editing its vertices. Each answers true once it has a board and a view,
    // whatever the user did in the edit.
    RegisterEditingCommand("MoveObject", "BOARDOUTLINE", [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board || !Command.View) return false;
        MoveOutline(Command.Board, Command.View);
        return true;
    });
    RegisterEditingCommand("MoveObject", "BOARDOUTLINEVERTICES", [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board || !Command.View) return false;
        EditOutlineVertices(Command.Board, Command.View);
        return true;
    });
    // Without a Mode the board outline is drawn anew vertex by vertex.
    RegisterEditingCommand("PlaceBoardOutline", {}, [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board || !Command.View) return false;
        RedefineOutline(Command.Board, Command.View);
        return true;
    });
    RegisterPolygonEditorCommands();
    RegisterRoomEditorCommands();
    RegisterEditingCommand("MeasureDistance", {}, [](const TServiceCommand& Command, std::string&) {
        return MeasureDistanceCommand(Command);
    });
}

void ResetOutlineEditUnit() {
    // The earlier service returns only if this one is still the current one, so a service
    // installed later over it is not displaced. Previous is cleared in both cases, after its last
    // use.
    if (&OutlineEditServices() == &Outlines) InstallOutlineEditServices(Outlines.Previous);
    Outlines.Previous = nullptr;
}

}  // namespace trazelle
