/*
 * Routes memory-style connections with fixed shapes instead of a search: a detour round one
 * blocking pin, a run with a single jog, or a U between neighbouring pads of one component. Each
 * pass hands a test and a shape to RunConnections, which judges the committed traces, shapes a
 * copy of each candidate and installs it only when the shape reports success. The test leaves its
 * findings in the pass object and the shape reads them there, so both must run back to back on the
 * same connection. Along and across coordinates let columns and rows share the same geometry.
 */
#include "autoroute/MemoryPasses.h"

#include "autoroute/ClearanceProbes.h"
#include "autoroute/CostTable.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/Traces.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace trazelle::autoroute {

namespace {

using I64 = std::int64_t;

// The label of the debug wait of the pure memory pass (a silent trace).
constexpr Integer dgMemoryRouteWait = 9512401;

// Half a sum, rounded toward minus infinity.
Integer HalfOf(I64 Sum) { return static_cast<Integer>(Sum >= 0 ? Sum / 2 : -((-Sum + 1) / 2)); }

// A coordinate within the board's range (well inside the 32-bit range, so grid rounding cannot
// overflow).
Integer Clamped(I64 V) { return static_cast<Integer>(std::clamp<I64>(V, -1073741823, 1073741823)); }

// Keeps a grid of zero or less out of the rounding, where it could not serve as a step.
Integer Positive(Integer Grid, Integer Fallback) { return Grid > 0 ? Grid : Fallback; }

TZeltaPin* EndPin(const TTrace& Trace, Integer End) {
    return dynamic_cast<TZeltaPin*>(End == 0 ? Trace.StartPin : Trace.EndPin);
}

// The along and across coordinates of a point for an axis along y (Vertical) or x.
Integer AlongOf(bool Vertical, Integer X, Integer Y) { return Vertical ? Y : X; }
Integer AcrossOf(bool Vertical, Integer X, Integer Y) { return Vertical ? X : Y; }

}  // namespace

// ---- what the passes share ---------------------------------------------------------------------

bool TMemoryPassBase::IsCommonCandidate(const TTrace& Trace) {
    if (Trace.GetCornerCount() < 2 || !Trace.EndIsPin(0) || !Trace.EndIsPin(1)) return false;
    if (!Trace.GetEndComponent(0) || !Trace.GetEndComponent(1)) return false;
    if (Trace.TraceFlags & tfExcluded) return false;
    for (Integer I = 0; I < Trace.GetCornerCount(); ++I)
        if (Trace.GetCorner(I)->Flags & cfAnyHeld) return false;
    // A partly routed trace still qualifies; the corners between its ends are dropped by
    // ResetCorners when it is shaped.
    return !Trace.IsFullyRouted();
}

// Orientation becomes 0 for a column (same x) and 1 for a row (same y), and is written only on
// success. Ends at one point are refused, as they give no direction.
bool TMemoryPassBase::InLine(const TTrace& Trace, Byte& Orientation) {
    const TCorner* S = Trace.GetCorner(0);
    const TCorner* E = Trace.LastCorner();
    if (S->X == E->X && S->Y == E->Y) return false;
    if (S->X != E->X && S->Y != E->Y) return false;
    Orientation = S->X == E->X ? 0 : 1;
    return true;
}

// The layer whose direction lies farthest from the reference wins, so callers pass the direction
// they do not want, such as horizontal for a vertical connection. The shapes use no vias, so both
// pins must be on the layer and the net allowed there. Returns 0 when no layer fits.
Byte TMemoryPassBase::ChooseMemoryLayer(const TTrace& Trace, Integer ReferenceCode) const {
    const TZeltaPin* A = EndPin(Trace, 0);
    const TZeltaPin* B = EndPin(Trace, 1);
    if (!A || !B) return 0;
    const TRoutingLayers& Layers = Router.Geometry.Layers;
    Byte Best = 0;
    Integer BestDifference = -2;
    for (Integer L : Layers.Stack) {
        if (L <= 0 || L >= LayerRecordCount) continue;
        const TRoutingLayer& R = Layers.Records[std::size_t(L)];
        if (!R.Routable || R.DirectionCode == rdNotUsed || R.DirectionCode == rdPlane) continue;
        if (!NetMayUseLayer(Trace.Net, L) || !A->IsOnLayer(L) || !B->IsOnLayer(L)) continue;
        const Integer Difference = LayerDirectionAngleDifference(R.DirectionCode, ReferenceCode);
        // The strict comparison lets the layer that comes first in the stack win a tie.
        if (Difference > BestDifference) {
            BestDifference = Difference;
            Best = Byte(L);
        }
    }
    return Best;
}

// The pitch is worked out once per component and then read from the store, so a later change of
// the component is not noticed. A nil component gives 0.
Integer TMemoryPassBase::PadPitch(const TComp* Component) {
    if (!Component) return 0;
    const auto Found = Pitches.find(Component);
    if (Found != Pitches.end()) return Found->second;
    const Integer Pitch = MinPadPitch(*Component);
    Pitches.emplace(Component, Pitch);
    return Pitch;
}

void TMemoryPassBase::SetProgress(Integer Percent) const { Router.PassProgress = Percent; }

void TMemoryPassBase::ClearCounters() const {
    Router.ConnectionTime = 0;
    Router.Start.Current.Searches = 0;
    Router.Start.Current.Failures = 0;
}

// Any abort flag counts as a stop, engine failure included. That is why RunConnections looks at
// that flag before it polls again.
bool TMemoryPassBase::Poll() const { return PollRouterMessages() || Router.AbortFlags != 0; }

// The half is an integer division: of 7 connections 4 routed are enough, while of 6 it takes 4 as
// well, since 3 is not above 3.
bool TMemoryPassBase::MostlyRouted() const { return Router.RoutedCount > Router.TotalConnections / 2; }

bool TMemoryPassBase::CheckCorners(SmallInt Connection, const TTrace& Trace) const {
    const TTrace* Committed = GetConnection(Connection);
    return Committed &&
           Router.CornerCheck.CheckTraceCornersForViolations(Committed, Trace, 0, SmallInt(Trace.GetCornerCount() - 1));
}

// NrInstall is given no arguments, so the trace has to be in the store before it is called.
// Closing the levels down to 0 first keeps those of earlier work out of the new one.
void TMemoryPassBase::Install(SmallInt Connection, const TTrace& Trace) const {
    TAlternateDatabase& Store = Router.Alternates;
    Store.CloseLevelsDownTo(0);
    Store.BeginLevel();
    Store.PutTrace(Connection, 0, Trace);
    Router.Loop.NrInstall();
}

bool TMemoryPassBase::RunConnections(Integer Base, bool RebuildMap, bool PollOthers, const TCandidateTest& Test,
                                     const TRouteShape& Shape) {
    TCostTable::Assign(Router.Parameters.DefaultCosts, Router.Parameters.CurrentCosts);
    const SmallInt Count = CurrentRouterRun() ? CurrentRouterRun()->ConnectionCount : 0;
    // Divides by Count, so it may be called only inside the loop, where Count is at least 1. Each
    // pass covers 50 points: with base 50, connection 100 of 200 shows 75.
    const auto Progress = [&](SmallInt K) { SetProgress(Base + Integer(I64{K} * 50 / Count)); };
    // the connections that are no candidates are polled for only now and then
    Integer Countdown = 0;
    TTrace Trace;
    for (SmallInt K = 1; K <= Count; ++K) {
        ClearCounters();
        // the committed trace is judged in place; only a candidate is copied to be shaped
        const TTrace* Committed = GetConnection(K);
        if (!Committed || !Test(*Committed)) {
            // The first connection that is no candidate polls at once. With 200 connections the
            // countdown then restarts at 10, so the eleventh one after it polls next.
            if (PollOthers && --Countdown < 0) {
                Progress(K);
                if (Poll()) return false;
                Countdown = Count / 20;
            }
            continue;
        }
        if (Poll()) return false;
        LoadConnectionTrace(K, Trace);
        if (Shape(K, Trace)) Install(K, Trace);
        // After an engine failure the map is rebuilt and the loop goes on with the next
        // connection. Without RebuildMap the flag stays and the poll below ends the run.
        if (RebuildMap && (Router.AbortFlags & afEngineFailure)) {
            if (!Router.RebuildTopologyMap()) return false;
            continue;
        }
        Progress(K);
        if (Poll()) return false;
    }
    return true;
}

// Keeps only the two end corners and makes room for Count new ones between them: 4 leaves six
// corners, with 1 to 4 for the caller to place. No segment leaves the last corner, so its layer
// and width become 0. Callers copy the coordinates they need beforehand.
void TMemoryPassBase::ResetCorners(TTrace& Trace, Byte Layer, Integer Count) {
    const Integer N = Trace.GetCornerCount();
    if (N > 2) Trace.DeleteCorners(1, N - 2);
    TCorner* First = Trace.GetCorner(0);
    First->SetVia(nullptr);
    First->SetLayer(Layer);
    TCorner* Last = Trace.LastCorner();
    Last->SetVia(nullptr);
    Last->SetLayer(0);
    Last->SetWidth(0);
    Last->Flags = 0;
    if (Count > 0) Trace.InsertCorners(0, Count);
}

// The inverse of AlongOf and AcrossOf, so it must be given the same Vertical as they were.
void TMemoryPassBase::PlaceCorner(TTrace& Trace, Integer I, bool Vertical, Integer Along, Integer Across) {
    TCorner* C = Trace.GetCorner(I);
    C->SetX(Vertical ? Across : Along);
    C->SetY(Vertical ? Along : Across);
}

// True means that at most one pin is in the way, with Blocking nil when there is none. A second
// pin gives false, and so does a pin of a foreign component when OnlyEndComponents is set.
// Obstacles other than pins are passed over here and left to the corner check.
bool TMemoryPassBase::FindBlockingPin(const TTrace& Trace, Byte Layer, bool OnlyEndComponents, bool Vertical,
                                      bool SkipLevel, TZeltaPin*& Blocking) const {
    Blocking = nullptr;
    const TCorner* S = Trace.GetCorner(0);
    const TCorner* E = Trace.LastCorner();
    TPooledObstacleList Near;
    Router.Probes.CollectSegmentObstacles(S->X, S->Y, E->X, E->Y, pkSegment, Layer, S->Width / 2, *Near);
    // An overflowed list may lack a pin, so its count of blocking pins would prove nothing.
    if (Near->Overflowed) return false;
    const TComp* StartComponent = Trace.GetEndComponent(0);
    const TComp* EndComponent = Trace.GetEndComponent(1);
    const Integer StartAlong = AlongOf(Vertical, S->X, S->Y), EndAlong = AlongOf(Vertical, E->X, E->Y);
    for (Integer I = 0; I < Near->Count; ++I) {
        TZeltaPrimitive* P = Near->Items[I];
        if (!P || P->Kind != rkPin || P == Trace.StartPin || P == Trace.EndPin) continue;
        auto* Pin = dynamic_cast<TZeltaPin*>(P);
        if (!Pin) continue;
        // Pins level with either end along the axis, such as neighbours in the same row of pads,
        // do not count as blocking.
        if (SkipLevel) {
            const Integer Along = AlongOf(Vertical, Pin->GetX(), Pin->GetY());
            if (Along == StartAlong || Along == EndAlong) continue;
        }
        if (OnlyEndComponents) {
            const TComp* C = Pin->GetComponent();
            if (!C || (C != StartComponent && C != EndComponent)) return false;
        }
        if (Blocking) return false;
        Blocking = Pin;
    }
    return true;
}

bool TMemoryPassBase::Detour(SmallInt Connection, TTrace& Trace, bool Vertical, const TZeltaPin& Blocking, Byte Layer,
                             Integer Grid, Integer Side) const {
    const TTrace* Committed = GetConnection(Connection);
    const TPad* Pad = Blocking.GetPad();
    if (!Committed || !Pad) return false;
    const TCorner* S = Trace.GetCorner(0);
    const TCorner* E = Trace.LastCorner();
    const Integer Sa = AlongOf(Vertical, S->X, S->Y), Sc = AcrossOf(Vertical, S->X, S->Y);
    const Integer Ea = AlongOf(Vertical, E->X, E->Y), Ec = AcrossOf(Vertical, E->X, E->Y);
    const Integer Ba = AlongOf(Vertical, Blocking.GetX(), Blocking.GetY());
    // The distance from the pad's edge to the centre line of the trace, hence half the width on
    // top of the clearance.
    const Integer Clearance = GetRouterPrimitivesClearance(Committed, &Blocking) + S->Width / 2;
    Coord X1, Y1, X2, Y2;
    Pad->GetPadRectangle(X1, Y1, X2, Y2);
    const Integer Low = Vertical ? X1 : Y1, High = Vertical ? X2 : Y2;
    // Travelling from the start, the detour keeps the pin of the start's component on its left
    // (goes round it on the right-hand side) and a pin of the end's component on its right.
    const bool Forward = Sa < Ea;
    bool Positive = Blocking.GetComponent() == Trace.GetEndComponent(0) ? (Vertical ? Forward : !Forward)
                                                                        : (Vertical ? !Forward : Forward);
    if (Side == 0) Positive = !Positive;
    // Rounding goes away from the pad and so never eats into the clearance. With grid 50 and
    // clearance 15, a pad from 970 to 1030 puts the line at 1050 or at 950.
    const Integer Line =
        Positive ? CeilToGrid(Clamped(I64{High} + Clearance), Grid) : FloorToGrid(Clamped(I64{Low} - Clearance), Grid);
    Integer A1, A2, A3, A4;
    if (Router.Parameters.Allow45) {
        // two 45-degree legs, each as long along the axis as the detour line lies off its end
        const Integer Sign = Forward ? 1 : -1;
        const Integer D1 = Sign * std::abs(Line - Sc), D2 = Sign * std::abs(Line - Ec);
        A1 = FloorToGrid(HalfOf(I64{Sa} + Ba - D1), Grid);
        A3 = FloorToGrid(HalfOf(I64{Ea} + Ba - D2), Grid);
        A2 = A1 + D1;
        A4 = A3 + D2;
    } else {
        // right-angle jogs halfway to the pin, one grid step further out on the positive side
        A1 = FloorToGrid(HalfOf(I64{Sa} + Ba), Grid);
        A3 = FloorToGrid(HalfOf(I64{Ea} + Ba), Grid);
        // With the start at 0, the pin at 1000, the end at 2000 and grid 50, the jogs move from
        // 500 and 1500 to 450 and 1550, both away from the pin.
        if (Line > Sc) {
            A1 += Ba >= A1 ? -Grid : Grid;
            A3 += Ba >= A3 ? -Grid : Grid;
        }
        A2 = A1;
        A4 = A3;
    }
    ResetCorners(Trace, Layer, 4);
    PlaceCorner(Trace, 1, Vertical, A1, Sc);
    PlaceCorner(Trace, 2, Vertical, A2, Line);
    PlaceCorner(Trace, 3, Vertical, A3, Line);
    PlaceCorner(Trace, 4, Vertical, A4, Ec);
    // The trace has its new corners even when the check fails, so a caller that wants to try
    // another shape must restore it first.
    return CheckCorners(Connection, Trace);
}

// ---- the pure memory pass ------------------------------------------------------------------------

bool TMemoryPass::IsCandidate(const TTrace& Trace) {
    // Orientation, Layer and BlockingPin are set on the way and used by MemoryDetour for this same
    // connection. A connection with nothing in its way is no candidate for this pass.
    if (!IsCommonCandidate(Trace) || GetPlaneNetKind(Trace.Net) == 4 || !InLine(Trace, Orientation)) return false;
    Layer = ChooseMemoryLayer(Trace, Orientation == 0 ? rdHorizontal : rdVertical);
    if (Layer == 0) return false;
    return FindBlockingPin(Trace, Layer, true, Orientation == 0, false, BlockingPin) && BlockingPin;
}

bool TMemoryPass::MemoryDetour(SmallInt Connection, TTrace& Trace) {
    return BlockingPin && Detour(Connection, Trace, Orientation == 0, *BlockingPin, Layer,
                                 Positive(Router.Geometry.Grids.RoutingChannel, 10000), 1);
}

void TMemoryPass::Run() {
    SetProgress(0);
    ClearCounters();
    if (Router.Parameters.MemoryDebug != 0) {
        RouterTrace(dgMemoryRouteWait);
        TRouteLoop::WaitForMouseClick();
    }
    if (Router.Settings.PUREMEMORY == PassSwitchOff || MostlyRouted()) return;
    if (RunConnections(
            0, true, true, [&](const TTrace& Trace) { return IsCandidate(Trace); },
            [&](SmallInt K, TTrace& Trace) { return MemoryDetour(K, Trace); }))
        SetProgress(50);
}

// ---- the near memory pass ------------------------------------------------------------------------

bool TNearMemoryPass::IsCandidate(const TTrace& Trace) {
    if (!IsCommonCandidate(Trace) || GetPlaneNetKind(Trace.Net) == 4) return false;
    const TCorner* S = Trace.GetCorner(0);
    const TCorner* E = Trace.LastCorner();
    const I64 DX = std::llabs(I64{E->X} - S->X), DY = std::llabs(I64{E->Y} - S->Y);
    if (DX == 0 && DY == 0) return false;
    // The smaller pitch of the two components limits the sideways offset. With a pitch of 1000,
    // ends 400 apart in x and 5000 in y give mode 9; 1200 apart in x is refused. Equal distances
    // fall to the second branch and are compared in y.
    const Integer Pitch = std::min(PadPitch(Trace.GetEndComponent(0)), PadPitch(Trace.GetEndComponent(1)));
    if (DX < DY) {
        if (DX == 0)
            Mode = 5;
        else if (DX <= Pitch)
            Mode = 9;
        else
            return false;
    } else if (DY == 0) {
        Mode = 6;
    } else if (DY <= Pitch) {
        Mode = 10;
    } else {
        return false;
    }
    return true;
}

bool TNearMemoryPass::NearStraight(SmallInt Connection, TTrace& Trace, bool Diagonal) {
    const bool V = Vertical();
    // the route runs toward increasing y (vertical) or x; the connection keeps its own order
    const bool Reversed = AlongOf(V, Trace.GetCorner(0)->X, Trace.GetCorner(0)->Y) >
                          AlongOf(V, Trace.LastCorner()->X, Trace.LastCorner()->Y);
    // Turning the trace lets the geometry assume a rising along coordinate. It is turned back
    // after the check whether or not that passed.
    if (Reversed) Trace.Reverse();
    const TCorner* S = Trace.GetCorner(0);
    const TCorner* E = Trace.LastCorner();
    const Integer Sa = AlongOf(V, S->X, S->Y), Sc = AcrossOf(V, S->X, S->Y);
    const Integer Ea = AlongOf(V, E->X, E->Y), Ec = AcrossOf(V, E->X, E->Y);
    const Integer Grid = Positive(Router.Geometry.Grids.RoutingChannel, 10000);
    const Integer Offset = std::abs(Ec - Sc);
    const Integer Middle = HalfOf(I64{Sa} + Ea);
    Integer A1, A2;
    if (Diagonal) {
        // For ends at 0 and 5000 with offset 400 and grid 100, the slanted piece runs from 2300 to
        // 2700. Its length along the axis equals the offset, which makes it 45 degrees.
        A1 = FloorToGrid(Middle - Offset / 2, Grid);
        A2 = A1 + Offset;
    } else {
        A1 = A2 = RoundToGrid(Middle, Grid);
    }
    ResetCorners(Trace, Layer, 2);
    PlaceCorner(Trace, 1, V, A1, Sc);
    PlaceCorner(Trace, 2, V, A2, Ec);
    const bool Clear = CheckCorners(Connection, Trace);
    if (Reversed) Trace.Reverse();
    return Clear;
}

bool TNearMemoryPass::NearDetour(SmallInt Connection, TTrace& Trace, Integer Grid, Integer Side) {
    return BlockingPin && Detour(Connection, Trace, Vertical(), *BlockingPin, Layer, Grid, Side);
}

bool TNearMemoryPass::NearRoute(SmallInt Connection, TTrace& Trace) {
    Layer = ChooseMemoryLayer(Trace, Vertical() ? rdHorizontal : rdVertical);
    if (Layer == 0) return false;
    // Pins of any component may block here, but two of them are still too many. Without a blocking
    // pin the call succeeds too, and the straight shapes are tried.
    if (!FindBlockingPin(Trace, Layer, false, Vertical(), true, BlockingPin)) return false;
    // every shape starts again from the connection's own trace
    TTrace Original;
    Trace.CopyTo(Original);
    const auto Try = [&](auto&& Shape) {
        if (Shape()) return true;
        Original.CopyTo(Trace);
        return false;
    };
    if (BlockingPin) {
        const Integer Preferred = Positive(Router.Geometry.Grids.RoutingChannel, 10000);
        const Integer Resolution = Positive(Router.RouterRun.Units.Resolution, 10000);
        // The routing channel grid is tried on both sides before the resolution, so a finer
        // position is taken only when the preferred grid gives no passing detour.
        for (const auto& [Grid, Side] :
             {std::pair{Preferred, 1}, std::pair{Preferred, 0}, std::pair{Resolution, 1}, std::pair{Resolution, 0}})
            if (Try([&] { return NearDetour(Connection, Trace, Grid, Side); })) return true;
        return false;
    }
    // The slanted jog comes first where 45 degrees are allowed; the right-angle jog is the last
    // resort.
    if (Router.Parameters.Allow45 && Try([&] { return NearStraight(Connection, Trace, true); })) return true;
    return Try([&] { return NearStraight(Connection, Trace, false); });
}

void TNearMemoryPass::Run() {
    SetProgress(50);
    ClearCounters();
    if (Router.Settings.NEARMEMORY == PassSwitchOff || MostlyRouted()) return;
    // The map is not rebuilt in this pass, so an engine failure ends it at the next poll and the
    // progress does not reach 100.
    if (RunConnections(
            50, false, true, [&](const TTrace& Trace) { return IsCandidate(Trace); },
            [&](SmallInt K, TTrace& Trace) {
                if (!NearRoute(K, Trace)) return false;
                Trace.Simplify();
                return true;
            }))
        SetProgress(100);
}

// ---- the adjacent memory pass --------------------------------------------------------------------

bool TAdjacentMemoryPass::IsCandidate(const TTrace& Trace) {
    if (!IsCommonCandidate(Trace)) return false;
    const TComp* Component = Trace.GetEndComponent(0);
    if (Component != Trace.GetEndComponent(1) || !InLine(Trace, Orientation)) return false;
    const TCorner* S = Trace.GetCorner(0);
    const TCorner* E = Trace.LastCorner();
    const TZeltaPin* A = EndPin(Trace, 0);
    const TZeltaPin* B = EndPin(Trace, 1);
    const TPad* PA = A ? A->GetPad() : nullptr;
    const TPad* PB = B ? B->GetPad() : nullptr;
    // Both pads must lie on the same single layer, because the U is drawn on that layer alone.
    if (!PA || !PB || PA->Layer == eMultiLayer || PA->Layer != PB->Layer) return false;
    PadLayer = Byte(PA->Layer);
    const I64 DX = I64{E->X} - S->X, DY = I64{E->Y} - S->Y;
    const I64 Pitch = PadPitch(Component);
    // Squares are compared in 64 bits, with 10000 as slack. For a pitch of 1000 a distance of 1004
    // passes (1008016 against 1010000) and 1005 does not.
    return DX * DX + DY * DY <= Pitch * Pitch + 10000;
}

bool TAdjacentMemoryPass::URoute(SmallInt Connection, TTrace& Trace, bool Clearance, bool TowardCentre) {
    const TTrace* Committed = GetConnection(Connection);
    const TZeltaPin* Start = EndPin(Trace, 0);
    const TComp* Component = Trace.GetEndComponent(0);
    if (!Committed || !Start || !Start->GetPad() || !Component) return false;
    const TCorner* S = Trace.GetCorner(0);
    const TCorner* E = Trace.LastCorner();
    const Integer Width = S->Width;
    // Without clearance the line starts from the pad's edge itself and is only rounded outward;
    // the corner check still decides whether the route stands.
    const Integer D = Clearance ? GetRouterPrimitivesClearance(Committed, Start) + Width / 2 : 0;
    Coord X1, Y1, X2, Y2;
    Start->GetPad()->GetPadRectangle(X1, Y1, X2, Y2);
    // the centre of the part's footprint (its texts may lie anywhere)
    Coord F1, G1, F2, G2;
    Component->GetFootprintRect(F1, G1, F2, G2);
    const Integer CX = HalfOf(I64{F1} + F2), CY = HalfOf(I64{G1} + G2);
    const Integer Grid =
        Positive(Router.Geometry.Grids.RoutingGrid, Positive(Router.Geometry.Grids.RoutingChannel, 10000));
    // the U runs across the line of the pads: a pair in a column (same x) is joined on its right
    // or left, a pair in a row above or below it
    const bool Column = Orientation == 0;
    const bool StartBeforeCentre = Column ? S->X < CX : S->Y < CY;
    // In a column with the start at x 100 and the centre at 500, TowardCentre puts the U on the
    // right of the pads; without it the U goes to the left.
    const bool High = TowardCentre ? StartBeforeCentre : !StartBeforeCentre;
    const Integer PadHigh = Column ? X2 : Y2, PadLow = Column ? X1 : Y1;
    const Integer Line =
        High ? CeilToGrid(Clamped(I64{PadHigh} + D), Grid) : FloorToGrid(Clamped(I64{PadLow} - D), Grid);
    const Integer SAlong = Column ? S->Y : S->X, EAlong = Column ? E->Y : E->X;
    ResetCorners(Trace, PadLayer, 2);
    PlaceCorner(Trace, 1, Column, SAlong, Line);
    PlaceCorner(Trace, 2, Column, EAlong, Line);
    return CheckCorners(Connection, Trace);
}

void TAdjacentMemoryPass::Run() {
    SetProgress(0);
    ClearCounters();
    // Unlike the other two passes, this one does not ask whether most connections are routed
    // already.
    if (Router.Parameters.Fanout.AdjacentDisable || Router.Settings.HEURDISPERSE == PassSwitchOff) return;
    TTrace Original;
    if (RunConnections(
            0, true, false, [&](const TTrace& Trace) { return IsCandidate(Trace); },
            [&](SmallInt K, TTrace& Trace) {
                Trace.CopyTo(Original);
                // Shapes with clearance come before those without, and within each pair the side
                // toward the centre comes first. A failed attempt has already rewritten the
                // corners, so the original is copied back before the next.
                for (const auto& [Clearance, Toward] :
                     {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
                    if (URoute(K, Trace, Clearance, Toward)) return true;
                    Original.CopyTo(Trace);
                }
                return false;
            }))
        SetProgress(50);
}

}  // namespace trazelle::autoroute
