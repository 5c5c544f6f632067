/*
 * Runs the interactive placing, moving and handle editing of dimensions, with a shared editor and
 * one subclass for each form of dimension. Placing resets the references through
 * PrepareForPlacement and PrepareKind, then runs one process after another, either as a fixed
 * chain of steps or as the open-ended loop of CollectReferences. Hit tests and clicks both ask
 * Handles for the grips at the current layout, and a click passes the chosen grip's action and
 * index to RunHandle. Processes report a wish to go back through the dimension's StepBack flag,
 * which the loop reads after each pick.
 */
#include "editing/DimensionEditors.h"

#include "editing/AttributeEdit.h"
#include "editing/DimensionProcesses.h"
#include "editing/EditingCommands.h"
#include "editing/PlaceObject.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimAngular.h"
#include "model/dimensions/DimLeader.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/DimOriginal.h"
#include "model/dimensions/DimRadial.h"
#include "model/dimensions/Dimension.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"

#include <memory>

namespace trazelle {

namespace {

using A = TDimensionHandleAction;

// Nil for a primitive that is not a dimension; the entry points below test for it and then refuse
// or fall back to the general behaviour.
TDimension* AsDimension(TPrimitive& P) { return dynamic_cast<TDimension*>(&P); }

// The index is not checked here, so callers must keep it within 0 to References_Count - 1.
TPoint ReferencePoint(TDimension& D, Integer Index) {
    TPoint P;
    D.GetReferencePoint(Index, P.X, P.Y);
    return P;
}

// Works from a reference record instead of an index, which suits the records a positioner holds,
// such as Ref0 and Ref1.
TPoint RecordPoint(const TDimension& D, const TDimensionReference& R) {
    TPoint P;
    D.GetReferenceRecordPoint(R, P.X, P.Y);
    return P;
}

// The direction of To seen from From, degrees.
double Direction(const TPoint& From, const TPoint& To) { return AngleOfPoint(To.X, To.Y, From.X, From.Y); }

// The dimension laid out, then its positioner's points recomputed; nil when the positioner is
// not of the kind.
template <class TKindPositioner>
TKindPositioner* PreparedPositioner(TDimension& D) {
    // The order matters: the layout is brought up to date before the positioner computes its
    // points. Callers copy points out of the positioner at once and keep no pointer to it.
    D.Validate();
    auto* P = dynamic_cast<TKindPositioner*>(D.GetPositioner());
    if (P) P->Prepare();
    return P;
}

// The start of an extension line: the reference point set back towards its foot by the pick
// gap.
TPoint ExtensionStart(const TPositioner& P, const TDimension& D, const TDimensionReference& R, const TPoint& Foot) {
    TPoint S = RecordPoint(D, R);
    // ExtendPoint changes S in place along the line from Foot, and the minus sign turns
    // lengthening into shortening. With Foot at (0, 0), the reference at (0, 100) and a gap of 10,
    // S ends at (0, 90).
    TPositioner::ExtendPoint(Foot, S, -P.GetPickGap(R));
    return S;
}

// Guarantees at least Count references and blanks the first Count of them. References past Count
// are left alone: with Count 2, a dimension that has none gets two, and one that has three keeps
// its third as it was.
void EmptyReferences(TDimension& D, Integer Count) {
    while (D.References_Count < Count) D.AddReference(TDimensionReference{});
    // The loop above adds only what is missing, so references that already existed still hold
    // their old points until they are blanked here.
    for (Integer I = 0; I < Count; ++I) D.References[I] = TDimensionReference{};
}

// Builds a process for the whole dimension and hands its ownership to RunDimensionProcess. Extra
// arguments go between the board and the dimension in the constructor call, as the text location
// index does for the baseline. False without a board or a view.
template <class TProcess, class... TArgs>
bool Run(TDimension& D, IPCBGraphicalViewInterface* View, TArgs... Args) {
    if (!D.Board || !View) return false;
    return RunDimensionProcess(D, std::make_unique<TProcess>(D.Board, Args..., &D, View));
}

// Builds a process for one reference. The reference must already exist, since an index at or past
// References_Count is refused; that is why PrepareKind and AppendNext create each record before it
// is picked.
template <class TProcess>
bool RunReference(TDimension& D, Integer Index, IPCBGraphicalViewInterface* View, bool EndAnyway = false) {
    if (!D.Board || !View || Index < 0 || Index >= D.References_Count) return false;
    return RunDimensionProcess(D, std::make_unique<TProcess>(D.Board, Index, &D, View), EndAnyway);
}

}  // namespace

// ---- The shared editor -----------------------------------------------------------------------------

Byte TGraphicallyEditDimension::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    if (!D) return HitCode::None;
    // Every part and every handle lies in the bounding rectangle grown by the handle reach.
    Coord X1, Y1, X2, Y2;
    D->GetBoundingRect(X1, Y1, X2, Y2);
    // Four device units turned into board units, plus a fixed margin of 100. If DeviceToBoard(4)
    // gives 400, the reach is 500; without a view it is just 100.
    const Coord Reach = (View ? View->DeviceToBoard(4) : 0) + 100;
    if (X < X1 - Reach || X > X2 + Reach || Y < Y1 - Reach || Y > Y2 + Reach) return HitCode::None;
    Byte Code = HitCode::None;
    // The walk over the children cannot be left early, so once one child is hit the guard skips
    // the remaining tests. Hitting a part counts as the body of the dimension, whichever part it
    // was.
    D->ForEachChild([&](TPrimitive* C) {
        if (Code != HitCode::None) return;
        if (TGraphicallyEditPrimitive* E = EditorOf(*C); E && E->HitTest(*C, X, Y, View) != HitCode::None)
            Code = HitCode::Body;
    });
    // Without a board the handles are not tried, but a hit on a child still counts.
    if (!D->Board) return Code;
    // There is no break, so a handle overrides the body code, and where handles overlap the last
    // one in the list gives the code. EditAtPoint goes the other way and takes the first.
    for (const TDimensionHandle& H : Handles(*D, false))
        if (IsAtHandle(X, Y, H.Point.X, H.Point.Y, View)) {
            Code = H.Code;
            RotateHitCode(Code, H.Angle);
        }
    return Code;
}

void TGraphicallyEditDimension::PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    TGraphicallyEditGroup::PrepareForPlacement(Primitive, View);
    auto* D = AsDimension(Primitive);
    if (!D) return;
    // The old layout is dropped before the points change. PrepareKind comes last because its
    // versions end with Validate, which must see the new points and the new text position.
    D->InvalidateLayout();
    // The second point and the text start on the dimension's own point, so nothing from an earlier
    // placement shows before the user has picked.
    D->SecondX = D->TextX = D->X;
    D->SecondY = D->TextY = D->Y;
    // A manual text position would belong to the earlier placement, so it goes back to automatic;
    // other text positions are kept.
    if (D->TextPosition == tpManual) D->TextPosition = tpAuto;
    PrepareKind(*D);
}

void TGraphicallyEditDimension::PrepareKind(TDimension& D) { D.Validate(); }

// The dimension moves as a whole only when all its references are selected. Otherwise the kind's
// third placement step runs, which for a linear dimension drags the text. Kinds whose third step
// is something else have to override this method.
bool TGraphicallyEditDimension::MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    if (D && !D->AllReferencesSelected()) return PlacementStep3(Primitive, View);
    return RunLocationProcess(Primitive, View);
}

// The default second step places the text. Kinds that need a second reference or a process of
// their own at this point override it.
bool TGraphicallyEditDimension::PlacementStep2(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D && EditTextPoint(*D, View);
}

bool TGraphicallyEditDimension::EditTextPoint(TDimension& D, IPCBGraphicalViewInterface* View) {
    return Run<TGraphicallyEditTextXY>(D, View);
}

// The first handle in the list that lies at the point wins, so the order in which Handles lists
// them for editing is also their priority. A click on no handle goes to the group's own editing.
bool TGraphicallyEditDimension::EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    if (!D || !D->Board) return false;
    for (const TDimensionHandle& H : Handles(*D, true))
        if (IsAtHandle(X, Y, H.Point.X, H.Point.Y, View)) return RunHandle(*D, H, View);
    return TGraphicallyEditGroup::EditAtPoint(Primitive, X, Y, View);
}

// Knows only the actions shared between kinds and answers false for the rest. Text, CrossSize and
// BaselineText are therefore caught by the overrides before they call this version.
bool TGraphicallyEditDimension::RunHandle(TDimension& D, const TDimensionHandle& H, IPCBGraphicalViewInterface* View) {
    switch (H.Action) {
        case A::TextLocation: return EditTextPoint(D, View);
        case A::Reference: return EditReference(D, H.Index, View);
        case A::OriginalStart: return EditDimensionEnd(D, 0, View);
        case A::OriginalEnd: return PlacementStep1(D, View);
        default: return false;
    }
}

// Board, view and index are checked here, before the virtual MakeEditReference, so its overrides
// can use them without checks. A kind that needs another process overrides only that factory.
bool TGraphicallyEditDimension::EditReference(TDimension& D, Integer Index, IPCBGraphicalViewInterface* View) {
    if (!D.Board || !View || Index < 0 || Index >= D.References_Count) return false;
    return RunDimensionProcess(D, MakeEditReference(D, Index, View));
}

std::unique_ptr<TGraphicallyEditReference> TGraphicallyEditDimension::MakeEditReference(
    TDimension& D, Integer Index, IPCBGraphicalViewInterface* View) {
    return std::make_unique<TGraphicallyEditReference>(D.Board, Index, &D, View);
}

// A kind without an override has no handles, so it can be hit only on its parts.
std::vector<TDimensionHandle> TGraphicallyEditDimension::Handles(TDimension&, bool) { return {}; }

// Gives the first pick a starting point under the cursor. The view's location has to be refreshed
// from the mouse before it is read, and without a view or a reference nothing happens.
void TGraphicallyEditDimension::StartAtCursor(TDimension& D, IPCBGraphicalViewInterface* View) {
    if (!View || D.References_Count < 1) return;
    View->LocationFromMouse();
    D.References[0].PointX = View->GetLocationX();
    D.References[0].PointY = View->GetLocationY();
}

// Runs the fixed chain of steps. Giving up the first step counts as cancelled, while giving up a
// later one answers StepFailed. The chain stops at the first refusal, so a failed step 2 means
// that steps 3 and 4 do not run.
Integer TGraphicallyEditDimension::PlaceInSteps(TDimension& D, IPCBGraphicalViewInterface* View) {
    PrepareForPlacement(D, View);
    StartAtCursor(D, View);
    if (!PlacementStep1(D, View)) return PlaceResult::Cancelled;
    if (!PlacementStep2(D, View) || !PlacementStep3(D, View) || !PlacementStep4(D, View))
        return PlaceResult::StepFailed;
    return PlaceResult::Placed;
}

// ---- Linear ---------------------------------------------------------------------------------------------

void TGraphicallyEditLinearDimension::PrepareKind(TDimension& D) {
    // Steps 1 and 2 pick references 0 and 1, and both records must exist before RunReference
    // accepts them.
    EmptyReferences(D, 2);
    D.Validate();
}

bool TGraphicallyEditLinearDimension::PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D && RunReference<TGraphicallySelectLinearReference>(*D, 0, View);
}

bool TGraphicallyEditLinearDimension::PlacementStep2(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D && RunReference<TGraphicallySelectLinearReference>(*D, 1, View);
}

// Serves twice: as the last pick when placing, and through the shared MoveInteractively as the
// text drag of a dimension whose references are not all selected.
bool TGraphicallyEditLinearDimension::PlacementStep3(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D && EditTextPoint(*D, View);
}

Integer TGraphicallyEditLinearDimension::PlaceInteractively(TPrimitive& Primitive, Integer,
                                                            IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D ? PlaceInSteps(*D, View) : PlaceResult::Cancelled;
}

std::unique_ptr<TGraphicallyEditReference> TGraphicallyEditLinearDimension::MakeEditReference(
    TDimension& D, Integer Index, IPCBGraphicalViewInterface* View) {
    return std::make_unique<TGraphicallyEditLinearReference>(D.Board, Index, &D, View);
}

std::vector<TDimensionHandle> TGraphicallyEditLinearDimension::Handles(TDimension& D, bool) {
    auto* P = PreparedPositioner<TLinearPositioner>(D);
    if (!P) return {};
    const double Angle = P->Angle;
    // The ends of the dimension line drag the text point, and the starts of the extension lines
    // move the reference they belong to. Both text handles carry index 0 because that action does
    // not use the index.
    return {
        {P->D0, HitCode::AxisHandle, Angle, A::TextLocation, 0},
        {P->D1, HitCode::AxisHandle, Angle, A::TextLocation, 0},
        {ExtensionStart(*P, D, P->Ref0, P->D0), HitCode::AxisHandleTurned, Angle, A::Reference, 0},
        {ExtensionStart(*P, D, P->Ref1, P->D1), HitCode::AxisHandleTurned, Angle, A::Reference, 1},
    };
}

// ---- Linear diameter ---------------------------------------------------------------------------------

bool TGraphicallyEditLinearDiameterDimension::PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D && RunReference<TGraphicallySelectLinearDiameterReference>(*D, 0, View);
}

std::unique_ptr<TGraphicallyEditReference> TGraphicallyEditLinearDiameterDimension::MakeEditReference(
    TDimension& D, Integer Index, IPCBGraphicalViewInterface* View) {
    return std::make_unique<TGraphicallyEditLinearDiameterReference>(D.Board, Index, &D, View);
}

std::vector<TDimensionHandle> TGraphicallyEditLinearDiameterDimension::Handles(TDimension& D, bool) {
    auto* P = PreparedPositioner<TLinearPositioner>(D);
    if (!P) return {};
    // The extension starts are needed both as handle positions and as the origin of each handle's
    // direction. The angles run along the extension lines here, not along the dimension line, so
    // the two axis codes are swapped against the linear kind.
    const TPoint S0 = ExtensionStart(*P, D, P->Ref0, P->D0), S1 = ExtensionStart(*P, D, P->Ref1, P->D1);
    // Both sides stand for the one circle: reference 0.
    return {
        {P->D0, HitCode::AxisHandleTurned, Direction(S0, P->D0), A::TextLocation, 0},
        {P->D1, HitCode::AxisHandleTurned, Direction(S1, P->D1), A::TextLocation, 0},
        {S0, HitCode::AxisHandle, Direction(S0, P->D0), A::Reference, 0},
        {S1, HitCode::AxisHandle, Direction(S1, P->D1), A::Reference, 0},
    };
}

// ---- Angular -------------------------------------------------------------------------------------------

void TGraphicallyEditAngularDimension::PrepareKind(TDimension& D) {
    // Four references, two points for each of the two lines; the four steps pick them as 0, 1, 2
    // and 3.
    EmptyReferences(D, 4);
    D.Validate();
}

// The four placement steps differ only in the index they pass here.
bool TGraphicallyEditAngularDimension::Select(TPrimitive& Primitive, Integer Index, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D && RunReference<TGraphicallySelectAngularReference>(*D, Index, View);
}

bool TGraphicallyEditAngularDimension::PlacementStep1(TPrimitive& P, IPCBGraphicalViewInterface* V) {
    return Select(P, 0, V);
}
bool TGraphicallyEditAngularDimension::PlacementStep2(TPrimitive& P, IPCBGraphicalViewInterface* V) {
    return Select(P, 1, V);
}
bool TGraphicallyEditAngularDimension::PlacementStep3(TPrimitive& P, IPCBGraphicalViewInterface* V) {
    return Select(P, 2, V);
}
bool TGraphicallyEditAngularDimension::PlacementStep4(TPrimitive& P, IPCBGraphicalViewInterface* V) {
    return Select(P, 3, V);
}

Integer TGraphicallyEditAngularDimension::PlaceInteractively(TPrimitive& Primitive, Integer,
                                                             IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    if (!D) return PlaceResult::Cancelled;
    // All four steps are taken up by reference picks, so the text has to follow as a fifth one. A
    // cancelled or failed chain is answered as it is, without asking for the text.
    const Integer Answer = PlaceInSteps(*D, View);
    if (Answer != PlaceResult::Placed) return Answer;
    return EditText(*D, View) ? PlaceResult::Placed : PlaceResult::StepFailed;
}

// The shared version would run PlacementStep3, which for this kind picks reference 2 again. The
// text is dragged instead.
bool TGraphicallyEditAngularDimension::MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    if (D && !D->AllReferencesSelected()) return EditText(*D, View);
    return RunLocationProcess(Primitive, View);
}

bool TGraphicallyEditAngularDimension::EditText(TDimension& D, IPCBGraphicalViewInterface* View) {
    return EditTextPoint(D, View);
}

bool TGraphicallyEditAngularDimension::RunHandle(TDimension& D, const TDimensionHandle& H,
                                                 IPCBGraphicalViewInterface* View) {
    // The shared switch has no case for this action and would answer false.
    if (H.Action == A::Text) return EditText(D, View);
    return TGraphicallyEditDimension::RunHandle(D, H, View);
}

std::unique_ptr<TGraphicallyEditReference> TGraphicallyEditAngularDimension::MakeEditReference(
    TDimension& D, Integer Index, IPCBGraphicalViewInterface* View) {
    return std::make_unique<TGraphicallyEditAngularReference>(D.Board, Index, &D, View);
}

std::vector<TDimensionHandle> TGraphicallyEditAngularDimension::Handles(TDimension& D, bool) {
    auto* P = PreparedPositioner<TAngularPositioner>(D);
    // The handles below read both points of both lines, so fewer than four references give no
    // handles at all.
    if (!P || D.References_Count < 4) return {};
    const double A1 = P->Lines.A1, A2 = P->Lines.A2;
    // The references the arc's ends run to are the outer points of their lines; the inner
    // point of each line is the reference just below its outer one.
    const Integer OuterFirst = P->StartRef, OuterSecond = P->EndRef;
    // The arc's ends drag the text; the other four handles move the points of the lines. With
    // StartRef 1 and EndRef 3, they stand for references 1, 3, 0 and 2, each with the angle of its
    // own line.
    return {
        {P->ArcStart, HitCode::AxisHandleTurned, A1, A::Text, 0},
        {P->ArcEnd, HitCode::AxisHandleTurned, A2, A::Text, 0},
        {ReferencePoint(D, OuterFirst), HitCode::AxisHandle, A1, A::Reference, OuterFirst},
        {ReferencePoint(D, OuterSecond), HitCode::AxisHandle, A2, A::Reference, OuterSecond},
        {ReferencePoint(D, OuterFirst - 1), HitCode::AxisHandle, A1, A::Reference, OuterFirst - 1},
        {ReferencePoint(D, OuterSecond - 1), HitCode::AxisHandle, A2, A::Reference, OuterSecond - 1},
    };
}

// ---- Radial and radial diameter -------------------------------------------------------------------------

void TGraphicallyEditRadialDimension::PrepareKind(TDimension& D) {
    // Reference 0 is the arrow's point and reference 1 the kink, as the handles below assign them.
    EmptyReferences(D, 2);
    D.Validate();
}

bool TGraphicallyEditRadialDimension::PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D && RunReference<TGraphicallySelectRadialReference>(*D, 0, View);
}

bool TGraphicallyEditRadialDimension::PlacementStep2(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D && RunReference<TGraphicallySelectRadialReference>(*D, 1, View);
}

bool TGraphicallyEditRadialDimension::PlacementStep3(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D && EditTextPoint(*D, View);
}

Integer TGraphicallyEditRadialDimension::PlaceInteractively(TPrimitive& Primitive, Integer,
                                                            IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D ? PlaceInSteps(*D, View) : PlaceResult::Cancelled;
}

// Overrides the shared version because the kink and the text are dragged in one process here, not
// the text alone.
bool TGraphicallyEditRadialDimension::MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    if (D && !D->AllReferencesSelected()) return EditKinkAndText(*D, View);
    return RunLocationProcess(Primitive, View);
}

bool TGraphicallyEditRadialDimension::EditKinkAndText(TDimension& D, IPCBGraphicalViewInterface* View) {
    // The kink is reference 1, so a dimension with fewer than two references has nothing to drag.
    if (D.References_Count < 2) return false;
    return Run<TGraphicallyEditRadialDimensionKinkAndText>(D, View);
}

std::unique_ptr<TGraphicallyEditReference> TGraphicallyEditRadialDimension::MakeEditReference(
    TDimension& D, Integer Index, IPCBGraphicalViewInterface* View) {
    return std::make_unique<TGraphicallyEditRadialReference>(D.Board, Index, &D, View);
}

std::vector<TDimensionHandle> TGraphicallyEditRadialDimension::Handles(TDimension& D, bool ForEdit) {
    auto* P = PreparedPositioner<TRadialPositioner>(D);
    if (!P) return {};
    // The arrow's angle follows its leg to the kink, the text's follows the leg from the kink, and
    // the kink itself takes the straight line from arrow to text. With A at (0, 0), K at (100,
    // 100) and T at (200, 100), these are 45, 0 and about 26.6 degrees.
    const TDimensionHandle Arrow{P->A, HitCode::AxisHandleTurned, Direction(P->A, P->K), A::Reference, 0};
    const TDimensionHandle Kink{P->K, HitCode::AxisHandle, Direction(P->A, P->T), A::Reference, 1};
    const TDimensionHandle Text{P->T, HitCode::AxisHandleTurned, Direction(P->K, P->T), A::TextLocation, 0};
    // A hit test gets the three in path order. The orders below are for EditAtPoint, where the
    // first match wins.
    if (!ForEdit) return {Arrow, Kink, Text};
    // A text inside the circle of a radial dimension stands where the kink would be: the text
    // is what a click there takes.
    if (P->Inside) return {Text, Arrow};
    // With the text outside, the kink stands first, so a click where the kink and the text meet
    // takes the kink.
    return {Kink, Text, Arrow};
}

// ---- Center ---------------------------------------------------------------------------------------------

void TGraphicallyEditCenterDimension::PrepareKind(TDimension& D) {
    // The centre is the only reference; the cross is not defined by references.
    EmptyReferences(D, 1);
    D.Validate();
}

bool TGraphicallyEditCenterDimension::PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D && RunReference<TGraphicallySelectCenterReference>(*D, 0, View);
}

bool TGraphicallyEditCenterDimension::PlacementStep2(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    // The second step is a process of this kind, not the shared text step. Later changes of the
    // cross go through EditCrossSize, which uses a different process.
    return D && Run<TGraphicallySelectCenterTextXY>(*D, View);
}

Integer TGraphicallyEditCenterDimension::PlaceInteractively(TPrimitive& Primitive, Integer,
                                                            IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    return D ? PlaceInSteps(*D, View) : PlaceResult::Cancelled;
}

bool TGraphicallyEditCenterDimension::EditCrossSize(TDimension& D, IPCBGraphicalViewInterface* View) {
    return Run<TGraphicallyEditCenterTextXY>(D, View);
}

bool TGraphicallyEditCenterDimension::RunHandle(TDimension& D, const TDimensionHandle& H,
                                                IPCBGraphicalViewInterface* View) {
    if (H.Action == A::CrossSize) return EditCrossSize(D, View);
    return TGraphicallyEditDimension::RunHandle(D, H, View);
}

std::unique_ptr<TGraphicallyEditReference> TGraphicallyEditCenterDimension::MakeEditReference(
    TDimension& D, Integer Index, IPCBGraphicalViewInterface* View) {
    return std::make_unique<TGraphicallyEditCenterReference>(D.Board, Index, &D, View);
}

std::vector<TDimensionHandle> TGraphicallyEditCenterDimension::Handles(TDimension& D, bool) {
    auto* P = PreparedPositioner<TCenterPositioner>(D);
    auto* C = dynamic_cast<TCenterDimension*>(&D);
    // The ends of the cross come from the positioner but the angle from the dimension, so both
    // casts must succeed.
    if (!P || !C) return {};
    const double Angle = C->Angle;
    // All four ends start the same process and pass index 0, so the process is not told which end
    // was taken. The middle has the body code and moves reference 0.
    return {
        {P->Ends[1], HitCode::AxisHandle, Angle, A::CrossSize, 0},
        {P->Ends[3], HitCode::AxisHandle, Angle, A::CrossSize, 0},
        {P->Ends[0], HitCode::AxisHandleTurned, Angle, A::CrossSize, 0},
        {P->Ends[2], HitCode::AxisHandleTurned, Angle, A::CrossSize, 0},
        {P->C, HitCode::Body, 0, A::Reference, 0},
    };
}

// ---- The reference loop of the leader, datum and baseline ---------------------------------------

void TGraphicallyEditChainDimension::AppendNext(TDimension& D, Integer Index) {
    // The new reference starts on the point just picked, so the next pick sets out from there.
    // Only the point is copied; the rest of the record keeps its defaults.
    TDimensionReference R;
    const TPoint P = ReferencePoint(D, Index);
    R.PointX = P.X;
    R.PointY = P.Y;
    D.AddReference(R);
}

// Picks references until a pick is refused without a step back. After each good pick a further
// record is appended for the next one, so the list runs one ahead of the user. With the leader,
// two good picks and then an end give I = 2 and three references, the last of which the caller
// drops.
Integer TGraphicallyEditChainDimension::CollectReferences(TDimension& D, IPCBGraphicalViewInterface* View,
                                                          Integer Floor) {
    Integer I = 1;
    bool Ok = SelectReference(D, 0, View);
    // The datum has no second reference yet: the first pick brings it.
    if (Ok && D.DimensionKind == dkDatum) AppendNext(D, 0);
    // A step back keeps the loop going even when the pick itself failed, so the flag is tested
    // together with Ok.
    while (Ok || D.StepBack) {
        Ok = SelectReference(D, I, View);
        // Going back drops the newest reference and repeats the pick before it. With I = 3 and
        // Floor 1, reference 3 goes and reference 2 is picked again; at the floor nothing is
        // removed and the same pick is repeated.
        if (D.StepBack && I > Floor) {
            D.RemoveLastReference();
            --I;
        }
        if (Ok) Ok = AfterReference(D, I, View, I);
        if (Ok) {
            // The append must come before the increment, since it copies from the reference just
            // picked and creates the one at I + 1.
            AppendNext(D, I);
            ++I;
        }
    }
    return I;
}

// ---- Leader ---------------------------------------------------------------------------------------------

void TGraphicallyEditLeaderDimension::PrepareKind(TDimension& D) {
    // The children are rebuilt from nothing as one text, two arcs and six tracks, so parts of an
    // earlier layout cannot remain.
    D.FreeAllPrimitives();
    const auto Add = [&D](std::unique_ptr<TPrimitive> Child) {
        // Each child gets the dimension's board before it is added. The release then passes
        // ownership to the dimension.
        Child->SetBoard(D.Board);
        D.AddPrimitive(Child.release());
    };
    Add(std::make_unique<TText>());
    for (int K = 0; K < 2; ++K) Add(std::make_unique<TArc>());
    for (int K = 0; K < 6; ++K) Add(std::make_unique<TTrack>());
    D.ClearReferences();
    D.AddReference(TDimensionReference{});
    D.AddReference(TDimensionReference{});
    D.Validate();
}

bool TGraphicallyEditLeaderDimension::SelectReference(TDimension& D, Integer Index, IPCBGraphicalViewInterface* View) {
    return RunReference<TGraphicallySelectLeaderReference>(D, Index, View);
}

Integer TGraphicallyEditLeaderDimension::PlaceInteractively(TPrimitive& Primitive, Integer,
                                                            IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    if (!D) return PlaceResult::Cancelled;
    PrepareForPlacement(*D, View);
    StartAtCursor(*D, View);
    // Floor 1 means that a step back never removes the first two references, which PrepareKind
    // created.
    const Integer I = CollectReferences(*D, View, 1);
    // The loop leaves the point that was still following the cursor.
    if (I <= 1) return PlaceResult::Cancelled;
    D->RemoveLastReference();
    return PlaceResult::Placed;
}

std::unique_ptr<TGraphicallyEditReference> TGraphicallyEditLeaderDimension::MakeEditReference(
    TDimension& D, Integer Index, IPCBGraphicalViewInterface* View) {
    return std::make_unique<TGraphicallyEditLeaderReference>(D.Board, Index, &D, View);
}

std::vector<TDimensionHandle> TGraphicallyEditLeaderDimension::Handles(TDimension& D, bool) {
    // This kind takes its handles from the references alone, so a current layout is enough and no
    // positioner is asked for.
    D.Validate();
    std::vector<TDimensionHandle> Out;
    const Integer N = D.References_Count;
    for (Integer K = 0; K < N; ++K) {
        const TPoint P = ReferencePoint(D, K);
        double Angle = 0;
        // The first point looks towards the second, and each later one continues the direction
        // from the point before it. Points (0, 0), (100, 0) and (100, 100) give 0, 0 and 90
        // degrees; a lone point keeps 0.
        if (K == 0 && N > 1) Angle = Direction(P, ReferencePoint(D, 1));
        if (K > 0) Angle = Direction(ReferencePoint(D, K - 1), P);
        Out.push_back({P, HitCode::AxisHandleTurned, Angle, A::Reference, K});
    }
    return Out;
}

// ---- Datum ----------------------------------------------------------------------------------------------

void TGraphicallyEditDatumDimension::PrepareKind(TDimension& D) {
    D.FreeAllPrimitives();
    D.ClearReferences();
    // One reference only, unlike the leader: CollectReferences appends the second once the first
    // has been picked.
    D.AddReference(TDimensionReference{});
    D.Validate();
}

bool TGraphicallyEditDatumDimension::SelectReference(TDimension& D, Integer Index, IPCBGraphicalViewInterface* View) {
    return RunReference<TGraphicallySelectDatumReference>(D, Index, View, Index > 0);
}

Integer TGraphicallyEditDatumDimension::PlaceInteractively(TPrimitive& Primitive, Integer,
                                                           IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    if (!D) return PlaceResult::Cancelled;
    PrepareForPlacement(*D, View);
    StartAtCursor(*D, View);
    const Integer I = CollectReferences(*D, View, 0);
    if (I <= 0) return PlaceResult::Cancelled;
    D->RemoveLastReference();
    if (!PlacementStep2(*D, View) || !PlacementStep3(*D, View) || !PlacementStep4(*D, View))
        return PlaceResult::StepFailed;
    return PlaceResult::Placed;
}

std::unique_ptr<TGraphicallyEditReference> TGraphicallyEditDatumDimension::MakeEditReference(
    TDimension& D, Integer Index, IPCBGraphicalViewInterface* View) {
    return std::make_unique<TGraphicallyEditDatumReference>(D.Board, Index, &D, View);
}

std::vector<TDimensionHandle> TGraphicallyEditDatumDimension::Handles(TDimension& D, bool) {
    auto* P = PreparedPositioner<TDatumPositioner>(D);
    auto* Datum = dynamic_cast<TDatumDimension*>(&D);
    if (!P || !Datum) return {};
    std::vector<TDimensionHandle> Out;
    // The feet come from the positioner and the references from the dimension; taking the smaller
    // count keeps both indexes in range.
    const Integer N = std::min<Integer>(D.References_Count, static_cast<Integer>(P->Feet.size()));
    for (Integer K = 0; K < N; ++K) {
        Out.push_back({ReferencePoint(D, K), HitCode::AxisHandleTurned, Datum->Angle, A::Reference, K});
        // Each reference has a second handle at its foot. There is one text point for the whole
        // datum, so all these handles start the same drag and carry index 0.
        Out.push_back({P->Feet[std::size_t(K)], HitCode::AxisHandle, Datum->Angle, A::TextLocation, 0});
    }
    return Out;
}

// ---- Baseline -------------------------------------------------------------------------------------------

void TGraphicallyEditBaselineDimension::PrepareKind(TDimension& D) {
    D.FreeAllPrimitives();
    D.ClearReferences();
    if (auto* B = dynamic_cast<TBaselineDimension*>(&D)) {
        // The text locations are a list of their own beside the references. Two references and one
        // text location are the smallest set: text location k - 1 belongs to the measure from
        // reference 0 to reference k.
        B->ClearTextLocations();
        B->AddReference(TDimensionReference{});
        B->AddReference(TDimensionReference{});
        B->AddTextLocation(0, 0);
    }
    D.Validate();
}

bool TGraphicallyEditBaselineDimension::SelectReference(TDimension& D, Integer Index,
                                                        IPCBGraphicalViewInterface* View) {
    return RunReference<TGraphicallySelectBaselineReference>(D, Index, View);
}

bool TGraphicallyEditBaselineDimension::EditTextLocation(TDimension& D, Integer Index,
                                                         IPCBGraphicalViewInterface* View) {
    auto* B = dynamic_cast<TBaselineDimension*>(&D);
    // The index counts text locations, not references, and is checked against their own count.
    if (!B || Index < 0 || Index >= B->TextLocations_Count) return false;
    return Run<TGraphicallyEditTextLocation>(D, View, Index);
}

// Each reference picked is followed at once by the placing of its text, which sits one index
// lower.
bool TGraphicallyEditBaselineDimension::AfterReference(TDimension& D, Integer Index, IPCBGraphicalViewInterface* View,
                                                       Integer& I) {
    const bool Ok = EditTextLocation(D, Index - 1, View);
    if (D.StepBack && I > 1) {
        D.RemoveLastReference();
        --I;
    }
    return Ok;
}

void TGraphicallyEditBaselineDimension::AppendNext(TDimension& D, Integer Index) {
    auto* B = dynamic_cast<TBaselineDimension*>(&D);
    // Reference 0 is the base and has no text of its own, so index 0 appends nothing.
    if (!B || Index - 1 < 0 || Index - 1 >= B->TextLocations_Count) return;
    // The next reference starts at the text location just placed.
    const TPoint T = B->TextLocations[Index - 1];
    TDimensionReference R;
    R.PointX = T.X;
    R.PointY = T.Y;
    B->AddReference(R);
    // A text location is added together with the reference, which keeps the locations one fewer
    // than the references. The new one waits at (0, 0) until the user places it.
    B->AddTextLocation(0, 0);
}

Integer TGraphicallyEditBaselineDimension::PlaceInteractively(TPrimitive& Primitive, Integer,
                                                              IPCBGraphicalViewInterface* View) {
    auto* D = AsDimension(Primitive);
    if (!D) return PlaceResult::Cancelled;
    PrepareForPlacement(*D, View);
    StartAtCursor(*D, View);
    CollectReferences(*D, View, 1);
    if (D->References_Count <= 1) return PlaceResult::StepFailed;
    D->RemoveLastReference();
    return PlaceResult::Placed;
}

// Moves the whole dimension whichever references are selected. Each measure has its own text,
// which is dragged by its handles.
bool TGraphicallyEditBaselineDimension::MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    return RunLocationProcess(Primitive, View);
}

bool TGraphicallyEditBaselineDimension::RunHandle(TDimension& D, const TDimensionHandle& H,
                                                  IPCBGraphicalViewInterface* View) {
    // The index of this action is a text location, while that of the shared Reference action is a
    // reference.
    if (H.Action == A::BaselineText) return EditTextLocation(D, H.Index, View);
    return TGraphicallyEditDimension::RunHandle(D, H, View);
}

std::unique_ptr<TGraphicallyEditReference> TGraphicallyEditBaselineDimension::MakeEditReference(
    TDimension& D, Integer Index, IPCBGraphicalViewInterface* View) {
    return std::make_unique<TGraphicallyEditBaselineReference>(D.Board, Index, &D, View);
}

std::vector<TDimensionHandle> TGraphicallyEditBaselineDimension::Handles(TDimension& D, bool) {
    auto* B = dynamic_cast<TBaselineDimension*>(&D);
    if (!B) return {};
    B->Validate();
    // Each pair measured as the layout measures it: reference 0 to reference k through text
    // location k - 1.
    TLinearPositioner Pair(D);
    // One local positioner is reused for all pairs: the style is loaded once, the points for each
    // pair. The dimension's own positioner is not used.
    Pair.LoadStyle();
    // The handles need only the geometry, so the positioner is given no tracks to lay out.
    TTrack* const NoTracks[8] = {};
    std::vector<TDimensionHandle> Out;
    TPoint BaseStart;
    bool HaveBase = false;
    // Reference 0 is the base of every pair, so the loop starts at 1 and ends with the shorter of
    // the two lists. Three references and two text locations give two rounds of three handles and
    // one for the base, seven in all.
    for (Integer K = 1; K < B->References_Count && K - 1 < B->TextLocations_Count; ++K) {
        Pair.Load(B->References[0], B->References[K], nullptr, NoTracks, B->TextLocations[K - 1], B->Angle);
        Pair.ComputeGeometry();
        Out.push_back({Pair.D0, HitCode::AxisHandle, B->Angle, A::BaselineText, K - 1});
        Out.push_back({Pair.D1, HitCode::AxisHandle, B->Angle, A::BaselineText, K - 1});
        Out.push_back(
            {ExtensionStart(Pair, D, Pair.Ref1, Pair.D1), HitCode::AxisHandleTurned, B->Angle, A::Reference, K});
        // All pairs share reference 0, so its handle is taken from the first pair only.
        if (!HaveBase) BaseStart = ExtensionStart(Pair, D, Pair.Ref0, Pair.D0), HaveBase = true;
    }
    // The base comes last, so where handles overlap a click takes one belonging to a single
    // measure before it.
    if (HaveBase) Out.push_back({BaseStart, HitCode::AxisHandleTurned, B->Angle, A::Reference, 0});
    return Out;
}

// ---- The earlier form -------------------------------------------------------------------------------

void TGraphicallyEditOriginalDimension::PrepareKind(TDimension& D) { D.Validate(); }

// This form is moved as a whole without looking at selected references; its two ends are changed
// through their handles.
bool TGraphicallyEditOriginalDimension::MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    SetStatusPaneText(3, "Select dimension start point");
    return RunLocationProcess(Primitive, View);
}

// End 1 is the second point. The OriginalEnd handle arrives here as well, through the shared
// RunHandle, while OriginalStart asks for end 0 directly.
bool TGraphicallyEditOriginalDimension::PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    return EditDimensionEnd(Primitive, 1, View);
}

std::vector<TDimensionHandle> TGraphicallyEditOriginalDimension::Handles(TDimension& D, bool) {
    // The two ends are fields of the dimension itself, so neither references nor a positioner are
    // needed. The action alone tells the ends apart, and the index stays 0.
    const TPoint Start{D.X, D.Y}, End{D.SecondX, D.SecondY};
    const double Angle = Direction(Start, End);
    return {
        {Start, HitCode::AxisHandleTurned, Angle, A::OriginalStart, 0},
        {End, HitCode::AxisHandleTurned, Angle, A::OriginalEnd, 0},
    };
}

// ---- The table's entries and the place command -------------------------------------------------

std::unique_ptr<TGraphicallyEditPrimitive> CreateDimensionEditor(Integer Kind) {
    // Turns the editor table's kind into a dimension kind that counts from 1: eFirstDimensionKind
    // gives 1 and the next kind 2. Both radial kinds share one editor. The caller owns the result,
    // which is nil for a number that matches no dimension kind.
    switch (Kind - (eFirstDimensionKind - 1)) {
        case dkLinear: return std::make_unique<TGraphicallyEditLinearDimension>();
        case dkAngular: return std::make_unique<TGraphicallyEditAngularDimension>();
        case dkRadial:
        case dkRadialDiameter: return std::make_unique<TGraphicallyEditRadialDimension>();
        case dkLeader: return std::make_unique<TGraphicallyEditLeaderDimension>();
        case dkDatum: return std::make_unique<TGraphicallyEditDatumDimension>();
        case dkBaseline: return std::make_unique<TGraphicallyEditBaselineDimension>();
        case dkCenter: return std::make_unique<TGraphicallyEditCenterDimension>();
        case dkOriginal: return std::make_unique<TGraphicallyEditOriginalDimension>();
        case dkLinearDiameter: return std::make_unique<TGraphicallyEditLinearDiameterDimension>();
        default: return nullptr;
    }
}

void RegisterDimensionEditorCommands() {
    // The command answers false only when there is no board. Once placing has been started it
    // answers true, even if the user places nothing.
    RegisterEditingCommand("PlaceDimension", {}, [](const TServiceCommand& Command, std::string&) {
        if (!Command.Board) return false;
        PlaceObject(*Command.Board, Command.View, eDimensionObject, Command.Parameters, 0);
        return true;
    });
}

}  // namespace trazelle
