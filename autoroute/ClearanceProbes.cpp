/*
 * Answers whether copper of a given shape may lie somewhere, and what is near it. A probe is set
 * up from a segment, via or box, then walked over the routing map's cells and over the open
 * tentative routes; pieces close enough become hits, which a callback judges, records or collects.
 * A hidden committed trace is passed over in the map because its tentative route is walked in its
 * place. The probes share the map, the conflict records, the routes and the grid values, which the
 * attach functions at the end must set again after any of them changes.
 */
#include "autoroute/ClearanceProbes.h"

#include "autoroute/ArcMinutes.h"
#include "autoroute/ConnectionStart.h"
#include "autoroute/PinEscape.h"
#include "autoroute/PushLean.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RouterRun.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"
#include "model/base/Layers.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace trazelle::autoroute {

namespace {

// In the coordinates u = x + y and v = y - x lengths are longer by this factor, so margins are
// multiplied by it there.
constexpr double Root2 = 1.414213562373;

// Sums are formed in 64 bits and clamped here, so a probe near the coordinate limits gets a
// cut-off box and does not wrap round.
Integer Clip(std::int64_t V) { return static_cast<Integer>(std::clamp<std::int64_t>(V, -2147483647 - 1, 2147483647)); }

Integer TruncClip(double V) { return static_cast<Integer>(std::clamp(std::trunc(V), -2147483648.0, 2147483647.0)); }

const TTrace* AsTrace(const TZeltaPrimitive* P) {
    return P && P->Kind == rkTrace ? static_cast<const TTrace*>(P) : nullptr;
}

const TZeltaStaticPrimitive* AsStatic(const TZeltaPrimitive* P) {
    return P && (P->Kind == rkPin || P->Kind == rkObstacle) ? static_cast<const TZeltaStaticPrimitive*>(P) : nullptr;
}

// Only pins and obstacles carry a connection list; with any other end, or a null one, the answer
// is false.
bool InConnections(const TZeltaPrimitive* End, const TZeltaPrimitive* P) {
    const TZeltaStaticPrimitive* S = AsStatic(End);
    if (!S || !P) return false;
    return std::find(S->Connections.begin(), S->Connections.end(), P) != S->Connections.end();
}

// The net of an obstacle: its board object's, else the one the import gave it.
const void* ObstacleNet(const TZeltaPrimitive* P) {
    if (const TNet* N = GetZeltaPrimitiveNet(P)) return N;
    if (P && P->Kind == rkObstacle) {
        const auto* O = static_cast<const TZeltaObstacle*>(P);
        // The boundary carries a marker in place of a net, which must not be returned as one.
        if (O->Net && reinterpret_cast<std::intptr_t>(O->Net) != BoundaryNetMarker) return O->Net;
    }
    return nullptr;
}

// Both comparisons are strict, so ranges that only meet at an end do not overlap: 0 to 10 and 10
// to 20 give false.
bool Overlap(std::int64_t ALow, std::int64_t AHigh, std::int64_t BLow, std::int64_t BHigh) {
    return ALow < BHigh && AHigh > BLow;
}

// The side of the point against the border line through the probe's first end.
Integer BorderSide(const TClearanceProbe& Probe, Integer X, Integer Y, bool UpLine) {
    // The border is a 45 degree line, y - x constant for the up line and x + y constant for the
    // other. Through (0,0), the point (10,30) has y - x = 30 and lies on side 1 of the up line; a
    // point on the line gives 0.
    const std::int64_t C = UpLine ? std::int64_t{Probe.Y1} - Probe.X1 : std::int64_t{Probe.X1} + Probe.Y1;
    const std::int64_t V = UpLine ? std::int64_t{Y} - X : std::int64_t{X} + Y;
    return V < C ? -1 : V > C ? 1 : 0;
}

// The conflict callbacks and the collector.
bool FirstConflictCallback(const TClearanceProbes& Probes, TClearanceProbe& Probe, TProbeHit& Hit) {
    // Returning true ends the walk. Codes below pjTrace count as no conflict, so this leans on the
    // numeric order of the pj codes. The hit is copied into the probe because the walker reuses
    // its own for the next piece.
    if (Probe.Primitive && Hit.Primitive == Probe.Primitive) return false;
    const Integer J = Probes.JudgeHit(Probe, Hit, false);
    if (J < pjTrace) return false;
    Hit.TraceConflict = J == pjTrace ? 1 : 0;
    Probe.FirstHit = Hit;
    return true;
}

bool AnyConflictCallback(const TClearanceProbes& Probes, TClearanceProbe& Probe, TProbeHit& Hit) {
    if (Probe.Primitive && Hit.Primitive == Probe.Primitive) return false;
    return Probes.JudgeHit(Probe, Hit, true) >= pjTrace;
}

// The kind is tested before the judge, so traces cost nothing here.
bool FixedConflictCallback(const TClearanceProbes& Probes, TClearanceProbe& Probe, TProbeHit& Hit) {
    const Byte Kind = Hit.Primitive ? Hit.Primitive->Kind : 0;
    if (Kind != rkPin && Kind != rkObstacle) return false;
    return Probes.JudgeHit(Probe, Hit, true) >= pjPin;
}

// Never stops the walk, since the whole neighbourhood is wanted. The duplicate test matters
// because a primitive is offered once for each of its pieces, and again from the tentative routes.
bool CollectCallback(const TClearanceProbes& Probes, TClearanceProbe& Probe, TProbeHit& Hit) {
    TObstacleList* L = Probe.Collector;
    if (!L || !Hit.Primitive || L->Contains(Hit.Primitive)) return false;
    if (L->Count >= ObstacleListCapacity) {
        // the list is full: refuse, and let the run rebuild or stop rather than go on with an
        // incomplete picture of what is near
        if (!L->Overflowed) RouterTraceValue(9537001, L->Count);
        L->Overflowed = true;
        if (Probes.Map) Probes.Map->Fail();
        return false;
    }
    L->Items[L->Count++] = Hit.Primitive;
    return false;
}

}  // namespace

// Compares layer numbers, both ends included and in either order: a via from 1 to 32 is on layer
// 5, one from 1 to 2 is not.
bool ViaOnLayer(const TVia* Via, Integer Layer) {
    if (!Via) return false;
    const Integer Low = std::min<Integer>(Via->StartLayer, Via->EndLayer);
    const Integer High = std::max<Integer>(Via->StartLayer, Via->EndLayer);
    return Layer >= Low && Layer <= High;
}

bool TObstacleList::Contains(const TZeltaPrimitive* P) const {
    return std::find(Items, Items + Count, P) != Items + Count;
}

static_assert(sizeof(TObstacleList) <= TBlockPool::BlockSize, "a collector fits in one pool block");

// The list is built in a pool block when a run is current and in plain heap memory otherwise;
// FromPool remembers which, since the two must be given back differently.
TPooledObstacleList::TPooledObstacleList() {
    if (TRouterRun* Run = CurrentRouterRun()) {
        Block = Run->Pool.AcquirePoolBlock();
        FromPool = true;
    } else {
        Block = ::operator new(TBlockPool::BlockSize);
    }
    List = new (Block) TObstacleList;
}

// The block goes to the pool of the run current now, so that must be the same run as at
// construction.
TPooledObstacleList::~TPooledObstacleList() {
    List->~TObstacleList();
    if (FromPool) {
        if (TRouterRun* Run = CurrentRouterRun()) Run->Pool.ReleasePoolBlock(Block);
    } else {
        ::operator delete(Block);
    }
}

// ---- Set-up and walks ----------------------------------------------------------------------------

void TClearanceProbes::SetUp(TClearanceProbe& Probe, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Layer,
                             Integer HalfWidth, Integer Kind, Integer Geometry, TZeltaPrimitive* Primitive, bool SwapXY,
                             DirectionSet Sides) const {
    // Everything is reset, the collector too, so callers set Collector after this call and do so
    // again for each new probe.
    Probe = TClearanceProbe{};
    if (SwapXY) {
        std::swap(X1, Y1);
        std::swap(X2, Y2);
        DirectionSet S = 0;
        // Swapping x and y mirrors the plane on its diagonal, so up trades places with right and
        // down with left.
        if (Sides & sideUp) S |= sideRight;
        if (Sides & sideRight) S |= sideUp;
        if (Sides & sideDown) S |= sideLeft;
        if (Sides & sideLeft) S |= sideDown;
        Sides = S;
    }
    Probe.Primitive = Primitive;
    Probe.Net = GetZeltaPrimitiveNet(Primitive);
    Probe.X1 = X1, Probe.Y1 = Y1, Probe.X2 = X2, Probe.Y2 = Y2;
    Probe.Kind = Kind;
    Probe.Geometry = Geometry;
    Probe.Layer = static_cast<Byte>(Layer);
    Probe.HalfWidth = HalfWidth;
    Probe.Sides = Sides & (sideUp | sideRight | sideDown | sideLeft);
    // The box reaches as far as any clearance can ask. For a segment from (0,0) to (1000,0) with
    // half width 50 and a largest clearance of 100, Reach is 150 and the box runs from (-150,-150)
    // to (1150,150). The other copper's half width is not in it; the walks add that for each
    // piece.
    Probe.Reach = Clip(std::int64_t{HalfWidth} + LargestClearance);
    Probe.XMin = std::min(X1, X2), Probe.XMax = std::max(X1, X2);
    Probe.YMin = std::min(Y1, Y2), Probe.YMax = std::max(Y1, Y2);
    Probe.BoxXMin = Clip(std::int64_t{Probe.XMin} - Probe.Reach);
    Probe.BoxYMin = Clip(std::int64_t{Probe.YMin} - Probe.Reach);
    Probe.BoxXMax = Clip(std::int64_t{Probe.XMax} + Probe.Reach);
    Probe.BoxYMax = Clip(std::int64_t{Probe.YMax} + Probe.Reach);
}

// The map comes first and the tentative routes are looked at only if nothing there stopped the
// walk.
bool TClearanceProbes::Walk(TClearanceProbe& Probe, TProbeCallback Callback) const {
    if (WalkMapSegment(Probe, Callback)) return true;
    return WalkTentativeRoutes(Probe, Callback);
}

bool TClearanceProbes::MakeEdgeHit(const TClearanceProbe& Probe, TZeltaMapEdge& Edge, TProbeHit& Hit) const {
    TZeltaPrimitive* P = Edge.Cold().Primitive;
    if (!P) return false;
    Hit = TProbeHit{};
    Hit.Primitive = P;
    Hit.Piece = Edge.Cold().Index;
    // A bare probe compares centre lines only, so the found copper counts as having no width.
    Hit.HalfWidth = Probe.Kind == pkBare ? 0 : Edge.Cold().HalfWidth;
    Hit.Edge = &Edge;
    Hit.X1 = Edge.Vertices[0]->X, Hit.Y1 = Edge.Vertices[0]->Y;
    Hit.X2 = Edge.Vertices[1]->X, Hit.Y2 = Edge.Vertices[1]->Y;
    Hit.Layer = Probe.Layer;
    switch (P->Kind) {
        case rkTrace: {
            const auto* T = static_cast<const TTrace*>(P);
            Hit.PieceData = T->GetCorner(Edge.Cold().Index);
            const bool Point = Hit.X1 == Hit.X2 && Hit.Y1 == Hit.Y2;
            // An edge of no length, or one whose ends lie on different layers, stands for the
            // trace's via and not for a segment.
            Hit.HitKind = Point || Edge.Vertices[0]->Layer != Edge.Vertices[1]->Layer ? hkVia : hkSegment;
            return true;
        }
        case rkObstacle: {
            const auto* O = static_cast<const TZeltaObstacle*>(P);
            // An index beyond the obstacle's points gives no piece data; the obstacle test checks
            // for that before it looks at the points.
            Hit.PieceData = Edge.Cold().Index < O->Points.size() ? &O->Points[Edge.Cold().Index] : nullptr;
            Hit.HitKind = hkSegment;
            return true;
        }
        case rkPin: Hit.HitKind = hkPin; return true;
        case rkSpareVia: Hit.HitKind = hkVia; return true;
        default: RouterTraceValue(9537105, P->Kind); return false;
    }
}

namespace {

// Every edge of the cells under the probe's box (grown by the distance grid) that the filter
// accepts is handed to the callback as a hit; true when the callback stopped the walk. A
// committed trace behind an open tentative route is left out: the route is walked instead.
template <class TAccept>
bool WalkCells(const TClearanceProbes& Probes, TClearanceProbe& Probe, TProbeCallback Callback, TAccept&& Accept,
               bool (TClearanceProbes::*MakeHit)(const TClearanceProbe&, TZeltaMapEdge&, TProbeHit&) const) {
    const TRoutingMap* M = Probes.Map;
    if (!M || !M->HasCells(Probe.Layer) || M->CellWidth <= 0 || M->CellHeight <= 0) return false;
    const Integer G = Probes.DistanceGrid;
    // The clamp keeps the index inside the map, so a box that sticks out is served by the border
    // cells. With cells of 1000, an offset of 2500 gives column 2 and one of -200 gives column 0.
    // A count of 0 still gives index 0.
    const auto Index = [](std::int64_t V, std::int64_t Size, Integer Count) {
        return static_cast<Integer>(std::clamp<std::int64_t>(V / Size, 0, std::max(Count - 1, 0)));
    };
    const Integer C0 = Index(std::int64_t{Probe.BoxXMin} - G - M->MinX, M->CellWidth, M->ColumnCount);
    const Integer C1 = Index(std::int64_t{Probe.BoxXMax} + G - M->MinX, M->CellWidth, M->ColumnCount);
    const Integer R0 = Index(std::int64_t{Probe.BoxYMin} - G - M->MinY, M->CellHeight, M->RowCount);
    const Integer R1 = Index(std::int64_t{Probe.BoxYMax} + G - M->MinY, M->CellHeight, M->RowCount);
    TProbeHit Hit;
    // An edge that lies in several of these cells is offered once for each, so a callback must
    // bear seeing it again.
    for (Integer C = C0; C <= C1; ++C)
        for (Integer R = R0; R <= R1; ++R)
            for (TZeltaMapEdge* E : M->GetCell(C, R, Probe.Layer)->Edges) {
                if (!E->Cold().Primitive || (E->Cold().Primitive->Flags & pfHiddenByAlternate) || !Accept(*E)) continue;
                if ((Probes.*MakeHit)(Probe, *E, Hit) && Callback(Probes, Probe, Hit)) return true;
            }
    return false;
}

}  // namespace

bool TClearanceProbes::WalkMapSegment(TClearanceProbe& Probe, TProbeCallback Callback) const {
    // The upright box of a long diagonal is mostly empty space. Exact probes at 45 degrees
    // therefore take the walk that filters with a turned box; box probes and all other slopes stay
    // here.
    if ((Probe.Geometry & pgExact) && Probe.X1 != Probe.X2 &&
        std::abs(std::int64_t{Probe.X2} - Probe.X1) == std::abs(std::int64_t{Probe.Y2} - Probe.Y1))
        return WalkMapDiagonal(Probe, Callback);
    const Integer G = DistanceGrid;
    return WalkCells(
        *this, Probe, Callback,
        [&](const TZeltaMapEdge& E) {
            // The probe's box already holds its own half width and the largest clearance, so only
            // the edge's half width and the grid remain to be added.
            const std::int64_t Mg = Probe.Kind == pkBare ? 0 : std::int64_t{E.Cold().HalfWidth} + G;
            const TZeltaMapVertex* A = E.Vertices[0];
            const TZeltaMapVertex* B = E.Vertices[1];
            return Overlap(std::int64_t{std::min(A->X, B->X)} - Mg, std::int64_t{std::max(A->X, B->X)} + Mg,
                           Probe.BoxXMin, Probe.BoxXMax) &&
                   Overlap(std::int64_t{std::min(A->Y, B->Y)} - Mg, std::int64_t{std::max(A->Y, B->Y)} + Mg,
                           Probe.BoxYMin, Probe.BoxYMax);
        },
        &TClearanceProbes::MakeEdgeHit);
}

// Filters with a box turned by 45 degrees. A probe from (0,0) to (1000,1000) with Reach 150 covers
// v from -213 to 213; a thin edge at (1000,0) has v = -1000 and is dropped, although it lies
// inside the upright box. The filter is coarse, and the callback measures what passes.
bool TClearanceProbes::WalkMapDiagonal(TClearanceProbe& Probe, TProbeCallback Callback) const {
    const Integer G = DistanceGrid;
    // the probe in rotated coordinates u = x + y and v = y - x
    const std::int64_t U1 = std::int64_t{Probe.X1} + Probe.Y1, U2 = std::int64_t{Probe.X2} + Probe.Y2;
    const std::int64_t V1 = std::int64_t{Probe.Y1} - Probe.X1, V2 = std::int64_t{Probe.Y2} - Probe.X2;
    // Truncating and adding one rounds the margin upwards, so the coarse filter does not lose a
    // piece by rounding.
    const std::int64_t W = static_cast<std::int64_t>(std::trunc(Probe.Reach * Root2)) + 1;
    const std::int64_t ULow = std::min(U1, U2) - W, UHigh = std::max(U1, U2) + W;
    const std::int64_t VLow = std::min(V1, V2) - W, VHigh = std::max(V1, V2) + W;
    return WalkCells(
        *this, Probe, Callback,
        [&](const TZeltaMapEdge& E) {
            std::int64_t Mg = 0;
            if (Probe.Kind != pkBare) {
                const std::int64_t H = std::int64_t{E.Cold().HalfWidth} + G;
                // The corner of a square end lies H away in x and in y, which moves x + y by 2 *
                // H; a round end reaches only H times the root of two.
                Mg = (E.KindBits & kbSquareEnded) ? 2 * H : static_cast<std::int64_t>(std::trunc(H * Root2)) + 1;
            }
            const TZeltaMapVertex* A = E.Vertices[0];
            const TZeltaMapVertex* B = E.Vertices[1];
            const std::int64_t EU1 = std::int64_t{A->X} + A->Y, EU2 = std::int64_t{B->X} + B->Y;
            const std::int64_t EV1 = std::int64_t{A->Y} - A->X, EV2 = std::int64_t{B->Y} - B->X;
            return std::min(EU1, EU2) - Mg <= UHigh && std::max(EU1, EU2) + Mg >= ULow &&
                   std::min(EV1, EV2) - Mg <= VHigh && std::max(EV1, EV2) + Mg >= VLow;
        },
        &TClearanceProbes::MakeEdgeHit);
}

// Offers the pieces of the open tentative routes in the same hit form as the map walk. The boxes
// are tested from the whole route to runs of pieces to single pieces, so that far routes cost one
// test.
bool TClearanceProbes::WalkTentativeRoutes(TClearanceProbe& Probe, TProbeCallback Callback) const {
    if (!Alternates || Alternates->GetLastEntryIndex() < 1) return false;
    const Integer G = DistanceGrid;
    TProbeHit Hit;
    // a piece of a route whose box grown by its half width and the grid meets the probe's box
    const auto Offer = [&](const TAlternateDatabaseEntry& Entry, Integer K, Integer X1, Integer Y1, Integer X2,
                           Integer Y2, Integer H, Integer Kind) {
        const std::int64_t Mg = std::int64_t{H} + G;
        if (!Overlap(std::int64_t{std::min(X1, X2)} - Mg, std::int64_t{std::max(X1, X2)} + Mg, Probe.BoxXMin,
                     Probe.BoxXMax) ||
            !Overlap(std::int64_t{std::min(Y1, Y2)} - Mg, std::int64_t{std::max(Y1, Y2)} + Mg, Probe.BoxYMin,
                     Probe.BoxYMax))
            return false;
        // the hits stand for the connection's committed trace
        TZeltaPrimitive* Owner = GetConnection(Entry.Connection);
        Hit = TProbeHit{};
        // The connection's own trace is preferred so that a probe made for it recognises the hit
        // as itself; the route's trace serves where no committed one is found.
        Hit.Primitive = Owner ? Owner : Entry.Trace.get();
        Hit.Piece = static_cast<Word>(K);
        Hit.HalfWidth = Probe.Kind == pkBare ? 0 : H;
        Hit.HitKind = Kind;
        Hit.X1 = X1, Hit.Y1 = Y1, Hit.X2 = X2, Hit.Y2 = Y2;
        Hit.Layer = Probe.Layer;
        Hit.PieceData = Entry.Trace->GetCorner(K);
        return Callback(*this, Probe, Hit);
    };
    for (Integer I = 1; I <= Alternates->GetLastEntryIndex(); ++I) {
        const TAlternateDatabaseEntry* Entry = Alternates->Entry(I);
        if (!Entry || !Entry->Trace) continue;
        const TRouteBoxes& Boxes = Entry->Boxes;
        const auto Meets = [&](Integer Run) {
            return Boxes.Meets(Run, Probe.Layer, G, Probe.BoxXMin, Probe.BoxYMin, Probe.BoxXMax, Probe.BoxYMax);
        };
        if (!Meets(TRouteBoxes::Whole)) continue;
        // the runs of pieces none of which can meet the probe are passed over whole
        for (Integer Run = 0; Run < Boxes.RunCount(); ++Run) {
            if (!Meets(Run)) continue;
            // The last run may be short: with 20 pieces and runs of 8, run 2 covers pieces 16 to
            // 19.
            const Integer End = std::min(Boxes.PieceCount(), (Run + 1) * TRouteBoxes::RunLength);
            for (Integer K = Run * TRouteBoxes::RunLength; K < End; ++K) {
                const TRouteBoxes::TPiece& P = Boxes.Piece(K);
                // One piece can give two hits, the via at its first end as a point and the segment
                // on its own layer. The via is offered on every layer it spans.
                if (P.Via && ViaOnLayer(P.Via, Probe.Layer) &&
                    Offer(*Entry, K, P.X1, P.Y1, P.X1, P.Y1, P.Via->Diameter / 2, hkVia))
                    return true;
                if (P.Layer == Probe.Layer && Offer(*Entry, K, P.X1, P.Y1, P.X2, P.Y2, P.HalfWidth, hkSegment))
                    return true;
            }
        }
    }
    return false;
}

// Goes through the edges that leave the layer first and then through the ring around the vertex.
// The next link is read after the callback returns, so a callback must not take the edge out of
// these lists.
bool TClearanceProbes::WalkVertexEdges(TZeltaMapVertex* Vertex, const std::function<bool(TZeltaMapEdge&)>& Callback) {
    if (!Vertex) return false;
    for (TEdgeNode* N = Vertex->OffPlane; N; N = N->Next)
        if (N->Edge->IsObstacle() && Callback(*N->Edge)) return true;
    for (TZeltaMapEdge* E = Vertex->FirstEdge; E; E = Vertex->NextRingEdge(E))
        if (E->IsObstacle() && Callback(*E)) return true;
    return false;
}

// ---- Probes ----------------------------------------------------------------------------------------

bool TClearanceProbes::FindFirstSegmentConflict(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Layer,
                                                Integer HalfWidth, Integer Kind, Integer Geometry,
                                                TZeltaPrimitive* Primitive, bool SwapXY, DirectionSet Sides,
                                                TProbeHit* Out) const {
    // The conflict reported is the first in walk order, which need not be the nearest. Out is
    // written only when the result is true.
    TClearanceProbe Probe;
    SetUp(Probe, X1, Y1, X2, Y2, Layer, HalfWidth, Kind, Geometry, Primitive, SwapXY, Sides);
    if (!Walk(Probe, FirstConflictCallback)) return false;
    if (Out) *Out = Probe.FirstHit;
    return true;
}

bool TClearanceProbes::IsSegmentClear(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Layer, Integer HalfWidth,
                                      Integer Kind, TZeltaPrimitive* Primitive, bool SwapXY) const {
    TClearanceProbe Probe;
    SetUp(Probe, X1, Y1, X2, Y2, Layer, HalfWidth, Kind, pgExact, Primitive, SwapXY, 0);
    return !Walk(Probe, AnyConflictCallback);
}

bool TClearanceProbes::IsClearOfFixedCopper(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Layer,
                                            Integer HalfWidth, TZeltaPrimitive* Primitive) const {
    TClearanceProbe Probe;
    SetUp(Probe, X1, Y1, X2, Y2, Layer, HalfWidth, pkSegment, pgExact, Primitive, false, 0);
    // the tentative routes hold traces only
    return !WalkMapSegment(Probe, FixedConflictCallback);
}

void TClearanceProbes::CollectSegmentObstacles(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer /*ProbeKind*/,
                                               Integer Layer, Integer /*HalfWidth*/, TObstacleList& Out) const {
    // The probe has no half width and no owner, so what lies within the largest clearance of the
    // centre line is gathered without being judged; the list can hold things that do not conflict.
    // Check Overflowed before relying on its being complete.
    Out.Count = 0;
    Out.Overflowed = false;
    TClearanceProbe Probe;
    SetUp(Probe, X1, Y1, X2, Y2, Layer, 0, pkSegment, pgExact, nullptr, false, 0);
    Probe.Collector = &Out;
    Walk(Probe, CollectCallback);
}

void TClearanceProbes::CollectTraceObstacles(TZeltaPrimitive* Primitive, const TTrace& Trace, Integer First,
                                             TObstacleList& Out, Integer Last) const {
    // Gathers what lies near the vias and then near the segments of the corners First to Last. All
    // of it goes into one list, so the duplicate test in the callback works across the probes.
    Out.Count = 0;
    Out.Overflowed = false;
    First = std::max(First, 0);
    Last = std::min(Last, Trace.GetCornerCount() - 1);
    TClearanceProbe Probe;
    for (Integer K = First; K <= Last; ++K) {
        const TCorner& C = *Trace.GetCorner(K);
        if (!C.Via || !Map) continue;
        // A via is probed as a point of its own radius on each routable layer it spans, as its
        // neighbours differ from layer to layer.
        for (Byte L : Map->Layers) {
            if (!RoutableLayer(L) || !ViaOnLayer(C.Via, L)) continue;
            SetUp(Probe, C.X, C.Y, C.X, C.Y, L, C.Via->Diameter / 2, pkVia, pgExact, Primitive, false, 0);
            Probe.Collector = &Out;
            WalkMapSegment(Probe, CollectCallback);
            WalkTentativeRoutes(Probe, CollectCallback);
        }
    }
    const Integer Resolution = CurrentRouterRun() ? CurrentRouterRun()->Units.Resolution : 0;
    // A segment needs the corner after it, so this loop stops before Last while the via loop
    // includes it.
    for (Integer K = First; K < Last; ++K) {
        const TCorner& C = *Trace.GetCorner(K);
        // Unrouted segments have layer 0 and no copper to probe.
        if (C.Layer == 0) continue;
        const TCorner& D = *Trace.GetCorner(K + 1);
        if ((D.Flags & cfArcCentre) && K + 2 < Trace.GetCornerCount()) {
            // the arc's box stands for both of its segments
            TTrace::TArcPoints Points;
            Trace.GetArcPoints(K, Points);
            Integer MinX, MinY, MaxX, MaxY;
            ArcBoundingBox(Points, Resolution, MinX, MinY, MaxX, MaxY);
            // Geometry 0 asks for a box test, since the two points here are the corners of the
            // arc's bounding box and not the ends of a line.
            SetUp(Probe, MinX, MinY, MaxX, MaxY, C.Layer, C.Width / 2, pkSegment, 0, Primitive, false, 0);
            Probe.Collector = &Out;
            WalkMapSegment(Probe, CollectCallback);
            WalkTentativeRoutes(Probe, CollectCallback);
            // The corner skipped is the arc's centre; the next pass starts at the arc's end.
            ++K;
            continue;
        }
        SetUp(Probe, C.X, C.Y, D.X, D.Y, C.Layer, C.Width / 2, pkSegment, pgExact, Primitive, false, 0);
        Probe.Collector = &Out;
        WalkMapSegment(Probe, CollectCallback);
        WalkTentativeRoutes(Probe, CollectCallback);
    }
}

// ---- Judges ----------------------------------------------------------------------------------------

Integer TClearanceProbes::JudgeHit(const TClearanceProbe& Probe, TProbeHit& Hit, bool Anonymous) const {
    // Sorts a hit by the kind of the thing found. For traces the cheap question of kinship comes
    // before any measuring. Spare vias never block, and an unknown kind is logged and treated as
    // the probe's own, so it does not block either.
    switch (Hit.Primitive ? Hit.Primitive->Kind : 0) {
        case rkTrace:
            if (Probe.Primitive && IsOwnOrRecordedConflict(Probe, Hit)) return pjOwn;
            (void)Anonymous;
            return TestTraceHit(Probe, Hit);
        case rkObstacle: return TestObstacleHit(Probe, Hit);
        case rkPin: return TestPinHit(Probe, Hit);
        case rkSpareVia: return pjNothing;
        default: RouterTraceValue(9537120, Hit.Primitive ? Hit.Primitive->Kind : -1); return pjOwn;
    }
}

// Tells whether a pair needs no measuring, because the two belong together or because their
// conflict is on record already. The pair is ordered as a trace T and the other thing O; with two
// traces the one found is T.
bool TClearanceProbes::IsOwnOrRecordedConflict(const TClearanceProbe& Probe, const TProbeHit& Hit) const {
    const TZeltaPrimitive* P = Probe.Primitive;
    const TZeltaPrimitive* H = Hit.Primitive;
    if (!P || !H) return false;
    const TZeltaPrimitive* T = H->Kind == rkTrace ? H : P;
    const TZeltaPrimitive* O = T == H ? P : H;
    if (T->Kind != rkTrace) return false;
    const auto* TT = static_cast<const TTrace*>(T);
    bool Look = true;
    switch (O->Kind) {
        case rkTrace: {
            const auto* OT = static_cast<const TTrace*>(O);
            // Two vias at different places are not excused by a common pin or net, because their
            // holes need spacing all the same. Vias at the same point are excused.
            const bool ViaPair =
                Probe.Kind == pkVia && Hit.HitKind == hkVia && !(Hit.X1 == Probe.X1 && Hit.Y1 == Probe.Y1);
            if (!ViaPair) {
                const auto Shares = [&](const TZeltaPrimitive* E) {
                    return E && (E == OT->StartPin || E == OT->EndPin);
                };
                if (Shares(TT->StartPin) || Shares(TT->EndPin)) return true;
                // A trace without a net must not match another one without, hence the test for
                // null.
                if (TT->Net && TT->Net == OT->Net) return true;
            }
            break;
        }
        case rkSpareVia: return true;
        case rkObstacle: {
            const void* Net = ObstacleNet(O);
            if ((Net && Net == TT->Net) || PrimitiveConnectsTo(T, O, nullptr)) return true;
            const auto* Ob = static_cast<const TZeltaObstacle*>(O);
            if (!Net && reinterpret_cast<std::intptr_t>(Ob->Net) != BoundaryNetMarker) RouterTrace(9537130);
            break;
        }
        case rkPin:
            if (PrimitiveConnectsTo(O, T, nullptr)) return true;
            break;
        default: RouterTraceValue(9537131, O->Kind); Look = false;
    }
    // A pair with a recorded conflict is reported as own, so the same conflict does not come up a
    // second time.
    if (!Look || !Conflicts) return false;
    return Conflicts->FindConflictRecord(T, O) != nullptr;
}

Integer TClearanceProbes::TestTraceHit(const TClearanceProbe& Probe, const TProbeHit& Hit) const {
    const TTrace* Found = AsTrace(Hit.Primitive);
    if (!Found) return pjNothing;
    if (const TTrace* Own = AsTrace(Probe.Primitive)) {
        // Two traces that end on the same pin of the same component are not held against each
        // other. The component is needed: an end without one is passed over.
        for (Integer I = 0; I < 2; ++I) {
            const TComp* Comp = Own->GetEndComponent(I);
            const TZeltaPrimitive* Pin = I == 0 ? Own->StartPin : Own->EndPin;
            if (!Comp) continue;
            if ((Found->GetEndComponent(0) == Comp && Found->StartPin == Pin) ||
                (Found->GetEndComponent(1) == Comp && Found->EndPin == Pin))
                return pjNothing;
        }
    }
    const auto* Corner = static_cast<const TCorner*>(Hit.PieceData);
    if (!Corner) {
        RouterTrace(9537140);
        return pjNothing;
    }
    const Integer Clearance = Probe.Kind == pkBare ? 0 : GetRouterPrimitivesClearance(Probe.Primitive, Found);
    if (Hit.HitKind == hkVia) {
        if (!Corner->Via) {
            RouterTrace(9537141);
            return pjNothing;
        }
        if (!ViaOnLayer(Corner->Via, Probe.Layer)) return pjNothing;
        // For half width 50, clearance 100 and a via of diameter 400 the gap is 50 + 100 + 200 =
        // 350. A bare probe uses 1, so that only its centre line counts.
        const std::int64_t Gap =
            Probe.Kind == pkBare ? 1 : std::int64_t{Probe.HalfWidth} + Clearance + Corner->Via->Diameter / 2;
        const Integer CX = Hit.X1, CY = Hit.Y1;
        // A cheap box test that spares the distance calculation for most far vias.
        if (!(CX > Probe.XMin - Gap && CX < Probe.XMax + Gap && CY > Probe.YMin - Gap && CY < Probe.YMax + Gap))
            return pjNothing;
        // Each side asked for drops what lies wholly beyond the opposite edge of the probe: with
        // up set, a centre below YMin is of no interest.
        if (((Probe.Sides & sideUp) && CY < Probe.YMin) || ((Probe.Sides & sideDown) && CY > Probe.YMax) ||
            ((Probe.Sides & sideRight) && CX < Probe.XMin) || ((Probe.Sides & sideLeft) && CX > Probe.XMax))
            return pjNothing;
        const Integer D =
            (Probe.Geometry & pgExact)
                ? GridPointToSegmentDistance(CX, CY, Probe.X1, Probe.Y1, Probe.X2, Probe.Y2, DistanceGrid)
                : PointToRectangleDistance(CX, CY, Probe.XMin, Probe.YMin, Probe.XMax, Probe.YMax, DistanceGrid);
        if (D > Gap) return pjNothing;
        if ((Probe.Geometry & (pgBorderUp | pgBorderDown)) && Probe.Sides && !SideTestPoint(Probe, CX, CY))
            return pjNothing;
        return pjTrace;
    }
    if (Corner->Layer != Probe.Layer) {
        RouterTrace(9537142);
        return pjNothing;
    }
    const Integer Gap = Probe.Kind == pkBare || Corner->Width == 0
                            ? 1
                            : Clip(std::int64_t{Probe.HalfWidth} + Clearance + Corner->Width / 2);
    // The corner's own trace is used where it is set, because a hit from a tentative route names
    // the committed trace as its primitive while its piece index belongs to the route.
    const TTrace* Owner = Corner->Trace ? Corner->Trace : Found;
    const Integer Next = Hit.Piece + 1;
    const TCorner* End = Owner->GetCorner(Next);
    if (End && (End->Flags & cfArcCentre) && Next < Owner->GetCornerCount() - 1) {
        RouterTrace(9537143);  // an arc piece is never measured
    } else if (!TestSegmentHit(Probe, Hit.X1, Hit.Y1, Hit.X2, Hit.Y2, Gap)) {
        return pjNothing;
    }
    // Kinship is looked up only after the distance test, so the lists are searched just for pieces
    // that are close enough.
    return Probe.Primitive && PrimitiveConnectsTo(Found, Probe.Primitive, nullptr) ? pjOwn : pjTrace;
}

Integer TClearanceProbes::TestObstacleHit(const TClearanceProbe& Probe, const TProbeHit& Hit) const {
    const auto* O = static_cast<const TZeltaObstacle*>(Hit.Primitive);
    const void* Net = ObstacleNet(O);
    // Both nets must be known; an obstacle without a net is measured even when the probe has none.
    if (Net && Probe.Net && Net == Probe.Net) return pjOwn;
    if (O->Layer != 0 && O->Layer != Probe.Layer && O->Layer != eMultiLayer) {
        RouterTrace(9537150);
        return pjNothing;
    }
    // The obstacle's half width comes from the hit, which took it from the map edge, and is added
    // to the probe's half width and the clearance between the two.
    const Integer Gap =
        Probe.Kind == pkBare
            ? 1
            : Clip(std::int64_t{Probe.HalfWidth} + GetRouterPrimitivesClearance(Probe.Primitive, O) + Hit.HalfWidth);
    const std::size_t Next = std::size_t(Hit.Piece) + 1;
    if (Hit.PieceData && Next + 1 < O->Points.size() && (O->Points[Next].Reserved & 4)) {
        RouterTrace(9537151);  // an arc piece is never measured
    } else if (!TestSegmentHit(Probe, Hit.X1, Hit.Y1, Hit.X2, Hit.Y2, Gap)) {
        return pjNothing;
    }
    return Probe.Primitive && PrimitiveConnectsTo(O, Probe.Primitive, nullptr) ? pjOwn : pjObstacle;
}

Integer TClearanceProbes::TestPinHit(const TClearanceProbe& Probe, const TProbeHit& Hit) const {
    const auto* Pin = static_cast<const TZeltaPin*>(Hit.Primitive);
    TPad* Pad = Pin->GetPad();
    if (!Pad) return pjNothing;
    const TNet* PadNet = Pad->GetInNet() ? Pad->Net : nullptr;
    // Only segments are excused by the net. A via on a pad of its own net goes on to be measured.
    if (Probe.Kind == pkSegment && PadNet && PadNet == Probe.Net) return pjOwn;
    const Integer CX = Pad->X, CY = Pad->Y;
    if (((Probe.Sides & sideUp) && CY < Probe.YMin) || ((Probe.Sides & sideDown) && CY > Probe.YMax) ||
        ((Probe.Sides & sideRight) && CX < Probe.XMin) || ((Probe.Sides & sideLeft) && CX > Probe.XMax))
        return pjNothing;
    const bool Bare = Probe.Kind == pkBare;
    const Integer F = Bare ? 1 : GetClearance(Pad, RouterPrimitiveBoardObject(Probe.Primitive));
    const Integer G =
        (Probe.Geometry & pgExact)
            ? PadToTrackDistance(Board, *Pad, Probe.Layer, Probe.X1, Probe.Y1, Probe.X2, Probe.Y2, Bare)
            : PadToRectangleDistance(Board, *Pad, Probe.Layer, Probe.XMin, Probe.YMin, Probe.XMax, Probe.YMax, Bare);
    // The distance runs from the pad's shape to the probe's centre line, so the half width is
    // still to be added to the clearance. A distance equal to the sum is clear.
    if (std::int64_t{G} >= std::int64_t{Bare ? 0 : Probe.HalfWidth} + F) return pjNothing;
    // The side counts only while there is space between the two; a probe that already overlaps the
    // pad is a hit from any side.
    if ((Probe.Geometry & (pgBorderUp | pgBorderDown)) && G > 0 && Probe.Sides && !SideTestPoint(Probe, CX, CY))
        return pjNothing;
    // Vias are left out on purpose of the check: one too close to the trace's own pin is still
    // reported.
    if (Probe.Primitive && Probe.Kind != pkVia && PrimitiveConnectsTo(Pin, Probe.Primitive, nullptr)) return pjOwn;
    return pjPin;
}

bool TClearanceProbes::TestSegmentHit(const TClearanceProbe& Probe, Integer X1, Integer Y1, Integer X2, Integer Y2,
                                      Integer Gap) const {
    // With the ends sorted by x, Rises below tells the slope from the y values alone.
    if (X1 > X2) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    const std::int64_t FYMin = std::min(Y1, Y2), FYMax = std::max(Y1, Y2);
    if (X2 <= std::int64_t{Probe.XMin} - Gap || X1 >= std::int64_t{Probe.XMax} + Gap ||
        FYMax <= std::int64_t{Probe.YMin} - Gap || FYMin >= std::int64_t{Probe.YMax} + Gap)
        return false;
    const DirectionSet S = Probe.Sides;
    if (((S & sideRight) && X2 < Probe.XMin) || ((S & sideLeft) && X1 > Probe.XMax) ||
        ((S & sideUp) && FYMax < Probe.YMin) || ((S & sideDown) && FYMin > Probe.YMax))
        return false;
    const Integer D =
        (Probe.Geometry & pgExact)
            ? GridSegmentToSegmentDistance(X1, Y1, X2, Y2, Probe.X1, Probe.Y1, Probe.X2, Probe.Y2, DistanceGrid)
            : SegmentToRectangleDistance(X1, Y1, X2, Y2, Probe.XMin, Probe.YMin, Probe.XMax, Probe.YMax, DistanceGrid);
    // A distance equal to the gap is enough: at a gap of 350 a piece 350 away is clear and one 349
    // away is not.
    if (D >= Gap) return false;
    const bool Borders = (Probe.Geometry & (pgBorderUp | pgBorderDown)) != 0;
    // Overlapping copper, or a probe without sides, needs no further test unless a border line is
    // given.
    if (!Borders && (D <= 0 || S == 0)) return true;
    const bool Up = (Probe.Geometry & pgBorderUp) != 0;
    const bool Down = !Up && (Probe.Geometry & pgBorderDown) != 0;
    const bool Rises = Y2 > Y1;
    // F's line at a given x, or at a given y
    const auto YAt = [&](Integer X) {
        return TruncClip(Y1 + (double(X) - X1) * (double(Y2) - Y1) / (double(X2) - X1));
    };
    const auto XAt = [&](Integer Y) {
        return TruncClip(X1 + (double(Y) - Y1) * (double(X2) - X1) / (double(Y2) - Y1));
    };
    const auto BothStrictly = [&](Integer Sign, bool UpLine) {
        return BorderSide(Probe, X1, Y1, UpLine) == Sign && BorderSide(Probe, X2, Y2, UpLine) == Sign;
    };
    if (S & sideUp) {
        // The highest point of the line over the probe's x range lies at XMax when it rises and at
        // XMin when it falls. On the line from (0,0) to (100,100) with XMax 40 that is 40; if the
        // probe starts at y = 50, the piece is not above it.
        const Integer E = X1 == X2 ? static_cast<Integer>(FYMax) : YAt(Rises ? Probe.XMax : Probe.XMin);
        if (E < Probe.YMin) return false;
        if ((Up || Down) && BothStrictly(-1, Up)) return false;
    }
    if (S & sideDown) {
        // The mirror of the case above: the lowest point of the line over the same range, which
        // must not lie above the probe.
        const Integer E = X1 == X2 ? static_cast<Integer>(FYMin) : YAt(Rises ? Probe.XMin : Probe.XMax);
        if (E > Probe.YMax) return false;
        if ((Up || Down) && BothStrictly(1, Up)) return false;
    }
    if (S & sideRight) {
        const Integer E = Y1 == Y2 ? X2 : XAt(Rises ? Probe.YMax : Probe.YMin);
        if (E < Probe.XMin) return false;
        // To the right of the up line y - x is smaller, to the right of the other line x + y is
        // larger, so the sign that excludes a piece changes with the line.
        if ((Up && BothStrictly(1, true)) || (Down && BothStrictly(-1, false))) return false;
    }
    if (S & sideLeft) {
        const Integer E = Y1 == Y2 ? X1 : XAt(Rises ? Probe.YMin : Probe.YMax);
        if (E > Probe.XMax) return false;
        if ((Up && BothStrictly(-1, true)) || (Down && BothStrictly(1, false))) return false;
    }
    return true;
}

// A point on the line passes for all sides. With the up line through (0,0), the point (30,10) has
// y - x = -20: it fails for up and passes for right. When several sides are set, every one of them
// must agree.
bool TClearanceProbes::SideTestPoint(const TClearanceProbe& Probe, Integer X, Integer Y) {
    const bool UpLine = (Probe.Geometry & pgBorderUp) != 0;
    const Integer C = BorderSide(Probe, X, Y, UpLine);
    if ((Probe.Sides & sideUp) && C < 0) return false;
    if ((Probe.Sides & sideDown) && C > 0) return false;
    if ((Probe.Sides & sideRight) && (UpLine ? C > 0 : C < 0)) return false;
    if ((Probe.Sides & sideLeft) && (UpLine ? C < 0 : C > 0)) return false;
    return true;
}

// Other decides which lists are searched, so the arguments are not interchangeable: an obstacle or
// spare via as Other gives false at once. With a trace as Other, P must be one of its end pins or
// stand in the connection list of one.
bool TClearanceProbes::PrimitiveConnectsTo(const TZeltaPrimitive* P, const TZeltaPrimitive* Other,
                                           const TTrace* Connection) const {
    if (!P || !Other) return false;
    switch (Other->Kind) {
        case rkTrace: {
            const bool LookedUp = Connection == nullptr;
            const TTrace* C = Connection;
            if (!C) {
                // The open tentative route speaks for the connection if there is one, since its
                // ends may differ from those of the committed trace.
                C = Alternates && Other->ConnectionIndex > 0 ? Alternates->GetPrimitive(Other->ConnectionIndex)
                                                             : nullptr;
                if (!C) C = static_cast<const TTrace*>(Other);
            }
            if (P == C->StartPin || P == C->EndPin) return true;
            if (InConnections(C->StartPin, P) || InConnections(C->EndPin, P)) return true;
            // The connection being routed also counts as joined to the ends of the current path,
            // with the lists searched in both directions. A caller that names the connection
            // itself does not get this.
            if (LookedUp && CurrentConnection && Other == CurrentConnection) {
                for (const TZeltaPrimitive* End : {PathStart, PathEnd})
                    if (End && (P == End || InConnections(End, P) || InConnections(P, End))) return true;
            }
            return false;
        }
        case rkObstacle:
        case rkSpareVia: return false;
        case rkPin: return InConnections(Other, P);
        default: RouterTraceValue(9537160, Other->Kind); return false;
    }
}

// Without a primitive nothing can be ignored. A trace edge is passed over when the nets match or
// when this very edge has a recorded conflict with the primitive, a finer test than the pair
// record used for hits.
bool TClearanceProbes::IsIgnorableEdge(const TZeltaMapEdge& Edge, const TZeltaPrimitive* P) const {
    if (!P) return false;
    const TZeltaPrimitive* Q = Edge.Cold().Primitive;
    if (!Q) return false;
    switch (Q->Kind) {
        case rkTrace: {
            const TNet* N = GetZeltaPrimitiveNet(Q);
            if (N && N == GetZeltaPrimitiveNet(P)) return true;
            return Conflicts && Conflicts->FindEdgeConflict(&Edge, P) != nullptr;
        }
        case rkSpareVia: return true;
        case rkObstacle: {
            if (PrimitiveConnectsTo(Q, P, nullptr)) return true;
            const auto* O = static_cast<const TZeltaObstacle*>(Q);
            // An obstacle that stands for no board object has only the net stored in it to
            // compare.
            if (!O->GetBoardObject()) {
                const void* Net = ObstacleNet(Q);
                return Net && Net == GetZeltaPrimitiveNet(P);
            }
            return false;
        }
        // The link may be listed on either side, so both orders are asked.
        case rkPin: return PrimitiveConnectsTo(Q, P, nullptr) || PrimitiveConnectsTo(P, Q, nullptr);
        default: RouterTraceValue(9537170, Q->Kind); return false;
    }
}

// ---- Directional searches --------------------------------------------------------------------------

// Direction 0 up (+y), 1 down, 2 right (+x), 3 left; the span runs across the direction from
// SpanLow to SpanHigh at From, and the search looks up to Limit.
TZeltaMapEdge* TClearanceProbes::FindObstacle(Integer Direction, Integer SpanLow, Integer SpanHigh, Integer From,
                                              Integer Limit, Integer Layer, Integer HalfWidth, Integer Mode,
                                              const TZeltaPrimitive* Primitive) const {
    // Goes through the map one row or column of cells at a time, away from From, and within a
    // slice keeps the edge with the smallest gap. The first slice that yields one ends the search.
    // The result is null when nothing lies nearer than Limit.
    const TRoutingMap* M = Map;
    if (!M || !M->HasCells(Layer) || M->CellWidth <= 0 || M->CellHeight <= 0) return nullptr;
    const bool Vertical = Direction < 2;
    const bool Forward = Direction == 0 || Direction == 2;
    if (SpanLow > SpanHigh) std::swap(SpanLow, SpanHigh);
    const std::int64_t R = Mode == 3 ? 0 : std::int64_t{HalfWidth} + GetRouterToBoardClearance(Primitive, nullptr);
    const std::int64_t Low = SpanLow - R, High = SpanHigh + R;
    // cells across the search (the span) and along it (from the start to the limit)
    const Integer AcrossMin = Vertical ? M->MinX : M->MinY;
    const Integer AcrossSize = Vertical ? M->CellWidth : M->CellHeight;
    const Integer AcrossCount = Vertical ? M->ColumnCount : M->RowCount;
    const Integer AlongMin = Vertical ? M->MinY : M->MinX;
    const Integer AlongSize = Vertical ? M->CellHeight : M->CellWidth;
    const Integer AlongCount = Vertical ? M->RowCount : M->ColumnCount;
    const auto Index = [](std::int64_t V, Integer Min, Integer Size, Integer Count) {
        return static_cast<Integer>(std::clamp<std::int64_t>((V - Min) / Size, 0, std::max(Count - 1, 0)));
    };
    const Integer A0 = Index(Low, AcrossMin, AcrossSize, AcrossCount);
    const Integer A1 = Index(High, AcrossMin, AcrossSize, AcrossCount);
    const Integer S0 = Index(From, AlongMin, AlongSize, AlongCount);
    const Integer S1 =
        Index(Forward ? std::int64_t{Limit} + R : std::int64_t{Limit} - R, AlongMin, AlongSize, AlongCount);
    const Integer Step = Forward ? 1 : -1;
    // This is also the starting best gap, so an edge whose gap equals the full distance to Limit
    // is not returned.
    const std::int64_t Reach = Forward ? std::int64_t{Limit} - From : std::int64_t{From} - Limit;
    for (Integer S = S0;; S += Step) {
        if (Forward ? S > S1 : S < S1) break;
        TZeltaMapEdge* Best = nullptr;
        std::int64_t BestGap = Reach;
        for (Integer A = A0; A <= A1; ++A) {
            const TMapCell* Cell = Vertical ? M->GetCell(A, S, Layer) : M->GetCell(S, A, Layer);
            for (TZeltaMapEdge* E : Cell->Edges) {
                if (!E->IsObstacle()) continue;
                const TZeltaMapVertex* V0 = E->Vertices[0];
                const TZeltaMapVertex* V1 = E->Vertices[1];
                const std::int64_t U = Mode == 3 ? 1 : E->Cold().HalfWidth;
                const std::int64_t ELow = (Vertical ? std::min(V0->X, V1->X) : std::min(V0->Y, V1->Y)) - U;
                const std::int64_t EHigh = (Vertical ? std::max(V0->X, V1->X) : std::max(V0->Y, V1->Y)) + U;
                if (EHigh < Low || ELow > High) continue;
                // Asked after the cheap overlap test because it may search the connection lists
                // and conflict records.
                if (IsIgnorableEdge(*E, Primitive)) continue;
                std::int64_t Gap;
                switch (Direction) {
                    case 0: Gap = std::int64_t{std::min(V0->Y, V1->Y)} - From; break;
                    case 1: Gap = std::int64_t{From} - std::max(V0->Y, V1->Y); break;
                    case 2: Gap = std::int64_t{std::max(V0->X, V1->X)} - From; break;
                    default: Gap = std::int64_t{From} - std::min(V0->X, V1->X); break;
                }
                // An edge that begins behind the start does not count. The test comes before the
                // clearance is taken off, so a near edge may still end with a negative gap and
                // win.
                if (Gap < 0) continue;
                // Turns the distance of centre lines into free space. Going up from 0 to an edge
                // at 1000, with half width 50, clearance 100 and edge half width 25, leaves 1000 -
                // 175 = 825.
                if (Mode != 3)
                    Gap -= std::int64_t{HalfWidth} + GetRouterPrimitivesClearance(Primitive, E->Cold().Primitive) + U;
                if (Gap < BestGap) {
                    BestGap = Gap;
                    Best = E;
                }
            }
        }
        if (Best) return Best;
    }
    return nullptr;
}

TZeltaMapEdge* TClearanceProbes::FindObstacleAbove(Integer A, Integer B, Integer C, Integer Limit, Integer Layer,
                                                   Integer HalfWidth, Integer Mode,
                                                   const TZeltaPrimitive* Primitive) const {
    // For up and down, A and C are the span in x, B is the y to start from and Limit the y to stop
    // at.
    return FindObstacle(0, A, C, B, Limit, Layer, HalfWidth, Mode, Primitive);
}

TZeltaMapEdge* TClearanceProbes::FindObstacleBelow(Integer A, Integer B, Integer C, Integer Limit, Integer Layer,
                                                   Integer HalfWidth, Integer Mode,
                                                   const TZeltaPrimitive* Primitive) const {
    return FindObstacle(1, A, C, B, Limit, Layer, HalfWidth, Mode, Primitive);
}

TZeltaMapEdge* TClearanceProbes::FindObstacleRight(Integer A, Integer B, Integer C, Integer Limit, Integer Layer,
                                                   Integer HalfWidth, Integer Mode,
                                                   const TZeltaPrimitive* Primitive) const {
    // For right and left the roles change: B and Limit are the span in y, A is the x to start from
    // and C the x to stop at.
    return FindObstacle(2, B, Limit, A, C, Layer, HalfWidth, Mode, Primitive);
}

TZeltaMapEdge* TClearanceProbes::FindObstacleLeft(Integer A, Integer B, Integer C, Integer Limit, Integer Layer,
                                                  Integer HalfWidth, Integer Mode,
                                                  const TZeltaPrimitive* Primitive) const {
    return FindObstacle(3, B, Limit, A, C, Layer, HalfWidth, Mode, Primitive);
}

// ---- Distances -------------------------------------------------------------------------------------

static const TPad* EdgePad(const TZeltaMapEdge& Edge) {
    // Gives null for edges that are not a pin's, so callers can test one pointer.
    return Edge.Cold().Primitive && Edge.Cold().Primitive->Kind == rkPin
               ? static_cast<const TZeltaPin*>(Edge.Cold().Primitive)->GetPad()
               : nullptr;
}

// Measures to the copper's edge, so a point inside a trace or obstacle gives a negative value. A
// spare via is measured to its centre, and a pin without a pad gives 0.
Integer TClearanceProbes::PointToEdgePrimitiveDistance(Integer X, Integer Y, const TZeltaMapEdge& Edge) const {
    const TZeltaMapVertex* A = Edge.Vertices[0];
    const TZeltaMapVertex* B = Edge.Vertices[1];
    switch (Edge.Cold().Primitive ? Edge.Cold().Primitive->Kind : 0) {
        case rkTrace:
        case rkObstacle:
            return Clip(std::int64_t{GridPointToSegmentDistance(X, Y, A->X, A->Y, B->X, B->Y, DistanceGrid)} -
                        Edge.Cold().HalfWidth);
        case rkPin:
            if (const TPad* Pad = EdgePad(Edge)) return PadToPointDistance(Board, *Pad, A->Layer, X, Y);
            return 0;
        case rkSpareVia: return GridSnappedDistance(X, Y, A->X, A->Y, DistanceGrid);
        default: ReportIntError(9537440); return 0;
    }
}

// The same rules as for a point, with the segment taken as a line without width; its own half
// width is left to the caller.
Integer TClearanceProbes::SegmentToEdgePrimitiveDistance(Integer X1, Integer Y1, Integer X2, Integer Y2,
                                                         const TZeltaMapEdge& Edge) const {
    const TZeltaMapVertex* A = Edge.Vertices[0];
    const TZeltaMapVertex* B = Edge.Vertices[1];
    switch (Edge.Cold().Primitive ? Edge.Cold().Primitive->Kind : 0) {
        case rkTrace:
        case rkObstacle:
            return Clip(
                std::int64_t{GridSegmentToSegmentDistance(X1, Y1, X2, Y2, A->X, A->Y, B->X, B->Y, DistanceGrid)} -
                Edge.Cold().HalfWidth);
        case rkPin:
            if (const TPad* Pad = EdgePad(Edge))
                return PadToTrackDistance(Board, *Pad, A->Layer, X1, Y1, X2, Y2, false);
            return 0;
        case rkSpareVia: return GridPointToSegmentDistance(A->X, A->Y, X1, Y1, X2, Y2, DistanceGrid);
        default: ReportIntError(9537540); return 0;
    }
}

Integer TClearanceProbes::EdgeToEdgePrimitiveDistance(const TZeltaMapEdge& Edge, const TZeltaMapEdge& Other) const {
    const TZeltaMapVertex* A = Edge.Vertices[0];
    const TZeltaMapVertex* B = Edge.Vertices[1];
    switch (Edge.Cold().Primitive ? Edge.Cold().Primitive->Kind : 0) {
        case rkTrace:
        case rkObstacle:
            return Clip(std::int64_t{SegmentToEdgePrimitiveDistance(A->X, A->Y, B->X, B->Y, Other)} -
                        Edge.Cold().HalfWidth);
        case rkPin: return Clip(std::int64_t{PointToEdgePrimitiveDistance(A->X, A->Y, Other)} - Edge.Cold().HalfWidth);
        case rkSpareVia: return PointToEdgePrimitiveDistance(A->X, A->Y, Other);
        default: ReportIntError(9537140); return 0;
    }
}

Integer TClearanceProbes::PointToHitDistance(Integer X, Integer Y, bool SwapXY, const TProbeHit& Hit) const {
    // Only the point is swapped: a hit keeps the map's coordinates even when the probe was set up
    // with x and y exchanged.
    if (SwapXY) std::swap(X, Y);
    switch (Hit.Primitive ? Hit.Primitive->Kind : 0) {
        case rkTrace:
        case rkObstacle:
            return Clip(std::int64_t{GridPointToSegmentDistance(X, Y, Hit.X1, Hit.Y1, Hit.X2, Hit.Y2, DistanceGrid)} -
                        Hit.HalfWidth);
        case rkPin:
            if (const TPad* Pad = static_cast<const TZeltaPin*>(Hit.Primitive)->GetPad())
                return PadToPointDistance(Board, *Pad, Hit.Layer, X, Y);
            return 0;
        default: ReportIntError(9537230); return 0;
    }
}

// ---- Clearance reach of a vertex -------------------------------------------------------------------

Integer TClearanceProbes::VertexClearanceReach(const TZeltaMapEdge& Edge, Integer End, Integer Mode, Integer Base,
                                               const TZeltaPrimitive* Primitive) const {
    // Works out how far from this end of the edge the copper meeting there keeps its claim. R
    // gathers the answer and C is a threshold that never exceeds R; both start at 0.
    const TZeltaMapVertex* V = Edge.Vertices[End & 1];
    if (!V) return 0;
    std::int64_t R = 0, C = 0;
    // The room one edge asks for: the given base, its own half width and, except in mode 3, its
    // clearance to the board.
    const auto Need = [&](const TZeltaMapEdge& E) {
        std::int64_t D = std::int64_t{Base} + E.Cold().HalfWidth;
        if (Mode != 3) D += GetRouterToBoardClearance(E.Cold().Primitive, nullptr);
        return D;
    };
    for (const TEdgeNode* N = V->OffPlane; N; N = N->Next) {
        const TZeltaMapEdge& E = *N->Edge;
        if (!E.IsObstacle() || (E.KindBits & kbShared)) continue;
        // Of the edges that leave the plane, only those with an end on this vertex's layer take up
        // room here.
        if (E.Vertices[0]->Layer != V->Layer && E.Vertices[1]->Layer != V->Layer) continue;
        if (Primitive && IsIgnorableEdge(E, Primitive)) continue;
        const std::int64_t D = Need(E);
        if (D >= C) {
            C = std::max(C, D);
            R = std::max(R, D);
        }
    }
    const BinaryAngle Own = Edge.DirectionAt(V);
    for (const TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E)) {
        if (E == &Edge || !E->IsObstacle()) continue;
        if (Primitive && IsIgnorableEdge(*E, Primitive)) continue;
        double F = double(Need(*E));
        const BinaryAngle A = WrapBinaryAngle(std::int64_t{E->DirectionAt(V)} - Own);
        if (A <= 0x0FFFFFFF || A > ThreeQuarterTurn) {
            C = std::min<std::int64_t>(C, static_cast<std::int64_t>(F));
            const double S = std::sin(BinaryAngleToRadians(A <= 0x0FFFFFFF ? A : QuarterTurn * 4 - A));
            // The flatter the other edge lies against this one, the further along it the room
            // extends: a need of 100 at a sine of 0.5 reaches 200. Parallel edges have a sine of 0
            // and keep the plain need, which avoids the division.
            if (S != 0) F = std::min(std::trunc(F / std::abs(S)), 2147483647.0);
            R = std::max<std::int64_t>(R, static_cast<std::int64_t>(F));
        } else if (C >= static_cast<std::int64_t>(F)) {
            C = static_cast<std::int64_t>(F);
        } else {
            R = std::max<std::int64_t>(R, static_cast<std::int64_t>(F));
        }
    }
    return Clip(R);
}

bool TClearanceProbes::ClearedEdgeSpan(const TZeltaMapEdge& Edge, Integer Mode, Integer Base,
                                       const TZeltaPrimitive* Primitive, Integer& X1, Integer& Y1, Integer& X2,
                                       Integer& Y2) const {
    // Cuts the claimed length off both ends and returns what is left. An edge from (0,0) to
    // (1000,0) with 250 claimed at each end leaves 250 to 750. With 600 at each end the two cuts
    // cross and the result is false, though the points are still written.
    const TZeltaMapVertex* A = Edge.Vertices[0];
    const TZeltaMapVertex* B = Edge.Vertices[1];
    const double G0 = VertexClearanceReach(Edge, 0, Mode, Base, Primitive);
    const double G1 = VertexClearanceReach(Edge, 1, Mode, Base, Primitive);
    const double L = std::hypot(double(B->X) - A->X, double(B->Y) - A->Y);
    // An edge without length has no direction to cut along, so it counts as free only when neither
    // end claims anything.
    if (L <= 0) {
        X1 = X2 = A->X, Y1 = Y2 = A->Y;
        return G0 == 0 && G1 == 0;
    }
    const double O = G0 / L, M = 1 - G1 / L;
    const double DX = double(B->X) - A->X, DY = double(B->Y) - A->Y;
    X1 = TruncClip(A->X + O * DX), Y1 = TruncClip(A->Y + O * DY);
    X2 = TruncClip(A->X + M * DX), Y2 = TruncClip(A->Y + M * DY);
    return !(O > M);
}

// ---- Via spacing -----------------------------------------------------------------------------------

bool TClearanceProbes::RoutableLayer(Integer Layer) const {
    // Without a layer table every layer is allowed; with one, a number outside the table is
    // refused before it is used as an index.
    if (!Layers) return true;
    return Layer >= 0 && Layer < LayerRecordCount && Layers->Records[Layer].Routable;
}

// Compares the via at one corner of A with all the vias of B that share a routable layer with it.
// A corner without a via passes.
bool TClearanceProbes::ViasKeepSpacing(const TTrace& A, Integer Corner, const TTrace& B) const {
    const TCorner* C = A.GetCorner(Corner);
    if (!C || !C->Via || !Map) return true;
    for (Byte L : Map->Layers) {
        if (!RoutableLayer(L) || !ViaOnLayer(C->Via, L)) continue;
        for (Integer K = 0; K < B.GetCornerCount(); ++K) {
            const TCorner& D = *B.GetCorner(K);
            // Vias at the same point are taken as one and not as a spacing fault.
            if (!D.Via || !ViaOnLayer(D.Via, L) || (D.X == C->X && D.Y == C->Y)) continue;
            // Diameters of 400 and 600 with a default clearance of 100 need 200 + 300 + 100 = 600
            // between centres; exactly 600 passes.
            const std::int64_t Need = std::int64_t{C->Via->Diameter / 2} + D.Via->Diameter / 2 + DefaultClearance;
            if (GridSnappedDistance(C->X, C->Y, D.X, D.Y, DistanceGrid) < Need) return false;
        }
    }
    return true;
}

bool TClearanceProbes::TraceViasKeepSpacing(TZeltaPrimitive* Primitive, const TTrace& Trace, Integer First,
                                            Integer Last) const {
    // A range of fewer than two corners passes untested.
    if (First >= Last) return true;
    TPooledObstacleList List;
    // One collection serves the whole range; each via is then compared with every trace in the
    // list, near that via or not.
    CollectTraceObstacles(Primitive, Trace, First, *List, Last);
    for (Integer K = First; K <= Last && K < Trace.GetCornerCount(); ++K) {
        if (!Trace.GetCorner(K)->Via) continue;
        for (Integer I = 0; I < List->Count; ++I) {
            const TZeltaPrimitive* P = List->Items[I];
            if (P == Primitive || P->Kind != rkTrace) continue;
            // The open tentative route is compared where there is one, as it is what the
            // connection would become; otherwise the committed trace is used.
            const TTrace* Other = Alternates ? Alternates->GetPrimitive(P->ConnectionIndex) : nullptr;
            if (!Other) Other = static_cast<const TTrace*>(P);
            if (!ViasKeepSpacing(Trace, K, *Other)) return false;
        }
    }
    return true;
}

}  // namespace trazelle::autoroute

// ---- The control object's core state ------------------------------------------------------------

namespace trazelle::autoroute {

// Wires the probes, conflict records and potential vias together. The grid and clearance values
// are copied, not referenced, so this must run again whenever they or the map change.
void AttachRouterCoreState(TAutorouter& R) {
    R.Probes.Alternates = &R.Alternates;
    R.Probes.Layers = &R.Geometry.Layers;
    R.Probes.Board = R.Board;
    R.Probes.LargestClearance = R.Geometry.Grids.LargestClearance;
    R.Probes.DistanceGrid = R.RouterRun.DistanceGrid;
    R.Probes.DefaultClearance = R.RouterRun.DefaultClearance;
    // The conflict records and potential vias are bound to a map and cannot outlast it, so both go
    // and the probes lose their pointers. The three parts attached below are told in this case as
    // well.
    if (!R.Map) {
        R.Conflicts.reset();
        R.PotentialVias.reset();
        R.Probes.Map = nullptr;
        R.Probes.Conflicts = nullptr;
        AttachPushEngine(R);
        AttachPinEscapes(R);
        AttachConnectionStart(R);
        return;
    }
    TRoutingMap& M = *R.Map;
    // Records are kept when the map is still the same one, so calling this again does not lose
    // them; a different map gets fresh ones.
    if (!R.Conflicts || &R.Conflicts->GetMap() != &M) R.Conflicts = std::make_unique<TConnectionConflicts>(M);
    if (!R.PotentialVias || &R.PotentialVias->GetMap() != &M) R.PotentialVias = std::make_unique<TPotentialVias>(M);
    R.Probes.Map = &M;
    R.Probes.Conflicts = R.Conflicts.get();
    // The probes and the conflict records point at each other, so both directions have to be set
    // after either is made anew.
    R.Conflicts->Probes = &R.Probes;
    R.Conflicts->Alternates = &R.Alternates;
    TPotentialVias& V = *R.PotentialVias;
    V.CostSteps = &R.DirectionCosts.CostSteps;
    V.Table = &R.Parameters.CurrentCosts;
    V.Layers = &R.Geometry.Layers;
    V.Density = &R.Density;
    // Kept at 1 or more, so that a grid not yet worked out does not pass on a zero pitch.
    V.Pitch = std::max(R.Geometry.Grids.RoutingPitch, 1);
    V.ViaKeepOut = R.Geometry.Grids.ViaKeepOut;
    V.LargestClearance = R.Geometry.Grids.LargestClearance;
    V.NoViaSqueeze = R.Parameters.NoViaSqueeze;
    // These come last in both branches, once the probes and records they are handed with R are in
    // place.
    AttachPushEngine(R);
    AttachPinEscapes(R);
    AttachConnectionStart(R);
}

// The core state is attached first. The two callbacks keep a pointer to the density map inside R,
// so R must stay at its address for as long as they can be called.
void AttachRouterCoreCosts(TAutorouter& R) {
    AttachRouterCoreState(R);
    R.DirectionCosts.Probes = R.Map ? &R.Probes : nullptr;
    TDensityMap* Density = &R.Density;
    R.DirectionCosts.DensityIndex = [Density](Integer X0, Integer Y0, Integer X1, Integer Y1) {
        // slot 0 holds the cell's highest layer density once calculated
        return Density->GetSegmentDensityIndex(X0, Y0, 0, Y1, X1);
    };
    // Without an allocated density map or any hot spots the count is 0, and the edge is not looked
    // up at all.
    R.DirectionCosts.EndsInHotSpots = [Density](const TZeltaMapEdge& Edge) {
        return Density->Allocated() && !Density->HotSpots().empty() ? Density->CountEndsInHotSpots(Edge) : 0;
    };
}

}  // namespace trazelle::autoroute
