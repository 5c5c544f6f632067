#include "tools/nets/NetAnalyzer.h"

#include "geometry/FloodIndex.h"
#include "geometry/PairDistance.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/base/SpatialStorage.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/LayerStack.h"
#include "model/groups/GroupChildren.h"
#include "model/groups/Netobj.h"
#include "model/primitives/ExactCast.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Prefetch.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "services/rules/DominantRuleServices.h"
#include "services/server/StatusBarServices.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace trazelle {

namespace {

// The island number of a poured arc or track; -1 for other kinds.
Integer RegionOf(const TPrimitive* P) {
    if (P->ObjectId == eTrackObject) return static_cast<const TTrack*>(P)->SubPolyIndex;
    if (P->ObjectId == eArcObject) return static_cast<const TArc*>(P)->SubPolyIndex;
    return -1;
}

void SetRegion(TPrimitive* P, Integer Region) {
    if (P->ObjectId == eTrackObject)
        static_cast<TTrack*>(P)->SubPolyIndex = Region;
    else if (P->ObjectId == eArcObject)
        static_cast<TArc*>(P)->SubPolyIndex = Region;
}

// How a pad or via connects to the internal plane Layer (0 none, 1 relief, 2 direct).
Integer PlaneStyle(const TPrimitive* P, Integer Layer) {
    if (P->ObjectId == ePadObject) return static_cast<const TPad*>(P)->GetPlaneConnectStyleOnLayer(Layer);
    if (P->ObjectId == eViaObject) return static_cast<const TVia*>(P)->GetPlaneConnectStyleOnLayer(Layer);
    return NoConnect;
}

// The split plane of the pad's or via's net that holds its centre on the plane layer; nil on an
// undivided plane. Asking the style first brings the plane links up to date.
TPrimitive* SplitPlaneOf(const TPrimitive* P, Integer Layer) {
    PlaneStyle(P, Layer);
    if (P->ObjectId == ePadObject) return static_cast<const TPad*>(P)->PlaneLinks[Layer - eInternalPlane1];
    if (P->ObjectId == eViaObject) return static_cast<const TVia*>(P)->PlaneLinks[Layer - eInternalPlane1];
    return nullptr;
}

bool ConnectsToPlane(Integer Style) { return Style == Relief || Style == Direct; }

// The internal planes (bit L - eInternalPlane1) on which PlaneStyle of the pad or via may
// answer other than NoConnect, read after its style on one plane was asked: the style there
// is the cached style where the plane's bit is set and NoConnect elsewhere, and a pad or via
// that may connect to planes at all has its planes found by that first ask.
Word PlanesMaybeConnected(const TPrimitive* P) {
    const TPadRuleCache* C = P->ObjectId == ePadObject   ? &static_cast<const TPad*>(P)->RuleCache
                             : P->ObjectId == eViaObject ? &static_cast<const TVia*>(P)->RuleCache
                                                         : nullptr;
    return C && C->PlanesState != RuleValueUnset ? C->ConnectedPlanes : Word(0);
}

// The class of a net's child in the grouping's index: 0 for vias and what lies on the
// multi-layer or the keep-out layer, else one more than its layer.
constexpr Integer GrowClasses = 256;
Integer GrowClass(const TPrimitive* P) {
    if (P->ObjectId == eViaObject || P->Layer == eMultiLayer || P->Layer == eKeepOutLayer) return 0;
    return 1 + static_cast<Integer>(P->Layer);
}

// What the grouping does with a net's child, noted while the children are put in tree order
// so that the grouping need not read every child again: its class in the index (0 and up, a
// seed of the grouping as well), or one of these.
constexpr std::int16_t SeedOutsideIndex = -1;  // a rule object: a seed that touches nothing
constexpr std::int16_t OtherChild = -2;  // a child of another kind: its mark cleared only
constexpr std::int16_t NoChild = -3;  // of no kind a walk of the children visits
std::int16_t ChildClass(const TPrimitive* P) {
    if (!InObjectSet(GroupChildObjects, P->ObjectId)) return NoChild;
    if (!IsAnalyzedKind(P->ObjectId)) return OtherChild;
    if (P->ObjectId == eRuleObject) return SeedOutsideIndex;
    return static_cast<std::int16_t>(GrowClass(P));
}

// How many places ahead a walk of objects that lie all over memory asks for the next ones.
constexpr std::size_t WalkAhead = 8;

// ForEachChild of a group whose children lie all over memory: in an array, the child a few
// places ahead is fetched meanwhile. A tree (a polygon's pour pieces) is walked leaf by leaf, as
// ForEachChild walks it, not asked for each child by its place.
template <class F>
void ForEachChildFetching(const TGroup& G, F&& Proc) {
    const TContainer& C = *G.GetChildren();
    if (C.GetStorageKind() == skSTree) return G.ForEachChild(Proc);
    void* const* Slots = nullptr;
    Integer Held = 0;
    if (C.GetStorageKind() == skArray && C.GetStorage()) {
        const TFastList& List = static_cast<const TOWCollection*>(C.GetStorage())->List;
        Slots = List.Data();
        Held = List.Count();
    }
    const Integer N = C.Count();
    const Integer Ahead = static_cast<Integer>(WalkAhead);
    // The array's slots are read in place (what its GetItem gives).
    const bool InPlace = Slots && Held == N;
    for (Integer I = 0; I < N; ++I) {
        if (I + Ahead < Held) __builtin_prefetch(Slots[I + Ahead]);  // a nil slot fetches nothing
        auto* P = static_cast<TPrimitive*>(InPlace ? static_cast<TContainedObject*>(Slots[I]) : C.GetItem(I));
        if (P && InObjectSet(GroupChildObjects, P->ObjectId)) Proc(P);
    }
}

template <class F>
void VisitNetChildrenIn(TNet& Net, const TPrimitive& Around, F&& Fn) {
    Coord X1, Y1, X2, Y2;
    Around.GetBoundingRect(X1, Y1, X2, Y2);
    VisitInArea(*Net.GetChildren(), X1, Y1, X2, Y2, [&](TContainedObject* O) {
        auto* P = static_cast<TPrimitive*>(O);
        if (P != &Around && IsAnalyzedKind(P->ObjectId)) Fn(P);
        return false;
    });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Graph nodes.

void TConnectiveGraphNode::AddNeighbour(TConnectiveGraphNode* N) {
    if (N && N != this && !HasNeighbour(N)) Neighbours.push_back(N);
}

bool TConnectiveGraphNode::HasNeighbour(const TConnectiveGraphNode* N) const {
    return std::find(Neighbours.begin(), Neighbours.end(), N) != Neighbours.end();
}

TConnectiveGraphNode* GraphNodeOf(const TPrimitive* P) {
    return P ? static_cast<TConnectiveGraphNode*>(P->ConnectivityNode) : nullptr;
}

TConnectiveGraphNode* TNetAnalyzer::MakeNode(TPrimitive* P, TConnectiveSubGraph* S) {
    if (TConnectiveGraphNode* N = GraphNodeOf(P)) return N;
    auto Node = std::make_unique<TConnectiveGraphNode>();
    Node->Primitive = P;
    Node->SubGraph = S;
    P->ConnectivityNode = Node.get();
    Nodes.push_back(std::move(Node));
    return Nodes.back().get();
}

void TNetAnalyzer::ClearNodes() {
    for (const auto& N : Nodes)
        if (N->Primitive->ConnectivityNode == N.get()) N->Primitive->ConnectivityNode = nullptr;
    Nodes.clear();
}

// ---------------------------------------------------------------------------------------------
// Sub-graphs.

void TConnectiveSubGraph::AddMember(TPrimitive* P, bool MakeNode) {
    P->SetAttributes(AnalysisMark);
    if (P->GetKeepout()) return;
    Members.push_back(P);
    if (MakeNode) Analyzer->MakeNode(P, this);
}

bool TConnectiveSubGraph::HasPad() const {
    return std::any_of(Members.begin(), Members.end(), [](const TPrimitive* P) { return P->ObjectId == ePadObject; });
}

bool TConnectiveSubGraph::HasRegionLink(const TSubPolygonConnection& L) const {
    return std::find(RegionLinks.begin(), RegionLinks.end(), L) != RegionLinks.end();
}

void TConnectiveSubGraph::Grow(TPrimitive* Seed, std::uint32_t SeedSlot) {
    AddMember(Seed, false);
    if (Analyzer->GrowIndex && SeedSlot != NoGrowSlot) Analyzer->GrowIndex->Reached(SeedSlot);
    // The seed's place beside it (a keep-out seed is no member): a sub-graph is grown per
    // piece of a net of loose pieces, so the list is set without a call.
    std::vector<std::uint32_t>& Slots = Analyzer->GrowSlots;
    Slots.clear();
    for (std::size_t I = 0; I < Members.size(); ++I) Slots.push_back(SeedSlot);
    Expand(false);
}

void TConnectiveSubGraph::GrowWithGraph(TPrimitive* Seed) {
    AddMember(Seed, true);
    Expand(true);
    for (TPrimitive* M : Members) Analyzer->PruneNeighbours(GraphNodeOf(M));
}

namespace {

// Whether P's bounding rectangle is ordered (left below right, bottom below top) by its kind: a
// track of no negative width, a via of no negative diameter. (A pad's rectangle is ordered too,
// but its largest sizes come from cached rule values that the analysis' plane lookups may bring
// up to date: its box in an index may be older than its rectangle.)
[[gnu::always_inline]] inline bool RectOrderedByKind(const TPrimitive& P) {
    if (P.ObjectId == eTrackObject) return IsExactly<TTrack>(P) && static_cast<const TTrack&>(P).Width >= 0;
    return P.ObjectId == eViaObject && IsExactly<TVia>(P) && static_cast<const TVia&>(P).Diameter >= 0;
}

// What the growth asks of a child's kind before its search (TNetAnalyzer::GrowTraits).
std::uint8_t GrowTraitsOf(const TPrimitive& P) {
    std::uint8_t T = 0;
    if (P.ObjectId == ePadObject) T |= TNetAnalyzer::TraitPad;
    if (P.ObjectId == eViaObject)
        T |= P.GetMoveable() ? TNetAnalyzer::TraitVia : TNetAnalyzer::TraitVia | TNetAnalyzer::TraitFixedVia;
    if (RectOrderedByKind(P)) T |= TNetAnalyzer::TraitRectOrdered;
    return T;
}
}  // namespace

void TConnectiveSubGraph::ExpandThroughIndex(TFloodIndex& Index) {
    std::vector<std::uint32_t>& Slots = Analyzer->GrowSlots;
    // A member with a place in the index has its kind's facts there beside it (taken as the
    // children were read), so that no member is read before its search finds something.
    const std::vector<std::uint8_t>& Traits = Analyzer->GrowTraits;
    const auto TraitsOf = [&](std::size_t I, std::uint32_t& Slot) {
        // The plane's members came without a place in the index.
        Slot = I < Slots.size() ? Slots[I] : NoGrowSlot;
        return Slot != NoGrowSlot && !Traits.empty() ? Traits[Slot] : GrowTraitsOf(*Members[I]);
    };
    // The candidates of the I-th member's search, over what is left to reach, in the order of
    // the net's search; its area is the member's box in the index where that is what its
    // rectangle gives. Their memory is asked for at once: they are handed over a search later.
    const auto Find = [&](std::size_t I, std::vector<std::uint32_t>& List) {
        std::uint32_t Slot;
        const std::uint8_t T = TraitsOf(I, Slot);
        const TPrimitive* Q = Members[I];
        CoarseBox Area;
        if (Slot == NoGrowSlot || !Analyzer->GrowBoxesCurrent || !(T & TNetAnalyzer::TraitRectOrdered) ||
            !Index.SearchAreaOf(Slot, Area)) {
            Coord X1, Y1, X2, Y2;
            Q->GetBoundingRect(X1, Y1, X2, Y2);
            Area = CoarseArea(X1, Y1, X2, Y2);
        }
        const Integer Class = Slot != NoGrowSlot && !Traits.empty() && Index.Filed(Slot)
                                  ? Index.SearchClassOf(Slot)
                                  : Index.SearchClass(GrowClass(Q));
        Index.FindInOrder(Area, Class, List);
        for (const std::uint32_t K : List) PrefetchBytes(Index.Object(K), sizeof(TTrack));
    };
    // The search of each member finds its candidates GrowFoundLists - 1 searches before they are
    // handed over (the index knows what the floods reached through it and the seeds, so the scan reads no
    // object): its list holds those a search then would find, and the ones reached between are
    // passed over (the index was told, or the object says so when handed: a plane's pad or via,
    // which came without a place). Member I's list is GrowFound[I % GrowFoundLists].
    constexpr std::size_t Lists = TNetAnalyzer::GrowFoundLists;
    std::vector<std::uint32_t>* const Found = Analyzer->GrowFound;
    std::size_t FoundTo = Expanded;  // the members before it have their lists found
    for (; Expanded < Members.size(); ++Expanded) {
        if (Expanded + FloodLookAhead < Members.size()) __builtin_prefetch(Members[Expanded + FloodLookAhead]);
        TPrimitive* Q = Members[Expanded];
        std::uint32_t Slot;
        const std::uint8_t T = TraitsOf(Expanded, Slot);
        if ((T & TNetAnalyzer::TraitPad) ||
            ((T & TNetAnalyzer::TraitVia) && (Analyzer->AllViasReachPlanes || (T & TNetAnalyzer::TraitFixedVia))))
            AddPlaneNeighbours(Q, false);
        if (Slots.size() < Members.size()) Slots.resize(Members.size(), NoGrowSlot);
        for (const std::size_t To = std::min(Members.size(), Expanded + Lists); FoundTo < To; ++FoundTo)
            Find(FoundTo, Found[FoundTo % Lists]);
        Index.HandInOrder(Found[Expanded % Lists], [&](TPrimitive* M, std::uint32_t K) {
            if (M->TestAttributes(AnalysisMark)) return true;
            if (!Analyzer->PrimitivesTouch(*M, *Q)) return false;
            AddMember(M, false);
            if (Slots.size() < Members.size()) Slots.push_back(K);
            return true;
        });
    }
}

void TConnectiveSubGraph::Expand(bool WithGraph) {
    if (!WithGraph && Analyzer->GrowIndex) {
        ExpandThroughIndex(*Analyzer->GrowIndex);
        return;
    }
    for (; Expanded < Members.size(); ++Expanded) {
        if (Expanded + FloodLookAhead < Members.size()) __builtin_prefetch(Members[Expanded + FloodLookAhead]);
        TPrimitive* Q = Members[Expanded];
        if (Q->ObjectId == ePadObject ||
            (Q->ObjectId == eViaObject && (Analyzer->AllViasReachPlanes || !Q->GetMoveable())))
            AddPlaneNeighbours(Q, WithGraph);
        VisitNetChildrenIn(*Net, *Q, [&](TPrimitive* M) {
            if (!WithGraph) {
                if (!M->TestAttributes(AnalysisMark) && Analyzer->PrimitivesTouch(*M, *Q)) AddMember(M, false);
                return;
            }
            if (!Analyzer->PrimitivesTouch(*M, *Q)) return;
            // A keepout is no copper: it is marked as reached but neither linked nor a member.
            if (M->GetKeepout()) {
                M->SetAttributes(AnalysisMark);
                return;
            }
            Analyzer->MakeNode(Q, this)->AddNeighbour(Analyzer->MakeNode(M, this));
            if (!M->TestAttributes(AnalysisMark)) AddMember(M, true);
        });
    }
}

void TConnectiveSubGraph::AddPlaneNeighbours(TPrimitive* P, bool MakeNode) {
    const auto PlaneJoins = [this](const TPrimitive* A, const TPrimitive* B, Integer L) {
        if (!ConnectsToPlane(PlaneStyle(A, L)) || !ConnectsToPlane(PlaneStyle(B, L))) return false;
        if (Analyzer->AllViasReachPlanes) return true;
        for (const TPrimitive* V : {A, B})
            if (V->ObjectId == eViaObject && V->GetMoveable()) return false;
        return true;
    };
    std::vector<TPrimitive*> Candidates;
    const auto Walk = [&](Integer L, TPrimitive* Plane) {
        Net->ForEachChild([&](TPrimitive* S2) {
            if (S2->ObjectId != ePadObject && S2->ObjectId != eViaObject) return;
            if (S2 == P || S2->TestAttributes(AnalysisMark) || S2->Layer != eMultiLayer) return;
            if (SplitPlaneOf(S2, L) != Plane || !PlaneJoins(P, S2, L)) return;
            Candidates.push_back(S2);
        });
    };
    // Once the first plane's style is asked, the rule cache holds the planes the style can be
    // other than none on (none anywhere while no planes are found: P cannot connect).
    const Integer FirstStyle = PlaneStyle(P, eInternalPlane1);
    const Word Planes = PlanesMaybeConnected(P);
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
        if (L == eInternalPlane1 ? FirstStyle == NoConnect
                                 : ((Planes >> (L - eInternalPlane1)) & 1) == 0 || PlaneStyle(P, L) == NoConnect)
            continue;
        Candidates.clear();
        if (TPrimitive* R = SplitPlaneOf(P, L)) {
            if (R->TestAttributes(AnalysisMark)) continue;
            Walk(L, R);
            R->SetAttributes(AnalysisMark);
        } else {
            bool& Done = Analyzer->PlaneDone[L - eInternalPlane1];
            if (Done) continue;
            Walk(L, nullptr);
            Done = true;
        }
        for (TPrimitive* S2 : Candidates) AddMember(S2, MakeNode);
    }
}

// ---------------------------------------------------------------------------------------------
// The analyser.

TNetAnalyzer::TNetAnalyzer(TNet* ANet) : Net(ANet) {}

TNetAnalyzer::~TNetAnalyzer() {
    NewPrimitives.clear();
    TopologyPairs.clear();
    ClearNodes();
}

namespace {
// What the track routine answers for two tracks on one layer, each exactly a track, where the
// integers decide it for sure: Touch or Apart, else Unknown (the routine decides). The routine
// measures the distance of the centre lines to within a unit (axis-parallel ones exactly), and
// its clearance of nil is a distance no more than the half widths.
// - A horizontal and a vertical one that cross (share a point of their centre lines) are at
//   nil: they touch unless their half widths add up below nil.
// - Two along one axis (both horizontal or both vertical) are as far apart as their offset
//   across where their spans along the axis overlap, else as their nearest ends: a distance
//   whose square is at most the half widths' square touches, and one more than a unit beyond
//   the half widths is apart; at the edge, the routine.
enum class TKnownTouch { Unknown, Apart, Touch };
TKnownTouch KnownTracksTouch(const TTrack& A, const TTrack& B) {
    const std::int64_t HalfWidths = std::int64_t{A.Width / 2} + B.Width / 2;
    const auto Cross = [](const TTrack& H, const TTrack& V) {
        if (H.Y1 != H.Y2 || V.X1 != V.X2) return false;
        return std::min(H.X1, H.X2) <= V.X1 && V.X1 <= std::max(H.X1, H.X2) && std::min(V.Y1, V.Y2) <= H.Y1 &&
               H.Y1 <= std::max(V.Y1, V.Y2);
    };
    if (Cross(A, B) || Cross(B, A)) return HalfWidths >= 0 ? TKnownTouch::Touch : TKnownTouch::Apart;
    Coord AL, AH, BL, BH, AC, BC;  // the spans along the axis and the places across
    if (A.Y1 == A.Y2 && B.Y1 == B.Y2 && A.X1 != A.X2 && B.X1 != B.X2) {
        AL = std::min(A.X1, A.X2), AH = std::max(A.X1, A.X2), AC = A.Y1;
        BL = std::min(B.X1, B.X2), BH = std::max(B.X1, B.X2), BC = B.Y1;
    } else if (A.X1 == A.X2 && B.X1 == B.X2 && A.Y1 != A.Y2 && B.Y1 != B.Y2) {
        AL = std::min(A.Y1, A.Y2), AH = std::max(A.Y1, A.Y2), AC = A.X1;
        BL = std::min(B.Y1, B.Y2), BH = std::max(B.Y1, B.Y2), BC = B.X1;
    } else {
        return TKnownTouch::Unknown;
    }
    // Half widths of a billion units or more are left to the routine: the squares below fit.
    if (HalfWidths < 0 || HalfWidths >= std::int64_t{1} << 30) return TKnownTouch::Unknown;
    const std::int64_t Across = std::abs(std::int64_t{AC} - BC);
    const std::int64_t Along = std::max<std::int64_t>({0, std::int64_t{BL} - AH, std::int64_t{AL} - BH});
    // Either part alone is no more than the distance.
    if (std::max(Across, Along) > HalfWidths + 1) return TKnownTouch::Apart;
    if (Across * Across + Along * Along <= HalfWidths * HalfWidths) return TKnownTouch::Touch;
    return TKnownTouch::Unknown;
}

// What the pad routine answers for two through-hole pads, worked out as it does, where that is
// quickly known: it walks the board's layers from the top layer, and on the first layer where
// both pads have copper it measures what stands for them there. Where both are round of one
// width and height on the top layer, those are two circles at the pads' centres, and their
// clearance there is the centres' distance less the half sizes: nil is a touch, and the other
// layers are not measured. Beyond nil, two pads of simple stacks (one shape and size on every
// layer) are apart: the routine measures no other layer then. Unknown (the routine is to
// decide) otherwise.
TKnownTouch KnownPadTouch(const TPrimitive& P1, const TPrimitive& P2) {
    if (!IsExactly<TPad>(P1) || !IsExactly<TPad>(P2)) return TKnownTouch::Unknown;
    const auto& A = static_cast<const TPad&>(P1);
    const auto& B = static_cast<const TPad&>(P2);
    if (A.Layer != eMultiLayer || B.Layer != eMultiLayer) return TKnownTouch::Unknown;
    const TBoard* Board = A.Board ? A.Board : B.Board;
    if (!Board || !Board->LayerStack) return TKnownTouch::Unknown;
    const TLayerObject* Top = Board->GetLayer(eTopLayer);
    if (!Top || Top->LayerId != eTopLayer) return TKnownTouch::Unknown;
    // The routine's key of the pad on the top layer (its stack brought up to date once).
    const auto RoundSize = [](const TPad& P) -> Coord {
        P.UpdateStack();
        if (P.GetShapeOnLayerRaw(eTopLayer) != PadShape::Round) return 0;
        const Coord SX = P.GetXSizeOnLayerRaw(eTopLayer);
        return SX > 0 && P.GetYSizeOnLayerRaw(eTopLayer) == SX ? SX : 0;
    };
    const Coord SA = RoundSize(A);
    if (SA == 0) return TKnownTouch::Unknown;
    const Coord SB = RoundSize(B);
    if (SB == 0 || !PrimitivesShareLayer(&A, &B)) return TKnownTouch::Unknown;
    if (std::int64_t{IntDistance(A.X, A.Y, B.X, B.Y)} - SA / 2 - SB / 2 <= 0) return TKnownTouch::Touch;
    return A.PadMode == PadStackSimple && B.PadMode == PadStackSimple ? TKnownTouch::Apart : TKnownTouch::Unknown;
}
}  // namespace

bool TNetAnalyzer::PrimitivesTouch(const TPrimitive& A, const TPrimitive& B) {
    if (A.ObjectId == eRuleObject || B.ObjectId == eRuleObject) return false;
    // Two tracks (most pairs of a poured net): the distance's own layer test and routine,
    // without its dispatch (two tracks share a layer when they lie on one or either lies on
    // the multi-layer or the keep-out layer). A hatch's crossing and side-by-side lines mostly
    // need no routine.
    if (A.ObjectId == eTrackObject && B.ObjectId == eTrackObject) {
        if (A.Layer == B.Layer && IsExactly<TTrack>(A) && IsExactly<TTrack>(B))
            if (const TKnownTouch Known =
                    KnownTracksTouch(static_cast<const TTrack&>(A), static_cast<const TTrack&>(B));
                Known != TKnownTouch::Unknown)
                return Known == TKnownTouch::Touch;
        const auto Spans = [](Integer L) { return L == eKeepOutLayer || L == eMultiLayer; };
        if (A.Layer != B.Layer && !Spans(A.Layer) && !Spans(B.Layer)) return false;
        return TrackTrackDistance(&A, &B) == 0;
    }
    if (A.ObjectId == ePadObject && B.ObjectId == ePadObject)
        if (const TKnownTouch Known = KnownPadTouch(A, B); Known != TKnownTouch::Unknown)
            return Known == TKnownTouch::Touch;
    // Only whether the distance is nil is asked: it is measured up to 1.
    return PrimitiveDistanceBelow(&A, &B, 1) == 0;
}

bool TNetAnalyzer::PrimitivesTouchCapped(TPrimitive& A, TPrimitive& B) {
    const Coord OldA = CapPrimitiveSize(A);
    const Coord OldB = CapPrimitiveSize(B);
    const bool Touch = PrimitivesTouch(A, B);
    RestorePrimitiveSize(B, OldB);
    RestorePrimitiveSize(A, OldA);
    return Touch;
}

namespace {
inline constexpr Coord CappedWidth = 10000;
inline constexpr Coord CappedViaDiameter = 50000;

Coord* SizeField(TPrimitive& P, Coord& Cap) {
    switch (P.ObjectId) {
        case eTrackObject: Cap = CappedWidth; return &static_cast<TTrack&>(P).Width;
        case eArcObject: Cap = CappedWidth; return &static_cast<TArc&>(P).Width;
        case eViaObject: Cap = CappedViaDiameter; return &static_cast<TVia&>(P).Diameter;
        default: return nullptr;
    }
}
}  // namespace

Coord TNetAnalyzer::CapPrimitiveSize(TPrimitive& P) {
    Coord Cap = 0;
    Coord* Size = SizeField(P, Cap);
    if (!Size || *Size <= Cap) return -1;
    const Coord Old = *Size;
    *Size = Cap;
    return Old;
}

void TNetAnalyzer::RestorePrimitiveSize(TPrimitive& P, Coord Old) {
    Coord Cap = 0;
    if (Coord* Size = SizeField(P, Cap); Size && Old != -1) *Size = Old;
}

bool TNetAnalyzer::PointTouches(Coord X, Coord Y, TPrimitive& P) {
    if (P.ObjectId == eConnectionObject) return P.HitTest(X, Y);
    TVia Probe;
    Probe.X = X;
    Probe.Y = Y;
    Probe.Diameter = 10;
    Probe.HoleSize = 5;
    Probe.Board = P.Board;
    const bool Touch = PrimitivesTouchCapped(Probe, P);
    Probe.Board = nullptr;
    return Touch;
}

Integer TNetAnalyzer::CountSubGraphsWithPads() const {
    return static_cast<Integer>(
        std::count_if(SubGraphs.begin(), SubGraphs.end(), [](const TConnectiveSubGraph* S) { return S->HasPad(); }));
}

void TNetAnalyzer::UseSpatialStorage() { Net->GetChildren()->SetStorageKind(skSTree); }
void TNetAnalyzer::UseArrayStorage() { Net->GetChildren()->SetStorageKind(skArray); }

bool TNetAnalyzer::PutChildrenInTreeOrder() {
    TContainer& C = *Net->GetChildren();
    if (C.GetStorageKind() != skArray) return false;
    const Integer N = C.Count();
    std::vector<TPrimitive*> Objects(static_cast<std::size_t>(N));
    std::vector<CoarseBox> Boxes(static_cast<std::size_t>(N));
    // Each object is read once for its box, the ones a few places ahead fetched meanwhile. The
    // array's slots are read in place (what its GetItem gives).
    const auto [Slots, Held] = ArraySlotsOf(C);
    const bool InPlace = Slots && Held == N;
    for (Integer I = 0; I < N; ++I) {
        auto* O = static_cast<TPrimitive*>(InPlace ? static_cast<TContainedObject*>(Slots[I]) : C.GetItem(I));
        // The switch would drop a hole: the tree takes the list's objects only.
        if (!O) return false;
        Objects[static_cast<std::size_t>(I)] = O;
    }
    // The class and the mark are read and cleared while the object is at hand.
    std::vector<std::int16_t> Classes(Objects.size());
    std::vector<std::uint8_t> Traits(Objects.size());
    for (std::size_t I = 0; I < Objects.size(); ++I) {
        if (I + FloodLookAhead < Objects.size()) __builtin_prefetch(Objects[I + FloodLookAhead]);
        TPrimitive* O = Objects[I];
        Boxes[I] = O->GetCoarseBox();
        Classes[I] = ChildClass(O);
        Traits[I] = GrowTraitsOf(*O);
        if (Classes[I] != NoChild) O->ClearAttributes(AnalysisMark);
    }
    OrderChildren(std::move(Objects), std::move(Boxes), std::move(Classes), std::move(Traits));
    return true;
}

// The net's box (UpdateBoundingRectangle) in a walk that also reads what PutChildrenInTreeOrder
// and DeleteConnections read of each child: a child's rectangle gives its box as well, and each
// child, which lies elsewhere in memory, is read once. The marks are cleared on the way (the
// grouping that follows would). False (nothing done) when the children are not an array read
// in place.
bool TNetAnalyzer::ReadChildren(TChildrenRead& Read) {
    TContainer& C = *Net->GetChildren();
    const auto [Slots, Held] = ArraySlotsOf(C);
    if (!Slots || Held != C.Count()) return false;
    const auto N = static_cast<std::size_t>(Held);
    Read.Objects.resize(N);
    Read.Boxes.resize(N);
    Read.Classes.resize(N);
    Read.Traits.resize(N);
    TPrimitive** const Objects = Read.Objects.data();
    CoarseBox* const Boxes = Read.Boxes.data();
    std::int16_t* const Classes = Read.Classes.data();
    std::uint8_t* const Traits = Read.Traits.data();
    std::size_t Count = 0;
    Coord U[4];
    const bool Any = group_children::ChildrenUnion(C, Slots, Held, U, [&](Integer, TPrimitive* O, const Coord* Rect) {
        if (!O) {
            Read.NilSlot = true;
            return;
        }
        const std::int16_t Class = ChildClass(O);
        // DeleteConnections' lines: children of the group's kinds that are connections.
        if (Class != NoChild && O->ObjectId == eConnectionObject) {
            Read.Lines.push_back(O);
            return;
        }
        Objects[Count] = O;
        Boxes[Count] = Rect ? CoarseBoxOfRectangle(Rect[0], Rect[1], Rect[2], Rect[3]) : O->GetCoarseBox();
        Classes[Count] = Class;
        Traits[Count] = GrowTraitsOf(*O);
        ++Count;
        if (Class != NoChild) O->ClearAttributes(AnalysisMark);
    });
    Net->SetChildrenRectangle(Any, U);
    Read.Objects.resize(Count);
    Read.Boxes.resize(Count);
    Read.Classes.resize(Count);
    Read.Traits.resize(Count);
    return true;
}

// Puts the net's children (Objects, in child order, with their boxes and classes) in tree order
// and keeps them for the grouping.
void TNetAnalyzer::OrderChildren(std::vector<TPrimitive*> Objects, std::vector<CoarseBox> Boxes,
                                 std::vector<std::int16_t> Classes, std::vector<std::uint8_t> Traits) {
    TContainer& C = *Net->GetChildren();
    const auto N = static_cast<Integer>(Objects.size());
    std::vector<Cardinal> Order;
    TSTree::TreeOrder(Boxes.data(), N, Order);
    OrderedChildren.resize(Objects.size());
    OrderedBoxes.resize(Objects.size());
    OrderedClasses.resize(Objects.size());
    OrderedTraits.resize(Objects.size());
    for (std::size_t K = 0; K < Order.size(); ++K) {
        OrderedChildren[K] = Objects[Order[K]];
        OrderedBoxes[K] = Boxes[Order[K]];
        OrderedClasses[K] = Classes[Order[K]];
        OrderedTraits[K] = Traits[Order[K]];
        C.SetItem(static_cast<Integer>(K), OrderedChildren[K]);
    }
    ChildrenOrdered = true;
}

bool TNetAnalyzer::NeedsPathMode() {
    if (!Net || !Net->Board || !TopologyPairs.empty()) return true;
    // Matched net lengths, length, daisy-chain stub length and parallel segment rules follow
    // routes primitive by primitive.
    for (Integer Kind : {4, 3, 5, 1})
        if (DominantNetRule(*Net, Kind)) return true;
    return false;
}

void TNetAnalyzer::CollectTopologyFromTos() {
    TopologyPairs.clear();
    if (Net && Net->Board) {
        for (TPrimitive* P = Net->Board->FromTos; P; P = P->Next) {
            auto* F = static_cast<TFromTo*>(P);
            if (!platform::SameText(F->GetNetName(), Net->GetNameView())) continue;
            TPad* From = F->GetFromPad();
            TPad* To = F->GetToPad();
            if (From && To) TopologyPairs.push_back({From, To});
        }
        if (TopologyPairs.empty()) {
            const Integer Topology = Net->GetRoutingTopology();
            if (Topology >= TopologyDaisySimple && Topology <= TopologyStarburst) {
                TTopologyMap Map(Net, Topology);
                Map.Build();
                TopologyPairs = std::move(Map.Pairs);
            }
        }
    }
    PathMode = PathMode || NeedsPathMode();
}

bool TNetAnalyzer::AnalyzeSteps(bool StopWhenHidden) {
    if (!Net || !Net->Board) return false;
    if (GlobalSystemOptions && GlobalSystemOptions->UseTopologyMap) PathMode = true;
    CollectTopologyFromTos();
    // Outside path mode, when the analysis goes on, the children are read once for the net's
    // box, the lines to delete and the tree order (see ReadChildren).
    TChildrenRead Read;
    const bool ReadOnce = !PathMode && !(StopWhenHidden && !Net->ConnectionsVisible) && ReadChildren(Read);
    if (!ReadOnce) Net->UpdateBoundingRectangle();
    // The old graph hangs on connections about to be freed; a new analysis starts afresh.
    SubGraphs.clear();
    ClearNodes();
    if (ReadOnce)
        Net->DeleteConnections(Read.Lines);
    else
        Net->DeleteConnections();
    if (StopWhenHidden && !Net->ConnectionsVisible && !PathMode) return false;
    if (PathMode) {
        RemoveDuplicates();
        UseSpatialStorage();
        SplitAtJunctions();
        BuildSubGraphs();
        AssignFromToPaths();
        UseArrayStorage();
        return true;
    }
    // The grouping without graph reads the tree's order only (its index answers in that
    // order), and the switch back leaves the children in it: the order is had without the
    // tree.
    // The children read before the lines left are the ones left, in their order, unless a
    // removal did more (or a nil slot stayed, which PutChildrenInTreeOrder refuses). Where no
    // line left, nothing was removed: the children are those read, a nil slot among them.
    const auto StillHeld = [&] {
        if (Read.Lines.empty()) return !Read.NilSlot;
        const auto [Slots, Held] = ArraySlotsOf(*Net->GetChildren());
        if (!Slots || static_cast<std::size_t>(Held) != Read.Objects.size() || Held != Net->ChildCount()) return false;
        for (std::size_t I = 0; I < Read.Objects.size(); ++I)
            if (static_cast<TContainedObject*>(Slots[I]) != Read.Objects[I]) return false;
        return true;
    };
    bool Ordered;
    if (ReadOnce && Net->GetChildren()->GetStorageKind() == skArray && StillHeld()) {
        OrderChildren(std::move(Read.Objects), std::move(Read.Boxes), std::move(Read.Classes), std::move(Read.Traits));
        Ordered = true;
    } else {
        Ordered = PutChildrenInTreeOrder();
    }
    if (!Ordered) UseSpatialStorage();
    BuildSubGraphs();
    if (!Ordered) UseArrayStorage();
    return true;
}

void TNetAnalyzer::Analyze() {
    {
        // Outside path mode nothing reads the members between the grouping and the joins.
        DeferLoneMembers = !PathMode && !(GlobalSystemOptions && GlobalSystemOptions->UseTopologyMap);
        auto Made = platform::ScopeExit([this] {
            DeferLoneMembers = false;
            TakeLoneMembers();
        });
        if (!AnalyzeSteps(true)) return;
        if (PathMode) {
            TakeLoneMembers();
            MakeTopologyConnections();
        }
        ConnectSubGraphs();
    }
    UpdateConnectionStates();
}

void TNetAnalyzer::AnalyzeConnectivity() { AnalyzeSteps(false); }

bool TNetAnalyzer::AnalyzeWithSubNets(std::vector<std::vector<TPrimitive*>>& SubNets) {
    SubNets.clear();
    if (!AnalyzeSteps(true)) return false;
    SubNets.reserve(SubGraphs.size());
    for (const TConnectiveSubGraph* S : SubGraphs) SubNets.push_back(S->Members);
    MakeConnections();
    return true;
}

void TNetAnalyzer::MakeConnections() {
    if (GlobalSystemOptions && GlobalSystemOptions->UseTopologyMap) PathMode = true;
    if (PathMode) MakeTopologyConnections();
    ConnectSubGraphs();
    UpdateConnectionStates();
}

// ---------------------------------------------------------------------------------------------
// Grouping.

namespace {
// Of a net's children in tree order with their boxes and classes in the grouping's index (see
// ChildClass), the ones whose grouping's flood can reach nothing and be reached by nothing: a
// child of the index, no pad or via (those may reach planes), whose reach (the box the index
// holds, joined with the area a search from it takes) meets the reach of no other child of the
// index of a class it meets. Its flood would search its area and find only itself, and no
// other flood would find it: its sub-graph is itself. Found by a sweep along one axis (the
// rows first), given up where more than a few reaches overlap along it; empty when given up.
std::vector<char> LoneChildren(const std::vector<TPrimitive*>& Objects, const std::vector<CoarseBox>& Boxes,
                               const std::vector<std::int16_t>& Classes) {
    const std::size_t N = Objects.size();
    // No pad or via: those may reach planes. A net of those alone has none to take out.
    const bool AnyFree = [&] {
        for (std::size_t K = 0; K < N; ++K)
            if (Classes[K] >= 0 && Objects[K]->ObjectId != ePadObject && Objects[K]->ObjectId != eViaObject)
                return true;
        return false;
    }();
    if (!AnyFree) return {};
    std::vector<CoarseBox> Reach(N);
    std::vector<std::uint32_t> Filed;  // the children of the index, in place order
    Filed.reserve(N);
    // No pad or via: those may reach planes.
    std::vector<char> May(N, 0);
    bool AnyMay = false;
    for (std::size_t K = 0; K < N; ++K) {
        if (Classes[K] < 0) continue;
        const TPrimitive& P = *Objects[K];
        CoarseBox R = Boxes[K];
        // A search from a track or via takes its box in the index (TConnectiveSubGraph::Expand).
        if (!RectOrderedByKind(P) || !TFloodIndex::InsideLimits(R)) {
            Coord X1, Y1, X2, Y2;
            P.GetBoundingRect(X1, Y1, X2, Y2);
            const CoarseBox A = CoarseArea(X1, Y1, X2, Y2);
            R.X1 = std::min(R.X1, A.X1), R.Y1 = std::min(R.Y1, A.Y1);
            R.X2 = std::max(R.X2, A.X2), R.Y2 = std::max(R.Y2, A.Y2);
        }
        Reach[K] = R;
        Filed.push_back(static_cast<std::uint32_t>(K));
        const bool Free = P.ObjectId != ePadObject && P.ObjectId != eViaObject;
        May[K] = Free;
        AnyMay = AnyMay || Free;
    }
    if (!AnyMay) return {};
    constexpr std::size_t MostOverlapping = 32;
    std::vector<char> Alone(N);
    std::vector<std::uint32_t> Sorted(Filed.size()), Counts;
    std::vector<std::uint64_t> Keys;
    for (const bool Rows : {true, false}) {
        // The children by the low side of their reach along the axis, then by place: counted
        // where the sides' range is small, else sorted.
        const auto LowOf = [Rows](const CoarseBox& R) { return static_cast<std::int32_t>(Rows ? R.Y1 : R.X1); };
        std::int32_t Least = MaxCoarse, Most = MinCoarse;
        for (const std::uint32_t K : Filed)
            Least = std::min(Least, LowOf(Reach[K])), Most = std::max(Most, LowOf(Reach[K]));
        const auto Range = static_cast<std::size_t>(Most - Least) + 1;
        if (Range <= 4 * Filed.size() + 64) {
            Counts.assign(Range + 1, 0);
            for (const std::uint32_t K : Filed) ++Counts[static_cast<std::size_t>(LowOf(Reach[K]) - Least) + 1];
            for (std::size_t I = 1; I <= Range; ++I) Counts[I] += Counts[I - 1];
            for (const std::uint32_t K : Filed) Sorted[Counts[static_cast<std::size_t>(LowOf(Reach[K]) - Least)]++] = K;
        } else {
            Keys.resize(Filed.size());
            for (std::size_t I = 0; I < Filed.size(); ++I)
                Keys[I] = static_cast<std::uint64_t>(LowOf(Reach[Filed[I]]) - Least) << 32 | Filed[I];
            std::sort(Keys.begin(), Keys.end());
            for (std::size_t I = 0; I < Keys.size(); ++I) Sorted[I] = static_cast<std::uint32_t>(Keys[I]);
        }
        // A child stays alone until a reach it meets is met (the sweep meets each pair whose
        // reaches overlap along the axis, the later one against the earlier ones still open).
        Alone = May;
        std::uint32_t Active[MostOverlapping];
        std::size_t Held = 0;
        bool GaveUp = false;
        for (const std::uint32_t K : Sorted) {
            const CoarseBox R = Reach[K];
            const SmallInt Low = Rows ? R.Y1 : R.X1;
            const std::int16_t Class = Classes[K];
            std::size_t Kept = 0;
            for (std::size_t I = 0; I < Held; ++I) {
                const std::uint32_t J = Active[I];
                const CoarseBox& Q = Reach[J];
                if ((Rows ? Q.Y2 : Q.X2) < Low) continue;
                Active[Kept++] = J;
                const bool Across = Rows ? Q.X1 <= R.X2 && R.X1 <= Q.X2 : Q.Y1 <= R.Y2 && R.Y1 <= Q.Y2;
                if (Across && (Classes[J] == 0 || Class == 0 || Classes[J] == Class)) Alone[J] = Alone[K] = 0;
            }
            if (Kept == MostOverlapping) {
                GaveUp = true;
                break;
            }
            Active[Kept] = K;
            Held = Kept + 1;
        }
        if (!GaveUp) return Alone;
    }
    return {};
}
}  // namespace

namespace {
// A lone child's place in BuildSubGraphs' list of lone children once its sub-graph holds it
// without its mark set.
constexpr char LeftUnmarked = 2;
// A net of this many children or more keeps its pads' measures while it is grouped (the table
// kept costs more than it spares on a small net), in a table sized for about this many pads.
constexpr Integer PadsFixedFromChildren = 4096;
constexpr std::size_t PadsFixedTable = 1024;
}  // namespace

void TNetAnalyzer::BuildSubGraphs() {
    if (!Net || !Net->Board) return;
    TBoard& Board = *Net->Board;
    SubGraphs.clear();
    SameAsIslandPass = true;
    std::fill(std::begin(PlaneDone), std::end(PlaneDone), false);
    if (AnalyzePolygonRegions) NumberBoardPolygonRegions();
    for (TPrimitive* Head : Board.Polygons)
        for (TPrimitive* P = Head; P; P = P->Next) P->ClearAttributes(AnalysisMark);
    const auto Grow = [&](TPrimitive* C, std::uint32_t Slot) {
        TConnectiveSubGraph& S = OwnedSubGraphs.emplace_back(this, Net);
        if (PathMode)
            S.GrowWithGraph(C);
        else
            S.Grow(C, Slot);
        if (S.Members.empty()) {
            OwnedSubGraphs.pop_back();
            return;
        }
        SubGraphs.push_back(&S);
    };
    // Without the graph, the grouping searches only the children not yet reached.
    // A rule object touches nothing, and what lies on one layer (not a via) touches only what
    // lies on that layer, a via, or what lies on the multi-layer or the keep-out layer.
    TFloodIndex Index;
    auto DropIndex = platform::ScopeExit([this] {
        GrowIndex = nullptr;
        GrowBoxesCurrent = false;
        GrowSlots.clear();
        GrowTraits.clear();
    });
    // Outside path mode the grouping edits no pad and no layer stack (it reads the copper and
    // marks it): a large net's tracks are measured against its pads with what each track's
    // layer holds of each pad kept, as a pour's cut measures them, with the same answers.
    std::optional<TPadsStandFixed> PadsFixed;
    if (!PathMode && Net->ChildCount() >= PadsFixedFromChildren) PadsFixed.emplace(PadsFixedTable);
    if (ChildrenOrdered && !PathMode) {
        // The children in tree order (their child order now) with their boxes and classes,
        // their marks cleared: the seeds are taken in that order, and one the flood has reached
        // is known so by the index without a read of the object.
        const std::vector<std::int16_t> Classes = std::move(OrderedClasses);
        GrowTraits = std::move(OrderedTraits);
        std::vector<TPrimitive*> Objects = std::move(OrderedChildren);
        std::vector<CoarseBox> Boxes = std::move(OrderedBoxes);
        ChildrenOrdered = false;
        // A child that can reach nothing and be reached by nothing is a sub-graph of its own,
        // grown without a search; the index is built when the first other seed needs it (a
        // net of loose pieces needs none). The poured pieces of a net's polygons overlap.
        std::vector<char> Alone = NetHasCopperPolygon() ? std::vector<char>() : LoneChildren(Objects, Boxes, Classes);
        const std::size_t Count = Objects.size();
        bool Indexed = false;
        const auto UseIndex = [&] {
            Index.Build(std::move(Objects), std::move(Boxes), Classes, GrowClasses);
            GrowIndex = &Index;
            GrowBoxesCurrent = true;
            Indexed = true;
        };
        if (Alone.empty()) UseIndex();
        const auto ObjectAt = [&](std::size_t K) { return Indexed ? Index.Object(K) : Objects[K]; };
        for (std::size_t K = 0; K < Count; ++K) {
            if (Classes[K] < SeedOutsideIndex || (Indexed && Index.KnownReached(K))) continue;
            TPrimitive* C = ObjectAt(K);
            if (C->TestAttributes(AnalysisMark)) continue;
            if (!Alone.empty() && Alone[K]) {
                TConnectiveSubGraph& S = OwnedSubGraphs.emplace_back(this, Net);
                if (DeferLoneMembers && !C->GetKeepout()) {
                    // The list is left to the joins. No flood meets a lone child and no seed
                    // comes to it again, so it takes no mark (AddMember's), and the clearing of
                    // the marks below passes it over.
                    S.Lone = C;
                    SubGraphs.push_back(&S);
                    Alone[K] = LeftUnmarked;
                    continue;
                }
                S.AddMember(C, false);
                S.Expanded = S.Members.size();
                if (S.Members.empty())
                    OwnedSubGraphs.pop_back();
                else
                    SubGraphs.push_back(&S);
                continue;
            }
            if (!Indexed) UseIndex();
            Grow(C, static_cast<std::uint32_t>(K));
        }
        const auto Marked = [&](std::size_t K) {
            return Classes[K] != NoChild && (Alone.empty() || Alone[K] != LeftUnmarked);
        };
        for (std::size_t K = 0; K < Count; ++K) {
            if (K + WalkAhead < Count && Marked(K + WalkAhead)) __builtin_prefetch(ObjectAt(K + WalkAhead));
            if (Marked(K)) ObjectAt(K)->ClearAttributes(AnalysisMark);
        }
    } else {
        std::vector<TPrimitive*> Children;
        Net->ForEachChild([&](TPrimitive* C) {
            C->ClearAttributes(AnalysisMark);
            if (IsAnalyzedKind(C->ObjectId)) Children.push_back(C);
        });
        const auto Grouped = [](const TPrimitive* P) {
            return IsAnalyzedKind(P->ObjectId) && P->ObjectId != eRuleObject;
        };
        if (!PathMode && Index.Build(*Net->GetChildren(), Grouped, GrowClass, GrowClasses)) GrowIndex = &Index;
        for (TPrimitive* C : Children)
            if (!C->TestAttributes(AnalysisMark)) Grow(C, TConnectiveSubGraph::NoGrowSlot);
        ForEachChildFetching(*Net, [](TPrimitive* C) { C->ClearAttributes(AnalysisMark); });
    }
    ChildrenOrdered = false;
    OrderedChildren.clear();
    OrderedBoxes.clear();
    OrderedClasses.clear();
    OrderedTraits.clear();
    if (NetHasCopperPolygon()) MergeByPolygonRegions();
}

namespace {
// The polygons numbered inside the open TUnchangedPolygonsScope; nil outside one.
std::unordered_set<const TPrimitive*>* NumberedPolygons = nullptr;
}  // namespace

TUnchangedPolygonsScope::TUnchangedPolygonsScope() {
    if (NumberedPolygons) return;
    NumberedPolygons = new std::unordered_set<const TPrimitive*>;
    Outermost = true;
}

TUnchangedPolygonsScope::~TUnchangedPolygonsScope() {
    if (!Outermost) return;
    delete NumberedPolygons;
    NumberedPolygons = nullptr;
}

void TNetAnalyzer::NumberBoardPolygonRegions() {
    if (!Net || !Net->Board) return;
    for (TPrimitive* Head : Net->Board->Polygons)
        for (TPrimitive* P = Head; P; P = P->Next) NumberPolygonRegions(*P);
}

void TNetAnalyzer::NumberPolygonRegions(TPrimitive& Polygon) {
    auto& G = static_cast<TGroup&>(Polygon);
    if (!G.Board || G.ChildCount() == 0) return;
    if (NumberedPolygons && !NumberedPolygons->insert(&Polygon).second) return;
    TContainer& Children = *G.GetChildren();
    // The children in child order (the order of ForEachChild), read in one pass that asks for
    // the memory of the objects a few places ahead (a tree of pour pieces walked leaf by leaf).
    std::vector<TPrimitive*> Seeds;
    const Integer Count = Children.Count();
    Seeds.reserve(static_cast<std::size_t>(Count));
    constexpr std::size_t Ahead = 8;
    // The marks stay until the polygon is poured again: a polygon numbered since its pour has
    // nothing to number, and its children need no spatial index (every net's analysis asks).
    bool AllNumbered = true;
    ForEachChildFetching(G, [&](TPrimitive* C) {
        if (!C->TestAttributes(ScratchMark)) AllNumbered = false;
        Seeds.push_back(C);
    });
    if (AllNumbered) return;
    const Byte OldKind = Children.GetStorageKind();
    Children.SetStorageKind(skSTree);
    Integer Counter = 0;
    // Each flood's pieces in the order reached, searched from in that order, after the last
    // flood's: every child is reached once at most, so the list holds them all without growing.
    std::vector<TPrimitive*> Work(static_cast<std::size_t>(Count) + 1);
    // Beside each piece reached by a search, its place in the index (a seed has none): a search
    // from a track of no negative width takes its box there (the tree was just built of the
    // pieces as they are).
    std::vector<std::uint32_t> Slots(Work.size(), TConnectiveSubGraph::NoGrowSlot);
    std::size_t End = 0;
    // Each flood searches only the pieces no flood has reached yet.
    TFloodIndex Index;
    const bool Indexed = Index.Build(Children, [](const TPrimitive*) { return true; });
    for (std::size_t I = 0; I < Seeds.size(); ++I) {
        if (I + Ahead < Seeds.size()) __builtin_prefetch(Seeds[I + Ahead]);
        TPrimitive* Seed = Seeds[I];
        if (Seed->TestAttributes(ScratchMark)) continue;
        ++Counter;
        Seed->SetAttributes(ScratchMark);
        SetRegion(Seed, Counter);
        if (End == Work.size()) Work.resize(2 * End), Slots.resize(2 * End, TConnectiveSubGraph::NoGrowSlot);
        Slots[End] = TConnectiveSubGraph::NoGrowSlot;
        Work[End++] = Seed;
        for (std::size_t Next = End - 1; Next < End; ++Next) {
            if (Next + FloodLookAhead < End) __builtin_prefetch(Work[Next + FloodLookAhead]);
            TPrimitive* Q = Work[Next];
            const auto Reach = [&](TPrimitive* M, std::uint32_t K) {
                if (M == Q || M->TestAttributes(ScratchMark) || !PrimitivesTouch(*M, *Q)) return;
                M->SetAttributes(ScratchMark);
                SetRegion(M, Counter);
                if (End == Work.size()) Work.resize(2 * End), Slots.resize(2 * End, TConnectiveSubGraph::NoGrowSlot);
                Slots[End] = K;
                Work[End++] = M;
            };
            // Reach passes over what is reached already.
            if (Indexed) {
                CoarseBox Area;
                if (Slots[Next] == TConnectiveSubGraph::NoGrowSlot || !RectOrderedByKind(*Q) ||
                    !Index.SearchAreaOf(Slots[Next], Area)) {
                    Coord X1, Y1, X2, Y2;
                    Q->GetBoundingRect(X1, Y1, X2, Y2);
                    Area = CoarseArea(X1, Y1, X2, Y2);
                }
                Index.VisitFetching(
                    Area, [](const TPrimitive* M) { return M->TestAttributes(ScratchMark); }, Reach);
            } else {
                Coord X1, Y1, X2, Y2;
                Q->GetBoundingRect(X1, Y1, X2, Y2);
                VisitInArea(Children, X1, Y1, X2, Y2, [&](TContainedObject* O) {
                    Reach(static_cast<TPrimitive*>(O), TConnectiveSubGraph::NoGrowSlot);
                    return false;
                });
            }
        }
    }
    Children.SetStorageKind(OldKind);
}

namespace {
bool IsCopperPolygonOf(const TPrimitive* P, const TNet* Net) {
    return P && P->ObjectId == ePolyObject && static_cast<const TPoly*>(P)->PolygonType == ptPolygon && P->Net == Net;
}
}  // namespace

bool TNetAnalyzer::NetHasCopperPolygon() const {
    const TBoard& Board = *Net->Board;
    for (Integer L = eTopLayer; L <= eMultiLayer; ++L) {
        if (!IsSignalLayer(L) && L != eMultiLayer) continue;
        for (TPrimitive* P = Board.Polygons[L]; P; P = P->Next)
            if (IsCopperPolygonOf(P, Net)) return true;
    }
    return false;
}

void TNetAnalyzer::MergeByPolygonRegions() {
    TBoard* Board = Net->Board;
    // A sub-graph grew by touch over the net's members, so a poured piece of the net that
    // touches one of its members is a member too, and brings its own island. When every piece
    // of the net's copper polygons is of the net (as a pour makes them), no member needs a
    // search of what it touches: the sub-graph's islands are those of its own poured members.
    bool PiecesInNet = true;
    for (Integer L = eTopLayer; L <= eMultiLayer && PiecesInNet; ++L) {
        if (!IsSignalLayer(L) && L != eMultiLayer) continue;
        for (TPrimitive* P = Board->Polygons[L]; P && PiecesInNet; P = P->Next)
            if (IsCopperPolygonOf(P, Net))
                ForEachChildFetching(*static_cast<TGroup*>(P), [&](TPrimitive* C) {
                    if (NetOfLink(C->Net) != Net) PiecesInNet = false;
                });
    }
    if (!PiecesInNet) SameAsIslandPass = false;
    const ObjectSet ArcsAndTracks = MakeObjectSet({eArcObject, eTrackObject});
    for (TConnectiveSubGraph* S : SubGraphs) {
        // The link met last: members of one island come in runs, and a sub-graph over a whole
        // board's pour holds its many islands' links.
        std::size_t Last = 0;
        for (std::size_t I = 0; I < S->Members.size(); ++I) {
            // The members lie all over memory: the one a few places ahead is fetched meanwhile.
            if (I + WalkAhead < S->Members.size()) __builtin_prefetch(S->Members[I + WalkAhead]);
            TPrimitive* M = S->Members[I];
            const auto Reach = [&](TPrimitive* H) {
                if (!H->GetInPolygon() || !IsObjectReference(H->Polygon)) return;
                auto* G = reinterpret_cast<TPrimitive*>(H->Polygon);
                // A track always touches itself (its distance to itself is 0): a poured member
                // brings its island without a measure.
                const bool Itself = H == M && H->ObjectId == eTrackObject;
                if (!IsCopperPolygonOf(G, Net) || (!Itself && !PrimitivesTouch(*H, *M))) return;
                const TSubPolygonConnection Link{G, RegionOf(H)};
                // A piece numbered -1 links nothing here, but the island pass numbers it afresh
                // and its outline may then join another polygon's island.
                if (Link.Region == -1) {
                    SameAsIslandPass = false;
                    return;
                }
                if (Last < S->RegionLinks.size() && S->RegionLinks[Last] == Link) return;
                const auto It = std::find(S->RegionLinks.begin(), S->RegionLinks.end(), Link);
                Last = static_cast<std::size_t>(It - S->RegionLinks.begin());
                if (It == S->RegionLinks.end()) S->RegionLinks.push_back(Link);
            };
            if (PiecesInNet) {
                if (M->ObjectId == eArcObject || M->ObjectId == eTrackObject) Reach(M);
                continue;
            }
            LayerSet Layers;
            if (M->Layer == eMultiLayer) {
                for (Integer L = eTopLayer; L <= eBottomLayer; ++L) Layers.Include(L);
            } else {
                Layers.Include(M->Layer);
                Layers.Include(eMultiLayer);
            }
            Coord X1, Y1, X2, Y2;
            M->GetBoundingRect(X1, Y1, X2, Y2);
            const auto It = TSpatialIterator::CreateWithFilter(Board, X1, Y1, X2, Y2, Layers, ArcsAndTracks);
            for (TPrimitive* H = It->First(); H; H = It->Next()) Reach(H);
        }
    }
    JoinLinkedSubGraphs();
}

// Sub-graphs that reach one island, or islands of two polygons that touch, are one: each
// sub-graph with links absorbs, in turn, the first sub-graph of the list that joins what it
// holds so far, until none does. The joins are found through the islands (each island's
// sub-graphs, each pair of islands tested once), so the work follows the links, not the square
// of the sub-graphs; the order of absorbing, and so every member list, is that of the plain
// scan.
void TNetAnalyzer::JoinLinkedSubGraphs() {
    struct TLinkHash {
        std::size_t operator()(const TSubPolygonConnection& L) const {
            return std::hash<const void*>()(L.Polygon) ^ (std::hash<Integer>()(L.Region) * 0x9e3779b97f4a7c15ULL);
        }
    };
    std::unordered_map<TSubPolygonConnection, std::size_t, TLinkHash> LinkIds;
    std::vector<TSubPolygonConnection> Links;
    std::vector<std::vector<std::size_t>> Holders;  // per island, the sub-graphs reaching it, in list order
    std::vector<std::vector<std::size_t>> LinksOf(SubGraphs.size());
    for (std::size_t I = 0; I < SubGraphs.size(); ++I)
        for (const TSubPolygonConnection& L : SubGraphs[I]->RegionLinks) {
            const auto [It, New] = LinkIds.try_emplace(L, Links.size());
            if (New) {
                Links.push_back(L);
                Holders.emplace_back();
            }
            std::vector<std::size_t>& Held = Holders[It->second];
            if (!Held.empty() && Held.back() != I) SameAsIslandPass = false;
            Held.push_back(I);
            LinksOf[I].push_back(It->second);
        }
    if (Links.empty()) return;

    // The outline pieces of each island, gathered in one walk per polygon.
    std::vector<std::vector<TPrimitive*>> Outlines(Links.size());
    std::unordered_map<const TPrimitive*, std::vector<std::size_t>> LinksOfPolygon;
    for (std::size_t K = 0; K < Links.size(); ++K) LinksOfPolygon[Links[K].Polygon].push_back(K);
    for (auto& [Polygon, Ids] : LinksOfPolygon) {
        std::unordered_map<Integer, std::size_t> IdOfRegion;
        for (std::size_t K : Ids) IdOfRegion[Links[K].Region] = K;
        ForEachChildFetching(*static_cast<const TGroup*>(Polygon), [&](TPrimitive* C) {
            if (!C->GetPolygonOutline()) return;
            const auto It = IdOfRegion.find(RegionOf(C));
            if (It != IdOfRegion.end()) Outlines[It->second].push_back(C);
        });
    }
    // The islands of other polygons that each island touches, found when it first joins.
    const auto TouchingIslands = [&](std::size_t A) {
        std::vector<std::size_t> Touching;
        for (std::size_t B = 0; B < Links.size(); ++B)
            if (Links[B].Polygon != Links[A].Polygon &&
                OutlinesTouch(*Links[A].Polygon, *Links[B].Polygon, Outlines[A], Outlines[B]))
                Touching.push_back(B);
        return Touching;
    };

    std::vector<char> Absorbed(SubGraphs.size(), 0);
    std::vector<std::size_t> IslandHeld(Links.size(), 0);  // the sub-graph holding it, plus one
    std::vector<std::size_t> Candidates;  // a min-heap of list positions
    const auto Offer = [&](std::size_t Island, std::size_t Keep) {
        for (std::size_t T : Holders[Island])
            if (T != Keep && !Absorbed[T]) {
                Candidates.push_back(T);
                std::push_heap(Candidates.begin(), Candidates.end(), std::greater<>());
            }
    };
    const auto Hold = [&](std::size_t Of, std::size_t Keep) {
        for (std::size_t Island : LinksOf[Of]) {
            if (IslandHeld[Island] == Keep + 1) continue;
            IslandHeld[Island] = Keep + 1;
            Offer(Island, Keep);
            for (std::size_t Other : TouchingIslands(Island)) Offer(Other, Keep);
        }
    };
    for (std::size_t I = 0; I < SubGraphs.size(); ++I) {
        if (Absorbed[I] || LinksOf[I].empty()) continue;
        TConnectiveSubGraph* Keep = SubGraphs[I];
        Candidates.clear();
        Hold(I, I);
        while (!Candidates.empty()) {
            std::pop_heap(Candidates.begin(), Candidates.end(), std::greater<>());
            const std::size_t J = Candidates.back();
            Candidates.pop_back();
            if (Absorbed[J]) continue;
            Absorbed[J] = 1;
            TConnectiveSubGraph* T = SubGraphs[J];
            MoveMembers(*T, *Keep);
            for (const TSubPolygonConnection& L : T->RegionLinks)
                if (!Keep->HasRegionLink(L)) Keep->RegionLinks.push_back(L);
            T->RegionLinks.clear();
            Hold(J, I);
        }
    }
    std::size_t Out = 0;
    for (std::size_t I = 0; I < SubGraphs.size(); ++I)
        if (!Absorbed[I]) SubGraphs[Out++] = SubGraphs[I];
    SubGraphs.resize(Out);
}

void TNetAnalyzer::MoveMembers(TConnectiveSubGraph& From, TConnectiveSubGraph& To) {
    // Only a path-mode analysis hangs graph nodes on the members; without any, the members'
    // own fields need not be read.
    if (!Nodes.empty())
        for (TPrimitive* M : From.Members)
            if (TConnectiveGraphNode* N = GraphNodeOf(M)) N->SubGraph = &To;
    // Where the order of the members is read no more, the longer list is kept and the shorter
    // one appended: a large sub-graph joined by many small ones is not copied at each join.
    if (!MemberOrderMatters && From.Members.size() > To.Members.size()) From.Members.swap(To.Members);
    To.Members.insert(To.Members.end(), From.Members.begin(), From.Members.end());
    std::vector<TPrimitive*>().swap(From.Members);  // its memory too
}

bool TNetAnalyzer::OutlinesTouch(const TPrimitive& GA, const TPrimitive& GB, const std::vector<TPrimitive*>& OA,
                                 const std::vector<TPrimitive*>& OB) {
    const bool LayersMeet = GA.Layer == GB.Layer || GA.Layer == eKeepOutLayer || GB.Layer == eKeepOutLayer ||
                            GA.Layer == eMultiLayer || GB.Layer == eMultiLayer;
    if (!LayersMeet) return false;
    Coord AX1, AY1, AX2, AY2, BX1, BY1, BX2, BY2;
    GA.GetBoundingRect(AX1, AY1, AX2, AY2);
    GB.GetBoundingRect(BX1, BY1, BX2, BY2);
    if (AX2 < BX1 || BX2 < AX1 || AY2 < BY1 || BY2 < AY1) return false;
    for (TPrimitive* X : OA) {
        Coord X1, Y1, X2, Y2;
        X->GetBoundingRect(X1, Y1, X2, Y2);
        for (TPrimitive* Y : OB) {
            Coord Y1a, Y1b, Y2a, Y2b;
            Y->GetBoundingRect(Y1a, Y1b, Y2a, Y2b);
            if (Y2a < X1 || X2 < Y1a || Y2b < Y1 || Y2 < Y1b) continue;
            if (PrimitivesTouch(*X, *Y)) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Routes.

namespace {
constexpr std::size_t MaxRouteSteps = 200000;
}  // namespace

void TNetAnalyzer::PruneNeighbours(TConnectiveGraphNode* Node) {
    if (!Node || Node->Neighbours.size() < 2) return;
    std::vector<TConnectiveGraphNode*> Pads;
    for (TConnectiveGraphNode* N : Node->Neighbours)
        if (N->Primitive->ObjectId == ePadObject) Pads.push_back(N);
    for (TConnectiveGraphNode* Pad : Pads) {
        auto& V = Node->Neighbours;
        V.erase(std::remove_if(V.begin(), V.end(),
                               [&](TConnectiveGraphNode* N) {
                                   return N->Primitive->ObjectId != ePadObject &&
                                          PrimitivesTouch(*Pad->Primitive, *N->Primitive);
                               }),
                V.end());
    }
}

void TNetAnalyzer::AssignFromToPaths() {
    if (!Net || !Net->Board) return;
    std::vector<TPrimitive*> List;
    for (TPrimitive* P = Net->Board->FromTos; P; P = P->Next) {
        auto* F = static_cast<TFromTo*>(P);
        if (!platform::SameText(F->GetNetName(), Net->GetNameView())) continue;
        if (!F->RoutePrimitives) F->RoutePrimitives = std::make_unique<TContainer>(skArray);
        F->RoutePrimitives->Clear();
        TConnectiveGraphNode* From = GraphNodeOf(F->GetFromPad());
        TConnectiveGraphNode* To = GraphNodeOf(F->GetToPad());
        if (!From || !To || From->SubGraph != To->SubGraph) continue;
        CollectPathPrimitives(From, To, List);
        for (TPrimitive* R : List) F->RoutePrimitives->Add(R);
    }
}

void TNetAnalyzer::CollectPathPrimitives(TConnectiveGraphNode* From, TConnectiveGraphNode* To,
                                         std::vector<TPrimitive*>& List) {
    List.clear();
    if (!From || !To) return;
    if (From->SubGraph)
        for (TPrimitive* M : From->SubGraph->Members)
            if (TConnectiveGraphNode* N = GraphNodeOf(M)) N->Visited = false;
    From->Visited = false;
    RouteSteps = 0;
    for (TConnectiveGraphNode* N : From->Neighbours) RouteSearch(N, From, To, List);
    if (RouteSteps > MaxRouteSteps) CollectPadFreeRegion(From, To, List);
}

// The copper that the search would list, when there are too many routes to walk them one by
// one: every primitive reached from From without passing a pad, when that region reaches To.
void TNetAnalyzer::CollectPadFreeRegion(TConnectiveGraphNode* From, TConnectiveGraphNode* To,
                                        std::vector<TPrimitive*>& List) {
    List.clear();
    std::vector<TConnectiveGraphNode*> Work, Region;
    std::unordered_set<TConnectiveGraphNode*> Seen{From};
    bool ReachesTo = false;
    for (TConnectiveGraphNode* N : From->Neighbours) {
        if (N == To) ReachesTo = true;
        if (N->Primitive->ObjectId != ePadObject && Seen.insert(N).second) Work.push_back(N);
    }
    while (!Work.empty()) {
        TConnectiveGraphNode* C = Work.back();
        Work.pop_back();
        Region.push_back(C);
        for (TConnectiveGraphNode* X : C->Neighbours) {
            if (X == To) ReachesTo = true;
            if (X->Primitive->ObjectId != ePadObject && Seen.insert(X).second) Work.push_back(X);
        }
    }
    if (!ReachesTo) return;
    for (TConnectiveGraphNode* C : Region) List.push_back(C->Primitive);
}

bool TNetAnalyzer::RouteSearch(TConnectiveGraphNode* C, TConnectiveGraphNode* P, TConnectiveGraphNode* To,
                               std::vector<TPrimitive*>& List) {
    // A pad ends every route: the wanted one completes it, any other blocks it.
    if (C->Primitive->ObjectId == ePadObject) return C == To;
    if (C->Visited || ++RouteSteps > MaxRouteSteps) return false;
    C->Visited = true;
    bool Found = false;
    for (TConnectiveGraphNode* X : C->Neighbours) {
        if (X == P || P->HasNeighbour(X)) continue;
        if (X->Primitive->ObjectId == ePadObject) {
            if (X == To) Found = true;
        } else if (RouteSearch(X, C, To, List)) {
            Found = true;
        }
    }
    // Every pad-free route is explored, so a primitive on several routes is listed once.
    if (Found && std::find(List.begin(), List.end(), C->Primitive) == List.end()) List.push_back(C->Primitive);
    C->Visited = false;
    return Found;
}

// ---------------------------------------------------------------------------------------------
// Kept results.

namespace {
struct TKeptSubNets {
    const TBoard* Board = nullptr;
    bool IslandsDue = false;  // see TSubNetResults::Keep
    std::vector<std::vector<TPrimitive*>> SubNets;
    // The net's connection lines in child order, each with its fields then.
    std::vector<std::pair<const TPrimitive*, TConnectionFields>> Connections;
};
struct TKeptResults {
    std::uint64_t Clock = 0;  // the change clock they were kept at
    std::unordered_map<const TNet*, TKeptSubNets> Of[2];  // without, with the polygon pass
};
TKeptResults& KeptResults() {
    static TKeptResults Kept;
    return Kept;
}

void CollectConnections(const TNet& Net, std::vector<std::pair<const TPrimitive*, TConnectionFields>>& Into) {
    ForEachChildFetching(Net, [&](TPrimitive* C) {
        if (C->ObjectId == eConnectionObject)
            Into.emplace_back(C, static_cast<const TConnectionFields&>(*static_cast<const TConnection*>(C)));
    });
}

bool SameFields(const TConnectionFields& A, const TConnectionFields& B) {
    return std::memcmp(&A, &B, sizeof(TConnectionFields)) == 0;
}
}  // namespace

bool TSubNetResults::Find(const TNet& Net, bool PolygonPass, std::vector<std::vector<TPrimitive*>>& SubNets) {
    TKeptResults& Kept = KeptResults();
    if (Kept.Clock != ObjectChangeClock()) {
        Clear();
        return false;
    }
    // The topology map option puts every analysis in path mode, which edits the copper.
    if (!Net.Board || (GlobalSystemOptions && GlobalSystemOptions->UseTopologyMap)) return false;
    const auto It = Kept.Of[PolygonPass].find(&Net);
    if (It == Kept.Of[PolygonPass].end() || It->second.Board != Net.Board) return false;
    std::vector<std::pair<const TPrimitive*, TConnectionFields>> Now;
    Now.reserve(It->second.Connections.size());
    CollectConnections(Net, Now);
    const bool Same =
        std::equal(Now.begin(), Now.end(), It->second.Connections.begin(), It->second.Connections.end(),
                   [](const auto& A, const auto& B) { return A.first == B.first && SameFields(A.second, B.second); });
    if (!Same) return false;
    if (It->second.IslandsDue) {
        // The islands are numbered in place: their marks and numbers are no board change.
        TNetAnalyzer(const_cast<TNet*>(&Net)).NumberBoardPolygonRegions();
        It->second.IslandsDue = false;
    }
    SubNets = It->second.SubNets;
    return true;
}

void TSubNetResults::Keep(const TNet& Net, bool PolygonPass, const std::vector<std::vector<TPrimitive*>>& SubNets,
                          bool IslandsDue) {
    Keep(Net, PolygonPass, std::vector<std::vector<TPrimitive*>>(SubNets), IslandsDue);
}

void TSubNetResults::Keep(const TNet& Net, bool PolygonPass, std::vector<std::vector<TPrimitive*>>&& SubNets,
                          bool IslandsDue) {
    TKeptResults& Kept = KeptResults();
    if (Kept.Clock != ObjectChangeClock()) {
        Clear();
        Kept.Clock = ObjectChangeClock();
    }
    TKeptSubNets& Entry = Kept.Of[PolygonPass][&Net];
    Entry.Board = Net.Board;
    Entry.IslandsDue = IslandsDue;
    Entry.SubNets = std::move(SubNets);
    Entry.Connections.clear();
    CollectConnections(Net, Entry.Connections);
}

void TSubNetResults::Clear() {
    TKeptResults& Kept = KeptResults();
    for (auto& Map : Kept.Of) Map.clear();
}

// ---------------------------------------------------------------------------------------------
// Entry points.

void AnalyzeOneNet(TNet& Net) {
    ShowStatusText2("Analyzing " + Net.GetName() + "...");
    {
        TNetAnalyzer Analyzer(&Net);
        if (Net.Board && Analyzer.NetHasCopperPolygon()) {
            std::vector<std::vector<TPrimitive*>> SubNets;
            // A path-mode analysis edits the net's copper without events: its result is not
            // kept.
            if (Analyzer.AnalyzeWithSubNets(SubNets) && !Analyzer.PathMode && Analyzer.SameAsIslandPass)
                TSubNetResults::Keep(Net, true, std::move(SubNets), true);
        } else {
            Analyzer.Analyze();
        }
    }
    ShowStatusText2("");
}

}  // namespace trazelle
