/*
 * Moves, rotates and flips the board's selected objects as one set. TransformedSet gathers the
 * objects; each change then runs between BeginObjectChange and EndObjectChange so that listeners
 * hear of it. MoveSelection weighs the selection: a small one follows the cursor as a temporary
 * group, while a large one, or one with the board outline, is represented by a box whose recorded
 * TBoxTransform is afterwards applied to each object. Rotation and flip go through TransformEach,
 * which adds progress and repainting. The user-facing moves, turns and flips first pass the check
 * for locked objects.
 */
#include "editing/SelectionTransforms.h"

#include "editing/ChooseLocation.h"
#include "editing/DynamicReconnector.h"
#include "editing/EditingCommands.h"
#include "editing/GraphicalEdit.h"
#include "editing/ValuePrompts.h"
#include "model/base/MessageBoxes.h"
#include "model/base/ParameterValueTexts.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ProgressServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace trazelle {

namespace {

// The kinds a transform changes (nets and classes are not placed anywhere).
constexpr ObjectSet TransformedObjects =
    MakeObjectSet({eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject, eConnectionObject,
                   eComponentObject, ePolyObject, eDimensionObject, eCoordinateObject, eRuleObject});

// Takes the place of EndObjectChange for an object whose change is given up; sending both would
// close one bracket twice.
void CancelChange(TPrimitive& P) { DispatchPCBEvent(&P, nullptr, TPCBEventCode::ModifyCancelled, nullptr); }

// The selected top-level objects of the transformed kinds, in selection order.
std::vector<TPrimitive*> TransformedSet(const TBoard& Board) {
    std::vector<TPrimitive*> Set;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            // Objects inside a group are left out because their owner carries them along; listing
            // both would transform the member twice.
            if (P->GetSelected() && P->IsTopLevelObject()) Set.push_back(P);
        },
        TransformedObjects, LayerSet::Range(1, LastObjectLayer), 0);
    return Set;
}

// The outline's kind is not among TransformedObjects, so a selected outline has to be fetched
// separately.
TBoardOutline* SelectedOutline(const TBoard& Board) {
    TBoardOutline* Outline = Board.BoardOutline.get();
    return Outline && Outline->GetSelected() ? Outline : nullptr;
}

// The extent of the objects' paint rectangles; false for none.
bool ExtentOf(const std::vector<TPrimitive*>& Objects, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    bool Any = false;
    for (const TPrimitive* P : Objects) {
        Coord A1, B1, A2, B2;
        P->GetPaintRectangle(A1, B1, A2, B2);
        // An inverted rectangle means nothing to paint and would spoil the extent, so it is
        // skipped. If no object has a usable one, the corners are left untouched and the answer is
        // false.
        if (A1 > A2 || B1 > B2) continue;
        // The first rectangle sets the corners, so the zeros the callers start with never count as
        // part of the extent.
        if (!Any) {
            X1 = A1, Y1 = B1, X2 = A2, Y2 = B2;
            Any = true;
        } else {
            X1 = std::min(X1, A1), Y1 = std::min(Y1, B1), X2 = std::max(X2, A2), Y2 = std::max(Y2, B2);
        }
    }
    return Any;
}

// Changes each object (its own change bracket, validated after), under a progress run; the
// views are told object by object, or refreshed once for more than 500.
template <class F>
void TransformEach(TBoard& Board, const std::vector<TPrimitive*>& Objects, const char* Caption, F&& Change) {
    const bool Large = Objects.size() > static_cast<std::size_t>(BoxMoveThreshold);
    if (Large) ViewServices().RefreshSelectionDisplay(Board);
    // A small set is repainted before the change and again after it, covering both the old and the
    // new place of each object.
    if (!Large)
        for (TPrimitive* P : Objects) ViewManagerServices().RepaintPrimitive(Board, *P);
    PercentBegin(Caption);
    PercentSetTotal(static_cast<Integer>(Objects.size()));
    for (TPrimitive* P : Objects) {
        PercentStep();
        BeginObjectChange(*P);
        Change(*P);
        P->Validate();
        EndObjectChange(*P);
        if (!Large) ViewManagerServices().RepaintPrimitive(Board, *P);
    }
    PercentEnd();
    if (Large) ViewManagerServices().RedrawAll(Board);
}

// The kinds that MoveSelection casts to TGroup to count their children.
bool IsCountedGroup(const TPrimitive& P) {
    return P.ObjectId == eComponentObject || P.ObjectId == ePolyObject || P.ObjectId == eDimensionObject ||
           P.ObjectId == eCoordinateObject || P.ObjectId == eBoardOutlineObject;
}

}  // namespace

void BeginObjectChange(TPrimitive& P) {
    // The object's own bracket opens before the event goes out; EndObjectChange likewise closes it
    // before its event.
    P.BeginModify();
    DispatchPCBEvent(&P, nullptr, TPCBEventCode::BeginModify, nullptr);
}

void EndObjectChange(TPrimitive& P) {
    P.EndModify();
    DispatchPCBEvent(&P, nullptr, TPCBEventCode::EndModify, nullptr);
}

// ---- The box ---------------------------------------------------------------------------------------------

void TBoxTransform::Apply(TPrimitive& Object) const {
    const Coord DX = EndX - StartX, DY = EndY - StartY;
    // The order matters: the turn and the mirrors use the end point, so the object must be carried
    // there first. With start (100, 100), end (300, 100) and a turn of 180, a point at (150, 100)
    // moves to (350, 100) and turns to (250, 100); MirrorX about 300 then puts it back at (350,
    // 100).
    if (DX != 0 || DY != 0) Object.MoveByXY(DX, DY);
    if (Angle != 0) Object.RotateAroundXY(EndX, EndY, Angle);
    if (MirrorX) Object.Mirror(EndX, 0);
    if (MirrorY) Object.Mirror(EndY, 1);
    if (Flip) Object.FlipLayer();
    Object.Validate();
}

bool RunBoxTransform(TBoard& Board, IPCBGraphicalViewInterface& View, Coord X1, Coord Y1, Coord X2, Coord Y2,
                     bool ContainsComponents, TBoxTransform& T) {
    // A temporary fill stands for the whole selection while the user moves it, so no selected
    // object is touched here. T is filled in even when the user gives up; callers must look at the
    // answer before applying it.
    TFill Box;
    Box.Layer = eTopLayer;
    Box.X1 = X1, Box.Y1 = Y1, Box.X2 = X2, Box.Y2 = Y2;
    Box.SetBoard(&Board);
    bool Committed = false;
    {
        TGraphicallyEditLargeSelectionLocation Process(&Board, &View, &Box);
        Process.ContainsComponents = ContainsComponents;
        // The reference point is the box's position plus the grab offset, taken the same way
        // before and after Execute, so that the difference is the distance moved.
        T.StartX = Box.GetX() + Process.GrabOffsetX;
        T.StartY = Box.GetY() + Process.GrabOffsetY;
        Committed = Process.Execute();
        T.EndX = Box.GetX() + Process.GrabOffsetX;
        T.EndY = Box.GetY() + Process.GrabOffsetY;
        T.MirrorX = Process.MirroredX;
        T.MirrorY = Process.MirroredY;
        T.Flip = Process.Flipped;
    }
    // The user's own turn, without what the mirrors did to the box's angle: undo the mirrors,
    // read the angle, put them back.
    auto Unmirror = [&] {
        if (T.MirrorX) Box.Mirror(T.EndX, 0);
        if (T.MirrorY) Box.Mirror(T.EndY, 1);
        if (T.Flip) Box.FlipLayer();
    };
    Unmirror();
    T.Angle = Box.Rotation;
    // One lambda serves to undo and to restore because each mirror, and the layer flip, is its own
    // inverse.
    Unmirror();
    // Box is a local object, so it is detached from the board before it goes out of scope.
    Box.SetBoard(nullptr);
    return Committed;
}

// ---- Locks ---------------------------------------------------------------------------------------------

bool SelectionHasNoLockedPrimitive(const TBoard& Board) {
    bool Locked = false;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            // Looks at members as well as top-level objects, so a selected locked object inside a
            // group also raises the question.
            if (!Locked && P->GetSelected() && !P->GetMoveable()) Locked = true;
        },
        AllObjects, LayerSet::Range(1, LastObjectLayer), 0);
    return !Locked;
}

bool ConfirmLockedSelection() { return ConfirmYesNo("This selection contains locked primitives. Continue?"); }

namespace {

// The user is asked only when a locked object was found; a refusal stops the command before
// anything has changed.
bool LockedCheckPasses(const TBoard& Board) { return SelectionHasNoLockedPrimitive(Board) || ConfirmLockedSelection(); }

// Moves the selection's objects together with the cursor (with the dynamic reconnector's
// links), each between its begin-modify and exactly one end-modify or modify-cancelled event.
void MoveSmallSelection(IPCBGraphicalViewInterface& View, TBoard& Board, const std::vector<TPrimitive*>& Objects,
                        Coord GrabX, Coord GrabY, bool ContainsComponents) {
    TGroup Group;
    for (TPrimitive* P : Objects) Group.AddPrimitive(P);
    Group.X = GrabX;
    Group.Y = GrabY;
    Group.Validate();
    // Set again after Validate so that the group's reference is the grab point, whatever Validate
    // makes of X and Y.
    Group.X = GrabX;
    Group.Y = GrabY;
    Group.SetBoard(&Board);
    // Each object is opened before the process starts, since the members move while it runs.
    for (TPrimitive* P : Objects) BeginObjectChange(*P);
    bool Moved = false;
    {
        // The reconnector shows how the moving objects' nets will connect; the members'
        // brackets are this function's.
        TDynamicReconnector Process(&Board, &Group, &View);
        Process.ContainsComponents = ContainsComponents;
        // Without this the process would open and close brackets for the members in addition to
        // the ones here.
        Process.BracketsMembers = false;
        Moved = Process.Execute();
    }
    for (TPrimitive* P : Objects) {
        if (Moved)
            EndObjectChange(*P);
        else
            CancelChange(*P);
        ViewManagerServices().RepaintPrimitive(Board, *P);
    }
    // The group only borrows the board's objects, so it is emptied before it is destroyed.
    Group.RemoveAllPrimitives();
}

}  // namespace

void MoveSelection(IPCBGraphicalViewInterface& View, TBoard& Board, Coord GrabX, Coord GrabY) {
    if (!LockedCheckPasses(Board)) return;
    Integer Count = 0;
    bool ContainsComponents = false;
    for (const TPrimitive* P : TransformedSet(Board)) {
        if (Count >= BoxMoveThreshold) break;
        ++Count;
        if (P->ObjectId == eComponentObject) ContainsComponents = true;
        if (IsCountedGroup(*P)) {
            // A group weighs as much as its content: a component with 10 children adds 1 + 10 + 2
            // = 13. Capping the children at the threshold, together with the break above, keeps
            // Count from growing beyond about twice the threshold.
            Count += std::min<Integer>(static_cast<const TGroup*>(P)->ChildCount(), BoxMoveThreshold);
            if (P->ObjectId == eComponentObject) Count += 2;
        }
    }
    if (Count < BoxMoveThreshold && !SelectedOutline(Board)) {
        std::vector<TPrimitive*> Objects = TransformedSet(Board);
        // Connection lines do not move on their own here; a selection of nothing else ends without
        // a move.
        Objects.erase(std::remove_if(Objects.begin(), Objects.end(),
                                     [](const TPrimitive* P) { return P->ObjectId == eConnectionObject; }),
                      Objects.end());
        if (!Objects.empty()) MoveSmallSelection(View, Board, Objects, GrabX, GrabY, ContainsComponents);
        return;
    }
    // The box path works out its own reference point, so GrabX and GrabY are not used from here
    // on.
    MoveLargeSelection(View, Board, ContainsComponents);
}

void MoveLargeSelection(IPCBGraphicalViewInterface& View, TBoard& Board, bool ContainsComponents) {
    std::vector<TPrimitive*> Objects = TransformedSet(Board);
    TBoardOutline* Outline = SelectedOutline(Board);
    // Holds the outline too, so it counts in the box's extent and is transformed with the rest.
    std::vector<TPrimitive*> Measured = Objects;
    if (Outline) Measured.push_back(Outline);
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    if (!ExtentOf(Measured, X1, Y1, X2, Y2)) return;
    TBoxTransform T;
    // Giving up returns before any object is hidden or opened for change.
    if (!RunBoxTransform(Board, View, X1, Y1, X2, Y2, ContainsComponents, T)) return;
    SetWaitCursor();
    ViewServices().RefreshSelectionDisplay(Board);
    // Hidden first, so that no view draws an object at its old place while others moved.
    for (TPrimitive* P : Objects) P->SetVisible(false);
    for (TPrimitive* P : Measured) {
        BeginObjectChange(*P);
        T.Apply(*P);
        EndObjectChange(*P);
        P->SetVisible(true);
    }
    ViewManagerServices().RedrawAll(Board);
    SetArrowCursor();
}

void RotateSelection(IPCBGraphicalViewInterface* View, TBoard& Board, const std::string& Parameters) {
    if (!LockedCheckPasses(Board)) return;
    double Angle = 0;
    std::string Text;
    // A given "Rotation" suppresses the question; text that cannot be read as a number ends the
    // command instead of asking.
    if (GetParameter(Parameters, "Rotation", Text)) {
        if (!ReadReal(Text, Angle)) return;
    } else if (!AskRotationAngle(Angle)) {
        return;
    }
    if (Angle == 0) return;
    Coord CX = 0, CY = 0;
    std::string TX, TY;
    if (GetParameter(Parameters, "Location.X", TX) && GetParameter(Parameters, "Location.Y", TY)) {
        ReadCoordText(Board.IsImperialUnits(), TX, CX);
        ReadCoordText(Board.IsImperialUnits(), TY, CY);
        // The given location counts from the board's origin, while RotateAroundXY takes absolute
        // coordinates: with the origin at 1000, a location of 250 becomes 1250. A point chosen
        // with the cursor gets no such shift.
        CX += Board.OriginX;
        CY += Board.OriginY;
    } else if (!View || !ChooseLocation(&Board, View, CX, CY, "Select Reference Point")) {
        return;
    }
    SetWaitCursor();
    TransformEach(Board, TransformedSet(Board), "Rotate selection...",
                  [&](TPrimitive& P) { P.RotateAroundXY(CX, CY, Angle); });
    SetArrowCursor();
}

void FlipSelection(TBoard& Board, Integer Kind) {
    if (Kind != 0 && Kind != 1) return;
    if (!LockedCheckPasses(Board)) return;
    SetWaitCursor();
    const std::vector<TPrimitive*> Objects = TransformedSet(Board);
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    if (ExtentOf(Objects, X1, Y1, X2, Y2)) {
        // The axis runs through the middle of the common extent, so the set stays in its place:
        // from 100 to 300 the axis is 200, and a point at 120 goes to 280. Adding as double avoids
        // overflow of two large coordinates.
        const Coord Axis = Kind == 0 ? RoundToInt((double(X1) + X2) / 2) : RoundToInt((double(Y1) + Y2) / 2);
        TransformEach(Board, Objects, "Flip selection...", [&](TPrimitive& P) { P.Mirror(Axis, Kind); });
    }
    SetArrowCursor();
}

void RegisterSelectionTransformCommands() {
    RegisterEditingCommand("RotateSelectedObjects", {}, [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board) return false;
        RotateSelection(Command.View, *Command.Board, Command.Parameters);
        return true;
    });
    RegisterEditingCommand("FlipSelectedObjects", {}, [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board) return false;
        // No axis is the horizontal flip; the process refuses any other word before it comes here.
        FlipSelection(*Command.Board, Command.Keyword == "VERTICAL" ? 1 : 0);
        return true;
    });
    RegisterEditingCommand("MoveObject", "SELECTION", [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board || !Command.View) return false;
        Coord X = 0, Y = 0;
        // The chosen point becomes the grab point of the move; giving it up still answers true, as
        // the command was handled.
        if (ChooseLocation(Command.Board, Command.View, X, Y, "Move Selection"))
            MoveSelection(*Command.View, *Command.Board, X, Y);
        return true;
    });
}

}  // namespace trazelle
