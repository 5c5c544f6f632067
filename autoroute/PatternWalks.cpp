#include "autoroute/PatternWalks.h"

#include "autoroute/PatternRouting.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Traces.h"

#include <algorithm>
#include <cmath>

namespace trazelle::autoroute {

namespace {

constexpr Integer dgWalkWithoutSense = 9512331;  // a walk without a turning sense
constexpr Integer dgRewindsRunOut = 9512332;  // the rewind sweeps did not settle

bool StopRequested(TAutorouter& R) { return PollRouterMessages() || R.AbortFlags != 0; }

void MiddleOf(const TZeltaMapEdge* E, Integer& X, Integer& Y) {
    X = Integer((std::int64_t(E->Vertices[0]->X) + E->Vertices[1]->X) / 2);
    Y = Integer((std::int64_t(E->Vertices[0]->Y) + E->Vertices[1]->Y) / 2);
}

double Distance(double X1, double Y1, double X2, double Y2) { return std::hypot(X2 - X1, Y2 - Y1); }

double PointToSegment(double PX, double PY, double X1, double Y1, double X2, double Y2) {
    const double DX = X2 - X1, DY = Y2 - Y1, L = DX * DX + DY * DY;
    const double T = L > 0 ? std::clamp(((PX - X1) * DX + (PY - Y1) * DY) / L, 0.0, 1.0) : 0.0;
    return Distance(PX, PY, X1 + T * DX, Y1 + T * DY);
}

double Cross(double AX, double AY, double BX, double BY) { return AX * BY - AY * BX; }

// The distance between two segments (0 when they cross).
double SegmentToSegment(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4) {
    const double D1 = Cross(X2 - X1, Y2 - Y1, X3 - X1, Y3 - Y1), D2 = Cross(X2 - X1, Y2 - Y1, X4 - X1, Y4 - Y1);
    const double D3 = Cross(X4 - X3, Y4 - Y3, X1 - X3, Y1 - Y3), D4 = Cross(X4 - X3, Y4 - Y3, X2 - X3, Y2 - Y3);
    if (((D1 < 0 && D2 > 0) || (D1 > 0 && D2 < 0)) && ((D3 < 0 && D4 > 0) || (D3 > 0 && D4 < 0))) return 0;
    return std::min({PointToSegment(X1, Y1, X3, Y3, X4, Y4), PointToSegment(X2, Y2, X3, Y3, X4, Y4),
                     PointToSegment(X3, Y3, X1, Y1, X2, Y2), PointToSegment(X4, Y4, X1, Y1, X2, Y2)});
}

// Whether the vertex stands for the primitive: an edge of it (in the ring or off the plane) ends there.
bool VertexOfPrimitive(const TZeltaMapVertex* V, const TZeltaPrimitive* P) {
    if (!P) return false;
    const TZeltaMapEdge* E = V->FirstEdge;
    for (Integer I = 0; E && I < V->EdgeCount; ++I, E = E->NextEdgeAt(V))
        if (E->IsObstacle() && E->Cold().Primitive == P) return true;
    for (const TEdgeNode* L = V->OffPlane; L; L = L->Next)
        if (L->Edge->IsObstacle() && L->Edge->Cold().Primitive == P) return true;
    return false;
}

bool TouchesAnchor(const TZeltaMapEdge* E, const TZeltaMapVertex* V, const TZeltaPrimitive* P) {
    if (!E || E->IsDetached()) return false;
    for (const TZeltaMapVertex* W : E->Vertices)
        if (W == V || VertexOfPrimitive(W, P)) return true;
    return false;
}

bool TouchesTarget(const TPatternState& S, const TZeltaMapEdge* E) {
    return TouchesAnchor(E, S.Target, S.TargetPrimitive);
}

// The triangle on one side of the edge (side 0: the wedge from the edge to its next ring edge at
// end 0) with its two other edges; false where that side is no triangle (outside the map's rim).
bool FaceOf(const TZeltaMapEdge* E, Integer Side, TZeltaMapEdge*& A, TZeltaMapEdge*& B) {
    if (!E || E->IsDetached() || E->IsOffPlane()) return false;
    const TZeltaMapVertex *V0 = E->Vertices[0], *V1 = E->Vertices[1];
    A = Side == 0 ? E->Next[0] : E->Prev[0];
    B = Side == 0 ? E->Prev[1] : E->Next[1];
    if (!A || !B || A == E || B == E) return false;
    const TZeltaMapVertex* T = A->FarEnd(V0);
    if (T == V1 || B->FarEnd(V1) != T) return false;
    // the wedge at end 0 is less than half a turn (the outer face is not one)
    const BinaryAngle From = E->DirectionAt(V0), To = A->DirectionAt(V0);
    const BinaryAngle Turn =
        Side == 0 ? WrapBinaryAngle(std::int64_t{To} - From) : WrapBinaryAngle(std::int64_t{From} - To);
    return Turn > 0 && Turn < HalfTurn;
}

bool FaceHas(const TZeltaMapEdge* E, Integer Side, const TZeltaMapEdge* F) {
    TZeltaMapEdge *A = nullptr, *B = nullptr;
    return FaceOf(E, Side, A, B) && (A == F || B == F);
}

// Whether the edge may not carry the connection's width past the end.
bool TooNarrowAt(const TZeltaMapEdge* E, Integer End, Integer WidthClass) {
    return E->FreeWidth[End] < WidthClass && (E->Flags & (efEscape0 << End)) != 0;
}

// Side of the straight line: -1 below, 1 above, 0 within a routing grid of it.
Integer LineSide(const TPatternState& S, Integer X, Integer Y, Integer Grid) {
    double Off = 0;
    if (S.LineX1 == S.LineX2 && S.LineY1 != S.LineY2)
        Off = double(S.LineX1) - X;  // a vertical line: its left counts as above
    else
        Off = (Y - (S.LineY1 + S.Slope * (double(X) - S.LineX1))) / std::sqrt(1 + S.Slope * S.Slope);
    if (std::fabs(Off) <= Grid) return 0;
    return Off < 0 ? -1 : 1;
}

// Whether an obstacle edge bars the walk: anything but the copper of the connection's own net.
bool Bars(const TAutorouter& R, const TZeltaMapEdge* C) {
    if (!C->IsObstacle()) return false;
    if (!C->Cold().Primitive || C->Cold().Primitive->Kind != rkTrace) return true;
    const TTrace* Own = R.Start.Current.Committed;
    return C->Cold().Primitive != Own &&
           !(R.Start.Current.Net && GetZeltaPrimitiveNet(C->Cold().Primitive) == R.Start.Current.Net);
}

// Whether the walk may enter the edge (the target aside).
bool MayEnter(TAutorouter& R, const TZeltaMapEdge* C) {
    const TPatternState& S = R.Pattern;
    if (Bars(R, C)) return false;
    const Integer WidthClass = R.Start.Current.WidthClass;
    if (TooNarrowAt(C, 0, WidthClass) || TooNarrowAt(C, 1, WidthClass)) return false;
    const Integer Grid = std::max<Integer>(1, R.Geometry.Grids.RoutingGrid);
    if (S.Flags & (pfRefuseBelow | pfRefuseAbove)) {
        const Integer Refused = (S.Flags & pfRefuseBelow) ? -1 : 1;
        if (LineSide(S, C->Vertices[0]->X, C->Vertices[0]->Y, Grid) == Refused &&
            LineSide(S, C->Vertices[1]->X, C->Vertices[1]->Y, Grid) == Refused)
            return false;
    }
    Integer X1 = C->Vertices[0]->X, Y1 = C->Vertices[0]->Y, X2 = C->Vertices[1]->X, Y2 = C->Vertices[1]->Y;
    if (!ClipSegmentToBox(X1, Y1, X2, Y2, S.BoxMinX, S.BoxMinY, S.BoxMaxX, S.BoxMaxY)) return false;
    if (X1 == X2 && Y1 == Y2) return false;
    const Integer Reach = R.Parameters.CurrentCosts.MemoryReachLimit;
    return SegmentToSegment(X1, Y1, X2, Y2, S.LineX1, S.LineY1, S.LineX2, S.LineY2) <= Reach;
}

bool Entered(const TAutorouter& R, const TZeltaMapEdge* C) {
    return StampOf(R.Map.get(), *C) == R.Pattern.WalkMarker || (C->Flags & efBlocked) != 0;
}

// The side of the edge the walk goes on to when it has no edge behind it: at the source the
// wedge that turns in the walk's sense, elsewhere the edge's left or right.
Integer FirstSide(const TPatternState& S, const TZeltaMapEdge* E) {
    const bool Forward = (S.Flags & pfTurnForward) != 0;
    Integer Side = Forward ? 0 : 1;
    if (E->Vertices[1] == S.Source) Side = 1 - Side;
    return Side;
}

// The next edge of the walk from the edge, coming from the edge behind it (nil at a start):
// an edge of the triangle ahead, the one nearer the target first.
TZeltaMapEdge* NextPatternEdge(TAutorouter& R, TZeltaMapEdge* E, const TZeltaMapEdge* From) {
    const TPatternState& S = R.Pattern;
    Integer Side = 0;
    if (!From)
        Side = FirstSide(S, E);
    else if (FaceHas(E, 0, From))
        Side = 1;
    else if (!FaceHas(E, 1, From))
        return nullptr;
    TZeltaMapEdge *A = nullptr, *B = nullptr;
    if (!FaceOf(E, Side, A, B)) return nullptr;
    const auto Away = [&](const TZeltaMapEdge* C) {
        Integer X = 0, Y = 0;
        MiddleOf(C, X, Y);
        return Distance(X, Y, S.LineX2, S.LineY2);
    };
    // the turning sense decides between two equally near edges
    const bool Forward = (S.Flags & pfTurnForward) != 0;
    if (Away(B) < Away(A) || (Away(B) == Away(A) && !Forward)) std::swap(A, B);
    for (TZeltaMapEdge* C : {A, B}) {
        if (Entered(R, C)) continue;
        if (TouchesTarget(S, C) || MayEnter(R, C)) return C;
    }
    return nullptr;
}

const TZeltaMapEdge* EdgeBehind(const TPathNode* N) {
    return N->Previous && (N->Previous->Flags & pnWalkNode) ? N->Previous->Edge : nullptr;
}

// ---- the crossing windows and the straightening ----------------------------------------------------

// The room the copper at the vertex keeps free: the widest obstacle piece there with the
// clearance and half the path's width; 0 at a free lattice point.
double ReservedAt(const TAutorouter& R, const TZeltaMapVertex* V) {
    Integer Widest = -1;
    const TZeltaMapEdge* E = V->FirstEdge;
    for (Integer I = 0; E && I < V->EdgeCount; ++I, E = E->NextEdgeAt(V))
        if (E->IsObstacle()) Widest = std::max(Widest, E->Cold().HalfWidth);
    for (const TEdgeNode* L = V->OffPlane; L; L = L->Next)
        if (L->Edge->IsObstacle()) Widest = std::max(Widest, L->Edge->Cold().HalfWidth);
    if (Widest < 0) return 0;
    return double(Widest) + R.Geometry.Grids.DefaultClearance + R.Path.PathWidth / 2.0;
}

struct TWindow {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool Point() const { return X1 == X2 && Y1 == Y2; }
};

TWindow CrossingWindow(const TAutorouter& R, const TZeltaMapEdge* E) {
    const TZeltaMapVertex *A = E->Vertices[0], *B = E->Vertices[1];
    TWindow W{double(A->X), double(A->Y), double(B->X), double(B->Y)};
    const double L = Distance(W.X1, W.Y1, W.X2, W.Y2);
    if (L <= 0.5) return W;
    const double RA = ReservedAt(R, A), RB = ReservedAt(R, B);
    if (RA + RB >= L) {
        W.X1 = W.X2 = std::round((W.X1 + W.X2) / 2);
        W.Y1 = W.Y2 = std::round((W.Y1 + W.Y2) / 2);
        return W;
    }
    const double DX = (W.X2 - W.X1) / L, DY = (W.Y2 - W.Y1) / L;
    return {std::round(W.X1 + DX * RA), std::round(W.Y1 + DY * RA), std::round(W.X2 - DX * RB),
            std::round(W.Y2 - DY * RB)};
}

// A node the straightening may move: on a free edge of its layer, between two others.
bool IsFree(const TPathNode* N) {
    if (!N->Edge || N->Vertex || N->PotentialVia || (N->Flags & (pnFixed | pnPreRouted | pnFirstOfReadBack)))
        return false;
    const TZeltaMapEdge* E = N->Edge;
    if (E->IsObstacle() || E->IsDetached() || E->IsOffPlane() || E->Vertices[0]->Layer != N->Layer) return false;
    return N->Previous && N->Next && N->Previous->Layer == N->Layer;
}

// The point of the window nearest the line through P and Q: where the line crosses it, else the
// nearer end.
void PlaceOnWindow(const TWindow& W, const TPathNode* P, const TPathNode* Q, Integer& X, Integer& Y) {
    const double DX = double(Q->X) - P->X, DY = double(Q->Y) - P->Y;
    const double A = Cross(DX, DY, W.X1 - P->X, W.Y1 - P->Y), B = Cross(DX, DY, W.X2 - P->X, W.Y2 - P->Y);
    double T = 0;
    if ((A <= 0 && B >= 0) || (A >= 0 && B <= 0))
        T = A == B ? 0.5 : A / (A - B);
    else
        T = std::fabs(A) < std::fabs(B) ? 0 : 1;
    X = Integer(std::lround(W.X1 + (W.X2 - W.X1) * T));
    Y = Integer(std::lround(W.Y1 + (W.Y2 - W.Y1) * T));
}

double PathLength(const TPathNodeList& Path) {
    double L = 0;
    for (const TPathNode* N = Path.Head; N && N->Next; N = N->Next) L += Distance(N->X, N->Y, N->Next->X, N->Next->Y);
    return L;
}

// Pulls the free nodes from the node on straight between their fixed neighbours; walk nodes on
// the edges round the path's two end objects are passed over (the segment from the end object
// into the triangle beyond them is free of them).
void StraightenThroughWindows(TAutorouter& R, TPathNode* From) {
    TPathNodeList& Path = R.Path;
    const TPatternState& S = R.Pattern;
    for (TPathNode* N = From ? From : Path.Head; N;) {
        TPathNode* Next = N->Next;
        if (IsFree(N) && (N->Flags & pnWalkNode) && Path.Count > 2 &&
            (TouchesAnchor(N->Edge, S.Source, Path.StartObject) || TouchesAnchor(N->Edge, S.Target, S.TargetPrimitive)))
            Path.RemovePathNode(N);
        N = Next;
    }
    for (Integer Round = 0; Round < 64; ++Round) {
        bool Moved = false;
        for (TPathNode* N = From ? From : Path.Head; N; N = N->Next) {
            if (!IsFree(N)) continue;
            const TWindow W = CrossingWindow(R, N->Edge);
            Integer X = 0, Y = 0;
            if (W.Point()) {
                X = Integer(W.X1), Y = Integer(W.Y1);
            } else {
                PlaceOnWindow(W, N->Previous, N->Next, X, Y);
            }
            if (X != N->X || Y != N->Y) Moved = true;
            N->X = X, N->Y = Y;
        }
        if (!Moved) break;
    }
}

// ---- the rewinds -------------------------------------------------------------------------------

bool SharesVertex(const TZeltaMapEdge* E, const TZeltaMapVertex* V) {
    return E && !E->IsDetached() && (E->Vertices[0] == V || E->Vertices[1] == V);
}

// What a rewind did.
enum class TRewind { Nothing, Kept, Restored };

// Tries to move the run of nodes from N whose edges go round V in one sense to the other side
// of V. Kept: the shorter path stays; Restored: the path is the saved copy again, N its node.
TRewind TryRewind(TAutorouter& R, TPathNode*& N, TZeltaMapVertex* V) {
    TPathNodeList& Path = R.Path;
    TPathNode* N2 = N->Next;
    if (!N2 || !N2->Next || N2->Edge == N2->Next->Edge || N2->Edge->IsObstacle() || N2->Next->Edge->IsObstacle())
        return TRewind::Nothing;
    const bool NextOrder = N->Edge->NextEdgeAt(V) == N2->Edge;
    if (!NextOrder && N->Edge->PrevEdgeAt(V) != N2->Edge) return TRewind::Nothing;
    // the run round V and the angle it turns
    TPathNode* Last = N;
    std::int64_t Turned = 0;
    while (Last->Next && IsFree(Last->Next) && SharesVertex(Last->Next->Edge, V)) {
        const TZeltaMapEdge* A = Last->Edge;
        const TZeltaMapEdge* B = Last->Next->Edge;
        if ((NextOrder ? A->NextEdgeAt(V) : A->PrevEdgeAt(V)) != B) break;
        const BinaryAngle DA = A->DirectionAt(V), DB = B->DirectionAt(V);
        Turned += NextOrder ? WrapBinaryAngle(std::int64_t{DB} - DA) : WrapBinaryAngle(std::int64_t{DA} - DB);
        Last = Last->Next;
    }
    if (Turned <= (std::int64_t{1} << 29) + 1 || Last == N) return TRewind::Nothing;
    const double Length = PathLength(Path);
    TPathNode* Saved = Path.SavePathCopy(N);
    if (!Saved) return TRewind::Nothing;
    while (N->Next != Last) Path.RemovePathNode(N->Next);
    // round V the other way, from the run's first edge to its last
    TPathNode* At = N;
    bool Sound = true;
    for (TZeltaMapEdge* E = NextOrder ? N->Edge->PrevEdgeAt(V) : N->Edge->NextEdgeAt(V); E != Last->Edge;
         E = NextOrder ? E->PrevEdgeAt(V) : E->NextEdgeAt(V)) {
        if (!E || E == N->Edge || (E->Flags & efBlocked) || E->IsObstacle() ||
            TooNarrowAt(E, E->EndIndexOf(V), R.Start.Current.WidthClass)) {
            Sound = false;
            break;
        }
        At = AddWalkNode(R, At, E);
    }
    if (Sound && At != N) {
        // the run's two ends are redundant now: the node before the run shares a triangle with
        // the first edge of the other side, the node after it one with the last
        TPathNode* Before = N->Previous;
        Path.RemovePathNode(N);
        Path.RemovePathNode(Last);
        StraightenThroughWindows(R, Before);
        const double After = PathLength(Path);
        if (After < Length - (NextOrder ? 0.0 : 0.5)) {
            Path.RestoreOrDropPathCopy(true);
            R.Pattern.PathLength = After;
            return TRewind::Kept;
        }
    }
    Path.RestoreOrDropPathCopy(false);
    N = Saved;
    return TRewind::Restored;
}

bool RewindSweep(TAutorouter& R) {
    for (TPathNode* N = R.Path.Head; N && N->Next && N->Next->Next; N = N->Next) {
        if (!IsFree(N) || !IsFree(N->Next) || !N->Next->Next->Edge) continue;
        for (TZeltaMapVertex* V : N->Edge->Vertices) {
            if (!SharesVertex(N->Next->Edge, V) || !SharesVertex(N->Next->Next->Edge, V)) continue;
            if (TryRewind(R, N, V) == TRewind::Kept) return true;
        }
    }
    return false;
}

void MarkCrossedObstacle(TAutorouter& R, TZeltaMapEdge* E) {
    if (!R.Conflicts || !E->IsObstacle() || E->IsDetached()) return;
    auto* Own = R.Start.Current.Committed;
    if (!Own) return;
    R.Conflicts->RecordPassage(E, Own);
    if (!(E->KindBits & kbShared)) return;
    TZeltaMapVertex* V = E->Vertices[0];
    const TZeltaMapVertex* W = E->Vertices[1];
    TZeltaMapEdge* F = V->FirstEdge;
    for (Integer I = 0; F && I < V->EdgeCount; ++I, F = F->NextEdgeAt(V))
        if (F != E && F->IsObstacle() && F->FarEnd(V) == W) R.Conflicts->RecordPassage(F, Own);
    for (TEdgeNode* L = V->OffPlane; L; L = L->Next)
        if (L->Edge != E && L->Edge->IsObstacle() && L->Edge->FarEnd(V) == W) R.Conflicts->RecordPassage(L->Edge, Own);
}

}  // namespace

Integer EndMargin(const TAutorouter& R, const TZeltaMapVertex* A, const TZeltaMapVertex* B) {
    return Integer(std::ceil(std::max(A ? ReservedAt(R, A) : 0.0, B ? ReservedAt(R, B) : 0.0)));
}

// ---- the corridor and the walks ------------------------------------------------------------------

void SetPatternCorridor(TPatternState& S, Integer SX, Integer SY, Integer TX, Integer TY, Integer Reach,
                        Integer Margin) {
    S.LineX1 = SX, S.LineY1 = SY, S.LineX2 = TX, S.LineY2 = TY;
    S.Slope = SX == TX ? 0 : (double(SY) - TY) / (double(SX) - TX);
    S.BoxMinX = std::min(SX, TX), S.BoxMaxX = std::max(SX, TX);
    S.BoxMinY = std::min(SY, TY), S.BoxMaxY = std::max(SY, TY);
    // the copper of the end objects lies inside the box: their exits are not cut off
    const auto Grow = [&] {
        S.BoxMinX -= Margin, S.BoxMinY -= Margin;
        S.BoxMaxX += Margin, S.BoxMaxY += Margin;
    };
    if (S.Flags & (pfBelowWhenLeft | pfAboveWhenLeft)) return Grow();
    // widened on the side the walk turns to: left of the line for the forward sense
    const bool Forward = (S.Flags & pfTurnForward) != 0;
    const std::int64_t DX = std::int64_t{TX} - SX, DY = std::int64_t{TY} - SY;
    if (S.BoxMaxX - S.BoxMinX < Reach) {
        const bool Up = Forward ? DY <= 0 : DY > 0;  // the left of an upward line lies toward -x
        if (Up)
            S.BoxMaxX = S.BoxMinX + Reach;
        else
            S.BoxMinX = S.BoxMaxX - Reach;
    }
    if (S.BoxMaxY - S.BoxMinY < Reach) {
        const bool Up = Forward ? DX >= 0 : DX < 0;
        if (Up)
            S.BoxMaxY = S.BoxMinY + Reach;
        else
            S.BoxMinY = S.BoxMaxY - Reach;
    }
    Grow();
}

TPathNode* AddWalkNode(TAutorouter& R, TPathNode* After, TZeltaMapEdge* E) {
    Integer X = 0, Y = 0;
    MiddleOf(E, X, Y);
    TPathNode* N = R.Path.InsertPathNode(After, X, Y, false);
    N->Flags = pnWalkNode;
    N->Edge = E;
    N->Vertex = nullptr;
    N->PotentialVia = nullptr;
    N->Layer = E->Vertices[0]->Layer;
    N->Width = R.Path.PathWidth;
    R.Map->SetStamp(*E, R.Pattern.WalkMarker);
    MarkVertex(*E->Vertices[0], vfChanged);
    return N;
}

void ClearMapSearchMarks(TAutorouter& R) {
    if (!R.Map) return;
    TSearchContext C = R.SearchContextFor(R.Start.Current.Index);
    TRoutingWavefront Clearing(C);
    for (Byte Layer : C.LayerStack)
        if (C.LayerHas(Layer, lfRouting))
            R.Map->ForEachCell(Layer, [&](TMapCell& Cell) { Clearing.ClearCellSearchMarks(Cell); });
}

void AdvanceWalkMarker(TAutorouter& R) {
    // a stamp is a byte: the marks go before the markers would wrap into the search's stamps
    if (R.Pattern.WalkMarker >= 250) {
        ClearMapSearchMarks(R);
        R.Pattern.WalkMarker = FirstWalkMarker;
        return;
    }
    ++R.Pattern.WalkMarker;
}

bool WalkToTarget(TAutorouter& R, TPathNode* Start) {
    TPathNode* N = Start;
    for (;;) {
        if (TouchesTarget(R.Pattern, N->Edge)) return true;
        if (StopRequested(R)) return false;
        if (TZeltaMapEdge* E = NextPatternEdge(R, N->Edge, EdgeBehind(N))) {
            N = AddWalkNode(R, N, E);
            continue;
        }
        if (N == Start) return false;
        TPathNode* Back = N->Previous;
        R.Path.RemovePathNode(N);
        N = Back;
    }
}

bool WalkFromSource(TAutorouter& R) {
    TPatternState& S = R.Pattern;
    TPathNodeList& Path = R.Path;
    if (!(S.Flags & (pfTurnForward | pfTurnBackward))) {
        RouterWarning(dgWalkWithoutSense);
        return false;
    }
    SetPatternCorridor(S, S.Source->X, S.Source->Y, S.Target->X, S.Target->Y,
                       R.Parameters.CurrentCosts.MemoryReachLimit, EndMargin(R, S.Source, S.Target));
    TPathNode* Source = Path.LastNode();
    if (!Source) return false;
    if (Source->X != S.Source->X || Source->Y != S.Source->Y || Source->Layer != S.Source->Layer) {
        Source = Path.InsertPathNode(Source, S.Source->X, S.Source->Y, false);
        Source->Flags = 0;
        Source->Edge = nullptr;
        Source->PotentialVia = nullptr;
        Source->Layer = S.Source->Layer;
    }
    Source->Vertex = S.Source;
    TZeltaMapEdge* Wedge = R.Map->FindWedgeEdge(S.Source, 0, S.Target);
    if (!Wedge) return false;
    const bool Forward = (S.Flags & pfTurnForward) != 0;
    // forward: the wedge's edge and on; backward: the edge after it and back round the ring
    TZeltaMapEdge* E = Forward ? Wedge : Wedge->NextEdgeAt(S.Source);
    for (Integer I = 0; E && I < S.Source->EdgeCount; ++I) {
        if (StopRequested(R)) return false;
        TZeltaMapEdge* Next = Forward ? E->NextEdgeAt(S.Source) : E->PrevEdgeAt(S.Source);
        if (!Entered(R, E) && (TouchesTarget(S, E) || MayEnter(R, E))) {
            TPathNode* N = AddWalkNode(R, Source, E);
            if (WalkToTarget(R, N)) return true;
            while (Source->Next) Path.RemovePathNode(Source->Next);
        }
        E = Next;
    }
    return false;
}

// ---- shortening ----------------------------------------------------------------------------------

bool ShortenPath(TAutorouter& R) {
    TPathNodeList& Path = R.Path;
    if (!Path.Head) return !StopRequested(R);
    StraightenThroughWindows(R, nullptr);
    R.Pattern.PathLength = PathLength(Path);
    Integer Sweeps = 0;
    for (; Sweeps < 100; ++Sweeps) {
        if (StopRequested(R)) return false;
        if (!RewindSweep(R)) break;
    }
    if (Sweeps == 100) RouterWarning(dgRewindsRunOut);
    for (TPathNode* N = Path.Head; N; N = N->Next)
        if (N->Edge) MarkCrossedObstacle(R, N->Edge);
    return !StopRequested(R);
}

}  // namespace trazelle::autoroute
