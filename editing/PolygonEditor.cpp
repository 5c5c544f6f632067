/*
 * Handles hit testing, placement, resizing and vertex dragging for polygons. Clicks are sorted
 * into handles and body, and a handle click leads to ResizePolygon while other clicks fall through
 * to the group editor. Placement resets the outline, moves the polygon to the cursor and then runs
 * the numbered steps in order. Resizes and vertex drags run inside a modify bracket whose callback
 * returns whether the edit was completed. The vertex command also isolates the chosen polygon on
 * screen and undoes that through a scope guard.
 */
#include "editing/PolygonEditor.h"

#include "editing/ChooseLocation.h"
#include "editing/EditingCommands.h"
#include "editing/Location.h"
#include "editing/OutlineEditProcesses.h"
#include "editing/PlaceObject.h"
#include "editing/PolygonOutlineProcesses.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Polyobj.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "services/editing/OutlineEditServices.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewServices.h"

namespace trazelle {

namespace {

bool HasArc(const TPoly& P) { return PolySegmentsHaveArc(P.GetSegments(), P.SegmentCount); }

Integer PolygonHandleAt(const TPoly& P, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    return OutlineHandleUnder(P.Segments, P.SegmentCount, X, Y, View);
}

}  // namespace

Byte TGraphicallyEditPoly::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    auto* P = dynamic_cast<TPoly*>(&Primitive);
    if (!P || !P->Board) return HitCode::None;
    Coord X1, Y1, X2, Y2;
    P->GetBoundingRect(X1, Y1, X2, Y2);
    // A point outside the bounding rectangle is rejected first, so it reaches neither the handle
    // test nor the inside test. Handles are tried before the body because they would otherwise be
    // hidden by it wherever the two overlap.
    if (!PointInRealBox(X, Y, X1, Y1, X2, Y2)) return HitCode::None;
    if (!HasArc(*P) && P->PolygonType != ptSplitPlane) {
        if (const Integer H = PolygonHandleAt(*P, X, Y, View); H >= 0) return OutlineHandleHitCode[H];
    }
    return P->IsPointInside(X, Y) ? HitCode::Body : HitCode::None;
}

bool TGraphicallyEditPoly::PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* P = dynamic_cast<TPoly*>(&Primitive);
    if (!P || !View) return false;
    TProcessGraphicallyGetPolygonPnts Process(P->Board, P, View);
    // The result of Execute is dropped on purpose of the step's contract: PlacePolygonOutline
    // decides by the vertex count whether the entry produced a polygon.
    Process.Execute();
    return true;
}

Integer PlacePolygonOutline(TPoly& P, IPCBGraphicalViewInterface* View) {
    if (!View) return PlaceResult::Cancelled;
    // The existing outline is discarded here and no copy is kept, so a caller that may need it
    // after a cancel must save it first.
    P.SegmentCount = 0;
    P.Segments[0] = TPolySegment{};
    P.Segments[1] = TPolySegment{};
    P.Validate();
    View->LocationFromMouse();
    // The move is a difference, not a target: with the polygon at (100, 50) and the cursor at
    // (300, 40) it is (200, -10). LocationFromMouse has to run first so that the location read
    // here is current.
    P.MoveByXY(View->GetLocationX() - P.GetX(), View->GetLocationY() - P.GetY());
    {
        // The start point: a plain move, the one vertex having nothing to merge with yet.
        TGraphicallyEditLocation Start(P.Board, View, &P);
        if (!Start.Execute()) return PlaceResult::Cancelled;
    }
    // The polygon editor's steps also for the board outline, whose own kind has none.
    TGraphicallyEditPoly Editor;
    // The chain stops at the first step that fails, so later steps can rely on the earlier ones
    // having succeeded.
    if (!Editor.PlacementStep1(P, View) || !Editor.PlacementStep2(P, View) || !Editor.PlacementStep3(P, View) ||
        !Editor.PlacementStep4(P, View))
        return PlaceResult::StepFailed;
    // Two vertices enclose no area: a count of 2 gives StepFailed, a count of 3 gives Placed.
    return P.SegmentCount > 2 ? PlaceResult::Placed : PlaceResult::StepFailed;
}

Integer TGraphicallyEditPoly::PlaceInteractively(TPrimitive& Primitive, Integer, IPCBGraphicalViewInterface* View) {
    auto* P = dynamic_cast<TPoly*>(&Primitive);
    if (!P || !View) return PlaceResult::Cancelled;
    // Leaving here happens before PlacePolygonOutline has reset anything in the outline.
    if (P->EditPrimitiveWithDialog(View) == 7) return PlaceResult::Cancelled;
    return PlacePolygonOutline(*P, View);
}

bool TGraphicallyEditPoly::EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    auto* P = dynamic_cast<TPoly*>(&Primitive);
    if (!P || !P->Board || !P->GetInBoard()) return false;
    // The hit test offers no handles on an outline with an arc; the click agrees with it.
    if (!HasArc(*P)) {
        // The handle index goes through a table because modes are numbered differently:
        // TOutlineResize::Handle puts mode 0 on handle 4, the middle of the X1 side.
        if (const Integer H = PolygonHandleAt(*P, X, Y, View); H >= 0)
            return ResizePolygon(*P, OutlineHandleMode[H], View);
    }
    return TGraphicallyEditGroup::EditAtPoint(Primitive, X, Y, View);
}

bool ResizePolygon(TPoly& Polygon, Byte Mode, IPCBGraphicalViewInterface* View) {
    if (!View || !Polygon.Board || HasArc(Polygon)) return false;
    const bool Done = RunInModifyBracket(Polygon, [&] {
        TGraphicallyEditPolyAttribute Process(Polygon.Board, Mode, &Polygon, View);
        return Process.Execute();
    });
    // Redrawn whether or not the resize was completed, since the drag may have changed what is on
    // screen.
    View->InvalidatePrimitive(&Polygon);
    return Done;
}

void EditPolygonVertices(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board || !View) return;
    TPoly* Polygon = nullptr;
    // A click that finds no polygon, or finds a split plane, simply asks again. Giving up the
    // choice returns before any view state has been changed, so nothing needs restoring.
    while (!Polygon) {
        Coord X = 0, Y = 0;
        if (!ChooseLocationInView(Board, View, "Choose a polygon.", X, Y)) return;
        auto* Found = dynamic_cast<TPoly*>(Board->FindObjectAt(X, Y, MakeObjectSet({ePolyObject}), LayerSet::All(), 1));
        if (Found && Found->PolygonType != ptSplitPlane) Polygon = Found;
    }
    TOutlineEditServices& S = OutlineEditServices();
    S.ToggleCleanViewMode(*Board, View, false);
    // Everything is disabled first and the chosen polygon enabled after it; the other order would
    // disable the polygon too.
    S.SetEnabledOnAllObjects(*Board, false);
    Polygon->SetEnabled(true);
    Polygon->SetVisible(true);
    S.UpdateViewsNow(*Board);
    // Runs however the loop below is left, including by an exception.
    auto Restore = platform::ScopeExit([&] {
        S.SetEnabledOnAllObjects(*Board, true);
        S.ToggleCleanViewMode(*Board, View, true);
        S.UpdateViewsNow(*Board);
        Polygon->SetEnabled(true);
        Polygon->SetVisible(true);
    });
    for (;;) {
        // Count and records are copied before the pick, because the pick itself can insert a
        // vertex. If a four-vertex outline grows to five and the drag is given up, PutBack returns
        // it to four.
        const Integer SavedCount = Polygon->SegmentCount;
        const TPolySegmentArray Saved = Polygon->Segments;
        auto PutBack = [&] { Polygon->SetSegments(Saved, SavedCount); };
        TProcessGraphicallyChoosePolygonVertex Chooser(Board, Polygon, View);
        bool Chose = false;
        // A drag given up puts the outline back before the robots hear of it, also taking
        // back a vertex the pick inserted.
        const bool Moved = RunInModifyBracket(*Polygon, [&] {
            // Covers an exception thrown by the pick or the drag; the ordinary ways out call
            // PutBack themselves.
            auto Failed = platform::ScopeFailure(PutBack);
            if (!Chooser.Execute() || Chooser.ChosenIndex < 0) {
                PutBack();
                return false;
            }
            // Chose is kept apart from the bracket's result: a drag given up after a pick returns
            // false but lets the loop offer another pick, while no pick at all ends the command.
            Chose = true;
            bool Done = false;
            if (Chooser.ArcChosen) {
                TProcessGraphicallyMovePolygonArc Mover(Board, Chooser.ChosenIndex, Polygon, View);
                Done = Mover.Execute();
            } else {
                TProcessGraphicallyMovePolygonVertex Mover(Board, Chooser.ChosenIndex, Polygon, View);
                Done = Mover.Execute();
            }
            if (!Done) PutBack();
            return Done;
        });
        if (!Chose) break;
        // Only a completed drag marks the board as modified; the redraw below also follows a drag
        // given up, to show the restored outline.
        if (Moved) Board->SetModified();
        View->InvalidatePrimitive(Polygon);
    }
}

void RegisterPolygonEditorCommands() {
    RegisterEditingCommand("PlacePolygonPlane", {}, [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board) return false;
        // The outcome of PlaceObject is not passed on, so the command answers true even when
        // nothing was placed; false means only that there was no board.
        PlaceObject(*Command.Board, Command.View, ePolyObject, Command.Parameters, 0);
        return true;
    });
    RegisterEditingCommand("MoveObject", "POLYGONVERTICES", [](const TServiceCommand& Command, std::string&) {
        // Unlike the placement command, this one also insists on a view, which EditPolygonVertices
        // needs for picking and redrawing.
        if (!Command.Board || !Command.View) return false;
        EditPolygonVertices(Command.Board, Command.View);
        return true;
    });
}

}  // namespace trazelle
