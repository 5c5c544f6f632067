// The walk that clears an axis-parallel segment of the path in hand.
//
// A path read back from the search passes between obstacles only topologically: its segments,
// once given their real width, may still touch pins, obstacles or other traces. The walk moves
// the segment's start node on the minimum grid toward the segment's far coordinate; where an
// obstacle is in the way it walks the path round it (a box, a 45-degree segment or an octagon
// round a circular pad), and it pushes the traces of other connections aside where the push
// engine can. Every accepted move is written at once into the alternate database as the
// connection's tentative trace, so that the pushes and probes of the following steps see the
// path where it now is.
//
// The walk is written for a vertical segment (x fixed, y moving); with the axis flag set every
// point is read and written with x and y exchanged, so that a horizontal segment is walked the
// same way. The geometry of the detours below works in that walk frame.
#pragma once

#include "autoroute/PathNodes.h"
#include "autoroute/PathThreader.h"
#include "autoroute/SegmentGeometry.h"
#include "model/base/BaseType.h"

#include <memory>

namespace trazelle::autoroute {

class TAlternateDatabase;
class TPushLean;
class TTrace;

// Walk sides: pass obstacles on their larger-x side (1) or on their smaller-x side (2).
inline constexpr Integer wsNone = 0;
inline constexpr Integer wsLarger = 1;
inline constexpr Integer wsSmaller = 2;

struct TWalkBox {
    Integer XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

// The box with its left and bottom floored and its right and top ceiled onto the grid.
TWalkBox SnapBoxOutward(const TWalkBox& Box, Integer Grid);

// The side on which the walk passes an obstacle whose extent across the walk line is
// [MinX, MaxX]: an obstacle wholly on one side of the walk line is passed on its side toward
// the walk line (one wholly at larger x on its smaller-x side); otherwise the side of the walk
// line toward the far point of the remembered segment; on a tie the side chosen before (wsNone
// when none was).
Integer ChooseWalkSide(Integer WalkX, Integer MinX, Integer MaxX, Integer RememberedFarX, Integer PreviousSide);

// The four legs of the detour round a box (already on the grid): along the walk line to the
// entry side, across to the detour line, along it to the exit side and back to the walk line.
struct TBoxDetour {
    Integer Entry = 0;  // y of the box side first met in the direction of travel
    Integer Line = 0;  // x of the detour line
    Integer Exit = 0;  // y of the opposite side
};
TBoxDetour BoxDetour(const TWalkBox& Box, Integer Side, bool Increasing);

// The offset along the walk line at which the detour round a 45-degree obstacle of the given
// clear half width (its half width, the clearance and half the path width) turns off.
Integer DiagonalDetourOffset(Integer ClearHalfWidth);

// The octagon on the grid round a circle of radius E (the pad's radius, the clearance and half
// the path width) about C, on the walk's side: the points the walk visits after the walk line,
// each segment between consecutive points at least E from C, the last back on the walk line
// beyond the circle. Count is 0 when the walk line misses the octagon on that side.
struct TCircleDetour {
    Integer Entry = 0;  // y at which the walk leaves the walk line
    TGridPoint Points[6];
    Integer Count = 0;
};
TCircleDetour CircleDetour(Integer WalkX, Integer FromY, Integer CX, Integer CY, Integer E, Integer Side,
                           bool Increasing, Integer Grid);

// A swath that is free only when nothing lies in it: what the walk does without a push engine.
Integer ProbeOnlySwath(const TClearanceProbes& Probes, Integer X, Integer Y1, Integer Y2, TProbeHit* Out, bool SwapXY,
                       Integer Flags, Integer Extent, Integer Direction, TZeltaPrimitive* Pusher, Integer HalfWidth,
                       Integer Layer, Integer Kind);

// The walk's answers.
inline constexpr Integer wkFailed = 0;
inline constexpr Integer wkReached = 1;
inline constexpr Integer wkReachedDirect = 2;  // reached only through the direct attempt

struct TWalkResult {
    TPathNode* Node = nullptr;  // the current node at the end
    Integer Status = wkFailed;
};

// What stopped a move: the blocking hit, or a hard failure (a limit, a stop request, a push cut
// short) that no detour can help.
struct TMoveStatus {
    bool Hard = false;
    bool HasHit = false;
    TProbeHit Hit;
};

class TPathWalk {
public:
    TPathWalk(const TClearanceProbes& AProbes, TAlternateDatabase& AStore);
    ~TPathWalk();
    TPathWalk(const TPathWalk&) = delete;
    TPathWalk& operator=(const TPathWalk&) = delete;

    // the push engine (not owned; without one a swath is free only when nothing is in it)
    TPushLean* Pusher = nullptr;
    // a stop request or an engine failure ends every step (not owned, optional)
    const Cardinal* AbortFlags = nullptr;

    static constexpr Integer PassLimit = 49;
    static constexpr Integer RetryLimit = 3;
    static constexpr Integer DiagonalPassLimit = 99;
    // the most corners the tentative trace takes before the path's last node
    static constexpr Integer TentativeCornerLimit = 996;

    // Walks the node from (X, Y) to (X, Target) (x and y exchanged with Axis), round what is in
    // the way; every accepted move is the connection's tentative trace at once.
    TWalkResult WalkNodeToCoordinate(TPathNodeList& APath, const TPathGrids& AGrids, TPathNode* Node, Integer X,
                                     Integer Y, bool Axis, Integer Target);
    void ResetWalkState();

    // ---- the walk state ----
    TPathNode* Current = nullptr;
    bool Increasing = false;
    Integer Side = wsNone;
    bool Moved = false;
    bool DirectTried = false;
    // the node after the current one and the node after that (or the first point again)
    TGridPoint Remembered[2];
    // a leg ended on the remembered segment: the path has joined its continuation
    bool Joined = false;

private:
    bool Stopped() const;
    // A hard failure of the step (after the silent warning, when one is given).
    static bool Refuse(TMoveStatus& S, Integer Warning);
    // Takes the chosen side; none is a hard failure.
    bool TakeSide(Integer Chosen, TMoveStatus& S);
    static TWalkBox GrownBox(const TSegment& H, Integer Grow);
    TGridPoint At(const TPathNode* N, bool Ax) const;
    void RememberSegment();
    Integer PushSwath(bool Ax, Integer X, Integer Y1, Integer Y2, TMoveStatus& S, Integer Flags, Integer Extent,
                      Integer Direction, Integer HalfWidth, Integer Kind);
    bool MoveCurrentNodeTo(TGridPoint P, bool Ax, TMoveStatus& S);
    bool ClearToCoordVert(bool Ax, Integer X, Integer From, Integer To, TMoveStatus& S);
    bool ClearToCoordDiagonal(TGridPoint T, TMoveStatus& S);
    bool WalkAroundObstacle(TMoveStatus& S);
    bool WalkAroundBox(TWalkBox Box, TMoveStatus& S);
    bool WalkAroundSegment(TMoveStatus& S);
    bool WalkAroundDiagonal(TMoveStatus& S);
    bool WalkAroundCircle(TGridPoint Centre, Integer Radius, TMoveStatus& S);
    bool WalkAroundPointObject(TMoveStatus& S);
    // A leg of a detour: to P, or only as far as the remembered segment when the move meets it.
    bool Leg(TGridPoint P, TMoveStatus& S);
    void MoveCurrentNode(TGridPoint P, bool Ax);
    bool MeetsRememberedSegment(TGridPoint P, bool Ax, TGridPoint& Meet) const;
    void UpdateAlt();
    // the hit in the walk frame
    TSegment HitSegment(const TProbeHit& Hit) const;
    Integer ClearHalfWidth(const TProbeHit& Hit) const;

    const TClearanceProbes& Probes;
    TAlternateDatabase& Store;
    TPathNodeList* Path = nullptr;
    TPathConnection Connection;
    TPathGrids Grids;
    bool Axis = false;
    Integer WalkX = 0;
    Integer Target = 0;
    std::unique_ptr<TTrace> Tentative;
};

}  // namespace trazelle::autoroute
