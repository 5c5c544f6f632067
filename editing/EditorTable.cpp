/*
 * Gives the editing behaviour that object kinds share and keeps the table that maps a kind number
 * to its editor. Callers fetch an editor by primitive or by kind and call its virtual operations,
 * so a base method such as the interactive placement runs the overrides of the kind for
 * positioning and for the later steps. The table must be made before a lookup can answer, and the
 * pointers it hands out are borrowed: they end when the table is freed.
 */
#include "editing/EditorTable.h"

#include "editing/BoardEditor.h"
#include "editing/ClipboardEditor.h"
#include "editing/DimensionEditors.h"
#include "editing/KindEditors.h"
#include "editing/OtherEditors.h"
#include "editing/PolygonEditor.h"
#include "editing/RoomEditor.h"
#include "editing/TrackEditors.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"
#include "services/render/GraphicalViewInterface.h"
#include "setup/preferences/SystemOptions.h"

namespace trazelle {

// ---- The base behaviour ----------------------------------------------------------------------

Byte TGraphicallyEditPrimitive::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    if (!Primitive.Board) return HitCode::None;
    Coord X1, Y1, X2, Y2;
    Primitive.GetBoundingRect(X1, Y1, X2, Y2);
    // The box test rejects distant points before the outline shapes are fetched. The two-pixel
    // tolerance below widens the shapes and not this box, so a point has to pass both tests.
    if (!PointInRealBox(X, Y, X1, Y1, X2, Y2)) return HitCode::None;
    const double T = View ? View->DeviceToBoard(2) : 0;
    for (TPrimShape& Shape : Primitive.GetOutlineShapeList()) {
        InflateShape(Shape, T);
        if (ShapeHitsPoint(Shape, X, Y)) return HitCode::Body;
    }
    return HitCode::None;
}

void TGraphicallyEditPrimitive::ToggleSelection(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    if (Primitive.GetSelected())
        Deselect(Primitive, View);
    else
        Select(Primitive, View);
}

void TGraphicallyEditPrimitive::Deselect(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    ChangeSelection(Primitive, View, false);
}

void TGraphicallyEditPrimitive::Select(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    ChangeSelection(Primitive, View, true);
}

// Does nothing when the layer is not shown in the view, the object kind is hidden, or the state is
// already the wanted one. This holds for deselecting too: an object on a hidden layer keeps its
// selection.
void TGraphicallyEditPrimitive::ChangeSelection(TPrimitive& Primitive, IPCBGraphicalViewInterface* View, bool State) {
    if (View && !View->GetLayerShown(Primitive.Layer)) return;
    if (IsObjectKindHidden(Primitive.ObjectId)) return;
    if (Primitive.GetSelected() == State) return;
    const bool OnBoard = Primitive.Board != nullptr && View;
    // The view is told before and after the change, so that both the old and the new look of the
    // primitive are repainted.
    if (OnBoard) View->InvalidatePrimitive(&Primitive);
    Primitive.SetSelected(State);
    if (OnBoard) View->InvalidatePrimitive(&Primitive);
}

bool TGraphicallyEditPrimitive::SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points,
                                                IPCBGraphicalViewInterface* /*View*/) {
    // The points are gathered in a list of their own and then appended, so hot spots already
    // collected from other primitives stay. The answer is that of GetConnectionPoints, even when a
    // full list drops some of the points.
    TCoordinates Own;
    const bool Answer = Primitive.GetConnectionPoints(Own);
    for (Integer I = 0; I < Own.Count; ++I) AddHotSpot(Points, Own.X[I], Own.Y[I], Own.Layer[I]);
    return Answer;
}

void TGraphicallyEditPrimitive::PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* /*View*/) {
    Primitive.Net = nullptr;
}

bool TGraphicallyEditPrimitive::MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    return RunLocationProcess(Primitive, View);
}

// A kind that needs no further input after positioning keeps these defaults; true lets the
// placement go on to the next step.
bool TGraphicallyEditPrimitive::PlacementStep1(TPrimitive&, IPCBGraphicalViewInterface*) { return true; }
bool TGraphicallyEditPrimitive::PlacementStep2(TPrimitive&, IPCBGraphicalViewInterface*) { return true; }
bool TGraphicallyEditPrimitive::PlacementStep3(TPrimitive&, IPCBGraphicalViewInterface*) { return true; }
bool TGraphicallyEditPrimitive::PlacementStep4(TPrimitive&, IPCBGraphicalViewInterface*) { return true; }

Integer TGraphicallyEditPrimitive::PlaceInteractively(TPrimitive& Primitive, Integer /*Mode*/,
                                                      IPCBGraphicalViewInterface* View) {
    PrepareForPlacement(Primitive, View);
    if (View) {
        View->LocationFromMouse();
        // Brings the reference point under the pointer before the location process starts. With
        // the pointer at 500 and the primitive at 200 it moves by 300.
        Primitive.MoveByXY(View->GetLocationX() - Primitive.GetX(), View->GetLocationY() - Primitive.GetY());
    }
    if (!MoveInteractively(Primitive, View)) return PlaceResult::Cancelled;
    // The steps run in order and the first false ends the chain, so a later step can rely on the
    // earlier ones being done. The primitive is neither removed nor restored here; the caller acts
    // on the result.
    if (!PlacementStep1(Primitive, View) || !PlacementStep2(Primitive, View) || !PlacementStep3(Primitive, View) ||
        !PlacementStep4(Primitive, View))
        return PlaceResult::StepFailed;
    return PlaceResult::Placed;
}

bool TGraphicallyEditPrimitive::EditAtPoint(TPrimitive& Primitive, Coord /*X*/, Coord /*Y*/,
                                            IPCBGraphicalViewInterface* View) {
    return MoveInteractively(Primitive, View);
}

bool TGraphicallyEditPrimitive::EditHandleAtPoint(TPrimitive&, Coord, Coord, IPCBGraphicalViewInterface*) {
    return false;
}

bool TGraphicallyEditPrimitive::IsEditableAt(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    if (!TGraphicallyEditBoard::IsLayerReachable(Primitive.Board, Primitive.Layer, View)) return false;
    return !Primitive.IsHidden();
}

bool TGraphicallyEditPrimitive::IsAtHandle(Coord X, Coord Y, Coord HX, Coord HY, IPCBGraphicalViewInterface* View) {
    if (!View) return X == HX && Y == HY;
    const double T = View->DeviceToBoard(4);
    return PointInRealBox(X, Y, HX - T, HY - T, HX + T, HY + T);
}

void TGraphicallyEditPrimitive::RotateHitCode(Byte& Code, double Angle) {
    // An angle of 90 gives N = 2, which takes code 6 over 8 to 7. An angle of 30 rounds to one
    // step, and 360 gives 8 steps, which the modulo turns into none.
    const Integer N = RoundToInt(Angle / 45.0);
    if (N <= 0) return;
    // The four handle codes turn in a cycle of four steps.
    for (Integer I = 0; I < N % 4; ++I) switch (Code) {
            case HitCode::AxisHandle: Code = HitCode::DiagonalHandle; break;
            case HitCode::AxisHandleTurned: Code = HitCode::DiagonalHandleTurned; break;
            case HitCode::DiagonalHandle: Code = HitCode::AxisHandleTurned; break;
            case HitCode::DiagonalHandleTurned: Code = HitCode::AxisHandle; break;
            default: return;
        }
}

void AddHotSpot(TCoordinates& Points, Coord X, Coord Y, TLayer Layer) {
    if (Points.Count >= TCoordinates::Capacity) return;
    Points.Add(X, Y, Layer);
}

// ---- The table -------------------------------------------------------------------------------

namespace {

constexpr Integer ConfinementRuleKind = 22;  // a room
std::array<std::unique_ptr<TGraphicallyEditPrimitive>, EditorTableSize> Table;
bool TableMade = false;

}  // namespace

void CreateEditorTable() {
    // A second call leaves the existing editors alone, so pointers already handed out stay valid.
    if (TableMade) return;
    // Runs over kinds 1 to 78, which leaves the first and last entries null.
    for (Integer Kind = 1; Kind < EditorTableSize - 1; ++Kind) {
        std::unique_ptr<TGraphicallyEditPrimitive> E;
        switch (Kind) {
            case eArcObject: E = std::make_unique<TGraphicallyEditArc>(); break;
            case eViaObject: E = std::make_unique<TGraphicallyEditVia>(); break;
            case eTrackObject: E = std::make_unique<TGraphicallyEditTrack>(); break;
            case eBoardKind: E = std::make_unique<TGraphicallyEditBoard>(); break;
            case eFillObject: E = std::make_unique<TGraphicallyEditFill>(); break;
            case eTextObject: E = std::make_unique<TGraphicallyEditText>(); break;
            case ePadObject: E = std::make_unique<TGraphicallyEditPad>(); break;
            case eConnectionObject: E = std::make_unique<TGraphicallyEditConnection>(); break;
            case eNetObject: E = std::make_unique<TGraphicallyEditNet>(); break;
            case eCoordinateKind: E = std::make_unique<TGraphicallyEditCoordinate>(); break;
            case eComponentObject: E = std::make_unique<TGraphicallyEditComp>(); break;
            case ePolyObject: E = std::make_unique<TGraphicallyEditPoly>(); break;
            // Of the rule kinds, the room has its own editor; a rule kind with no case here goes
            // to the default branch.
            case eFirstRuleKind + ConfinementRuleKind:
                E = std::make_unique<TGraphicallyEditConfinementConstraint>();
                break;
            case eGroupKind: E = std::make_unique<TGraphicallyEditGroup>(); break;
            case eClipboardKind: E = std::make_unique<TGraphicallyEditClipboard>(); break;
            default:
                // The ten kinds from the first dimension kind on get their editor from the
                // dimension factory. Other kinds without a case get the base editor instead of
                // null, so their callers still find the shared behaviour.
                if (Kind >= eFirstDimensionKind && Kind < eFirstDimensionKind + 10)
                    E = CreateDimensionEditor(Kind);
                else
                    E = std::make_unique<TGraphicallyEditPrimitive>();
                break;
        }
        Table[std::size_t(Kind)] = std::move(E);
    }
    TableMade = true;
}

// Pointers obtained from EditorOfKind or EditorOf must not be used after this. Clearing the flag
// allows the table to be made again.
void FreeEditorTable() {
    for (auto& E : Table) E.reset();
    TableMade = false;
}

bool EditorTableCreated() { return TableMade; }

TGraphicallyEditPrimitive* EditorOfKind(Integer Kind) {
    if (Kind < 0 || Kind >= EditorTableSize) return nullptr;
    return Table[std::size_t(Kind)].get();
}

TGraphicallyEditPrimitive* EditorOf(const TPrimitive& Primitive) {
    // The mask drops the bits above the low seven: 130 reads entry 2. Masked values from 80 to 127
    // lie outside the table and give null.
    return EditorOfKind(Primitive.GetObjectKind() & 0x7F);
}

}  // namespace trazelle
