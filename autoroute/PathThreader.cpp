/*
 * Turns a read-back path into axis-parallel legs on the minimum grid, then straightens the result
 * by shifting or dropping jogs. Threading walks the nodes in pairs, chooses a target for the
 * second node of the pair and reaches it by two mutually recursive steps that alternate axes and
 * link their corners only once the target is reached. The target, the crossing window and its
 * switch are members that the recursion reads and may rewrite, so callers copy the target back
 * into the node afterwards. Aligning works on groups of four consecutive nodes and probes a whole
 * move before it changes a coordinate. Both take their connection and grids afresh at the start of
 * a run.
 */
#include "autoroute/PathThreader.h"

#include "autoroute/BoardImport.h"
#include "autoroute/ClearanceProbes.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/SegmentGeometry.h"
#include "autoroute/Traces.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace trazelle::autoroute {

// A move along one axis has 0 as its second bit, which callers read as no other order to try: (30,
// -40) gives {dirSouth, dirEast}, (25, 0) gives {dirEast, 0}. The magnitudes are compared in 64
// bits because the absolute value of the lowest Integer does not fit in an Integer.
std::pair<DirectionSet, DirectionSet> DirectionBitsOf(Integer DX, Integer DY) {
    const DirectionSet XBit = DX > 0 ? dirEast : DX < 0 ? dirWest : 0;
    const DirectionSet YBit = DY > 0 ? dirNorth : DY < 0 ? dirSouth : 0;
    if (std::llabs(std::int64_t{DY}) >= std::llabs(std::int64_t{DX})) return {YBit, XBit};
    return {XBit, YBit};
}

// The result can pass Toward when both lie in one grid cell: V 23 on grid 5 gives 25 for Toward 40
// and also for Toward 24, and 20 for Toward 10.
Integer GridToward(Integer V, Integer G, Integer Toward) { return V < Toward ? CeilToGrid(V, G) : FloorToGrid(V, G); }

TPathGrids UsableGrids(const TPathGrids& Grids) {
    TPathGrids G = Grids;
    // The minimum grid is raised first because the routing grid may take its value from it.
    // RoutingChannel passes through unchanged; at 0 or below it switches off the aligner's pulls
    // and channel snaps.
    G.MinimumGrid = std::max<Integer>(G.MinimumGrid, 1);
    if (G.RoutingGrid <= 0) G.RoutingGrid = G.MinimumGrid;
    return G;
}

TPathConnection PathConnectionOf(const TPathNodeList& Path) {
    TPathConnection C;
    if (Path.Context) {
        // the probes take the moving object as they take every other; none of them changes it
        C.Committed = const_cast<TTrace*>(Path.Context->Committed);
        C.Net = Path.Context->Net;
    }
    C.PathWidth = Path.PathWidth;
    return C;
}

// East and west reuse the vertical-line routine with x and y exchanged in both inputs and outputs.
// A step that is none of the four directions leaves Meets at 0 and is refused, so the default case
// below stands for west alone. The comparisons are strict: a start already on the window's line
// does not count as a meeting.
bool StepMeetsWindow(const TThreadWindow& W, Integer PX, Integer PY, DirectionSet Step, Integer& OX, Integer& OY) {
    Integer Meets = 0;
    if (Step == dirNorth || Step == dirSouth)
        Meets = IntersectWithVerticalLine(OX, OY, W.X1, W.Y1, W.X2, W.Y2, PX, PY);
    else if (Step == dirEast || Step == dirWest)
        Meets = IntersectWithVerticalLine(OY, OX, W.Y1, W.X1, W.Y2, W.X2, PY, PX);
    if (Meets != 1 || !PointInSegmentBox(OX, OY, W.X1, W.Y1, W.X2, W.Y2)) return false;
    switch (Step) {
        case dirNorth: return OY > PY;
        case dirSouth: return OY < PY;
        case dirEast: return OX > PX;
        default: return OX < PX;
    }
}

// ---- The threader --------------------------------------------------------------------------------

namespace {

bool IsVerticalStep(DirectionSet Step) { return Step == dirNorth || Step == dirSouth; }
// Everything but north and east yields -1, including 0, so MoveToward turns a zero step away
// before StepAlong asks for its sense.
Integer StepSense(DirectionSet Step) { return Step == dirNorth || Step == dirEast ? 1 : -1; }

}  // namespace

bool TPathThreader::Thread(TPathNodeList& APath, const TPathGrids& AGrids) {
    Path = &APath;
    Connection = PathConnectionOf(APath);
    Grids = UsableGrids(AGrids);
    bool Ok = true;
    for (TPathNode* A = Path->Head; A && A->Next;) {
        TPathNode* B = A->Next;
        // The pair is left alone only when both nodes share a keep flag. One node with pkKeep and
        // the other with pkKeepPlace give 1 & 2 = 0, and the pair is threaded.
        if ((A->KeepFlags & B->KeepFlags & (pkKeep | pkKeepPlace)) == 0) {
            const bool Across = !B->Vertex && B->Edge && A->Layer != 0 && A->Layer == B->Layer;
            Ok = ThreadPair(A, B);
            if (!Ok) {
                // no staircase keeps clear of the fixed copper here: the legs the look-ahead
                // allows, and the clearing walks them round what they pass too near
                KeepFixedClearance = false;
                // The second try finds no leftover corners from the first, since a corner is
                // linked only after the rest of its staircase succeeded. B's point may already
                // have been moved, though.
                Ok = ThreadPair(A, B);
                // The relaxation holds for this pair alone; the next one starts with the fixed
                // clearance again.
                KeepFixedClearance = true;
            }
            // For a crossing on one layer the mark goes to B, whose edge could not be reached;
            // otherwise it goes to A, where the failing leg starts. It must be set before
            // BlockPathEdges runs, which picks the edges by these marks.
            if (!Ok) {
                (Across ? B : A)->Flags |= pnThreadingFailed;
                break;
            }
        }
        A = B;  // the staircase inserted before B is threaded already
    }
    if (Ok) {
        // Cutting a loop can leave nodes that compaction can drop, so the two alternate until no
        // loop is found.
        Path->CompactPath(nullptr);
        while (Path->RemovePathLoops()) Path->CompactPath(nullptr);
    } else {
        Path->BlockPathEdges();
    }
    return Ok;
}

// The order of the tests matters: a node with a vertex is threaded to it even if it has an edge
// too, and the vertex case comes before the layer 0 test because it has its own work to do when A
// already stands on the vertex.
bool TPathThreader::ThreadPair(TPathNode* A, TPathNode* B) {
    if (B->Vertex) return ThreadToVertex(A, B->Vertex);
    if (!B->Edge) return ThreadPlainNode(A, B);
    if (A->Layer == 0) return true;
    return A->Layer == B->Layer ? ThreadAcrossEdge(A, B) : ThreadViaNode(A, B);
}

void TPathThreader::PlaceViaAt(TPathNode* A, Integer OtherLayer) {
    // The layer change becomes two nodes at one point, A holding the via and the copy following
    // it. Thread moves on to the B it remembered, so the copy is not threaded again.
    Path->InsertPathNode(A, A->X, A->Y, false);
    A->Via = FindViaTemplate(A->Layer, OtherLayer, Connection.Net);
}

bool TPathThreader::ThreadToVertex(TPathNode* A, const TZeltaMapVertex* V) {
    TargetX = V->X, TargetY = V->Y;
    // With the window off, the target stays exactly on the vertex instead of sliding along an
    // edge.
    WindowActive = false;
    if (A->X == V->X && A->Y == V->Y) {
        // A via already on the next node makes this layer change, so no second one is placed.
        if (V->Layer != A->Layer && !(A->Next && A->Next->Via)) PlaceViaAt(A, V->Layer);
        return true;
    }
    if (A->Layer == 0) return true;
    return ThreadToPoint(A);
}

namespace {

// Whether the only copper at the vertex is other connections' traces that a push may move.
bool OnlyMovableTracesAt(const TZeltaMapVertex& V, const TTrace* Own) {
    // Any keeps a vertex without copper from counting as movable: with nothing there to push, the
    // answer is false.
    bool Any = false, Fixed = false;
    const auto Take = [&](const TZeltaMapEdge& E) {
        if (!E.IsObstacle()) return;
        Any = true;
        // An obstacle without a primitive counts as fixed, and so does the connection's own trace;
        // a single fixed piece decides for the whole vertex.
        Fixed |= !E.Cold().Primitive || E.Cold().Primitive->Kind != rkTrace || E.Cold().Primitive == Own ||
                 (E.KindBits & kbFixed);
    };
    for (const TZeltaMapEdge* E = V.FirstEdge; E; E = V.NextRingEdge(E)) Take(*E);
    for (const TEdgeNode* N = V.OffPlane; N; N = N->Next) Take(*N->Edge);
    return Any && !Fixed;
}

}  // namespace

bool TPathThreader::ClearanceWindow(const TZeltaMapEdge& E, TThreadWindow& W) const {
    const Integer Half = Connection.PathWidth / 2;
    // the gap with the clearance kept to both ends
    if (Probes.ClearedEdgeSpan(E, pkSegment, Half, Connection.Committed, W.X1, W.Y1, W.X2, W.Y2)) return true;
    // a squeezed gap between fixed copper and traces that can be pushed: the clearance is kept
    // to the fixed end only, and the clearing pushes the traces aside (a point within a pin's
    // clearance could never be cleared)
    const bool Movable0 = OnlyMovableTracesAt(*E.Vertices[0], Connection.Committed);
    const bool Movable1 = OnlyMovableTracesAt(*E.Vertices[1], Connection.Committed);
    // Two movable or two fixed ends give no side to favour, so they go on to the bare-copper
    // window below.
    if (Movable0 != Movable1) {
        const Integer Fixed = Movable0 ? 1 : 0;
        const double Reach = Probes.VertexClearanceReach(E, Fixed, pkSegment, Half, Connection.Committed);
        const TZeltaMapVertex& F = *E.Vertices[Fixed];
        const TZeltaMapVertex& M = *E.Vertices[1 - Fixed];
        const double L = std::hypot(double(M.X) - F.X, double(M.Y) - F.Y);
        // The test on L avoids a division by zero for coincident ends, and a Reach of L or more
        // leaves no room on the edge. With F at (0, 0), M at (80, 60) and Reach 25, L is 100 and T
        // is 0.25, so the window runs from (20, 15) to (80, 60).
        if (L > 0 && Reach < L) {
            const double T = Reach / L;
            W.X1 = Integer(std::trunc(F.X + T * (double(M.X) - F.X)));
            W.Y1 = Integer(std::trunc(F.Y + T * (double(M.Y) - F.Y)));
            W.X2 = M.X, W.Y2 = M.Y;
            return true;
        }
    }
    // the copper kept off both ends, the clearing finds the rest
    return Probes.ClearedEdgeSpan(E, pkBare, Half, Connection.Committed, W.X1, W.Y1, W.X2, W.Y2);
}

bool TPathThreader::ThreadAcrossEdge(TPathNode* A, TPathNode* B) {
    const TZeltaMapEdge& E = *B->Edge;
    if (!E.Vertices[0] || !E.Vertices[1]) return ThreadPlainNode(A, B);  // the edge left the map
    const TZeltaMapVertex& E0 = *E.Vertices[0];
    const TZeltaMapVertex& E1 = *E.Vertices[1];
    const bool OwnNet =
        E.IsObstacle() && E.Cold().Primitive && GetZeltaPrimitiveNet(E.Cold().Primitive) == Connection.Net;
    TThreadWindow Span;
    // Copper of the connection's own net needs no gap, so the whole edge is open to the crossing.
    // The whole edge also serves when no window was found, leaving the decision to the leg probes.
    if (OwnNet || !ClearanceWindow(E, Span)) Span = {E0.X, E0.Y, E1.X, E1.Y};
    Window = Span;
    WindowActive = false;
    const Integer G = Grids.MinimumGrid;
    const bool KeepPoint = (B->KeepFlags & pkKeepPlace) != 0;
    if (KeepPoint) {
        TargetX = B->X, TargetY = B->Y;
    } else {
        // The sum is taken in 64 bits so that two large coordinates cannot overflow. Ends 100 and
        // 205 give 152, which becomes 150 on grid 10.
        TargetX = RoundToGrid(Integer((std::int64_t{Window.X1} + Window.X2) / 2), G);
        TargetY = RoundToGrid(Integer((std::int64_t{Window.Y1} + Window.Y2) / 2), G);
    }
    B->X = TargetX, B->Y = TargetY;
    if (ThreadToPoint(A)) return true;
    // A node that keeps its place has only this one target; the attempts below would move it along
    // the edge.
    if (KeepPoint) return false;

    // From here on a leg that meets the window may end there, so the target can change during an
    // attempt. Try therefore copies the target into B only after success.
    WindowActive = true;
    const auto Try = [&](Integer TX, Integer TY, bool Swapped) {
        TargetX = TX, TargetY = TY;
        auto [First, Second] = DirectionBitsOf(TX - A->X, TY - A->Y);
        if (Swapped) {
            // With one axis to move on there is no second order, and the attempt would repeat the
            // plain one.
            if (Second == 0) return false;
            std::swap(First, Second);
        }
        if (!MoveToward(A, A->X, A->Y, First, Second)) return false;
        B->X = TargetX, B->Y = TargetY;
        return true;
    };
    if (Try(B->X, B->Y, false)) return true;
    // This is the middle of the whole edge, not of the window, approached with the shorter axis
    // first to get a different staircase from the attempt before.
    const Integer MX = RoundToGrid(Integer((std::int64_t{E0.X} + E1.X) / 2), G);
    const Integer MY = RoundToGrid(Integer((std::int64_t{E0.Y} + E1.Y) / 2), G);
    if (Try(MX, MY, true)) return true;
    // straight across onto the edge's line, first in y, then in x
    Integer OX = 0, OY = 0;
    // Keeping A's x makes this a single vertical leg. Rounding y to the grid can push the point
    // out of the window, hence the box test after it. For an edge from (0, 0) to (100, 100) and A
    // at (40, 0), the target is (40, 40).
    if (IntersectWithVerticalLine(OX, OY, E0.X, E0.Y, E1.X, E1.Y, A->X, A->Y) == 1) {
        OY = RoundToGrid(OY, G);
        if (PointInSegmentBox(OX, OY, Window.X1, Window.Y1, Window.X2, Window.Y2) && Try(OX, OY, false)) return true;
    }
    if (IntersectWithVerticalLine(OY, OX, E0.Y, E0.X, E1.Y, E1.X, A->Y, A->X) == 1) {
        OX = RoundToGrid(OX, G);
        if (PointInSegmentBox(OX, OY, Window.X1, Window.Y1, Window.X2, Window.Y2) && Try(OX, OY, false)) return true;
    }
    return false;
}

bool TPathThreader::SnapTargetXToGrid(const TPathNode* A, const TPathNode* B) {
    const Integer G = Grids.MinimumGrid;
    if (IsMultipleOf(TargetX, G)) return true;
    // The lower grid line is tried before the upper: 23 on grid 5 tries 20, then 25. If neither is
    // clear the target keeps its value and the via node fails.
    for (const Integer X : {FloorToGrid(TargetX, G), CeilToGrid(TargetX, G)}) {
        if (Probes.IsSegmentClear(TargetX, TargetY, X, TargetY, A->Layer, 0, pkBare, Connection.Committed, false) &&
            Probes.IsSegmentClear(TargetX, TargetY, TargetX, TargetY, B->Layer, 0, pkBare, Connection.Committed,
                                  false)) {
            TargetX = X;
            return true;
        }
    }
    return false;
}

bool TPathThreader::SnapTargetYToGrid(const TPathNode* A) {
    const Integer G = Grids.MinimumGrid;
    if (IsMultipleOf(TargetY, G)) return true;
    // This must follow the x snap, because its probe runs along the column of the x already
    // chosen.
    for (const Integer Y : {FloorToGrid(TargetY, G), CeilToGrid(TargetY, G)}) {
        if (Probes.IsSegmentClear(TargetX, TargetY, TargetX, Y, A->Layer, 0, pkBare, Connection.Committed, false)) {
            TargetY = Y;
            return true;
        }
    }
    return false;
}

bool TPathThreader::ThreadViaNode(TPathNode* A, TPathNode* B) {
    TargetX = B->X, TargetY = B->Y;
    WindowActive = false;
    if (!SnapTargetXToGrid(A, B)) return false;
    // B takes each snapped coordinate at once, so a failure further down leaves it partly moved
    // and a second try starts from there.
    B->X = TargetX;
    if (!SnapTargetYToGrid(A)) return false;
    B->Y = TargetY;
    if (!ThreadToPoint(A)) return false;
    // A via is chosen only between two real layers, and one that B already carries is kept.
    if (A->Layer != 0 && B->Layer != 0 && !B->Via) B->Via = FindViaTemplate(B->Layer, A->Layer, Connection.Net);
    return true;
}

bool TPathThreader::ThreadPlainNode(TPathNode* A, TPathNode* B) {
    if (A->Layer == 0) return true;
    A->Flags |= pnPlaced;
    B->Flags |= pnPlaced;
    TargetX = B->X, TargetY = B->Y;
    if (A->X == B->X && A->Y == B->Y) {
        if (B->Layer != A->Layer && !(A->Next && A->Next->Via)) PlaceViaAt(A, B->Layer);
        return true;
    }
    return ThreadToPoint(A);
}

bool TPathThreader::ThreadToPoint(TPathNode* A) {
    // A target in A's row or column is joined by one straight segment, so there is no corner to
    // insert.
    if (A->X == TargetX || A->Y == TargetY) return true;
    const auto [First, Second] = DirectionBitsOf(TargetX - A->X, TargetY - A->Y);
    const Integer TX = TargetX, TY = TargetY;
    if (MoveToward(A, A->X, A->Y, First, Second)) return true;
    if (Second == 0) return false;
    // The first order may have shifted the target onto the window, so the original is put back
    // before the axes are tried the other way round.
    TargetX = TX, TargetY = TY;
    return MoveToward(A, A->X, A->Y, Second, First);
}

bool TPathThreader::MoveToward(TPathNode* A, Integer PX, Integer PY, DirectionSet Step, DirectionSet Next) {
    if (PX == TargetX && PY == TargetY) return true;
    Integer OX = 0, OY = 0;
    // The leg is re-aimed to end where it crosses the window, which saves the turn towards the old
    // target. From (40, 0) going north, a window from (0, 50) to (100, 70) is met at y 58; with
    // the old target at y 60 on grid 5, the new target is (40, 60).
    if (WindowActive && StepMeetsWindow(Window, PX, PY, Step, OX, OY)) {
        const Integer G = Grids.MinimumGrid;
        if (IsVerticalStep(Step)) {
            TargetY = GridToward(OY, G, TargetY);
            TargetX = OX;
        } else {
            TargetX = GridToward(OX, G, TargetX);
            TargetY = OY;
        }
        // Rounding back to the grid can land on P itself, and then no leg is left to take.
        if (PX == TargetX && PY == TargetY) return true;
    }
    if (Step == 0) return false;
    return StepAlong(A, PX, PY, Step, Next);
}

bool TPathThreader::StepAlong(TPathNode* A, Integer PX, Integer PY, DirectionSet Step, DirectionSet Next) {
    const bool Vertical = IsVerticalStep(Step);
    const Integer Sense = StepSense(Step);
    const Integer From = Vertical ? PY : PX;
    const Integer To = Vertical ? TargetY : TargetX;
    // A leg that cannot advance on its axis leaves the rest of the way unprobed: no step.
    if (std::int64_t{Sense} * (std::int64_t{From} - To) >= 0) return false;
    const TLookAhead Look = NrLook(Probes, Grids.MinimumGrid, PX, PY, Vertical ? PX : To, Vertical ? To : PY,
                                   Connection.Committed, pkBare, Grids.MinimumGrid, A->Layer);
    if (!Look.Found) return false;
    Integer Reach = To;
    if (Look.HadHit) {
        const Integer Reached = Vertical ? Look.Reached.Y : Look.Reached.X;
        // A hit is rounded back towards the start, never past the point reached: 47 on grid 5
        // becomes 45 going up and 50 going down.
        Reach = Sense > 0 ? FloorToGrid(Reached, Grids.MinimumGrid) : CeilToGrid(Reached, Grids.MinimumGrid);
    }
    if (std::int64_t{Sense} * (std::int64_t{Reach} - From) <= 0) return false;
    // The leg must not run past the target coordinate, or the way would have to come back on the
    // same axis.
    Reach = Sense > 0 ? std::min(Reach, To) : std::max(Reach, To);
    if (KeepFixedClearance) Reach = FixedCopperReach(A->Layer, PX, PY, Vertical, Sense, Reach);
    // Tested again because FixedCopperReach answers the start coordinate when no grid point is
    // clear. A leg without progress would make the recursion turn on the spot.
    if (std::int64_t{Sense} * (std::int64_t{Reach} - From) <= 0) return false;
    const Integer QX = Vertical ? PX : Reach, QY = Vertical ? Reach : PY;
    // The axes swap roles for the rest of the way, and nothing is linked until that succeeds. Each
    // corner then goes directly after A, the farthest first, so corners Q1 and Q2 end up in the
    // order A, Q1, Q2, B.
    if (!MoveToward(A, QX, QY, Next, Step)) return false;
    Path->InsertPathNode(A, QX, QY, false);
    return true;
}

Integer TPathThreader::FixedCopperReach(Integer Layer, Integer PX, Integer PY, bool Vertical, Integer Sense,
                                        Integer Reach) const {
    const Integer Half = Connection.PathWidth / 2;
    const auto ClearTo = [&](Integer To) {
        return Probes.IsClearOfFixedCopper(PX, PY, Vertical ? PX : To, Vertical ? To : PY, Layer, Half,
                                           Connection.Committed);
    };
    if (ClearTo(Reach)) return Reach;
    const Integer From = Vertical ? PY : PX;
    // a start already within a pin's clearance keeps the leg: no shorter leg would be clear
    if (!ClearTo(From)) return Reach;
    // the farthest grid point short of the reach up to which the leg stays clear; the points
    // nearer than it are clear as well, so the search halves the steps
    const Integer G = Grids.MinimumGrid;
    // First is the nearest grid point beyond the start, and Steps counts the grid points from it
    // that lie short of Reach. From 3 up to 27 on grid 5 gives First 5 and Steps 5: the points 5,
    // 10, 15, 20 and 25. A Reach of 25 gives 4, because Reach itself is already known to be
    // blocked.
    const std::int64_t First =
        Sense > 0 ? std::int64_t{FloorToGrid(From, G)} + G : std::int64_t{CeilToGrid(From, G)} - G;
    const std::int64_t Steps = (std::int64_t{Sense} * (std::int64_t{Reach} - First) + G - 1) / G;
    const auto At = [&](std::int64_t K) { return Integer(First + Sense * K * G); };
    // Clear is the highest index known to be clear, with -1 for the start, and Blocked the lowest
    // known not to be. If those five points are clear up to 15, the search tests 15, then 20, and
    // answers 15.
    std::int64_t Clear = -1, Blocked = Steps;
    while (Blocked - Clear > 1) {
        const std::int64_t Mid = Clear + (Blocked - Clear) / 2;
        (ClearTo(At(Mid)) ? Clear : Blocked) = Mid;
    }
    return Clear < 0 ? From : At(Clear);
}

// ---- The aligner ---------------------------------------------------------------------------------

bool TPathAligner::Align(TPathNodeList& APath, const TPathGrids& AGrids) {
    Path = &APath;
    Connection = PathConnectionOf(APath);
    Grids = UsableGrids(AGrids);
    Integer Steps = 0;
    for (TPathNode* R = Path->Head; R;) {
        // A change sends the walk back, so the limit bounds the whole walk rather than the number
        // of nodes. Reaching it keeps the changes made so far.
        if (++Steps > StepLimit) {
            RouterWarning(9551635);
            break;
        }
        if (AlignJog(R)) {
            // A change touches N1 or N2, and a group of four that starts up to two nodes before R
            // still contains N1. Those groups may have become jogs, so they are looked at again.
            for (Integer Back = 0; Back < 2 && R->Previous; ++Back) R = R->Previous;
            continue;
        }
        R = R->Next;
    }
    Path->CompactPath(nullptr);
    return true;
}

bool TPathAligner::AlignJog(TPathNode* R) {
    TPathNode* N1 = R->Next;
    TPathNode* N2 = N1 ? N1->Next : nullptr;
    TPathNode* N3 = N2 ? N2->Next : nullptr;
    // The jog is the segment from N1 to N2, and it needs a neighbour on either side: R to N1 and
    // N2 to N3.
    if (!N3) return false;
    if (N1->Layer == 0 || N1->Layer != N2->Layer) return false;
    if (((N1->KeepFlags | N2->KeepFlags) & (pkKeep | pkKeepPlace)) != 0) return false;
    const Integer C = Grids.RoutingChannel;
    for (const bool Vertical : {true, false}) {
        const auto Across = [Vertical](const TPathNode* N) { return Vertical ? N->X : N->Y; };
        // Equal x means a vertical jog, which is tested first; the first orientation that fits
        // decides the result, and the other is not tried after it.
        if (Across(N1) != Across(N2)) continue;
        bool Changed = false;
        // Both neighbours lead to the higher side, so the jog can move up and shorten both. With R
        // at x 50, the jog at 20 and N3 at 35, it may go as far as 35.
        if (Across(N1) < Across(R) && Across(N1) < Across(N3)) {
            Changed = PullJog(R, N1, N2, N3, Vertical, 1);
        } else if (Across(N1) > Across(R) && Across(N1) > Across(N3)) {
            Changed = PullJog(R, N1, N2, N3, Vertical, -1);
        } else if (Across(R) == Across(N1) && R->Layer == N1->Layer) {
            Path->RemovePathNode(N1);  // R, N1 and N2 lie on one line
            return true;
        }
        // This also serves jogs whose neighbours lead opposite ways, where a pull would shorten
        // one and lengthen the other.
        if (!Changed && C > 0 && !IsMultipleOf(Across(N1), C)) Changed = SnapJogToChannel(R, N1, N2, N3, Vertical);
        return Changed;
    }
    return false;
}

bool TPathAligner::PullJog(TPathNode* R, TPathNode* N1, TPathNode* N2, TPathNode* N3, bool Vertical, Integer Sense) {
    const Integer C = Grids.RoutingChannel;
    if (C <= 0) return false;
    const auto Across = [Vertical](const TPathNode* N) { return Vertical ? N->X : N->Y; };
    // The nearer neighbour sets the limit; beyond it that neighbour's segment would turn round and
    // grow.
    const Integer Limit = Sense > 0 ? std::min(Across(R), Across(N3)) : std::max(Across(R), Across(N3));
    const TLookAhead Look =
        NrLookSeg(Probes, Grids.MinimumGrid, N1->X, N1->Y, Vertical ? Limit : N1->X, Vertical ? N1->Y : Limit, N2->X,
                  N2->Y, Connection.Committed, pkSegment, N1->Width / 2, N1->Layer);
    if (!Look.Found) return false;
    const Integer Reached = Vertical ? Look.Reached.X : Look.Reached.Y;
    // The reach is rounded back towards the jog so that it stays within what was probed: 34 on
    // channel 10 going up gives 30.
    const Integer To = Sense > 0 ? FloorToGrid(Reached, C) : CeilToGrid(Reached, C);
    // the pull only shortens the jog's neighbours; a channel behind the jog is no pull
    if (std::int64_t{Sense} * (std::int64_t{To} - Across(N1)) <= 0) return false;
    return Vertical ? MoveVerticalJog(R, N1, To, N3, N2) : MoveHorizontalJog(R, N1, To, N3, N2);
}

bool TPathAligner::ViaClearAt(const TVia* Via, Integer X, Integer Y) const {
    if (!Via || !Probes.Map) return true;
    // The via is probed as a point with its radius on each map layer it occupies; one blocked
    // layer refuses the place.
    for (const Byte L : Probes.Map->Layers)
        if (ViaOnLayer(Via, L) &&
            !Probes.IsSegmentClear(X, Y, X, Y, L, Via->Diameter / 2, pkVia, Connection.Committed, false))
            return false;
    return true;
}

bool TPathAligner::MoveVerticalJog(TPathNode* R, TPathNode* N1, Integer X, TPathNode* N3, TPathNode* N2) {
    // Both neighbours have to be horizontal, since shifting N1 and N2 in x would otherwise tilt or
    // misjoin them.
    if (R->Y != N1->Y || N3->Y != N2->Y) return false;
    TTrace* M = Connection.Committed;
    // The shifted jog, both stretched or shortened neighbours and the vias at the two corners are
    // all probed before anything is written. A refusal leaves the nodes as they were, which lets
    // SnapJogToChannel go on to its second channel.
    if (!Probes.IsSegmentClear(X, N1->Y, X, N2->Y, N1->Layer, N1->Width / 2, pkSegment, M, false) ||
        !Probes.IsSegmentClear(R->X, R->Y, X, N1->Y, R->Layer, R->Width / 2, pkSegment, M, false) ||
        !Probes.IsSegmentClear(X, N2->Y, N3->X, N3->Y, N2->Layer, N2->Width / 2, pkSegment, M, false) ||
        !ViaClearAt(N1->Via, X, N1->Y) || !ViaClearAt(N2->Via, X, N2->Y))
        return false;
    N1->X = N2->X = X;
    return true;
}

bool TPathAligner::MoveHorizontalJog(TPathNode* R, TPathNode* N1, Integer Y, TPathNode* N3, TPathNode* N2) {
    // The same move with the axes exchanged: here both neighbours have to be vertical.
    if (R->X != N1->X || N3->X != N2->X) return false;
    TTrace* M = Connection.Committed;
    if (!Probes.IsSegmentClear(N1->X, Y, N2->X, Y, N1->Layer, N1->Width / 2, pkSegment, M, false) ||
        !Probes.IsSegmentClear(R->X, R->Y, N1->X, Y, R->Layer, R->Width / 2, pkSegment, M, false) ||
        !Probes.IsSegmentClear(N2->X, Y, N3->X, N3->Y, N2->Layer, N2->Width / 2, pkSegment, M, false) ||
        !ViaClearAt(N1->Via, N1->X, Y) || !ViaClearAt(N2->Via, N2->X, Y))
        return false;
    N1->Y = N2->Y = Y;
    return true;
}

bool TPathAligner::SnapJogToChannel(TPathNode* R, TPathNode* N1, TPathNode* N2, TPathNode* N3, bool Vertical) {
    const Integer C = Grids.RoutingChannel;
    const Integer At = Vertical ? N1->X : N1->Y;
    const Integer Nearest = RoundToGrid(At, C);
    // The channel on the other side of the jog is the second choice: 23 on channel 10 tries 20,
    // then 30, and 27 tries 30, then 20. Unlike a pull, this move may lengthen a neighbour.
    const Integer Other = Nearest < At ? Nearest + C : Nearest - C;
    for (const Integer To : {Nearest, Other})
        if (Vertical ? MoveVerticalJog(R, N1, To, N3, N2) : MoveHorizontalJog(R, N1, To, N3, N2)) return true;
    return false;
}

Integer BeginTentativeFromPath(std::unique_ptr<TTrace>& Tentative, const TPathConnection& Connection,
                               const TPathNodeList& Path, Integer Limit) {
    const TTrace* Committed = Connection.Committed;
    if (!Committed || !Path.Head) return -1;
    if (!Tentative) Tentative = std::make_unique<TTrace>();
    TTrace& T = *Tentative;
    // The copy comes first because it would overwrite the end objects and the net set after it.
    Committed->CopyTo(T);
    T.StartPin = Path.StartObject;
    T.EndPin = Path.EndObject;
    T.Net = Connection.Net;
    const TPathNode* Last = Path.LastNode();
    Integer Corners = 0;
    // The last node is left out of the count and gets its place from the + 1 below. Five nodes
    // with Limit 10 answer 4 and size the trace for 5 corners; with Limit 3 they answer 3 and size
    // it for 4.
    for (const TPathNode* N = Path.Head; N != Last && Corners < Limit; N = N->Next) ++Corners;
    T.SetCornerCount(0);
    return T.SetCornerCount(Corners + 1) ? Corners : -1;
}

}  // namespace trazelle::autoroute
