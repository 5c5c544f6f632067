/*
 * Inserts vertices and obstacle edges into the triangulation of a map layer. InsertConstraintEdge
 * first brings both ends in with InsertMapVertex, then walks the triangles between them; on a
 * clear way it drops the crossed free edges and triangulates the hole on each side of the new
 * edge. A vertex on the way or a crossed obstacle leads to splits, whose pieces go back through
 * InsertConstraintEdge, so the functions call each other up to a fixed depth. A split deletes the
 * edge it was given, and a null result can mean that as well as failure: Map.Failed() tells them
 * apart.
 */
#include "autoroute/EdgeInsertion.h"

#include "autoroute/MapBuildSteps.h"
#include "autoroute/RouterObjects.h"

#include <algorithm>
#include <cmath>

namespace trazelle::autoroute {

namespace {

using Wide = __int128;

// Positive when B lies counter-clockwise of A, 0 when they are parallel. Differences of two
// Integers need 33 bits and their products 66, so 64 bits would not keep the sign exact.
Wide Cross(Wide AX, Wide AY, Wide BX, Wide BY) { return AX * BY - AY * BX; }
Wide Dot(Wide AX, Wide AY, Wide BX, Wide BY) { return AX * BX + AY * BY; }

bool At(const TZeltaMapVertex* V, Integer X, Integer Y) { return V->X == X && V->Y == Y; }

BinaryAngle DirectionOf(const TZeltaMapVertex* A, const TZeltaMapVertex* B) {
    return AngleOfVector(double(B->X) - A->X, double(B->Y) - A->Y);
}

// Reuses an edge that already joins the two, free or obstacle, so a pair of vertices does not get
// a second ring edge.
TZeltaMapEdge* Join(TRoutingMap& Map, TZeltaMapVertex* A, TZeltaMapVertex* B) {
    if (TZeltaMapEdge* E = Map.FindRingEdge(A, B)) return E;
    return Map.AddFreeEdge(A, B, DirectionOf(A, B));
}

void Drop(TRoutingMap& Map, TZeltaMapEdge* E) {
    Map.DetachEdge(E);
    Map.DeleteEdge(E);
}

// The direction D lies in the counter-clockwise sector from U up to (not including) W; neither
// ray is D's own direction.
bool InSector(Wide UX, Wide UY, Wide WX, Wide WY, Wide DX, Wide DY) {
    // A direction on W belongs to the next sector, which starts there. A direction on U has to be
    // caught by the caller beforehand, as WedgeToward does.
    if (Cross(WX, WY, DX, DY) == 0 && Dot(WX, WY, DX, DY) > 0) return false;
    const Wide UW = Cross(UX, UY, WX, WY);
    // A sector under half a turn needs D inside both rays, an exact half turn needs it left of U,
    // and a wider one needs only one of the two. Example of the last: U = (1, 0), W = (0, -1)
    // takes D = (-1, 1) and refuses (1, -1).
    if (UW > 0) return Cross(UX, UY, DX, DY) > 0 && Cross(DX, DY, WX, WY) > 0;
    if (UW == 0 && Dot(UX, UY, WX, WY) < 0) return Cross(UX, UY, DX, DY) > 0;
    return Cross(UX, UY, DX, DY) >= 0 || Cross(DX, DY, WX, WY) >= 0;
}

// A straight walk over the triangles of one layer from a vertex toward a point.
struct TWalk {
    // Broken stays when the triangles do not fit together, the way leaves them, or too many edges
    // are crossed; the other fields are then not to be used.
    enum TKind { Broken, Reached, Through, OnEdge, InFace, Blocked } Kind = Broken;
    TZeltaMapVertex* Vertex = nullptr;  // Reached: the vertex at the point; Through: one on the way
    TZeltaMapEdge* Edge = nullptr;  // OnEdge: the edge the point lies on; Blocked: the obstacle edge
    TZeltaMapVertex* Face[3] = {};  // InFace
    // the free edges crossed, in order, with their ends right and left of the way
    std::vector<TZeltaMapEdge*> Crossed;
    // Filled in step with Crossed, one entry per crossed edge, so a corner that stays while the
    // other side moves on appears several times in a row.
    std::vector<TZeltaMapVertex*> Right, Left;
};

// Goes from triangle to triangle, holding the exit edge with its right end Ra and left end Lb.
// Example: from (0, 0) toward (10, 0) with Ra = (4, -3) and Lb = (4, 3), the edge is crossed and C
// = (8, 2) found behind it; C is left of the way, so it becomes Lb and the next exit is Ra-C. The
// map is not changed.
TWalk Walk(TRoutingMap& Map, TZeltaMapVertex* A, Integer X, Integer Y, bool StopAtObstacles) {
    TWalk W;
    bool Along = false;
    TZeltaMapEdge* E = WedgeToward(A, X, Y, Along);
    if (!E) return W;
    const Wide PX = Wide(X) - A->X, PY = Wide(Y) - A->Y;
    const Wide Reach = Dot(PX, PY, PX, PY);
    // a vertex on the line of the way: before the point, or beyond it
    const auto Before = [&](const TZeltaMapVertex* C) {
        // Compares the projection on the way with its full squared length, which is meaningful for
        // vertices on the line ahead of A.
        return Dot(Wide(C->X) - A->X, Wide(C->Y) - A->Y, PX, PY) < Reach;
    };
    // An edge already points straight at the target, so no triangle is crossed: its far end is the
    // target, lies before it, or lies beyond it with the target on the edge.
    if (Along) {
        TZeltaMapVertex* C = E->FarEnd(A);
        if (At(C, X, Y)) {
            W.Kind = TWalk::Reached;
            W.Vertex = C;
        } else if (Before(C)) {
            W.Kind = TWalk::Through;
            W.Vertex = C;
        } else {
            W.Kind = TWalk::OnEdge;
            W.Edge = E;
        }
        return W;
    }
    TZeltaMapEdge* N = E->NextEdgeAt(A);
    if (N == E) return W;
    TZeltaMapVertex* Ra = E->FarEnd(A);
    TZeltaMapVertex* Lb = N->FarEnd(A);
    TZeltaMapEdge* Exit = E->PrevEdgeAt(Ra);
    // The wedge has to close to a counter-clockwise triangle. It does not at the outer border,
    // where no triangle lies between the two edges.
    if (Orientation(A, Ra, Lb) <= 0 || !Exit || Exit->FarEnd(Ra) != Lb) return W;
    TZeltaMapVertex* Apex = A;
    // A walk cannot usefully take more steps than the map has edges, so damaged links cannot keep
    // it going for ever.
    for (Integer Steps = 0; Steps <= Map.EdgeCount(); ++Steps) {
        // Positive means the target is still on the near side of the exit edge, inside the current
        // triangle.
        const Integer O = Orientation(Ra->X, Ra->Y, Lb->X, Lb->Y, X, Y);
        if (O > 0) {
            W.Kind = TWalk::InFace;
            W.Face[0] = Apex, W.Face[1] = Ra, W.Face[2] = Lb;
            return W;
        }
        // This comes before the obstacle test, so a target lying on an obstacle edge gives OnEdge
        // and not Blocked.
        if (O == 0) {
            W.Kind = TWalk::OnEdge;
            W.Edge = Exit;
            return W;
        }
        if (Exit->IsObstacle() && StopAtObstacles) {
            W.Kind = TWalk::Blocked;
            W.Edge = Exit;
            return W;
        }
        // the hole records of one insertion are bounded
        if (Integer(W.Crossed.size()) >= MaxHoleRecords) return W;
        W.Crossed.push_back(Exit);
        W.Right.push_back(Ra);
        W.Left.push_back(Lb);
        TZeltaMapEdge* ToC = Exit->NextEdgeAt(Lb);
        TZeltaMapVertex* C = ToC->FarEnd(Lb);
        TZeltaMapEdge* FromRight = Exit->PrevEdgeAt(Ra);
        // The triangle behind the exit edge has to close at C from both ends and turn the right
        // way; past the outer border it does not.
        if (FromRight->FarEnd(Ra) != C || Orientation(Lb, Ra, C) <= 0) return W;
        if (At(C, X, Y)) {
            W.Kind = TWalk::Reached;
            W.Vertex = C;
            return W;
        }
        const Integer OC = Orientation(A->X, A->Y, X, Y, C->X, C->Y);
        // C lies exactly on the line of the way. Before the target it is a vertex to stop at;
        // beyond it, the target is inside the triangle just entered.
        if (OC == 0) {
            if (Before(C)) {
                W.Kind = TWalk::Through;
                W.Vertex = C;
            } else {
                W.Kind = TWalk::InFace;
                W.Face[0] = Ra, W.Face[1] = C, W.Face[2] = Lb;
            }
            return W;
        }
        // The corner on C's side is replaced, so the way keeps passing between Ra and Lb.
        if (OC > 0) {
            Apex = Lb;
            Lb = C;
            Exit = FromRight;
        } else {
            Apex = Ra;
            Ra = C;
            Exit = ToC;
        }
    }
    return W;
}

// The point's foot on the segment A-B lies between the ends and within half the database grid
// of the point in x and in y.
bool CloseToSegment(const TRoutingMap& Map, const TZeltaMapVertex* P, const TZeltaMapVertex* A,
                    const TZeltaMapVertex* B) {
    const double DX = double(B->X) - A->X, DY = double(B->Y) - A->Y;
    const double L2 = DX * DX + DY * DY;
    if (L2 <= 0) return false;
    // T is the place of the foot along the segment. With A = (0, 0), B = (100, 0), P = (40, 3) and
    // a grid of 10, T is 0.4 and the foot (40, 0) is 3 away, within the limit of 5.
    const double T = ((double(P->X) - A->X) * DX + (double(P->Y) - A->Y) * DY) / L2;
    if (T <= 0 || T >= 1) return false;
    const double Half = Map.DatabaseGrid / 2.0;
    return std::abs(A->X + T * DX - P->X) <= Half && std::abs(A->Y + T * DY - P->Y) <= Half;
}

bool IsSpareVia(const TZeltaMapEdge* E) { return E->Cold().Primitive && E->Cold().Primitive->Kind == rkSpareVia; }

// The lattice ends of a new obstacle edge stop being lattice points (their columns go).
void ClaimLatticeEnds(TRoutingMap& Map, TZeltaMapEdge* E) {
    if (!E->IsObstacle() || IsSpareVia(E)) return;
    for (Integer K = 0; K < 2 && !Map.Failed(); ++K) {
        TZeltaMapVertex* V = E->Vertices[K];
        if (V && V->IsLattice()) Map.RemoveLatticeVertex(V);
        // A point edge has one vertex in both places, which is to be handled once.
        if (E->Vertices[0] == E->Vertices[1]) break;
    }
}

void CheckConflictsAtEnds(TRoutingMap& Map, TZeltaMapEdge* E) {
    if (!E->IsObstacle() || Map.Failed()) return;
    CheckEdgeConflicts(Map, E, E->Vertices[0]);
    if (E->Vertices[1] != E->Vertices[0]) CheckEdgeConflicts(Map, E, E->Vertices[1]);
}

// The new edge takes the place of the edge that already joins its ends: a free one goes, an
// obstacle edge of another primitive stays and both become shared.
TZeltaMapEdge* TakeOver(TRoutingMap& Map, TZeltaMapEdge* E, TZeltaMapEdge* Old) {
    TZeltaMapVertex* A = E->Vertices[0];
    TZeltaMapVertex* B = E->Vertices[1];
    Map.RegisterEdgeInCells(E, A->Layer, 0);
    if (Old->IsObstacle()) {
        // The old edge keeps its place in the ring and the new one goes to the off-plane lists, as
        // a pair of vertices has a single ring edge.
        Old->KindBits |= kbShared;
        E->KindBits |= kbShared;
        MarkEdgeChanged(*E, efPotentialViasStale);
        Map.AttachOffPlaneEdge(E);
        Map.TouchVertex(A);
        Map.TouchVertex(B);
    } else {
        // The free edge leaves first, so that the new one can take its place in both rings.
        Drop(Map, Old);
        Map.AttachEdge(A, B, E);
        ClaimLatticeEnds(Map, E);
    }
    CheckConflictsAtEnds(Map, E);
    return Map.Failed() ? nullptr : E;
}

// Splits a free edge at a new vertex on it: the vertex joins both ends and the far corners of the
// triangles beside the edge.
bool SplitFreeEdge(TRoutingMap& Map, TZeltaMapEdge* E, TZeltaMapVertex* V) {
    TZeltaMapVertex* U = E->Vertices[0];
    TZeltaMapVertex* W = E->Vertices[1];
    TZeltaMapVertex* Corners[2] = {};
    if (TZeltaMapEdge* N = E->NextEdgeAt(U); N != E) {
        TZeltaMapVertex* C = N->FarEnd(U);
        if (Orientation(U, W, C) > 0 && E->PrevEdgeAt(W)->FarEnd(W) == C) Corners[0] = C;
    }
    if (TZeltaMapEdge* N = E->NextEdgeAt(W); N != E) {
        TZeltaMapVertex* C = N->FarEnd(W);
        if (Orientation(W, U, C) > 0 && E->PrevEdgeAt(U)->FarEnd(U) == C) Corners[1] = C;
    }
    Drop(Map, E);
    Join(Map, V, U);
    Join(Map, V, W);
    for (TZeltaMapVertex* C : Corners)
        if (C) Join(Map, V, C);
    return !Map.Failed();
}

}  // namespace

// Gives the ring edge after which the direction to the point lies counter-clockwise, before the
// next one. Along is true when the edge itself points that way. Null means that V has no edges or
// that no sector takes the direction.
TZeltaMapEdge* WedgeToward(const TZeltaMapVertex* V, Integer X, Integer Y, bool& Along) {
    Along = false;
    if (!V->FirstEdge) return nullptr;
    const Wide DX = Wide(X) - V->X, DY = Wide(Y) - V->Y;
    TZeltaMapEdge* E = V->FirstEdge;
    for (Integer I = 0; I < V->EdgeCount; ++I) {
        const TZeltaMapVertex* U = E->FarEnd(V);
        const Wide UX = Wide(U->X) - V->X, UY = Wide(U->Y) - V->Y;
        if (Cross(UX, UY, DX, DY) == 0 && Dot(UX, UY, DX, DY) > 0) {
            Along = true;
            return E;
        }
        TZeltaMapEdge* N = E->NextEdgeAt(V);
        // With a single edge the whole turn is its wedge.
        if (N == E) return E;
        const TZeltaMapVertex* Q = N->FarEnd(V);
        if (InSector(UX, UY, Wide(Q->X) - V->X, Wide(Q->Y) - V->Y, DX, DY)) return E;
        E = N;
    }
    return nullptr;
}

// Searches square rings of cells outward from the middle of the edge and stops at the first ring
// with a candidate. That gives a near start for the walk, not necessarily the nearest vertex. A
// missing second end counts as the first.
TZeltaMapVertex* FindInsertionHint(const TRoutingMap& Map, const TZeltaMapEdge* E) {
    const TZeltaMapVertex* A = E->Vertices[0];
    const TZeltaMapVertex* B = E->Vertices[1] ? E->Vertices[1] : A;
    const Integer Layer = A->Layer;
    if (!Map.HasCells(Layer)) return nullptr;
    const Integer MX = static_cast<Integer>((std::int64_t{A->X} + B->X) / 2);
    const Integer MY = static_cast<Integer>((std::int64_t{A->Y} + B->Y) / 2);
    Integer C0, R0;
    Map.CellIndexOf(MX, MY, C0, R0);
    const auto Squared = [](const TZeltaMapVertex* P, const TZeltaMapVertex* Q) {
        const double DX = double(P->X) - Q->X, DY = double(P->Y) - Q->Y;
        return DX * DX + DY * DY;
    };
    const Integer Rings = std::max(Map.ColumnCount, Map.RowCount);
    for (Integer Ring = 0; Ring <= Rings; ++Ring) {
        TZeltaMapVertex* Best = nullptr;
        double BestDistance = 0;
        for (Integer C = C0 - Ring; C <= C0 + Ring; ++C)
            for (Integer R = R0 - Ring; R <= R0 + Ring; ++R) {
                // The loops cover the full square, but its inside was searched in earlier rounds:
                // for ring 2 they visit 25 cells and use the outer 16.
                if (std::max(std::abs(C - C0), std::abs(R - R0)) != Ring) continue;
                const TMapCell* Cell = Map.GetCell(C, R, Layer);
                if (!Cell) continue;
                for (TZeltaMapVertex* V : Cell->Vertices) {
                    // A vertex without edges is not in the triangulation yet, so no walk can start
                    // from it.
                    if (V == A || V == B || V->EdgeCount == 0) continue;
                    const double D = std::min(Squared(V, A), Squared(V, B));
                    if (!Best || D < BestDistance) Best = V, BestDistance = D;
                }
            }
        if (Best) return Best;
    }
    RouterWarning(9502295);
    return nullptr;
}

// A vertex with edges counts as inserted already. A hint is used only if it is another vertex of
// the same layer that has edges; otherwise a start is searched for. False comes with the map
// marked as failed.
bool InsertMapVertex(TRoutingMap& Map, TZeltaMapVertex* V, TZeltaMapVertex* Hint) {
    if (Map.Failed()) return false;
    if (V->EdgeCount > 0) return true;
    TZeltaMapVertex* Start = Hint && Hint != V && Hint->EdgeCount > 0 && Hint->Layer == V->Layer ? Hint : nullptr;
    if (!Start) {
        // The search takes an edge, so a temporary one with V at both ends stands for the point.
        TZeltaMapEdgeHolder Probe;
        Probe->Vertices[0] = Probe->Vertices[1] = V;
        Start = FindInsertionHint(Map, &Probe.Edge);
    }
    for (Integer Restarts = 0; Start && Restarts < MaxHoleRecords; ++Restarts) {
        TWalk W = Walk(Map, Start, V->X, V->Y, false);
        switch (W.Kind) {
            // The walk stopped at a vertex on its line; it goes on from there, and the continue
            // belongs to the for loop, not to the switch.
            case TWalk::Through: Start = W.Vertex; continue;
            case TWalk::InFace:
                // a point next to an obstacle side of its triangle splits that side
                for (Integer K = 0; K < 3; ++K)
                    if (TZeltaMapEdge* Side = Map.FindRingEdge(W.Face[K], W.Face[(K + 1) % 3]);
                        Side && Side->IsObstacle() && CloseToSegment(Map, V, W.Face[K], W.Face[(K + 1) % 3]))
                        return SplitEdgeAt(Map, Side, V);
                // Three edges to the corners turn the triangle into three.
                for (TZeltaMapVertex* C : W.Face) Join(Map, V, C);
                return !Map.Failed();
            case TWalk::OnEdge:
                if (W.Edge->IsObstacle()) return SplitEdgeAt(Map, W.Edge, V);
                return SplitFreeEdge(Map, W.Edge, V);
            // Reached ends here too: another vertex already has this position, and two at one
            // point would give triangles without area. The break leaves the switch, the next one
            // the loop, and the map fails.
            default: break;
        }
        break;
    }
    Map.Fail();
    return false;
}

// Returns E once it is in the map. Null means failure or that E was replaced by pieces; in the
// second case E has been deleted and must not be used again.
TZeltaMapEdge* InsertConstraintEdge(TRoutingMap& Map, TZeltaMapEdge* E, TZeltaMapVertex* Hint) {
    if (Map.Failed()) return nullptr;
    if (Map.InsertionDepth >= MaxInsertionDepth) {
        RouterWarning(9506333);
        Map.Fail();
        return nullptr;
    }
    // Counts this call for as long as it runs and takes it off again on each of the many returns.
    struct TDepth {
        Integer& Depth;
        explicit TDepth(Integer& D) : Depth(D) { ++Depth; }
        ~TDepth() { --Depth; }
    } Depth(Map.InsertionDepth);
    TZeltaMapVertex* A = E->Vertices[0];
    TZeltaMapVertex* B = E->Vertices[1];
    // Without a usable hint an end that is already in the triangulation serves; with neither in,
    // InsertMapVertex searches for a start.
    if (!Hint || Hint->EdgeCount == 0) Hint = A->EdgeCount > 0 ? A : B->EdgeCount > 0 ? B : nullptr;
    if (A == B) {
        // a point obstacle: its vertex in the triangulation, the edge off the plane
        if (!InsertMapVertex(Map, A, Hint)) return nullptr;
        Map.RegisterEdgeInCells(E, A->Layer, 0);
        MarkEdgeChanged(*E, efPotentialViasStale);
        Map.AttachOffPlaneEdge(E);
        Map.TouchVertex(A);
        ClaimLatticeEnds(Map, E);
        CheckConflictsAtEnds(Map, E);
        return Map.Failed() ? nullptr : E;
    }
    // B is inserted from A, which has edges by now and so is a valid start.
    if (!InsertMapVertex(Map, A, Hint) || !InsertMapVertex(Map, B, A)) return nullptr;
    // Each removal of a lattice vertex changes the triangles, so the search for an existing edge
    // and the walk start over after it.
    for (Integer Restarts = 0; Restarts < MaxHoleRecords && !Map.Failed(); ++Restarts) {
        if (TZeltaMapEdge* Old = Map.FindRingEdge(A, B)) return TakeOver(Map, E, Old);
        TWalk W = Walk(Map, A, B->X, B->Y, true);
        if (W.Kind == TWalk::Through) {
            // A lattice point can give way to the edge, unless it is on the boundary and not too
            // close. The vertices that stay split the edge instead.
            if (Map.IsLatticeVertexTooClose(W.Vertex, E) || (W.Vertex->IsLattice() && !Map.IsOnBoundary(W.Vertex))) {
                Map.RemoveLatticeVertex(W.Vertex);
                continue;
            }
            SplitInsertedEdgeAt(Map, E, W.Vertex);
            return nullptr;
        }
        if (W.Kind == TWalk::Blocked) {
            ResolveCrossing(Map, E, W.Edge);
            return nullptr;
        }
        // The kinds left over mean that the walk did not arrive, or arrived at a different vertex
        // with B's position.
        if (W.Kind != TWalk::Reached || W.Vertex != B) {
            RouterWarning(9506009);
            Map.Fail();
            return nullptr;
        }
        // a lattice point beside the hole that the edge comes too near goes first
        TZeltaMapVertex* Near = nullptr;
        for (const auto* Side : {&W.Left, &W.Right})
            for (TZeltaMapVertex* V : *Side)
                if (!Near && Map.IsLatticeVertexTooClose(V, E)) Near = V;
        // One removal per round, because the vertices and edges in W may be gone after it.
        if (Near) {
            Map.RemoveLatticeVertex(Near);
            continue;
        }
        // a vertex next to the way splits the new edge there
        for (const auto* Side : {&W.Left, &W.Right})
            for (TZeltaMapVertex* V : *Side)
                if (!V->IsLattice() && CloseToSegment(Map, V, A, B)) {
                    SplitInsertedEdgeAt(Map, E, V);
                    return nullptr;
                }
        // All tests that can remove a vertex or split the edge are behind this point; an earlier
        // drop would leave them an open hole to work in.
        for (TZeltaMapEdge* X : W.Crossed) Drop(Map, X);
        // the two sides of the hole, each counter-clockwise with the new edge as one side
        std::vector<TZeltaMapVertex*> LeftHole{A, B};
        LeftHole.insert(LeftHole.end(), W.Left.rbegin(), W.Left.rend());
        std::vector<TZeltaMapVertex*> RightHole{B, A};
        RightHole.insert(RightHole.end(), W.Right.begin(), W.Right.end());
        if (!Map.TriangulateHole(std::move(LeftHole)) || !Map.TriangulateHole(std::move(RightHole))) return nullptr;
        // Both holes are closed before the edge is attached between them.
        Map.RegisterEdgeInCells(E, A->Layer, 0);
        Map.AttachEdge(A, B, E);
        if (Map.Failed()) return nullptr;
        ClaimLatticeEnds(Map, E);
        CheckConflictsAtEnds(Map, E);
        return Map.Failed() ? nullptr : E;
    }
    Map.Fail();
    return nullptr;
}

// Replaces an attached edge by the pieces U-W and W-X. B is deleted, so callers must not use it
// afterwards. W may lie a little off the edge, which then bends there; an end of the edge as W
// would give a piece without length, so it fails.
bool SplitEdgeAt(TRoutingMap& Map, TZeltaMapEdge* B, TZeltaMapVertex* W) {
    TZeltaMapVertex* U = B->Vertices[0];
    TZeltaMapVertex* X = B->Vertices[1];
    if (Map.Failed() || W == U || W == X || B->IsDetached()) {
        Map.Fail();
        return false;
    }
    const Integer Layer = U->Layer;
    // the twins of other primitives that coincide with it are split with it
    std::vector<TZeltaMapEdge*> Twins;
    for (TEdgeNode* N = U->OffPlane; N; N = N->Next)
        if (N->Edge != B && N->Edge->IsObstacle() && N->Edge->FarEnd(U) == X) Twins.push_back(N->Edge);
    Map.RegisterEdgeInCells(B, Layer, 1);
    Map.DetachEdge(B);
    // a free edge keeps the place while the new vertex finds its triangle
    if (!Map.AddFreeEdge(U, X, B->Cold().Direction)) return false;
    if (!InsertMapVertex(Map, W, U)) return false;
    const auto Piece = [&](const TZeltaMapEdge* From, TZeltaMapVertex* P, TZeltaMapVertex* Q) {
        return Map.NewPrimitiveEdge(From->Cold().Primitive, From->Cold().Index, From->KindBits, From->Flags,
                                    From->Cold().HalfWidth, Q, P);
    };
    // Both pieces copy their primitive, index, bits and half width from the edge, so they are made
    // before it is deleted.
    TZeltaMapEdge* First = Piece(B, U, W);
    TZeltaMapEdge* Second = Piece(B, W, X);
    Map.DeleteEdge(B);
    // The results are not looked at, since a piece may itself be split and return null; the map's
    // failure flag decides at the end.
    InsertConstraintEdge(Map, First, U);
    InsertConstraintEdge(Map, Second, W);
    for (TZeltaMapEdge* T : Twins) {
        if (Map.Failed()) break;
        Map.RegisterEdgeInCells(T, Layer, 1);
        Map.DetachEdge(T);
        for (TZeltaMapEdge* P : {Piece(T, U, W), Piece(T, W, X)}) {
            // The ring places between these vertices belong to the pieces inserted above, so the
            // twins' pieces are marked shared and go off the plane directly.
            P->KindBits |= kbShared;
            Map.RegisterEdgeInCells(P, Layer, 0);
            Map.AttachOffPlaneEdge(P);
        }
        Map.DeleteEdge(T);
    }
    return !Map.Failed();
}

// E is not attached yet, so it needs no detaching; it is deleted and its two pieces are inserted
// in its place. With an end as W one piece would be E again and the recursion would not get
// shorter, so that fails.
void SplitInsertedEdgeAt(TRoutingMap& Map, TZeltaMapEdge* E, TZeltaMapVertex* W) {
    TZeltaMapVertex* A = E->Vertices[0];
    TZeltaMapVertex* B = E->Vertices[1];
    if (W == A || W == B) {
        Map.Fail();
        return;
    }
    TZeltaMapEdge* First =
        Map.NewPrimitiveEdge(E->Cold().Primitive, E->Cold().Index, E->KindBits, E->Flags, E->Cold().HalfWidth, W, A);
    TZeltaMapEdge* Second =
        Map.NewPrimitiveEdge(E->Cold().Primitive, E->Cold().Index, E->KindBits, E->Flags, E->Cold().HalfWidth, B, W);
    Map.DeleteEdge(E);
    InsertConstraintEdge(Map, First, W);
    InsertConstraintEdge(Map, Second, W);
}

// Makes two crossing obstacle edges meet in a common vertex. Example: E from (0, 0) to (10, 0) and
// B from (4, -3) to (4, 5) give Den = 80 and T = 0.4, the point (4, 0); with a grid of 10 it is
// rounded to (5, 0). Parallel edges and points have no crossing and fail.
void ResolveCrossing(TRoutingMap& Map, TZeltaMapEdge* E, TZeltaMapEdge* B) {
    TZeltaMapVertex* A0 = E->Vertices[0];
    TZeltaMapVertex* A1 = E->Vertices[1];
    TZeltaMapVertex* U = B->Vertices[0];
    TZeltaMapVertex* X = B->Vertices[1];
    const double DX = double(A1->X) - A0->X, DY = double(A1->Y) - A0->Y;
    const double EX = double(X->X) - U->X, EY = double(X->Y) - U->Y;
    const double Den = DX * EY - DY * EX;
    if (A0 == A1 || U == X || Den == 0) {
        Map.Fail();
        return;
    }
    const double T = ((double(U->X) - A0->X) * EY - (double(U->Y) - A0->Y) * EX) / Den;
    // the crossing on the nearest half grid point
    const Integer Half = std::max(Map.DatabaseGrid / 2, 1);
    const auto OnHalfGrid = [&](double V) { return RoundHalfAwayFromZero(V / Half) * Half; };
    const Integer PX = OnHalfGrid(A0->X + T * DX), PY = OnHalfGrid(A0->Y + T * DY);
    // The rounded crossing is an end of the new edge: only B is split there, and E is inserted
    // again whole, now meeting B in that vertex.
    for (TZeltaMapVertex* End : {A0, A1})
        if (At(End, PX, PY)) {
            if (SplitEdgeAt(Map, B, End)) InsertConstraintEdge(Map, E, End);
            return;
        }
    // It is an end of the obstacle edge: B stays whole and only E is split.
    for (TZeltaMapVertex* End : {U, X})
        if (At(End, PX, PY)) {
            SplitInsertedEdgeAt(Map, E, End);
            return;
        }
    // A vertex already at the point is reused, because InsertMapVertex fails for a second one at
    // the same position.
    TZeltaMapVertex* P = Map.FindObjectAt(PX, PY, A0->Layer);
    if (!P) P = Map.AddVertex(PX, PY, A0->Layer);
    // B is split first, which brings P into the triangulation; the pieces of E then end at P
    // instead of crossing B.
    if (!SplitEdgeAt(Map, B, P)) return;
    SplitInsertedEdgeAt(Map, E, P);
}

}  // namespace trazelle::autoroute
