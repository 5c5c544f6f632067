/*
 * Finds pairs of same-net connections whose routes run closer together than the clearance asks,
 * and lays one of them onto the other's copper. CleanChangedConnections takes each trace with a
 * tentative entry as side A and its neighbours in turn as side B. ProcessConn turns both so that a
 * shared end comes first, HitConn1Conn2 marks the close stretch and the joint, CleanShared picks a
 * case by what lies at the stretch's end, and CleanUnite copies one stretch over the other and
 * repairs the bends. UpdateAlt stores a side only after its own checks. A and B are reused for
 * each pair, their indices count in the side's current direction, and Aborted blocks further work
 * on the pair.
 */
#include "autoroute/CopperShare.h"

#include "autoroute/BoardImport.h"
#include "autoroute/ConnectionCleanup.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/SegmentGeometry.h"
#include "autoroute/Traces.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace trazelle::autoroute {

namespace {

using I64 = std::int64_t;

// The silent diagnostics of the cleaner.
constexpr Integer dgOtherNet = 9512210;  // ProcessConn: ignoring other net conn
constexpr Integer dgNoCommonPoint = 9512211;  // HitConn1Conn2: Can't find common point
constexpr Integer dgSwapped = 9512212;  // CleanUnite: Swapped connections
constexpr Integer dgUniteFailed = 9512213;  // CleanUnite: every attempt failed
constexpr Integer dgEndsMoved = 9512214;  // UpdateAlt: the trace's ends moved
constexpr Integer dgBecameUnrouted = 9512215;  // UpdateAlt: a routed trace would be unrouted
constexpr Integer dgViasOverlap = 9512216;  // UpdateAlt: vias overlap
constexpr Integer dgNoChange = 9512217;  // UpdateAlt: no change after reducing
constexpr Integer dgOtherKind = 9512218;  // CleanAgainst: a primitive of another kind
constexpr Integer dgZeroWidth = 9512219;  // UpdateAlt: a segment of width 0
constexpr Integer dgNotOctilinear = 9512220;  // UpdateAlt: a segment off the eight directions
constexpr Integer dgNewViolation = 9512221;  // UpdateAlt: the changed stretch has violations
constexpr Integer dgViasTooClose = 9512222;  // UpdateAlt: adjacent vias too close
constexpr Integer dgViaViaType2 = 9512230;  // CleanViaVia: type 2
constexpr Integer dgViaSegMiss = 9512231;  // CleanViaSeg: miss
constexpr Integer dgSegSegLayers = 9512232;  // cleanSegSeg: different layers (1)
constexpr Integer dgSegSegMiss = 9512233;  // cleanSegSeg: doesn't quite Hit (2)
constexpr Integer dgAttempt1 = 9512240;  // CleanUnite: Attempt #1
constexpr Integer dgAttempt2 = 9512241;  // CleanUnite: Attempt #2
constexpr Integer dgAttempt3 = 9512242;  // CleanUnite: Attempt #3
constexpr Integer dgAttempt4 = 9512243;  // CleanUnite: Attempt #4
constexpr Integer dgUniteNoWork = 9512250;  // UniteConn: no work
constexpr Integer dgUniteTooClose = 9512251;  // UniteConn: too close to pad
constexpr Integer dgUniteCrossing = 9512252;  // UniteConn: intersection without uniting
constexpr Integer dgRepairNoWork = 9512260;  // RepairEnd: no work to do
constexpr Integer dgRepairUnrouted = 9512261;  // RepairEnd: unrouted
constexpr Integer dgRepairOk = 9512262;  // RepairEnd: already OK
constexpr Integer dgRepairGood = 9512263;  // RepairEnd: Found good Crn
constexpr Integer dgRepairNoLegal = 9512264;  // RepairEnd: no legal exit
constexpr Integer dgRepairPrevAcute = 9512265;  // RepairEnd: Found Crn (with prev acute)
constexpr Integer dgRepairRefAcute = 9512266;  // RepairEnd: Found Crn (with ref acute)
constexpr Integer dgRepairNoExitFound = 9512267;  // RepairEnd: no possible exit Found
constexpr Integer dgRepairLayers = 9512268;  // RepairEnd: Crns on different layers
constexpr Integer dgRepairSkipped = 9512269;  // RepairEnd: skipped a Crn
constexpr Integer dgRepairStitch = 9512270;  // RepairEnd: stitch complete
constexpr Integer dgRepairStitchAcute = 9512271;  // RepairEnd: stitch complete (with acute)
constexpr Integer dgRepairNoExit = 9512272;  // RepairEnd: no possible exit

bool Held(const TCorner& C) { return (C.Flags & cfAnyHeld) != 0; }

// Flags take no part, so corners that differ only in being held count as equal. HitConn1Conn2 and
// UpdateAlt measure common stretches with this.
bool SameCorner(const TCorner& P, const TCorner& Q) {
    return P.X == Q.X && P.Y == Q.Y && P.Layer == Q.Layer && P.Width == Q.Width && P.Via == Q.Via;
}

bool SamePoint(const TCorner& P, const TCorner& Q) { return P.X == Q.X && P.Y == Q.Y; }

bool Octilinear(const TCorner& P, const TCorner& Q) {
    // The differences are formed in 64 bits, so far-apart coordinates cannot overflow. Steps of
    // (30, 0) and (30, 30) pass, (30, 10) does not, and a step of length zero passes.
    const I64 DX = std::llabs(I64{Q.X} - P.X), DY = std::llabs(I64{Q.Y} - P.Y);
    return DX == 0 || DY == 0 || DX == DY;
}

bool EqualsNoCase(std::string_view A, std::string_view B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               // The casts matter: tolower is undefined for negative values, which a plain char
               // may hold.
               return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
           });
}

// A via is described as a point on one layer, with its radius in Half. A caller that wants all its
// layers builds one element for each.
TCopperShareElement ViaElement(const TCorner& C, Byte Layer) {
    TCopperShareElement E;
    E.IsVia = true;
    E.X1 = E.X2 = C.X, E.Y1 = E.Y2 = C.Y;
    E.Layer = Layer;
    E.Half = C.Via ? C.Via->Diameter / 2 : 0;
    return E;
}

// The segment that leaves the corner.
TCopperShareElement SegmentElement(const TCorner& C, const TCorner& Next) {
    TCopperShareElement E;
    E.X1 = C.X, E.Y1 = C.Y, E.X2 = Next.X, E.Y2 = Next.Y;
    // The layer and width of a segment are stored in its start corner; the next corner only
    // supplies the end point.
    E.Layer = C.Layer;
    E.Half = C.Width / 2;
    return E;
}

// A corner after the one at Index on the point, without via; the flags of the corner at Index
// stay.
bool InsertPoint(TTrace& T, Integer Index, Integer X, Integer Y) {
    // Saved because the insertion clears the flags of the corner it copies. Layer and width of the
    // new corner are left as InsertCorners made them, and corners behind Index move up by one, so
    // callers have to shift their own positions.
    const Byte Flags = T.GetCorner(Index)->Flags;
    if (!T.InsertCorners(Index, 1)) return false;
    T.GetCorner(Index)->Flags = Flags;
    TCorner& C = *T.GetCorner(Index + 1);
    C.SetX(X);
    C.SetY(Y);
    C.SetVia(nullptr);
    C.Flags = 0;
    return true;
}

// A corner's via as the layers on its two sides ask: a template for a change of layer, none
// without one. False when no template joins the two layers.
bool FixVia(TTrace& T, Integer Index) {
    if (Index <= 0 || Index >= T.GetCornerCount() - 1) return true;
    TCorner& C = *T.GetCorner(Index);
    const Byte Before = T.GetCorner(Index - 1)->Layer, After = C.Layer;
    // Layers 1 and 3 without a via get a template, and 3 and 3 with a via lose it. Where just one
    // side is unrouted, the corner stays as it is.
    if (Before != 0 && After != 0 && Before != After) {
        if (C.Via) return true;
        TVia* Via = FindViaTemplate(Before, After, T.Net);
        if (!Via) return false;
        C.SetVia(Via);
    } else if (Before == After && C.Via) {
        C.SetVia(nullptr);
    }
    return true;
}

}  // namespace

// ---- Sides -------------------------------------------------------------------------------------

TCopperShareSide::TCopperShareSide() : Trace(std::make_unique<TTrace>()) {}
TCopperShareSide::~TCopperShareSide() = default;

Integer TCopperShareSide::Count() const { return Trace->GetCornerCount(); }

void TCopperShareSide::Reverse() {
    // With ten corners, a stretch from 2 to 5 with its joint at 3 becomes 4 to 7 with its joint at
    // 6. First and Last trade places because the order runs the other way. SavedLast is not
    // turned; HitConn1Conn2 sets it anew.
    const Integer N = Count();
    Trace->Reverse();
    const Integer F = First, L = Last;
    First = N - L - 1;
    Last = N - F - 1;
    Joint = N - Joint - 1;
    Reversed = !Reversed;
}

// The corners are copied into this side's own trace, so a snapshot stays intact while the original
// is edited. CleanUnite depends on this in both directions.
void TCopperShareSide::CopyFrom(const TCopperShareSide& Source) {
    Connection = Source.Connection;
    First = Source.First, Last = Source.Last, Joint = Source.Joint, SavedLast = Source.SavedLast;
    Changed = Source.Changed, Reversed = Source.Reversed, Relaxed = Source.Relaxed;
    Source.Trace->CopyTo(*Trace);
}

// ---- The sweep ---------------------------------------------------------------------------------

TCopperShareCleaner::TCopperShareCleaner(TAutorouter& ARouter) : Router(ARouter) {}
TCopperShareCleaner::~TCopperShareCleaner() = default;

bool TCopperShareCleaner::Stopped() const { return Router.AbortFlags != 0; }

// Never below 1, so the distance routines do not receive a zero grid.
Integer TCopperShareCleaner::Grid() const { return std::max<Integer>(Router.Probes.DistanceGrid, 1); }

bool TCopperShareCleaner::RoutingLayer(Integer Layer) const {
    // The range test comes first because the layer number is used as an index right after it.
    if (Layer <= 0 || Layer >= Integer(Router.Geometry.Layers.Records.size())) return false;
    const TRoutingLayer& L = Router.Geometry.Layers.Records[std::size_t(Layer)];
    return L.Routable && L.WorkingCode != 3;
}

void TCopperShareCleaner::CleanChangedConnections() {
    TAlternateDatabase& Store = Router.Alternates;
    // Read once, so entries added while the sweep runs do not lengthen it.
    const Integer N = Store.GetLastEntryIndex();
    TAlternateEntryInfo Info;
    for (Integer Round = 0; Round < 2; ++Round)
        for (Integer Step = 1; Step <= N; ++Step) {
            if (PollRouterMessages() || Stopped()) return;
            // The second round goes backwards: with five entries, step 2 visits entry 2 first and
            // entry 4 later. A pair thus gets another chance after its neighbours have changed.
            const Integer I = Round == 0 ? Step : N + 1 - Step;
            if (!Store.GetEntry(I, Info, *A.Trace) || Info.Kind != aeTraceKind) continue;
            TTrace* Committed = GetConnection(Info.Connection);
            if (!Committed) continue;
            A.Connection = Info.Connection;
            // Overwrites the trace that came along with the entry, so that A starts from what the
            // store returns for the connection itself.
            Store.GetTrace(Info.Connection, *A.Trace);
            TPooledObstacleList Near;
            // Collected once per entry. The list is not renewed when A changes, so HitConn1Conn2
            // has to establish again for each neighbour that the two are really close.
            Router.Probes.CollectTraceObstacles(Committed, *A.Trace, 0, *Near, A.Count() - 1);
            for (Integer K = Near->Count - 1; K >= 0; --K) {
                TZeltaPrimitive* P = Near->Items[K];
                // The relaxed run follows only when the strict one ended without an abort and the
                // neighbour is a trace. At that point A already contains the result of the strict
                // run.
                if (CleanAgainst(P, false) && P->Kind == rkTrace) CleanAgainst(P, true);
            }
        }
}

bool TCopperShareCleaner::CleanAgainst(TZeltaPrimitive* Primitive, bool Relaxed) {
    if (Stopped() || A.Count() < 2 || GetPlaneNetKind(A.Trace->Net) == 4) return false;
    A.Changed = A.Reversed = false;
    Aborted = false;
    // A null primitive falls through to the diagnostic as kind 0. Obstacles, pins and spare vias
    // need no work and are accepted silently.
    switch (Primitive ? Primitive->Kind : 0) {
        case rkTrace: {
            const SmallInt Other = Primitive->ConnectionIndex;
            if (Other > 0 && GetConnection(Other)) ProcessConn(Other, Relaxed);
            break;
        }
        case rkObstacle:
        case rkPin:
        case rkSpareVia: break;
        default: RouterTrace(dgOtherKind); break;
    }
    // ProcessConn has already written B back by now; A follows once both have been turned to their
    // stored direction.
    UpdateAlt(A);
    // After an abort A may hold half-finished edits, so it is loaded again before the next
    // neighbour is tried.
    if (Aborted) {
        Router.Alternates.GetTrace(A.Connection, *A.Trace);
        return false;
    }
    return true;
}

bool TCopperShareCleaner::SharedEnd(const TCopperShareSide& P, Integer PEnd, const TCopperShareSide& Q,
                                    Integer QEnd) const {
    const TTrace& S = *P.Trace;
    const TTrace& T = *Q.Trace;
    if (S.GetCornerCount() < 2 || T.GetCornerCount() < 2) return false;
    const TZeltaPrimitive* SP = PEnd == 0 ? S.StartPin : S.EndPin;
    const TZeltaPrimitive* TP = QEnd == 0 ? T.StartPin : T.EndPin;
    // A common pin counts as shared even when the two traces end at different points of it.
    // Without one, the end points must coincide on the same routed layer.
    if (SP && SP == TP && SP->Kind == rkPin) return true;
    const TCorner& SC = PEnd == 0 ? *S.GetCorner(0) : *S.LastCorner();
    const TCorner& TC = QEnd == 0 ? *T.GetCorner(0) : *T.LastCorner();
    // At the far end the layer comes from the corner before the last, where the arriving segment
    // keeps it.
    const Byte SL = PEnd == 0 ? SC.Layer : S.GetCorner(S.GetCornerCount() - 2)->Layer;
    const Byte TL = QEnd == 0 ? TC.Layer : T.GetCorner(T.GetCornerCount() - 2)->Layer;
    return SamePoint(SC, TC) && SL != 0 && SL == TL;
}

bool TCopperShareCleaner::SharedStart() const {
    // Narrower than SharedEnd, since only a common pin counts. HitConn1Conn2 asks this after both
    // sides were turned, so looking at the start is enough.
    const TZeltaPrimitive* P = A.Trace->StartPin;
    return P && P == B.Trace->StartPin && P->Kind == rkPin;
}

void TCopperShareCleaner::ProcessConn(SmallInt Other, bool Relaxed) {
    if (Other == A.Connection) return;
    B.Connection = Other;
    Router.Alternates.GetTrace(Other, *B.Trace);
    B.Changed = B.Reversed = false;
    if (B.Count() < 2) return;
    if (B.Trace->Net != A.Trace->Net) {
        // copper of two nets is never shared, not even where their ends meet
        RouterTrace(dgOtherNet);
        return;
    }
    // the pair of shared ends, both sides turned so that it is their start
    Integer AEnd = -1, BEnd = -1;
    // The first matching pair of ends wins, and both loops stop as soon as AEnd is set.
    for (Integer P = 0; P < 2 && AEnd < 0; ++P)
        for (Integer Q = 0; Q < 2 && AEnd < 0; ++Q)
            if (SharedEnd(A, P, B, Q)) AEnd = P, BEnd = Q;
    const auto Try = [&](bool ReverseA, bool ReverseB) {
        if (Aborted) return false;
        // The arguments name the wanted direction in relation to the stored trace, not a further
        // turn. Comparing with Reversed makes it possible to call Try in any order.
        if (A.Reversed != ReverseA) A.Reverse();
        if (B.Reversed != ReverseB) B.Reverse();
        if (!HitConn1Conn2(Relaxed)) return false;
        CleanShared(A, B);
        return true;
    };
    if (AEnd >= 0) {
        Try(AEnd == 1, BEnd == 1);
    } else {
        // no shared end: the two may still cross or touch anywhere along their length
        if (Try(false, false)) {
            // The clean-up works at the far end of the close stretch, and turning a side brings
            // another end there. If the first direction finds nothing, the other three are not
            // tried.
            Try(false, true);
            Try(true, true);
            Try(true, false);
        }
    }
    // After an abort neither side is written, A is reloaded by CleanAgainst, and UpdateAlt returns
    // at once, so turning back would serve nothing.
    if (!Aborted) {
        if (A.Reversed) A.Reverse();
        if (B.Reversed) B.Reverse();
    }
    UpdateAlt(B);
}

// ---- Finding the shared stretch ----------------------------------------------------------------

bool TCopperShareCleaner::Close(const TCopperShareElement& P, const TCopperShareElement& Q) const {
    const Integer D = Distance(P, Q);
    // no rule gap exceeds the largest clearance: farther elements need no rule query
    const I64 Reach = I64{Relaxed() ? 5 : 1} * std::max<Integer>(Router.Probes.LargestClearance, 0) + P.Half + Q.Half;
    // A cheap test ahead of the rule query. With a largest clearance of 200 and half-widths of 100
    // each, anything at 400 or farther is dismissed; in a relaxed run the limit is 1200. The final
    // test is strict, so a distance equal to the requirement is not close.
    if (Router.Probes.LargestClearance > 0 && D >= Reach) return false;
    return D < Required(P, Q);
}

// A mark on either side relaxes the pair.
bool TCopperShareCleaner::Relaxed() const { return ((A.Relaxed | B.Relaxed) & 1) != 0; }

Integer TCopperShareCleaner::Required(const TCopperShareElement& P, const TCopperShareElement& Q,
                                      bool AllowRelaxed) const {
    TNet* Net = A.Trace->Net;
    TPrimitive* PO = P.IsVia ? AcquireScratchPrimitive(skVia, P.X1, P.Y1, 0, Net)
                             : AcquireScratchPrimitive(skTrack, P.X1, P.Y1, P.Layer, Net, P.X2, P.Y2);
    TPrimitive* QO = Q.IsVia ? AcquireScratchPrimitive(skVia, Q.X1, Q.Y1, 0, Net)
                             : AcquireScratchPrimitive(skTrack, Q.X1, Q.Y1, Q.Layer, Net, Q.X2, Q.Y2);
    const Integer Clearance =
        PO && QO ? GetClearance(PO, QO)
                 : GetRouterPrimitivesClearance(GetConnection(A.Connection), GetConnection(B.Connection));
    ReleaseScratchPrimitive(PO);
    ReleaseScratchPrimitive(QO);
    return (AllowRelaxed && Relaxed() ? 5 : 1) * Clearance + P.Half + Q.Half;
}

// Measures between centre lines and centre points. The half-widths are added in Required, so the
// two results can be compared directly.
Integer TCopperShareCleaner::Distance(const TCopperShareElement& P, const TCopperShareElement& Q) const {
    const Integer G = Grid();
    if (P.IsVia && Q.IsVia) return GridSnappedDistance(P.X1, P.Y1, Q.X1, Q.Y1, G);
    if (P.IsVia) return GridPointToSegmentDistance(P.X1, P.Y1, Q.X1, Q.Y1, Q.X2, Q.Y2, G);
    if (Q.IsVia) return GridPointToSegmentDistance(Q.X1, Q.Y1, P.X1, P.Y1, P.X2, P.Y2, G);
    return GridSegmentToSegmentDistance(P.X1, P.Y1, P.X2, P.Y2, Q.X1, Q.Y1, Q.X2, Q.Y2, G);
}

namespace {

// The corners of a trace that may take part: from the first whose segment is routed and that is
// not held to the last (not before corner 1) whose incoming segment is routed and that is not
// held. False when there are none.
bool UsableRange(const TTrace& T, Integer& Lo, Integer& Hi) {
    const Integer N = T.GetCornerCount();
    // With unheld corners and segments on layers 0, 1, 1, 0, Lo stops at 1 and Hi at 3, which are
    // the two ends of the routed middle part.
    Lo = 0;
    while (Lo + 1 < N && (T.GetCorner(Lo)->Layer == 0 || Held(*T.GetCorner(Lo)))) ++Lo;
    Hi = N - 1;
    while (Hi > 1 && (T.GetCorner(Hi - 1)->Layer == 0 || Held(*T.GetCorner(Hi)))) --Hi;
    // The loops can also stop at their bounds while their condition still holds, so the corners
    // they ended on are tested once more.
    return Lo + 1 < N && Hi >= 1 && Lo <= Hi && T.GetCorner(Hi - 1)->Layer != 0 && !Held(*T.GetCorner(Hi));
}

}  // namespace

// Compares one element with all vias and segments of the side between Lo and Hi and widens First
// and Last by each hit. The range builds up over many calls, so it must be reset before a new
// search, as HitConn1Conn2 does.
bool TCopperShareCleaner::ProbeSide(const TCopperShareElement& E, TCopperShareSide& Side, Integer Lo, Integer Hi) {
    const TTrace& T = *Side.Trace;
    bool Hit = false;
    for (Integer I = Lo; I <= Hi; ++I) {
        const TCorner& C = *T.GetCorner(I);
        if (C.Via && I > 0 && I + 1 < T.GetCornerCount() && ViaOnLayer(C.Via, E.Layer)) {
            if (Close(ViaElement(C, E.Layer), E)) {
                Hit = true;
                Side.First = std::min(Side.First, I);
                Side.Last = std::max(Side.Last, I);
            }
        }
        if (I < Hi && C.Layer != 0 && C.Layer == E.Layer) {
            if (Close(SegmentElement(C, *T.GetCorner(I + 1)), E)) {
                Hit = true;
                Side.First = std::min(Side.First, I);
                // A segment hit reaches up to the segment's far corner, whereas a via hit covers
                // just its own corner. CleanShared has to allow for this difference.
                Side.Last = std::max(Side.Last, I + 1);
            }
        }
    }
    return Hit;
}

// Tests the via at corner J of B, and then the segment leaving it, against the whole usable part
// of A. The A range is widened inside ProbeSide and the B range here.
bool TCopperShareCleaner::ProbeOtherSide(Integer J, Integer Hi, Integer ALo, Integer AHi) {
    const TTrace& T = *B.Trace;
    const TCorner& C = *T.GetCorner(J);
    bool Hit = false;
    if (C.Via && J > 0 && J + 1 < T.GetCornerCount()) {
        // a via is probed on every routing layer where it has copper
        ProbeKind = 2;
        for (const Integer L : Router.Geometry.Layers.Stack) {
            if (!RoutingLayer(L) || !ViaOnLayer(C.Via, L)) continue;
            if (ProbeSide(ViaElement(C, Byte(L)), A, ALo, AHi)) {
                Hit = true;
                B.Last = std::max(B.Last, J);
                // 1000 means not set yet. As J rises from call to call, the first hit is also the
                // lowest position.
                if (B.First == 1000) B.First = J;
            }
        }
    }
    ProbeKind = 0;
    if (J < Hi && C.Layer != 0 && ProbeSide(SegmentElement(C, *T.GetCorner(J + 1)), A, ALo, AHi)) {
        Hit = true;
        if (B.First == 1000) B.First = J;
        B.Last = std::max(B.Last, J + 1);
    }
    return Hit;
}

bool TCopperShareCleaner::FindJoint() {
    const TTrace& S = *A.Trace;
    const TTrace& T = *B.Trace;
    const auto Layers = [](const TTrace& Tr, Integer K, Byte& In, Byte& Out) {
        // Layer of the arriving and of the leaving segment; 0 stands for none at the ends of the
        // trace.
        In = K > 0 ? Tr.GetCorner(K - 1)->Layer : 0;
        Out = K + 1 < Tr.GetCornerCount() ? Tr.GetCorner(K)->Layer : 0;
    };
    // Meeting at one point is not enough, a routed layer must be common too. A trace arriving on
    // layer 1 and leaving on 2 joins one that stays on 2, but not one that stays on 3. The first
    // match along A decides.
    for (Integer I = std::max<Integer>(A.First, 0); I <= A.Last; ++I)
        for (Integer J = std::max<Integer>(B.First, 0); J <= B.Last; ++J) {
            if (!SamePoint(*S.GetCorner(I), *T.GetCorner(J))) continue;
            Byte AI = 0, AO = 0, BI = 0, BO = 0;
            Layers(S, I, AI, AO);
            Layers(T, J, BI, BO);
            for (const Byte L : {AI, AO})
                if (L != 0 && (L == BI || L == BO)) {
                    A.Joint = I, B.Joint = J;
                    return true;
                }
        }
    return false;
}

// Used when the close stretches have no common corner. It looks for two segments that cross on the
// same layer and turns the crossing into a corner of both traces, so unlike FindJoint it may
// change them.
bool TCopperShareCleaner::JoinAtCrossing() {
    TTrace& S = *A.Trace;
    TTrace& T = *B.Trace;
    for (Integer I = std::max<Integer>(A.First, 0); I < A.Last; ++I)
        for (Integer J = std::max<Integer>(B.First, 0); J < B.Last; ++J) {
            const TCorner& P1 = *S.GetCorner(I);
            const TCorner& P2 = *S.GetCorner(I + 1);
            const TCorner& Q1 = *T.GetCorner(J);
            const TCorner& Q2 = *T.GetCorner(J + 1);
            if (P1.Layer == 0 || P1.Layer != Q1.Layer) continue;
            if (GridSegmentToSegmentDistance(P1.X, P1.Y, P2.X, P2.Y, Q1.X, Q1.Y, Q2.X, Q2.Y, 1) != 0) continue;
            Integer X = 0, Y = 0;
            if (IntersectGridSegments(X, Y, P1.X, P1.Y, P2.X, P2.Y, Q1.X, Q1.Y, Q2.X, Q2.Y) != 1) continue;
            // The crossing has to lie within both segments and not merely on their extensions.
            if (!PointInSegmentBox(X, Y, P1.X, P1.Y, P2.X, P2.Y) || !PointInSegmentBox(X, Y, Q1.X, Q1.Y, Q2.X, Q2.Y))
                continue;
            // the crossing becomes a corner of both traces (an existing corner there serves)
            const auto Place = [&](TCopperShareSide& Side, TTrace& Tr, Integer K) {
                if (Tr.GetCorner(K)->X == X && Tr.GetCorner(K)->Y == Y) return K;
                if (Tr.GetCorner(K + 1)->X == X && Tr.GetCorner(K + 1)->Y == Y) return K + 1;
                if (!InsertPoint(Tr, K, X, Y)) return Integer(-1);
                // An inserted corner pushes the later ones up. With K = 2 and Last = 5 the joint
                // becomes 3 and Last moves to 6.
                if (Side.Last > K) ++Side.Last;
                return K + 1;
            };
            const Integer AJ = Place(A, S, I);
            if (AJ < 0) return false;
            const Integer BJ = Place(B, T, J);
            if (BJ < 0) return false;
            A.Joint = AJ, B.Joint = BJ;
            return true;
        }
    return false;
}

bool TCopperShareCleaner::HitConn1Conn2(bool Relaxed) {
    // Starting values that any hit improves on, as ProbeSide takes minimum and maximum. Joint
    // stays -1 until a common point is known.
    A.First = 1000, A.Last = 0, A.Joint = -1;
    B.First = 1000, B.Last = -1, B.Joint = -1;
    A.Relaxed = B.Relaxed = 0;
    const TTrace& S = *A.Trace;
    const TTrace& T = *B.Trace;
    Integer ALo = 0, AHi = 0, BLo = 0, BHi = 0;
    if (!UsableRange(S, ALo, AHi) || !UsableRange(T, BLo, BHi)) return false;
    bool Hit = false;
    for (Integer J = BLo; J <= BHi; ++J)
        if (ProbeOtherSide(J, BHi, ALo, AHi)) Hit = true;
    if (!Hit) return false;
    if (SharedStart()) {
        // The common pin itself connects the two, so no matching corner is searched for and both
        // stretches begin at the start.
        A.Joint = B.Joint = 0;
        A.First = B.First = 0;
    } else if (!FindJoint() && !JoinAtCrossing()) {
        RouterTrace(dgNoCommonPoint);
        return false;
    }
    // Moves the joint forward over corners that are already identical. If corners 0 to 2 agree in
    // both traces, the joint goes from 0 to 2 and only the part after it is left to unite.
    if (A.Joint == 0)
        while (A.Joint + 1 < A.Count() && B.Joint + 1 < B.Count() &&
               SameCorner(*S.GetCorner(A.Joint + 1), *T.GetCorner(B.Joint + 1)))
            ++A.Joint, ++B.Joint;
    // Kept so that a relaxed search that gains nothing can return to the strict result.
    A.SavedLast = A.Last;
    B.SavedLast = B.Last;
    if (!Relaxed) return true;
    // the relaxed reach: B's stretch extended from where it ends
    A.Relaxed = B.Relaxed = 1;
    const Integer Found = B.Last;
    for (Integer J = std::max<Integer>(B.Last, BLo); J <= BHi; ++J) ProbeOtherSide(J, BHi, ALo, AHi);
    // The wider search must have lengthened B's stretch, and neither stretch may reach the last
    // two corners of its trace. Otherwise the strict values come back and the relaxed run does
    // nothing.
    if (B.Last <= Found || B.Last >= B.Count() - 2 || A.Last >= A.Count() - 2) {
        A.Last = A.SavedLast, B.Last = B.SavedLast;
        A.Relaxed = B.Relaxed = 0;
        return false;
    }
    return true;
}

// ---- Sharing copper ----------------------------------------------------------------------------

bool TCopperShareCleaner::CleanShared(TCopperShareSide& P, TCopperShareSide& Q) {
    // A held joint or stretch end must not move, so the pair is given up before anything is
    // edited. Only the cfHeld bit is asked here, not the wider mask in Held.
    for (const TCopperShareSide* Side : {&P, &Q})
        for (const Integer K : {Side->Joint, Side->Last})
            if (K >= 0 && K < Side->Count() && (Side->Trace->GetCorner(K)->Flags & cfHeld)) return false;
    // Copied first because the cases below overwrite Last. A segment hit is recorded by its far
    // corner, so a via that belongs to the stretch may sit one corner earlier, which is why the
    // positions less one are tried too.
    const Integer PL = P.Last, QL = Q.Last;
    const std::pair<Integer, Integer> ViaPairs[] = {{PL, QL}, {PL, QL - 1}, {PL - 1, QL}, {PL - 1, QL - 1}};
    for (const auto& [PI, QI] : ViaPairs)
        if (CleanViaVia(P, PI, Q, QI)) return true;
    if (CleanViaSeg(P, PL - 1, Q, QL - 1) || CleanViaSeg(Q, QL - 1, P, PL - 1) || CleanViaSeg(P, PL, Q, QL - 1) ||
        CleanViaSeg(Q, QL, P, PL - 1))
        return true;
    // Reached only when no via case applied. The second call lets the sides change roles.
    return CleanSegSeg(P, PL, Q, QL) || CleanSegSeg(Q, QL, P, PL);
}

// Joins two vias that stand too close on at least one routing layer they have in common. Vias on
// the first or last corner are left out, because those corners must not move.
bool TCopperShareCleaner::CleanViaVia(TCopperShareSide& P, Integer PI, TCopperShareSide& Q, Integer QI) {
    if (PI <= 0 || QI <= 0 || PI >= P.Count() - 1 || QI >= Q.Count() - 1) return false;
    const TCorner& PC = *P.Trace->GetCorner(PI);
    const TCorner& QC = *Q.Trace->GetCorner(QI);
    if (!PC.Via || !QC.Via) return false;
    bool Near = false;
    for (const Integer L : Router.Geometry.Layers.Stack) {
        if (!RoutingLayer(L) || !ViaOnLayer(PC.Via, L) || !ViaOnLayer(QC.Via, L)) continue;
        const TCopperShareElement E = ViaElement(PC, Byte(L)), F = ViaElement(QC, Byte(L));
        if (Close(E, F)) Near = true;
    }
    if (!Near) return false;
    P.Last = PI, Q.Last = QI;
    if (!SamePoint(PC, QC)) {
        // P runs on to Q's via: its own corner stays without the via
        RouterTrace(dgViaViaType2);
        const Integer X = QC.X, Y = QC.Y;
        TVia* Via = QC.Via;
        // The duplicate is moved to Q's via while the old corner keeps its place, so the trace
        // still arrives as before and takes one extra step. Last moves on to the new corner.
        if (!P.Trace->DuplicateCorner(PI)) return false;
        TCorner& Moved = *P.Trace->GetCorner(PI + 1);
        Moved.SetX(X);
        Moved.SetY(Y);
        Moved.SetVia(Via);
        P.Last = PI + 1;
    } else if (PC.Layer != QC.Layer || P.Trace->GetCorner(PI - 1)->Layer != Q.Trace->GetCorner(QI - 1)->Layer) {
        // The vias coincide but the traces come or go on different layers. With Last on the
        // duplicate, UniteConn copies the via corner itself, and the duplicate behind it keeps the
        // trace's own outgoing layer for FixVia to judge.
        if (!P.Trace->DuplicateCorner(PI) || !Q.Trace->DuplicateCorner(QI)) return false;
        P.Last = PI + 1, Q.Last = QI + 1;
    }
    CleanUnite(P, Q);
    // True only says that this case applied. A failed union shows itself through Aborted.
    return true;
}

bool TCopperShareCleaner::ViaSiteFree(Integer X, Integer Y, const TVia* Via, const TCopperShareSide& Side) const {
    if (!Via) return false;
    const Integer ViaGrid = Router.Geometry.Grids.ViaGrid;
    // With a via grid of 50, an X of 120 is refused because 20 is left over. A grid of 0 or less
    // turns this test off.
    if (ViaGrid > 0 && (X % ViaGrid != 0 || Y % ViaGrid != 0)) return false;
    TTrace* Committed = GetConnection(Side.Connection);
    for (const Integer L : Router.Geometry.Layers.Stack)
        if (RoutingLayer(L) && ViaOnLayer(Via, L) &&
            !Router.Probes.IsSegmentClear(X, Y, X, Y, L, Via->Diameter / 2, pkVia, Committed, false))
            return false;
    return true;
}

// V supplies a via at VI and S the segment that starts at SI. The method decides which of the two
// gives way: S is led through the via, or the via goes to S. All tests that can reject the pair
// come before the first edit.
bool TCopperShareCleaner::CleanViaSeg(TCopperShareSide& V, Integer VI, TCopperShareSide& S, Integer SI) {
    const Integer NV = V.Count(), NS = S.Count();
    if (VI < 0 || VI >= NV || SI < 0 || SI + 1 >= NS) return false;
    TTrace& VT = *V.Trace;
    TTrace& ST = *S.Trace;
    const TCorner& Via = *VT.GetCorner(VI);
    const Byte Layer = ST.GetCorner(SI)->Layer;
    if (!Via.Via || Layer == 0 || !ViaOnLayer(Via.Via, Layer)) return false;
    const TCopperShareElement VE = ViaElement(Via, Layer);
    const TCopperShareElement SE = SegmentElement(*ST.GetCorner(SI), *ST.GetCorner(SI + 1));
    const Integer Need = Required(VE, SE);
    if (Distance(VE, SE) >= Need) {
        RouterTrace(dgViaSegMiss);
        return false;
    }
    const Integer VX = Via.X, VY = Via.Y;
    TVia* Template = Via.Via;
    const TSegment Seg{SE.X1, SE.Y1, SE.X2, SE.Y2};
    // The via already stands on the segment's start, so no new corner is needed.
    if (VX == Seg.X1 && VY == Seg.Y1) {
        S.Last = SI;
        CleanUnite(V, S);
        return true;
    }
    // the foot of V's next corner on the segment, or of the via itself
    const TCorner* Next = VI + 1 < NV ? VT.GetCorner(VI + 1) : nullptr;
    // V's next corner is the better guide for where the two routes should part, but it is not used
    // when it is missing, carries a via itself or is the end of the trace.
    const bool FromVia = !Next || Next->Via || VI + 1 == NV - 1;
    const TGridPoint F = FromVia ? NearestPointOnSegment(VX, VY, Seg) : NearestPointOnSegment(Next->X, Next->Y, Seg);
    const bool Inside = VI < NV - 1 && SI < NS - 1;
    // The foot falls on the via, so the via already lies on the segment, which only has to be
    // split there.
    if (Inside && F.X == VX && F.Y == VY) {
        if (!InsertPoint(ST, SI, VX, VY)) return false;
        S.Last = SI + 1;
        CleanUnite(S, V);
        return true;
    }
    const Integer G = Grid();
    // D is the distance from the foot to the segment's start and C the one to its end.
    const Integer D = GridSnappedDistance(F.X, F.Y, Seg.X1, Seg.Y1, G);
    const Integer C = GridSnappedDistance(F.X, F.Y, Seg.X2, Seg.Y2, G);
    if (Inside && VI > 0) {
        const Integer H = GridSnappedDistance(F.X, F.Y, VX, VY, G);
        const TCorner& In = *VT.GetCorner(VI - 1);
        const bool Touches = GridPointToSegmentDistance(Seg.X1, Seg.Y1, In.X, In.Y, VX, VY, G) == 0;
        // the segment runs through the via when its incoming segment touches the segment's
        // start (the via never stands there here), or when the foot lies close by the via and
        // nearer to it than to either end of the segment
        const bool Join = Touches || (H < Need && H < D && H < C);
        if (Join) {
            V.Last = VI;
            if (!InsertPoint(ST, SI, VX, VY)) return false;
            S.Last = SI + 1;
            CleanUnite(S, V);
            return true;
        }
    }
    // A foot too near an end would leave a very short piece, so the existing corner is used
    // instead. When both ends are near, the far one wins, since this line asks for a C of at least
    // Need.
    if (C >= Need && D < Need) return MoveViaToCorner(V, VI, S, SI);
    if (C < Need) return MoveViaToCorner(V, VI, S, SI + 1);
    // the segment takes a corner at the foot, and the via moves there when it may stand there
    if (!InsertPoint(ST, SI, F.X, F.Y)) return false;
    S.Last = SI + 1, V.Last = VI;
    if (!(F.X == VX && F.Y == VY) && VI > 0 && ViaSiteFree(F.X, F.Y, Template, V) && VT.DuplicateCorner(VI)) {
        TCorner& Moved = *VT.GetCorner(VI + 1);
        Moved.SetX(F.X);
        Moved.SetY(F.Y);
        V.Last = VI + 1;
    }
    CleanUnite(S, V);
    return true;
}

bool TCopperShareCleaner::MoveViaToCorner(TCopperShareSide& V, Integer VI, TCopperShareSide& S, Integer Corner) {
    TTrace& VT = *V.Trace;
    TTrace& ST = *S.Trace;
    const TCorner& Via = *VT.GetCorner(VI);
    // Despite the name, the via moves only in the second branch. When both corners are inner ones,
    // S is led to the via through an extra corner; otherwise the via goes to S's corner, provided
    // the site is free.
    if (VI < V.Count() - 1 && Corner < S.Count() - 1) {
        if (!InsertPoint(ST, Corner, Via.X, Via.Y)) return false;
        S.Last = Corner + 1;
    } else if (ViaSiteFree(ST.GetCorner(Corner)->X, ST.GetCorner(Corner)->Y, Via.Via, V)) {
        TCorner& Moved = *VT.GetCorner(VI);
        Moved.SetX(ST.GetCorner(Corner)->X);
        Moved.SetY(ST.GetCorner(Corner)->Y);
        V.Last = VI;
        S.Last = Corner;
    }
    CleanUnite(V, S);
    return true;
}

// PI and QI name the end corners of the two segments, which begin one position earlier. That is
// why 0 is refused and the layers are read at PI - 1 and QI - 1.
bool TCopperShareCleaner::CleanSegSeg(TCopperShareSide& P, Integer PI, TCopperShareSide& Q, Integer QI) {
    if (PI < 1 || PI >= P.Count() || QI < 1 || QI >= Q.Count()) return false;
    TTrace& PT = *P.Trace;
    TTrace& QT = *Q.Trace;
    const Byte Layer = PT.GetCorner(PI - 1)->Layer;
    if (Layer == 0 || Layer != QT.GetCorner(QI - 1)->Layer) {
        RouterTrace(dgSegSegLayers);
        return false;
    }
    const TCopperShareElement PE = SegmentElement(*PT.GetCorner(PI - 1), *PT.GetCorner(PI));
    const TCopperShareElement QE = SegmentElement(*QT.GetCorner(QI - 1), *QT.GetCorner(QI));
    if (!Close(PE, QE)) {
        RouterTrace(dgSegSegMiss);
        return false;
    }
    // a segment into the trace's last corner (a neck into the pad) takes the previous width
    for (const auto& [T, K] : {std::pair<TTrace*, Integer>{&PT, PI}, {&QT, QI}})
        if (K == T->GetCornerCount() - 1 && K >= 2) T->GetCorner(K - 1)->SetWidth(T->GetCorner(K - 2)->Width);
    const TClosestPair Near =
        SegmentPairClosestPoints(TSegment{PE.X1, PE.Y1, PE.X2, PE.Y2}, TSegment{QE.X1, QE.Y1, QE.X2, QE.Y2});
    // Putting the nearest points in as corners moves everything behind them up by one, so the
    // corners must be fetched again afterwards.
    if (!InsertPoint(PT, PI - 1, Near.OnFirst.X, Near.OnFirst.Y)) return false;
    if (!InsertPoint(QT, QI - 1, Near.OnSecond.X, Near.OnSecond.Y)) return false;
    // P's corner after the nearest point is its old corner PI + 1; Q's segment goes on from the
    // nearest point to its old corner QI + 1
    const TCorner& PNext = *PT.GetCorner(PI + 1);
    const TCorner& QFrom = *QT.GetCorner(QI);
    const TCorner& QTo = *QT.GetCorner(QI + 1);
    const TGridPoint Foot = NearestPointOnSegment(PNext.X, PNext.Y, TSegment{QFrom.X, QFrom.Y, QTo.X, QTo.Y});
    if (Foot.X == QFrom.X && Foot.Y == QFrom.Y) {
        // The foot coincides with the nearest point, so there is no common run beyond it and the
        // stretch ends right there.
        P.Last = PI, Q.Last = QI;
    } else if (Foot.X == QTo.X && Foot.Y == QTo.Y) {
        // the traces already share Q's corner: P only needs a corner there
        if (!(PNext.X == Foot.X && PNext.Y == Foot.Y) && !InsertPoint(PT, PI, Foot.X, Foot.Y)) return false;
        P.Last = PI + 1, Q.Last = QI + 1;
    } else {
        // Both traces get a second corner at the foot, and the shared copper then runs from the
        // nearest point to the foot.
        if (!InsertPoint(PT, PI, Foot.X, Foot.Y) || !InsertPoint(QT, QI, Foot.X, Foot.Y)) return false;
        P.Last = PI + 1, Q.Last = QI + 1;
    }
    CleanUnite(Q, P);
    return true;
}

// ---- Uniting and repairing ---------------------------------------------------------------------

bool TCopperShareCleaner::CleanUnite(TCopperShareSide& P, TCopperShareSide& Q) {
    TCopperShareSide* X = &P;
    TCopperShareSide* Y = &Q;
    // The comparison is made only when Y has a real stretch of its own. The side whose trace is
    // judged worse takes the first role, so the first attempt redraws that one along the other.
    if (Y->Joint >= 0 && Y->Joint < Y->Last && Y->Last < Y->Count()) {
        Router.Quality.SaveTraceQuality(*X->Trace);
        if (Router.Quality.TraceQualityWorse(*Y->Trace)) {
            RouterTrace(dgSwapped);
            std::swap(X, Y);
        }
    }
    // Taken after the roles are settled, because Restore writes through X and Y and each copy must
    // go back to the side it came from.
    KeptA.CopyFrom(*X);
    KeptB.CopyFrom(*Y);
    const auto Restore = [&] {
        X->CopyFrom(KeptA);
        Y->CopyFrom(KeptB);
    };
    struct TAttempt {
        Integer Diagnostic;
        bool SwapRoles, Acute;
    };
    // Each side is tried as the one to be redrawn, first without sharp bends and then with them
    // allowed. A sharp bend is therefore accepted only when neither side can do without.
    static constexpr TAttempt Attempts[] = {
        {dgAttempt1, false, false}, {dgAttempt2, true, false}, {dgAttempt3, false, true}, {dgAttempt4, true, true}};
    for (const TAttempt& T : Attempts) {
        RouterTrace(T.Diagnostic);
        TCopperShareSide& S = T.SwapRoles ? *Y : *X;
        TCopperShareSide& O = T.SwapRoles ? *X : *Y;
        // The order matters: UniteConn changes S alone, and only then can the bends at both
        // stretch ends be judged, each against the other trace as it now stands.
        if (UniteConn(S, O) && RepairEnd(S, *O.Trace, T.Acute, O.Last) && RepairEnd(O, *S.Trace, T.Acute, S.Last)) {
            S.Changed = true;
            return true;
        }
        // Every failed attempt is undone, so the next one starts from the same corners and after
        // the last one both sides are as they were on entry.
        Restore();
    }
    RouterTrace(dgUniteFailed);
    Aborted = true;
    return false;
}

bool TCopperShareCleaner::UniteConn(TCopperShareSide& S, const TCopperShareSide& O) {
    // Nothing lies between the joint and the stretch's end, so there is nothing to redraw and the
    // union counts as done.
    if (S.Joint >= S.Last) {
        RouterTrace(dgUniteNoWork);
        return true;
    }
    TTrace& T = *S.Trace;
    const TTrace& OT = *O.Trace;
    if (S.Joint < 0 || S.Last >= S.Count()) {
        RouterTrace(dgUniteTooClose);
        return false;
    }
    // Both stretches are at most one segment long, so the traces only meet at a point and have no
    // run to share.
    if (S.Last - S.Joint <= 1 && O.Last - O.Joint <= 1) {
        RouterTrace(dgUniteCrossing);
        return true;
    }
    if (O.Joint < 0 || O.Last <= O.Joint || O.Last >= O.Count()) return false;
    const TCorner& OLast = *OT.GetCorner(O.Last);
    // The end of the trace may not move, so a stretch that reaches it must end exactly where O's
    // does.
    if (S.Last == S.Count() - 1 && !SamePoint(*T.GetCorner(S.Last), OLast)) return false;
    // S's stretch as long as O's
    const Integer Own = S.Last - S.Joint, Theirs = O.Last - O.Joint;
    // The two stretches get equal corner counts, so that they can be copied one to one. With 4
    // steps against 2, two corners behind the joint go; with 1 against 3, two are inserted. At
    // least two corners must remain in the trace.
    if (Own > Theirs) {
        if (S.Count() - (Own - Theirs) < 2) return false;
        T.DeleteCorners(S.Joint + 1, Own - Theirs);
    } else if (Own < Theirs) {
        // the joint keeps its flags (inserting copies of it clears them)
        const Byte Flags = T.GetCorner(S.Joint)->Flags;
        if (!T.InsertCorners(S.Joint, Theirs - Own)) return false;
        T.GetCorner(S.Joint)->Flags = Flags;
    }
    S.Last = S.Joint + Theirs;
    for (Integer K = 1; K < Theirs; ++K) {
        TCorner& C = *T.GetCorner(S.Joint + K);
        // Takes over everything from O's corner, via and layer included, and then clears the flags
        // so that a hold on O does not spread to S.
        C.Assign(*OT.GetCorner(O.Joint + K));
        C.Flags = 0;
    }
    // Only the position is taken over here. Layer and width stay S's own, because from this corner
    // on S follows its old way again, and FixVia settles whether the corner needs a via.
    TCorner& End = *T.GetCorner(S.Last);
    End.SetX(OLast.X);
    End.SetY(OLast.Y);
    return FixVia(T, S.Last);
}

// Looks for one corner that leads from From to To within the allowed directions and through free
// space. RefCheck also demands a proper bend toward O's continuation and PrevCheck one toward S's
// previous corner; each lapses when that corner does not exist.
bool TCopperShareCleaner::FindExit(const TCopperShareSide& S, Integer From, Integer To, const TTrace& O, Integer Index,
                                   bool RefCheck, bool PrevCheck, Integer& X, Integer& Y) const {
    const TTrace& T = *S.Trace;
    const TCorner& F = *T.GetCorner(From);
    const TCorner& Target = *T.GetCorner(To);
    const TCorner* Prev = From > 0 ? T.GetCorner(From - 1) : nullptr;
    const TCorner* Ref = Index + 1 < O.GetCornerCount() ? O.GetCorner(Index + 1) : nullptr;
    const Byte Layer = F.Layer;
    const Integer Half = F.Width / 2;
    TTrace* Committed = GetConnection(S.Connection);
    const auto Clear = [&](Integer X1, Integer Y1, Integer X2, Integer Y2) {
        return Router.Probes.IsSegmentClear(X1, Y1, X2, Y2, Layer, Half, pkSegment, Committed, false);
    };
    const Integer DX = Target.X - F.X, DY = Target.Y - F.Y;
    if (DX == 0 || DY == 0) {
        if (!Clear(F.X, F.Y, Target.X, Target.Y)) return false;
        // A straight way needs no corner, so the start itself is returned, which Insert in
        // RepairEnd takes as nothing to add.
        X = F.X, Y = F.Y;
        return true;
    }
    const auto Try = [&](Integer CX, Integer CY) {
        if (!IsOctilinearBend(CX, CY, F.X, F.Y, Target.X, Target.Y)) return false;
        if (RefCheck && Ref && !IsOctilinearBend(F.X, F.Y, CX, CY, Ref->X, Ref->Y)) return false;
        if (PrevCheck && Prev && !IsOctilinearBend(F.X, F.Y, CX, CY, Prev->X, Prev->Y)) return false;
        if (!Clear(F.X, F.Y, CX, CY) || !Clear(CX, CY, Target.X, Target.Y)) return false;
        X = CX, Y = CY;
        return true;
    };
    const Integer AX = std::abs(DX), AY = std::abs(DY);
    const Integer SX = DX > 0 ? 1 : -1, SY = DY > 0 ? 1 : -1;
    if (Router.Parameters.Allow45) {
        // From (0, 0) to (50, 20) D is 20. The first try puts the corner at (20, 20), diagonal
        // first, and the second at (30, 0), level first.
        const Integer D = std::min(AX, AY);
        // a 45-degree leg from F, then along the longer axis; or the axis leg first
        if (Try(F.X + SX * D, F.Y + SY * D)) return true;
        if (Try(Target.X - SX * D, Target.Y - SY * D)) return true;
    }
    // Right-angled ways come last. For the same points (50, 0) is tried before (0, 20), so the
    // longer axis goes first.
    if (AX > AY && Try(Target.X, F.Y)) return true;
    return Try(F.X, Target.Y);
}

// Repairs the bend where S leaves the shared copper at Last. A true result also covers the cases
// where there is nothing to repair, so CleanUnite fails only when an exit was needed and none was
// found.
bool TCopperShareCleaner::RepairEnd(TCopperShareSide& S, const TTrace& O, bool AcuteAllowed, Integer Index) {
    TTrace& T = *S.Trace;
    const Integer N = T.GetCornerCount();
    const Integer At = S.Last;
    // Near the end of the trace, or where O does not go on after Index, the bend is accepted as it
    // is.
    if (At < 1 || At >= N - 3 || Index < 0 || Index >= O.GetCornerCount() - 1) {
        RouterTrace(dgRepairNoWork);
        return true;
    }
    const TCorner& F = *T.GetCorner(At);
    if (F.Layer == 0) {
        RouterTrace(dgRepairUnrouted);
        return true;
    }
    const TCorner& Prev = *T.GetCorner(At - 1);
    const bool PrevSameLayer = Prev.Layer == F.Layer;
    Integer X = 0, Y = 0;
    // an exit corner other than the two ends goes in after the corner, without via
    const auto Insert = [&](Integer After, Integer Far) {
        const TCorner& Start = *T.GetCorner(After);
        const TCorner& End = *T.GetCorner(Far);
        // The exit corner coincides with an end that is already there; inserting it again would
        // create a segment of length zero.
        if ((X == Start.X && Y == Start.Y) || (X == End.X && Y == End.Y)) return true;
        if (!InsertPoint(T, After, X, Y)) return false;
        S.Changed = true;
        return true;
    };
    // Both traces go on in the same layer, so the exit has to bend properly against O's next
    // corner as well as against S's own previous one.
    if (F.Layer == O.GetCorner(Index)->Layer) {
        const TCorner& Next = *T.GetCorner(At + 1);
        const TCorner& Ref = *O.GetCorner(Index + 1);
        if (IsOctilinearBend(F.X, F.Y, Next.X, Next.Y, Ref.X, Ref.Y) &&
            IsOctilinearBend(F.X, F.Y, Next.X, Next.Y, Prev.X, Prev.Y)) {
            RouterTrace(dgRepairOk);
            return true;
        }
        if (FindExit(S, At, At + 1, O, Index, true, true, X, Y)) {
            RouterTrace(dgRepairGood);
            return Insert(At, At + 1);
        }
        if (!AcuteAllowed) {
            RouterTrace(dgRepairNoLegal);
            return false;
        }
        // Gives up the bend toward the previous corner first and the one toward O only after that.
        // Both require that AcuteAllowed was set.
        if (PrevSameLayer && FindExit(S, At, At + 1, O, Index, true, false, X, Y)) {
            RouterTrace(dgRepairPrevAcute);
            return Insert(At, At + 1);
        }
        if (FindExit(S, At, At + 1, O, Index, false, false, X, Y)) {
            RouterTrace(dgRepairRefAcute);
            return Insert(At, At + 1);
        }
        RouterTrace(dgRepairNoExitFound);
        return false;
    }
    RouterTrace(dgRepairLayers);
    // O continues on another layer, so its direction no longer matters and RefCheck is off.
    // Leaving out the next corner is tried first, as it gives the shorter exit.
    if (At + 2 < N && FindExit(S, At, At + 2, O, Index, false, true, X, Y)) {
        // the corner between goes; the one after it takes the via its layers ask for
        auto Copy = T.Clone();
        T.DeleteCorners(At + 1, 1);
        if (FixVia(T, At + 1)) {
            RouterTrace(dgRepairSkipped);
            S.Changed = true;
            // The target of the search stood at At + 2 and has moved to At + 1 through the
            // deletion, so X and Y still fit this gap.
            return Insert(At, At + 1);
        }
        // No via template joins the two layers, so the deleted corner comes back before the
        // plainer exit is tried.
        Copy->CopyTo(T);
    }
    if (FindExit(S, At, At + 1, O, Index, false, true, X, Y)) {
        RouterTrace(dgRepairStitch);
        return Insert(At, At + 1);
    }
    if (AcuteAllowed && PrevSameLayer && FindExit(S, At, At + 1, O, Index, false, false, X, Y)) {
        RouterTrace(dgRepairStitchAcute);
        return Insert(At, At + 1);
    }
    RouterTrace(dgRepairNoExit);
    return false;
}

// ---- Writing back ------------------------------------------------------------------------------

bool TCopperShareCleaner::UpdateAlt(TCopperShareSide& Side) {
    // An unchanged side is not written and reports only whether the pair is still valid.
    if (Aborted || !Side.Changed) return !Aborted;
    // The store keeps the original direction, so the comparisons with Old below make sense only
    // after turning back.
    if (Side.Reversed) Side.Reverse();
    Side.Changed = false;
    TTrace& New = *Side.Trace;
    TTrace Old;
    Router.Alternates.GetTrace(Side.Connection, Old);
    TTrace* Committed = GetConnection(Side.Connection);
    const Integer NC = New.GetCornerCount(), OC = Old.GetCornerCount();
    const auto Abort = [&](Integer Diagnostic) {
        RouterTrace(Diagnostic);
        Aborted = true;
        return false;
    };
    if (NC < 2 || OC < 2 || !Committed) return Abort(dgEndsMoved);
    // Neither end of the route may move, as its pins are connected there.
    if (!SamePoint(*New.GetCorner(0), *Old.GetCorner(0)) || !SamePoint(*New.LastCorner(), *Old.LastCorner()))
        return Abort(dgEndsMoved);
    // a route that was whole stays whole: the cleaner never gives up copper it was asked to share
    if (Old.IsFullyRouted() && !New.IsFullyRouted()) return Abort(dgBecameUnrouted);
    for (Integer I = 0; I + 1 < NC; ++I)
        if (New.GetCorner(I)->Layer != 0 && New.GetCorner(I)->Width <= 0) return Abort(dgZeroWidth);
    // the changed stretch: from the end of the common start to the start of the common end
    Integer Prefix = 0;
    while (Prefix < NC && Prefix < OC && SameCorner(*New.GetCorner(Prefix), *Old.GetCorner(Prefix))) ++Prefix;
    Integer Suffix = 0;
    // The suffix may use only corners the prefix has left over, so none is counted twice. With 7
    // new and 6 old corners, a prefix of 2 and a suffix of 3, the changed part runs from 1 to 4.
    while (Suffix < NC - Prefix && Suffix < OC - Prefix &&
           SameCorner(*New.GetCorner(NC - 1 - Suffix), *Old.GetCorner(OC - 1 - Suffix)))
        ++Suffix;
    if (Prefix >= NC && NC == OC) return true;
    const Integer First = std::max<Integer>(Prefix - 1, 0), Last = std::min<Integer>(NC - Suffix, NC - 1);
    // A route whose first routed segment already ran off the eight directions excuses the new one
    // from that test.
    const bool OldSkew = Old.GetCorner(0)->Layer != 0 && !Octilinear(*Old.GetCorner(0), *Old.GetCorner(1));
    if (!OldSkew)
        for (Integer I = First; I < Last; ++I)
            if (New.GetCorner(I)->Layer != 0 && !Octilinear(*New.GetCorner(I), *New.GetCorner(I + 1)))
                return Abort(dgNotOctilinear);
    // Only a route that had no violations before is held to having none now; one that already had
    // some may still be improved.
    const bool OldClear = Router.CornerCheck.CheckTraceCornersForViolations(Committed, Old, 0, SmallInt(OC - 1));
    if (OldClear && !Router.CornerCheck.CheckTraceCornersForViolations(Committed, New, SmallInt(First), SmallInt(Last)))
        return Abort(dgNewViolation);
    if (!Router.Probes.TraceViasKeepSpacing(Committed, New, First, Last)) {
        RouterTrace(dgViasOverlap);
        // Unlike the tests above, this one drops the change without aborting, so the other side
        // can still be written.
        return true;
    }
    // Comes after the checks because it may remove corners, and First and Last no longer fit
    // exactly afterwards. The loop below therefore limits itself to the new count.
    New.Simplify();
    if (New.SameAs(Old)) {
        RouterTrace(dgNoChange);
        return true;
    }
    for (Integer I = std::min(First, New.GetCornerCount() - 1); I + 1 < New.GetCornerCount() && I < Last; ++I) {
        const TCorner& P = *New.GetCorner(I);
        const TCorner& Q = *New.GetCorner(I + 1);
        if (!P.Via || !Q.Via || SamePoint(P, Q)) continue;
        for (const Integer L : Router.Geometry.Layers.Stack) {
            if (!RoutingLayer(L) || !ViaOnLayer(P.Via, L) || !ViaOnLayer(Q.Via, L)) continue;
            const TCopperShareElement E = ViaElement(P, Byte(L)), F = ViaElement(Q, Byte(L));
            // The strict clearance applies here even in a relaxed run. With a clearance of 200 and
            // radii of 300 the centres need 800, so 790 aborts the pair. Vias on the same point
            // are passed over.
            const Integer Need = Required(E, F, false);
            if (VectorLength(double(Q.X) - P.X, double(Q.Y) - P.Y) < Need) return Abort(dgViasTooClose);
        }
    }
    Router.Alternates.PutTrace(Side.Connection, 0, New);
    return true;
}

bool CleanCopperShare(TAutorouter& Router) {
    // The comparison ignores case. This pass is skipped entirely and still reports success.
    if (EqualsNoCase(Router.PassName, "Fan out to Plane")) return true;
    RunKeepingClearRoutes(Router, [&] {
        // The cleaner is created for this one run, so its sides and flags start fresh and end with
        // the callback.
        TCopperShareCleaner Cleaner(Router);
        Cleaner.CleanChangedConnections();
    });
    return true;
}

}  // namespace trazelle::autoroute
