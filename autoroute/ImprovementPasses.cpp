/*
 * Reworks routes that already exist, one connection after another. Each pass loads a copy of the
 * committed trace, opens a TAlternateLevel, changes the copy and either installs the result
 * through Router.Loop.NrInstall or lets the level go out of scope. MitreCorner, HugTrace,
 * CleanPadEntry and SpreadSegment only edit the trace handed to them and leave installing to the
 * calling pass. Straighten and Spread also detach the connection's conflicts before a change, and
 * must file or commit them again before they go on.
 */
#include "autoroute/ImprovementPasses.h"

#include "autoroute/ConnectionCleanup.h"
#include "autoroute/CopperShare.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/Traces.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/primitives/Padobj.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trazelle::autoroute {

namespace {

constexpr Integer dgSpreadLimit = 9510701;  // a connection's 51st spread attempt
constexpr Integer dgSpreadUnrouted = 9510702;  // a spread would leave a routed connection unrouted

// A mitre shrinks by one mil at a time.
constexpr Integer MitreShrinkStep = 10000;
// The pad entry candidates lie this far beyond the end of the pad's long axis (10 mil).
constexpr Integer PadEntryReach = 100000;
// At most this many spread changes per connection.
constexpr Integer SpreadChangeLimit = 50;

// Zero without a current run, so the pass loops do nothing then. The loops ask again at each step
// instead of holding the count.
SmallInt ConnectionCount() { return CurrentRouterRun() ? CurrentRouterRun()->ConnectionCount : 0; }

// True means the caller has to end its work. The poll sits at points where the trace in hand is
// whole, never halfway through an edit.
bool Stop() { return PollRouterMessages(); }

// The trace turned to the direction of the reference (a clean-up may leave it reversed).
void TurnLike(TTrace& Trace, const TTrace& Reference) {
    // A trace whose start already agrees, or whose ends both differ from the reference's start, is
    // left alone. The callers compare the two with SameAs afterwards, so both should run the same
    // way.
    if (Trace.StartPin != Reference.StartPin && Trace.EndPin == Reference.StartPin) Trace.Reverse();
}

// Adds up the straight distances between corners From and To, so To must be a valid corner index.
// The differences are taken in double and cannot overflow Integer.
double PathLength(const TTrace& T, Integer From, Integer To) {
    double L = 0;
    for (Integer I = From; I < To; ++I) {
        const TCorner& A = *T.GetCorner(I);
        const TCorner& B = *T.GetCorner(I + 1);
        L += VectorLength(double(B.X) - A.X, double(B.Y) - A.Y);
    }
    return L;
}

bool WholeTraceClear(TAutorouter& Router, SmallInt Connection, const TTrace& T) {
    return Router.CornerCheck.CheckTraceCornersForViolations(GetConnection(Connection), T, 0,
                                                             SmallInt(T.GetCornerCount() - 1));
}

// Compares the direction from A to B with that from C to D. Both 90 and 270 degrees count, so the
// side to which the path turns does not matter; parallel and opposite directions fail.
bool QuarterTurnApart(const TCorner& A, const TCorner& B, const TCorner& C, const TCorner& D) {
    const BinaryAngle First = AngleOfVector(double(B.X) - A.X, double(B.Y) - A.Y);
    const BinaryAngle Second = AngleOfVector(double(D.X) - C.X, double(D.Y) - C.Y);
    const BinaryAngle Difference = WrapBinaryAngle(std::int64_t{Second} - First);
    return BinaryAnglesEqual(Difference, QuarterTurn) || BinaryAnglesEqual(Difference, ThreeQuarterTurn);
}

void BeginPass(TAutorouter& Router, const char* Label) {
    ++Router.PassCounter;
    Router.Loop.PassLabel = Label;
    Router.ConnectionTime = Router.PassTime = 0;
    Router.Parameters.Allow45 = true;
}

// Stores the changed trace, shares its copper and installs it (every open level kept).
void InstallChanged(TAutorouter& Router, SmallInt Connection, TTrace& T) {
    // T itself is simplified, so the caller's trace and the stored one agree. The trace has to be
    // stored first because the two calls after it are handed only the router.
    T.Simplify();
    Router.Alternates.PutTrace(Connection, 0, T);
    CleanCopperShare(Router);
    Router.Loop.NrInstall();
}

}  // namespace

void MakeConnectionCurrent(TAutorouter& Router, SmallInt Connection) {
    TCurrentConnection& C = Router.Start.Current;
    // Cleared first, so that the net and width of the previous connection do not linger when this
    // one has no committed trace or no corners.
    C = {};
    C.Index = Connection;
    C.Committed = GetConnection(Connection);
    if (C.Committed) {
        C.Net = C.Committed->Net;
        if (C.Committed->GetCornerCount() > 0) C.Width = C.Committed->GetCorner(0)->Width;
    }
    Router.ConnectionTime = 0;
}

// ---- Straighten ---------------------------------------------------------------------------------

void StraightenPass(TAutorouter& Router) {
    for (SmallInt K = 1; K <= ConnectionCount(); ++K) {
        if (Stop()) return;
        TTrace* Committed = GetConnection(K);
        if (!Committed) continue;
        MakeConnectionCurrent(Router, K);
        TTrace T;
        LoadConnectionTrace(K, T);
        TAlternateLevel Level(Router.Alternates);
        const bool WasRouted = T.IsFullyRouted();
        // Each path below hands these on again: filed with the installed trace, or committed when
        // the old trace stays. The stop test comes before this step, so a stop leaves none
        // pending.
        if (Router.Conflicts) Router.Conflicts->DetachConflictsToPending(Committed);
        TTrace Work;
        T.CopyTo(Work);
        Work.Simplify();
        // cleanUpChanged takes only the router, so the trace goes in through the alternates and
        // the result is read back from there.
        Router.Alternates.PutTrace(K, 0, Work);
        cleanUpChanged(Router);
        TTrace After;
        Router.Alternates.GetTrace(K, After);
        TurnLike(After, T);
        // An unchanged trace clears the flag and an installed change sets it. A change that is
        // turned down, because it lost its routing or failed the rule check, leaves the flag as it
        // was.
        if (After.SameAs(T)) {
            Router.Loop.State(K) &= ~csNotStraightened;
        } else if ((!WasRouted || After.IsFullyRouted()) &&
                   Router.CornerCheck.RecordTraceCornerViolations(Committed, After, 0,
                                                                  SmallInt(After.GetCornerCount() - 1))) {
            CleanCopperShare(Router);
            if (Router.Conflicts) Router.Conflicts->FilePendingConflicts(K);
            Router.Loop.NrInstall();
            Router.Loop.State(K) |= csNotStraightened;
            // Passes over the commit below, since the pending conflicts have just been filed.
            continue;
        }
        if (Router.Conflicts) Router.Conflicts->CommitPendingConflicts();
    }
}

// ---- Hug ------------------------------------------------------------------------------------------

bool MitreCorner(TAutorouter& Router, SmallInt Connection, TTrace& T, Integer I) {
    // T is written only on success, so a false return leaves it as it came.
    if (I < 1 || I + 1 >= T.GetCornerCount()) return false;
    const TCorner& P = *T.GetCorner(I - 1);
    const TCorner& Q = *T.GetCorner(I);
    const TCorner& R = *T.GetCorner(I + 1);
    // A corner's layer is that of the segment starting there, so P and Q cover both legs and the
    // layer of R does not matter.
    if (P.Layer == 0 || P.Layer != Q.Layer || !QuarterTurnApart(Q, P, Q, R)) return false;
    const double LP = VectorLength(double(P.X) - Q.X, double(P.Y) - Q.Y);
    const double LR = VectorLength(double(R.X) - Q.X, double(R.Y) - Q.Y);
    const Integer QX = Q.X, QY = Q.Y;
    // Unit vectors from the corner toward its two neighbours; a mitre of size N has its ends N
    // along each of them.
    const double PX = (P.X - QX) / LP, PY = (P.Y - QY) / LP, RX = (R.X - QX) / LR, RY = (R.Y - QY) / LR;
    const double Before = PathLength(T, I - 1, I + 1);
    // Starts with the whole shorter leg. With Q at (0, 0), P at (-50000, 0) and R at (0, 30000)
    // the first cut runs from (-30000, 0) to (0, 30000) and shortens the path from 80000 to about
    // 62426; cuts of 20000 and 10000 follow if it fails. A shorter leg of 25000 gives 25000, 15000
    // and 5000.
    for (Integer N = Integer(std::min(LP, LR)); N > 0; N -= MitreShrinkStep) {
        auto Copy = T.Clone();
        if (!Copy->InsertCorners(I, 1)) return false;
        Copy->GetCorner(I)->SetX(RoundHalfAwayFromZero(QX + N * PX));
        Copy->GetCorner(I)->SetY(RoundHalfAwayFromZero(QY + N * PY));
        Copy->GetCorner(I + 1)->SetX(RoundHalfAwayFromZero(QX + N * RX));
        Copy->GetCorner(I + 1)->SetY(RoundHalfAwayFromZero(QY + N * RY));
        if (PathLength(*Copy, I - 1, I + 2) <= Before && WholeTraceClear(Router, Connection, *Copy)) {
            Copy->CopyTo(T);
            return true;
        }
        if (Stop()) return false;
    }
    return false;
}

// Replaces the bends C2 and C3 by the point where the outer segments meet, which leaves one right
// angle for MitreCorner to cut. With C1 (0, 0), C2 (30000, 0), C3 (50000, 20000) and C4 (50000,
// 60000) that point is (50000, 0). Cuts of 50000, 40000 and 30000 are then tried before 20000
// gives the old shape back.
bool HugTrace(TAutorouter& Router, SmallInt Connection, const TTrace& /*Old*/, TTrace& T) {
    bool Changed = false;
    // C1 is at least corner 1 and C4 at most the last but one, so the first and last segments are
    // left alone. A trace of fewer than six corners has nothing to mitre.
    for (Integer I = 2; I <= T.GetCornerCount() - 4 && !Stop(); ++I) {
        const TCorner& C1 = *T.GetCorner(I - 1);
        const TCorner& C2 = *T.GetCorner(I);
        const TCorner& C3 = *T.GetCorner(I + 1);
        const TCorner& C4 = *T.GetCorner(I + 2);
        // C2 and C3 become a single point, so a via on either of them or a change of layer rules
        // the pair out.
        if (C1.Layer == 0 || C1.Layer != C2.Layer || C2.Layer != C3.Layer || C2.Via || C3.Via) continue;
        if (!QuarterTurnApart(C2, C1, C3, C4)) continue;
        Integer X = 0, Y = 0;
        if (IntersectGridSegments(X, Y, C1.X, C1.Y, C2.X, C2.Y, C3.X, C3.Y, C4.X, C4.Y) != 1) continue;
        // Without this copy a bare right angle would stay behind when no mitre fits. C1 to C4
        // refer into T and must not be relied on once a corner is deleted.
        auto Saved = T.Clone();
        T.DeleteCorners(I + 1, 1);
        T.GetCorner(I)->SetX(X);
        T.GetCorner(I)->SetY(Y);
        if (MitreCorner(Router, Connection, T, I))
            Changed = true;
        else
            Saved->CopyTo(T);
    }
    return Changed;
}

// Another sweep follows only while the last one changed something, because a change to one trace
// can open room for a connection visited earlier. On a stop the sweep under way is counted too.
Integer HugSweeps(TAutorouter& Router, const THugStep& Step) {
    BeginPass(Router, "Mitre");
    Router.DiagonalMoves = true;
    Integer Sweeps = 0;
    for (bool Changed = true; Changed && Sweeps < HugSweepLimit;) {
        Changed = false;
        ++Sweeps;
        for (SmallInt K = 1; K <= ConnectionCount(); ++K) {
            if (Stop()) return Sweeps;
            TTrace T, Old;
            LoadConnectionTrace(K, T);
            T.CopyTo(Old);
            if (T.HasKeptCorner()) continue;
            TAlternateLevel Level(Router.Alternates);
            Router.Alternates.PutTrace(K, 0, T);
            if (Step)
                Step(K, Old, T);
            else
                HugTrace(Router, K, Old, T);
            // This comparison decides, not the result of the step: a step that reports a change
            // but ends on the same trace causes neither an install nor another sweep.
            if (T.SameAs(Old)) continue;
            InstallChanged(Router, K, T);
            Changed = true;
        }
    }
    return Sweeps;
}

void HugPass(TAutorouter& Router) { HugSweeps(Router); }

// ---- Clean Pad Entries ----------------------------------------------------------------------------------

bool CleanPadEntry(TAutorouter& Router, SmallInt Connection, const TTrace& /*Old*/, TTrace& T) {
    // Only the pad at the start is looked at; the pass reverses the trace to reach the one at the
    // other end.
    if (T.GetCornerCount() < 2 || !T.StartPin || T.StartPin->Kind != rkPin) return false;
    const TPad* Pad = static_cast<const TZeltaPin*>(T.StartPin)->GetPad();
    const Byte Layer = T.GetCorner(0)->Layer;
    if (!Pad || Layer == 0) return false;
    const TPadRouteData D = GetPadRouteData(*Pad, Layer);
    // Equal sides give no long axis to leave along.
    if (D.XSize == D.YSize) return false;
    const bool AlongX = D.XSize > D.YSize;
    // Measured from the pad's centre: a pad of 600000 by 200000 gives 300000 + 100000 = 400000.
    // The point is placed on the unrotated axis first and then turned with the pad.
    const Integer Reach = std::max(D.XSize, D.YSize) / 2 + PadEntryReach;
    TConnectionCleanup Cleanup(Router);
    for (const Integer Side : {1, -1}) {
        Integer X = D.X + (AlongX ? Side * Reach : 0), Y = D.Y + (AlongX ? 0 : Side * Reach);
        RotatePointAbout(X, Y, D.X, D.Y, D.Rotation);
        auto Saved = T.Clone();
        if (!T.InsertCorners(0, 1)) return false;
        T.GetCorner(1)->SetX(X);
        T.GetCorner(1)->SetY(Y);
        T.GetCorner(1)->SetVia(nullptr);
        Cleanup.SetBaseline(Connection, T);
        // The clean-up works on the trace with the candidate corner already in it and may change
        // its corners, so they are fetched afresh for the test below.
        Cleanup.attemptDirects(Connection, T, 20, 20000000);
        const TCorner& A = *T.GetCorner(0);
        const TCorner& B = *T.GetCorner(1);
        if (T.GetCornerCount() >= 3 && IsOctilinearBend(B.X, B.Y, A.X, A.Y, T.GetCorner(2)->X, T.GetCorner(2)->Y) &&
            WholeTraceClear(Router, Connection, T))
            return true;
        // Undoes both the inserted corner and the clean-up before the opposite end of the pad is
        // tried. The stop is polled only after this, so it finds the trace restored.
        Saved->CopyTo(T);
        if (Stop()) return false;
    }
    return false;
}

void CleanPadEntriesPass(TAutorouter& Router) {
    for (SmallInt K = 1; K <= ConnectionCount(); ++K) {
        if (Stop()) return;
        TTrace T, Old;
        LoadConnectionTrace(K, T);
        if (T.HasKeptCorner()) continue;
        T.CopyTo(Old);
        TAlternateLevel Level(Router.Alternates);
        Router.Alternates.PutTrace(K, 0, T);
        T.Simplify();
        CleanPadEntry(Router, K, Old, T);
        // The second call deals with the pad at the far end, and the second Reverse restores the
        // direction for the comparison with Old. Old was copied before Simplify, so a trace that
        // Simplify alone altered is installed as well.
        T.Reverse();
        CleanPadEntry(Router, K, Old, T);
        T.Reverse();
        if (!T.SameAs(Old)) InstallChanged(Router, K, T);
    }
}

// ---- Spread -------------------------------------------------------------------------------------------

bool SpreadSegment(TAutorouter& Router, SmallInt Connection, TTrace& T, Integer K) {
    if (K + 1 >= T.GetCornerCount()) return false;
    const TCorner& S = *T.GetCorner(K);
    const TCorner& E = *T.GetCorner(K + 1);
    // Slanted segments and those of no length are left alone.
    if (S.Layer == 0 || (S.X != E.X && S.Y != E.Y) || (S.X == E.X && S.Y == E.Y)) return false;
    const bool Swapped = S.Y == E.Y;
    const Integer G =
        Router.Settings.PreferredGrid > 0 ? Router.Settings.PreferredGrid : Router.Geometry.Grids.RoutingChannel;
    if (G <= 0) return false;
    TTrace* Committed = GetConnection(Connection);
    auto Copy = T.Clone();
    // A horizontal segment is treated as a vertical one by swapping X and Y: F is then its fixed
    // coordinate, and Y0 to Y1 its run.
    if (Swapped) Copy->SwapXY();
    const Integer F = Copy->GetCorner(K)->X, Y0 = Copy->GetCorner(K)->Y, Y1 = Copy->GetCorner(K + 1)->Y;
    const Integer W = S.Width / 2;
    const Byte Layer = S.Layer;
    // the room on either side up to the nearest obstacle and its clearance (in the frame of a
    // vertical segment; the probes' searches work in board terms)
    const Integer Limit = 4 * G + W;
    const Integer Low = std::min(Y0, Y1), High = std::max(Y0, Y1);
    // The room is the distance to the obstacle less its clearance and half the trace width, and
    // may come out negative. Finding nothing counts as the full limit, which is more than two grid
    // steps. In the swapped frame right means above and left means below.
    const auto Room = [&](bool Right) -> Integer {
        TZeltaMapEdge* Edge = nullptr;
        if (!Swapped)
            Edge = Right ? Router.Probes.FindObstacleRight(F, Low, F + Limit, High, Layer, W, 0, Committed)
                         : Router.Probes.FindObstacleLeft(F, Low, F - Limit, High, Layer, W, 0, Committed);
        else
            Edge = Right ? Router.Probes.FindObstacleAbove(Low, F, High, F + Limit, Layer, W, 0, Committed)
                         : Router.Probes.FindObstacleBelow(Low, F, High, F - Limit, Layer, W, 0, Committed);
        if (!Edge) return Limit;
        const Integer Distance = Swapped ? Router.Probes.SegmentToEdgePrimitiveDistance(Low, F, High, F, *Edge)
                                         : Router.Probes.SegmentToEdgePrimitiveDistance(F, Low, F, High, *Edge);
        return Distance - GetRouterPrimitivesClearance(Committed, Edge->Cold().Primitive) - W;
    };
    const Integer O = Room(false), R = Room(true);
    // There is nothing to gain when neither side has a grid step of room, when both are roomy
    // already, or when they differ by less than half a step. With G at 100, rooms of 50 and 350
    // pass all three tests.
    if (O < G && R < G) return false;
    if (O >= 2 * G && R > 2 * G) return false;
    if (std::abs(O - R) < G / 2) return false;
    // toward the side with more room, onto the next grid line
    const bool ToRight = O < R;
    // The one unit makes a segment that already lies on a grid line move on to the next. With G at
    // 100 and a move to the right, F 1030 gives A 1100 and B 70, while F 1000 gives A 1100 and B
    // 100.
    const Integer A = ToRight ? CeilToGrid(F + 1, G) : FloorToGrid(F - 1, G);
    const Integer B = std::abs(F - A);
    if (B > (ToRight ? R : O)) return false;
    const Integer Direction = Y1 > Y0 ? 1 : -1;
    // Each end may need a 45-degree jog that uses up B of the run; with B at 70 a run of 140 or
    // less has no middle left.
    if (std::abs(Y1 - Y0) <= 2 * B) return false;
    {
        // Probes only the stretch between the jogs, swapped back to board terms. The jogs
        // themselves are left to the rule check at the end.
        Integer X1 = A, PY0 = Y0 + Direction * B, X2 = A, PY1 = Y1 - Direction * B;
        if (Swapped) std::swap(X1, PY0), std::swap(X2, PY1);
        if (!Router.Probes.IsSegmentClear(X1, PY0, X2, PY1, Layer, W, pkSegment, Committed, false)) return false;
    }
    // Corner K stays as the old start and the old end becomes K + 3; the two corners between them
    // carry the shifted segment.
    if (!Copy->InsertCorners(K, 2)) return false;
    TCorner& N1 = *Copy->GetCorner(K + 1);
    TCorner& N2 = *Copy->GetCorner(K + 2);
    N1.SetVia(nullptr);
    N2.SetVia(nullptr);
    N1.SetLayer(Layer);
    N2.SetLayer(Layer);
    N1.SetX(A);
    N1.SetY(Y0);
    N2.SetX(A);
    N2.SetY(Y1);
    // a jog whose neighbour lies on the other side of the segment than the move becomes a 45-degree one
    const auto OtherSide = [&](Integer X) { return ToRight ? X < F : X > F; };
    // With F 1030, A 1100, Y0 0 and Y1 500 the square jogs end at (1100, 0) and (1100, 500), the
    // slanted ones at (1100, 70) and (1100, 430). A neighbour exactly at F keeps the jog square.
    if (K > 0 && OtherSide(Copy->GetCorner(K - 1)->X)) N1.SetY(Y0 + Direction * B);
    if (K + 4 < Copy->GetCornerCount() && OtherSide(Copy->GetCorner(K + 4)->X)) N2.SetY(Y1 - Direction * B);
    if (Swapped) Copy->SwapXY();
    if (!Router.CornerCheck.CheckTraceCornersForViolations(Committed, *Copy, SmallInt(K), SmallInt(K + 3)))
        return false;
    Copy->CopyTo(T);
    return true;
}

// Each round of the inner loop moves one segment in a level of its own and installs it before
// looking for the next. A connection is finished at the first round that installs nothing.
void SpreadPass(TAutorouter& Router) {
    if (Stop()) return;
    BeginPass(Router, "Spread");
    for (SmallInt C = 1; C <= ConnectionCount(); ++C) {
        TTrace* Committed = GetConnection(C);
        if (!Committed || Committed->HasKeptCorner()) continue;
        // The search begins at corner 1 and ends short of the last segment, so both end segments
        // of the trace stay put.
        Integer Start = 1;
        for (Integer Changes = 0;; ++Changes) {
            if (Stop()) return;
            if (Changes >= SpreadChangeLimit) {
                RouterWarning(dgSpreadLimit);
                break;
            }
            Router.ConnectionTime = 0;
            TAlternateLevel Level(Router.Alternates);
            if (Router.Conflicts) Router.Conflicts->DetachConflictsToPending(Committed);
            TTrace Old, T;
            LoadConnectionTrace(C, Old);
            Old.CopyTo(T);
            const bool WasRouted = Old.IsFullyRouted();
            bool Moved = false;
            for (Integer K = Start; K < T.GetCornerCount() - 2 && !Moved; ++K)
                if (SpreadSegment(Router, C, T, K)) {
                    Moved = true;
                    // Start only grows, so later rounds do not return to lower corner numbers and
                    // move the same place to and fro.
                    Start = K + 1;
                }
            bool Installed = false;
            if (Moved && !(WasRouted && !T.IsFullyRouted())) {
                T.Simplify();
                Router.Alternates.PutTrace(C, 0, T);
                cleanUpChanged(Router);
                CleanCopperShare(Router);
                TTrace After;
                Router.Alternates.GetTrace(C, After);
                TurnLike(After, Old);
                // A result equal to the old trace also takes the install branch, so the search
                // goes on from Start instead of ending here.
                if (!After.SameAs(Old) && WasRouted && !After.IsFullyRouted()) {
                    RouterWarning(dgSpreadUnrouted);
                } else {
                    if (Router.Conflicts) Router.Conflicts->FilePendingConflicts(C);
                    Router.Loop.NrInstall();
                    Installed = true;
                }
            } else if (Moved) {
                RouterWarning(dgSpreadUnrouted);
            }
            // Settles the conflicts detached at the top of the round, which were not filed because
            // the old trace stays.
            if (!Installed) {
                if (Router.Conflicts) Router.Conflicts->CommitPendingConflicts();
                break;
            }
        }
    }
}

}  // namespace trazelle::autoroute
