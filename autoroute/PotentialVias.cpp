/*
 * Finds, costs and searches the spots where an edge on one layer crosses an edge on another, each
 * kept as a potential via in the lists of both its edges. UpdateEdgePotentialVias probes the other
 * layers near an edge, ProbeCallback moves a crossing to better placed neighbour edges, and
 * AddPotentialVia creates the via, costs it and sets its fit class. FindNearestPotentialVia runs
 * the same update over the cells around a point; while Searching is set, vias met or made on the
 * way pass through Consider, which keeps the closest in Best. DropPotentialVias marks the partner
 * edges stale, so that a later update probes them again.
 */
#include "autoroute/PotentialVias.h"

#include "autoroute/CostTable.h"
#include "autoroute/DensityMap.h"
#include "autoroute/MapBuildSteps.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RoutingLayers.h"

#include <algorithm>
#include <cmath>

namespace trazelle::autoroute {

namespace {

// Twice this value is 2147483646, so the width of a box from -Huge to Huge still fits a 32-bit
// Integer.
constexpr Integer Huge = (1 << 30) - 1;

bool InRing(const TZeltaMapEdge& E) { return E.Next[0] != nullptr && !E.IsOffPlane(); }

Integer Layer0(const TZeltaMapEdge& E) { return E.Vertices[0]->Layer; }

bool IsEndOf(const TZeltaMapEdge& E, TMapPoint P) {
    return (E.Vertices[0]->X == P.X && E.Vertices[0]->Y == P.Y) || (E.Vertices[1]->X == P.X && E.Vertices[1]->Y == P.Y);
}

// E must be one of the via's two edges: for a foreign edge this returns Edges[0] without notice.
TZeltaMapEdge* PartnerOf(const TZeltaMapPotentialVia& V, const TZeltaMapEdge& E) {
    return V.Edges[0] == &E ? V.Edges[1] : V.Edges[0];
}

// A via is linked into two lists at once, one for each of its edges, so the link to follow depends
// on the edge whose list is being walked.
TZeltaMapPotentialVia* NextOfEdge(const TZeltaMapPotentialVia* V, const TZeltaMapEdge* E) {
    return V->NextOf[V->Edges[0] == E ? 0 : 1];
}

// The end of the edge that is not the given vertex.
const TZeltaMapVertex* FarFrom(const TZeltaMapEdge& E, const TZeltaMapVertex* V) { return E.FarEnd(V); }

}  // namespace

// Packs a cost into one byte as the index of the nearest step. Steps must ascend from index 1;
// index 0 stands for costs of zero or less and for costs under the first step.
Byte CompressViaCost(const std::array<Word, 256>& Steps, Integer Cost) {
    if (Cost > 8190) return 255;
    if (Cost <= 0) return 0;
    if (Cost < Steps[1]) {
        RouterTrace(9672370);
        return 0;
    }
    // the largest step not above the cost
    Integer Low = 1, High = 255;
    // Steps[Low] <= Cost holds throughout, since costs below Steps[1] have already returned. Mid
    // rounds up so that the range shrinks: with Low 4 and High 5, rounding down would give Mid 4
    // and Low = Mid would loop forever.
    while (Low < High) {
        const Integer Mid = (Low + High + 1) / 2;
        if (Steps[Mid] <= Cost)
            Low = Mid;
        else
            High = Mid - 1;
    }
    // Moves up only when the next step is strictly nearer. With steps 10 and 13, cost 12 goes up
    // to 13 and cost 11 stays at 10; a tie stays low. The test on Low keeps the read inside the
    // 256 entries.
    if (Low < 255 && Steps[Low + 1] - Cost < Cost - Steps[Low]) {
        RouterTrace(9672371);  // "compressViaCost: Trunc-up"
        ++Low;
    }
    return static_cast<Byte>(std::min(Low, 255));
}

// The point where two edges cross in the plane, whatever their layers. Ends do not count as
// crossings for edges at an angle; collinear free edges give the middle of their shared stretch.
std::optional<TMapPoint> CrossingPoint(const TZeltaMapEdge& A, const TZeltaMapEdge& B) {
    const TZeltaMapVertex* A0 = A.Vertices[0];
    const TZeltaMapVertex* A1 = A.Vertices[1];
    const TZeltaMapVertex* B0 = B.Vertices[0];
    const TZeltaMapVertex* B1 = B.Vertices[1];
    if (!A0 || !B0) return std::nullopt;
    const double DAX = double(A0->X) - A1->X, DAY = double(A0->Y) - A1->Y;
    const double DBX = double(B0->X) - B1->X, DBY = double(B0->Y) - B1->Y;
    const double H = DAX * DBY - DAY * DBX;
    const double WX = double(B1->X) - A1->X, WY = double(B1->Y) - A1->Y;
    // H is the cross product of the two directions. Coordinates are whole numbers, so H is either
    // 0 (parallel) or at least 1 in size, and 0.999 separates the two cases.
    if (std::abs(H) >= 0.999) {
        // A1 + s DA = B1 + t DB
        const double S = (WX * DBY - WY * DBX) / H;
        const double T = (WX * DAY - WY * DAX) / H;
        // S and T run from 0 at vertex 1 to 1 at vertex 0. Cutting 0.001 off each end drops
        // crossings at or next to a vertex: on an edge 10000 long, those within 10 units of an
        // end.
        if (!(S > 0.001 && S < 0.999 && T > 0.001 && T < 0.999)) return std::nullopt;
        return TMapPoint{RoundHalfAwayFromZero(B1->X + T * DBX), RoundHalfAwayFromZero(B1->Y + T * DBY)};
    }
    if (A.IsObstacle() || B.IsObstacle()) return std::nullopt;
    // Parallel but on different lines: the offset between the two edges has a part across their
    // direction.
    if (std::abs(DAX * WY - DAY * WX) > 0.1) return std::nullopt;
    // collinear: the middle of the overlap
    const std::int64_t XLow = std::max(std::min(A0->X, A1->X), std::min(B0->X, B1->X));
    // On one line the overlap of the bounding boxes is the overlap of the edges. Edges from x 0 to
    // 10 and from 6 to 20 share 6 to 10 and give x 8. The sums are taken in 64 bits so that large
    // coordinates do not overflow.
    const std::int64_t XHigh = std::min(std::max(A0->X, A1->X), std::max(B0->X, B1->X));
    const std::int64_t YLow = std::max(std::min(A0->Y, A1->Y), std::min(B0->Y, B1->Y));
    const std::int64_t YHigh = std::min(std::max(A0->Y, A1->Y), std::max(B0->Y, B1->Y));
    if (XLow > XHigh || YLow > YHigh) return std::nullopt;
    return TMapPoint{static_cast<Integer>((XLow + XHigh) / 2), static_cast<Integer>((YLow + YHigh) / 2)};
}

// ---- Finding and making potential vias --------------------------------------------------------------

Integer TPotentialVias::ClearanceOf(const TZeltaPrimitive* P) const {
    // A Clearance callback, when set, replaces the general clearance rule for every caller in this
    // class.
    if (Clearance) return Clearance(P);
    return GetRouterToBoardClearance(P, nullptr);
}

// Visits the edges of one layer whose bounding box meets the given box, and the off-plane edges at
// vertices inside it. X1 <= X2 and Y1 <= Y2 are required. The box test is coarse, so the visitor
// must still test for a real crossing.
void TPotentialVias::ForEachEdgeNear(Integer Layer, Integer X1, Integer Y1, Integer X2, Integer Y2,
                                     const std::function<void(TZeltaMapEdge&)>& Visit) const {
    if (!Map.HasCells(Layer) || Map.CellWidth <= 0 || Map.CellHeight <= 0) return;
    // ring edges are visited from their end 0, so the cells reach out by the longest free edge
    // of the lattice; obstacle edges are visited from the first cell of theirs in the range
    const std::int64_t Margin = std::int64_t{Map.MapPitch} * 3 / 2 + 1;
    Integer C0, R0, C1, R1;
    // The widened box is worked out in 64 bits and clamped before the cast, since a box near the
    // end of the Integer range would otherwise wrap to the other side of the map.
    Map.CellIndexOf(static_cast<Integer>(std::max<std::int64_t>(std::int64_t{X1} - Margin, -2147483647)),
                    static_cast<Integer>(std::max<std::int64_t>(std::int64_t{Y1} - Margin, -2147483647)), C0, R0);
    Map.CellIndexOf(static_cast<Integer>(std::min<std::int64_t>(std::int64_t{X2} + Margin, 2147483647)),
                    static_cast<Integer>(std::min<std::int64_t>(std::int64_t{Y2} + Margin, 2147483647)), C1, R1);
    const auto Meets = [&](const TZeltaMapEdge& E) {
        const TZeltaMapVertex* A = E.Vertices[0];
        const TZeltaMapVertex* B = E.Vertices[1];
        return std::max(A->X, B->X) >= X1 && std::min(A->X, B->X) <= X2 && std::max(A->Y, B->Y) >= Y1 &&
               std::min(A->Y, B->Y) <= Y2;
    };
    for (Integer C = C0; C <= C1; ++C)
        for (Integer R = R0; R <= R1; ++R) {
            TMapCell* Cell = Map.GetCell(C, R, Layer);
            for (TZeltaMapVertex* V : Cell->Vertices) {
                // a vertex farther from the box than its reach (and than the point test's
                // tolerance of 2) has neither a ring edge nor a point that meets it
                const std::int64_t Reach = std::max<std::int64_t>(Map.ReachOf(*V), 2);
                if (V->X < X1 - Reach || V->X > X2 + Reach || V->Y < Y1 - Reach || V->Y > Y2 + Reach) continue;
                // A ring edge hangs in the rings of both its vertices; taking it from vertex 0
                // only keeps it from being visited twice.
                for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E))
                    if (E->Vertices[0] == V && Meets(*E)) Visit(*E);
                if (!V->OffPlane || !PointInSegmentBox(V->X, V->Y, X1, Y1, X2, Y2)) continue;
                for (TEdgeNode* N = V->OffPlane; N; N = N->Next)
                    if (N->Edge->IsOffPlane() && N->Edge->Vertices[0] != N->Edge->Vertices[1]) Visit(*N->Edge);
            }
        }
}

// Probes one edge against the other layers, or against SearchLayer alone when that is set. It only
// adds vias; the ones the edge already has stay as they are.
void TPotentialVias::UpdateEdgePotentialVias(TZeltaMapEdge& E) {
    if (E.IsDetached()) return;
    const TZeltaMapVertex* A = E.Vertices[0];
    const TZeltaMapVertex* B = E.Vertices[1];
    const Integer X1 = std::min(A->X, B->X), X2 = std::max(A->X, B->X);
    const Integer Y1 = std::min(A->Y, B->Y), Y2 = std::max(A->Y, B->Y);
    const Integer Own = A->Layer;
    for (Byte L : Map.Layers) {
        if (L == Own || (SearchLayer > 0 && L != SearchLayer)) continue;
        ForEachEdgeNear(L, X1, Y1, X2, Y2, [&](TZeltaMapEdge& H) { ProbeCallback(E, H, L); });
        if (E.IsDetached()) break;
    }
    E.Flags &= ~efPotentialViasStale;
}

// Handles one edge H found near E on another layer. An off-plane edge stands for its vertex on
// that layer, so E is matched against the ring there. For two ring edges a via is made only if
// they cross away from their ends and no present via already serves the same change of layer.
void TPotentialVias::ProbeCallback(TZeltaMapEdge& E, TZeltaMapEdge& H, Integer Layer) {
    if (H.IsOffPlane()) {
        TZeltaMapVertex* V = H.Vertices[0]->Layer == Layer   ? H.Vertices[0]
                             : H.Vertices[1]->Layer == Layer ? H.Vertices[1]
                                                             : nullptr;
        if (!V) {
            RouterTrace(9567326);
            return;
        }
        AtVertex(*V, E);
        return;
    }
    if (!InRing(H) || !InRing(E)) return;
    const std::optional<TMapPoint> P = CrossingPoint(E, H);
    // FindPotentialVia does more than look up: during a nearest search it also offers the vias of
    // E to Consider.
    if (!P || FindPotentialVia(E, H) || IsPotentialViaRedundant(E, H) || IsEndOf(E, *P) || IsEndOf(H, *P)) return;
    if (E.IsObstacle())
        AroundObstacleEdge(E, H);
    else
        AroundFreeEdge(H, E, *P);
}

// A via cannot sit on an obstacle edge, so the crossing moves to free neighbours: an edge next to
// E on one side paired with an edge next to H on one side. Each of the four side combinations adds
// at most one via, from the first pair that passes.
void TPotentialVias::AroundObstacleEdge(TZeltaMapEdge& E, TZeltaMapEdge& H) {
    for (Integer I = 0; I < 2; ++I)
        for (Integer J = 0; J < 2; ++J) {
            const struct {
                TZeltaMapEdge* A;
                const TZeltaMapVertex* AVertex;
                TZeltaMapEdge* B;
            } Pairs[4] = {{E.Next[I], E.Vertices[I], H.Next[J]},
                          {E.Next[I], E.Vertices[I], H.Prev[1 - J]},
                          {E.Prev[1 - I], E.Vertices[1 - I], H.Next[J]},
                          {E.Prev[1 - I], E.Vertices[1 - I], H.Prev[1 - J]}};
            for (const auto& Pair : Pairs) {
                if (!Pair.A || !Pair.B || Pair.A->IsObstacle() || Pair.B->IsObstacle()) continue;
                const std::optional<TMapPoint> P = CrossingPoint(*Pair.A, *Pair.B);
                if (!P) continue;
                const TZeltaMapVertex* Far = FarFrom(*Pair.A, Pair.AVertex);
                if (Far->X == P->X || Far->Y == P->Y) continue;
                AddPotentialVia(*Pair.A, *Pair.B, *P);
                break;
            }
        }
}

// Tries to replace the crossing of H and E on each side of H by a crossing of E with a free
// neighbour of H, and falls back to H itself when no neighbour on that side qualifies.
void TPotentialVias::AroundFreeEdge(TZeltaMapEdge& H, TZeltaMapEdge& E, TMapPoint P) {
    for (Integer I = 0; I < 2; ++I) {
        TZeltaMapEdge* N = H.Next[I];
        if (!N) continue;
        // This side of H can already be reached through a present via, so another one would add
        // nothing.
        if (IsCoveredByPotentialVia(E, *N) || IsCoveredByPotentialVia(*N, E)) continue;
        TZeltaMapEdge* E3 = nullptr;
        std::optional<TMapPoint> Q;
        for (auto [Candidate, Shared] : {std::pair{N, H.Vertices[I]}, std::pair{H.Prev[1 - I], H.Vertices[1 - I]}}) {
            if (!Candidate || Candidate->IsObstacle() || Candidate == &E) continue;
            const std::optional<TMapPoint> C = CrossingPoint(E, *Candidate);
            if (!C) continue;
            const TZeltaMapVertex* Far = FarFrom(*Candidate, Shared);
            if (Far->X == C->X || Far->Y == C->Y) continue;
            E3 = Candidate;
            Q = C;
            break;
        }
        // Both passes may end up here with the same pair; the second call finds the via of the
        // first and adds nothing.
        if (!E3)
            AddPotentialVia(H, E, P);
        else if (!IsCoveredByPotentialVia(E, *E3) && !IsCoveredByPotentialVia(*E3, E))
            AddPotentialVia(*E3, E, *Q);
    }
}

// Matches E against the ring edges at V that run parallel to it, in the same or the opposite
// direction. A crossing at V itself, or a via already there, ends the whole scan and not just this
// ring edge.
void TPotentialVias::AtVertex(TZeltaMapVertex& V, TZeltaMapEdge& E) {
    for (TZeltaMapEdge* E2 = V.FirstEdge; E2; E2 = V.NextRingEdge(E2)) {
        if (!BinaryAnglesEqual(E2->Cold().Direction, E.Cold().Direction) &&
            !BinaryAnglesEqual(E2->Cold().Direction, OppositeAngle(E.Cold().Direction)))
            continue;
        const std::optional<TMapPoint> P = CrossingPoint(*E2, E);
        if (!P) continue;
        if ((P->X == V.X && P->Y == V.Y) || FindPotentialVia(*E2, E)) return;
        AddPotentialVia(*E2, E, *P);
    }
}

// Tells at which ends of B the edge C can reach it by turning around a shared vertex without
// passing an obstacle edge: bit 1 for vertex 0, bit 2 for vertex 1, 0 for neither. C equal to B
// gives 3.
Integer TPotentialVias::CoverWalk(TZeltaMapEdge& C, TZeltaMapEdge& B) const {
    Integer Met = 0;
    for (Integer K = 0; K < 2; ++K) {
        const TZeltaMapVertex* W = B.Vertices[K];
        if (C.Vertices[0] != W && C.Vertices[1] != W) continue;
        if (&C == &B) {
            Met |= 1 << K;
            continue;
        }
        for (bool Backward : {true, false}) {
            TZeltaMapEdge* E = Backward ? C.PrevEdgeAt(W) : C.NextEdgeAt(W);
            // The step limit ends the walk after one round of the ring, even when it meets neither
            // B nor C again.
            for (Integer Steps = 0; E && E != &C && Steps < W->EdgeCount; ++Steps) {
                // B is tested before the obstacle check, so that B is also found when it is an
                // obstacle itself.
                if (E == &B) {
                    Met |= 1 << K;
                    break;
                }
                if (E->IsObstacle()) break;
                E = Backward ? E->PrevEdgeAt(W) : E->NextEdgeAt(W);
            }
        }
    }
    return Met;
}

// True when some via of A lands on an edge from which B can be reached around a shared vertex. The
// relation is not symmetric, which is why callers ask it both ways.
bool TPotentialVias::IsCoveredByPotentialVia(TZeltaMapEdge& A, TZeltaMapEdge& B) const {
    for (TZeltaMapPotentialVia* V = A.Cold().PotentialVias; V; V = NextOfEdge(V, &A))
        if (TZeltaMapEdge* C = PartnerOf(*V, A); C && InRing(*C) && CoverWalk(*C, B)) return true;
    return false;
}

// The two ends may be covered by different vias, so the bits are gathered over the whole list: one
// via giving 1 and another giving 2 make 3.
bool TPotentialVias::IsCoveredOnBothEnds(TZeltaMapEdge& A, TZeltaMapEdge& B) const {
    Integer Met = 0;
    for (TZeltaMapPotentialVia* V = A.Cold().PotentialVias; V; V = NextOfEdge(V, &A))
        if (TZeltaMapEdge* C = PartnerOf(*V, A); C && InRing(*C)) Met |= CoverWalk(*C, B);
    return Met == 3;
}

// For an obstacle E, coverage from the side of H must hold at both ends of E, since the two ends
// of fixed copper are not joined by a free way through it. For a free E, one end from either side
// is enough.
bool TPotentialVias::IsPotentialViaRedundant(TZeltaMapEdge& E, TZeltaMapEdge& H) const {
    if (E.IsObstacle()) return IsCoveredByPotentialVia(E, H) || IsCoveredOnBothEnds(H, E);
    return IsCoveredByPotentialVia(E, H) || IsCoveredByPotentialVia(H, E);
}

TZeltaMapPotentialVia* TPotentialVias::FindPotentialVia(TZeltaMapEdge& A, TZeltaMapEdge& B) {
    TZeltaMapPotentialVia* Found = nullptr;
    // The loop goes on after a match, because a running search must see every via of the edge.
    for (TZeltaMapPotentialVia* V = A.Cold().PotentialVias; V; V = NextOfEdge(V, &A)) {
        if (Searching) Consider(*V);
        if (!Found && PartnerOf(*V, A) == &B) Found = V;
    }
    return Found;
}

// Returns null when the pair already has a via, so a null result does not mean failure. The via is
// costed before Consider sees it.
TZeltaMapPotentialVia* TPotentialVias::AddPotentialVia(TZeltaMapEdge& E0, TZeltaMapEdge& E1, TMapPoint Point) {
    for (TZeltaMapPotentialVia* V = E0.Cold().PotentialVias; V; V = NextOfEdge(V, &E0))
        if (PartnerOf(*V, E0) == &E1) return nullptr;
    TZeltaMapPotentialVia* V = Map.AddPotentialVia(&E0, &E1);
    CostPotentialVia(*V, Point);
    if (Searching) Consider(*V);
    return V;
}

void TPotentialVias::DropPotentialVias(TZeltaMapEdge& Edge) {
    // Restarts from the list head each time, so DeletePotentialVia has to unlink the via from this
    // edge for the loop to end.
    while (TZeltaMapPotentialVia* V = Edge.Cold().PotentialVias) {
        TZeltaMapEdge* Partner = PartnerOf(*V, Edge);
        // The partner loses a way to change layer; the flag makes the next update probe it again.
        // Detached partners and those with both ends in one vertex are left out.
        if (Partner && InRing(*Partner) && Partner->Vertices[0] != Partner->Vertices[1])
            Partner->Flags |= efPotentialViasStale;
        // Best would otherwise point at a deleted via.
        if (Best == V) Best = nullptr;
        Map.DeletePotentialVia(V);
    }
}

// ---- Costs and fit ---------------------------------------------------------------------------------

Integer TPotentialVias::CellCost(TMapPoint P) const {
    const Integer H = Density ? Density->GetCellCost(P.X, P.Y) : 0;
    if (H != 0) return H;
    RouterTrace(9672059);
    // the cells have no costs before the density map is calculated (the map build costs its
    // vias first): an empty cell's cost stands in, else every hop under the first cost step
    // would compress to 0 and the search would change layer for nothing
    return Table ? Table->Costs[0][0] : 0;
}

// Fills the four costs of the via, one for each pairing of an end of edge 0 (I) with an end of
// edge 1 (J), stored at I + 2 * J, and then the fit class.
void TPotentialVias::CostPotentialVia(TZeltaMapPotentialVia& Via, TMapPoint Point) {
    TZeltaMapEdge* E0 = Via.Edges[0];
    TZeltaMapEdge* E1 = Via.Edges[1];
    const double P = Pitch > 0 ? Pitch : 1;
    const auto Unit = [&](Integer Layer, double& UX, double& UY) {
        // A layer without a fixed direction keeps a zero vector: its projection is 0, so it takes
        // no share of the offset and the whole distance is passed on.
        UX = UY = 0;
        if (!Layers || Layer <= 0 || Layer >= LayerRecordCount) return;
        const TRoutingLayer& R = Layers->Records[Layer];
        if (R.WorkingCode < rdVertical || R.WorkingCode > rd45Down || R.WorkingCode == rdAny) return;
        UX = std::cos(R.DirectionAngle);
        UY = std::sin(R.DirectionAngle);
    };
    const auto Index = [&](const TZeltaMapEdge& E) {
        if (!Density) return 0;
        const TZeltaMapVertex* A = E.Vertices[0];
        const TZeltaMapVertex* B = E.Vertices[1];
        return std::clamp(Density->GetSegmentDensityIndex(A->X, A->Y, A->Layer, B->Y, B->X), 0, 9);
    };
    const Integer K0 = Index(*E0), K1 = Index(*E1);
    const Integer H = CellCost(Point);
    for (Integer I = 0; I < 2; ++I)
        for (Integer J = 0; J < 2; ++J) {
            const TZeltaMapVertex* V = E0->Vertices[I];
            const TZeltaMapVertex* W = E1->Vertices[J];
            // The offset between the ends is split: first the part along the direction of V's
            // layer, then what remains along that of W's layer, each at its layer's wire cost per
            // pitch. With pitch 100, a horizontal and a vertical layer, both rates 10 and offset
            // (300, 400), this adds 30 and 40 to the cell cost.
            double DX = double(V->X) - W->X, DY = double(V->Y) - W->Y;
            std::int64_t Cost = H;
            if (DX != 0 || DY != 0) {
                double UX, UY;
                Unit(V->Layer, UX, UY);
                const double U0 = DX * UX + DY * UY;
                const double C1a = Table ? Table->Costs[1][K0] : 0;
                Cost += static_cast<std::int64_t>(std::abs(std::trunc(U0 * C1a / P)));
                DX -= U0 * UX, DY -= U0 * UY;
                Unit(W->Layer, UX, UY);
                const double U1 = DX * UX + DY * UY;
                const double C1b = Table ? Table->Costs[1][K1] : 0;
                Cost += static_cast<std::int64_t>(std::abs(std::trunc(U1 * C1b / P)));
                DX -= U1 * UX, DY -= U1 * UY;
                // What neither layer direction covers is charged at the third cost row by straight
                // distance; up to 2 units are taken as rounding.
                if (std::abs(DX) + std::abs(DY) > 2) {
                    const double C2 = Table ? Table->Costs[2][K1] : 0;
                    Cost += static_cast<std::int64_t>(std::trunc(C2 * std::hypot(DX, DY) / P));
                }
            }
            // Capped while still in 64 bits, so that a huge cost ends as the dearest byte and does
            // not wrap to a cheap one.
            const Integer Capped = static_cast<Integer>(std::min<std::int64_t>(Cost, 2147483647));
            Via.Costs[I + 2 * J] =
                CostSteps ? CompressViaCost(*CostSteps, Capped) : static_cast<Byte>(std::min(Capped, 255));
        }
    Via.FitClass = NoViaSqueeze ? 0 : TestPotentialViaRoom(Via, Point);
}

// Narrows the box of allowed via centres by the obstacle edges at V. An edge moves the left or
// right limit only if its y range holds the centre, and the bottom or top limit only if its x
// range does.
void TPotentialVias::TestSegments(const TZeltaMapVertex& V, TMapPoint Centre, Integer Need) {
    const Integer CX = Centre.X, CY = Centre.Y;
    for (const TZeltaMapEdge* E = V.FirstEdge; E; E = V.NextRingEdge(E)) {
        if (!E->IsObstacle()) continue;
        const TZeltaMapVertex* W = E->FarEnd(&V);
        const std::int64_t A = std::int64_t{ClearanceOf(E->Cold().Primitive)} + Need + E->Cold().HalfWidth;
        const Integer X1 = std::min(V.X, W->X), X2 = std::max(V.X, W->X);
        const Integer Y1 = std::min(V.Y, W->Y), Y2 = std::max(V.Y, W->Y);
        if (Y1 <= CY && CY <= Y2) {
            if (X2 < CX && BoxLeft < X1 + A)
                BoxLeft = static_cast<Integer>(X1 + A);
            else if (CX < X1 && X2 - A < BoxRight)
                BoxRight = static_cast<Integer>(X2 - A);
        }
        if (X1 <= CX && CX <= X2) {
            if (Y2 < CY && BoxBottom < Y1 + A)
                BoxBottom = static_cast<Integer>(Y1 + A);
            else if (CY < Y1 && Y2 - A < BoxTop)
                BoxTop = static_cast<Integer>(Y2 - A);
        }
    }
}

// Treats V as a square of half side R that the via centre must stay out of, with R taken from the
// widest obstacle edge at V.
void TPotentialVias::TestRadius(const TZeltaMapVertex& V, TMapPoint Centre, Integer Need) {
    std::int64_t R = 0;
    const auto Take = [&](const TZeltaMapEdge& E) {
        if (E.IsObstacle()) R = std::max<std::int64_t>(R, std::int64_t{LargestClearance} + Need + E.Cold().HalfWidth);
    };
    for (const TEdgeNode* N = V.OffPlane; N; N = N->Next) Take(*N->Edge);
    for (const TZeltaMapEdge* E = V.FirstEdge; E; E = V.NextRingEdge(E)) Take(*E);
    const std::int64_t X = V.X, Y = V.Y, CX = Centre.X, CY = Centre.Y;
    // When the square reaches past the box limit on the centre's side, there is no room beside it
    // in x, so the centre has to clear it in y. With V at (0, 0), R 120, centre (10, 50) and
    // BoxRight 100, BoxBottom rises to 120.
    if ((X <= CX && X + R > BoxRight) || (X >= CX && X - R < BoxLeft)) {
        if (Y <= CY && Y + R > BoxBottom)
            BoxBottom = static_cast<Integer>(Y + R);
        else if (Y >= CY && Y - R < BoxTop)
            BoxTop = static_cast<Integer>(Y - R);
    }
    // The same with the axes exchanged. It works on the limits the first test may just have moved,
    // so the order of the two matters.
    if ((Y <= CY && Y + R > BoxTop) || (Y >= CY && Y - R < BoxBottom)) {
        if (X <= CX && X + R > BoxLeft)
            BoxLeft = static_cast<Integer>(X + R);
        else if (X >= CX && X - R < BoxRight)
            BoxRight = static_cast<Integer>(X - R);
    }
}

// Rates how well a via fits on both layers. For each edge a box of possible centres is cut down by
// the copper around it; the smaller of its width and height is the room, negative when nothing is
// left. 0 means room on both layers; 3 means a layer without room whose edge has no squeeze flag,
// or an edge that is an obstacle.
Byte TPotentialVias::TestPotentialViaRoom(const TZeltaMapPotentialVia& Via, TMapPoint Point) {
    std::int64_t Room[2] = {};
    bool Mark[2] = {};
    Integer Need = 0;
    const auto Empty = [&] { return BoxLeft > BoxRight || BoxBottom > BoxTop; };
    for (Integer K = 0; K < 2; ++K) {
        const TZeltaMapEdge* E = Via.Edges[K];
        if (!E || E->IsObstacle()) {
            Room[K] = -Huge;
            continue;
        }
        Need = ViaKeepOut - ClearanceOf(E->Cold().Primitive);
        BoxLeft = BoxBottom = -Huge;
        BoxRight = BoxTop = Huge;
        // the ends of the edge and the far ends of their next ring edges
        const TZeltaMapVertex* Around[4] = {E->Vertices[0], E->Next[0] ? E->Next[0]->FarEnd(E->Vertices[0]) : nullptr,
                                            E->Vertices[1], E->Next[1] ? E->Next[1]->FarEnd(E->Vertices[1]) : nullptr};
        for (const TZeltaMapVertex* V : Around)
            if (V && !Empty()) TestSegments(*V, Point, Need);
        const bool Squeeze = (E->Flags & (efSqueeze0 | efSqueeze1)) != 0;
        // Once the box is empty the remaining vertices are skipped, so the room is the shortfall
        // at the vertex that closed it and not the worst one.
        if (Empty()) {
            Room[K] = std::min(std::int64_t{BoxRight} - BoxLeft, std::int64_t{BoxTop} - BoxBottom);
            Mark[K] = Squeeze;
            continue;
        }
        for (const TZeltaMapVertex* V : Around)
            if (V && !Empty()) TestRadius(*V, Point, Need);
        Room[K] = std::min(std::int64_t{BoxRight} - BoxLeft, std::int64_t{BoxTop} - BoxBottom);
        Mark[K] = Room[K] >= 0 || Squeeze;
    }
    if (Room[0] >= 0 && Room[1] >= 0) return 0;
    if (Mark[0] && Mark[1]) return Room[0] >= 2 * std::int64_t{Need} && Room[1] >= 2 * std::int64_t{Need} ? 1 : 2;
    return 3;
}

// ---- Updates and the nearest search -----------------------------------------------------------------

void TPotentialVias::UpdateAllPotentialVias() {
    for (Byte L : Map.Layers)
        for (Integer C = 0; C < Map.ColumnCount; ++C)
            for (Integer R = 0; R < Map.RowCount; ++R) {
                TMapCell* Cell = Map.GetCell(C, R, L);
                if (!Cell) continue;
                for (std::size_t I = 0; I < Cell->Vertices.size(); ++I) {
                    // Edges not reached before an abort keep their stale flag and are picked up by
                    // the next update.
                    if (*Map.AbortFlags) return;
                    TZeltaMapVertex* V = Cell->Vertices[I];
                    for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E))
                        if (E->Vertices[0] == V && (E->Flags & efPotentialViasStale)) UpdateEdgePotentialVias(*E);
                }
            }
}

// The corners may come in any order. An edge is updated only when its vertex 0 lies in one of the
// cells touched, even if the rest of it crosses the area.
void TPotentialVias::UpdatePotentialViasInArea(Integer X1, Integer Y1, Integer Layer, Integer X2, Integer Y2) {
    if (!Map.HasCells(Layer)) return;
    Integer C0, R0, C1, R1;
    Map.CellIndexOf(std::min(X1, X2), std::min(Y1, Y2), C0, R0);
    Map.CellIndexOf(std::max(X1, X2), std::max(Y1, Y2), C1, R1);
    for (Integer C = C0; C <= C1; ++C) {
        if (Map.Poll && Map.Poll()) return;
        for (Integer R = R0; R <= R1; ++R) {
            TMapCell* Cell = Map.GetCell(C, R, Layer);
            for (std::size_t I = 0; I < Cell->Vertices.size(); ++I) {
                if (*Map.AbortFlags) return;
                TZeltaMapVertex* V = Cell->Vertices[I];
                for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E))
                    if (E->Vertices[0] == V && (E->Flags & efPotentialViasStale)) UpdateEdgePotentialVias(*E);
            }
        }
    }
}

void TPotentialVias::UpdateCellEdgesPotentialVias(Integer Column, Integer Row, Integer Layer) {
    TMapCell* Cell = Map.GetCell(Column, Row, Layer);
    if (!Cell) return;
    for (std::size_t I = 0; I < Cell->Vertices.size(); ++I) {
        TZeltaMapVertex* V = Cell->Vertices[I];
        for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E)) {
            // Present vias have to be offered here, because the update below adds only new ones.
            // The stale flag is not asked, so edges of the cell are probed in any case.
            if (Searching)
                for (TZeltaMapPotentialVia* P = E->Cold().PotentialVias; P; P = NextOfEdge(P, E)) Consider(*P);
            UpdateEdgePotentialVias(*E);
        }
    }
}

void TPotentialVias::Consider(TZeltaMapPotentialVia& Via) {
    // A changed heap generation means the vias seen so far may be gone, so the search is called
    // off and Best is dropped, not compared.
    if (SearchHeap != Map.HeapGeneration()) {
        Searching = false;
        Best = nullptr;
        return;
    }
    if (!Via.Edges[0] || !Via.Edges[1]) return;
    // One of the two edges on the filter layer is enough; a filter of 0 lets every via through.
    if (SearchFilter > 0 && Layer0(*Via.Edges[0]) != SearchFilter && Layer0(*Via.Edges[1]) != SearchFilter) return;
    const std::optional<TMapPoint> P = CrossingPoint(*Via.Edges[0], *Via.Edges[1]);
    if (!P) {
        RouterTrace(9567154);
        return;
    }
    const double DX = double(P->X) - SearchX, DY = double(P->Y) - SearchY;
    const double D = DX * DX + DY * DY;
    // Squared distances are compared, which saves the root; on a tie the via seen first stays.
    if (D < BestDistance) {
        BestDistance = D;
        Best = &Via;
    }
}

// Returns the nearest via among those of the point's cell, and looks at the eight cells around it
// only when that cell gives none. Null means none was found or the run was aborted. Layer picks
// the cells to scan, LayerFilter the vias that count.
TZeltaMapPotentialVia* TPotentialVias::FindNearestPotentialVia(Integer X, Integer Y, Integer LayerFilter,
                                                               Integer Layer) {
    if (*Map.AbortFlags) return nullptr;
    SearchX = X, SearchY = Y;
    SearchFilter = LayerFilter;
    BestDistance = 2147483646.0 * 2147483646.0;
    Best = nullptr;
    Searching = true;
    SearchHeap = Map.HeapGeneration();
    Integer C, R;
    Map.CellIndexOf(X, Y, C, R);
    UpdateCellEdgesPotentialVias(C, R, Layer);
    if (!Best)
        for (auto [DC, DR] : {std::pair{-1, -1}, std::pair{-1, 0}, std::pair{-1, 1}, std::pair{0, -1}, std::pair{0, 1},
                              std::pair{1, -1}, std::pair{1, 0}, std::pair{1, 1}})
            UpdateCellEdgesPotentialVias(C + DC, R + DR, Layer);
    return Best;
}

}  // namespace trazelle::autoroute

// ---- Build step of the routing map ----------------------------------------------------------------

namespace trazelle::autoroute {

void FindPotentialVias(TAutorouter& R, TRoutingMap& Map) {
    AttachRouterCoreState(R);
    // The state has to be attached before this test, and a map that is not the router's own is
    // left alone, since PotentialVias works on the router's map.
    if (!R.PotentialVias || R.Map.get() != &Map) return;
    if (R.DirectionCosts.RefreshPotentialVias || R.Geometry.Layers.RefreshPotentialVias)
        R.PotentialVias->UpdateAllPotentialVias();
}

}  // namespace trazelle::autoroute
