#include "geometry/PourConnect.h"

#include "geometry/FloodIndex.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/base/SpatialStorage.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/primitives/Accessors.h"
#include "model/primitives/ExactCast.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/ScopeExit.h"
#include "services/rules/PrimitiveOverlap.h"
#include "services/server/ModuleServices.h"
#include "services/server/StatusBarServices.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <typeinfo>

namespace trazelle {

namespace {

constexpr Coord ceil2(Coord S) { return S / 2 + S % 2; }
constexpr Word ReachedFlag = 2;
constexpr Word DeadFlag = 32;

// The passes over a pour's pieces in the order of a tree of them meet each piece far from the
// one before it (the pieces lie in memory in the order they were cut): each asks for the piece
// a few places ahead while it handles the current one.
constexpr std::size_t PieceLookAhead = 8;

bool PrimitivesTouch(const TPrimitive& A, const TPrimitive& B) {
    if (A.ObjectId == eRuleObject || B.ObjectId == eRuleObject) return false;
    return PrimitivesOverlapWithClearance(A, B, 0);
}

// Whether a track's ends stand as TTrack::Validate leaves them (which the touch test calls).
bool EndsInOrder(const TTrack& T) { return T.X1 < T.X2 || (T.X1 == T.X2 && T.Y1 <= T.Y2); }

// Whether the object is a plain track (not of a kind of its own), which PiecesTouch may answer for.
bool IsPlainTrack(const TPrimitive& P) { return P.ObjectId == eTrackObject && typeid(P) == typeid(TTrack); }

// What the touch shortcut reads of a plain track: its ends, half width and layer, and whether
// the shortcut may answer for it at all (Sure: a positive width on a signal layer, its ends as
// TTrack::Validate leaves them, so that the test's validation would have nothing to do).
struct TTouchTrack {
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, HalfWidth = 0;
    Integer Layer = 0;
    bool Sure = false;
};

[[gnu::always_inline]] inline TTouchTrack TouchTrackOf(const TTrack& T) {
    return TTouchTrack{
        T.X1, T.Y1, T.X2, T.Y2, T.Width / 2, T.Layer, T.Width > 0 && EndsInOrder(T) && IsSignalLayer(T.Layer)};
}
// The same for any piece: none the shortcut answers for but a plain track.
[[gnu::always_inline]] inline TTouchTrack TouchTrackOf(const TPrimitive& P) {
    return IsPlainTrack(P) ? TouchTrackOf(static_cast<const TTrack&>(P)) : TTouchTrack{};
}

// Whether the centre lines of two tracks meet, answered for axis-parallel lines only (exact
// integer comparisons); false for any other pair, which the full test decides.
[[gnu::always_inline]] inline bool AxisCentreLinesMeet(const TTouchTrack& A, const TTouchTrack& B) {
    const auto Within = [](Coord V, Coord E1, Coord E2) { return std::min(E1, E2) <= V && V <= std::max(E1, E2); };
    const auto Overlap = [](Coord A1, Coord A2, Coord B1, Coord B2) {
        return std::max(std::min(A1, A2), std::min(B1, B2)) <= std::min(std::max(A1, A2), std::max(B1, B2));
    };
    const bool AH = A.Y1 == A.Y2, AV = A.X1 == A.X2, BH = B.Y1 == B.Y2, BV = B.X1 == B.X2;
    if (AH && BV) return Within(B.X1, A.X1, A.X2) && Within(A.Y1, B.Y1, B.Y2);
    if (AV && BH) return Within(A.X1, B.X1, B.X2) && Within(B.Y1, A.Y1, A.Y2);
    if (AH && BH) return A.Y1 == B.Y1 && Overlap(A.X1, A.X2, B.X1, B.X2);
    if (AV && BV) return A.X1 == B.X1 && Overlap(A.Y1, A.Y2, B.Y1, B.Y2);
    return false;
}

// How far inside the tracks' reach the measured distance of their centre lines must lie for a
// touch to be sure in every rule geometry, and how far beyond it for a miss to be: well above
// the few units the distance routines may answer off the real distance (as
// ClashRectangleMargin), and the half unit an odd width leaves off its half.
constexpr std::int64_t SureTouchMargin = 256;
constexpr std::int64_t SureMissMargin = 16;

enum class TSureTouch : std::int8_t { Apart, Touch, Unsure };

// The touch test's answer for two plain tracks where it is sure. Two tracks of positive width
// on one signal layer touch when their centre lines come closer than half their widths
// together, and not when the lines lie farther apart than that (the zero-gap test measures the
// same distance of the lines): most pairs a flood over a hatch tries are such (crossing hatch
// lines, pieces of one line end to end, a line's end on an obstacle's outline), and they are
// answered here without the test's rule service, layer checks and distance dispatch. A pair
// near the edge of the reach is left to the test, and so is a track the shortcut may not answer
// for (a kind of its own, or whose ends the test would put in order first), so that nothing
// the test does to the pieces is left undone. Arcs go to the test: their distance routines cost
// about what the whole test does.
[[gnu::always_inline]] inline TSureTouch SureTouch(const TTouchTrack& A, const TTouchTrack& B) {
    if (!A.Sure || !B.Sure || A.Layer != B.Layer) return TSureTouch::Unsure;
    const std::int64_t Reach = std::int64_t(A.HalfWidth) + B.HalfWidth;
    // Meeting centre lines touch only where the reach is more than the routines' slack
    // (hairline widths go to the test).
    if (Reach >= SureTouchMargin && AxisCentreLinesMeet(A, B)) return TSureTouch::Touch;
    const std::int64_t D = IntSegmentSegmentDistance(A.X1, A.Y1, A.X2, A.Y2, B.X1, B.Y1, B.X2, B.Y2);
    if (D + SureTouchMargin <= Reach) return TSureTouch::Touch;
    if (D > Reach + SureMissMargin) return TSureTouch::Apart;
    return TSureTouch::Unsure;
}

// PrimitivesTouch for the pour's pieces, answered by SureTouch where it is sure. BPlain:
// IsPlainTrack(B), known to the caller.
bool PiecesTouch(const TPrimitive& A, const TPrimitive& B, bool BPlain) {
    if (BPlain && IsPlainTrack(A)) {
        const TSureTouch S =
            SureTouch(TouchTrackOf(static_cast<const TTrack&>(A)), TouchTrackOf(static_cast<const TTrack&>(B)));
        if (S != TSureTouch::Unsure) return S == TSureTouch::Touch;
    }
    return PrimitivesTouch(A, B);
}

// Whether a piece's bounding rectangle is ordered (left below right, bottom below top) and is
// the one its box in the flood index was made of: a plain track or arc of no negative width
// (the touch tests put a track's ends in order and validate an arc, which moves neither's
// rectangle).
bool BoxIsSearchArea(const TPrimitive& P) {
    if (P.ObjectId == eTrackObject) return typeid(P) == typeid(TTrack) && static_cast<const TTrack&>(P).Width >= 0;
    if (P.ObjectId == eArcObject) return typeid(P) == typeid(TArc) && static_cast<const TArc&>(P).Width >= 0;
    return false;
}

// What the dead copper's flood reads of a piece it may reach: the touch shortcut's view of it
// and whether a search from it may take its box in the index.
struct TFloodPiece {
    TTouchTrack Track;
    bool BoxIsArea = false;
};

[[gnu::always_inline]] inline TFloodPiece FloodPieceOf(const TPrimitive& P) {
    return TFloodPiece{TouchTrackOf(P), BoxIsSearchArea(P)};
}

// The area a search from the object takes: its bounding rectangle's.
CoarseBox RectangleArea(const TPrimitive& P) {
    Coord X1, Y1, X2, Y2;
    P.GetBoundingRect(X1, Y1, X2, Y2);
    return CoarseArea(X1, Y1, X2, Y2);
}

// The pieces' boxes as a tree of them holds them, latest first (the order a tree gathers them
// in). Out of line, so that the box's steps stay in line in its loop.
[[gnu::noinline]] std::vector<CoarseBox> BoxesLatestFirst(const std::vector<TPrimitive*>& Pieces) {
    std::vector<CoarseBox> Boxes;
    Boxes.reserve(Pieces.size());
    for (auto P = Pieces.rbegin(); P != Pieces.rend(); ++P) Boxes.push_back((*P)->GetCoarseBox());
    return Boxes;
}

// The dead copper's floods over a pour's pieces, by their places in the index (the pieces in
// the order of a tree of them). A flood reaches what touches its start through touching
// pieces; a piece belongs to the first flood that reaches it. What a flood reaches does not
// hang on the order it meets the pieces in (each piece it reaches is searched from in turn),
// so the index hands them in the order of its cells; the pieces a search meets are those of
// the tree's search, so each pair the test is asked of is asked as the tree's search would
// have it asked, and the test's own edits (a track's ends put in order, an arc validated) fall
// on the same pieces.
struct TDeadCopperFlood {
    TFloodIndex Index;
    std::vector<TFloodPiece> Pieces;  // by place
    std::vector<Integer> Region;  // by place: the flood that reached the piece, 0 for none
    std::vector<std::uint32_t> Work;  // the places one flood reached, searched from in that order

    // The flood number Counter from Start (an object of the board, none of the pieces).
    void From(TPrimitive& Start, Integer Counter) {
        Work.clear();
        TTouchTrack StartTrack = TouchTrackOf(Start);
        Search<true>([&Start]() -> TPrimitive& { return Start; }, RectangleArea(Start), StartTrack, Counter);
        for (std::size_t Next = 0; Next < Work.size(); ++Next) {
            // The pieces a flood reaches lie apart in the index's arrays: the view of the one
            // searched from a few turns later is asked for now.
            if (Next + FloodLookAhead < Work.size()) __builtin_prefetch(&Pieces[Work[Next + FloodLookAhead]]);
            const std::uint32_t S = Work[Next];
            // The piece itself is read only where its view does not answer (its rectangle, or
            // a pair the touch shortcut leaves to the test).
            const auto C = [this, S]() -> TPrimitive& { return *Index.Object(S); };
            CoarseBox Area;
            if (!(Pieces[S].BoxIsArea && Index.SearchAreaOf(S, Area))) Area = RectangleArea(C());
            // C is reached: the index hands it to no search.
            Search<false>(C, Area, Pieces[S].Track, Counter);
        }
    }

    // Reaches the pieces not yet reached in Area that touch the piece C() (CTrack its shortcut
    // view; MaybeHanded: it might be among the pieces handed, and is passed over; a piece
    // searched from is reached, so never handed, and the index's object is not read for it).
    template <bool MaybeHanded, class FPiece>
    void Search(const FPiece& C, const CoarseBox& Area, TTouchTrack& CTrack, Integer Counter) {
        Index.ReachAnyOrder(Area, [&](std::uint32_t K) {
            if ((MaybeHanded && Index.Object(K) == &C()) || !Touches(K, C, CTrack)) return false;
            Region[K] = Counter;
            Work.push_back(K);
            return true;
        });
    }

    // Whether the piece at place K touches C(), as PiecesTouch answers: by the shortcut where
    // it is sure, else by the test, after which both views are read again (the test may have
    // put a track's ends in order).
    template <class FPiece>
    bool Touches(std::uint32_t K, const FPiece& C, TTouchTrack& CTrack) {
        const TSureTouch Sure = SureTouch(Pieces[K].Track, CTrack);
        if (Sure != TSureTouch::Unsure) return Sure == TSureTouch::Touch;
        TPrimitive& R = *Index.Object(K);
        TPrimitive& Of = C();
        const bool Touch = PrimitivesTouch(R, Of);
        Pieces[K] = FloodPieceOf(R);
        CTrack = TouchTrackOf(Of);
        return Touch;
    }
};

// The dead copper's mark of a piece: the number of the flood that reached it, or dead for none.
void MarkRegion(TPrimitive& P, Integer Region) {
    if (Region) {
        if (P.ObjectId == eTrackObject)
            static_cast<TTrack&>(P).SubPolyIndex = Region;
        else if (P.ObjectId == eArcObject)
            static_cast<TArc&>(P).SubPolyIndex = Region;
    } else {
        P.SetAttributes(DeadFlag);
    }
    P.ClearAttributes(ReachedFlag);
}

// Whether the hand-over leaves the piece out: dead copper, or a track or arc no longer than
// the polygon's least length.
bool DropsAtHandOver(const TPrimitive& P, Coord MinLength) {
    if (P.TestAttributes(DeadFlag)) return true;
    if (P.ObjectId == eTrackObject) {
        const auto& T = static_cast<const TTrack&>(P);
        // Along an axis the length is the one difference (what hypot gives for it exactly).
        if (T.Y1 == T.Y2) return std::fabs(double(T.X2) - double(T.X1)) <= MinLength;
        if (T.X1 == T.X2) return std::fabs(double(T.Y2) - double(T.Y1)) <= MinLength;
        return RealDistance(T.X1, T.Y1, T.X2, T.Y2) <= MinLength;
    }
    if (P.ObjectId == eArcObject) {
        const auto& A = static_cast<const TArc&>(P);
        return ArcLength(A.Radius, A.StartAngle, A.EndAngle) <= MinLength;
    }
    return false;
}

// What a polygon's own attachment does (each child added to the board in child order, Kids),
// the robots told of a run of pieces at a time: a run is still in the cache when the last
// robot reads it, and no robot's handler of a piece's add reads another piece.
void AttachInRuns(TBoard& B, const std::vector<TPrimitive*>& Kids) {
    const std::span<TPrimitive* const> All(Kids);
    for (std::size_t I = 0; I < All.size(); I += HandOverRun)
        B.AddPrimitives(All.subspan(I, std::min(HandOverRun, All.size() - I)));
}

bool IsMultipleOf90(double Angle) { return std::fabs(std::remainder(Angle, 90.0)) < 1e-9; }

const ObjectSet OutlineSelectedKinds = PrimitiveKinds;

}  // namespace

bool PourPiecesTouch(const TPrimitive& A, const TPrimitive& B) { return PiecesTouch(A, B, IsPlainTrack(B)); }

// ---------------------------------------------------------------------------------------------
// Relief spokes.

void TPolygonPour::ConnectToPads() {
    std::vector<TPrimitive*> Pads;
    {
        TContainerIterator It(&Obstacles);
        for (TContainedObject* O = It.First(); O; O = It.Next()) {
            auto* P = static_cast<TPrimitive*>(O);
            if (P->ObjectId == ePadObject && P->GetInNet() && OnPolygonNet(*P)) Pads.push_back(P);
        }
    }
    const Integer L = Poly->Layer;
    for (TPrimitive* PP : Pads) {
        const TPad& P = static_cast<const TPad&>(*PP);
        const TPolygonConnectRuleValues V = PolygonConnectValues(P);
        const double Offset = V.PolygonReliefAngle == 0 ? 45 : 0;
        if (V.ConnectStyle != 0) continue;
        const Coord C = GetClearance(P);
        Coord Lx, Ly;
        if (Offset == 0) {
            Lx = GetPadXSizeAtLeastHole(&P, L) / 2 + C;
            Ly = GetPadYSizeAtLeastHole(&P, L) / 2 + C;
        } else {
            Byte Shape = GetPadShapeOnLayer(&P, L);
            if (Shape == PadShape::Round && Poly->UseOctagons) Shape = PadShape::Octagonal;
            const bool RoundLike =
                (P.GetXSizeOnLayer(L) == P.GetYSizeOnLayer(L) && Shape == PadShape::Round) ||
                (IsMultipleOf90(P.Rotation) && (Shape == PadShape::Round || Shape == PadShape::Octagonal) &&
                 P.GetXSizeOnLayer(L) == P.GetYSizeOnLayer(L));
            Coord Len = GetPadMinSize(&P, L) / 2 + C;
            if (!RoundLike) Len = RoundClamped(Len * std::sqrt(2.0));
            Lx = Ly = Len;
        }
        Integer Ends[4][2] = {{P.X + Lx, P.Y}, {P.X - Lx, P.Y}, {P.X, P.Y + Ly}, {P.X, P.Y - Ly}};
        for (auto& E : Ends) RotatePointAbout(E[0], E[1], P.X, P.Y, P.Rotation + Offset);
        const Coord W = V.ReliefConductorWidth;
        TrySpoke(P, W, P.X, P.Y, Ends[0][0], Ends[0][1]);
        TrySpoke(P, W, Ends[1][0], Ends[1][1], P.X, P.Y);
        if (V.ReliefEntries > 2) {
            TrySpoke(P, W, P.X, P.Y, Ends[2][0], Ends[2][1]);
            TrySpoke(P, W, Ends[3][0], Ends[3][1], P.X, P.Y);
        }
    }
}

void TPolygonPour::TrySpoke(const TPad& Pad, Coord Width, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    auto T = std::make_unique<TTrack>();
    T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2;
    T->Width = Width;
    T->Layer = Poly->Layer;
    T->Polygon = Poly;
    T->Board = Poly->Board;
    T->Net = Poly->Net;
    if (ClashesWithObstacle(*T, 0, &Pad, true)) return;
    Coord A1, B1, A2, B2;
    T->GetBoundingRect(A1, B1, A2, B2);
    TContainerIterator It(&OutlinePieces);
    It.SetArea(A1, B1, A2, B2);
    for (TContainedObject* O = It.First(); O; O = It.Next()) {
        if (PiecesTouch(*static_cast<TPrimitive*>(O), *T, true)) {
            Result.Add(T.release());
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Dead copper.

void TPolygonPour::RemoveDeadCopper() {
    if (!Poly->RemoveDead || !Poly->Net || !IsSignalLayer(Poly->Layer)) return;
    const std::vector<TPrimitive*> Pieces = ResultPieces();
    RegionCounter = 0;
    std::vector<TPrimitive*> Starts;
    {
        TContainerIterator It(&SameNetObjects);
        for (TContainedObject* O = It.First(); O; O = It.Next()) Starts.push_back(static_cast<TPrimitive*>(O));
    }
    // The pieces in the order of a tree of them gathered latest first (its ties are broken by
    // that order), each with the box such a tree holds for it: the order alone, made without
    // the tree's searches, which the flood does not need. The hand-over takes this order. What
    // the flood reads of each piece is read here with the box, once: the object itself is read
    // again only for a pair the touch shortcut leaves to the test.
    const std::size_t N = Pieces.size();
    const std::vector<CoarseBox> Gathered = BoxesLatestFirst(Pieces);
    std::vector<Cardinal> Order;
    TSTree::TreeOrder(Gathered.data(), static_cast<Integer>(Gathered.size()), Order);
    const std::size_t Last = N - 1;
    std::vector<TPrimitive*> InOrder(N);
    std::vector<CoarseBox> Boxes(N);
    TDeadCopperFlood Flood;
    Flood.Pieces.resize(N);
    for (std::size_t K = 0; K < Order.size(); ++K) {
        // Two steps ahead: the slots (Pieces and Gathered are read by the order's numbers,
        // all over them), then the piece its slot, fetched by then, names.
        if (K + 2 * PieceLookAhead < Order.size()) {
            const Cardinal Ahead = Order[K + 2 * PieceLookAhead];
            __builtin_prefetch(&Pieces[Last - Ahead]);
            __builtin_prefetch(&Gathered[Ahead]);
        }
        if (K + PieceLookAhead < Order.size()) PrefetchPourPiece(Pieces[Last - Order[K + PieceLookAhead]]);
        TPrimitive* const P = Pieces[Last - Order[K]];
        InOrder[K] = P;
        Boxes[K] = Gathered[Order[K]];
        Flood.Pieces[K] = FloodPieceOf(*P);
    }
    // Each flood searches only the pieces no flood has reached yet (the index knows them).
    Flood.Index.Build(std::move(InOrder), std::move(Boxes));
    Flood.Region.assign(N, 0);
    for (TPrimitive* S : Starts) {
        if (!S->Board) continue;
        Flood.From(*S, ++RegionCounter);
    }
    // Result keeps owning the pieces (freed with the pour should it end before the hand-over).
    // Each reached piece keeps the number of the flood that reached it, the rest is dead: the
    // hand-over marks them in its pass over the pieces, which reads each one anyway.
    HandOverOrder = Flood.Index.ReleaseObjects();
    HandOverRegions = std::move(Flood.Region);
    HandOverInOrder = true;
}

// ---------------------------------------------------------------------------------------------
// Hand-over.

void TPolygonPour::HandOver() {
    OutlinePieces.Clear();
    OutlineHoldsResult = false;
    // The polygon gets its copper in pour order (the array's), or in the order the dead
    // copper's search gave.
    std::vector<TPrimitive*> Pieces = HandOverInOrder ? std::move(HandOverOrder) : ResultPieces();
    const std::vector<Integer> Regions = HandOverInOrder ? std::move(HandOverRegions) : std::vector<Integer>{};
    HandOverInOrder = false;
    Result.Clear();
    std::vector<std::unique_ptr<TPrimitive>> SetAside;
    const bool Selected = Poly->GetSelected();
    // A polygon of the class itself takes its pieces as TPoly::AddPieces takes them, each in
    // the same pass that marks it (the steps of one piece touch no other).
    const bool AddHere = IsExactly<TPoly>(*Poly);
    std::vector<TContainedObject*> Taken;
    if (AddHere) Taken.reserve(Pieces.size());
    // Whether every piece taken is of a kind a group walks as its child (the pour's tracks and
    // arcs are).
    bool TakenAreChildKinds = true;
    std::size_t Kept = 0;
    for (std::size_t K = 0; K < Pieces.size(); ++K) {
        if (K + 2 * PieceLookAhead < Pieces.size()) PrefetchPourPiece(Pieces[K + 2 * PieceLookAhead]);
        TPrimitive* const P = Pieces[K];
        if (!Regions.empty()) MarkRegion(*P, Regions[K]);
        P->SetSelectedBit(Selected);
        if (DropsAtHandOver(*P, Poly->MinPrimLength)) {
            SetAside.emplace_back(P);
            continue;
        }
        P->Polygon = nullptr;  // TPoly::AddPieces sets the link with the membership
        P->SetInPolygon(false);
        if (!AddHere) {
            Pieces[Kept++] = P;
        } else if (!P->GetInPolygon()) {
            TakenAreChildKinds = TakenAreChildKinds && InObjectSet(GroupChildObjects, P->ObjectId);
            Taken.push_back(P);
            P->Polygon = Poly;
            P->SetInPolygon(true);
        }
    }
    if (AddHere) {
        AddEach(*Poly->GetChildren(), Taken);
    } else {
        Pieces.resize(Kept);
        Poly->AddPieces(Pieces);
    }
    // When the children are exactly the pieces taken (the old copper gone), each is one the
    // child walk hands on: their order is read off the tree's leaves without a look at each
    // piece, which lies cold in memory until the board's adds read it.
    std::vector<TPrimitive*> Kids;
    if (AddHere && TakenAreChildKinds && static_cast<std::size_t>(Poly->ChildCount()) == Taken.size() && Poly->Board) {
        Kids.reserve(Taken.size());
        if (VisitTreeChildren(
                *Poly->GetChildren(),
                [](void* C, TPrimitive* P) { static_cast<std::vector<TPrimitive*>*>(C)->push_back(P); }, &Kids))
            AttachInRuns(*Poly->Board, Kids);
        else
            AttachPieces();
    } else {
        AttachPieces();
    }
    Poly->Validate();
}

void TPolygonPour::AttachPieces() {
    TBoard* B = Poly->Board;
    if (!B) return;
    std::vector<TPrimitive*> Kids;
    Kids.reserve(static_cast<std::size_t>(Poly->ChildCount()));
    Poly->ForEachChild([&Kids](TPrimitive* C) { Kids.push_back(C); });
    AttachInRuns(*B, Kids);
}

// ---------------------------------------------------------------------------------------------
// Outlining selected primitives.

void TOutliner::OutlineVia(TVia& Via) {
    const Coord E = GetClearance(Via) + ceil2(Poly->TrackWidth);
    AddOutlineArc(Via.X, Via.Y, E + ceil2(Via.Diameter), 0, 360);
}

void TOutliner::Pour() {
    ShowStatusText2("Outlining selected primitives... (ESC to abort)");
    TBoard* B = Poly->Board;
    if (B) {
        TBoardIterator It(B);
        It.SetFilter(0, 0, IteratorAreaLimit, IteratorAreaLimit, LayerSet{Poly->Layer, eMultiLayer},
                     OutlineSelectedKinds);
        for (TPrimitive* P = It.First(); P; P = It.Next()) {
            if (!P->GetSelected()) continue;
            if (P->Layer == eMultiLayer && P->ObjectId == eViaObject &&
                !static_cast<TVia*>(P)->IsConnectedToLayer(Poly->Layer))
                continue;
            if (ObstacleSet.insert(P).second) Obstacles.Add(P);
        }
        Obstacles.Rebuild();
    }
    OutlineObstacles();
    CutPieces(OutlinePieces);
    FreeContainerObjects(&OutlinePieces);
    ShowStatusText2("Adding polygon to database...");
    std::vector<TPrimitive*> Pieces = ResultPieces();
    // In the order they were made.
    Result.Clear();
    for (TPrimitive* P : Pieces) {
        P->Polygon = nullptr;
        P->Net = nullptr;
        P->SetPolygonOutline(false);
        if (B)
            B->AddPrimitive(P);
        else
            delete P;
    }
    ShowStatusText2("");
}

void OutlineSelectedPrimitives(TBoard& Board) {
    for (Integer L = eTopLayer; L <= eBottomLayer; ++L) {
        bool Found = false;
        TBoardIterator It(&Board);
        It.SetFilter(0, 0, IteratorAreaLimit, IteratorAreaLimit, LayerSet{L}, OutlineSelectedKinds);
        for (TPrimitive* P = It.First(); P && !Found; P = It.Next())
            Found = P->GetSelected() && P->ObjectId != ePadObject && P->ObjectId != eViaObject;
        if (!Found) continue;
        TPoly Poly;
        Poly.Board = &Board;
        Poly.Layer = static_cast<TLayer>(L);
        bool Aborted;
        {
            TOutliner O(Poly);
            O.Pour();
            Aborted = O.Aborted;
        }
        if (Aborted) break;
    }
}

}  // namespace trazelle
