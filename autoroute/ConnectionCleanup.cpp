/*
 * Tidies the tentative routes held in the router's alternate database, one connection at a time. A
 * route is loaded into a working trace, its segments are shifted onto the preferred grid, detours
 * give way to two direct legs, vias and pad exits are adjusted, and corners are chamfered last.
 * The shift, direct-leg and chamfer steps try a change on a clone and ask Accept about it.
 * CommitCleanup then stores the trace and makes it the new baseline, so later steps compete with
 * the latest kept route and not with the first one. The whole run can be wrapped in a database
 * level that is kept only if the routes that were clear before are still clear afterwards.
 */
#include "autoroute/ConnectionCleanup.h"

#include "autoroute/BoardImport.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/Traces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace trazelle::autoroute {

namespace {

using I64 = std::int64_t;

// The silent diagnostics of the clean-up.
constexpr Integer dgNoGrid3 = 9512110;  // pickGrids: no third mitre size possible
constexpr Integer dgEqualEnds = 9512111;  // a segment to shift has equal end corners
constexpr Integer dgWorseConflict = 9512112;  // attemptDirect: worse conflict
constexpr Integer dgMitreScans = 9512113;  // the mitre scans ran out
constexpr Integer dgMitreVia = 9512114;  // a corner to chamfer carries a via
constexpr Integer dgStraightDiagonal = 9512115;  // two 45-degree legs continue each other
constexpr Integer dgCommitted = 9512116;  // a step's candidate was kept

// The most successes one direct-leg search takes; equal-length candidates could otherwise swap
// back and forth without end.
constexpr Integer DirectSuccessLimitPerCorner = 4;

bool Held(const TCorner& C) { return (C.Flags & cfAnyHeld) != 0; }

double Length(const TCorner& A, Integer X, Integer Y) { return VectorLength(double(X) - A.X, double(Y) - A.Y); }

// A frame of the eight symmetries of the grid: exchange x and y, then mirror x, then mirror y.
struct TFrame {
    bool Swap = false, MirrorX = false, MirrorY = false;
    // Takes a vector or a point into the frame. From undoes the same operations in reverse order:
    // with Swap and MirrorX, (3, 1) becomes (1, 3) and then (-1, 3), and From must mirror before
    // it exchanges to get (3, 1) back.
    void To(Integer& X, Integer& Y) const {
        if (Swap) std::swap(X, Y);
        if (MirrorX) X = -X;
        if (MirrorY) Y = -Y;
    }
    void From(Integer& X, Integer& Y) const {
        if (MirrorY) Y = -Y;
        if (MirrorX) X = -X;
        if (Swap) std::swap(X, Y);
    }
};

// The corner kinds the chamfer handles, in the canonical frame.
enum class TMitreKind { None, Orthogonal, Acute, Diagonals, Spike, StraightDiagonal };

// U and V run from the corner to its two neighbours. Orthogonal is 90 degrees between an upright
// and a level leg, Acute 45 degrees, Diagonals 90 degrees between two 45-degree legs, Spike two
// legs the same way, StraightDiagonal two opposite ones. Bends of 135 degrees match nothing and
// stay as they are.
TMitreKind Classify(Integer UX, Integer UY, Integer VX, Integer VY) {
    if (UX == 0 && UY > 0 && VY == 0 && VX > 0) return TMitreKind::Orthogonal;
    if (UX == 0 && UY > 0 && VX > 0 && VX == VY) return TMitreKind::Acute;
    if (UX > 0 && UX == UY && VX > 0 && VX == -VY) return TMitreKind::Diagonals;
    if (UX > 0 && UX == UY && VX > 0 && VX == VY) return TMitreKind::Spike;
    if (UX > 0 && UX == UY && VX < 0 && VX == VY) return TMitreKind::StraightDiagonal;
    return TMitreKind::None;
}

}  // namespace

// ---- the bend test --------------------------------------------------------------------------------

bool IsOctilinearBend(Integer PX, Integer PY, Integer AX, Integer AY, Integer BX, Integer BY) {
    // The legs run from the bend P to A and to B. The differences are taken in 64 bits so that
    // coordinates far apart cannot overflow.
    const I64 UX = I64{AX} - PX, UY = I64{AY} - PY, VX = I64{BX} - PX, VY = I64{BY} - PY;
    const auto Vertical = [](I64 X, I64) { return X == 0; };
    const auto Horizontal = [](I64, I64 Y) { return Y == 0; };
    const auto Diagonal = [](I64 X, I64 Y) { return X != 0 && std::llabs(X) == std::llabs(Y); };
    const auto Octilinear = [&](I64 X, I64 Y) { return Vertical(X, Y) || Horizontal(X, Y) || Diagonal(X, Y); };
    // Both legs must lie on one of the eight grid directions. A leg of length zero counts as
    // vertical and horizontal at once, so it passes here and is accepted below with any octilinear
    // partner.
    if (!Octilinear(UX, UY) || !Octilinear(VX, VY)) return false;
    // "not the same way": one positive, the other negative or zero
    const auto NotSameWay = [](I64 A, I64 B) { return !((A > 0 && B > 0) || (A < 0 && B < 0)); };
    const auto Opposite = [](I64 A, I64 B) { return (A > 0 && B < 0) || (A < 0 && B > 0); };
    const bool UV = Vertical(UX, UY), UH = Horizontal(UX, UY), VV = Vertical(VX, VY), VH = Horizontal(VX, VY);
    if ((UV && VH) || (UH && VV)) return true;
    if (UV && VV) return NotSameWay(UY, VY);
    // An upright leg and a diagonal form 135 degrees when their y parts differ in sign, and 45
    // when they agree. From (0, 0) with A at (0, 5), B at (5, -5) is accepted and B at (5, 5)
    // refused.
    if ((UV && Diagonal(VX, VY)) || (VV && Diagonal(UX, UY))) return NotSameWay(UY, VY);
    if (UH && VH) return NotSameWay(UX, VX);
    if ((UH && Diagonal(VX, VY)) || (VH && Diagonal(UX, UY))) return NotSameWay(UX, VX);
    // Two diagonals remain here. They are refused just when both x and y run the same way, which
    // means that the route doubles back on itself; 90 and 180 degrees pass.
    return Opposite(UX, VX) || Opposite(UY, VY);
}

// ---- the clean-up ---------------------------------------------------------------------------------

TConnectionCleanup::TConnectionCleanup(TAutorouter& ARouter) : Router(ARouter) {
    // The members do not take the like-named grids: ChannelGrid comes from G.RoutingGrid and
    // RoutingGrid from G.MinimumGrid. After the fallbacks all three are positive, which the
    // remainders and divisions by them further down rely on.
    const TRouterGrids& G = Router.Geometry.Grids;
    PreferredGrid = Router.Settings.PreferredGrid > 0 ? Router.Settings.PreferredGrid : G.RoutingChannel;
    ChannelGrid = G.RoutingGrid > 0 ? G.RoutingGrid : PreferredGrid;
    RoutingGrid = G.MinimumGrid > 0 ? G.MinimumGrid : 1;
    if (PreferredGrid <= 0) PreferredGrid = RoutingGrid;
    if (ChannelGrid <= 0) ChannelGrid = PreferredGrid;
}

bool TConnectionCleanup::Stopped() const { return Router.AbortFlags != 0; }

// Chooses three chamfer sizes from the two grids, the second larger than the first and the third
// smaller. Preferred 25 and channel 10 do not divide each other, so the sizes are 25 and 50; with
// a RoutingGrid of 5 the third is 5, since 25 / 2 = 12 and 25 / 3 = 8 are off that grid.
void TConnectionCleanup::pickGrids() {
    const Integer P = PreferredGrid, C = ChannelGrid;
    Integer First, Second;
    if (C == P || (P > 0 && C % P == 0))
        First = C, Second = 2 * C;
    else if (C > 0 && P % C == 0)
        First = C, Second = P;
    else if (C < P)
        First = P, Second = 2 * P;
    else
        First = P, Second = C;
    MitreSizes[0] = First;
    MitreSizes[1] = Second;
    MitreSizes[2] = 0;
    for (const Integer D : {2, 3, 5})
        if (First / D > 0 && (First / D) % RoutingGrid == 0) {
            MitreSizes[2] = First / D;
            break;
        }
    // The third size stays 0 in this case, and cleanUpConnection passes over it.
    if (MitreSizes[2] == 0) RouterTrace(dgNoGrid3);
}

// Records the quality and the conflict cost that Accept compares candidates with. It has to be
// called again whenever the working trace changes, or candidates would be measured against a route
// that is no longer there.
void TConnectionCleanup::SetBaseline(SmallInt Connection, const TTrace& Trace) {
    Router.Quality.SaveTraceQuality(Trace);
    const TTrace* Committed = GetConnection(Connection);
    CurrentConflictCost = Router.Conflicts && Committed ? Router.Conflicts->ConflictCost(Committed, Trace) : 0;
}

bool TConnectionCleanup::cleanUpChanged() {
    pickGrids();
    const Integer N = Router.Alternates.GetLastEntryIndex();
    TAlternateEntryInfo Info;
    // The entries are taken upwards and then downwards, so three entries run 1, 2, 3, 3, 2, 1. In
    // the second round a route meets its neighbours in the shape the first round gave them.
    for (Integer Round = 0; Round < 2; ++Round)
        for (Integer Step = 1; Step <= N; ++Step) {
            // A stop also answers true. What was committed up to then stays in the database.
            if (PollRouterMessages() || Stopped()) return true;
            const Integer I = Round == 0 ? Step : N + 1 - Step;
            TTrace Trace;
            if (!Router.Alternates.GetEntry(I, Info, Trace) || Info.Kind != aeTraceKind) continue;
            cleanUpConnection(Info.Connection, Trace);
        }
    return true;
}

void TConnectionCleanup::CommitCleanup(SmallInt Connection, TTrace& Trace, const char* /*Label*/) {
    // Simplify may remove corners, so indices and corner references that a caller took before the
    // commit may no longer fit the trace.
    Trace.Simplify();
    Router.Alternates.PutTrace(Connection, 0, Trace);
    SetBaseline(Connection, Trace);
    RouterTrace(dgCommitted);
}

// Judges a candidate over the corners First to Last: first the corner check against violations,
// then, unless RulesOnly is set, quality and conflict cost against the baseline. An equal conflict
// cost passes; only a higher one is refused.
bool TConnectionCleanup::Accept(SmallInt Connection, const TTrace& Trace, Integer First, Integer Last, bool RulesOnly) {
    TTrace* Committed = GetConnection(Connection);
    // The range is cut to the corners that exist, so callers may pass I - 1 or End + 2 without
    // looking at the ends. An empty trace gives Last = -1 and is refused.
    First = std::max<Integer>(First, 0);
    Last = std::min<Integer>(Last, Trace.GetCornerCount() - 1);
    if (!Committed || First > Last) return false;
    if (!Router.CornerCheck.CheckTraceCornersForViolations(Committed, Trace, SmallInt(First), SmallInt(Last)))
        return false;
    if (RulesOnly) return true;
    if (Router.Quality.TraceQualityWorse(Trace)) return false;
    if (Router.Conflicts && Router.Conflicts->ConflictCost(Committed, Trace) > CurrentConflictCost) {
        RouterTrace(dgWorseConflict);
        return false;
    }
    return true;
}

// Runs the steps in a fixed order and looks for a stop between them. Connections without a
// committed trace, with a kept corner or with fewer than two corners are left alone.
void TConnectionCleanup::cleanUpConnection(SmallInt Connection, TTrace& Trace) {
    TTrace* Committed = GetConnection(Connection);
    if (!Committed || Committed->HasKeptCorner() || Trace.GetCornerCount() < 2) return;
    SetBaseline(Connection, Trace);
    if (Trace.Simplify()) CommitCleanup(Connection, Trace, "ConnReduce");
    if (Stopped()) return;
    shiftSegments(Connection, Trace);
    if (Stopped()) return;
    // both directions of the direct-leg search; the route goes back in its own direction
    const auto BothWays = [&](Integer Skip, Integer Reach) {
        bool Changed = attemptDirects(Connection, Trace, Skip, Reach);
        // attemptDirects commits while the trace is reversed, so the database then holds the route
        // backwards. The commit after the second Reverse puts it back in its own direction.
        Trace.Reverse();
        const bool Reversed = attemptDirects(Connection, Trace, Skip, Reach);
        Trace.Reverse();
        if (Reversed) CommitCleanup(Connection, Trace, "attemptDirect");
        return Changed || Reversed;
    };
    // The first pass looks over at most 6 corners; the pass after the via and pad steps looks over
    // up to 20 and ten times as far.
    BothWays(6, 2000000);
    if (Stopped()) return;
    if (Router.Start.Probes && Router.Start.SwapLayersToSaveVias(Committed, true, Trace))
        CommitCleanup(Connection, Trace, "PadViaReduce");
    if (Stopped()) return;
    if (Router.Start.Probes && Router.Start.PadAdjustExit(Committed, Trace))
        CommitCleanup(Connection, Trace, "PadAdjustExit QQQ");
    if (Stopped()) return;
    if (Router.Start.Current.Index == Connection && Router.ViaStraightener.StraightenVia(*Committed, Trace))
        CommitCleanup(Connection, Trace, "StraightenVia");
    if (Stopped()) return;
    BothWays(20, 20000000);
    // The sizes go from large to small, so a corner that has no room for the large chamfer gets
    // another chance with a smaller one.
    for (const Integer Size : {MitreSizes[1], MitreSizes[0], MitreSizes[2]}) {
        if (Stopped()) return;
        if (Size > 0) mitreCorners(Connection, Trace, Size);
    }
}

// ---- segments onto the preferred grid ----------------------------------------------------------------

void TConnectionCleanup::shiftSegments(SmallInt Connection, TTrace& Trace) {
    const Integer P = PreferredGrid;
    if (P <= 0) return;
    // The limit on scans is read anew each time, because a shift can insert corners. Scanning ends
    // earlier once a whole scan moves nothing.
    for (Integer Scan = 0; Scan < Trace.GetCornerCount() + 5 && !Stopped(); ++Scan) {
        bool Changed = false;
        for (Integer I = 1; I <= Trace.GetCornerCount() - 3 && !Stopped(); ++I) {
            while (I + 1 < Trace.GetCornerCount() && (Trace.GetCorner(I + 1)->Flags & cfArcCentre)) ++I;
            if (I > Trace.GetCornerCount() - 3) break;
            const TCorner& A = *Trace.GetCorner(I);
            const TCorner& B = *Trace.GetCorner(I + 1);
            if (A.Layer == 0 || (Held(A) && Held(B))) continue;
            if (A.X % P == 0 && A.Y % P == 0) continue;
            if (A.X == B.X && A.Y == B.Y) {
                RouterTrace(dgEqualEnds);
                continue;
            }
            const bool Horizontal = A.Y == B.Y, Vertical = A.X == B.X;
            if (!Horizontal && !Vertical) continue;
            const Integer Off = Horizontal ? A.Y : A.X;
            if (Off % P == 0) continue;
            const Integer Near = RoundToGrid(Off, P);
            // The nearest grid line is tried first, then the one on the other side of the segment.
            // With P = 25 and a segment at 40, Near is 50 and Other is 25.
            const Integer Other = Near > Off ? Near - P : Near + P;
            if (shiftSegment(Connection, Trace, I, Near, Vertical) ||
                shiftSegment(Connection, Trace, I, Other, Vertical))
                Changed = true;
        }
        if (!Changed) break;
    }
}

bool TConnectionCleanup::shiftSegment(SmallInt Connection, TTrace& Trace, Integer I, Integer Line, bool Transposed) {
    TTrace* Committed = GetConnection(Connection);
    auto Copy = Trace.Clone();
    if (Transposed) Copy->SwapXY();
    TCorner& A = *Copy->GetCorner(I);
    const TCorner& B = *Copy->GetCorner(I + 1);
    const Integer X1 = A.X, X2 = B.X, OldY = A.Y;
    {
        // The probe works in board coordinates, so the exchange is undone for it. A segment at x =
        // 40 from y = 0 to 100 that moves to 50 is probed from (50, 0) to (50, 100).
        Integer PX1 = X1, PY1 = Line, PX2 = X2, PY2 = Line;
        if (Transposed) std::swap(PX1, PY1), std::swap(PX2, PY2);
        if (!Router.Probes.IsSegmentClear(PX1, PY1, PX2, PY2, A.Layer, A.Width / 2, pkSegment, Committed, false))
            return false;
    }
    if (I < 1 || I + 2 >= Copy->GetCornerCount()) return false;
    const Byte Layer = A.Layer;
    // the neighbouring segments follow: a parallel one, or a held or via corner, gets a jog from
    // the old line; a crossing one meets the new line where its own line crosses it
    const auto Crossing = [&](Integer At, Integer Neighbour) {
        TCorner& K = *Copy->GetCorner(At);
        const TCorner& N = *Copy->GetCorner(Neighbour);
        if (N.Y == OldY || Held(K) || K.Via) return false;
        Integer OX = 0, OY = 0;
        if (IntersectGridSegments(OX, OY, N.X, N.Y, K.X, K.Y, K.X - 1000, Line, K.X + 1000, Line) != 1) return true;
        // The crossing must fall on the routing grid in x as well. Rounding it instead would bend
        // the neighbouring segment off its direction.
        if (OX % RoutingGrid != 0) return true;
        K.SetX(OX);
        K.SetY(Line);
        return true;
    };
    Integer End = I + 1;
    if (Copy->GetCorner(I - 1)->Layer == 0) {
        Copy->GetCorner(I)->SetY(Line);
    } else if (!Crossing(I, I - 1)) {
        // corner I stays where it was and its copy after it starts the moved segment
        if (!Copy->InsertCorners(I, 1)) return false;
        TCorner& J = *Copy->GetCorner(I + 1);
        J.SetY(Line);
        J.SetVia(nullptr);
        J.SetLayer(Layer);
        End = I + 2;
    } else if (Copy->GetCorner(I)->Y != Line) {
        return false;
    }
    if (Copy->GetCorner(End)->Layer == 0) {
        Copy->GetCorner(End)->SetY(Line);
    } else if (!Crossing(End, End + 1)) {
        // the end corner stays where it was, its copy before it ends the moved segment
        if (!Copy->InsertCorners(End, 1)) return false;
        TCorner& J = *Copy->GetCorner(End);
        TCorner& K = *Copy->GetCorner(End + 1);
        // The old end corner passes to K with its via and flags before J is stripped of them. J
        // only ends the moved segment and must not carry a second via or hold.
        K.RawCopy(J);
        J.SetY(Line);
        J.SetVia(nullptr);
        J.SetLayer(Layer);
        J.Flags = 0;
    } else if (Copy->GetCorner(End)->Y != Line) {
        return false;
    }
    const Integer First = I;
    if (Transposed) Copy->SwapXY();
    // Only the rules are checked here, so a shift onto the grid is taken even if quality or
    // conflict cost gets worse. The commit then makes the shifted route the baseline.
    if (!Accept(Connection, *Copy, First - 1, End + 2, true)) return false;
    Copy->CopyTo(Trace);
    CommitCleanup(Connection, Trace, "shiftSegment");
    return true;
}

// ---- direct legs ------------------------------------------------------------------------------------

Integer TConnectionCleanup::ReplacedWidth(const TTrace& Trace, Integer From, Integer To, Byte Layer) const {
    const Integer Preferred = NetRoutingWidth(Trace.Net);
    Integer Common = 0;
    for (Integer K = From; K <= To && K < Trace.GetCornerCount(); ++K) {
        const TCorner& C = *Trace.GetCorner(K);
        if (C.Layer != Layer) continue;
        if (Common == 0)
            Common = C.Width;
        else if (C.Width != Common)
            return Preferred;
    }
    return Common > 0 && Common <= Preferred ? Common : Preferred;
}

bool TConnectionCleanup::attemptDirects(SmallInt Connection, TTrace& Trace, Integer MostSkipped, Integer Reach) {
    bool Any = false;
    Integer Successes = 0;
    // Squared as a double, since the larger reach of 20000000 gives 4e14, which does not fit in 32
    // bits.
    const double Reach2 = double(Reach) * Reach;
    const Integer Diagonal = Router.DiagonalMoves ? 4 : 2;
    const Integer G = ChannelGrid;
    const Integer Directions[4][2] = {{0, G}, {G, 0}, {G, G}, {G, -G}};
    Integer B = 0;
    while (B + 1 < Trace.GetCornerCount() && !Stopped()) {
        const TCorner& Start = *Trace.GetCorner(B);
        if (Start.Layer == 0 || (Held(Start) && Held(*Trace.GetCorner(B + 1)))) {
            ++B;
            continue;
        }
        Integer Next = B + 1;
        bool Success = false;
        for (Integer I = B + 1; I + 1 < Trace.GetCornerCount() && I <= B + MostSkipped; ++I) {
            const TCorner& C = *Trace.GetCorner(I);
            // A held corner must not be replaced, so no segment beyond it can be reached from B
            // either.
            if (Held(C)) break;
            if (C.Layer == 0) {
                Next = I + 2;
                break;
            }
            const TCorner& D = *Trace.GetCorner(I + 1);
            const double DC = SquaredLength(double(C.X) - Start.X, double(C.Y) - Start.Y);
            const double DD = SquaredLength(double(D.X) - Start.X, double(D.Y) - Start.Y);
            if (DC > Reach2 && DD > Reach2) break;
            for (Integer K = 0; K < Diagonal && !Success; ++K)
                Success = attemptDirect(Connection, Trace, B, Directions[K][0], Directions[K][1], I);
            if (Success || Stopped()) break;
        }
        if (Success) {
            Any = true;
            // A route of 9 corners allows 40 successes; the next one ends the search. The changes
            // made so far are already committed.
            if (++Successes > DirectSuccessLimitPerCorner * (Trace.GetCornerCount() + 1)) break;
            if (B == 0) B = 1;
            // The same start corner is tried again, because its surroundings have changed and a
            // further shortcut may have opened.
            continue;
        }
        B = Next;
    }
    return Any;
}

bool TConnectionCleanup::attemptDirect(SmallInt Connection, TTrace& Trace, Integer B, Integer DX, Integer DY,
                                       Integer I) {
    TTrace* Committed = GetConnection(Connection);
    const TCorner& Start = *Trace.GetCorner(B);
    const TCorner& C = *Trace.GetCorner(I);
    const TCorner& D = *Trace.GetCorner(I + 1);
    Integer PX = 0, PY = 0;
    // The new bend is where the line from Start along (DX, DY) meets the line from C to D. For
    // Start (0, 0), corners (0, 10) and (20, 10) and D (20, 40), the diagonal gives the bend (20,
    // 20).
    if (IntersectGridSegments(PX, PY, Start.X, Start.Y, Start.X + DX, Start.Y + DY, C.X, C.Y, D.X, D.Y) != 1)
        return false;
    PX = RoundToGrid(PX, RoutingGrid);
    PY = RoundToGrid(PY, RoutingGrid);
    // The bend is the one already there, so accepting it would count as a success without changing
    // anything.
    if (PX == C.X && PY == C.Y && I == B + 1) return false;
    // Rounding to the grid can pull the bend off either line, so both legs are tested again for
    // their direction.
    if (!IsOctilinearBend(PX, PY, Start.X, Start.Y, D.X, D.Y)) return false;
    if (B > 0) {
        const TCorner& Before = *Trace.GetCorner(B - 1);
        if (Before.Layer == Start.Layer && !IsOctilinearBend(Start.X, Start.Y, Before.X, Before.Y, PX, PY))
            return false;
    }
    // Old runs along the route from B to I + 1. In the example above it is 10 + 20 + 30 = 60,
    // against about 48.3 for the two new legs. The slack of 0.1 absorbs rounding of the square
    // roots and lets candidates of equal length through.
    double Old = 0;
    for (Integer K = B; K <= I; ++K)
        Old += Length(*Trace.GetCorner(K), Trace.GetCorner(K + 1)->X, Trace.GetCorner(K + 1)->Y);
    const double New = Length(Start, PX, PY) + VectorLength(double(D.X) - PX, double(D.Y) - PY);
    if (New > Old + 0.1) return false;
    const Integer Half = C.Width / 2;
    if (!Router.Probes.IsSegmentClear(Start.X, Start.Y, PX, PY, Start.Layer, Half, pkSegment, Committed, false) ||
        !Router.Probes.IsSegmentClear(PX, PY, D.X, D.Y, C.Layer, Half, pkSegment, Committed, false))
        return false;
    auto Copy = Trace.Clone();
    if (I >= B + 2) Copy->DeleteCorners(B + 1, I - B - 1);
    TCorner& M = *Copy->GetCorner(B + 1);
    const Byte Layer = C.Layer;
    M.SetX(PX);
    M.SetY(PY);
    M.SetLayer(Layer);
    // The first leg stays on the start's layer and the second on C's, so a change of layer has to
    // happen at the bend. Without a via template for the two layers the candidate fails.
    if (Layer != Start.Layer) {
        TVia* Via = FindViaTemplate(Start.Layer, Layer, Trace.Net);
        if (!Via) return false;
        M.SetVia(Via);
    } else {
        M.SetVia(nullptr);
    }
    // The widths are read from Trace, because the indices B to I + 1 belong to the old numbering,
    // which no longer holds in Copy.
    Copy->GetCorner(B)->SetWidth(ReplacedWidth(Trace, B, I, Start.Layer));
    M.SetWidth(ReplacedWidth(Trace, B, I + 1, Layer));
    if (!Accept(Connection, *Copy, B, B + 2, false)) return false;
    Copy->CopyTo(Trace);
    CommitCleanup(Connection, Trace, "attemptDirect");
    return true;
}

// ---- chamfers -----------------------------------------------------------------------------------------

bool TConnectionCleanup::mitreCorners(SmallInt Connection, TTrace& Trace, Integer Size) {
    if (Size <= 0) return true;
    const Integer Scans = Trace.GetCornerCount() / 4 + 5;
    for (Integer Scan = 0; Scan < Scans && !Stopped(); ++Scan) {
        bool Changed = false;
        const bool Done = mitreScan(Connection, Trace, Size, Changed);
        if (!Changed) return Done;
    }
    RouterTrace(dgMitreScans);
    return false;
}

bool TConnectionCleanup::mitreScan(SmallInt Connection, TTrace& Trace, Integer Size, bool& Changed) {
    bool Left = false;
    for (Integer I = 1; I <= Trace.GetCornerCount() - 2 && !Stopped(); ++I) {
        const TCorner& P = *Trace.GetCorner(I - 1);
        const TCorner& Q = *Trace.GetCorner(I);
        const TCorner& R = *Trace.GetCorner(I + 1);
        if (P.Layer == 0 || P.Layer != Q.Layer || Q.Flags != 0) continue;
        if ((P.Flags & cfArcCentre) || (R.Flags & cfArcCentre)) continue;
        if (Q.Via) {
            RouterTrace(dgMitreVia);
            continue;
        }
        // the canonical frame of the corner: the first of the symmetries (and of the two leg
        // orders) that brings the legs to one of the patterns chamfered
        TFrame Frame;
        bool LegsSwapped = false;
        TMitreKind Kind = TMitreKind::None;
        // Bits 0 to 2 of F choose one of the eight symmetries and bit 3 the order of the legs,
        // which gives 16 tries.
        for (Integer F = 0; F < 16 && Kind == TMitreKind::None; ++F) {
            Frame = {(F & 1) != 0, (F & 2) != 0, (F & 4) != 0};
            LegsSwapped = (F & 8) != 0;
            Integer UX = P.X - Q.X, UY = P.Y - Q.Y, VX = R.X - Q.X, VY = R.Y - Q.Y;
            if (LegsSwapped) std::swap(UX, VX), std::swap(UY, VY);
            Frame.To(UX, UY);
            Frame.To(VX, VY);
            Kind = Classify(UX, UY, VX, VY);
        }
        if (Kind == TMitreKind::None) continue;
        if (Kind == TMitreKind::StraightDiagonal) {
            RouterTrace(dgStraightDiagonal);
            continue;
        }
        auto Copy = Trace.Clone();
        if (Kind == TMitreKind::Spike) {
            // Both legs leave the corner the same way, so P and R lie on one diagonal and can be
            // joined without it.
            Copy->DeleteCorners(I, 1);
            Copy->CopyTo(Trace);
            CommitCleanup(Connection, Trace, "mitreSpike");
            Changed = true;
            continue;
        }
        // From here on these are positions, no longer leg vectors. Exchanging and mirroring take
        // multiples of the size to multiples, so a grid line found in the frame is also one on the
        // board.
        Integer X = Q.X, Y = Q.Y;
        Frame.To(X, Y);
        Integer UX = P.X, UY = P.Y, VX = R.X, VY = R.Y;
        if (LegsSwapped) std::swap(UX, VX), std::swap(UY, VY);
        Frame.To(UX, UY);
        Frame.To(VX, VY);
        Integer AX = X, AY = Y, BX = X, BY = Y;
        const char* Label = "";
        if (Kind == TMitreKind::Orthogonal) {
            // The cut reaches to the next grid line at least Size away, but not past the end of
            // either leg. For a corner at (23, 20), Size 10 and legs of 50 up and 12 right, the
            // minimum of 17, 10, 50 and 12 is 10, and the new corners are (23, 30) and (33, 20).
            const Integer D =
                std::min({CeilToGrid(X + Size, Size) - X, CeilToGrid(Y + Size, Size) - Y, UY - Y, VX - X});
            const Integer H = FloorToGrid(D, RoutingGrid);
            if (H <= 0) {
                Left = true;
                continue;
            }
            AY = Y + H, BX = X + H;
            Label = "mitreOrthogonal";
        } else if (Kind == TMitreKind::Acute) {
            const Integer D = std::min({CeilToGrid(X + Size, Size) - X, UY - Y, VX - X});
            const Integer H = FloorToGrid(D, RoutingGrid);
            if (H <= 0) {
                Left = true;
                continue;
            }
            AY = Y + H, BX = X + H, BY = Y + H;
            Label = "mitreAcute";
        } else {
            // Two diagonals are cut by an upright piece at x = F. With X = 23 and Size 10 and long
            // enough legs, F is 40 and the new corners lie 17 above and 17 below the old one.
            const Integer F = std::min({CeilToGrid(X + Size, Size), UX, VX});
            const Integer E = F - X;
            if (E < 1) {
                Left = true;
                continue;
            }
            AX = F, AY = Y + E, BX = F, BY = Y - E;
            Label = "mitreDiagonals";
        }
        Frame.From(AX, AY);
        Frame.From(BX, BY);
        // A lies on the first leg as Classify saw it. If the legs were exchanged, that is the one
        // towards R, so the points change places to keep the route's order P, A, B, R.
        if (LegsSwapped) std::swap(AX, BX), std::swap(AY, BY);
        if (!Copy->InsertCorners(I, 1)) continue;
        Copy->GetCorner(I)->SetX(AX);
        Copy->GetCorner(I)->SetY(AY);
        Copy->GetCorner(I + 1)->SetX(BX);
        Copy->GetCorner(I + 1)->SetY(BY);
        Copy->GetCorner(I + 1)->Flags = 0;
        if (!Accept(Connection, *Copy, I - 1, I + 2, false)) {
            Left = true;
            continue;
        }
        Copy->CopyTo(Trace);
        CommitCleanup(Connection, Trace, Label);
        Changed = true;
        // Steps over the second of the two new corners; whatever is left there is looked at in the
        // next scan.
        ++I;
    }
    return !Left;
}

// Runs Cleanup as all or nothing. The routes free of violations are noted first, and the changes
// are kept only if each of them is still free afterwards. Routes that had violations before do not
// count against the result.
bool RunKeepingClearRoutes(TAutorouter& Router, const std::function<void()>& Cleanup) {
    TAlternateDatabase& Store = Router.Alternates;
    // without an open level there is no tentative route to clean
    if (Store.GetLevel() == 0) return true;
    const auto Clear = [&](SmallInt Connection, const TTrace& Trace) {
        TTrace* Committed = GetConnection(Connection);
        return Committed && Trace.GetCornerCount() > 0 &&
               Router.CornerCheck.CheckTraceCornersForViolations(Committed, Trace, 0,
                                                                 SmallInt(Trace.GetCornerCount() - 1));
    };
    std::vector<SmallInt> WereClear;
    TAlternateEntryInfo Info;
    for (Integer I = 1; I <= Store.GetLastEntryIndex(); ++I) {
        TTrace Trace;
        if (Store.GetEntry(I, Info, Trace) && Info.Kind == aeTraceKind && Clear(Info.Connection, Trace))
            WereClear.push_back(Info.Connection);
    }
    // The level is opened after the check of the old routes and before Cleanup, so that it covers
    // just the clean-up's changes. Returning before Keep leaves them unkept.
    TAlternateLevel Level(Store);
    Cleanup();
    for (const SmallInt Connection : WereClear) {
        TTrace Trace;
        Store.GetTrace(Connection, Trace);
        if (!Clear(Connection, Trace)) return false;
    }
    Level.Keep();
    return true;
}

// Answers true whether or not the changes were kept, so the result says nothing about the outcome.
bool cleanUpChanged(TAutorouter& Router) {
    RunKeepingClearRoutes(Router, [&] {
        TConnectionCleanup Cleanup(Router);
        Cleanup.cleanUpChanged();
    });
    return true;
}

}  // namespace trazelle::autoroute
