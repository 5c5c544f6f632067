/*
 * Prepares one connection for a route search and offers two local improvements for a route that is
 * already found. BeginConnection drives the first half: it loads the tentative trace, turns it
 * round on odd passes, opens a level, fills Current, rips back what breaks the rules, and then
 * derives width class, closed layers and conflict costs from the outcome. Trace edits go into the
 * alternate database first, and NotifyMap then exchanges the older shape in the topology map for
 * the newer one. The pad exit and layer swap routines change just the trace handed to them and
 * leave storing it to the caller. The collaborators are raw pointers filled in by
 * AttachConnectionStart, and many steps are skipped while theirs is null.
 */
#include "autoroute/ConnectionStart.h"

#include "autoroute/ClearanceProbes.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/CostTable.h"
#include "autoroute/DensityMap.h"
#include "autoroute/DirectionCosts.h"
#include "autoroute/MapBuildSteps.h"
#include "autoroute/MapTraces.h"
#include "autoroute/PotentialVias.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"
#include "autoroute/Wavefront.h"
#include "model/primitives/Padobj.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace trazelle::autoroute {

namespace {

bool Kept(const TCorner& C) { return (C.Flags & cfAnyHeld) != 0; }

Integer Sign(Integer V) { return (V > 0) - (V < 0); }

// Takes the shape into the map, or out of it, as the pieces of the identity trace: the map's
// edges name the connection's committed trace, never a tentative copy that a closed level frees.
void MapShapeAs(TRoutingMap& Map, SmallInt Connection, TTrace& Identity, const TTrace& Shape, Integer Mode) {
    if (&Identity == &Shape) {
        MapTraceRange(Map, Connection, Identity, 0, Mode, Identity.GetCornerCount() - 1);
        return;
    }
    // The two corner lists change places only for the length of the map call, so the map sees the
    // address of Identity with the corners of Shape. The swaps must stay paired: without the
    // second one the committed trace would keep the tentative corners and its own would be freed
    // with Scratch.
    TTrace Scratch;
    Shape.CopyTo(Scratch);
    std::swap(Identity.Corners, Scratch.Corners);
    MapTraceRange(Map, Connection, Identity, 0, Mode, Identity.GetCornerCount() - 1);
    std::swap(Identity.Corners, Scratch.Corners);
}

// Over the segments of the trace: passes over an arc (a segment whose end corner is an arc
// centre, together with the next segment) and visits every other segment index.
template <class F>
void ForEachStraightSegment(TTrace& Trace, F&& Visit) {
    // A segment is known by the index of its start corner. With five corners of which corner 2 is
    // an arc centre, S = 0 is visited, S = 1 is passed over together with segment 2, and S = 3 is
    // visited.
    for (Integer S = 0; S + 1 < Trace.GetCornerCount(); ++S) {
        if (Trace.GetCorner(S + 1)->Flags & cfArcCentre) {
            ++S;
            continue;
        }
        Visit(S);
    }
}

// Removes every corner between two unrouted segments that is not kept; the lowest and highest
// positions touched widen the range. True when a corner went.
bool RemoveCornersBetweenUnrouted(TTrace& Trace, Integer& Low, Integer& High) {
    bool Changed = false;
    // Walking from the end keeps the positions still to be visited valid after a deletion. The
    // first and the last corner are outside the loop, so the trace's ends stay.
    for (Integer C = Trace.GetCornerCount() - 2; C >= 1; --C) {
        const TCorner& K = *Trace.GetCorner(C);
        // Both the arriving and the leaving segment must be unrouted. With four plain corners and
        // no routed segment, corners 2 and 1 both go, and the range comes out as 0 to 1 after the
        // clamp below.
        if (K.Layer != 0 || Trace.GetCorner(C - 1)->Layer != 0 || Kept(K) || K.Via) continue;
        Trace.DeleteCorners(C, 1);
        Low = std::min(Low, C - 1);
        High = std::max(High, C);
        Changed = true;
    }
    // Deletions shorten the trace, so positions noted earlier may lie past its end. High stays -1
    // when nothing was touched, which keeps the range recognisable as empty.
    const Integer Last = Trace.GetCornerCount() - 1;
    Low = std::min(Low, Last);
    High = std::min(High, Last);
    return Changed;
}

// The square of half-side C round the point on the layer.
void UpdateAround(TPotentialVias& Vias, const TCorner& P, Integer Layer, Integer C) {
    Vias.UpdatePotentialViasInArea(P.X - C, P.Y - C, Layer, P.X + C, P.Y + C);
}

}  // namespace

TConnectionStart::TConnectionStart() = default;
TConnectionStart::~TConnectionStart() = default;

// The run's own checker has precedence. Otherwise one is built on first use and built again once
// Probes points elsewhere, which OwnCheckProbes reveals. Probes is dereferenced here, so it must
// be set whenever Check is not.
TCornerCheck& TConnectionStart::Checker() {
    if (Check) return *Check;
    if (!OwnCheck || OwnCheckProbes != Probes) {
        OwnCheck = std::make_unique<TCornerCheck>(*Probes);
        OwnCheckProbes = Probes;
    }
    return *OwnCheck;
}

// Looks only at the failure bits, so an ordinary stop request does not set off a map rebuild.
// Stopped, in contrast, reacts to any bit of the same word and asks the poll only while the word
// is zero.
bool TConnectionStart::EngineBroken() const { return AbortFlags && (*AbortFlags & afEngineFailureBits) != 0; }

bool TConnectionStart::Stopped() const {
    if (AbortFlags && *AbortFlags) return true;
    return Poll && Poll();
}

TPad* TConnectionStart::StartPad(const TTrace& Trace) const {
    const auto* Pin = dynamic_cast<const TZeltaPin*>(Trace.StartPin);
    return Pin ? Pin->GetPad() : nullptr;
}

// Tests the whole run between the two points, not just its far end. FindPadExitPoint relies on
// that when it measures again from the pad centre after each outward step.
bool TConnectionStart::PointClear(TZeltaPrimitive* Connection, Integer X0, Integer Y0, Integer X1, Integer Y1,
                                  Integer Layer, Integer HalfWidth) const {
    return Probes->IsSegmentClear(X0, Y0, X1, Y1, Layer, HalfWidth, pkSegment, Connection, false);
}

// ---- The start of an attempt ----------------------------------------------------------------------

bool TConnectionStart::NotifyMap(SmallInt Connection) {
    if (!Map || !Alternates) return false;
    if (Map->Failed()) return false;
    TTrace* Committed = GetConnection(Connection);
    const TAlternateDatabaseEntry* E = Alternates->FindEntry(Connection);
    // Without a tentative trace there is nothing to exchange, which counts as success.
    if (!Committed || !E || !E->Trace) return !Map->Failed();
    // The removal has to name the shape the map holds at this moment, so the older version is
    // looked up here and the new one is used only for the insertion below.
    const TTrace& Previous = E->Saved && E->Saved->Trace ? *E->Saved->Trace : *Committed;
    MapShapeAs(*Map, Connection, *Committed, Previous, MapRemove);
    if (Map->Failed()) return false;
    // Flips still queued after the removal are worked off before the new shape goes in, and the
    // conflict lists follow only when both halves have succeeded.
    if (Map->Triangulated) Map->ProcessFlipQueues();
    MapShapeAs(*Map, Connection, *Committed, *E->Trace, MapAdd);
    if (Map->Failed()) return false;
    if (Router) UpdateConflictLists(*Router);
    return !Map->Failed();
}

bool TConnectionStart::BeginConnection(SmallInt K, TTrace& Trace) {
    // a connection the run does not hold is refused before any level opens
    if (!Alternates || K < 1 || !GetConnection(K)) return false;
    // Remembered so that a failure after the rip-back can close every level opened since, however
    // many there are by then.
    const SmallInt Before = Alternates->GetLevel();
    {
        // odd passes route the connection from its other end
        TAlternateLevel Level(*Alternates);
        LoadConnectionTrace(K, Trace);
        // Pass 3 turns the trace round and pass 4 leaves it as loaded. The level of this block is
        // kept only when the map accepted the reversed trace; a broken map is dealt with right
        // after the block.
        if (PassCounter && (*PassCounter & 1)) {
            Trace.Reverse();
            Alternates->PutTrace(K, 0, Trace);
            if (NotifyMap(K)) Level.Keep();
        }
    }
    if (EngineBroken() && !(RebuildMap && RebuildMap())) return false;

    // Opened by hand rather than through a scope guard, because this level has to outlive the
    // call. The caller closes it together with the one ripBack adds.
    Alternates->BeginLevel();
    Current = {};
    Current.Index = K;
    Current.Committed = GetConnection(K);
    Current.Net = Current.Committed ? Current.Committed->Net : nullptr;
    // Only a first value: ripBack replaces it when the trace has at least two corners. This is why
    // SetConnectionWidth, which derives the width class, runs after the rip-back.
    if (Current.Committed && Current.Committed->GetCornerCount() > 0)
        Current.Width = Current.Committed->GetCorner(0)->Width;
    if (Conflicts && Current.Committed) {
        if (TConnectionMapRecord* R = Conflicts->RecordOf(Current.Committed)) R->Flags |= cmRouting;
        Conflicts->DetachConflictsToPending(Current.Committed);
    }
    ripBack(K, Trace);
    if (EngineBroken() && !(RebuildMap && RebuildMap())) {
        Alternates->CloseLevelsDownTo(Before);
        return false;
    }
    SetConnectionWidth();
    SetConnectionLayers(Trace.Net);
    // Comes after SetConnectionLayers because it rewrites the whole LayerClosed table instead of
    // narrowing it.
    if (Costs && Costs->DirectionLayersSwitch) ChooseDirectionLayers(Trace);
    if (Conflicts && Costs) Conflicts->ComputeConnectionCosts(K, *Costs);
    return true;
}

// Works in two stages on the same trace. First only violating vias and segments go, and the result
// is stored and taken into the map; then everything not lying between two kept corners goes and is
// stored one level up. The map is not told of the second version, which serves the search as its
// starting point.
Integer TConnectionStart::ripBack(SmallInt K, TTrace& Trace) {
    const Integer Count = Trace.GetCornerCount();
    // 1. the width of the last stretch that is not routed through to the end
    {
        // Segments are scanned backwards for one that is unrouted. With layers 1, 1, 0, 1 on the
        // four segments, S stops at 2 and that corner's width is taken; on a fully routed trace S
        // ends at 0. A trace of one corner leaves the width alone.
        Integer S = Count - 2;
        while (S > 0 && Trace.GetCorner(S)->Layer != 0) --S;
        if (S >= 0) Current.Width = Trace.GetCorner(S)->Width;
    }
    // Low above High means that nothing has been touched yet; each removal below widens the range.
    Integer Low = Count, High = -1;
    bool Changed = false;
    if (Probes) {
        TCornerCheck& Check = Checker();
        // The checks run under the committed trace, the identity NotifyMap uses in the map. The
        // tentative trace stands in only when there is no committed one.
        const TZeltaPrimitive* Identity = GetConnection(K);
        if (!Identity) Identity = &Trace;
        // 2. the vias at the end that break the rules
        for (Integer C = Count - 1; C >= 0; --C) {
            TCorner& P = *Trace.GetCorner(C);
            // Only the unbroken run of vias at the end is examined: the first corner that is held
            // or has no via ends the walk, while a via that passes the check merely lets it go on.
            if (!P.Via || Kept(P)) break;
            if (Check.CheckTraceCornersForViolations(Identity, Trace, SmallInt(C), SmallInt(C))) continue;
            P.SetVia(nullptr);
            Low = std::min(Low, C);
            High = std::max(High, C);
        }
        // 3. the routed segments that break the rules
        ForEachStraightSegment(Trace, [&](Integer S) {
            TCorner& A = *Trace.GetCorner(S);
            // A segment between two held corners is left alone even when it breaks the rules.
            // Setting layer 0 below only unroutes a segment; its corners stay until step 4 looks
            // at them.
            if (A.Layer == 0 || (Kept(A) && Kept(*Trace.GetCorner(S + 1)))) return;
            if (Check.CheckTraceCornersForViolations(Identity, Trace, SmallInt(S), SmallInt(S + 1))) return;
            A.SetLayer(0);
            Low = std::min(Low, S);
            High = std::max(High, S + 1);
            Changed = true;
        });
    }
    // 4. the corners left between unrouted stretches
    if (RemoveCornersBetweenUnrouted(Trace, Low, High)) Changed = true;
    // 5. and 6. the repaired route is the connection's tentative route and in the map
    Alternates->PutTrace(K, 0, Trace);
    if (Changed || Low < High) {
        NotifyMap(K);
        if (Layers && Layers->RoutingLayerCount > 2 && !(Costs && Costs->DirectionLayersSwitch))
            RefreshAroundRippedPieces(Trace, std::max(Low, Integer{0}), std::max(High, Integer{0}));
    }
    // 7. the route reduced to its kept corners, at a level of its own
    for (Integer C = Trace.GetCornerCount() - 1; C >= 0; --C) {
        // The same walk as in step 2 but without asking the checker, since this version keeps only
        // what is held.
        TCorner& P = *Trace.GetCorner(C);
        if (!P.Via || Kept(P)) break;
        P.SetVia(nullptr);
    }
    ForEachStraightSegment(Trace, [&](Integer S) {
        TCorner& A = *Trace.GetCorner(S);
        // With five corners of which only 0 and 1 are kept, segment 0 stays routed and the others
        // become unrouted. If corners 2 and 3 carry no via they then go, which leaves corners 0, 1
        // and 4.
        if (!(Kept(A) && Kept(*Trace.GetCorner(S + 1)))) A.SetLayer(0);
    });
    Integer L = Trace.GetCornerCount(), H = -1;
    RemoveCornersBetweenUnrouted(Trace, L, H);
    // The level is opened between the two PutTrace calls, so that the reduced route does not
    // overwrite the repaired one stored above.
    Alternates->BeginLevel();
    return Alternates->PutTrace(K, 0, Trace);
}

void TConnectionStart::SetConnectionWidth() {
    // a connection without a width takes its net's preferred one (silently)
    if (Current.Width < 1) Current.Width = NetRoutingWidth(Current.Net);
    Current.WidthClass = Widths ? Widths->Index(Current.Width) : 0;
}

void TConnectionStart::SetConnectionLayers(const TNet* Net) {
    // Starts from all closed, so layer ids missing from the stack, and id 0, stay closed. Without
    // a layer table nothing is opened.
    LayerClosed.fill(true);
    if (!Layers) return;
    for (Integer L : Layers->Stack) {
        if (L <= 0 || L >= MapLayerIdCount) continue;
        LayerClosed[std::size_t(L)] = !Layers->Records[std::size_t(L)].Mapped || !NetMayUseLayer(Net, L);
    }
}

void TConnectionStart::ChooseDirectionLayers(const TTrace& Trace) {
    if (!Layers || Trace.GetCornerCount() < 1) return;
    const TCorner& First = *Trace.GetCorner(0);
    const TCorner& Last = *Trace.LastCorner();
    const double Direction = std::atan2(double(First.Y) - Last.Y, double(First.X) - Last.X);
    std::array<bool, MapLayerIdCount> Chosen{};
    // Lies far above the largest possible acute angle of half pi, so the first suitable layer is
    // taken without a special case.
    double Best = 10 * std::numbers::pi;
    for (Integer L : Layers->Stack) {
        if (L <= 0 || L >= MapLayerIdCount) continue;
        const TRoutingLayer& R = Layers->Records[std::size_t(L)];
        if (!R.Mapped || R.WorkingCode == rdAny) continue;
        // the acute angle between the two lines
        double D = std::fmod(std::fabs(R.DirectionAngle - Direction), std::numbers::pi);
        // Folds the difference into the range from 0 to half pi, since a line has no sense of
        // direction. A layer at 0 degrees and a connection at 135 degrees give 45.
        if (D > std::numbers::pi / 2) D = std::numbers::pi - D;
        // Layers within the tolerance of the best are collected together. With a best of 10
        // degrees, a layer at 13 joins, one at 20 is skipped, and one at 3 clears the set and
        // becomes the new best. One at 7 joins but does not lower the best.
        if (D > Best + DirectionLayerTolerance) continue;
        if (D < Best - DirectionLayerTolerance) {
            Chosen.fill(false);
            Best = D;
        }
        Chosen[std::size_t(L)] = true;
    }
    // with no suitable layer (every one routes in any direction) every layer closes, silently
    for (std::size_t L = 0; L < LayerClosed.size(); ++L) LayerClosed[L] = !Chosen[L];
}

void TConnectionStart::RefreshAroundRippedPieces(const TTrace& Trace, Integer First, Integer Last) {
    if (!PotentialVias || !Grids) return;
    const Integer Count = Trace.GetCornerCount();
    if (Count < 2) return;
    // Half the side of the refreshed squares. With a pitch of 10 and a keep-out of 6 units this
    // gives 32, so each square is 64 units wide.
    const Integer C = 2 * (Grids->RoutingPitch + Grids->ViaKeepOut);
    const TCorner& Start = *Trace.GetCorner(0);
    if (Start.Layer) UpdateAround(*PotentialVias, Start, Start.Layer, C);
    // A segment's layer is stored in its start corner, so the last corner has to borrow the layer
    // of the one before it.
    const TCorner& BeforeEnd = *Trace.GetCorner(Count - 2);
    if (BeforeEnd.Layer) UpdateAround(*PotentialVias, *Trace.LastCorner(), BeforeEnd.Layer, C);
    First = std::clamp(First, Integer{0}, Count - 1);
    Last = std::clamp(Last, Integer{0}, Count - 1);
    if (First > 0)
        if (const TCorner& P = *Trace.GetCorner(First - 1); P.Layer)
            UpdateAround(*PotentialVias, *Trace.GetCorner(First), P.Layer, C);
    if (Last < Count - 1)
        if (const TCorner& P = *Trace.GetCorner(Last); P.Layer) UpdateAround(*PotentialVias, P, P.Layer, C);
}

void TConnectionStart::ApplyClosedLayers(TSearchContext& Context) const {
    // Only adds the closed flag and clears none, so flags set earlier in the context survive. The
    // loop is bounded by the shorter of the two tables.
    for (std::size_t L = 0; L < LayerClosed.size(); ++L)
        if (LayerClosed[L] && L < Context.LayerFlags.size()) Context.LayerFlags[L] |= lfClosed;
}

// ---- Pad exits ------------------------------------------------------------------------------------

DirectionSet TConnectionStart::ChooseExitDirection(const TTrace& Trace, DirectionSet Allowed,
                                                   DirectionSet Excluded) const {
    // Tries its candidates in a fixed order: the dominant axis, the diagonal, any axis toward the
    // reference corner, and then the two axis steps again with the exclusions ignored. The
    // diagonal step ignores them from the start. Allowed is respected throughout, and 0 means that
    // nothing fitted.
    const Integer Count = Trace.GetCornerCount();
    if (Count < 2) return 0;
    const TCorner& S = *Trace.GetCorner(0);
    const TRouterRun* Run = CurrentRouterRun();
    const double Reach = double(ExitReferenceSteps) * (Run ? Run->Units.Resolution : 1);
    Integer R = 1;
    // The reference is the first corner that has a via or lies beyond the reach, or failing that
    // the last corner, so small jogs next to the pad do not decide the direction.
    for (; R < Count - 1; ++R) {
        const TCorner& C = *Trace.GetCorner(R);
        if (C.Via || VectorLength(double(C.X) - S.X, double(C.Y) - S.Y) > Reach) break;
    }
    const Integer DX = Trace.GetCorner(R)->X - S.X, DY = Trace.GetCorner(R)->Y - S.Y;
    const auto Usable = [&](DirectionSet D, bool CheckExcluded) {
        return (Allowed & D) && !(CheckExcluded && (Excluded & D));
    };
    DirectionSet Dominant = 0;
    // Equal distances leave no dominant axis: 30 east and 30 south goes straight to the south-east
    // diagonal when 45 degrees is allowed, while 40 east and 10 north prefers east.
    if (std::abs(DX) > std::abs(DY))
        Dominant = DX > 0 ? dirEast : dirWest;
    else if (std::abs(DY) > std::abs(DX))
        Dominant = DY > 0 ? dirNorth : dirSouth;
    const auto Toward = [&](DirectionSet D) {
        return (D == dirNorth && DY > 0) || (D == dirSouth && DY < 0) || (D == dirEast && DX > 0) ||
               (D == dirWest && DX < 0);
    };
    constexpr DirectionSet Axes[] = {dirNorth, dirSouth, dirEast, dirWest};
    if (Dominant && Usable(Dominant, true)) return Dominant;
    if (DX && DY && Allow45) {
        const DirectionSet Diagonal =
            DX > 0 ? (DY > 0 ? dirNorthEast : dirSouthEast) : (DY > 0 ? dirNorthWest : dirSouthWest);
        if (Usable(Diagonal, false)) return Diagonal;
    }
    for (DirectionSet D : Axes)
        if (Toward(D) && Usable(D, true)) return D;
    if (Dominant && Usable(Dominant, false)) return Dominant;
    for (DirectionSet D : Axes)
        if (Toward(D) && Usable(D, false)) return D;
    return 0;
}

bool TConnectionStart::FindPadExitPoint(TZeltaPrimitive* Connection, const TTrace& Trace, Integer& X, Integer& Y) {
    if (!Probes || !Grids || !Map) return false;
    TPad* Pad = StartPad(Trace);
    if (!Pad || Trace.GetCornerCount() <= 3) return false;
    const TCorner& C0 = *Trace.GetCorner(0);
    const TCorner& C1 = *Trace.GetCorner(1);
    if (C0.Layer == 0 || C1.Via || (Kept(C0) && Kept(C1))) return false;
    const Integer L = C0.Layer, W = C0.Width / 2, Ch = Grids->RoutingChannel;
    const Integer CX = C0.X, CY = C0.Y;
    // Every later test starts at the pad centre, so an obstacle found there would block each step
    // anyway.
    if (Probes->FindFirstSegmentConflict(CX, CY, CX, CY, L, W, pkSegment, pgExact, Connection, false, 0, nullptr))
        return false;
    const DirectionSet D = ChooseExitDirection(Trace, PadExitDirections(*Pad, L), 255);
    Integer SX = 0, SY = 0;
    if (D & (dirNorthEast | dirEast | dirSouthEast)) SX = Ch;
    if (D & (dirNorthWest | dirWest | dirSouthWest)) SX = -Ch;
    if (D & (dirNorthWest | dirNorth | dirNorthEast)) SY = Ch;
    if (D & (dirSouthWest | dirSouth | dirSouthEast)) SY = -Ch;
    // Has to precede the modulo tests below, because a channel of 0 would make them divide by
    // zero.
    if ((SX == 0 && SY == 0) || Ch <= 0) return false;
    const bool Diagonal = SX != 0 && SY != 0;
    const bool OffGrid = CX % Ch != 0 || CY % Ch != 0;
    // 4. outward while the way from the centre stays clear, never past the map
    Integer PX = CX, PY = CY;
    for (;;) {
        const Integer NX = PX + SX, NY = PY + SY;
        if (NX < Map->MinX || NX > Map->MaxX || NY < Map->MinY || NY > Map->MaxY) break;
        if (Stopped() || !PointClear(Connection, CX, CY, NX, NY, L, W)) break;
        PX = NX, PY = NY;
        // Diagonal and off-grid exits stop as soon as they are half a trace width clear of the
        // pad. Straight exits on the grid go on until something blocks them or the map ends.
        if ((Diagonal || OffGrid) && PadToPointDistance(Board, *Pad, L, PX, PY) >= W) break;
    }
    double M = VectorLength(double(PX) - CX, double(PY) - CY);
    // 5. halfway at most to the nearest other pin along the way
    if (!Diagonal && M > 0) {
        TPooledObstacleList Near;
        // Probes twice the distance found, because a pin that far out still matters when the exit
        // may go only halfway to it. With a way of 300 and another pin at 400, the exit is cut to
        // 200.
        Probes->CollectSegmentObstacles(CX, CY, CX + 2 * (PX - CX), CY + 2 * (PY - CY), pkSegment, L, W, *Near);
        for (Integer I = 0; I < Near->Count; ++I) {
            const TZeltaPrimitive* P = Near->Items[I];
            if (P->Kind != rkPin || P == Trace.StartPin) continue;
            const auto* Pin = static_cast<const TZeltaPin*>(P);
            M = std::min(M, VectorLength(double(Pin->GetX()) - CX, double(Pin->GetY()) - CY) / 2);
        }
        PX = CX + Sign(SX) * Integer(M);
        PY = CY + Sign(SY) * Integer(M);
    }
    if (M < Ch) return false;
    // 6. onto the channel grid, toward the pad
    if (SX) PX = SnapToGridToward(PX, Ch, CX);
    if (SY) PY = SnapToGridToward(PY, Ch, CY);
    // 7. a snapped point in the way steps back
    if (!PointClear(Connection, CX, CY, PX, PY, L, W)) PX -= SX, PY -= SY;
    X = PX, Y = PY;
    return true;
}

// Builds the new exit on a copy and writes it to Trace only after the corner check has passed, so
// a false result leaves the trace as it was.
bool TConnectionStart::RebuildPadExit(TZeltaPrimitive* Connection, TTrace& Trace, Integer A, Integer B) {
    TPad* Pad = StartPad(Trace);
    const Integer Count = Trace.GetCornerCount();
    if (!Pad || !Probes || Count < 3) return false;
    const TCorner& C0 = *Trace.GetCorner(0);
    const Integer L = C0.Layer, CX = C0.X, CY = C0.Y;
    if (PadToPointDistance(Board, *Pad, L, A, B) <= PadExitClearance) return false;
    const TCorner& C2 = *Trace.GetCorner(2);
    const DirectionSet F = DirectionOfVector(C2.X - CX, C2.Y - CY);
    const auto Beyond = [](Integer P, Integer Exit, Integer Centre) {
        return Sign(P - Centre) == Sign(Exit - Centre) && std::abs(P - Centre) > std::abs(Exit - Centre);
    };
    Integer I = 1;
    // Finds corner I, the last one the new exit may replace. The walk ends at a change of layer, a
    // via, a corner farther out than the exit point, or a next corner that no longer lies in the
    // direction F of corner 2.
    while (I < Count - 1) {
        const TCorner& K = *Trace.GetCorner(I);
        const TCorner& N = *Trace.GetCorner(I + 1);
        if (K.Layer != L || K.Via || Beyond(K.X, A, CX) || Beyond(K.Y, B, CY)) break;
        if (DirectionOfVector(N.X - CX, N.Y - CY) != F) break;
        ++I;
    }
    const TCorner& KI = *Trace.GetCorner(I);
    // 3. the exit point stays on corner I's side of the centre
    if (const Integer Side = Sign(KI.X - CX)) {
        if (Sign(A - CX) == Side && std::abs(A - CX) > std::abs(KI.X - CX) && B == CY)
            A = KI.X;
        else if (Sign(A - CX) == -Side)
            return false;
    }
    if (const Integer Side = Sign(KI.Y - CY)) {
        if (Sign(B - CY) == Side && std::abs(B - CY) > std::abs(KI.Y - CY) && A == CX)
            B = KI.Y;
        else if (Sign(B - CY) == -Side)
            return false;
    }
    const TCorner& C1 = *Trace.GetCorner(1);
    const Integer Grid = std::max(DatabaseGrid, Integer{1});
    // A point within one grid step of the first segment would change nothing worth keeping.
    if (GridPointToSegmentDistance(A, B, C0.X, C0.Y, C1.X, C1.Y, Grid) < Grid) return false;
    // 5. a copy through the exit point and a corner that turns toward corner I
    std::unique_ptr<TTrace> Copy = Trace.Clone();
    if (I > 1) Copy->DeleteCorners(1, I - 1);
    if (!Copy->InsertCorners(0, 2)) return false;
    TCorner& Exit = *Copy->GetCorner(1);
    TCorner& Turn = *Copy->GetCorner(2);
    const TCorner& Target = *Copy->GetCorner(3);
    Exit.SetVia(nullptr);
    Turn.SetVia(nullptr);
    Exit.SetX(A), Exit.SetY(B);
    const bool Axis = A == CX || B == CY;
    if (Axis && B == CY) {
        Turn.SetX(A), Turn.SetY(Target.Y);
    } else if (!Axis && std::abs(Target.Y - B) < std::abs(Target.X - A)) {
        // From an exit at (10, 10) to a target at (50, 30) the turn falls on (30, 30): a diagonal
        // of 20 followed by a level run.
        Turn.SetX(A + Sign(Target.X - A) * std::abs(Target.Y - B)), Turn.SetY(Target.Y);
    } else {
        Turn.SetX(Target.X), Turn.SetY(B);
    }
    if (!Checker().CheckTraceCornersForViolations(Connection, *Copy, 0,
                                                  SmallInt(std::min(3, Copy->GetCornerCount() - 1))))
        return false;
    Copy->Simplify();
    Copy->CopyTo(Trace);
    return true;
}

bool TConnectionStart::PadAdjustExit(TZeltaPrimitive* Connection, TTrace& Trace) {
    bool Changed = false;
    for (Integer End = 0; End < 2; ++End) {
        // FindPadExitPoint and RebuildPadExit work only at the start of a trace, so the far end is
        // treated by reversing it. The second reversal runs whether or not anything changed, so
        // the caller gets its own direction back.
        if (End == 1) Trace.Reverse();
        if (Trace.GetCornerCount() >= 2 && !Kept(*Trace.GetCorner(0)) && !Kept(*Trace.GetCorner(1)) &&
            Trace.EndIsPin(0)) {
            Integer X = 0, Y = 0;
            if (FindPadExitPoint(Connection, Trace, X, Y) && RebuildPadExit(Connection, Trace, X, Y)) Changed = true;
        }
        if (End == 1) Trace.Reverse();
    }
    return Changed;
}

// ---- Layer swaps ------------------------------------------------------------------------------------

bool TConnectionStart::SwapSegmentLayer(TZeltaPrimitive* Connection, TTrace& Trace, Integer I) {
    if (!Probes || I < 0 || I + 2 >= Trace.GetCornerCount()) return false;
    TCorner& A = *Trace.GetCorner(I);
    TCorner& B = *Trace.GetCorner(I + 1);
    const Integer E = A.Layer, L = B.Layer;
    if (E == 0 || L == 0 || E == L) return false;
    if (StepCosts) {
        const Integer OnE = LayerStepCost(*StepCosts, A.X, A.Y, B.X, B.Y, E);
        const Integer OnL = LayerStepCost(*StepCosts, A.X, A.Y, B.X, B.Y, L);
        const Integer Density = this->Density ? this->Density->GetCellCost(B.X, B.Y) : 0;
        // The density cost at corner I + 1, where the via would go, is counted against staying.
        // With 10 on the present layer and a density of 3, a cost of 13 on the other layer still
        // swaps and 14 does not.
        if (OnE + Density < OnL) return false;
    }
    // The start of the segment must already reach the new layer, through its via or, at the start
    // of the trace, through the pin. Otherwise the swap would cut the connection.
    if (I > 0) {
        if (!A.Via || !ViaOnLayer(A.Via, L)) return false;
    } else {
        const auto* Pin = dynamic_cast<const TZeltaStaticPrimitive*>(Trace.StartPin);
        if (!Pin || !Pin->IsOnLayer(L)) return false;
    }
    if (!Probes->IsSegmentClear(A.X, A.Y, B.X, B.Y, L, A.Width, pkVia, Connection, false)) return false;
    A.SetLayer(Byte(L));
    B.SetVia(nullptr);
    // When the segment before is on the new layer as well, this via also becomes needless: layers
    // 1, 2, 1 become 1, 1, 1 and lose both vias.
    if (I > 0 && Trace.GetCorner(I - 1)->Layer == L) A.SetVia(nullptr);
    return true;
}

bool TConnectionStart::SwapLayersToSaveVias(TZeltaPrimitive* Connection, bool FirstToo, TTrace& Trace) {
    bool Swapped = false;
    // SwapSegmentLayer only looks at the following segment. The second round runs over the
    // reversed trace, so that a segment can also take the layer of the one before it.
    for (Integer Round = 0; Round < 2; ++Round) {
        if (Round == 1) Trace.Reverse();
        if (Trace.GetCornerCount() >= 3) {
            const TCorner& C0 = *Trace.GetCorner(0);
            const TCorner& C1 = *Trace.GetCorner(1);
            if (FirstToo && !Kept(C0) && !Kept(C1) && C1.Via && SwapSegmentLayer(Connection, Trace, 0)) Swapped = true;
            for (Integer S = 1; S <= Trace.GetCornerCount() - 3; ++S) {
                const TCorner& P = *Trace.GetCorner(S);
                const TCorner& Q = *Trace.GetCorner(S + 1);
                if (P.Via && Q.Via && !Kept(P) && !Kept(Q) && SwapSegmentLayer(Connection, Trace, S)) Swapped = true;
            }
        }
        if (Round == 1) Trace.Reverse();
    }
    return Swapped;
}

// ---- The control object's connection start ----------------------------------------------------------

void AttachConnectionStart(TAutorouter& R) {
    TConnectionStart& S = R.Start;
    S.Router = &R;
    // The pointers are copied as they are now, so this function must run again if the router
    // replaces one of these objects. Allow45 and DatabaseGrid are plain copies and do not follow
    // later changes of the parameters.
    S.Map = R.Map.get();
    S.Alternates = &R.Alternates;
    S.Conflicts = R.Conflicts.get();
    S.Probes = &R.Probes;
    S.Check = &R.CornerCheck;
    S.PotentialVias = R.PotentialVias.get();
    S.Layers = &R.Geometry.Layers;
    S.Grids = &R.Geometry.Grids;
    S.Widths = &R.Geometry.Widths;
    S.Costs = &R.Parameters.CurrentCosts;
    S.StepCosts = &R.DirectionCosts;
    S.Density = &R.Density;
    S.Board = R.Board;
    S.Allow45 = R.Parameters.Allow45;
    S.DatabaseGrid = R.Parameters.DatabaseGrid > 0 ? R.Parameters.DatabaseGrid : 20;
    S.PassCounter = &R.PassCounter;
    S.AbortFlags = &R.AbortFlags;
    // Holds the router by reference, so the callback must not be used after the router is gone.
    S.RebuildMap = [&R] { return R.RebuildTopologyMap(); };
    S.Poll = [] { return PollRouterMessages(); };
}

}  // namespace trazelle::autoroute
