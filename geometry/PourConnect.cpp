#include "geometry/PourConnect.h"

#include "geometry/FloodIndex.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/base/SpatialStorage.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/primitives/Accessors.h"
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

bool PrimitivesTouch(const TPrimitive& A, const TPrimitive& B) {
    if (A.ObjectId == eRuleObject || B.ObjectId == eRuleObject) return false;
    return PrimitivesOverlapWithClearance(A, B, 0);
}

// Whether a track's ends stand as TTrack::Validate leaves them (which the touch test calls).
bool EndsInOrder(const TTrack& T) { return T.X1 < T.X2 || (T.X1 == T.X2 && T.Y1 <= T.Y2); }

// Whether the centre lines of two tracks meet, answered for axis-parallel lines only (exact
// integer comparisons); false for any other pair, which the full test decides.
bool AxisCentreLinesMeet(const TTrack& A, const TTrack& B) {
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

// PrimitivesTouch for the pour's pieces. Two tracks of positive width on one signal layer touch
// when their centre lines come closer than half their widths together, and not when the lines
// lie farther apart than that (the zero-gap test measures the same distance of the lines):
// most pairs a flood over a hatch tries are such (crossing hatch lines, pieces of one line end
// to end, a line's end on an obstacle's outline), and they are answered here without the
// test's rule service, layer checks and distance dispatch. A pair near the edge of the reach
// goes to the test, and so does a track of a kind of its own or whose ends the test would put
// in order first (TTrack::Validate), so that nothing the test does to the pieces is left
// undone. Arcs go to the test: their distance routines cost about what the whole test does.
// Whether the object is a plain track (not of a kind of its own), which PiecesTouch may answer for.
bool IsPlainTrack(const TPrimitive& P) { return P.ObjectId == eTrackObject && typeid(P) == typeid(TTrack); }

// BPlain: IsPlainTrack(B), known to the caller (a flood asks it once per piece searched from).
bool PiecesTouch(const TPrimitive& A, const TPrimitive& B, bool BPlain) {
    if (BPlain && A.Layer == B.Layer && IsSignalLayer(A.Layer) && IsPlainTrack(A)) {
        const auto& TA = static_cast<const TTrack&>(A);
        const auto& TB = static_cast<const TTrack&>(B);
        if (TA.Width > 0 && TB.Width > 0 && EndsInOrder(TA) && EndsInOrder(TB)) {
            const std::int64_t Reach = std::int64_t(TA.Width / 2) + TB.Width / 2;
            // Meeting centre lines touch only where the reach is more than the routines' slack
            // (hairline widths go to the test).
            if (Reach >= SureTouchMargin && AxisCentreLinesMeet(TA, TB)) return true;
            const std::int64_t D = IntSegmentSegmentDistance(TA.X1, TA.Y1, TA.X2, TA.Y2, TB.X1, TB.Y1, TB.X2, TB.Y2);
            if (D + SureTouchMargin <= Reach) return true;
            if (D > Reach + SureMissMargin) return false;
        }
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
    std::vector<TPrimitive*> Pieces = ResultPieces();
    for (TPrimitive* P : Pieces) P->ClearAttributes(ReachedFlag);
    RegionCounter = 0;
    std::vector<TPrimitive*> Starts;
    {
        TContainerIterator It(&SameNetObjects);
        for (TContainedObject* O = It.First(); O; O = It.Next()) Starts.push_back(static_cast<TPrimitive*>(O));
    }
    // The pieces in the order of a tree of them gathered latest first (its ties are broken by
    // that order), each with the box such a tree holds for it: the order alone, made without
    // the tree's searches, which the flood does not need. The hand-over takes this order.
    std::vector<CoarseBox> Gathered;
    Gathered.reserve(Pieces.size());
    for (auto P = Pieces.rbegin(); P != Pieces.rend(); ++P) Gathered.push_back((*P)->GetCoarseBox());
    std::vector<Cardinal> Order;
    TSTree::TreeOrder(Gathered.data(), static_cast<Integer>(Gathered.size()), Order);
    const std::size_t Last = Pieces.size() - 1;
    std::vector<TPrimitive*> InOrder(Pieces.size());
    std::vector<CoarseBox> Boxes(Pieces.size());
    for (std::size_t K = 0; K < Order.size(); ++K) {
        InOrder[K] = Pieces[Last - Order[K]];
        Boxes[K] = Gathered[Order[K]];
    }
    // Each flood searches only the pieces no flood has reached yet, answered in that order (as
    // the tree's searches would answer them).
    {
        TFloodIndex Index;
        Index.Build(
            InOrder, std::move(Boxes), [](const TPrimitive*) { return true; }, [](const TPrimitive*) { return 0; }, 1);
        FloodPieces = &Index;
        auto DropIndex = platform::ScopeExit([this] { FloodPieces = nullptr; });
        for (TPrimitive* S : Starts) FloodFrom(*S);
    }
    for (TPrimitive* P : Pieces) {
        if (!P->TestAttributes(ReachedFlag)) P->SetAttributes(DeadFlag);
        P->ClearAttributes(ReachedFlag);
    }
    // Result keeps owning the pieces (freed with the pour should it end before the hand-over).
    HandOverOrder = std::move(InOrder);
    HandOverInOrder = true;
}

void TPolygonPour::FloodFrom(TPrimitive& Start) {
    if (!Start.Board) return;
    ++RegionCounter;
    // The reached pieces in the order reached, searched from in that order; the ones a few
    // places ahead are fetched meanwhile (a piece reached long ago has left the cache). Beside
    // each piece after the start, its place in the index: a search from a track of no negative
    // width takes the track's box there, which is what its rectangle gives (the tree was built
    // of the pieces as they are).
    std::vector<TPrimitive*>& Work = FloodWork;
    std::vector<std::uint32_t> Slots;
    Work.assign(1, &Start);
    for (std::size_t Next = 0; Next < Work.size(); ++Next) {
        if (Next + FloodLookAhead < Work.size()) __builtin_prefetch(Work[Next + FloodLookAhead]);
        TPrimitive* C = Work[Next];
        const bool CPlain = IsPlainTrack(*C);
        const auto Reach = [&](TPrimitive* R, std::uint32_t K) {
            if (R == C || R->TestAttributes(ReachedFlag) || !PiecesTouch(*R, *C, CPlain)) return;
            R->SetAttributes(ReachedFlag);
            if (R->ObjectId == eTrackObject)
                static_cast<TTrack*>(R)->SubPolyIndex = RegionCounter;
            else if (R->ObjectId == eArcObject)
                static_cast<TArc*>(R)->SubPolyIndex = RegionCounter;
            Work.push_back(R);
            Slots.push_back(K);
        };
        if (FloodPieces) {
            CoarseBox Area;
            if (!(Next > 0 && BoxIsSearchArea(*C) && FloodPieces->SearchAreaOf(Slots[Next - 1], Area))) {
                Coord X1, Y1, X2, Y2;
                C->GetBoundingRect(X1, Y1, X2, Y2);
                Area = CoarseArea(X1, Y1, X2, Y2);
            }
            // What a flood reaches does not hang on the order it meets the pieces in: each
            // piece it reaches is searched from in turn, and a piece is reached by the first
            // flood whose reached pieces touch it, however they were met.
            FloodPieces->VisitAnyOrder(
                Area, [](const TPrimitive* R) { return R->TestAttributes(ReachedFlag); }, Reach);
        } else {
            Coord X1, Y1, X2, Y2;
            C->GetBoundingRect(X1, Y1, X2, Y2);
            TContainerIterator It(&Result);
            It.SetArea(X1, Y1, X2, Y2);
            for (TContainedObject* O = It.First(); O; O = It.Next()) Reach(static_cast<TPrimitive*>(O), 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Hand-over.

void TPolygonPour::HandOver() {
    OutlinePieces.Clear();
    OutlineHoldsResult = false;
    // The polygon gets its copper in pour order (the array's), or in the order the dead
    // copper's search gave.
    std::vector<TPrimitive*> Pieces = HandOverInOrder ? std::move(HandOverOrder) : ResultPieces();
    HandOverInOrder = false;
    Result.Clear();
    std::vector<std::unique_ptr<TPrimitive>> SetAside;
    const bool Selected = Poly->GetSelected();
    std::size_t Kept = 0;
    for (TPrimitive* P : Pieces) {
        P->SetSelectedBit(Selected);
        if (DropsAtHandOver(*P, Poly->MinPrimLength)) {
            SetAside.emplace_back(P);
        } else {
            P->Polygon = nullptr;  // TPoly::AddPieces sets the link with the membership
            P->SetInPolygon(false);
            Pieces[Kept++] = P;
        }
    }
    Pieces.resize(Kept);
    Poly->AddPieces(Pieces);
    AttachPieces();
    Poly->Validate();
}

void TPolygonPour::AttachPieces() {
    TBoard* B = Poly->Board;
    if (!B) return;
    // What the polygon's own attachment does (each child added to the board in child order),
    // the robots told of a run of pieces at a time: a run is still in the cache when the last
    // robot reads it, and no robot's handler of a piece's add reads another piece.
    std::vector<TPrimitive*> Kids;
    Kids.reserve(static_cast<std::size_t>(Poly->ChildCount()));
    Poly->ForEachChild([&Kids](TPrimitive* C) { Kids.push_back(C); });
    const std::span<TPrimitive* const> All(Kids);
    for (std::size_t I = 0; I < All.size(); I += HandOverRun)
        B->AddPrimitives(All.subspan(I, std::min(HandOverRun, All.size() - I)));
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
