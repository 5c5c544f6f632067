/*
 * Walks a path node along a straight line to a target coordinate, making room for the trace on the
 * way and going round what will not give way. The walk always runs along Y in its own frame, and
 * Axis tells whether X and Y are swapped against the stored nodes. WalkNodeToCoordinate tries the
 * straight move, takes the obstacle that TMoveStatus reports, goes round it by its shape and tries
 * again. Changes to the path are published as a tentative trace by UpdateAlt. A detour that meets
 * the path segment remembered at the start sets Joined and ends the walk there.
 */
#include "autoroute/PathClearing.h"

#include "autoroute/ClearanceProbes.h"
#include "autoroute/PushLean.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace trazelle::autoroute {

// ---- Detour geometry -----------------------------------------------------------------------------

TWalkBox SnapBoxOutward(const TWalkBox& Box, Integer Grid) {
    // Minima go down and maxima go up, so the snapped box never cuts into the given one: on grid
    // 10, a box from 3 to 17 becomes 0 to 20. Without a grid the box is used as it is.
    if (Grid <= 0) return Box;
    return {FloorToGrid(Box.XMin, Grid), FloorToGrid(Box.YMin, Grid), CeilToGrid(Box.XMax, Grid),
            CeilToGrid(Box.YMax, Grid)};
}

// With the walk line at 100, an obstacle from 120 to 150 is passed on the smaller side. One from
// 80 to 130 straddles the line, so the remembered path decides: if its far end lies at 140 the
// larger side is taken. An obstacle that only touches the line counts as straddling.
Integer ChooseWalkSide(Integer WalkX, Integer MinX, Integer MaxX, Integer RememberedFarX, Integer PreviousSide) {
    // an obstacle on one side is passed on the walk line's side of it: round its far side the
    // detour would be longer by its whole width and meet what lies beyond
    if (MinX > WalkX) return wsSmaller;
    if (MaxX < WalkX) return wsLarger;
    if (WalkX < RememberedFarX) return wsLarger;
    if (WalkX > RememberedFarX) return wsSmaller;
    // With the far end exactly on the walk line there is no preference, so the side of the
    // previous obstacle is kept. That can still be wsNone, which TakeSide refuses.
    return PreviousSide;
}

// Entry is the edge the walk reaches first and Exit the one it leaves by, so a downward walk has
// them exchanged.
TBoxDetour BoxDetour(const TWalkBox& Box, Integer Side, bool Increasing) {
    TBoxDetour D;
    D.Line = Side == wsLarger ? Box.XMax : Box.XMin;
    D.Entry = Increasing ? Box.YMin : Box.YMax;
    D.Exit = Increasing ? Box.YMax : Box.YMin;
    return D;
}

// The distance measured along an axis that gives a 45 degree line the wanted perpendicular
// distance: a half width of 100 gives 141.
Integer DiagonalDetourOffset(Integer ClearHalfWidth) { return TruncToInt(ClearHalfWidth * std::sqrt(2.0) + 0.1); }

// Lays an octagon-like detour round a circle of radius E. For a circle at 0,0 with E 100, grid 10
// and an upward walk on x = 0 past the larger side, K is 42 and Near 50, giving the points
// 50,-100, 100,-50, 100,50, 50,100 and 0,100. A Count of 0 means that no detour exists.
TCircleDetour CircleDetour(Integer WalkX, Integer FromY, Integer CX, Integer CY, Integer E, Integer Side,
                           bool Increasing, Integer Grid) {
    TCircleDetour D;
    if (Grid <= 0 || E <= 0) return D;
    // Worked out for a walk upward past the circle's larger-x side; the other cases mirror the
    // axes, which keeps the grid and turns floors into ceilings.
    const Integer SX = Side == wsSmaller ? -1 : 1, SY = Increasing ? 1 : -1;
    const Integer W = SX * WalkX, From = SY * FromY, X0 = SX * CX, Y0 = SY * CY;
    // Half the side of the regular octagon around the circle, rounded up so that the facets start
    // outside the circle before they are put on the grid.
    const Integer K = TruncToInt(std::tan(M_PI / 8) * E + 0.9999999999999);
    const Integer Bottom = FloorToGrid(Y0 - E, Grid), Top = CeilToGrid(Y0 + E, Grid);
    const Integer Right = CeilToGrid(X0 + E, Grid), Near = CeilToGrid(X0 + K, Grid);
    TGridPoint P1{Near, Bottom}, P2{Right, Bottom + (Right - Near)};
    TGridPoint P3{Right, Top - (Right - Near)}, P4{Near, Top};
    const auto TooNear = [&](const TGridPoint& A, const TGridPoint& B) {
        return GridPointToSegmentDistance(X0, Y0, A.X, A.Y, B.X, B.Y, 0) < E;
    };
    // The facets move outward a grid step at a time while they cut into the circle.
    while (TooNear(P1, P2) && P1.X < Right) P1.X += Grid, P2.Y += Grid;
    while (TooNear(P3, P4) && P4.X < Right) P4.X += Grid, P3.Y -= Grid;  // "Increasing radius for 2nd quadrant"
    // Either the walk line already runs outside the detour, or the facets have moved so far that
    // the two corners on the far side have passed each other.
    if (W >= Right || P2.Y > P3.Y) return D;

    TGridPoint Points[6];
    Integer N = 0;
    Integer Entry = Bottom;
    if (W <= P1.X) {
        Points[N++] = P1;
    } else {
        // In the example above, a walk line at x = 60 lies 10 beyond P1, so it meets the facet 10
        // higher, at -90, and P1 is left out.
        Entry = P1.Y + (W - P1.X);  // the walk line meets the near facet
    }
    Points[N++] = P2;
    Points[N++] = P3;
    if (W <= P4.X) {
        Points[N++] = P4;
        if (W < P4.X) Points[N++] = {W, Top};
    } else {
        Points[N++] = {W, Top - (W - P4.X)};  // ... or the far facet
    }
    // A node already past the entry goes on from where it is.
    Integer First = 0;
    // Points behind the node are dropped so that the detour never leads backwards. In the example,
    // a node already at y = 0 starts with the point 100,50.
    if (From > Entry) {
        Entry = From;
        while (First + 1 < N && Points[First].Y < From) ++First;
    }
    // Multiplying by the same signs again undoes the mirroring, so the results are back in the
    // caller's frame.
    D.Entry = SY * Entry;
    for (Integer I = First; I < N; ++I) D.Points[D.Count++] = {SX * Points[I].X, SY * Points[I].Y};
    return D;
}

// ---- The swath without a push engine ----------------------------------------------------------------

Integer ProbeOnlySwath(const TClearanceProbes& Probes, Integer X, Integer Y1, Integer Y2, TProbeHit* Out, bool SwapXY,
                       Integer Flags, Integer Extent, Integer Direction, TZeltaPrimitive* Pusher, Integer HalfWidth,
                       Integer Layer, Integer Kind) {
    // Looks for a conflict without moving anything. It answers as the push engine does, 1 for free
    // and 0 for blocked, so PushSwath can use either one.
    DirectionSet Sides = Direction > 0 ? sideRight : Direction < 0 ? sideLeft : 0;
    if (Flags & psBothSides) Sides |= sideUp | sideDown;
    TProbeHit Hit;
    const Integer X2 = Integer(std::int64_t{X} + Extent);
    if (!Probes.FindFirstSegmentConflict(X, std::min(Y1, Y2), X2, std::max(Y1, Y2), Layer, HalfWidth, Kind,
                                         pgExact | (Flags & (psBorderUp | psBorderDown)), Pusher, SwapXY, Sides,
                                         &Hit)) {
        // Out is emptied on success too, so no hit from an earlier call remains in it.
        if (Out) *Out = TProbeHit{};
        return 1;
    }
    if (Out) *Out = Hit;
    return 0;
}

// ---- The walk --------------------------------------------------------------------------------------

namespace {

// Swapping is its own inverse, so this one function converts both from stored coordinates to a
// frame and back.
TGridPoint Swapped(TGridPoint P, bool Ax) { return Ax ? TGridPoint{P.Y, P.X} : P; }

void SetAt(TPathNode* N, TGridPoint P, bool Ax) {
    const TGridPoint R = Swapped(P, Ax);
    N->X = R.X, N->Y = R.Y;
}

bool OnSegment(TGridPoint P, TGridPoint A, TGridPoint B) {
    return PointOnLine(P.X, P.Y, A.X, A.Y, B.X, B.Y) && PointInSegmentBox(P.X, P.Y, A.X, A.Y, B.X, B.Y);
}

}  // namespace

TPathWalk::TPathWalk(const TClearanceProbes& AProbes, TAlternateDatabase& AStore) : Probes(AProbes), Store(AStore) {}
TPathWalk::~TPathWalk() = default;

// Runs at the start of each walk, so nothing of an earlier walk, such as its side or its
// remembered segment, can steer the new one.
void TPathWalk::ResetWalkState() {
    Current = nullptr;
    Increasing = false;
    Side = wsNone;
    Moved = false;
    DirectTried = false;
    Remembered[0] = Remembered[1] = {};
    Joined = false;
}

// Ends the walk and not just the current move: the status is left with Hard set and without a hit,
// and WalkNodeToCoordinate gives up on Hard. A Warning of 0 refuses without calling RouterWarning.
bool TPathWalk::Refuse(TMoveStatus& S, Integer Warning) {
    if (Warning) RouterWarning(Warning);
    S = {};
    S.Hard = true;
    return false;
}

bool TPathWalk::TakeSide(Integer Chosen, TMoveStatus& S) {
    if (Chosen == wsNone) {
        WarningsEnabled(0, 9552411);  // no side to pass on
        return Refuse(S, 0);
    }
    Side = Chosen;
    return true;
}

TWalkBox TPathWalk::GrownBox(const TSegment& H, Integer Grow) {
    // The sum is formed in 64 bits because a coordinate near the end of the Integer range plus the
    // growth could overflow before the cast.
    const auto Grown = [Grow](Integer V, Integer Sign) { return Integer(std::int64_t{V} + Sign * std::int64_t{Grow}); };
    return {Grown(std::min(H.X1, H.X2), -1), Grown(std::min(H.Y1, H.Y2), -1), Grown(std::max(H.X1, H.X2), 1),
            Grown(std::max(H.Y1, H.Y2), 1)};
}

// Without an abort flag to watch, the walk is never stopped from outside.
bool TPathWalk::Stopped() const { return AbortFlags && *AbortFlags != 0; }

TGridPoint TPathWalk::At(const TPathNode* N, bool Ax) const { return Swapped({N->X, N->Y}, Ax); }

// Keeps the segment that follows the next node as points, not as node pointers, because the walk
// moves and inserts nodes. If the next node is a via or the last one, both points are the same and
// the segment shrinks to a single point.
void TPathWalk::RememberSegment() {
    const TPathNode* Next = Current->Next;
    if (!Next) {
        Remembered[0] = Remembered[1] = At(Current, Axis);
        return;
    }
    Remembered[0] = At(Next, Axis);
    Remembered[1] = Next->Via || !Next->Next ? Remembered[0] : At(Next->Next, Axis);
}

TSegment TPathWalk::HitSegment(const TProbeHit& Hit) const {
    return Axis ? TSegment{Hit.Y1, Hit.X1, Hit.Y2, Hit.X2} : TSegment{Hit.X1, Hit.Y1, Hit.X2, Hit.Y2};
}

// The distance the path's centre line must keep from the obstacle's centre line: an obstacle half
// width of 60, a clearance of 80 and a path width of 100 give 190.
Integer TPathWalk::ClearHalfWidth(const TProbeHit& Hit) const {
    return Hit.HalfWidth + GetRouterPrimitivesClearance(Hit.Primitive, Connection.Committed) + Connection.PathWidth / 2;
}

// Asks the push engine for room if there is one, otherwise only probes. S is written only when the
// swath is blocked, so callers must not read it after a 1.
Integer TPathWalk::PushSwath(bool Ax, Integer X, Integer Y1, Integer Y2, TMoveStatus& S, Integer Flags, Integer Extent,
                             Integer Direction, Integer HalfWidth, Integer Kind) {
    TProbeHit Hit;
    const Integer Layer = Current->Layer;
    const Integer Free = Pusher ? Pusher->PushSwath(X, Y1, Y2, &Hit, Ax, Flags, Extent, Direction, Connection.Committed,
                                                    HalfWidth, Layer, Kind)
                                : ProbeOnlySwath(Probes, X, Y1, Y2, &Hit, Ax, Flags, Extent, Direction,
                                                 Connection.Committed, HalfWidth, Layer, Kind);
    if (Free) return 1;
    S = {};
    // A push that was cut short says nothing reliable about an obstacle to go round, so it ends
    // the walk. A blocked swath without a primitive leaves neither Hard nor a hit, which the walk
    // also treats as failure.
    if (IsPushCutShort(Hit))
        S.Hard = true;
    else if (Hit.Primitive)
        S.HasHit = true, S.Hit = Hit;
    return 0;
}

TWalkResult TPathWalk::WalkNodeToCoordinate(TPathNodeList& APath, const TPathGrids& AGrids, TPathNode* Node, Integer X,
                                            Integer Y, bool Ax, Integer ATarget) {
    ResetWalkState();
    Path = &APath;
    Connection = PathConnectionOf(APath);
    Grids = UsableGrids(AGrids);
    Axis = Ax;
    WalkX = X, Target = ATarget;
    Current = Node;
    // The path as it stands is published before the first probe.
    UpdateAlt();
    Increasing = Y < Target;
    // A walk of no length has no direction, so it is refused before anything is probed.
    if (Y == Target) {
        RouterWarning(9552241);
        return {Current, wkFailed};
    }
    RememberSegment();

    const Integer HalfWidth = Connection.PathWidth / 2;
    const DirectionSet B = Increasing ? sideDown : sideUp;
    TProbeHit Left, Right;
    // The line is probed once for each side. No hit leads to a direct move, a hit on one side is
    // taken as the obstacle to go round, and hits on both sides are first given to the push
    // engine.
    const bool HitLeft = Probes.FindFirstSegmentConflict(X, Y, X, Target, Current->Layer, HalfWidth, pkSegment, pgExact,
                                                         Connection.Committed, Axis, B | sideLeft, &Left);
    const bool HitRight = Probes.FindFirstSegmentConflict(X, Y, X, Target, Current->Layer, HalfWidth, pkSegment,
                                                          pgExact, Connection.Committed, Axis, B | sideRight, &Right);
    TMoveStatus Obstacle;
    const auto Finish = [&]() { return TWalkResult{Current, DirectTried ? wkReachedDirect : wkReached}; };
    if (!HitLeft && !HitRight) {
        if (MoveCurrentNodeTo({X, Target}, Axis, Obstacle)) return Finish();
    } else if (HitLeft != HitRight) {
        Obstacle.HasHit = true;
        Obstacle.Hit = HitLeft ? Left : Right;
    } else if (PushSwath(Axis, X, Y, Target, Obstacle, psBothSides, 0, 1, HalfWidth, pkSegment)) {
        // The swath came free although both probes had hit, so PushSwath left no obstacle behind;
        // the left hit serves as the one to go round.
        Obstacle = {};
        Obstacle.HasHit = true;
        Obstacle.Hit = Left;
    } else {
        TMoveStatus Second;
        PushSwath(Axis, X, Y, Target, Second, psBothSides, 0, -1, HalfWidth, pkSegment);
    }
    if (Obstacle.Hard || !Obstacle.HasHit) return {Current, wkFailed};

    // Progress is judged in two ways: by the distance from the start to the obstacle, and by how
    // far the node has come along Y. A round that improves neither uses up a retry, which keeps
    // the walk from circling between the same obstacles.
    Integer Best = Probes.PointToHitDistance(X, Y, Axis, Obstacle.Hit);
    Integer PreviousY = Y;
    Side = wsNone;
    Integer Retries = RetryLimit;
    for (Integer Pass = 0;; ++Pass) {
        if (Pass == PassLimit) {
            RouterWarning(9552139);
            return {Current, wkFailed};
        }
        Moved = false;
        if (Stopped()) return {Current, wkFailed};
        bool Ok = WalkAroundObstacle(Obstacle);
        if (Stopped()) return {Current, wkFailed};
        const TGridPoint P = At(Current, Axis);
        if (Ok) {
            if (P.Y == Target || Joined) return Finish();
            // The side is forgotten only after a detour has succeeded. After a failed one it is
            // kept, so a tie at the next obstacle is settled the same way.
            Side = wsNone;
            // The walk goes on from the node's own X, which may differ from WalkX: the detour
            // along a diagonal obstacle ends beside the original line.
            if (MoveCurrentNodeTo({P.X, Target}, Axis, Obstacle)) return Finish();
        }
        if (Obstacle.Hard) return {Current, wkFailed};
        if (!Obstacle.HasHit) {
            RouterWarning(9552226);
            return {Current, wkFailed};
        }
        const Integer D = Probes.PointToHitDistance(X, Y, Axis, Obstacle.Hit);
        if (D < Best) {
            Best = D;
        } else if (Increasing ? P.Y <= PreviousY : P.Y >= PreviousY) {
            if (Moved) {
                // This continue skips the lines at the end of the loop, so the count keeps falling
                // until a round makes progress and restores RetryLimit.
                if (--Retries > 0) continue;
                return {Current, wkFailed};
            }
            if (DirectTried) return {Current, wkFailed};
            // Nothing moved at all, so one last straight attempt is made. From now on
            // ClearToCoordVert also accepts a move that meets the remembered segment, and success
            // is reported as wkReachedDirect.
            DirectTried = true;
            Side = wsNone;
            if (MoveCurrentNodeTo({P.X, Target}, Axis, Obstacle)) return Finish();
            if (Obstacle.Hard || !Obstacle.HasHit) return {Current, wkFailed};
            Moved = true;
            continue;
        }
        PreviousY = P.Y;
        Retries = RetryLimit;
    }
}

// Success with Joined set may leave the node short of P, so callers that need the exact point must
// look at the node again.
bool TPathWalk::MoveCurrentNodeTo(TGridPoint P, bool Ax, TMoveStatus& S) {
    const TGridPoint C = At(Current, Ax);
    // Already being there counts as success but not as movement, so Moved stays as it was.
    if (C == P) return true;
    if (Stopped()) return Refuse(S, 0);
    bool Ok;
    if (C.X == P.X) {
        Ok = ClearToCoordVert(Ax, P.X, C.Y, P.Y, S);
    } else if (C.Y == P.Y) {
        Ok = ClearToCoordVert(!Ax, P.Y, C.X, P.X, S);
    } else {
        // The diagonal works in the walk frame, so P is swapped when the caller's frame differs. A
        // move from 0,0 to 30,50 goes diagonally to 30,30 and then straight up to 50.
        Ok = ClearToCoordDiagonal(Swapped(P, Ax != Axis), S);
        // the diagonal ends level with P on one axis; the rest is a straight move
        if (Ok && !Joined) {
            const TGridPoint D = At(Current, Ax);
            if (D.X == P.X && D.Y != P.Y)
                Ok = ClearToCoordVert(Ax, P.X, D.Y, P.Y, S);
            else if (D.Y == P.Y && D.X != P.X)
                Ok = ClearToCoordVert(!Ax, P.Y, D.X, P.X, S);
        }
    }
    if (Ok) Moved = true;
    return Ok;
}

// A straight move along the frame's Y. The node is moved only after the swaths have been asked
// for, so a failure leaves the path unchanged and the blocking obstacle in S.
bool TPathWalk::ClearToCoordVert(bool Ax, Integer X, Integer From, Integer To, TMoveStatus& S) {
    if (From == To) return true;
    const Integer Direction = To > From ? 1 : -1;
    const Integer Extent = Integer(std::int64_t{To} - From);
    const Integer HalfWidth = Connection.PathWidth / 2;
    // the move as a line, then the path's full width on both sides of it, then the move itself
    if (!PushSwath(!Ax, From, X, X, S, psBothSides, Extent, Direction, 0, pkBare)) return false;
    if (!PushSwath(Ax, X, From, To, S, psBothSides, 0, 1, HalfWidth, pkSegment)) return false;
    if (!PushSwath(Ax, X, From, To, S, psBothSides, 0, -1, HalfWidth, pkSegment)) return false;
    TMoveStatus Last;
    if (PushSwath(!Ax, From, X, X, Last, 0, Extent, Direction, HalfWidth, pkSegment)) {
        MoveCurrentNode({X, To}, Ax);
        // The segment that now arrives at the node has been cleared, so it no longer waits. The
        // mark has to go before UpdateAlt, which would otherwise still publish the segment as
        // unrouted.
        if (Current->Previous) Current->Previous->Flags &= ~pnFirstOfReadBack;
        UpdateAlt();
        return true;
    }
    TGridPoint Meet;
    // In the direct attempt, a blocked last swath is accepted if the move meets the remembered
    // segment.
    if (DirectTried && MeetsRememberedSegment({X, To}, Ax, Meet)) {
        MoveCurrentNode({X, To}, Ax);
        UpdateAlt();
        return true;
    }
    S = Last;
    return false;
}

// Goes diagonally until the node is level with T on either axis. Each round first tries one long
// look ahead, then covers a routing grid step as two straight moves.
bool TPathWalk::ClearToCoordDiagonal(TGridPoint T, TMoveStatus& S) {
    const Integer Step = Grids.RoutingGrid;
    const TGridPoint Start = At(Current, Axis);
    const Integer SX = T.X > Start.X ? Step : -Step, SY = T.Y > Start.Y ? Step : -Step;
    const Integer HalfWidth = Connection.PathWidth / 2;
    Integer XSteps = 0, YSteps = 0;
    for (Integer Pass = 0;; ++Pass) {
        if (Pass == DiagonalPassLimit) return Refuse(S, 9552310);
        if (Stopped()) return Refuse(S, 0);
        TGridPoint C = At(Current, Axis);
        if (C.X == T.X || C.Y == T.Y) {
            UpdateAlt();
            return true;
        }
        const TGridPoint RC = Swapped(C, Axis), RT = Swapped(T, Axis);
        const TLookAhead Look = NrLook(Probes, Grids.MinimumGrid, RC.X, RC.Y, RT.X, RT.Y, Connection.Committed,
                                       pkSegment, HalfWidth, Current->Layer);
        if (Look.Found) {
            const TGridPoint RQ{SnapToGridToward(Look.Reached.X, Grids.MinimumGrid, RC.X),
                                SnapToGridToward(Look.Reached.Y, Grids.MinimumGrid, RC.Y)};
            const TGridPoint Q = Swapped(RQ, Axis);
            const std::int64_t DX = std::llabs(std::int64_t{Q.X} - C.X), DY = std::llabs(std::int64_t{Q.Y} - C.Y);
            // Putting the reached point on the grid can spoil the 45 degrees. From 0,0 a point at
            // 25,25 is taken, while one at 25,20 is ignored and left to the stepwise moves.
            if (DX == DY && DX != 0) {
                MoveCurrentNode(Q, Axis);
                if (Current->Previous) Current->Previous->Flags &= ~pnFirstOfReadBack;
                UpdateAlt();
                Moved = true;
                if (Q == T) return true;
                C = Q;
            }
        }
        // the next diagonal grid step, never past T, cut short where it meets the remembered segment
        TGridPoint Aim{SX > 0 ? std::min(C.X + SX, T.X) : std::max(C.X + SX, T.X),
                       SY > 0 ? std::min(C.Y + SY, T.Y) : std::max(C.Y + SY, T.Y)};
        bool CutX = false, CutY = false;
        TGridPoint Meet;
        const bool Meets = MeetsRememberedSegment(Aim, Axis, Meet);
        if (Meets) {
            CutX = Meet.X != Aim.X;
            CutY = Meet.Y != Aim.Y;
            Aim = Meet;
        }
        // A meeting point at the node itself would make a step of no length, and the loop would
        // turn without progress.
        if (Aim == C) return Refuse(S, 9552835);
        const auto StepX = [&]() {
            const TGridPoint N = At(Current, Axis);
            return ClearToCoordVert(!Axis, N.Y, N.X, Aim.X, S);
        };
        const auto StepY = [&]() {
            const TGridPoint N = At(Current, Axis);
            return ClearToCoordVert(Axis, N.X, N.Y, Aim.Y, S);
        };
        // Either order of the two straight moves will do: if X is blocked, Y may go first and open
        // the way. The counts then show which half of the stair is still missing. From 0,0 with a
        // step of 10, X leads to 10,0 and Y completes it at 10,10.
        if (StepX())
            ++XSteps;
        else if (StepY())
            ++YSteps;
        else
            return false;
        // The missing half is left out when the remembered segment cut the step short on the axis
        // already moved.
        if (XSteps < YSteps && !CutY) {
            if (!StepX()) return false;
            ++XSteps;
        } else if (YSteps < XSteps && !CutX) {
            if (!StepY()) return false;
            ++YSteps;
        }
        if (Meets && At(Current, Axis) == Meet) Joined = true;
        if (CutX || CutY || Meets) return true;
    }
}

bool TPathWalk::WalkAroundObstacle(TMoveStatus& S) {
    const TSegment H = HitSegment(S.Hit);
    // Points are sorted out first, since a segment of no length also has equal X and Y extents and
    // would pass for a diagonal.
    if (!H.IsPoint()) {
        if (std::llabs(std::int64_t{H.X2} - H.X1) == std::llabs(std::int64_t{H.Y2} - H.Y1))
            return WalkAroundDiagonal(S);
        return WalkAroundSegment(S);
    }
    return WalkAroundPointObject(S);
}

bool TPathWalk::WalkAroundSegment(TMoveStatus& S) {
    const TSegment H = HitSegment(S.Hit);
    if (!TakeSide(ChooseWalkSide(WalkX, std::min(H.X1, H.X2), std::max(H.X1, H.X2), Remembered[1].X, Side), S))
        return false;
    return WalkAroundBox(GrownBox(H, ClearHalfWidth(S.Hit)), S);
}

// One stretch of a detour, cut short where it meets the remembered segment. Joined is set only if
// the node really stands on the meeting point afterwards; the detours test it after each leg and
// stop there.
bool TPathWalk::Leg(TGridPoint P, TMoveStatus& S) {
    TGridPoint Meet;
    if (MeetsRememberedSegment(P, Axis, Meet)) {
        if (!MoveCurrentNodeTo(Meet, Axis, S)) return false;
        Joined = At(Current, Axis) == Meet;
        return true;
    }
    return MoveCurrentNodeTo(P, Axis, S);
}

// Goes up the walk line to the box, out to the chosen side, along it and back. With a snapped box
// of 0 to 20 by 100 to 200, an upward walk on x = 10 past the larger side visits 10,100, 20,100,
// 20,200 and 10,200.
bool TPathWalk::WalkAroundBox(TWalkBox Box, TMoveStatus& S) {
    const TBoxDetour D = BoxDetour(SnapBoxOutward(Box, Grids.MinimumGrid), Side, Increasing);
    const TGridPoint C = At(Current, Axis);
    Integer Entry = D.Entry;
    // A node already level with the box leaves the walk line from where it stands instead of going
    // back to the entry.
    if (Increasing ? C.Y >= Entry : C.Y <= Entry) {
        Entry = C.Y;
    } else {
        TGridPoint Meet;
        if (MeetsRememberedSegment({WalkX, Entry}, Axis, Meet)) return Refuse(S, 9552282);
        if (!MoveCurrentNodeTo({WalkX, Entry}, Axis, S)) return false;
    }
    for (const TGridPoint P : {TGridPoint{D.Line, Entry}, TGridPoint{D.Line, D.Exit}, TGridPoint{WalkX, D.Exit}}) {
        if (!Leg(P, S)) return false;
        if (Joined) return true;
    }
    return true;
}

bool TPathWalk::WalkAroundDiagonal(TMoveStatus& S) {
    const TSegment H = HitSegment(S.Hit);
    const Integer Grow = ClearHalfWidth(S.Hit);
    const Integer R = DiagonalDetourOffset(Grow);
    const TGridPoint C = At(Current, Axis);
    Integer OX = 0, OY = 0;
    if (IntersectWithVerticalLine(OX, OY, H.X1, H.Y1, H.X2, H.Y2, WalkX, C.Y) != 1) return Refuse(S, 9552039);
    if ((H.X1 > WalkX && H.X2 > WalkX) || (H.X1 < WalkX && H.X2 < WalkX)) {
        Side = H.X1 > WalkX ? wsLarger : wsSmaller;
        return WalkAroundBox(GrownBox(H, Grow), S);
    }
    const Integer G = Grids.MinimumGrid;
    // Turns off before the crossing and rounds away from the obstacle, so the grid cannot eat into
    // the offset. Upward, with the crossing at 500, an offset of 141 and grid 10, 359 becomes 350.
    const Integer Turn =
        Increasing ? FloorToGrid(Integer(std::int64_t{OY} - R), G) : CeilToGrid(Integer(std::int64_t{OY} + R), G);
    if (!Leg({WalkX, Turn}, S)) return false;
    if (Joined) return true;
    // along the obstacle at the offset, to the level of its end ahead
    const bool Rising = (std::int64_t{H.X2} - H.X1) == (std::int64_t{H.Y2} - H.Y1);
    const Integer FarY = Increasing ? std::max(H.Y1, H.Y2) : std::min(H.Y1, H.Y2);
    const Integer Level = Increasing ? CeilToGrid(FarY, G) : FloorToGrid(FarY, G);
    const std::int64_t Rise = std::int64_t{Level} - Turn;
    if (Increasing ? Rise <= 0 : Rise >= 0) return Refuse(S, Rising ? 9552838 : 9552839);
    // X changes by the same amount as Y, so the leg is exactly diagonal and parallel to the
    // obstacle. From a turn at 350 to a level of 800 along a rising obstacle, the node ends 450
    // beyond the walk line.
    const TGridPoint End{Integer(WalkX + (Rising ? Rise : -Rise)), Level};
    return Leg(End, S);
}

bool TPathWalk::WalkAroundCircle(TGridPoint Centre, Integer Radius, TMoveStatus& S) {
    const TGridPoint C = At(Current, Axis);
    const TCircleDetour D = CircleDetour(WalkX, C.Y, Centre.X, Centre.Y, Radius, Side, Increasing, Grids.MinimumGrid);
    if (D.Count == 0) return Refuse(S, 9552648);
    // The walk line is followed up to the entry only if the node has not reached it yet;
    // CircleDetour has already dropped the points behind the node.
    if (Increasing ? C.Y < D.Entry : C.Y > D.Entry) {
        TGridPoint Meet;
        if (MeetsRememberedSegment({WalkX, D.Entry}, Axis, Meet)) return Refuse(S, 9552182);
        if (!MoveCurrentNodeTo({WalkX, D.Entry}, Axis, S)) return false;
    }
    for (Integer I = 0; I < D.Count; ++I) {
        if (!Leg(D.Points[I], S)) return false;
        if (Joined) return true;
    }
    return true;
}

bool TPathWalk::WalkAroundPointObject(TMoveStatus& S) {
    // Copied because the attempt below overwrites S, while the pin and its layer are still needed
    // afterwards.
    const TProbeHit Hit = S.Hit;
    if (!Hit.Primitive || Hit.Primitive->Kind != rkPin || !Hit.Edge) return WalkAroundSegment(S);
    // The box detour is tried first. Only if it fails, and the pad has shape 1 with equal sizes,
    // is the tighter way round the circle tried, starting from wherever the box attempt left the
    // node.
    if (WalkAroundSegment(S)) return true;
    const TPad* Pad = static_cast<const TZeltaPin*>(Hit.Primitive)->GetPad();
    if (!Pad) return false;
    const TPadRouteData D = GetPadRouteData(*Pad, Hit.Layer);
    if (D.Shape != 1 || D.XSize != D.YSize) return false;  // "walkAroundPointObject: not Trunc"
    const TGridPoint Centre = Swapped({D.X, D.Y}, Axis);
    if (!TakeSide(ChooseWalkSide(WalkX, Centre.X, Centre.X, Remembered[1].X, Side), S)) return false;
    const Integer Radius =
        D.XSize / 2 + GetRouterPrimitivesClearance(Hit.Primitive, Connection.Committed) + Connection.PathWidth / 2;
    // The failure of the box attempt is dropped, so S describes only the circle attempt.
    S = {};
    return WalkAroundCircle(Centre, Radius, S);
}

// Brings the current node to P and reuses existing nodes where it can, so that the path gains no
// needless corners. It checks nothing for clearance; callers do that beforehand.
void TPathWalk::MoveCurrentNode(TGridPoint P, bool Ax) {
    TPathNode* Next = Current->Next;
    if (Next && At(Next, Ax) == P) {
        Current = Next;
        return;
    }
    const TGridPoint C = At(Current, Ax);
    if (TPathNode* Prev = Current->Previous; Prev && Prev->Layer == Current->Layer) {
        const TGridPoint B = At(Prev, Ax);
        // back along the segment that arrives at the node
        if (OnSegment(P, B, C)) {
            // The node is pulled back along its own segment. The layer test above matters because
            // a segment from a node on another layer must not be shortened this way.
            SetAt(Current, P, Ax);
            return;
        }
    }
    // If P lies on the line of the segment after the next node, the next node slides to P and
    // becomes the current one, instead of a new corner being added just beside it.
    if (Next && Next->Next && Next->Next->Layer == Current->Layer) {
        const TGridPoint N = At(Next, Ax), M = At(Next->Next, Ax);
        if (OnSegment(P, N, M) || OnSegment(M, P, N)) {
            SetAt(Next, P, Ax);
            Current = Next;
            return;
        }
    }
    const TGridPoint R = Swapped(P, Ax);
    Current = Path->InsertPathNode(Current, R.X, R.Y, false);
}

bool TPathWalk::MeetsRememberedSegment(TGridPoint P, bool Ax, TGridPoint& Meet) const {
    // the remembered segment is kept in the walk frame
    const TGridPoint A = Swapped(Swapped(Remembered[0], Axis), Ax), B = Swapped(Swapped(Remembered[1], Axis), Ax);
    const TGridPoint C = At(Current, Ax);
    Integer OX = 0, OY = 0;
    const Integer Kind = IntersectGridSegments(OX, OY, C.X, C.Y, P.X, P.Y, A.X, A.Y, B.X, B.Y);
    // For kind 2 the start of the remembered segment is taken as the meeting point, and the box
    // test then accepts it only if it lies within the move.
    if (Kind == 2) OX = A.X, OY = A.Y;
    if (Kind == 0 || !PointInSegmentBox(OX, OY, C.X, C.Y, P.X, P.Y)) return false;
    Meet = {OX, OY};
    return true;
}

// Copies the path into the tentative trace and puts that into the store. It is called after each
// change of the path, so the stored trace keeps up with the walk.
void TPathWalk::UpdateAlt() {
    // at most the limit before the last node, which always closes the trace
    const Integer Corners = BeginTentativeFromPath(Tentative, Connection, *Path, TentativeCornerLimit);
    // With a negative count nothing is stored, and the trace put there earlier stays.
    if (Corners < 0) return;
    const TTrace* Committed = Connection.Committed;
    TTrace& T = *Tentative;
    const TPathNode* Last = Path->LastNode();
    // Segments not cleared yet are unrouted: those after the current node and those that start
    // at a node whose segment still waits for its clearing.
    Integer I = 0;
    bool PastCurrent = false;
    for (const TPathNode* N = Path->Head; I < Corners; N = N->Next, ++I) {
        const bool Waiting = (N->Flags & pnFirstOfReadBack) != 0;
        TCorner& K = *T.GetCorner(I);
        K.X = N->X, K.Y = N->Y;
        K.Via = N->Via;
        K.Flags = N->KeepFlags;
        K.Layer = PastCurrent || Waiting ? 0 : N->Layer;
        K.Width = Waiting ? 0 : N->Width;
        // Set after the corner is filled, so the current node's own corner keeps its layer and the
        // zeros begin with the node after it.
        if (N == Current) PastCurrent = true;
    }
    // The last node is written apart from the loop and keeps its own layer and width, even when
    // the loop stopped at the corner limit and nodes in between were left out.
    TCorner& K = *T.GetCorner(I);
    K.X = Last->X, K.Y = Last->Y;
    K.Width = Last->Width;
    K.Via = Last->Via;
    K.Layer = Last->Layer;
    K.Flags = Last->KeepFlags;
    // The shadows are refreshed after the last corner has changed and before the trace is stored,
    // so that they match the corners.
    T.Corners->RefreshAllShadows();
    Store.PutTrace(Committed->ConnectionIndex, 0, T);
}

}  // namespace trazelle::autoroute
