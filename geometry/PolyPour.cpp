#include "geometry/PolyPour.h"

#include "geometry/Outliners.h"
#include "geometry/PairDistance.h"
#include "geometry/PourAxisCuts.h"
#include "geometry/PourAxisSweep.h"
#include "geometry/PourConnect.h"
#include "geometry/TrackArcIntersect.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/base/ServerHelpers.h"
#include "model/base/SpatialStorage.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/ScopeExit.h"
#include "services/geometry/PolygonPourServices.h"
#include "services/rules/PrimitiveOverlap.h"
#include "services/server/ModuleServices.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewServices.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

namespace trazelle {

namespace {

// Set while a pour runs: a pour asked for meanwhile (from a dispatched message) is refused.
bool PourRunning = false;

constexpr Coord ceil2(Coord S) { return S / 2 + S % 2; }

const ObjectSet PourSearchObjects =
    MakeObjectSet({eArcObject, ePadObject, eViaObject, eTrackObject, eTextObject, eFillObject, eRuleObject});

bool IsTrack(const TPrimitive& P) { return P.ObjectId == eTrackObject; }

Integer& SourceField(TPrimitive& P) {
    return IsTrack(P) ? static_cast<TTrack&>(P).SubPolyIndex : static_cast<TArc&>(P).SubPolyIndex;
}

// Calls Fn(Primitive) for every object of a container whose coarse box meets the area, in
// the container's order, until Fn answers true; then answers true.
template <class F>
bool FindInArea(TContainer& C, Coord X1, Coord Y1, Coord X2, Coord Y2, F&& Fn) {
    return VisitInArea(C, X1, Y1, X2, Y2, [&Fn](TContainedObject* O) { return Fn(static_cast<TPrimitive*>(O)); });
}

// The same for every object, to the end.
template <class F>
void ForEachInArea(TContainer& C, Coord X1, Coord Y1, Coord X2, Coord Y2, F&& Fn) {
    FindInArea(C, X1, Y1, X2, Y2, [&Fn](TPrimitive* P) {
        Fn(P);
        return false;
    });
}

// A copy of a track or an arc whose kind is exactly TTrack or TArc, as Replicate(false) makes it.
template <class T, class TFields>
std::unique_ptr<T> CopyOfPlainKind(const T& Of) {
    auto Copy = std::make_unique<T>();
    Of.TPrimitive::CopyTo(*Copy, false);
    static_cast<TFields&>(*Copy) = Of;
    return Copy;
}
std::unique_ptr<TTrack> CopyOfPlain(const TTrack& T) { return CopyOfPlainKind<TTrack, TTrackFields>(T); }
std::unique_ptr<TArc> CopyOfPlain(const TArc& A) { return CopyOfPlainKind<TArc, TArcFields>(A); }

// Keeps the first of each object in the list, in the list's order (an object lying in several
// layers is handed once per layer). The objects seen are marked in a table of addresses.
void KeepFirstOfEach(std::vector<TPrimitive*>& List) {
    int Bits = 4;
    while ((std::size_t{1} << Bits) < 2 * List.size()) ++Bits;
    std::vector<const TPrimitive*> Seen(std::size_t{1} << Bits, nullptr);
    const std::size_t Mask = Seen.size() - 1;
    std::size_t Kept = 0;
    for (TPrimitive* P : List) {
        const std::uint64_t H = (reinterpret_cast<std::uintptr_t>(P) >> 4) * 0x9E3779B97F4A7C15ull;
        std::size_t K = static_cast<std::size_t>(H >> (64 - Bits));
        while (Seen[K] && Seen[K] != P) K = (K + 1) & Mask;
        if (Seen[K]) continue;
        Seen[K] = P;
        List[Kept++] = P;
    }
    List.resize(Kept);
}

// The span across a line along an axis (level: Y, else X) outside which a line of length
// takes no cut point from the piece: a track's own span (the crossing lies on the line's own
// coordinate), and for an arc of some radius the circle's, widened by the tolerance less one
// unit (a line that far beyond the centre meets nothing: ArcTrackCrossingPoints). Other pieces
// keep the whole range.
void LineSpanOf(const TPrimitive& P, bool Level, std::int32_t& Lo, std::int32_t& Hi) {
    if (IsTrack(P)) {
        const TTrack& T = static_cast<const TTrack&>(P);
        Lo = Level ? std::min(T.Y1, T.Y2) : std::min(T.X1, T.X2);
        Hi = Level ? std::max(T.Y1, T.Y2) : std::max(T.X1, T.X2);
    } else if (P.ObjectId == eArcObject) {
        const TArc& A = static_cast<const TArc&>(P);
        if (!(A.Radius > 0)) return;
        static_assert(GeometryTolerance == 100);
        const std::int64_t C = Level ? A.YCenter : A.XCenter, Reach = std::int64_t(A.Radius) + 99;
        Lo = static_cast<std::int32_t>(std::max<std::int64_t>(C - Reach, INT32_MIN));
        Hi = static_cast<std::int32_t>(std::min<std::int64_t>(C + Reach, INT32_MAX));
    }
}

bool ShareEnd(const TTrack& A, const TTrack& B) {
    return (A.X1 == B.X1 && A.Y1 == B.Y1) || (A.X1 == B.X2 && A.Y1 == B.Y2) || (A.X2 == B.X1 && A.Y2 == B.Y1) ||
           (A.X2 == B.X2 && A.Y2 == B.Y2);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void TPourBreakPoints::Sort() const {
    TKey* const K = Keys.data();
    const std::size_t N = Keys.size();
    if (N <= 24) {
        // By insertion, which keeps equal keys in the order they came.
        for (std::size_t I = 1; I < N; ++I) {
            const TKey V = K[I];
            std::size_t J = I;
            for (; J > 0 && V.Key < K[J - 1].Key; --J) K[J] = K[J - 1];
            K[J] = V;
        }
    } else {
        std::sort(K, K + N,
                  [](const TKey& A, const TKey& B) { return A.Key < B.Key || (A.Key == B.Key && A.Added < B.Added); });
    }
    Kept.clear();
    for (std::size_t I = 0; I < N; ++I)
        if (I == 0 || K[I].Key != K[I - 1].Key) Kept.push_back(Points[K[I].Added]);
    Ordered = true;
}

// ---------------------------------------------------------------------------------------------

TPolygonPour::TPolygonPour(TPoly& APoly) : Poly(&APoly) {
    if (Poly->Board) {
        if (auto G = RuleChoiceServices().LargestClearanceGap(*Poly->Board)) MaxClearance = std::max(MaxClearance, *G);
    }
    if (Poly->PolygonType == ptSplitPlane) {
        Poly->AvoidObstacles = false;
        Poly->HatchStyle = hsNone;
    }
    TemplateTrack = std::make_unique<TTrack>();
    TemplateArc = std::make_unique<TArc>();
    for (TPrimitive* T : {static_cast<TPrimitive*>(TemplateTrack.get()), static_cast<TPrimitive*>(TemplateArc.get())}) {
        T->Layer = Poly->Layer;
        T->Board = Poly->Board;
        T->Polygon = Poly;
        T->Net = Poly->Net;
    }
    TemplateTrack->Width = Poly->TrackWidth;
    TemplateArc->Width = Poly->TrackWidth;
    CutAngles.reserve(MaxCutAngles + 1);
}

TPolygonPour::~TPolygonPour() {
    FreeContainerObjects(&HatchLines);
    // From step 6 on OutlinePieces holds pieces of Result; before it, raw pieces of its own.
    if (OutlineHoldsResult)
        OutlinePieces.Clear();
    else
        FreeContainerObjects(&OutlinePieces);
    FreeContainerObjects(&Result);
    // Pieces of an outline that failed half way.
    FreeContainerObjects(&OutlinerPieces);
    Obstacles.Clear();
    SameNetObjects.Clear();
}

bool TPolygonPour::OnPolygonNet(const TPrimitive& P) const { return P.Net && P.Net == Poly->Net; }

const TPolygonPour::TNumberedObstacle* TPolygonPour::NumberedObstacle(Integer Source) const {
    return Source > 0 && static_cast<std::size_t>(Source) < SourceObstacles.size()
               ? &SourceObstacles[static_cast<std::size_t>(Source)]
               : nullptr;
}

bool TPolygonPour::HasSource(const TPrimitive& Obstacle, Integer Source) const {
    // Each obstacle is numbered once, so the number names exactly one obstacle.
    const TNumberedObstacle* N = NumberedObstacle(Source);
    return N && N->Object == &Obstacle;
}

TTrack* TPolygonPour::AddOutlineTrack(TContainer& Container, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    if (X1 == X2 && Y1 == Y2) return nullptr;
    auto T = std::make_unique<TTrack>();
    T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2;
    T->Width = OutlinePieceWidth;
    T->Tag = CurrentTag;
    T->SubPolyIndex = CurrentSource;
    T->Layer = Poly->Layer;
    T->Polygon = Poly;
    T->Board = Poly->Board;
    return AddOwned(Container, std::move(T));
}

TArc* TPolygonPour::AddOutlineArc(Coord XCenter, Coord YCenter, Coord Radius, double StartAngle, double EndAngle) {
    if (std::fabs(EndAngle - StartAngle) < 0.001 || Radius <= 0) return nullptr;
    if (!std::isfinite(StartAngle) || !std::isfinite(EndAngle)) throw EOutlineError("arc angle is not a number");
    auto A = std::make_unique<TArc>();
    A->XCenter = XCenter, A->YCenter = YCenter, A->Radius = Radius;
    A->StartAngle = StartAngle, A->EndAngle = EndAngle;
    A->Width = OutlinePieceWidth;
    A->Tag = CurrentTag;
    A->SubPolyIndex = CurrentSource;
    A->Layer = Poly->Layer;
    A->Polygon = Poly;
    A->Board = Poly->Board;
    A->Validate();
    return AddOwned(OutlinePieces, std::move(A));
}

void TPolygonPour::AddOutlineArcSplit(Coord XCenter, Coord YCenter, Coord Radius, double StartAngle, double EndAngle) {
    if (EndAngle > StartAngle) {
        AddOutlineArc(XCenter, YCenter, Radius, StartAngle, EndAngle);
    } else if (EndAngle < StartAngle) {
        AddOutlineArc(XCenter, YCenter, Radius, StartAngle, 360);
        AddOutlineArc(XCenter, YCenter, Radius, 0, EndAngle);
    }
}

bool TPolygonPour::RejectTrackPiece(const TTrack& T) {
    if (T.GetPolygonOutline()) return false;
    const Coord CX = PourMidpoint(T.X1, T.X2), CY = PourMidpoint(T.Y1, T.Y2);
    // On the line being cut, the terms of the test that can count there alone.
    if (bool Inside; LineInside.Answer(CX, CY, Inside)) return !Inside;
    return !Poly->IsPointInside(CX, CY);
}

bool TPolygonPour::RejectArcPiece(const TArc& A) {
    if (A.GetPolygonOutline()) return false;
    const double M = (A.StartAngle + A.EndAngle) / 2;
    const Coord PX = RoundClamped(double(A.XCenter) + RoundToInt(A.Radius * CosDeg(M)));
    const Coord PY = RoundClamped(double(A.YCenter) + RoundToInt(A.Radius * SinDeg(M)));
    return !Poly->IsPointInside(PX, PY);
}

TPolygonPour::TGapHint& TPolygonPour::GapHintOf(const TPrimitive& Object) {
    if (GapHints.empty()) GapHints.resize(std::size_t{1} << GapHintBits);
    const std::uint64_t H = (reinterpret_cast<std::uintptr_t>(&Object) >> 4) * 0x9E3779B97F4A7C15ull;
    return GapHints[static_cast<std::size_t>(H >> (64 - GapHintBits))];
}

TPolygonPour::TPairSide TPolygonPour::SideOf(const TPrimitive& A) const {
    TPairSide Side;
    Side.ByPairDistance = PrimitiveOverlapServices().MeasuresByPairDistance();
    if ((A.ObjectId == eTrackObject || A.ObjectId == eArcObject) && A.Board) {
        Side.Plan = RuleChoiceServices().NetsOnlyGapPlan(*A.Board);
        if (Side.Plan) Side.Net = A.GetEffectiveNet();
    }
    return Side;
}

TPolygonPour::TPairSide TPolygonPour::PieceSideOf(const TPrimitive& Piece) {
    const int Template = &Piece == TemplateTrack.get() ? 0 : &Piece == TemplateArc.get() ? 1 : -1;
    if (!PourRunning || Template < 0) return SideOf(Piece);
    TKeptSide& Kept = KeptSides[Template];
    const Integer Polls = PollCounter / PourPollInterval;
    if (Kept.Polls != Polls) Kept = TKeptSide{Polls, SideOf(Piece)};
    return Kept.Side;
}

[[gnu::always_inline]] inline bool TPolygonPour::Overlaps(const TPrimitive& A, const TPrimitive& B, Coord Gap,
                                                          const TPairSide& Side, TKeptPadPlace* Kept) {
    if (Side.ByPairDistance && MeasuredByPairDistance(A.ObjectId) && MeasuredByPairDistance(B.ObjectId))
        return Kept ? PrimitivesWithinGap(A, B, Gap, *Kept) : PrimitivesWithinGap(A, B, Gap);
    return PrimitivesOverlapWithClearance(A, B, Gap);
}

[[gnu::always_inline]] inline bool TPolygonPour::ClashesWithHint(const TPrimitive& A, const TPrimitive& B,
                                                                 TGapHint& Hint, TKeptPadPlace* Kept) {
    if (A.ObjectId == eRuleObject || B.ObjectId == eRuleObject) return false;
    TPairSide Side;
    if (&A == SidePiece) {
        if (!SideKnown) PieceSide = PieceSideOf(A), SideKnown = true;
        Side = PieceSide;
    } else {
        Side = SideOf(A);
    }
    // A board without clearance rules keeps the default clearance of 10 mil.
    const auto GapOf = [&] { return RuleChoiceServices().ClearanceGap(A, B).value_or(DefaultPourClearance); };
    if (Side.Plan != 0) {
        // The gap follows from the nets alone: one lookup per obstacle serves every piece of the
        // net (the pieces of a pour are of its polygon's).
        if (Hint.Object != &B || Hint.Plan != Side.Plan || Hint.Net != Side.Net) {
            const Coord Gap = GapOf();
            Hint = TGapHint{&B, Side.Plan, Side.Net, Gap, Gap == MaxClearance};
        }
        return Overlaps(A, B, Hint.Gap, Side, Kept);
    }
    // No gap the rules ask for exceeds MaxClearance (the largest gap of the board's clearance
    // rules, disabled ones too, or the default), and two objects within a gap are within any
    // larger one: the gap less 20 (the gap itself up to 20) never exceeds MaxClearance less
    // 20, as MaxClearance is above 40. So a pair apart at MaxClearance is apart at its own gap
    // and needs no rule lookup. That is the first step against an obstacle whose last gap was
    // MaxClearance (most of a pour's pairs are apart: a kept piece is measured against the
    // obstacles its ends were cut at); against others (of the polygon's net, say, under a
    // narrower gap) the lookup goes first, as a second measurement would cost more. Either
    // order gives the same answer.
    static_assert(DefaultPourClearance > 40);
    if (Hint.Object == &B && Hint.Largest) {
        if (!Overlaps(A, B, MaxClearance, Side, Kept)) return false;
        const Coord Gap = GapOf();
        Hint.Largest = Gap == MaxClearance;
        return Gap == MaxClearance || Overlaps(A, B, Gap, Side, Kept);
    }
    const Coord Gap = GapOf();
    Hint = TGapHint{&B, 0, nullptr, Gap, Gap == MaxClearance};
    return Overlaps(A, B, Gap, Side, Kept);
}

bool TPolygonPour::Clashes(const TPrimitive& A, const TPrimitive& B) { return ClashesWithHint(A, B, GapHintOf(B)); }

Coord TPolygonPour::GetClearance(const TPrimitive& P) {
    TTrack T;
    T.Width = Poly->TrackWidth;
    T.Layer = Poly->Layer;
    T.Polygon = Poly;
    T.Net = Poly->Net;
    T.Board = P.Board;
    P.GetBoundingRect(T.X1, T.Y1, T.X2, T.Y2);
    return RuleChoiceServices().ClearanceGap(T, P).value_or(DefaultPourClearance);
}

TPolygonConnectRuleValues TPolygonPour::PolygonConnectValues(const TPrimitive& P) {
    return RuleChoiceServices().PolygonConnect(P).value_or(TPolygonConnectRuleValues{});
}

// ---------------------------------------------------------------------------------------------

void TPolygonPour::Pour() {
    TBoard* B = Poly->Board;
    ShowStatusText2("Removing polygon from database...");
    if (B) {
        TBoardIterator It(B);
        It.ResetFilters();
        for (TPrimitive* P = It.First(); P; P = It.Next()) P->Tag = 0;
    }
    {
        // Pieces read at the open that never joined the board (TPoly::DeferReadPiece) are only
        // the polygon's children and their net's members: they leave both and are freed.
        Poly->FreeDeferredPieces();
        std::vector<TPrimitive*> Old;
        Poly->ForEachChild([&Old](TPrimitive* C) { Old.push_back(C); });
        {
            // The old copper leaves the polygon's net in one rebuild of its member list.
            TNetBulkRemoval Bulk(NetOfLink(Poly->Net));
            Poly->DetachFromOwners();
            // When every child is the polygon's own copper (as a pour leaves it), each leaves
            // as TPoly::RemovePrimitive takes it out (its membership mark cleared) and the
            // container is emptied at once: what RemoveAllPrimitives ends with, without its
            // set of the removed and the walk that keeps the rest.
            const TPoly* Own = Poly;
            const bool AllOwn = !Old.empty() && static_cast<Integer>(Old.size()) == Poly->ChildCount() &&
                                std::all_of(Old.begin(), Old.end(), [Own](const TPrimitive* C) {
                                    return C->GetInPolygon() && C->Polygon == Own;
                                });
            if (AllOwn) {
                for (TPrimitive* C : Old) C->SetInPolygon(false);
                Poly->GetChildren()->Clear();
            } else {
                Poly->RemoveAllPrimitives();
            }
        }
        // The old copper is no longer the polygon's; the board keeps it for undo and frees it.
        for (TPrimitive* C : Old)
            if (B && !C->GetInBoard()) B->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(C));
    }
    {
        // From the outlines to the spokes the pour renames, makes or frees no net and changes
        // no class: a rule scope that reads an object's net alone is run once per net (the
        // pieces' clearance tests ask it of the polygon's net again and again).
        RuleChoiceServices().BeginNetScopeAnswers();
        const auto EndNetAnswers = platform::ScopeExit([] { RuleChoiceServices().EndNetScopeAnswers(); });
        // The pieces are measured against the same pads line after line: each pad's substitutes
        // are made once for the cut and the spokes.
        const TPadSubstitutesKept KeptSubstitutes;
        CutAndConnect();
    }
    ShowStatusText2("Removing dead copper...");
    RemoveDeadCopper();
    ShowStatusText2("Adding polygon to database...");
    HandOver();
    ShowStatusText2("");
}

void TPolygonPour::CutAndConnect() {
    OutlineOwnPolygon();
    CollectObstacles();
    ShowStatusText2("Pouring outlines...");
    OutlineObstacles();
    ExtendObstacles();
    // The kept outline copper remembers the obstacle it was drawn around until the hatching is
    // cut: a hatch piece cut off by it usually lies in that obstacle's clearance, and is tested
    // against it first.
    KeepCutSources = true;
    CutPieces(OutlinePieces);
    KeepCutSources = false;
    FreeContainerObjects(&OutlinePieces);
    OutlinePieces.Clear();
    {
        // Latest first, the order the outline tree has always gathered its pieces in (its
        // ties are broken by that order).
        const std::vector<TPrimitive*> Kept = ResultPieces();
        for (auto K = Kept.rbegin(); K != Kept.rend(); ++K) {
            (*K)->SetPolygonOutline(true);
            OutlinePieces.Add(*K);
        }
    }
    OutlineHoldsResult = true;
    OutlinePieces.Rebuild();
    ShowStatusText2("Pouring horizontal and vertical fillers...");
    LayHatching();
    CutPieces(HatchLines);
    FreeContainerObjects(&HatchLines);
    // The copper keeps no obstacle numbers.
    {
        TContainerIterator It(&OutlinePieces);
        for (TContainedObject* O = It.First(); O; O = It.Next()) SourceField(*static_cast<TPrimitive*>(O)) = 0;
    }
    ShowStatusText2("Connecting to pads...");
    ConnectToPads();
}

void TPolygonPour::OutlineOwnPolygon() {
    const auto Segs = Poly->GetSegments();
    const Integer N = std::min<Integer>(Poly->SegmentCount, static_cast<Integer>(Segs.size()) - 1);
    CurrentTag = 0;
    CurrentSource = 0;
    TContainer Own{skArray};
    for (Integer I = 0; I < N; ++I) {
        const TPolySegment& S = Segs[static_cast<std::size_t>(I)];
        const TPolySegment& Next = Segs[static_cast<std::size_t>(I + 1)];
        if (S.Kind == PolySegmentArc) {
            double A1 = S.StartAngle, A2 = S.EndAngle;
            NormalizeAngle(A1);
            NormalizeAngle(A2);
            if (A2 > A1) {
                if (TArc* A = AddOutlineArc(S.Cx, S.Cy, S.R, A1, A2)) Own.Add(A);
            } else if (A2 < A1) {
                if (TArc* A = AddOutlineArc(S.Cx, S.Cy, S.R, A1, 360)) Own.Add(A);
                if (TArc* A = AddOutlineArc(S.Cx, S.Cy, S.R, 0, A2)) Own.Add(A);
            }
        } else if (TTrack* T = AddOutlineTrack(OutlinePieces, S.Vx, S.Vy, Next.Vx, Next.Vy)) {
            Own.Add(T);
        }
    }
    for (Integer I = 0; I < Own.Count(); ++I) {
        auto* P = static_cast<TPrimitive*>(Own.GetItem(I));
        if (IsTrack(*P))
            static_cast<TTrack*>(P)->Width = Poly->TrackWidth;
        else
            static_cast<TArc*>(P)->Width = Poly->TrackWidth;
        P->SetPolygonOutline(true);
    }
    OutlinePieces.Rebuild();
}

void TPolygonPour::SearchArea(Coord X1, Coord Y1, Coord X2, Coord Y2, std::vector<TPrimitive*>& Found) const {
    Found.clear();
    TBoard* B = Poly->Board;
    if (!B) return;
    LayerSet Layers{eKeepOutLayer, eMultiLayer};
    if (Poly->Layer == eMultiLayer)
        Layers |= SignalLayers;
    else
        Layers.Include(Poly->Layer);
    auto It = TSpatialIterator::CreateWithFilter(B, X1, Y1, X2, Y2, Layers, PourSearchObjects);
    for (TPrimitive* P = It->First(); P; P = It->Next()) Found.push_back(P);
    KeepFirstOfEach(Found);
}

bool TPolygonPour::IsPourCandidate(const TPrimitive& P) const {
    if (P.Polygon && IsObjectReference(P.Polygon)) {
        if (P.Polygon == Poly) return false;
        if (P.Layer == eKeepOutLayer) return true;
        if (!P.GetPolygonOutline()) return false;
        const TPoly* Other = P.Polygon;
        return Other->Net != Poly->Net || !Poly->PourOver;
    }
    if (P.ObjectId == eViaObject) return static_cast<const TVia&>(P).IsConnectedToLayer(Poly->Layer);
    return true;
}

bool TPolygonPour::IsRelevant(TPrimitive& P) {
    Coord X1, Y1, X2, Y2;
    P.GetBoundingRect(X1, Y1, X2, Y2);
    const Coord CX = RoundClamped((double(X1) + double(X2)) / 2);
    const Coord CY = RoundClamped((double(Y1) + double(Y2)) / 2);
    if (Poly->IsPointInside(CX, CY) || Poly->IsPointInside(CX + 1, CY + 1) || Poly->IsPointInside(CX - 1, CY - 1))
        return true;
    return FindInArea(OutlinePieces, X1 - MaxClearance, Y1 - MaxClearance, X2 + MaxClearance, Y2 + MaxClearance,
                      [&](TPrimitive* Q) { return Clashes(*Q, P); });
}

void TPolygonPour::CollectObstacles() {
    if (!Poly->AvoidObstacles || !(IsSignalLayer(Poly->Layer) || Poly->Layer == eMultiLayer)) return;
    Obstacles.Clear();
    ObstacleGrid.Clear();
    SameNetObjects.Clear();
    ObstacleSet.clear();
    Coord X1, Y1, X2, Y2;
    Poly->GetOutlineRectangle(X1, Y1, X2, Y2);
    if (X1 > X2 || Y1 > Y2) return;
    const Coord G = MaxClearance + Poly->TrackWidth / 2;
    std::vector<TPrimitive*> Found;
    SearchArea(X1 - G, Y1 - G, X2 + G, Y2 + G, Found);
    for (TPrimitive* P : Found) {
        if (!IsPourCandidate(*P)) continue;
        if (!OnPolygonNet(*P)) {
            if (IsRelevant(*P) && ObstacleSet.insert(P).second) Obstacles.Add(P);
            continue;
        }
        if (!IsRelevant(*P)) continue;
        SameNetObjects.Add(P);
        bool Blocks;
        if (P->ObjectId == ePadObject) {
            const Byte Style = PolygonConnectValues(*P).ConnectStyle;
            Blocks = Style == 0 || Style == 2;
        } else {
            Blocks = !Poly->PourOver;
        }
        if (Blocks && ObstacleSet.insert(P).second) Obstacles.Add(P);
    }
    Obstacles.Rebuild();
}

void TPolygonPour::ConfigureOutliner(TPrimitiveOutliner& O) const {
    O.Style = Poly->UseOctagons ? TOutlineStyle::Octagon : TOutlineStyle::Round;
    O.ExactOffsets = true;
}

void TPolygonPour::TakeOutlinerPieces(TContainer& Pieces, TPrimitive* /*Source*/) {
    for (Integer I = 0; I < Pieces.Count(); ++I) {
        auto* P = static_cast<TPrimitive*>(Pieces.GetItem(I));
        P->Tag = CurrentTag;
        SourceField(*P) = CurrentSource;
        P->Layer = Poly->Layer;
        P->Polygon = Poly;
        P->Board = Poly->Board;
        OutlinePieces.Add(P);
    }
    Pieces.Clear();
}

void TPolygonPour::OutlineVia(TVia& Via) {
    if (!Via.IsConnectedToLayer(Poly->Layer)) return;
    const Coord E = GetClearance(Via) + ceil2(Poly->TrackWidth);
    if (!Poly->UseOctagons) {
        AddOutlineArc(Via.X, Via.Y, E + ceil2(Via.Diameter), 0, 360);
        return;
    }
    TViaOutliner O(&Via);
    ConfigureOutliner(O);
    O.Outline(E, Poly->Layer, OutlinerPieces);
    TakeOutlinerPieces(OutlinerPieces, &Via);
}

void TPolygonPour::OutlineObstacle(TPrimitive& Obstacle) {
    if (Obstacle.ObjectId == eViaObject) {
        OutlineVia(static_cast<TVia&>(Obstacle));
        return;
    }
    if (Obstacle.ObjectId == eRuleObject) return;
    std::unique_ptr<TPrimitiveOutliner> O = CreateOutlinerFor(&Obstacle);
    if (!O) return;
    ConfigureOutliner(*O);
    const Coord E = GetClearance(Obstacle) + ceil2(Poly->TrackWidth);
    O->Outline(E, Poly->Layer, OutlinerPieces);
    TakeOutlinerPieces(OutlinerPieces, &Obstacle);
}

void TPolygonPour::OutlineObstacles() {
    CurrentTag = 1;
    CurrentSource = 1;
    SourceObstacles.assign(1, TNumberedObstacle{});
    std::vector<TPrimitive*> List;
    {
        TContainerIterator It(&Obstacles);
        for (TContainedObject* O = It.First(); O; O = It.Next()) List.push_back(static_cast<TPrimitive*>(O));
    }
    for (TPrimitive* P : List) {
        if (P->Layer == eKeepOutLayer && P->Polygon && IsObjectReference(P->Polygon) && !P->GetPolygonOutline())
            continue;
        P->Tag = CurrentTag;
        OutlineObstacle(*P);
        TNumberedObstacle N{P, P->GetCoarseBox()};
        P->GetBoundingRect(N.X1, N.Y1, N.X2, N.Y2);
        SourceObstacles.push_back(N);  // at index CurrentSource
        ++CurrentSource;
        CurrentTag = static_cast<Word>(CurrentTag + 1);
    }
    CurrentTag = 0;
    CurrentSource = 0;
    OutlinePieces.Rebuild();
}

void TPolygonPour::ExtendObstacles() {
    if (!Poly->AvoidObstacles || !(IsSignalLayer(Poly->Layer) || Poly->Layer == eMultiLayer)) return;
    if (ObstacleSet.empty()) return;
    Coord X1 = 999990000, Y1 = 999990000, X2 = -999990000, Y2 = -999990000;
    for (const TPrimitive* P : ObstacleSet) {
        Coord A1, B1, A2, B2;
        P->GetBoundingRect(A1, B1, A2, B2);
        X1 = std::min(X1, A1), Y1 = std::min(Y1, B1), X2 = std::max(X2, A2), Y2 = std::max(Y2, B2);
    }
    std::vector<TPrimitive*> Found;
    ObstacleGrid.Clear();
    SearchArea(X1 - MaxClearance, Y1 - MaxClearance, X2 + MaxClearance, Y2 + MaxClearance, Found);
    bool Added = false;
    for (TPrimitive* P : Found)
        if (IsPourCandidate(*P) && !OnPolygonNet(*P) && ObstacleSet.insert(P).second) {
            Obstacles.Add(P);
            Added = true;
        }
    // A tree built again of what it holds is the same tree (a build's order is a fixed point of
    // itself): only new obstacles call for a build.
    if (Added) Obstacles.Rebuild();
}

// ---------------------------------------------------------------------------------------------

void TPolygonPour::PollAbort() {
    ++PollCounter;
    if (PollCounter % PourPollInterval != 0 || Aborted) return;
    // Only the keyboard messages are drained (Esc asks for confirmation); no other message is
    // dispatched, so nothing can start another command on this board in the middle of a pour.
    const bool Was = AbortFlag;
    AbortFlag = false;
    PollEscapeKey();
    if (AbortFlag) Aborted = true;
    AbortFlag = Was || AbortFlag;
}

// The outliner keeps the pair test of the pour (ClashesWithObstacle calls it directly for both).
static_assert(std::is_same_v<decltype(&TOutliner::Clashes), decltype(&TPolygonPour::Clashes)>);

bool TPolygonPour::ClashesWithObstacle(const TPrimitive& Piece, Integer SkipSource, const TPrimitive* SkipObject,
                                       bool OtherNetsOnly, Integer Likely1, Integer Likely2) {
    if (!GapHintsSized) {
        // The obstacles are collected: the table of gaps is made for their count (its places
        // are hints and gaps looked up, so none is lost but a lookup).
        const auto Count = static_cast<std::size_t>(std::max<Integer>(Obstacles.Count(), 0));
        while (GapHintBits < 20 && (std::size_t{1} << GapHintBits) < 2 * Count) ++GapHintBits;
        GapHints.assign(std::size_t{1} << GapHintBits, TGapHint{});
        GapHintsSized = true;
        // The pours of this module keep Clashes as it is here: their pairs call it directly.
        OwnClashes = typeid(*this) == typeid(TPolygonPour) || typeid(*this) == typeid(TOutliner);
    }
    // The pairs of this piece read its side once (Clashes).
    SidePiece = &Piece, SideKnown = false;
    const auto EndSide = platform::ScopeExit([this] { SidePiece = nullptr; });
    Coord X1, Y1, X2, Y2;
    Piece.GetBoundingRect(X1, Y1, X2, Y2);
    // An obstacle whose bounding rectangle lies farther from the piece's than the largest gap
    // and a margin cannot clash with it: the distance routines answer at most a few units
    // below the real distance, which is no less than the rectangles' gap along either axis.
    // Such an obstacle is passed over without its rule lookup and measurement.
    const std::int64_t Reach = std::int64_t(MaxClearance) + ClashRectangleMargin;
    const TPourObstacleGrid::TRect Near{X1 - Reach, Y1 - Reach, X2 + Reach, Y2 + Reach};
    X1 -= MaxClearance, Y1 -= MaxClearance, X2 += MaxClearance, Y2 += MaxClearance;
    // The pieces of the obstacle's own outline are not tested against it: the obstacle of the
    // number SkipSource (each obstacle is numbered once), and SkipObject.
    const TNumberedObstacle* const Own = NumberedObstacle(SkipSource);
    const TPrimitive* const SkipOwn = Own ? Own->Object : nullptr;
    const bool Direct = OwnClashes;
    const auto Tested = [SkipObject, SkipOwn, OtherNetsOnly, this](const TPrimitive& O) {
        return &O != SkipObject && &O != SkipOwn && !(OtherNetsOnly && OnPolygonNet(O));
    };
    const auto Pair = [&Piece, Direct, this](const TPrimitive& O) {
        return Direct ? TPolygonPour::Clashes(Piece, O) : Clashes(Piece, O);
    };
    // Any clash decides, so the likely obstacles may go first when the area search would
    // meet them (their coarse boxes meet the area); the search then skips them.
    const TPrimitive* Tried1 = nullptr;
    const TPrimitive* Tried2 = nullptr;
    if (Likely2 == Likely1) Likely2 = 0;
    const CoarseBox Area = TPourObstacleGrid::AreaOf(X1, Y1, X2, Y2);
    // The likely obstacle of a number when it is tested (nil otherwise).
    const auto LikelyOf = [&](Integer Likely) -> const TNumberedObstacle* {
        const TNumberedObstacle* N = NumberedObstacle(Likely);
        if (!N || !Tested(*N->Object) || !CoarseBoxesOverlap(N->Box, Area) || !Near.Meets(N->X1, N->Y1, N->X2, N->Y2))
            return nullptr;
        return N;
    };
    // A likely obstacle's pair reads the gap hint kept beside its place, already at hand.
    const auto LikelyPair = [&Piece, Direct, this](const TNumberedObstacle& N) {
        return Direct ? ClashesWithHint(Piece, *N.Object, N.Hint, &N.PadPlace) : Clashes(Piece, *N.Object);
    };
    if (const TNumberedObstacle* N = LikelyOf(Likely1)) {
        if (LikelyPair(*N)) return true;
        Tried1 = N->Object;
    }
    if (const TNumberedObstacle* N = LikelyOf(Likely2)) {
        if (LikelyPair(*N)) return true;
        (Tried1 ? Tried2 : Tried1) = N->Object;
    }
    const auto Try = [&](const TPrimitive* O) { return O != Tried1 && O != Tried2 && Tested(*O) && Pair(*O); };
    // The grid finds the obstacles the tree would (in another order; any clash decides).
    if (ObstacleGrid.IsReady()) return ObstacleGrid.FindNear(Area, Near, Try);
    return FindInArea(Obstacles, X1, Y1, X2, Y2, [&](TPrimitive* O) {
        Coord A1, B1, A2, B2;
        O->GetBoundingRect(A1, B1, A2, B2);
        return Near.Meets(A1, B1, A2, B2) && Try(O);
    });
}

std::vector<TPrimitive*> TPolygonPour::ResultPieces() const {
    std::vector<TPrimitive*> Pieces;
    auto& C = const_cast<TContainer&>(Result);
    if (C.GetStorageKind() == skArray && C.GetStorage()) {
        const TFastList& List = static_cast<const TOWCollection*>(C.GetStorage())->List;
        Pieces.reserve(static_cast<std::size_t>(List.Count()));
        for (Integer I = 0; I < List.Count(); ++I)
            if (auto* O = static_cast<TContainedObject*>(List.Data()[I])) Pieces.push_back(static_cast<TPrimitive*>(O));
        return Pieces;
    }
    TContainerIterator It(&C);
    for (TContainedObject* O = It.First(); O; O = It.Next()) Pieces.push_back(static_cast<TPrimitive*>(O));
    return Pieces;
}

void TPolygonPour::AddToResult(const TPrimitive& Template, Integer Source) {
    // The templates are a plain track and a plain arc: their copy is what Replicate makes (a
    // new piece of the kind, the primitive's fields, then the kind's), without its two
    // dispatches and the kind's test.
    std::unique_ptr<TPrimitive> Copy;
    if (&Template == TemplateTrack.get())
        Copy = CopyOfPlain(*TemplateTrack);
    else if (&Template == TemplateArc.get())
        Copy = CopyOfPlain(*TemplateArc);
    else
        Copy = Template.Replicate(false);
    Copy->Tag = 0;
    SourceField(*Copy) = KeepCutSources ? Source : 0;
    if (Poly->Board) ViewServices().Notify(*Poly->Board, *Copy, TViewNotice::Show, 0, 0);
    Result.Add(Copy.release());
}

void TPolygonPour::EmitTrack(const TTrack& Q, const TRealPoint& A, const TRealPoint& B, Integer Cut1, Integer Cut2) {
    TTrack& T = *TemplateTrack;
    T.X1 = PourRound(A.X), T.Y1 = PourRound(A.Y), T.X2 = PourRound(B.X), T.Y2 = PourRound(B.Y);
    T.SetPolygonOutline(Q.GetPolygonOutline());
    // The scopes of the rules may read the piece's place: the previous piece's results go.
    T.ForgetQueryResults();
    if (RejectTrackPiece(T)) return;
    if (ClashesWithObstacle(T, Q.SubPolyIndex, nullptr, false, Cut1, Cut2)) return;
    AddToResult(T, Q.SubPolyIndex);
}

void TPolygonPour::EmitArc(const TArc& Q, double StartAngle, double EndAngle, Integer Cut1, Integer Cut2) {
    if (std::fabs(EndAngle - StartAngle) < 0.001) return;
    TArc& A = *TemplateArc;
    A.XCenter = Q.XCenter, A.YCenter = Q.YCenter, A.Radius = Q.Radius;
    // Angles past 360 come from an arc that runs through 0; TArc takes them modulo 360.
    A.StartAngle = StartAngle >= 360 ? StartAngle - 360 : StartAngle;
    A.EndAngle = EndAngle > 360 ? EndAngle - 360 : EndAngle;
    A.SetPolygonOutline(Q.GetPolygonOutline());
    A.Validate();
    A.ForgetQueryResults();
    if (RejectArcPiece(A)) {
        const TRealPoint M = PointOnCircleAtAngle(A.XCenter, A.YCenter, (StartAngle + EndAngle) / 2, A.Radius);
        if (!Poly->IsPointInside(RoundClamped(M.X), RoundClamped(M.Y))) return;
    }
    if (ClashesWithObstacle(A, Q.SubPolyIndex, nullptr, false, Cut1, Cut2)) return;
    AddToResult(A, Q.SubPolyIndex);
}

void TPolygonPour::CutPieces(TContainer& Container) {
    ObstacleGrid.Build(Obstacles);
    // The cut makes and frees its own tracks and arcs only: no pad is edited, made or freed
    // and no layer stack changes until it ends (an Esc asks in a modal box), so the pads'
    // distances to the pieces read what each piece's layer meets of a pad once found.
    const TPadsStandFixed PadsStandFixed(static_cast<std::size_t>(std::max<Integer>(Obstacles.Count(), 0)));
    std::vector<TPrimitive*> Pieces;
    {
        TContainerIterator It(&Container);
        for (TContainedObject* O = It.First(); O; O = It.Next()) Pieces.push_back(static_cast<TPrimitive*>(O));
    }
    // The hatch lines along an axis find the outline pieces they cross by a sweep across the
    // axis, each line reading only the pieces whose boxes span its band. They meet the pieces
    // the tree's search meets, in another order, which decides no piece here: two cut points
    // of one key on such a line lie at the same place (a crossing takes the line's own
    // coordinate across it), so the order picks only which obstacle number a point keeps, and
    // that picks only which obstacle a piece is tested against first. (The outline pass keeps
    // the numbers in its copper, so it takes the tree's order.) The sweep passes over the
    // pieces whose span across the line (LineSpanOf) leaves the line out, without reading them:
    // the crossing tests below would find no point on them.
    const bool InTree = OutlinePieces.GetStorageKind() == skSTree && OutlinePieces.GetStorage();
    const bool Sweeps = &Container == &HatchLines && !KeepCutSources && InTree;
    TPourAxisSweep Sweep[2];
    bool SweepBuilt[2] = {false, false};
    // Other pieces (the outline pass's, each against the others, and lines off the axes) find
    // theirs in cells over the tree's pieces, which answer what the tree's search answers in
    // its order: the order decides which of two cut points of one key a line off the axes
    // keeps, and the angles' order past the most an arc takes.
    TPourTreeCells Cells;
    bool CellsBuilt = false;
    const auto InArea = [&](Coord X1, Coord Y1, Coord X2, Coord Y2, auto&& Fn) {
        if (!InTree) {
            ForEachInArea(OutlinePieces, X1, Y1, X2, Y2, Fn);
            return;
        }
        if (!CellsBuilt) {
            if (OutlinePieces.NeedsRebuild()) OutlinePieces.Rebuild();
            Cells.Build(*static_cast<const TSTree*>(OutlinePieces.GetStorage()));
            CellsBuilt = true;
        }
        Cells.ForEachMeeting(CoarseArea(X1, Y1, X2, Y2),
                             [&Fn](TContainedObject* O) { Fn(static_cast<TPrimitive*>(O)); });
    };
    const auto CrossingsOf = [&](const TTrack& Q, Coord X1, Coord Y1, Coord X2, Coord Y2, auto&& Fn) {
        const int Axis = Q.Y1 == Q.Y2 ? 0 : Q.X1 == Q.X2 ? 1 : -1;
        if (!Sweeps || Axis < 0) {
            InArea(X1, Y1, X2, Y2, Fn);
            return;
        }
        if (!SweepBuilt[Axis]) {
            if (OutlinePieces.NeedsRebuild()) OutlinePieces.Rebuild();
            Sweep[Axis].Build(*static_cast<const TSTree*>(OutlinePieces.GetStorage()), Axis == 0,
                              [Axis](TContainedObject* O, std::int32_t& Lo, std::int32_t& Hi) {
                                  LineSpanOf(*static_cast<const TPrimitive*>(O), Axis == 0, Lo, Hi);
                              });
            SweepBuilt[Axis] = true;
        }
        const auto Take = [&Fn](TContainedObject* O) { Fn(static_cast<TPrimitive*>(O)); };
        if (Q.X1 == Q.X2 && Q.Y1 == Q.Y2)
            Sweep[Axis].ForEachMeeting(CoarseArea(X1, Y1, X2, Y2), Take);
        else
            // The pieces a line meets lie apart in memory: each is asked for as the sweep finds
            // it, and tested a few finds later.
            Sweep[Axis].ForEachMeetingAt(
                CoarseArea(X1, Y1, X2, Y2), Axis == 0 ? Q.Y1 : Q.X1,
                [](TContainedObject* O) { PrefetchPourPiece(static_cast<const TPrimitive*>(O), false); }, Take);
    };
    for (TPrimitive* QP : Pieces) {
        PollAbort();
        if (Aborted && !QP->GetPolygonOutline()) continue;
        const Integer QSource = SourceField(*QP);
        Coord X1, Y1, X2, Y2;
        QP->GetBoundingRect(X1, Y1, X2, Y2);
        const Coord H = (IsTrack(*QP) ? static_cast<TTrack*>(QP)->Width : static_cast<TArc*>(QP)->Width) / 2;
        X1 += H, Y1 += H, X2 -= H, Y2 -= H;
        if (IsTrack(*QP)) {
            const TTrack& Q = static_cast<const TTrack&>(*QP);
            BreakPoints.Clear();
            BreakPoints.ByX = std::abs(double(Q.Y2) - Q.Y1) < std::abs(double(Q.X2) - Q.X1);
            BreakPoints.Add(Q.X1, Q.Y1);
            // A crossing with a line along an axis lies on the line's own coordinate across it:
            // a track whose span across the line leaves that coordinate out meets no point of it.
            const bool Level = Q.Y1 == Q.Y2, Upright = !Level && Q.X1 == Q.X2;
            CrossingsOf(Q, X1, Y1, X2, Y2, [&](TPrimitive* P) {
                if (P == QP || (QSource != 0 && SourceField(*P) == QSource)) return;
                if (IsTrack(*P)) {
                    const TTrack& T = static_cast<const TTrack&>(*P);
                    if (Level && (Q.Y1 < std::min(T.Y1, T.Y2) || Q.Y1 > std::max(T.Y1, T.Y2))) return;
                    if (Upright && (Q.X1 < std::min(T.X1, T.X2) || Q.X1 > std::max(T.X1, T.X2))) return;
                    if (ShareEnd(Q, T)) return;
                    Coord X, Y;
                    if (Level || Upright ? AxisSegmentsIntersect(Q.X1, Q.Y1, Q.X2, Q.Y2, T.X1, T.Y1, T.X2, T.Y2, X, Y)
                                         : IntSegmentsIntersect(Q.X1, Q.Y1, Q.X2, Q.Y2, T.X1, T.Y1, T.X2, T.Y2, X, Y))
                        BreakPoints.Add(X, Y, SourceField(*P));
                } else {
                    TRealPoint P1, P2;
                    const Integer Count = ArcTrackCrossingPoints(static_cast<const TArc&>(*P), Q, P1, P2);
                    if (Count >= 1) BreakPoints.Add(P1.X, P1.Y, SourceField(*P));
                    if (Count >= 2) BreakPoints.Add(P2.X, P2.Y, SourceField(*P));
                }
            });
            BreakPoints.Add(Q.X2, Q.Y2);
            // The pieces' midpoints on a line along an axis lie on it (or are told apart).
            if (Q.Y1 == Q.Y2 || Q.X1 == Q.X2)
                LineInside.Prepare(Poly->GetSegments(), Poly->SegmentCount, Q.Y1 == Q.Y2, Q.Y1 == Q.Y2 ? Q.Y1 : Q.X1);
            const auto ClearLine = platform::ScopeExit([this] { LineInside.Clear(); });
            const std::span<const TPourBreakPoints::TEntry> Cuts = BreakPoints.InOrder();
            for (std::size_t I = 0; I + 1 < Cuts.size(); ++I) {
                const TPourBreakPoints::TEntry &A = Cuts[I], &B = Cuts[I + 1];
                if (CutLength(A.Point, B.Point) > Poly->MinPrimLength)
                    EmitTrack(Q, A.Point, B.Point, A.Source, B.Source);
            }
        } else {
            const TArc& Q = static_cast<const TArc&>(*QP);
            double Start = Q.StartAngle, End = Q.EndAngle;
            if (Start > End) End += 360;
            CutAngles.clear();
            CutAngles.push_back({Start, 0});
            InArea(X1, Y1, X2, Y2, [&](TPrimitive* P) {
                if (P == QP || (QSource != 0 && SourceField(*P) == QSource)) return;
                double A1, A2;
                TRealPoint P1, P2;
                Integer Count = 0;
                const bool Met = IsTrack(*P)
                                     ? ArcTrackCrossings(Q, static_cast<const TTrack&>(*P), A1, A2, P1, P2, Count)
                                     : ArcArcCrossings(Q, static_cast<const TArc&>(*P), A1, A2, P1, P2, Count);
                if (!Met) return;
                // The crossings come with their directions about Q's centre.
                for (Integer K = 0; K < Count && static_cast<Integer>(CutAngles.size()) < MaxCutAngles; ++K) {
                    double Ang = K == 0 ? A1 : A2;
                    if (Ang < Start - 1e-9) Ang += 360;
                    if (Ang > Start && Ang < End) CutAngles.push_back({Ang, SourceField(*P)});
                }
            });
            CutAngles.push_back({End, 0});
            // Equal angles in either order give the same pieces.
            std::sort(CutAngles.begin(), CutAngles.end(),
                      [](const TPourCutAngle& A, const TPourCutAngle& B) { return A.Angle < B.Angle; });
            for (std::size_t I = 0; I + 1 < CutAngles.size(); ++I) {
                const TPourCutAngle& A = CutAngles[I];
                const TPourCutAngle& B = CutAngles[I + 1];
                if (ArcLength(Q.Radius, A.Angle, B.Angle) > Poly->MinPrimLength)
                    EmitArc(Q, A.Angle, B.Angle, A.Source, B.Source);
            }
        }
    }
    Result.Rebuild();
}

void TPolygonPour::LayHatching() {
    if (Poly->HatchStyle == hsNone) return;
    Coord X1, Y1, X2, Y2;
    Poly->GetOutlineRectangle(X1, Y1, X2, Y2);
    if (X1 > X2 || Y1 > Y2) return;
    double S = Poly->GridSize;
    if (Poly->HatchStyle == hs45Degree) S = std::sqrt(2.0 * double(Poly->GridSize) * double(Poly->GridSize));
    if (!(S > 0)) S = Poly->TrackWidth;
    if (!(S > 0)) return;
    const auto Down = [S](Coord V) {
        Coord M = RoundClamped(TruncToInt(V / S) * S);
        if (M > V) M = RoundClamped(M - S);
        return M;
    };
    const auto Up = [S](Coord V) {
        Coord M = RoundClamped(TruncToInt(V / S) * S);
        if (M < V) M = RoundClamped(M + S);
        return M;
    };
    X1 = Down(X1), Y1 = Down(Y1), X2 = Up(X2), Y2 = Up(Y2);
    const Coord Step = std::max<Coord>(1, RoundClamped(S));
    const Byte H = Poly->HatchStyle;
    CurrentTag = 0;
    CurrentSource = 0;
    // 64-bit loop variables: a step near the coordinate limit never wraps.
    if (H == hs90Degree || H == hsVertical)
        for (long long X = X1; X < X2; X += Step) AddOutlineTrack(HatchLines, Coord(X), Y1, Coord(X), Y2);
    if (H == hs90Degree || H == hsHorizontal)
        for (long long Y = Y1; Y < Y2; Y += Step) AddOutlineTrack(HatchLines, X1, Coord(Y), X2, Coord(Y));
    if (H == hs45Degree) {
        const long long Ht = static_cast<long long>(Y2) - Y1;
        const auto C = [](long long V) { return RoundClamped(double(V)); };
        for (long long X = X1; X < X2; X += Step) {
            AddOutlineTrack(HatchLines, C(X), Y1, C(X + Ht), Y2);
            AddOutlineTrack(HatchLines, C(X), Y1, C(X - Ht), Y2);
        }
        for (long long Y = Y1; Y < Y2; Y += Step) {
            AddOutlineTrack(HatchLines, X1, C(Y), C(X1 + (Y2 - Y)), Y2);
            AddOutlineTrack(HatchLines, X2, C(Y), C(X2 - (Y2 - Y)), Y2);
        }
    }
}

// ---------------------------------------------------------------------------------------------

void RunPolygonPour(TPoly& Polygon) {
    if (PourRunning) throw EPourError("A polygon pour is already running");
    PourRunning = true;
    auto Reset = platform::ScopeExit([] { PourRunning = false; });
    TPolygonPour P(Polygon);
    P.Pour();
}

std::uint64_t PourPiecesFingerprint(const TPoly& Polygon) {
    std::uint64_t H = 1469598103934665603ull;
    const auto Mix = [&H](const void* Data, std::size_t N) {
        for (std::size_t I = 0; I < N; ++I) H = (H ^ static_cast<const unsigned char*>(Data)[I]) * 1099511628211ull;
    };
    Polygon.ForEachChild([&Mix](TPrimitive* C) {
        Mix(&C->ObjectId, sizeof C->ObjectId);
        if (C->ObjectId == eTrackObject) {
            auto* T = static_cast<TTrack*>(C);
            const Coord V[] = {T->X1, T->Y1, T->X2, T->Y2, T->Width};
            Mix(V, sizeof V);
        } else if (C->ObjectId == eArcObject) {
            auto* A = static_cast<TArc*>(C);
            const Coord V[] = {A->XCenter, A->YCenter, A->Radius, A->Width};
            Mix(V, sizeof V);
            Mix(&A->StartAngle, sizeof A->StartAngle);
            Mix(&A->EndAngle, sizeof A->EndAngle);
        }
    });
    return H;
}

namespace {
class TPourUnit final : public TPolygonPourServices {
public:
    void PourPolygon(TPoly& Polygon) override { RunPolygonPour(Polygon); }
};
TPourUnit PourUnit;
}  // namespace

void InstallPolygonPourUnit() { InstallPolygonPourServices(&PourUnit); }

}  // namespace trazelle
