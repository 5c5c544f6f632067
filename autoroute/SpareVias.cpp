/*
 * Fills open space of the routing map with via columns by walking the top layer's cells and
 * queueing wide free edges. PlaceQueuedSpareVias then works the queue off edge by edge:
 * CanPlaceSpareVia shrinks a box round the midpoint until it respects the obstacles on the layers
 * the via reaches, and InsertSpareVia maps the column at the point found. The two share their
 * result through the map's CandidateX, CandidateY and SpareViaBox, so an insertion must directly
 * follow a successful test. Prepare has to run before either, because it sets the width class, the
 * least edge length and the via primitive they read.
 */
#include "autoroute/SpareVias.h"

#include "autoroute/BoardImport.h"
#include "autoroute/ClearanceProbes.h"
#include "autoroute/CostTable.h"
#include "autoroute/MapTraces.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RoutingLayers.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace trazelle::autoroute {

namespace {

// The one layer whose cells are searched for candidate edges; the other layers only take part in
// the obstacle tests and the insertion.
constexpr Integer TopLayerId = 1;
// Indices into the map's SpareViaBox. The box limits where the via's centre may lie, not its
// copper.
enum { BoxLeft, BoxBottom, BoxRight, BoxTop };

// Saturates instead of wrapping: 3000000000 becomes 2147483647. Sums are formed in 64 bits first
// and narrowed here.
Integer Clip(std::int64_t V) { return static_cast<Integer>(std::clamp<std::int64_t>(V, -2147483647 - 1, 2147483647)); }

// Works in doubles so that the difference of two far coordinates cannot overflow; (0,0) to (1,1)
// gives 1.
Integer TruncatedDistance(Integer X1, Integer Y1, Integer X2, Integer Y2) {
    return Clip(static_cast<std::int64_t>(std::trunc(std::hypot(double(X2) - X1, double(Y2) - Y1))));
}

}  // namespace

TSpareViaPlacer::TSpareViaPlacer(TRoutingMap& AMap, const TSpareViaSettings& ASettings)
    : Map(AMap), Settings(ASettings) {
    // A grid of 0 or less becomes 1, so the grid rounding further down never gets a zero step.
    Settings.ViaGrid = std::max(Settings.ViaGrid, 1);
}

// 0 stands for "takes no part", so callers compare the result with 0 rather than use it as a
// layer.
Integer TSpareViaPlacer::RoutingLayerOrZero(Integer Layer) const {
    return std::find(Map.Layers.begin(), Map.Layers.end(), Layer) != Map.Layers.end() ? Layer : 0;
}

bool TSpareViaPlacer::ViaSpans(Integer Layer) const { return ViaOnLayer(Settings.DefaultVia, Layer); }

// Integer division: a diameter of 25 gives 12. Without a default via the radius is 0.
Integer TSpareViaPlacer::Radius() const { return Settings.DefaultVia ? Settings.DefaultVia->Diameter / 2 : 0; }

// Runs ahead of the guards in both placements, so the map's spare-via primitive must exist even
// when nothing ends up being placed.
void TSpareViaPlacer::Prepare() {
    const Integer Twice = Clip(std::int64_t{Settings.ViaKeepOut} * 2);
    // This is an index into the width table, not a distance; VisitCell compares it with the
    // classes stored in FreeWidth. With no table it is 0.
    Map.SpareViaWidth = Map.Widths ? Map.Widths->Index(Twice) : 0;
    // Raises the caller's own cost table, and the raise outlasts the run. With a keep-out of 50, a
    // least length of 80 becomes 100, while 150 stays.
    if (Settings.Costs) Settings.Costs->MapDistanceA = std::max(Settings.Costs->MapDistanceA, Twice);
    TSpareVia& Via = *Map.SpareVia;
    Via.Kind = rkSpareVia;
    Via.ConnectionIndex = 1;
    Via.Flags = 0;
    Via.ViaTemplate = const_cast<TVia*>(Settings.DefaultVia);
}

Integer TSpareViaPlacer::PlaceSpareVias() {
    Placed = 0;
    Prepare();
    if (!Settings.Probes || !Settings.Costs || !Settings.DefaultVia || !Map.Triangulated) return 0;
    if (RoutingLayerOrZero(TopLayerId) == 0) return 0;
    Map.ForEachCell(TopLayerId, [this](TMapCell& Cell) { VisitCell(Cell); });
    return Placed;
}

// Layer decides only whether the warning is given. The work goes on either way, and always over
// the top layer's cells.
Integer TSpareViaPlacer::PlaceSpareViasInArea(Integer X1, Integer Y1, Integer Layer, Integer X2, Integer Y2) {
    Placed = 0;
    Prepare();
    if (RoutingLayerOrZero(Layer) == 0) RouterWarning(9509788);
    if (!Settings.Probes || !Settings.Costs || !Settings.DefaultVia || !Map.Triangulated) return 0;
    if (RoutingLayerOrZero(TopLayerId) == 0) return 0;
    Integer C0, R0, C1, R1;
    Map.CellIndexOf(X1, Y1, C0, R0);
    Map.CellIndexOf(X2, Y2, C1, R1);
    // The corners may come in any order, so columns and rows are put in ascending order
    // separately.
    if (C0 > C1) std::swap(C0, C1);
    if (R0 > R1) std::swap(R0, R1);
    for (Integer C = C0; C <= C1; ++C) {
        // A stop requested through Poll ends the loop before the next column; the abort flag is
        // also looked at before each row.
        if (Settings.Poll && Settings.Poll()) break;
        for (Integer R = R0; R <= R1 && !Stopped(); ++R)
            if (TMapCell* Cell = Map.GetCell(C, R, TopLayerId)) VisitCell(*Cell);
        if (Stopped()) break;
    }
    return Placed;
}

// Queues first and places afterwards, since inserting a via changes the map whose vertices and
// rings are being walked here. After an abort, what has been queued so far is still worked off.
void TSpareViaPlacer::VisitCell(TMapCell& Cell) {
    // candidates by the stored width classes only: nothing is measured for narrow edges
    for (TZeltaMapVertex* V : Cell.Vertices) {
        if (Stopped()) break;
        for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E)) {
            // An edge hangs in the rings of both its ends; taking it only from its first end keeps
            // it from being queued twice for the same side.
            if (E->Vertices[0] != V || E->IsObstacle()) continue;
            for (Integer S = 0; S < 2; ++S) {
                if (E->FreeWidth[S] < Map.SpareViaWidth || !IsSpareViaCandidateSide(E, S)) continue;
                // once per side: the queue keeps no marks
                TEdgeNode* N = Map.NewEdgeNode();
                N->Edge = E;
                N->Next = Map.SpareViaQueue.Head;
                Map.SpareViaQueue.Head = N;
            }
        }
    }
    if (!Map.SpareViaQueue.Empty()) Placed += PlaceQueuedSpareVias();
}

bool TSpareViaPlacer::IsSpareViaCandidateSide(const TZeltaMapEdge* Edge, Integer S) const {
    for (const TZeltaMapVertex* V : Edge->Vertices)
        if (V->IsLattice() && Map.IsOnBoundary(V)) return false;
    const TZeltaMapVertex* V = Edge->Vertices[S & 1];
    const TZeltaMapEdge* Next = Edge->Next[S & 1];
    if (!Next) return false;
    // FreeWidth is kept per end of an edge, so the index depends on which end of the neighbour V
    // is: if V is its Vertices[1], FreeWidth[1] is read.
    return Next->FreeWidth[Next->Vertices[0] == V ? 0 : 1] >= Map.SpareViaWidth;
}

// Edges wait in the queue while earlier ones are handled, so each is tested again when popped: an
// insertion may have detached it meanwhile. Once the map has failed, the rest of the queue is
// dropped so that no entries are left for the next cell.
Integer TSpareViaPlacer::PlaceQueuedSpareVias() {
    Integer Count = 0;
    while (TZeltaMapEdge* E = Map.PopEdge(Map.SpareViaQueue)) {
        if (Map.Failed()) {
            Map.ClearEdgeQueue(Map.SpareViaQueue);
            break;
        }
        if (E->IsDetached() || E->IsObstacle() || !CanPlaceSpareVia(E)) continue;
        InsertSpareVia();
        if (!Map.Failed()) ++Count;
    }
    return Count;
}

bool TSpareViaPlacer::HasLatticeVertexNear(const TZeltaMapVertex* V, const TZeltaMapEdge* Edge) const {
    // Without a cost table the least distance is 0 and no vertex counts as near, as the comparison
    // is strict. With 100, a vertex at 99 is near and one at 100 is not.
    const Integer Least = Settings.Costs ? Settings.Costs->MapDistanceB : 0;
    const auto Near = [&](const TZeltaMapVertex* W) {
        return W->IsLattice() && TruncatedDistance(W->X, W->Y, Map.CandidateX, Map.CandidateY) < Least;
    };
    if (Near(V)) return true;
    // round V both ways from the edge, each walk ending at the first obstacle edge
    for (const bool Forward : {true, false}) {
        const TZeltaMapEdge* E = Edge;
        // EdgeCount bounds the walk even if the ring never leads back to the starting edge.
        for (Integer Step = 0; Step < V->EdgeCount; ++Step) {
            E = Forward ? E->NextEdgeAt(V) : E->PrevEdgeAt(V);
            if (!E || E == Edge || E->IsObstacle()) break;
            if (Near(E->FarEnd(V))) return true;
        }
    }
    return false;
}

// Each side moves inward only, so meeting the same obstacle again changes nothing. False may also
// mean that this hit changed nothing in a box that was already empty, which is why callers test
// for emptiness as well.
bool TSpareViaPlacer::NarrowBox(const TZeltaMapEdge& Hit, Integer ProbeRadius) {
    // the primitive's clearance as the map measures it
    const Integer Clearance =
        Map.PrimitiveClearance ? Map.PrimitiveClearance(Hit.Cold().Primitive) : Map.DefaultClearance;
    // The distance to keep between the obstacle's centre line and the via's centre: clearance 10,
    // radius 25 and half width 5 give 40.
    const std::int64_t A = std::int64_t{Clearance} + ProbeRadius + Hit.Cold().HalfWidth;
    const TZeltaMapVertex* P = Hit.Vertices[0];
    const TZeltaMapVertex* Q = Hit.Vertices[1];
    const Integer X0 = std::min(P->X, Q->X), X1 = std::max(P->X, Q->X);
    const Integer Y0 = std::min(P->Y, Q->Y), Y1 = std::max(P->Y, Q->Y);
    const Integer G = Settings.ViaGrid;
    Integer* Box = Map.SpareViaBox;
    // one axis: a hit wholly below the candidate raises the low side past it, one wholly above
    // lowers the high side; true when the box became empty
    const auto Narrow = [&](Integer Lo, Integer Hi, Integer C, Integer& Low, Integer& High) {
        if (Hi < C) {
            const Integer V = CeilToGrid(Clip(Lo + A), G);
            if (V > Low) {
                Low = V;
                return High < Low;
            }
        } else if (Lo > C) {
            const Integer V = FloorToGrid(Clip(Hi - A), G);
            if (V < High) {
                High = V;
                return High < Low;
            }
        }
        return false;
    };
    const Integer CX = Map.CandidateX, CY = Map.CandidateY;
    // An axis is narrowed only by an obstacle whose extent covers the candidate on the other axis.
    // For a candidate at (50,50), one reaching from y 40 to 60 can move the left or right side;
    // one from y 60 to 80 cannot.
    if (Y0 <= CY && CY <= Y1 && Narrow(X0, X1, CX, Box[BoxLeft], Box[BoxRight])) return true;
    return X0 <= CX && CX <= X1 && Narrow(Y0, Y1, CY, Box[BoxBottom], Box[BoxTop]);
}

bool TSpareViaPlacer::CanPlaceSpareVia(TZeltaMapEdge* Edge) {
    TZeltaMapVertex* V = Edge->Vertices[0];
    TZeltaMapVertex* W = Edge->Vertices[1];
    if (!Settings.Probes || !Settings.Costs || !Settings.DefaultVia) return false;
    if (TruncatedDistance(V->X, V->Y, W->X, W->Y) < Settings.Costs->MapDistanceA) return false;
    // The candidate must be set before the two checks below, because HasLatticeVertexNear and
    // NarrowBox both measure from it.
    Map.CandidateX = Clip((std::int64_t{V->X} + W->X) / 2);
    Map.CandidateY = Clip((std::int64_t{V->Y} + W->Y) / 2);
    if (HasLatticeVertexNear(V, Edge) || HasLatticeVertexNear(W, Edge)) return false;
    Integer* Box = Map.SpareViaBox;
    Box[BoxLeft] = std::min(V->X, W->X);
    Box[BoxBottom] = std::min(V->Y, W->Y);
    Box[BoxRight] = std::max(V->X, W->X);
    Box[BoxTop] = std::max(V->Y, W->Y);
    // A box of zero width or height is not empty: a horizontal edge starts with equal bottom and
    // top, and its via may still slide along it.
    const auto Empty = [Box] { return Box[BoxRight] < Box[BoxLeft] || Box[BoxTop] < Box[BoxBottom]; };
    // the obstacles at the ends of the edge
    const Integer EndRadius = ViaSpans(V->Layer) ? Radius() : 0;
    for (TZeltaMapVertex* End : {V, W})
        if (TClearanceProbes::WalkVertexEdges(End, [&](TZeltaMapEdge& Hit) { return NarrowBox(Hit, EndRadius); }) ||
            Empty())
            return false;
    // the obstacles round the box on every layer the via reaches, from the bottom of the stack up
    const Integer Reach = Clip(std::int64_t{Radius()} + Settings.Probes->LargestClearance);
    // One box is carried through all layers, since the whole column shares a single centre. The
    // cell range is taken afresh per layer from the box as narrowed so far.
    for (auto L = Map.Layers.rbegin(); L != Map.Layers.rend(); ++L) {
        if (!ViaSpans(*L)) continue;
        Integer C0, R0, C1, R1;
        Map.CellIndexOf(Clip(std::int64_t{Box[BoxLeft]} - Reach), Clip(std::int64_t{Box[BoxBottom]} - Reach), C0, R0);
        Map.CellIndexOf(Clip(std::int64_t{Box[BoxRight]} + Reach), Clip(std::int64_t{Box[BoxTop]} + Reach), C1, R1);
        for (Integer C = C0; C <= C1; ++C)
            for (Integer R = R0; R <= R1; ++R) {
                const TMapCell* Cell = Map.GetCell(C, R, *L);
                if (!Cell) continue;
                for (const TZeltaMapEdge* Hit : Cell->Edges)
                    if (Hit->IsObstacle() && !Hit->IsDetached() && (NarrowBox(*Hit, Radius()) || Empty())) return false;
            }
    }
    // the centre of what is left, on the via grid
    const Integer G = Settings.ViaGrid;
    // Rounding can leave the box, as its unnarrowed sides need not lie on the grid: with sides 12
    // and 17 and a grid of 10, the centre 14 goes to 10. Hence the final probe at the exact point
    // on each layer.
    Map.CandidateX = RoundToGrid(Clip((std::int64_t{Box[BoxLeft]} + Box[BoxRight]) / 2), G);
    Map.CandidateY = RoundToGrid(Clip((std::int64_t{Box[BoxBottom]} + Box[BoxTop]) / 2), G);
    for (Byte L : Map.Layers) {
        if (!ViaSpans(L)) continue;
        if (!Settings.Probes->IsSegmentClear(Map.CandidateX, Map.CandidateY, Map.CandidateX, Map.CandidateY, L,
                                             Radius(), pkVia, nullptr, false) ||
            Map.FindObjectAt(Map.CandidateX, Map.CandidateY, L))
            return false;
    }
    return true;
}

void TSpareViaPlacer::InsertSpareVia() {
    // Clamped before the cast because a Word would wrap: 70000 would become 4464 instead of 65535.
    const Word StepCost =
        Settings.Costs ? static_cast<Word>(std::clamp<Integer>(Settings.Costs->Costs[0][0], 0, 65535)) : Word{0};
    Integer Previous = 0;
    // Loops over a copy of the layer list, so the loop stays valid whatever mapping does to the
    // map's own list.
    for (Byte L : std::vector<Byte>(Map.Layers)) {
        if (!ViaSpans(L)) continue;
        TMapSegmentSpec S;
        S.Primitive = Map.SpareVia.get();
        S.HalfWidth = Radius();
        S.Layer1 = L;
        S.X1 = S.X2 = Map.CandidateX;
        S.Y1 = S.Y2 = Map.CandidateY;
        // Links each piece to the layer before it. For a via on layers 1, 2 and 32 the pairs are
        // 1-1, 2-1 and 32-2.
        S.Layer2 = Previous ? Previous : L;
        TZeltaMapEdge* E = MapSegment(Map, S, MapAdd);
        if (Map.Failed()) return;
        if (!E || E->IsDetached()) {
            RouterWarning(9509819);
            return;
        }
        E->StepCost = StepCost;
        // a lattice vertex: the pruning takes the column when an obstacle comes too near
        E->Vertices[0]->Flags |= vfLattice;
        Previous = L;
    }
}

// ---- The run's placements ---------------------------------------------------------------------------

namespace {

// The probes and costs are borrowed from the router, so the placer must not outlive it, and
// Prepare's raise lands in the router's current costs.
TSpareViaSettings RunSettings(TAutorouter& Router) {
    TSpareViaSettings S;
    S.Probes = &Router.Probes;
    S.Costs = &Router.Parameters.CurrentCosts;
    S.DefaultVia = FindViaTemplate(TopLayerId, eBottomLayer, nullptr);
    S.ViaKeepOut = Router.Geometry.Grids.ViaKeepOut;
    S.ViaGrid = Router.Geometry.Grids.ViaGrid;
    S.Poll = [] { return PollRouterMessages(); };
    return S;
}

// The probes must look at this very map; with another one, clearances would be judged against the
// wrong obstacles.
bool MapReady(const TAutorouter& Router) {
    return Router.MapBuilt && Router.Map && Router.Map->Triangulated && Router.Probes.Map == Router.Map.get();
}

}  // namespace

Integer PlaceSpareVias(TAutorouter& Router) {
    if (!MapReady(Router)) return 0;
    TSpareViaPlacer Placer(*Router.Map, RunSettings(Router));
    return Placer.PlaceSpareVias();
}

Integer PlaceSpareViasInArea(TAutorouter& Router, Integer X1, Integer Y1, Integer Layer, Integer X2, Integer Y2) {
    if (!MapReady(Router)) return 0;
    TSpareViaPlacer Placer(*Router.Map, RunSettings(Router));
    return Placer.PlaceSpareViasInArea(X1, Y1, Layer, X2, Y2);
}

}  // namespace trazelle::autoroute
