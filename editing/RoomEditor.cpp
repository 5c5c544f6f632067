/*
 * Lets the user hit, snap to, place, move, resize and reshape rooms, and registers the commands
 * for it. A room is one kind of rule object, so the editor's methods narrow their primitive with
 * AsRoom before using room data. Resizing and reshaping run a process inside RunInModifyBracket,
 * whose answer tells whether the change was kept. Moving an enabled room gathers its contents into
 * a temporary group, while reshaping works on a temporary polygon that is copied from the room and
 * back. Rule scopes are compiled again before a move and after a placement.
 */
#include "editing/RoomEditor.h"

#include "editing/ChooseLocation.h"
#include "editing/DynamicReconnector.h"
#include "editing/EditingCommands.h"
#include "editing/KindEditors.h"
#include "editing/Location.h"
#include "editing/OutlineEditProcesses.h"
#include "editing/PlaceObject.h"
#include "editing/PolyShapePlacement.h"
#include "editing/PolygonOutlineProcesses.h"
#include "formats/DefaultPrimitives.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/EditAccess.h"
#include "model/primitives/Polyobj.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "rules/RoomRules.h"
#include "rules/RuleKinds.h"
#include "rules/RuleScopes.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"

#include <memory>
#include <vector>

namespace trazelle {

namespace {

constexpr Integer EditActionSelect = 4;
constexpr Coord PlacedRoomSide = 100000;  // 10 mil

// Other rules share eRuleObject, so the id alone does not prove a room; the dynamic_cast decides.
// Null goes in and comes out as null.
TConfinementConstraint* AsRoom(TPrimitive* P) {
    return P && P->ObjectId == eRuleObject ? dynamic_cast<TConfinementConstraint*>(P) : nullptr;
}

bool HasArc(const TConfinementConstraint& R) { return PolySegmentsHaveArc(R.GetOutline(), R.VertexCount); }

// The answer is a position in the handle tables, not a resize mode: handle 1, the corner (X1, Y2),
// has hit code 8 and mode 6.
Integer RoomHandleAt(const TConfinementConstraint& R, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    return OutlineHandleUnder(R.Vertices, R.VertexCount, X, Y, View);
}

void CompileScopes(TBoard& Board) { RuleScopes().CompileBoard(Board); }

void ShowInViews(TBoard& Board, TPrimitive& P) {
    ViewServices().Notify(Board, P, TViewNotice::Show, 0, 0);
    ViewManagerServices().RepaintPrimitive(Board, P);
}

}  // namespace

// ---- The editor --------------------------------------------------------------------------------------

Byte TGraphicallyEditConfinementConstraint::HitTest(TPrimitive& Primitive, Coord X, Coord Y,
                                                    IPCBGraphicalViewInterface* View) {
    TConfinementConstraint* R = AsRoom(&Primitive);
    if (!R || !R->Board || R->VertexCount <= 0) return HitCode::None;
    Coord X1, Y1, X2, Y2;
    R->GetBoundingRect(X1, Y1, X2, Y2);
    if (!PointInRealBox(X, Y, X1, Y1, X2, Y2)) return HitCode::None;
    // Handles come before the outline test because they sit on the bounding box: an L-shaped room
    // has a corner handle where there is no room body. Rooms with arcs have no handles, as scaling
    // would detach the arcs.
    if (!HasArc(*R)) {
        if (const Integer H = RoomHandleAt(*R, X, Y, View); H >= 0) return OutlineHandleHitCode[H];
    }
    return PointInPolySegments(R->GetOutline(), R->VertexCount, X, Y) ? HitCode::Body : HitCode::None;
}

bool TGraphicallyEditConfinementConstraint::SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points,
                                                            IPCBGraphicalViewInterface*) {
    Coord X1, Y1, X2, Y2;
    Primitive.GetBoundingRect(X1, Y1, X2, Y2);
    // The hot spots are the corners of the bounding box, not the room's vertices, so for a room
    // that is not a rectangle some may lie off its outline.
    for (const TPoint P : {TPoint{X1, Y1}, TPoint{X1, Y2}, TPoint{X2, Y1}, TPoint{X2, Y2}})
        AddHotSpot(Points, P.X, P.Y, Primitive.Layer);
    return true;
}

void TGraphicallyEditConfinementConstraint::PrepareForPlacement(TPrimitive& Primitive,
                                                                IPCBGraphicalViewInterface* View) {
    TGraphicallyEditPrimitive::PrepareForPlacement(Primitive, View);
    TConfinementConstraint* R = AsRoom(&Primitive);
    if (!R) return;
    Coord X1, Y1, X2, Y2;
    R->GetBoundingRect(X1, Y1, X2, Y2);
    // Only the lower-left corner of the old box survives: from (50000, 20000) the room becomes a
    // square reaching (150000, 120000), which PlacementStep1 then resizes.
    R->SetRectangle(X1, Y1, X1 + PlacedRoomSide, Y1 + PlacedRoomSide);
    // The place command gave it the view's current layer: a room lies on the top or the bottom.
    R->SetRoomLayer(R->Layer);
    if (R->Board) R->Board->MakeRuleNameUnique(R);
    // Disabled, the room follows the cursor without the components inside it.
    R->SetEnabled(false);
}

bool TGraphicallyEditConfinementConstraint::MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    TConfinementConstraint* R = AsRoom(&Primitive);
    if (!R || !R->Board || !View) return false;
    TBoard& Board = *R->Board;
    CompileScopes(Board);
    // A disabled room, as PrepareForPlacement leaves it, takes the plain move; nothing is
    // collected.
    if (!R->GetEnabled()) return TGraphicallyEditPrimitive::MoveInteractively(Primitive, View);
    std::vector<TPrimitive*> Components, Routing;
    CollectComponentsInRoom(false, true, Board, *R, Components, Routing);
    // The group only carries the room and what it holds along: it is not on the board, and
    // its container holds them without owning them.
    TGroup Group;
    Group.SetBoard(&Board);
    Group.X = R->GetX();
    Group.Y = R->GetY();
    Group.AddPrimitive(R);
    for (TPrimitive* P : Components) Group.AddPrimitive(P);
    for (TPrimitive* P : Routing) Group.AddPrimitive(P);
    // The rectangle is worked out once the last member is in, so that it covers them all.
    Group.UpdateBoundingRectangle();
    // Declared after Group and before Process, this runs once Process is gone and while Group
    // still exists, so the members are detached before the group is destroyed, also when an
    // exception ends the move.
    auto Release = platform::ScopeExit([&] {
        Group.RemoveAllPrimitives();
        Group.SetBoard(nullptr);
    });
    // Each member, the room among them, is bracketed once by the process.
    TDynamicReconnector Process(&Board, &Group, View);
    Process.ContainsComponents = !Components.empty();
    const bool Moved = Process.Execute();
    R->SetSelected(false);
    return Moved;
}

bool TGraphicallyEditConfinementConstraint::PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    TConfinementConstraint* R = AsRoom(&Primitive);
    if (!R || !View) return false;
    // The square's lower-left corner is dragged; the corner opposite stays.
    return RunInModifyBracket(*R, [&] {
        // Mode 4 is the corner (X1, Y1): with a square from (0, 0) to (100000, 100000), dragging
        // it to (-300000, -100000) gives a room 400000 by 200000.
        TGraphicallyEditRoomAttribute Process(R->Board, 4, R, View);
        return Process.Execute();
    });
}

Integer TGraphicallyEditConfinementConstraint::PlaceInteractively(TPrimitive& Primitive, Integer Mode,
                                                                  IPCBGraphicalViewInterface* View) {
    const Integer Answer = TGraphicallyEditPrimitive::PlaceInteractively(Primitive, Mode, View);
    if (TConfinementConstraint* R = AsRoom(&Primitive); R && Answer == PlaceResult::Placed) {
        // The scope depends on the final outline, so it is set only after the base class has
        // finished; any answer but Placed leaves scope and name alone.
        R->SetScopeFromOutline(R->Board);
        if (R->Board) R->Board->MakeRuleNameUnique(R);
    }
    return Answer;
}

bool TGraphicallyEditConfinementConstraint::EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y,
                                                        IPCBGraphicalViewInterface* View) {
    TConfinementConstraint* R = AsRoom(&Primitive);
    if (!R || !R->Board) return false;
    if (!HasArc(*R)) {
        if (const Integer H = RoomHandleAt(*R, X, Y, View); H >= 0) return ResizeRoom(*R, OutlineHandleMode[H], View);
    }
    return TGraphicallyEditPrimitive::EditAtPoint(Primitive, X, Y, View);
}

bool ResizeRoom(TConfinementConstraint& Room, Byte Mode, IPCBGraphicalViewInterface* View) {
    if (!View || !Room.Board || HasArc(Room)) return false;
    const bool Done = RunInModifyBracket(Room, [&] {
        TGraphicallyEditRoomAttribute Process(Room.Board, Mode, &Room, View);
        return Process.Execute();
    });
    View->InvalidatePrimitive(&Room);
    return Done;
}

// ---- The room commands on outlines ------------------------------------------------------------------

bool DefineRoomOutline(TConfinementConstraint& Room, IPCBGraphicalViewInterface* View) {
    TBoard* Board = Room.Board;
    if (!Board || !View) return false;
    Coord X = 0, Y = 0;
    if (!ChooseLocationInView(Board, View, "Choose starting point.", X, Y)) return false;
    // Cancelling the start point returns before this, with the room untouched; from here on its
    // old outline is being overwritten. A count of 0 means that only the start point exists.
    Room.Vertices[0] = TPolySegment{};
    Room.Vertices[0].Vx = X;
    Room.Vertices[0].Vy = Y;
    Room.VertexCount = 0;
    TProcessGraphicallyPlaceRoom Place(Board, View, &Room);
    return Place.Execute();
}

TConfinementConstraint* PlacePolygonalRooms(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board || !View) return nullptr;
    const TPrimitive* Default = ModuleDefaultPrimitive(eRuleObject);
    // The cast only satisfies AsRoom's parameter; the default is not written to. This check is
    // also what justifies the static_cast on the copy below.
    if (!AsRoom(const_cast<TPrimitive*>(Default))) return nullptr;
    TConfinementConstraint* Last = nullptr;
    // The loop ends only when choosing a start point is cancelled, and then answers the last room
    // added, or null when there was none.
    for (;;) {
        Coord X = 0, Y = 0;
        if (!ChooseLocationInView(Board, View, "Choose starting point.", X, Y)) return Last;
        // The default room stays as it is: the outline is drawn on a copy of it.
        std::unique_ptr<TPrimitive> Work = Default->Replicate(true);
        Work->SetBoard(Board);
        auto& Room = static_cast<TConfinementConstraint&>(*Work);
        Room.Vertices = {};
        Room.Vertices[0].Vx = X;
        Room.Vertices[0].Vy = Y;
        Room.VertexCount = 0;
        bool Committed = false;
        {
            // The inner block destroys the process before the room it works on is finished and
            // handed to the board.
            TProcessGraphicallyPlaceRoom Place(Board, View, &Room);
            Committed = Place.Execute();
        }
        // Two vertices enclose no area. The copy is dropped with Work, and the user is asked for
        // another start point.
        if (!Committed || Room.VertexCount < 3) continue;
        Room.SetEnabled(true);
        Room.SetSelectedBit(false);
        Room.Validate();
        Room.SetScopeFromOutline(Board);
        // Ownership leaves Work here, so everything after this goes through Added and not through
        // Room. A null answer means no room was added.
        TPrimitive* Added = Board->AddNewPrimitive(std::move(Work));
        if (!Added) continue;
        Board->MakeRuleNameUnique(Added);
        ShowInViews(*Board, *Added);
        // Permission is checked before Clear, so the old selection survives when the new room may
        // not be selected.
        if (Board->Selection && CanEditPrimitive(Added, EditActionSelect)) {
            Board->Selection->Clear();
            Added->SetSelected(true);
        }
        CompileScopes(*Board);
        Last = AsRoom(Added);
    }
}

void EditRoomVertices(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board || !View) return;
    TConfinementConstraint* Room = nullptr;
    // Only a room-definition rule is taken; a click on anything else asks again.
    while (!Room) {
        Coord X = 0, Y = 0;
        if (!ChooseLocationInView(Board, View, "Choose a room.", X, Y)) return;
        Room = AsRoom(Board->FindObjectAt(X, Y, MakeObjectSet({eRuleObject}), LayerSet::All(), 1));
    }
    // The outline is edited on a polygon that is not on the board, the room hidden meanwhile.
    TPoly Outline;
    Outline.PolygonType = ptPolygon;
    Outline.Layer = Room->Layer;
    Outline.SetBoard(Board);
    auto TakeRoomOutline = [&] {
        Outline.Segments = Room->Vertices;
        Outline.SegmentCount = Room->VertexCount;
    };
    TakeRoomOutline();
    Room->SetVisible(false);
    ViewManagerServices().RepaintPrimitive(*Board, *Room);
    ViewManagerServices().UpdateNow(*Board);
    // Shows the room again on every way out, and takes Outline off the board before Outline itself
    // is destroyed.
    auto Show = platform::ScopeExit([&] {
        Room->SetVisible(true);
        ViewManagerServices().RepaintPrimitive(*Board, *Room);
        Outline.SetBoard(nullptr);
    });
    for (;;) {
        // The chooser may insert vertices, but only into Outline. If the drag is then cancelled,
        // TakeRoomOutline discards them and the room never sees them.
        TProcessGraphicallyChoosePolygonOutlineVertex Chooser(Board, &Outline, View);
        if (!Chooser.Execute() || Chooser.ChosenIndex < 0) break;
        const bool Moved = RunInModifyBracket(*Room, [&] {
            if (Chooser.ArcChosen) {
                TProcessGraphicallyMovePolygonArc Mover(Board, Chooser.ChosenIndex, &Outline, View);
                if (!Mover.Execute()) return false;
            } else {
                TProcessGraphicallyMovePolygonLine Mover(Board, Chooser.ChosenIndex, &Outline, View);
                if (!Mover.Execute()) return false;
            }
            // SetOutline's answer becomes the bracket's, so an outline it refuses counts as no
            // move and the board is not marked modified.
            return Room->SetOutline(Outline.Segments, Outline.SegmentCount);
        });
        if (Moved) Board->SetModified();
        // A cancelled drag leaves the room as it was; the next pick starts from it again.
        TakeRoomOutline();
    }
}

void RegisterRoomEditorCommands() {
    // PlaceRoom is registered twice, told apart by the second argument. True means the command was
    // handled, not that a room was placed: the result of PlaceObject is ignored, and a cancelled
    // placement still answers true.
    RegisterEditingCommand("PlaceRoom", {}, [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board) return false;
        PlaceObject(*Command.Board, Command.View, eRuleObject, Command.Parameters, 0);
        CompileScopes(*Command.Board);
        return true;
    });
    RegisterEditingCommand("PlaceRoom", "POLYGONAL_ROOM", [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board || !Command.View) return false;
        PlacePolygonalRooms(Command.Board, Command.View);
        return true;
    });
    RegisterEditingCommand("MoveObject", "ROOM_VERTICES", [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board || !Command.View) return false;
        EditRoomVertices(Command.Board, Command.View);
        return true;
    });
}

}  // namespace trazelle
