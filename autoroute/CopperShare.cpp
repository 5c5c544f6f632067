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

namespace trazelle::autoroute {

namespace {

using I64 = std::int64_t;

// The silent diagnostics of the cleaner.
constexpr Integer dgOtherNet = 9512210;  // ProcessConn: ignoring other net conn
constexpr Integer dgNoCommonPoint = 9512211;  // HitConn1Conn2: can't find common point
constexpr Integer dgSwapped = 9512212;  // CleanUnite: swapped connections
constexpr Integer dgUniteFailed = 9512213;  // every attempt to unite failed
constexpr Integer dgEndsMoved = 9512214;  // UpdateAlt: the trace's ends moved
constexpr Integer dgBecameUnrouted = 9512215;  // UpdateAlt: a routed trace would be unrouted
constexpr Integer dgViasOverlap = 9512216;  // UpdateAlt: vias overlap
constexpr Integer dgNoChange = 9512217;  // UpdateAlt: no change after reducing
constexpr Integer dgOtherKind = 9512218;  // CleanAgainst: a primitive of another kind

bool Held(const TCorner& C) { return (C.Flags & cfAnyHeld) != 0; }

bool SameCorner(const TCorner& P, const TCorner& Q) {
    return P.X == Q.X && P.Y == Q.Y && P.Layer == Q.Layer && P.Width == Q.Width && P.Via == Q.Via;
}

bool Octilinear(const TCorner& P, const TCorner& Q) {
    const I64 DX = std::llabs(I64{Q.X} - P.X), DY = std::llabs(I64{Q.Y} - P.Y);
    return DX == 0 || DY == 0 || DX == DY;
}

bool EqualsNoCase(std::string_view A, std::string_view B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
           });
}

}  // namespace

void TCopperShareSide::Reverse() {
    if (Trace) Trace->Reverse();
    Reversed = !Reversed;
}

TCopperShareCleaner::TCopperShareCleaner(TAutorouter& ARouter) : Router(ARouter) {}
TCopperShareCleaner::~TCopperShareCleaner() = default;

bool TCopperShareCleaner::Stopped() const { return Router.AbortFlags != 0; }

void TCopperShareCleaner::CleanChangedConnections() {
    TAlternateDatabase& Store = Router.Alternates;
    const Integer N = Store.GetLastEntryIndex();
    TAlternateEntryInfo Info;
    for (Integer Round = 0; Round < 2; ++Round)
        for (Integer Step = 1; Step <= N; ++Step) {
            if (PollRouterMessages() || Stopped()) return;
            const Integer I = Round == 0 ? Step : N + 1 - Step;
            auto Trace = std::make_unique<TTrace>();
            if (!Store.GetEntry(I, Info, *Trace) || Info.Kind != aeTraceKind) continue;
            TTrace* Committed = GetConnection(Info.Connection);
            if (!Committed) continue;
            A.Connection = Info.Connection;
            Store.GetTrace(Info.Connection, *Trace);
            A.Trace = std::move(Trace);
            TPooledObstacleList Near;
            Router.Probes.CollectTraceObstacles(Committed, *A.Trace, 0, *Near, A.Trace->GetCornerCount() - 1);
            for (Integer K = Near->Count - 1; K >= 0; --K) {
                TZeltaPrimitive* P = Near->Items[K];
                if (CleanAgainst(P, false) && P->Kind == rkTrace) CleanAgainst(P, true);
            }
        }
}

bool TCopperShareCleaner::CleanAgainst(TZeltaPrimitive* Primitive, bool Relaxed) {
    if (Stopped() || !A.Trace || GetPlaneNetKind(A.Trace->Net) == 4) return false;
    A.Changed = A.Reversed = false;
    Aborted = false;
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
    UpdateAlt(A);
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
    if (SP && SP == TP && SP->Kind == rkPin) return true;
    const TCorner& SC = PEnd == 0 ? *S.GetCorner(0) : *S.LastCorner();
    const TCorner& TC = QEnd == 0 ? *T.GetCorner(0) : *T.LastCorner();
    const Byte SL = PEnd == 0 ? SC.Layer : S.GetCorner(S.GetCornerCount() - 2)->Layer;
    const Byte TL = QEnd == 0 ? TC.Layer : T.GetCorner(T.GetCornerCount() - 2)->Layer;
    return SC.X == TC.X && SC.Y == TC.Y && SL != 0 && SL == TL;
}

void TCopperShareCleaner::ProcessConn(SmallInt Other, bool Relaxed) {
    if (Other == A.Connection) return;
    B.Connection = Other;
    B.Trace = std::make_unique<TTrace>();
    Router.Alternates.GetTrace(Other, *B.Trace);
    B.Changed = B.Reversed = false;
    if (B.Trace->Net != A.Trace->Net) {
        RouterTrace(dgOtherNet);
        return;
    }
    // each pair of shared ends, both sides turned so that it is their start
    for (Integer AEnd = 0; AEnd < 2 && !Aborted; ++AEnd)
        for (Integer BEnd = 0; BEnd < 2 && !Aborted; ++BEnd) {
            if (!SharedEnd(A, AEnd, B, BEnd)) continue;
            if (AEnd) A.Reverse();
            if (BEnd) B.Reverse();
            if (HitConn1Conn2(Relaxed)) CleanShared();
            if (A.Reversed) A.Reverse();
            if (B.Reversed) B.Reverse();
        }
    UpdateAlt(B);
}

Integer TCopperShareCleaner::RequiredDistance(const TCopperShareSide& P, const TCopperShareSide& Q, Integer PWidth,
                                              Integer QWidth, bool Relaxed) const {
    const Integer Clearance = GetRouterPrimitivesClearance(GetConnection(P.Connection), GetConnection(Q.Connection));
    return (Relaxed ? 5 : 1) * Clearance + PWidth / 2 + QWidth / 2;
}

bool TCopperShareCleaner::HitConn1Conn2(bool Relaxed) {
    const TTrace& S = *A.Trace;
    const TTrace& T = *B.Trace;
    A.Last = B.Last = A.Joint = B.Joint = -1;
    // the corners both start with
    Integer J = 0;
    while (J + 1 < S.GetCornerCount() && J + 1 < T.GetCornerCount() &&
           SameCorner(*S.GetCorner(J + 1), *T.GetCorner(J + 1)))
        ++J;
    if (!SameCorner(*S.GetCorner(0), *T.GetCorner(0)) && S.GetCorner(0)->Layer != T.GetCorner(0)->Layer) {
        RouterTrace(dgNoCommonPoint);
        return false;
    }
    A.Joint = B.Joint = J;
    const Integer Grid = std::max<Integer>(Router.Probes.DistanceGrid, 1);
    // the run of B's segments beyond the joint that come too close to A's
    for (Integer K = J; K + 1 < T.GetCornerCount(); ++K) {
        const TCorner& P = *T.GetCorner(K);
        const TCorner& Q = *T.GetCorner(K + 1);
        if (P.Layer == 0 || Held(Q)) break;
        Integer Hit = -1;
        for (Integer I = J; I + 1 < S.GetCornerCount(); ++I) {
            const TCorner& U = *S.GetCorner(I);
            const TCorner& V = *S.GetCorner(I + 1);
            if (U.Layer != P.Layer) continue;
            const Integer D = GridSegmentToSegmentDistance(P.X, P.Y, Q.X, Q.Y, U.X, U.Y, V.X, V.Y, Grid);
            if (D < RequiredDistance(A, B, U.Width, P.Width, Relaxed)) Hit = I + 1;
        }
        if (Hit < 0) break;
        B.Last = K + 1;
        A.Last = std::max(A.Last, Hit);
    }
    // nothing shared beyond the joint, or a stretch that reaches an end: nothing to unite
    if (B.Last <= J || A.Last <= J) return false;
    return true;
}

bool TCopperShareCleaner::CleanShared() {
    for (const TCopperShareSide* Side : {&A, &B})
        for (const Integer K : {Side->Joint, Side->Last})
            if (K >= 0 && K < Side->Trace->GetCornerCount() && (Side->Trace->GetCorner(K)->Flags & cfHeld))
                return false;
    // the worse trace follows the better one first
    Router.Quality.SaveTraceQuality(*A.Trace);
    const bool BWorse = Router.Quality.TraceQualityWorse(*B.Trace);
    if (!BWorse) RouterTrace(dgSwapped);
    TCopperShareSide& First = BWorse ? B : A;
    TCopperShareSide& Second = BWorse ? A : B;
    for (const bool Acute : {false, true}) {
        if (UniteAndRepair(First, Second, Acute)) return true;
        if (UniteAndRepair(Second, First, Acute)) return true;
    }
    RouterTrace(dgUniteFailed);
    Aborted = true;
    return false;
}

bool TCopperShareCleaner::UniteAndRepair(TCopperShareSide& Follower, const TCopperShareSide& Leader,
                                         bool AcuteAllowed) {
    const TTrace& F = *Follower.Trace;
    if (Follower.Joint < 0 || Follower.Last <= Follower.Joint || Leader.Last <= Leader.Joint) return false;
    if (Follower.Last >= F.GetCornerCount() - 1) return false;
    // the leader's stretch ends at the foot of the follower's last shared corner on the leader's
    // last shared segment (a corner of the leader's copy when it falls inside that segment)
    auto LeaderCopy = Leader.Trace->Clone();
    TTrace& L = *LeaderCopy;
    Integer LeaderLast = Leader.Last;
    {
        const TCorner& S0 = *L.GetCorner(LeaderLast - 1);
        const TCorner& S1 = *L.GetCorner(LeaderLast);
        const TCorner& Own = *F.GetCorner(Follower.Last);
        const TGridPoint Foot = NearestPointOnSegment(Own.X, Own.Y, TSegment{S0.X, S0.Y, S1.X, S1.Y});
        if (!(Foot.X == S0.X && Foot.Y == S0.Y) && !(Foot.X == S1.X && Foot.Y == S1.Y)) {
            if (!L.InsertCorners(LeaderLast - 1, 1)) return false;
            L.GetCorner(LeaderLast)->SetX(Foot.X);
            L.GetCorner(LeaderLast)->SetY(Foot.Y);
            L.GetCorner(LeaderLast)->SetVia(nullptr);
        } else if (Foot.X == S0.X && Foot.Y == S0.Y) {
            --LeaderLast;
        }
    }
    // a stretch that runs to the leader's far end would take the follower to the leader's pin
    if (LeaderLast <= Leader.Joint || LeaderLast >= L.GetCornerCount() - 1) return false;
    // the leader's corners up to its last shared corner, then the follower's own from where its
    // shared stretch ends
    auto N = std::make_unique<TTrace>();
    F.CopyTo(*N);
    const Integer Tail = F.GetCornerCount() - Follower.Last - 1;
    const Integer Count = LeaderLast + 1 + Tail;
    if (Count > TCornerList::SlotCount || Tail < 1) return false;
    N->SetCornerCount(Count);
    for (Integer I = 0; I <= LeaderLast; ++I) N->GetCorner(I)->Assign(*L.GetCorner(I));
    for (Integer I = 1; I <= Tail; ++I) N->GetCorner(LeaderLast + I)->Assign(*F.GetCorner(Follower.Last + I));
    const Integer BCorner = LeaderLast;
    TCorner& U = *N->GetCorner(BCorner);
    const TCorner& Own = *F.GetCorner(Follower.Last);
    U.Flags = 0;
    U.SetLayer(Own.Layer);
    U.SetWidth(Own.Width);
    const Byte Before = N->GetCorner(BCorner - 1)->Layer;
    if (Before != 0 && U.Layer != 0 && Before != U.Layer) {
        TVia* Via = FindViaTemplate(Before, U.Layer, N->Net);
        if (!Via) return false;
        U.SetVia(Via);
    } else {
        U.SetVia(nullptr);
    }
    // the exit from the shared stretch: legal bends at the unite corner, else a corner between
    if (U.Layer == 0) return false;
    const TCorner& P = *N->GetCorner(BCorner - 1);
    const TCorner& T = *N->GetCorner(BCorner + 1);
    const TCorner* Reference = LeaderLast + 1 < L.GetCornerCount() ? L.GetCorner(LeaderLast + 1) : nullptr;
    const auto Legal = [&](Integer X, Integer Y) {
        if (!IsOctilinearBend(U.X, U.Y, P.X, P.Y, X, Y)) return false;
        return AcuteAllowed || !Reference || IsOctilinearBend(U.X, U.Y, X, Y, Reference->X, Reference->Y);
    };
    if (U.Via) {
        // a layer change at the unite corner leaves the shared stretch on the other side
        if (!Octilinear(U, T)) return false;
    } else if (!Legal(T.X, T.Y) || !Octilinear(U, T)) {
        Integer X = 0, Y = 0;
        if (!FindExit(Follower, L, LeaderLast, BCorner, BCorner + 1, AcuteAllowed, X, Y)) return false;
        if (!N->InsertCorners(BCorner, 1)) return false;
        TCorner& E = *N->GetCorner(BCorner + 1);
        E.SetX(X);
        E.SetY(Y);
        E.SetVia(nullptr);
        E.Flags = 0;
    }
    Follower.Trace = std::move(N);
    Follower.Changed = true;
    return true;
}

bool TCopperShareCleaner::FindExit(const TCopperShareSide& S, const TTrace& Leader, Integer Index, Integer FromCorner,
                                   Integer ToCorner, bool AcuteAllowed, Integer& X, Integer& Y) const {
    // FromCorner and ToCorner index the follower's new trace, which starts with the leader's
    // corners up to Index
    const TCorner& F = *Leader.GetCorner(FromCorner);
    const TCorner* Prev = FromCorner > 0 ? Leader.GetCorner(FromCorner - 1) : nullptr;
    const TCorner* Ref = Index + 1 < Leader.GetCornerCount() ? Leader.GetCorner(Index + 1) : nullptr;
    const TTrace& Own = *S.Trace;
    const TCorner& T = *Own.GetCorner(S.Last + (ToCorner - FromCorner));
    const Integer DX = T.X - F.X, DY = T.Y - F.Y;
    const Integer AX = std::abs(DX), AY = std::abs(DY);
    const Integer SX = (DX > 0) - (DX < 0), SY = (DY > 0) - (DY < 0);
    const Byte Layer = Own.GetCorner(S.Last)->Layer;
    const Integer Half = Own.GetCorner(S.Last)->Width / 2;
    TTrace* Committed = GetConnection(S.Connection);
    const auto Try = [&](Integer CX, Integer CY) {
        if (!IsOctilinearBend(CX, CY, F.X, F.Y, T.X, T.Y)) return false;
        if (Prev && !IsOctilinearBend(F.X, F.Y, CX, CY, Prev->X, Prev->Y)) return false;
        if (!AcuteAllowed && Ref && !IsOctilinearBend(F.X, F.Y, CX, CY, Ref->X, Ref->Y)) return false;
        if (!Router.Probes.IsSegmentClear(F.X, F.Y, CX, CY, Layer, Half, pkSegment, Committed, false) ||
            !Router.Probes.IsSegmentClear(CX, CY, T.X, T.Y, Layer, Half, pkSegment, Committed, false))
            return false;
        X = CX, Y = CY;
        return true;
    };
    if (Router.Parameters.Allow45 && AX != AY && AX != 0 && AY != 0) {
        const Integer D = std::min(AX, AY);
        // a 45-degree leg first, then along the longer axis; or the axis leg first
        if (Try(F.X + SX * D, F.Y + SY * D)) return true;
        if (AX > AY ? Try(T.X - SX * D, F.Y) : Try(F.X, T.Y - SY * D)) return true;
    }
    if (AX > AY && Try(T.X, F.Y)) return true;
    return Try(F.X, T.Y);
}

bool TCopperShareCleaner::UpdateAlt(TCopperShareSide& Side) {
    if (Aborted || !Side.Changed || !Side.Trace) return !Aborted;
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
    const TCorner &NS = *New.GetCorner(0), &NE = *New.LastCorner(), &OS = *Old.GetCorner(0), &OE = *Old.LastCorner();
    if (NS.X != OS.X || NS.Y != OS.Y || NE.X != OE.X || NE.Y != OE.Y) return Abort(dgEndsMoved);
    if (Old.IsFullyRouted() && !New.IsFullyRouted()) return Abort(dgBecameUnrouted);
    for (Integer I = 0; I + 1 < NC; ++I)
        if (New.GetCorner(I)->Layer != 0 && New.GetCorner(I)->Width <= 0) return Abort(dgEndsMoved);
    // the changed stretch: from the end of the common start to the start of the common end
    Integer Prefix = 0;
    while (Prefix < NC && Prefix < OC && SameCorner(*New.GetCorner(Prefix), *Old.GetCorner(Prefix))) ++Prefix;
    Integer Suffix = 0;
    while (Suffix < NC - Prefix && Suffix < OC - Prefix &&
           SameCorner(*New.GetCorner(NC - 1 - Suffix), *Old.GetCorner(OC - 1 - Suffix)))
        ++Suffix;
    if (Prefix >= NC && NC == OC) return true;
    const Integer First = std::max<Integer>(Prefix - 1, 0), Last = std::min<Integer>(NC - Suffix, NC - 1);
    const bool OldSkew = OC > 1 && Old.GetCorner(0)->Layer != 0 && !Octilinear(*Old.GetCorner(0), *Old.GetCorner(1));
    for (Integer I = First; I < Last; ++I)
        if (New.GetCorner(I)->Layer != 0 && !Octilinear(*New.GetCorner(I), *New.GetCorner(I + 1)) && !OldSkew)
            return Abort(dgEndsMoved);
    const bool OldClear = Router.CornerCheck.CheckTraceCornersForViolations(Committed, Old, 0, SmallInt(OC - 1));
    if (OldClear && !Router.CornerCheck.CheckTraceCornersForViolations(Committed, New, SmallInt(First), SmallInt(Last)))
        return Abort(dgEndsMoved);
    if (!Router.Probes.TraceViasKeepSpacing(Committed, New, First, Last)) {
        RouterTrace(dgViasOverlap);
        return true;
    }
    New.Simplify();
    if (New.SameAs(Old)) {
        RouterTrace(dgNoChange);
        return true;
    }
    for (Integer I = std::max<Integer>(First, 0); I + 1 < New.GetCornerCount() && I < Last; ++I) {
        const TCorner& P = *New.GetCorner(I);
        const TCorner& Q = *New.GetCorner(I + 1);
        if (!P.Via || !Q.Via) continue;
        const Integer Clearance = Router.Geometry.Grids.DefaultClearance;
        const double Need = P.Via->Diameter / 2.0 + Q.Via->Diameter / 2.0 + Clearance;
        if (VectorLength(double(Q.X) - P.X, double(Q.Y) - P.Y) < Need && !(P.X == Q.X && P.Y == Q.Y))
            return Abort(dgViasOverlap);
    }
    Router.Alternates.PutTrace(Side.Connection, 0, New);
    return true;
}

bool CleanCopperShare(TAutorouter& Router) {
    if (EqualsNoCase(Router.PassName, "Fan out to Plane")) return true;
    RunKeepingClearRoutes(Router, [&] {
        TCopperShareCleaner Cleaner(Router);
        Cleaner.CleanChangedConnections();
    });
    return true;
}

}  // namespace trazelle::autoroute
