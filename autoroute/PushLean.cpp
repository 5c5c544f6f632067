/*
 * Moves tentative traces out of the way of a trace or via that needs room. PushSwath probes a
 * rectangle and hands a trace found in it to PushConn, which edits a working copy, vias first and
 * then segments, and stores it when the push succeeds. Clearing the new place of a moved piece
 * calls PushSwath again, so pushes nest, with one push record per depth. The geometry steps handle
 * pushes along x; a push along y runs the same code with x and y exchanged. AttachPushEngine must
 * have run, and the caller must have an alternate level open, or PushSwath answers as cut short.
 */
#include "autoroute/PushLean.h"

#include "autoroute/PathThreader.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace trazelle::autoroute {

namespace {

// Sums are formed in 64 bits and brought back here, so coordinates near the limit saturate instead
// of wrapping: 2147483600 + 100 gives 2147483647. The range is symmetric, which lets a result be
// negated without overflow.
Integer Clamp32(std::int64_t V) { return static_cast<Integer>(std::clamp<std::int64_t>(V, -2147483647, 2147483647)); }

bool IsVertical(const TCorner& A, const TCorner& B) { return A.X == B.X; }
bool IsHorizontal(const TCorner& A, const TCorner& B) { return A.Y == B.Y; }
// A zero-length segment is not diagonal, but it counts as both vertical and horizontal. The
// differences are taken in 64 bits so that far apart corners cannot overflow. (0,0) to (5,-5) is
// diagonal, (0,0) to (5,4) is not.
bool IsDiagonal(const TCorner& A, const TCorner& B) {
    return A.X != B.X && std::abs(std::int64_t{A.X} - B.X) == std::abs(std::int64_t{A.Y} - B.Y);
}
bool IsKept(const TCorner& C) { return (C.Flags & cfAnyHeld) != 0; }

// Places the corner at (x, y), a plain corner of the segment's layer and width.
void PlaceCorner(TCorner& C, Integer X, Integer Y) {
    // Layer and width are not set here; the corner keeps what it had from the insertion, and
    // callers that need other values set them afterwards.
    C.SetX(X);
    C.SetY(Y);
    C.SetVia(nullptr);
}

}  // namespace

// The result may be compared but never dereferenced. Code that reads a hit's primitive must test
// IsPushCutShort first, as ShoveSegment does before it looks at Kind.
TZeltaPrimitive* PushCutShortMarker() {
    // the engine's answer for a push cut short: the primitive "1", never a real object
    return reinterpret_cast<TZeltaPrimitive*>(std::uintptr_t{1});
}

TPushLean::TPushLean() = default;

TPushLean::~TPushLean() { FreePushRecords(); }

void TPushLean::CreatePushRecords(TRoutingMap& AMap) {
    Map = &AMap;
    // The records live in the map's heap, so they stay usable while the heap generation is the
    // same. After a change the old pointer is dropped without being freed, and with no heap
    // Records stays null, which makes PushSwath refuse.
    if (Records && RecordsHeap == AMap.HeapGeneration()) return;
    Records = nullptr;
    RecordsHeap = AMap.HeapGeneration();
    if (!AMap.Heap()) return;
    void* Block = AllocRouterBlock(AMap.Heap(), sizeof(TPushRecord) * PushRecordCount);
    Records = static_cast<TPushRecord*>(Block);
    for (Integer I = 0; I < PushRecordCount; ++I) {
        if (!Traces[2 * I]) Traces[2 * I] = std::make_unique<TTrace>();
        if (!Traces[2 * I + 1]) Traces[2 * I + 1] = std::make_unique<TTrace>();
        TPushRecord* R = new (&Records[I]) TPushRecord();
        R->Trace = Traces[2 * I].get();
        R->Backup = Traces[2 * I + 1].get();
        // the working trace goes to the store, which fills in shadows of its own, and the backup
        // only back into the working trace: neither needs shadows
        R->Trace->ShadowsUnused = R->Backup->ShadowsUnused = true;
    }
    ResetPushState();
}

void TPushLean::FreePushRecords() {
    // the records' memory goes with the map's heap; their working traces go here
    Records = nullptr;
    RecordsHeap = 0;
    Map = nullptr;
    // The records point at these traces, which is why Records is already null when they go.
    for (auto& T : Traces) T.reset();
    StackDepth = 0;
}

void TPushLean::ResetPushState() {
    StackDepth = 0;
    Countdown = 10;
}

bool TPushLean::StopRequested() const {
    return AbortFlags && (*AbortFlags & (MapStopRequested | MapEngineFailure)) != 0;
}

// Tests a line for the pushed trace, using the half width last set in the record. SetSegmentGap
// must therefore have run for the segment concerned.
bool TPushLean::IsClear(const TPushRecord& R, Integer X1, Integer Y1, Integer X2, Integer Y2, bool SwapXY) const {
    return Probes->IsSegmentClear(X1, Y1, X2, Y2, R.Layer, R.PushedHalfWidth, pkSegment, R.Pushed, SwapXY);
}

// ---- PushSwath ------------------------------------------------------------------------------------

Integer TPushLean::PushSwath(Integer X, Integer Y1, Integer Y2, TProbeHit* Out, bool SwapXY, Integer Flags,
                             Integer Extent, Integer Direction, TZeltaPrimitive* Pusher, Integer PusherHalfWidth,
                             Integer Layer, Integer PusherKind) {
    // The marker lets the caller tell a push that was given up from one that met a real obstacle;
    // both return 0.
    const auto CutShort = [Out] {
        if (Out) {
            *Out = TProbeHit{};
            Out->Primitive = PushCutShortMarker();
        }
        return 0;
    };
    // a push changes tentative routes only: it needs a level of the caller's to work in
    if (!Records || !Probes || !Alternates || StackDepth >= PushRecordCount || Alternates->GetLevel() <= 0)
        return CutShort();
    // The guard gives the depth back on each return path. A released record keeps its contents,
    // and PushConn relies on that when it reuses the route stored last by the same record.
    TPushRecord& R = Records[StackDepth++];
    struct TRelease {
        Integer& Depth;
        ~TRelease() { --Depth; }
    } Release{StackDepth};

    DirectionSet Sides = 0;
    if (Direction == 1)
        Sides = sideRight;
    else if (Direction == -1)
        Sides = sideLeft;
    else
        RouterTrace(9542101);
    if (Flags & psBothSides) Sides |= sideUp | sideDown;

    R.Direction = static_cast<SmallInt>(Direction);
    R.Extent = Extent;
    R.Layer = static_cast<Byte>(Layer);
    R.SwapXY = SwapXY;
    R.XLeft = R.XRight = X;
    // The caller may give the two y values in either order; the later tests rely on YLow <= YHigh.
    R.YLow = std::min(Y1, Y2);
    R.YHigh = std::max(Y1, Y2);
    R.Pusher = Pusher;
    R.PusherKind = PusherKind;
    R.PusherHalfWidth = PusherHalfWidth;
    R.Pushed = nullptr;
    // An extent of 0 leaves XLeft equal to XRight, so the swath is a plain line. The pin detour
    // uses this to clear a line without sweeping.
    if (Extent > 0)
        R.XRight = Clamp32(std::int64_t{X} + Extent);
    else
        R.XLeft = Clamp32(std::int64_t{X} + Extent);
    const Integer Geometry = (Flags & (psBorderUp | psBorderDown)) | 1;
    const Integer XEnd = Clamp32(std::int64_t{X} + Extent);

    // whatever this swath moves is kept only when the swath ends free
    TAlternateLevel Level(*Alternates);
    // Moving one trace can uncover another conflict behind it, or leave the same trace still too
    // near, so the swath is probed again after each successful push. The limit ends the case where
    // the probes never come back free.
    for (Integer Probe = 0; Probe < PushProbeLimit; ++Probe) {
        R.Hit = TProbeHit{};
        const bool Found = Probes->FindFirstSegmentConflict(X, R.YLow, XEnd, R.YHigh, Layer, PusherHalfWidth,
                                                            PusherKind, Geometry, Pusher, SwapXY, Sides, &R.Hit);
        if (!Found) {
            if (Out) *Out = TProbeHit{};
            Level.Keep();
            return 1;
        }
        if (StopRequested()) return CutShort();
        // A conflict of any other kind, or a trace that PushConn could not move, falls through and
        // is reported to the caller as the obstacle.
        if (R.Hit.TraceConflict == 1 && R.Hit.Primitive && R.Hit.Primitive->Kind == rkTrace) {
            R.Pushed = R.Hit.Primitive;
            if (PushConn(R)) continue;
        }
        // Setting the marker before the next line matters: MarkPushBlockedEdge ignores a cut-short
        // hit, so a stop request leaves no blocked mark on the edge.
        if (StopRequested()) R.Hit.Primitive = PushCutShortMarker();
        if (PusherKind == pkSegment) MarkPushBlockedEdge(R.Hit, Direction, SwapXY);
        if (Out) *Out = R.Hit;
        return 0;
    }
    RouterWarning(9542102);
    return CutShort();
}

// ---- pushConn -------------------------------------------------------------------------------------

void TPushLean::SetSegmentGap(TPushRecord& R, Integer Index) const {
    // The gap is measured from centre line to centre line: pusher half width 5, clearance 8 and a
    // pushed width of 10 give 5 + 8 + 5 = 18. R.Clearance must already be set, and the gap is
    // taken anew for each segment because widths may differ along a trace.
    const TCorner& C = *R.Trace->GetCorner(Index);
    R.PushedHalfWidth = C.Width / 2;
    R.Gap = Clamp32(std::int64_t{R.PusherHalfWidth} + R.Clearance + R.PushedHalfWidth);
}

// A cheap box test comes before the distance. The box is widened by the gap on the side pushed
// towards but not behind the start: pushing right with XLeft 100, XRight 140 and gap 18 it spans x
// 100 to 158, so a vertical at 95 is ignored. A distance equal to the gap counts as clear.
bool TPushLean::SegmentInTheWay(const TPushRecord& R, Integer Index) const {
    const TCorner& A = *R.Trace->GetCorner(Index);
    const TCorner& B = *R.Trace->GetCorner(Index + 1);
    if (A.Layer != R.Layer) return false;
    const std::int64_t G = R.Gap;
    const std::int64_t Lo = R.Direction == -1 ? std::int64_t{R.XLeft} - G : R.XLeft;
    const std::int64_t Hi = R.Direction == -1 ? std::int64_t{R.XRight} : std::int64_t{R.XRight} + G;
    if (std::max(A.X, B.X) < Lo || std::min(A.X, B.X) > Hi) return false;
    if (std::max(A.Y, B.Y) + G < R.YLow || std::min(A.Y, B.Y) - G > R.YHigh) return false;
    return SegmentToRectangleDistance(A.X, A.Y, B.X, B.Y, R.XLeft, R.YLow, R.XRight, R.YHigh, Grid) < R.Gap;
}

// Lets a step written for one orientation serve the opposite one. With 5 corners, segment 1
// becomes segment 5 - 2 - 1 = 2 of the reversed trace. The trace is turned back whether or not the
// step succeeds.
bool TPushLean::OnTheReversed(TPushRecord& R, Integer Index, bool (TPushLean::*Step)(TPushRecord&, Integer)) {
    TTrace& T = *R.Trace;
    T.Reverse();
    const bool Done = (this->*Step)(R, T.GetCornerCount() - 2 - Index);
    T.Reverse();
    return Done;
}

// A false result fails the push of the whole trace. True with Acted false means the segment is
// left as it is and the pass goes on; true with Acted true means the corners changed and indexes
// held by the caller are stale.
bool TPushLean::DealWithSegment(TPushRecord& R, Integer I, bool& Acted) {
    TTrace& T = *R.Trace;
    const Integer N = T.GetCornerCount();
    const TCorner& A = *T.GetCorner(I);
    const TCorner& B = *T.GetCorner(I + 1);
    Acted = true;
    if (IsKept(A) && IsKept(B)) return false;
    if (IsVertical(A, B)) {
        if (A.Y < B.Y) return ShoveSegment(R, I);
        if (A.Y > B.Y) return OnTheReversed(R, I, &TPushLean::ShoveSegment);
        return false;
    }
    if (IsDiagonal(A, B)) {
        if (A.X < B.X) return PushLeaning(R, I);
        return OnTheReversed(R, I, &TPushLean::PushLeaning);
    }
    // along the direction: the perpendicular piece after it may be what is in the way
    if (I + 2 < N) {
        // The vertical piece from B to C is shoved instead of the segment itself. If it lies
        // behind the start of the swath nothing is done. The gap is recomputed before the shove
        // because this piece may have another width.
        const TCorner& C = *T.GetCorner(I + 2);
        if (IsVertical(B, C) && B.Layer == R.Layer && B.Y != C.Y &&
            SegmentToRectangleDistance(B.X, B.Y, C.X, C.Y, R.XLeft, R.YLow, R.XRight, R.YHigh, Grid) < R.Gap) {
            const bool NotPast = R.Direction == -1 ? B.X <= R.XRight : B.X >= R.XLeft;
            if (!NotPast) {
                Acted = false;
                return true;
            }
            SetSegmentGap(R, I + 1);
            if (B.Y < C.Y) return ShoveSegment(R, I + 1);
            return OnTheReversed(R, I + 1, &TPushLean::ShoveSegment);
        }
    }
    // What remains are loose ends, where the neighbouring piece has layer 0. When the segment lies
    // wholly past the far side of the swath and its loose end is the one nearer to it, that end is
    // drawn back towards the other corner.
    const auto Beyond = [&R](Integer X) { return R.Direction == -1 ? X <= R.XLeft : X >= R.XRight; };
    const std::int64_t Ahead = (std::int64_t{A.X} - B.X) * R.Direction;
    const bool BothBeyond = Beyond(A.X) && Beyond(B.X);
    if (I + 2 < N && B.Layer == 0 && Ahead >= 1) {
        if (BothBeyond) return LeanCorner(R, I);
    } else if (I > 0 && T.GetCorner(I - 1)->Layer == 0 && -Ahead >= 1) {
        if (BothBeyond) return OnTheReversed(R, I, &TPushLean::LeanCorner);
    }
    Acted = false;
    return true;
}

// Returns true only after a changed route has been put in the store. On failure the working trace
// may be left half edited, which does no harm because it is not stored and is fetched again next
// time.
bool TPushLean::PushConn(TPushRecord& R) {
    // Messages are polled on each tenth call, counted across all nesting depths.
    if (--Countdown <= 0) {
        Countdown = 10;
        if (Poll && Poll()) return false;
    }
    if (StopRequested()) return false;
    auto* P = dynamic_cast<TTrace*>(R.Pushed);
    if (!P || P->HasKeptCorner()) return false;
    TTrace& T = *R.Trace;
    // the working trace still holds the route this record stored last when nothing changed in
    // the store since; whatever happens below, it is taken as not holding it any longer
    const bool Holds = R.StoredConnection != 0 && R.StoredConnection == P->ConnectionIndex &&
                       R.StoredRevision == Alternates->GetRevision();
    R.StoredConnection = 0;
    if (!Holds) Alternates->GetTrace(P->ConnectionIndex, T);
    if (T.HasKeptCorner()) return false;
    TConnectionMapRecord* Record = Conflicts ? Conflicts->RecordOf(P) : nullptr;
    // A trace already being moved at an outer depth must not be pushed again from an inner one, or
    // pushes could chase each other in a circle. The guard below clears the flag on the early
    // returns.
    if (Record && (Record->Flags & cmPushing)) return false;
    if (Record) Record->Flags |= cmPushing;
    struct TClearPushing {
        TConnectionMapRecord* Record;
        ~TClearPushing() {
            if (Record) Record->Flags &= ~cmPushing;
        }
    } ClearPushing{Record};

    // Simplify changes nothing on a trace it left as it is, and exchanging x and y changes
    // nothing of what it looks at: the trace is simplified again only after it was moved.
    if (!Holds) T.Simplify();
    bool Simplified = true;
    // From here to the exchange back, x is the direction of the push, so the steps need to know
    // only its sign.
    if (R.SwapXY) T.SwapXY();
    bool Changed = false, Failed = false;
    R.Clearance = GetRouterPrimitivesClearance(P, R.Pusher);

    // vias first
    for (Integer I = 0; I < T.GetCornerCount() && !Failed; ++I) {
        if (!T.GetCorner(I)->Via) continue;
        if (ViaClearOfSwath(R, I)) continue;
        if (!PushVia(R, I)) {
            Failed = true;
            break;
        }
        // PushVia left the via at its new place with a corner beyond it. Skipping ahead keeps the
        // same via from being tested again here, so it moves one PushStep per call; if that is not
        // enough, the next probe in PushSwath brings the trace back.
        Changed = true;
        Simplified = false;
        // the via now stands on the first copy
        ++I;
    }

    // then the segments, pass by pass
    for (Integer Pass = 0; !Failed; ++Pass) {
        // A pass changes at most one segment and then starts over, because the step and Simplify
        // shift the corner indexes. The limit stops a trace that keeps being found in the way.
        if (Pass >= PushPassLimit) {
            RouterWarning(9542103);
            Failed = true;
            break;
        }
        if (!Simplified) T.Simplify();
        Simplified = true;
        bool ActedThisPass = false;
        for (Integer I = 0; I + 1 < T.GetCornerCount(); ++I) {
            if (StopRequested()) {
                Failed = true;
                break;
            }
            if (T.GetCorner(I)->Layer != R.Layer) continue;
            SetSegmentGap(R, I);
            if (!SegmentInTheWay(R, I)) continue;
            bool Acted = false;
            if (!DealWithSegment(R, I, Acted)) {
                Failed = true;
                break;
            }
            if (Acted) {
                Changed = true;
                Simplified = false;
                ActedThisPass = true;
                break;
            }
        }
        if (!ActedThisPass) break;
    }

    // The guard is disarmed and the flag cleared by hand, so that the flag is already off when the
    // costs are compared and the trace is stored.
    ClearPushing.Record = nullptr;
    if (Record) Record->Flags &= ~cmPushing;
    if (!Changed || Failed) return false;
    // The store and the cost comparison work in the real axes, so the exchange is undone first.
    if (R.SwapXY) T.SwapXY();
    if (Conflicts && !Conflicts->ConflictCostNotWorse(P, T)) return false;
    if (StopRequested()) return false;
    if (!Simplified) T.Simplify();
    Alternates->PutTrace(P->ConnectionIndex, 0, T);
    // The working trace now equals the stored route. The revision is read after PutTrace, so that
    // any later change in the store shows as a different number and forces a new fetch.
    R.StoredConnection = P->ConnectionIndex;
    R.StoredRevision = Alternates->GetRevision();
    if (Record) Record->Flags |= cmPushedMarks;
    return true;
}

// ---- ShoveSegment ---------------------------------------------------------------------------------

void TPushLean::LowerJog(TPushRecord& R, Integer J, Integer X0) {
    TTrace& T = *R.Trace;
    const Integer Y = T.GetCorner(J)->Y;
    // Below the limit the segment keeps its lower part and steps aside at the limit: with x0 100,
    // NewX 158 and LowLimit 20, a corner at (100,0) is followed by (100,20) and (158,20). A corner
    // at or above the limit steps aside at its own height, with one new corner.
    if (Y < R.LowLimit) {
        T.InsertCorners(J, 2);
        PlaceCorner(*T.GetCorner(J + 1), X0, R.LowLimit);
        PlaceCorner(*T.GetCorner(J + 2), R.NewX, R.LowLimit);
    } else {
        T.InsertCorners(J, 1);
        PlaceCorner(*T.GetCorner(J + 1), R.NewX, Y);
    }
}

void TPushLean::UpperJog(TPushRecord& R, Integer J, Integer X0) {
    TTrace& T = *R.Trace;
    const Integer Y = T.GetCorner(J)->Y;
    // The mirror of LowerJog, inserting before corner J so that the old upper corner stays where
    // it was: with HighLimit 60, (100,90) is preceded by (158,60) and (100,60).
    if (Y > R.HighLimit) {
        T.InsertCorners(J - 1, 2);
        PlaceCorner(*T.GetCorner(J), R.NewX, R.HighLimit);
        PlaceCorner(*T.GetCorner(J + 1), X0, R.HighLimit);
    } else {
        T.InsertCorners(J - 1, 1);
        PlaceCorner(*T.GetCorner(J), R.NewX, Y);
    }
}

// Moves the corner itself along the line of the previous piece, so no jog is added and the slope
// is kept. Pushing right to 120 with the previous corner at (130,10), (100,40) slides to (120,20).
// Slopes other than horizontal and 45 degrees are refused unless the previous piece has no layer.
// LowLimit follows the corner, since it bounds the stretch cleared afterwards.
bool TPushLean::LowerSlide(TPushRecord& R, Integer J) {
    TTrace& T = *R.Trace;
    if (J <= 0) return false;
    TCorner& C = *T.GetCorner(J);
    const TCorner& Prev = *T.GetCorner(J - 1);
    const Integer Step = std::abs(R.NewX - C.X);
    Integer NewY = C.Y;
    if (Prev.Layer != 0 && !IsHorizontal(Prev, C)) {
        if (!IsDiagonal(Prev, C)) return false;
        const std::int64_t DX = (std::int64_t{C.X} - Prev.X) * R.Direction;
        if (DX == std::int64_t{C.Y} - Prev.Y)
            NewY = Clamp32(std::int64_t{C.Y} + Step);
        else if (DX == std::int64_t{Prev.Y} - C.Y)
            NewY = Clamp32(std::int64_t{C.Y} - Step);
        else
            return false;
    }
    C.SetX(R.NewX);
    C.SetY(NewY);
    R.LowLimit = NewY;
    return true;
}

// Works like LowerSlide on the piece after the corner, but stops at the height of the next corner.
// From (100,40) towards (110,50) with NewX 158, y would be 98 and is held at 50.
bool TPushLean::UpperSlide(TPushRecord& R, Integer J) {
    TTrace& T = *R.Trace;
    if (J + 1 >= T.GetCornerCount()) return false;
    TCorner& C = *T.GetCorner(J);
    const TCorner& Next = *T.GetCorner(J + 1);
    const Integer Step = std::abs(R.NewX - C.X);
    Integer NewY = C.Y;
    if (C.Layer != 0 && !IsHorizontal(C, Next)) {
        if (!IsDiagonal(C, Next)) return false;
        const std::int64_t DX = (std::int64_t{Next.X} - C.X) * R.Direction;
        if (DX == std::int64_t{Next.Y} - C.Y)
            NewY = std::min(Clamp32(std::int64_t{C.Y} + Step), Next.Y);
        else if (DX == std::int64_t{C.Y} - Next.Y)
            NewY = std::max(Clamp32(std::int64_t{C.Y} - Step), Next.Y);
        else
            return false;
    }
    C.SetX(R.NewX);
    C.SetY(NewY);
    R.HighLimit = NewY;
    return true;
}

// Moves a vertical segment, running upwards, past the far side of the swath, joins its ends to the
// rest of the trace, and then clears the new place by a nested push. If a pin blocks that place, a
// way round the pad is tried instead. A false result can leave the trace edited.
bool TPushLean::ShoveSegment(TPushRecord& R, Integer I) {
    TTrace& T = *R.Trace;
    const Integer N = T.GetCornerCount();
    if (I < 0 || I + 1 >= N) return false;
    {
        const TCorner& A = *T.GetCorner(I);
        const TCorner& B = *T.GetCorner(I + 1);
        if (!IsVertical(A, B) || A.Y >= B.Y) {
            RouterTrace(9542111);
            return false;
        }
        if (!IsMultipleOf(A.X, Grid) || !IsMultipleOf(A.Y, Grid) || !IsMultipleOf(B.Y, Grid)) return false;
    }
    // the backup is only compared with the trace or copied back into it: its shadows are
    // never looked at
    T.CopyRouteTo(*R.Backup);
    const Integer X0 = T.GetCorner(I)->X;
    R.OldX = X0;
    const Integer G = R.Gap;
    // The target is the far side plus the gap, increased by what the grid-snapped distance falls
    // short, and rounded away from the swath. With XRight 140, gap 18, grid 5 and no shortfall,
    // 158 becomes 160. Rounding the other way would eat into the clearance.
    if (R.Direction == -1) {
        Integer NX = Clamp32(std::int64_t{R.XLeft} - G);
        const Integer D = GridSnappedDistance(NX, 0, R.XLeft, 0, Grid);
        if (D < G) NX = Clamp32(std::int64_t{NX} - (G - D));
        R.NewX = FloorToGrid(NX, Grid);
    } else {
        Integer NX = Clamp32(std::int64_t{R.XRight} + G);
        const Integer D = GridSnappedDistance(NX, 0, R.XRight, 0, Grid);
        if (D < G) NX = Clamp32(std::int64_t{NX} + (G - D));
        R.NewX = CeilToGrid(NX, Grid);
    }
    R.LowLimit = FloorToGrid(Clamp32(std::int64_t{R.YLow} - G), Grid);
    R.HighLimit = CeilToGrid(Clamp32(std::int64_t{R.YHigh} + G), Grid);

    // the lower end
    Integer Upper = I + 1;
    // An end below the limit can stay and gets a jog. Otherwise the end lies beside the swath: the
    // first corner of the trace cannot move, a previous piece coming from behind or straight below
    // is extended by a jog, and one coming from ahead is followed by sliding, which avoids
    // doubling back over it.
    if (T.GetCorner(I)->Y < R.LowLimit) {
        LowerJog(R, I, X0);
    } else {
        if (I == 0) return false;
        const TCorner& Prev = *T.GetCorner(I - 1);
        if (Prev.Layer != 0) {
            if (Prev.Layer != R.Layer) return false;
            if ((std::int64_t{X0} - Prev.X) * R.Direction >= 0)
                LowerJog(R, I, X0);
            else if (!LowerSlide(R, I))
                return false;
        } else if (!LowerSlide(R, I)) {
            return false;
        }
    }
    // The upper corner moved up by the number of corners inserted below it: 1 or 2 for a jog, none
    // for a slide.
    Upper += T.GetCornerCount() - N;

    // the upper end
    const Integer M = T.GetCornerCount();
    if (T.GetCorner(Upper)->Y > R.HighLimit) {
        UpperJog(R, Upper, X0);
    } else if (Upper + 1 >= M) {
        return false;
    } else {
        const TCorner& U = *T.GetCorner(Upper);
        if (U.Layer != 0) {
            if (U.Layer != R.Layer) return false;
            // When the next corner is the last of the trace a jog is used in any case, which
            // leaves both corners in place.
            if (Upper + 2 == M || (std::int64_t{X0} - T.GetCorner(Upper + 1)->X) * R.Direction >= 0)
                UpperJog(R, Upper, X0);
            else if (!UpperSlide(R, Upper))
                return false;
        } else if (!UpperSlide(R, Upper)) {
            return false;
        }
    }

    // the new position is cleared in turn
    TProbeHit Hit;
    // The nested push sweeps the whole strip from the old x to the new one, with the pushed trace
    // now acting as the pusher.
    if (PushSwath(R.OldX, R.LowLimit, R.HighLimit, &Hit, R.SwapXY, 0, R.NewX - R.OldX, R.Direction, R.Pushed,
                  R.PushedHalfWidth, R.Layer, pkSegment))
        return true;
    if (IsPushCutShort(Hit) || !Hit.Primitive || Hit.Primitive->Kind != rkPin) return false;
    if (!PlanPinDetour(R, Hit.Primitive)) return false;
    R.Backup->CopyTo(T);
    if (!DetourAroundPin(R, I) && !DetourAroundPinWithJogs(R, I)) return false;
    // An unchanged trace would count as a move and send PushConn round again for nothing, so it is
    // a failure.
    return !T.SameAs(*R.Backup);
}

// ---- Pin detours ----------------------------------------------------------------------------------

bool TPushLean::PlanPinDetour(TPushRecord& R, TZeltaPrimitive* Pin) {
    // Works out a box round the pad, large enough for the trace's half width and clearance, and
    // clears three of its sides. Pads at angles other than quarter turns are refused, as the box
    // would not fit them, and so is a pin that already has a route on this layer.
    auto* ZPin = dynamic_cast<TZeltaPin*>(Pin);
    TPad* Pad = ZPin ? ZPin->GetPad() : nullptr;
    if (!Pad || PinHasRouteOnLayer(*Alternates, *Pin, R.Layer)) return false;
    const TPadRouteData D = GetPadRouteData(*Pad, R.Layer);
    const double Quarter = std::fmod(std::fabs(D.Rotation), 90.0);
    if (Quarter > 1e-9 && 90.0 - Quarter > 1e-9) return false;
    // Adding 45 degrees keeps tiny rounding errors away from the boundaries: 90 gives 135 and 270
    // gives 315, which is 135 after the remainder, so both exchange the sizes; 180 gives 45 and
    // does not.
    const bool Turned = std::fmod(std::fabs(D.Rotation) + 45.0, 180.0) >= 90.0;
    Integer CX = D.X, CY = D.Y, SX = Turned ? D.YSize : D.XSize, SY = Turned ? D.XSize : D.YSize;
    if (R.SwapXY) {
        std::swap(CX, CY);
        std::swap(SX, SY);
    }
    const std::int64_t Left = std::int64_t{CX} - SX / 2, Right = std::int64_t{CX} + SX / 2;
    const std::int64_t Bottom = std::int64_t{CY} - SY / 2, Top = std::int64_t{CY} + SY / 2;
    const Integer A = GetRouterPrimitivesClearance(R.Pushed, Pin);
    const Integer W = R.PushedHalfWidth;
    const Integer B = FloorToGrid(Clamp32(Bottom - W - A), Grid);
    const Integer Tp = CeilToGrid(Clamp32(Top + W + A), Grid);
    Integer Far = CeilToGrid(Clamp32(Right + W + A), Grid);
    Integer Near = FloorToGrid(Clamp32(Left - W - A), Grid);
    // Far is the side in the direction of the push and Near the opposite one, so they change
    // places for a push to the left.
    if (R.Direction == -1) {
        Far = FloorToGrid(Clamp32(Left - W - A), Grid);
        Near = CeilToGrid(Clamp32(Right + W + A), Grid);
    }
    TZeltaPrimitive* P = R.Pushed;
    // the far side, then the bottom and the top, each pushed free and probed
    if (!PushSwath(Far, B, Tp, nullptr, R.SwapXY, 0, 0, R.Direction, P, W, R.Layer, pkSegment)) return false;
    if (!IsClear(R, Far, B, Far, Tp, R.SwapXY)) return false;
    // For the horizontal sides the axes are exchanged once more: the line's y is passed as x, and
    // -1 pushes downwards, 1 upwards. NewX still holds the position of the failed shove here, so
    // it must not be replaced by Far until both sides are done.
    if (!PushSwath(B, R.NewX, Far, nullptr, !R.SwapXY, 0, 0, -1, P, W, R.Layer, pkSegment)) return false;
    if (!IsClear(R, R.NewX, B, Far, B, R.SwapXY)) return false;
    if (!PushSwath(Tp, R.NewX, Far, nullptr, !R.SwapXY, 0, 0, 1, P, W, R.Layer, pkSegment)) return false;
    if (!IsClear(R, R.NewX, Tp, Far, Tp, R.SwapXY)) return false;
    R.LowLimit = B;
    R.HighLimit = Tp;
    R.NewX = Far;
    R.NearX = Near;
    return true;
}

// Replaces whatever lies between two vertical pieces, one below and one above the pad, by four
// corners round it. The tests come before the first edit, so after such a refusal the other detour
// can still work from the same trace and index.
bool TPushLean::DetourAroundPin(TPushRecord& R, Integer I) {
    TTrace& T = *R.Trace;
    const Integer N = T.GetCornerCount();
    if (I < 0 || I + 1 >= N) return false;
    // down to the first corner at or below the low limit, never below index 2, and up to the
    // first at or above the high limit, never the last corner; no via on the way
    Integer Low = I;
    while (T.GetCorner(Low)->Y > R.LowLimit) {
        if (T.GetCorner(Low)->Via) return false;
        --Low;
        if (Low < 2) return false;
    }
    Integer High = I + 1;
    while (T.GetCorner(High)->Y < R.HighLimit) {
        if (T.GetCorner(High)->Via) return false;
        ++High;
        if (High >= N - 1) return false;
    }
    if (Low < 2 || High >= N - 1) return false;
    // The new corners are placed at the x of these two pieces, which keeps the joins straight only
    // if both are vertical.
    if (!IsVertical(*T.GetCorner(Low), *T.GetCorner(Low + 1)) ||
        !IsVertical(*T.GetCorner(High - 1), *T.GetCorner(High)))
        return false;
    const Integer XLow = T.GetCorner(Low)->X, XHigh = T.GetCorner(High)->X;
    // the corners between the two pieces become the four of the way round the pad
    const Integer Between = High - Low - 1;
    // With Low 3 and High 5 one corner lies between and 3 are added; with Low 2 and High 9 there
    // are 6 and 2 are deleted.
    if (Between < 4 && !T.InsertCorners(Low, 4 - Between)) return false;
    if (Between > 4) T.DeleteCorners(Low + 1, Between - 4);
    for (Integer K = 1; K <= 4; ++K) {
        TCorner& C = *T.GetCorner(Low + K);
        C.SetLayer(R.Layer);
        C.SetWidth(T.GetCorner(Low)->Width);
        C.SetVia(nullptr);
    }
    PlaceCorner(*T.GetCorner(Low + 1), XLow, R.LowLimit);
    PlaceCorner(*T.GetCorner(Low + 2), R.NewX, R.LowLimit);
    PlaceCorner(*T.GetCorner(Low + 3), R.NewX, R.HighLimit);
    PlaceCorner(*T.GetCorner(Low + 4), XHigh, R.HighLimit);
    return true;
}

// The simpler way round, used when the neighbouring pieces do not suit: both ends of the segment
// stay and the path goes from x0 to the far side and back to x0. An end lying inside the pad's
// limits is overshot and returned to, so those stretches are probed first.
bool TPushLean::DetourAroundPinWithJogs(TPushRecord& R, Integer I) {
    TTrace& T = *R.Trace;
    const Integer N = T.GetCornerCount();
    if (I < 0 || I + 1 >= N) return false;
    const TCorner& A = *T.GetCorner(I);
    const TCorner& B = *T.GetCorner(I + 1);
    const Integer X0 = A.X, YA = A.Y, YB = B.Y;
    // the returns to the shoved segment's ends at x0 must be clear
    if (YB < R.HighLimit && !IsClear(R, X0, R.HighLimit, X0, YB, R.SwapXY)) return false;
    if (YA > R.LowLimit && !IsClear(R, X0, R.LowLimit, X0, YA, R.SwapXY)) return false;
    // Layer and width are copied before the insertion, because B's index changes and the
    // references may no longer name the same corners.
    const Byte Layer = A.Layer;
    const Integer Width = A.Width;
    if (!T.InsertCorners(I, 4)) return false;
    const Integer Xs[4] = {X0, R.NewX, R.NewX, X0};
    const Integer Ys[4] = {R.LowLimit, R.LowLimit, R.HighLimit, R.HighLimit};
    for (Integer K = 0; K < 4; ++K) {
        TCorner& C = *T.GetCorner(I + 1 + K);
        PlaceCorner(C, Xs[K], Ys[K]);
        C.SetLayer(Layer);
        C.SetWidth(Width);
    }
    // loops the way round made are cut, corner i's segment unrouted meanwhile so that it stays
    TCorner& Start = *T.GetCorner(I);
    const Integer SX = Start.X, SY = Start.Y;
    Start.SetLayer(0);
    T.RemoveSelfCrossings(0, I);
    T.RemoveSelfCrossings(I + 1, T.GetCornerCount());
    const TCorner* After = T.GetCorner(I);
    if (!After || I + 1 >= T.GetCornerCount() || After->X != SX || After->Y != SY || After->Layer != 0) return false;
    T.GetCorner(I)->SetLayer(Layer);
    T.Simplify();
    return true;
}

// ---- Leans ----------------------------------------------------------------------------------------

bool TPushLean::PushLeaning(TPushRecord& R, Integer I) {
    // Replaces part of a 45 degree segment by a horizontal and a vertical piece that bulge in the
    // direction of the push. The segment must run towards larger x; the caller reverses the trace
    // otherwise.
    TTrace& T = *R.Trace;
    if (I < 0 || I + 1 >= T.GetCornerCount()) return false;
    const TCorner& A = *T.GetCorner(I);
    const TCorner& B = *T.GetCorner(I + 1);
    if (!IsDiagonal(A, B) || A.X >= B.X) return false;
    const std::int64_t XS = A.X, XE = B.X;
    const std::int64_t C = B.Y > A.Y ? 1 : -1;
    // The segment lies on y = C * x + H: falling from (10,30), C is -1 and H is 40.
    const std::int64_t H = std::int64_t{A.Y} - C * A.X;
    const Integer Dir = R.Direction;
    const std::int64_t E = Dir == -1 ? R.XLeft : R.XRight;
    std::int64_t GY;
    if (C > 0)
        GY = Dir == -1 ? R.YHigh : R.YLow;
    else
        GY = Dir == -1 ? R.YLow : R.YHigh;
    const std::int64_t Gap = R.Gap;
    // L is the x where the perpendicular from the swath's leading corner (E, GY) meets the line.
    // With a rising line, H 0, E 140 and GY 60, L is 100.
    const std::int64_t L = C * ((GY + C * E - H) / 2);
    std::int64_t X1 = E, X2 = E + Dir * Gap;
    if (L > XS && L <= XE) {
        // The squared distance from that corner to the line: at 45 degrees both offsets equal E -
        // L, so 140 and 100 give 2 * 1600 = 3200.
        const double D = 2.0 * static_cast<double>(E - L) * static_cast<double>(E - L);
        bool Lean = false;
        std::int64_t Tt = 0;
        // With the foot inside the swath's x range, the distance to the corner and the gap are
        // added. Otherwise only a line nearer than the gap matters, and the root gives half the
        // length it runs within the gap: gap 30 and D 800 give 10.
        if (L >= R.XLeft && L <= R.XRight) {
            Tt = static_cast<std::int64_t>(std::trunc(std::sqrt(D))) + Gap;
            Lean = true;
        } else if (static_cast<double>(Gap) * Gap > D) {
            Tt = static_cast<std::int64_t>(std::trunc(std::sqrt(static_cast<double>(Gap) * Gap - D)));
            Lean = true;
        }
        if (Lean) {
            // The bulge is rounded outwards to the grid and its vertical piece kept at least the
            // gap from the swath. Pushing right with E 140, L 160, gap 30, U 10 and grid 5, X1 is
            // 150 and X2 is 170.
            const std::int64_t U = CeilToGrid(Clamp32(Tt), Grid);
            if (Dir == -1) {
                X1 = CeilToGrid(Clamp32(L + U), Grid);
                X2 = std::min(FloorToGrid(Clamp32(L - U), Grid), FloorToGrid(Clamp32(E - Gap), Grid));
            } else {
                X1 = FloorToGrid(Clamp32(L - U), Grid);
                X2 = std::max(CeilToGrid(Clamp32(L + U), Grid), CeilToGrid(Clamp32(E + Gap), Grid));
            }
        }
    }
    // The bulge may not reach past the ends of the segment. If nothing is left after limiting it,
    // the whole segment is replaced.
    if (Dir == -1) {
        X1 = std::min(X1, XE);
        X2 = std::max(X2, XS);
        if (X1 <= X2) {
            RouterTrace(9542121);
            X1 = XE;
            X2 = XS;
        }
    } else {
        X2 = std::min(X2, XE);
        X1 = std::max(X1, XS);
        if (X2 <= X1) {
            RouterTrace(9542121);
            X1 = XS;
            X2 = XE;
        }
    }
    const auto YOf = [C, H](std::int64_t X) { return Clamp32(C * X + H); };
    // The three points run from A to B for both directions: horizontal first when pushing right,
    // vertical first when pushing left.
    const Integer PX[3] = {Clamp32(Dir == -1 ? X2 : X1), Clamp32(X2), Clamp32(Dir == -1 ? X1 : X2)};
    const Integer PY[3] = {Dir == -1 ? YOf(X2) : YOf(X1), YOf(X1), Dir == -1 ? YOf(X1) : YOf(X2)};
    if (!T.InsertCorners(I, 3)) return false;
    for (Integer K = 0; K < 3; ++K) PlaceCorner(*T.GetCorner(I + 1 + K), PX[K], PY[K]);
    if (!PushSwath(Clamp32(X1), YOf(X1), YOf(X2), nullptr, R.SwapXY, C > 0 ? psBorderUp : psBorderDown,
                   Clamp32(X2 - X1), Dir, R.Pushed, R.PushedHalfWidth, R.Layer, pkSegment))
        return false;
    // A bulge that starts at the segment's own end leaves two corners on one point. The spare one
    // goes, unless it carries a via or is the first corner of the trace.
    const TCorner& F = *T.GetCorner(I + 1);
    const TCorner& S = *T.GetCorner(I + 2);
    if (F.X == S.X && F.Y == S.Y) T.DeleteCorners(I + 1, 1);
    const TCorner& K0 = *T.GetCorner(I);
    const TCorner& K1 = *T.GetCorner(I + 1);
    if (K0.X == K1.X && K0.Y == K1.Y && !K0.Via && I > 0) T.DeleteCorners(I, 1);
    return true;
}

// Shortens a loose end by one PushStep along its own slope: pushing right with a step of 5, an end
// at (180,30) joined to (200,50) moves to (185,35). It applies only when the other corner is
// further along the push.
bool TPushLean::LeanCorner(TPushRecord& R, Integer I) {
    TTrace& T = *R.Trace;
    if (I < 0 || I + 1 >= T.GetCornerCount()) return false;
    const TCorner& A = *T.GetCorner(I);
    TCorner& B = *T.GetCorner(I + 1);
    if ((std::int64_t{A.X} - B.X) * R.Direction <= 0) return false;
    const Integer Step = PushStep;
    if (IsDiagonal(A, B))
        B.SetY(Clamp32(std::int64_t{B.Y} + (B.Y > A.Y ? -Step : Step)));
    else if (!IsHorizontal(A, B))
        return false;
    B.SetX(Clamp32(std::int64_t{B.X} + std::int64_t{Step} * R.Direction));
    return true;
}

// ---- Vias -----------------------------------------------------------------------------------------

bool TPushLean::PushVia(TPushRecord& R, Integer I) {
    // Moves a via by one PushStep and joins it to its old place on both sides. A via on the first
    // or last corner stays, as do held ones.
    TTrace& T = *R.Trace;
    const Integer N = T.GetCornerCount();
    if (I <= 0 || I + 1 >= N) return false;
    TCorner& C = *T.GetCorner(I);
    if (IsKept(C) || !C.Via || !Layers) return false;
    TVia* Via = C.Via;
    const Integer X = C.X, Y = C.Y;
    const Integer Radius = Via->Diameter / 2;
    const Integer Move = Clamp32(std::int64_t{PushStep} * R.Direction);
    // Room is made on each routable layer the via passes through before the trace is touched, so a
    // blocked layer leaves this trace as it was.
    for (Integer L : Layers->Stack) {
        if (L <= 0 || L >= LayerRecordCount || !Layers->Records[L].Routable || !ViaOnLayer(Via, L)) continue;
        if (!PushSwath(X, Y, Y, nullptr, R.SwapXY, 0, Move, R.Direction, R.Pushed, Radius, L, pkVia)) return false;
    }
    const Byte PrevLayer = T.GetCorner(I - 1)->Layer;
    const Integer PrevWidth = T.GetCorner(I - 1)->Width;
    const Byte NextLayer = C.Layer;
    if (!T.InsertCorners(I, 2)) return false;
    // The route now comes to the old place on the previous layer, crosses to the via, and returns
    // to the old place on the next layer. Out and Back get no coordinates here, so the code relies
    // on inserted corners being copies of corner I.
    TCorner& Out = *T.GetCorner(I);
    TCorner& Moved = *T.GetCorner(I + 1);
    TCorner& Back = *T.GetCorner(I + 2);
    Out.SetVia(nullptr);
    Out.SetLayer(PrevLayer);
    Out.SetWidth(PrevWidth);
    Moved.SetX(Clamp32(std::int64_t{X} + Move));
    Moved.SetVia(Via);
    Moved.SetLayer(NextLayer);
    Back.SetVia(nullptr);
    Back.SetLayer(NextLayer);
    // a piece left without a layer goes with its extra corner
    if (NextLayer == 0) T.DeleteCorners(I + 2, 1);
    if (PrevLayer == 0) T.DeleteCorners(I, 1);
    return true;
}

// As a side effect the record's pushed half width becomes the via's radius; SetSegmentGap replaces
// it before a segment is handled. Without layer data a via is taken as clear.
bool TPushLean::ViaClearOfSwath(TPushRecord& R, Integer I) const {
    const TCorner& C = *R.Trace->GetCorner(I);
    if (!C.Via || !Layers) return true;
    const Integer Radius = C.Via->Diameter / 2;
    R.PushedHalfWidth = Radius;
    // The distance needed from the via's centre: clearance 8, pusher half width 5 and radius 12
    // give 25, and exactly 25 is enough.
    const std::int64_t E = std::int64_t{R.Clearance} + R.PusherHalfWidth + Radius;
    for (Integer L : Layers->Stack) {
        if (L <= 0 || L >= LayerRecordCount) continue;
        if ((Layers->Records[L].KindWord & 0x36) != 0 || !ViaOnLayer(C.Via, L)) continue;
        const bool Within = C.X >= R.XLeft - E && C.X <= R.XRight + E && C.Y >= R.YLow - E && C.Y <= R.YHigh + E;
        const bool NotBehind = R.Direction == -1 ? C.X <= R.XRight : C.X >= R.XLeft;
        if (Within && NotBehind && PointToRectangleDistance(C.X, C.Y, R.XLeft, R.YLow, R.XRight, R.YHigh, Grid) < E)
            return false;
    }
    return true;
}

// ---- Push-blocked marks ---------------------------------------------------------------------------

void TPushLean::MarkPushBlockedEdge(const TProbeHit& Hit, Integer Direction, bool SwapXY) {
    // Records on the map edge that a push in this direction failed. With exchanged axes a push
    // along x is really one along y, so 1 means up instead of right.
    if (IsPushCutShort(Hit) || !Hit.Edge) return;
    TZeltaMapEdge& E = *Hit.Edge;
    if (E.KindBits & kbFixed) return;
    Word Mark = kbPushBlockedUp;
    if (Direction == 1)
        Mark = SwapXY ? kbPushBlockedUp : kbPushBlockedRight;
    else if (Direction == -1)
        Mark = SwapXY ? kbPushBlockedDown : kbPushBlockedLeft;
    // An edge that already has the mark spread the change when it was set, so repeating the walk
    // would gain nothing.
    if (E.KindBits & Mark) return;
    E.KindBits |= Mark;
    if (E.Vertices[0]) MarkVertex(*E.Vertices[0], vfChanged);
    const auto Touch = [](TZeltaMapEdge* F) {
        if (!F) return;
        MarkEdgeChanged(*F);
        if (F->Vertices[0]) MarkVertex(*F->Vertices[0], vfChanged);
    };
    // Round both end vertices, free edges with a squeeze flag and no escape flag are marked as
    // changed, along with their previous edges. The walk is bounded by the vertex's edge count and
    // also stops at a missing link.
    for (TZeltaMapVertex* V : E.Vertices) {
        if (!V || (V->Flags & vfFixed)) continue;
        TZeltaMapEdge* F = V->FirstEdge;
        for (Integer K = 0; F && K < V->EdgeCount; ++K, F = F->NextEdgeAt(V)) {
            if (F->IsObstacle() || (F->Flags & (efEscape0 | efEscape1))) continue;
            if ((F->Flags & (efSqueeze0 | efSqueeze1)) == 0) continue;
            Touch(F);
            Touch(F->Prev[0]);
            Touch(F->Prev[1]);
        }
    }
}

// ---- The control object's engine ----------------------------------------------------------------

void AttachPushEngine(TAutorouter& R) {
    // The engine keeps plain pointers into the control object and copies of the grid steps, so it
    // must be attached again after the map or the conflicts object is replaced or the grids
    // change. Without a map the records are released.
    TPushLean& P = R.Push;
    P.Probes = &R.Probes;
    P.Alternates = &R.Alternates;
    P.Conflicts = R.Conflicts.get();
    P.Layers = &R.Geometry.Layers;
    const TPathGrids Grids = UsableGrids(R.PathGrids());
    P.PushStep = Grids.RoutingGrid;
    P.Grid = Grids.MinimumGrid;
    P.AbortFlags = &R.AbortFlags;
    P.Poll = [] { return PollRouterMessages(); };
    if (R.Map)
        P.CreatePushRecords(*R.Map);
    else
        P.FreePushRecords();
}

}  // namespace trazelle::autoroute
