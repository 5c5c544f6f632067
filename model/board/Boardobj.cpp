#include "model/board/Boardobj.h"

#include "model/base/ServerHelpers.h"
#include "model/base/SpatialStorage.h"
#include "model/base/TextValues.h"
#include "model/board/LayerStack.h"
#include "model/board/PlaneManager.h"
#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "model/groups/Netobj.h"
#include "model/primitives/ExactCast.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Prefetch.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/ScopeExit.h"
#include "services/autoroute/StrategyServices.h"
#include "services/rules/RuleObjectServices.h"
#include "services/server/BoardQueryServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/ViewServices.h"
#include "services/setup/BoardOptionsServices.h"
#include "services/setup/PreferenceServices.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>

namespace trazelle {

namespace {

constexpr Coord MilUnits = 10000;
constexpr Integer RoomRuleKind = 22;

// Walks one list from its head; Proc may not unlink the object it is given.
template <class F>
void WalkList(TPrimitive* Head, F&& Proc) {
    for (TPrimitive* P = Head; P; P = P->Next) Proc(P);
}

// Whether the owner services' add of a run's members to Net is TNet::AddMembers of the run:
// the groups' own services and a net of the class itself.
bool NetTakesRunAtOnce(TOwnerServices& Owners, const TPrimitive& Net) {
    return typeid(Owners) == typeid(TGroupOwnerServices) && IsExactly<TNet>(Net);
}

}  // namespace

Integer RuleKindOfObject(const TPrimitive& Object) {
    if (Object.ObjectId != eRuleObject) return -1;
    const Integer K = Integer(Object.GetObjectKind()) - eFirstRuleKind;
    return K >= 0 && K < RuleKindCount ? K : -1;
}

// ---------------------------------------------------------------------------------------------
// Life.

TBoard::TBoard(TBoardDocument* ADocument) : Document(ADocument) {
    ObjectId = eBoardObject;
    for (Integer L = 1; L < LayerCount; ++L) SpatialIndex[L] = std::make_unique<TContainer>(skQuadTree);
    for (auto& List : RuleLists) List = std::make_unique<TContainer>(skArray);
    LayerStack = std::make_unique<TLayerStack>(this);
    DrillPairs = std::make_unique<TLayerPairList>(this);
    MechanicalPairs = std::make_unique<TMechanicalLayerPairs>();
    Selection = std::make_unique<TSelectedObjects>(this);
    SelectionHistory = std::make_unique<TSelectionHistory>(this);
    Sheet = std::make_unique<TPCBSheet>(this);
    PlaneManager = std::make_unique<TPlaneManager>(*this);
    OptionsOwner = BoardOptionsServices().CreateBoardOptionsList(Options);
    SetDefaults();
}

TBoard::~TBoard() {
    DeferredSpatialObjects.clear();
    SpatialFilingDeferrals = 0;
    ForgetSuppressedBoard(this);
    RuleObjectServices().ForgetBoard(*this);
    // The members are about to be freed: nothing is deselected or recorded on the way.
    SelectionHistory->Recording = false;
    Selection->ForgetAll();
    LayerStack.reset();
    DrillPairs.reset();  // frees each pair with the list
    MechanicalPairs.reset();
    // Every indexed object is freed just below: the indexes go without unfiling each one.
    for (auto& Index : SpatialIndex) {
        if (Index && Index->GetStorage()) Index->GetStorage()->Abandon();
        Index.reset();
    }
    for (auto& List : RuleLists) List->Clear();
    FreeAllPrimitives();
    SetAutorouterStrategy(nullptr);
    // The outline, sheet, selection, plane manager and option records go after the members, in
    // the reverse order of their declaration (the members' plane outlines name the outline).
}

void TBoard::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    Image.Put(static_cast<const TBoardFields&>(*this));
}

void TBoard::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TBoardFields&>(*this), Pos);
}

void TBoard::SetDefaults() {
    TPrimitive::SetDefaults();
    Layer = eNoLayer;
    Vias = Components = Nets = Coordinates = Dimensions = Classes = Rules = nullptr;
    BoardViolations = Embeddeds = FromTos = nullptr;
    Tracks.fill(nullptr);
    Arcs.fill(nullptr);
    Fills.fill(nullptr);
    Texts.fill(nullptr);
    Pads.fill(nullptr);
    Polygons.fill(nullptr);
    Modified = false;
    ExtentX1 = ExtentX2 = ExtentY1 = ExtentY2 = 0;
    OriginX = OriginY = 0;
    DisplayUnit = 1;
    GridUnit = 1;
    BigGridStyle = 1;
    GridStyle = 1;
    BigVisibleGridSize = 1000.0 * MilUnits;
    VisibleGridSize = 20.0 * MilUnits;
    SnapGridSize = SnapGridSizeX = SnapGridSizeY = 20.0 * MilUnits;
    TrackGridSize = ViaGridSize = 20.0 * MilUnits;
    ComponentGridSize = ComponentGridSizeX = ComponentGridSizeY = 20.0 * MilUnits;
    for (int I = 0; I < PlaceMarkerCount; ++I) PlaceMarkerX[I] = PlaceMarkerY[I] = -1;
    DotGrid = false;
    ElectricalGridRange = 8 * MilUnits;
    ElectricalGridEnabled = true;
    Loaded = false;
    AnchorHighlight = nullptr;
    AnchorHighlightIndex = 0;
    DisabledObjectEditing = false;
    // The plane net names and the mechanical-enabled flag of Mechanical1 live in the layer
    // objects.
    if (LayerStack) {
        for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L)
            LayerStack->GetPlane(L)->SetNetName(std::string(NoNetName));
        LayerStack->GetLayerObject(eMechanical1)->MechanicalEnabled = true;
    }
    if (Document) FileHeader = GetDocumentKind() == 1 ? "PCB 5.0 Library File" : "PCB 5.0 Binary File";
}

// ---------------------------------------------------------------------------------------------
// Lists.

TPrimitive** TBoard::ListHeadFor(TObjectId Id, TLayer ALayer) {
    const bool OnLayer = ALayer >= 1 && ALayer < LayerCount;
    switch (Id) {
        case eArcObject: return OnLayer ? &Arcs[ALayer] : nullptr;
        case ePadObject: return OnLayer ? &Pads[ALayer] : nullptr;
        case eViaObject: return &Vias;
        case eTrackObject: return OnLayer ? &Tracks[ALayer] : nullptr;
        case eTextObject: return OnLayer ? &Texts[ALayer] : nullptr;
        case eFillObject: return OnLayer ? &Fills[ALayer] : nullptr;
        case eConnectionObject: return &Tracks[0];
        case eNetObject: return &Nets;
        case eComponentObject: return &Components;
        case ePolyObject: return OnLayer ? &Polygons[ALayer] : nullptr;
        case eDimensionObject: return &Dimensions;
        case eCoordinateObject: return &Coordinates;
        case eClassObject: return &Classes;
        case eRuleObject: return &Rules;
        case eFromToObject: return &FromTos;
        case eViolationObject: return &BoardViolations;
        case eEmbeddedObject: return &Embeddeds;
        default: return nullptr;
    }
}

void TBoard::NoteListStart(TPrimitive** Head) {
    const std::uint64_t Suspension = SuspensionNumber();
    if (ListStartsOf != Suspension) ListStarts.clear(), ListStartsOf = Suspension;
    // A load links runs of one list: the last noted is asked first.
    if (!ListStarts.empty() && ListStarts.back().Head == Head) return;
    for (const TListStart& S : ListStarts)
        if (S.Head == Head) return;
    ListStarts.push_back({Head, *Head});
}

std::vector<TBoard::TListStart> TBoard::TakeListStarts(std::uint64_t Suspension) {
    std::vector<TListStart> Starts;
    if (ListStartsOf == Suspension) Starts.swap(ListStarts);
    ListStarts.clear();
    return Starts;
}

void TBoard::LinkPrimitive(TPrimitive* Object) {
    if (!Object) return;
    Object->Prev = nullptr;
    if (TPrimitive** Head = ListHeadFor(Object->ObjectId, Object->Layer)) {
        if (AreEventsSuspended()) NoteListStart(Head);
        if (*Head) (*Head)->Prev = Object;
        Object->Next = *Head;
        *Head = Object;
        if (TContainer* Kind = GetRuleList(RuleKindOfObject(*Object))) {
            static_cast<TOWCollection*>(Kind->GetStorage())->InsertAt(0, Object);
        }
    }
    Object->Validate();
}

void TBoard::JoinWaitingObject(TPrimitive* Object, TPrimitive* After) {
    if (!Object || Object == this || Object->GetInBoard()) return;
    TPrimitive** Head = ListHeadFor(Object->ObjectId, Object->Layer);
    if (!Head) return;
    Object->SetBoard(this);
    Object->SetInBoard(true);
    if (After && After != Object && After->GetInBoard() && After->Board == this) {
        Object->Prev = After;
        Object->Next = After->Next;
        if (After->Next) After->Next->Prev = Object;
        After->Next = Object;
    } else {
        Object->Prev = nullptr;
        Object->Next = *Head;
        if (*Head) (*Head)->Prev = Object;
        *Head = Object;
    }
    AddToSpatialIndex(Object);
    Object->Validate();
}

void TBoard::UnlinkPrimitive(TPrimitive* Object) {
    if (!Object) return;
    if (!Object->Prev) {
        // The object heads its list: find the head that names it (every layer's head of a
        // per-layer kind, since the object's layer may have changed since it was linked).
        std::array<TPrimitive*, LayerCount>* PerLayer = nullptr;
        switch (Object->ObjectId) {
            case eArcObject: PerLayer = &Arcs; break;
            case ePadObject: PerLayer = &Pads; break;
            case eTrackObject: PerLayer = &Tracks; break;
            case eTextObject: PerLayer = &Texts; break;
            case eFillObject: PerLayer = &Fills; break;
            case ePolyObject: PerLayer = &Polygons; break;
            default: break;
        }
        if (PerLayer) {
            for (Integer L = 1; L < LayerCount; ++L)
                if ((*PerLayer)[L] == Object) (*PerLayer)[L] = Object->Next;
        } else if (TPrimitive** Head = ListHeadFor(Object->ObjectId, Object->Layer)) {
            if (*Head == Object) *Head = Object->Next;
        }
    }
    if (Object->Prev) Object->Prev->Next = Object->Next;
    if (Object->Next) Object->Next->Prev = Object->Prev;
    // The object keeps its own links, so that a walk standing on it goes on.
    if (TContainer* Kind = GetRuleList(RuleKindOfObject(*Object))) Kind->Remove(Object);
}

void TBoard::RelinkPrimitive(TPrimitive* Object) {
    if (!Object || !Object->GetInBoard() || Object->Board != this) return;
    // A rule's place in its kind's list is its priority: linking puts it first, so it is put
    // back where it stood (a relink of every rule would otherwise reverse the priorities).
    TContainer* Kind = GetRuleList(RuleKindOfObject(*Object));
    const Integer Place = Kind ? Kind->IndexOf(Object) : -1;
    UnlinkPrimitive(Object);
    LinkPrimitive(Object);
    if (Place > 0 && Kind->IndexOf(Object) == 0) {
        auto* Storage = static_cast<TOWCollection*>(Kind->GetStorage());
        Kind->Remove(Object);
        Storage->InsertAt(Place, Object);
    }
}

// ---------------------------------------------------------------------------------------------
// Spatial index.

bool TBoard::IsSpatiallyIndexed(const TPrimitive& Object) {
    return IsSpatialKindId(Object.ObjectId) || RuleKindOfObject(Object) == RoomRuleKind;
}

TContainer* TBoard::GetSpatialIndex(Integer ALayer) const {
    if (FilingWalk) FileRestOfWalk();
    if (!DeferredSpatialObjects.empty()) FileDeferredObjects();
    return ALayer >= 1 && ALayer < LayerCount ? SpatialIndex[ALayer].get() : nullptr;
}

void TBoard::AddToSpatialIndex(TPrimitive* Object) {
    if (!Object || !IsSpatiallyIndexed(*Object)) return;
    if (SpatialFilingDeferrals > 0) {
        if (Object->Layer >= 1 && Object->Layer < LayerCount) DeferredSpatialObjects.push_back(Object);
        return;
    }
    if (TContainer* Index = GetSpatialIndex(Object->Layer)) Index->Add(Object);
}

namespace {

// The bytes of an object beyond its common part, for the kinds of the area indexes whose box
// reads their own fields.
void PrefetchObjectRest(const TPrimitive* Object) {
    std::size_t Size = 0;
    switch (Object->ObjectId) {
        case eArcObject: Size = sizeof(TArc); break;
        case ePadObject: Size = sizeof(TPad); break;
        case eViaObject: Size = sizeof(TVia); break;
        case eTrackObject: Size = sizeof(TTrack); break;
        case eTextObject: Size = sizeof(TText); break;
        case eFillObject: Size = sizeof(TFill); break;
        default: return;
    }
    PrefetchBytes(reinterpret_cast<const char*>(Object) + sizeof(TPrimitive), Size - sizeof(TPrimitive));
}

}  // namespace

void TBoard::FileDeferredObjects() const {
    // Taken first: a box worked out here may ask a query of its own.
    std::vector<TPrimitive*> Objects;
    Objects.swap(DeferredSpatialObjects);
    DeferredListHoldsAllPadsAndVias = false;
    FileInOrder(Objects, false);
}

std::size_t TBoard::FileInOrder(const std::vector<TPrimitive*>& Objects, bool PadViaValues) const {
    // The objects lie scattered in memory: the common part of the one some places ahead is
    // fetched while the current one is filed, and of one half as far ahead, whose common part
    // (and kind) has arrived by then, the rest of the object its box is worked out from (all
    // of a pad or via, which the values fetched read too).
    constexpr std::size_t Ahead = 8;
    const std::size_t N = Objects.size();
    for (std::size_t I = 0; I < N; ++I) {
        if (I + 2 * Ahead < N) PrefetchPrimitive(Objects[I + 2 * Ahead]);
        if (I + Ahead < N) PrefetchObjectRest(Objects[I + Ahead]);
        TPrimitive* P = Objects[I];
        if (!P->GetInBoard() || P->Board != this) continue;
        if (PadViaValues && ReachedByPadViaRebuild(*P)) {
            FilingWalk = &Objects;
            FilingWalkRest = I;
            FetchPadViaValues(*P);
            const bool Filed = FilingWalk == nullptr;
            FilingWalk = nullptr;
            if (Filed) return I;
        }
        if (P->Layer >= 1 && P->Layer < LayerCount) SpatialIndex[P->Layer]->Add(P);
    }
    return N;
}

void TBoard::FileRestOfWalk() const {
    const std::vector<TPrimitive*>& Objects = *FilingWalk;
    FilingWalk = nullptr;
    for (std::size_t I = FilingWalkRest; I < Objects.size(); ++I) {
        TPrimitive* P = Objects[I];
        if (P->GetInBoard() && P->Board == this && P->Layer >= 1 && P->Layer < LayerCount)
            SpatialIndex[P->Layer]->Add(P);
    }
}

void TBoard::BeginDeferredSpatialFiling() {
    if (SpatialFilingDeferrals++ != 0) return;
    DeferredSpatialObjects.clear();
    DeferredListHoldsAllPadsAndVias =
        !Vias && std::all_of(Pads.begin(), Pads.end(), [](const TPrimitive* Head) { return !Head; });
}

void TBoard::ReserveDeferredSpatialFiling(std::size_t Count) {
    if (SpatialFilingDeferrals > 0) DeferredSpatialObjects.reserve(DeferredSpatialObjects.size() + Count);
}

void TBoard::EndDeferredSpatialFiling() {
    if (SpatialFilingDeferrals == 0 || --SpatialFilingDeferrals > 0) return;
    FileDeferredObjects();
}

void TBoard::RemoveFromSpatialIndex(TPrimitive* Object) {
    if (!Object || !IsSpatiallyIndexed(*Object)) return;
    RemoveFromIndexOf(Object, Object->Layer);
}

void TBoard::RemoveFromIndexOf(TPrimitive* Object, Integer ALayer) {
    if (TContainer* Index = GetSpatialIndex(ALayer)) Index->Remove(Object);
    // An object whose layer changed without a reindex still sits in the tree of its old layer;
    // leaving it there would keep a stale entry for a freed object.
    for (Integer L = 1; Object->SpatialNode && L < LayerCount; ++L)
        if (L != ALayer) SpatialIndex[L]->Remove(Object);
}

void TBoard::ReindexAfterLayerChange(TPrimitive* Object) {
    if (!Object || !Object->GetInBoard() || Object->Board != this || !IsSpatiallyIndexed(*Object)) return;
    TPrimitiveFields Old;
    const TLayer OldLayer = Object->GetSnapshotFields(Old) ? Old.Layer : Object->Layer;
    RemoveFromIndexOf(Object, OldLayer);
    if (TContainer* Index = GetSpatialIndex(Object->Layer)) Index->Add(Object);
}

void TBoard::RebuildSpatialIndexes(const std::vector<TPrimitive*>& Members, const std::vector<TPrimitive*>* Unfiled) {
    // What the indexes hold and the members, in that order; an object met again (every member
    // the indexes hold, a stale entry under an old layer) is filed once, where first met.
    std::vector<TPrimitive*> Items;
    Items.reserve(Members.size());
    const auto Kept = [this](const TPrimitive* P) {
        return P && P->GetInBoard() && P->Board == this && IsSpatiallyIndexed(*P);
    };
    const auto Take = [&](TPrimitive* P) {
        if (Kept(P)) Items.push_back(P);
    };
    // After a load every object already lies where it belongs (its box has not changed since
    // it was filed): each tree then takes its objects back in its own walk order where it
    // holds them, which is what the rebuild below makes of it, without the walk, the clear
    // and the filing of every object again.
    std::vector<TQuadTree*> Trees;
    for (Integer L = 1; L < LayerCount; ++L)
        if (TContainer* Index = SpatialIndex[L].get();
            Index && Index->GetStorageKind() == skQuadTree && Index->GetStorage())
            Trees.push_back(static_cast<TQuadTree*>(Index->GetStorage()));
    if (!FilingWalk && DeferredSpatialObjects.empty() && Trees.size() == LayerCount - 1 &&
        TQuadTree::RefileInPlace(Trees, [&Kept](const TContainedObject& O, std::size_t Tree) {
            const auto* P = static_cast<const TPrimitive*>(&O);
            return Kept(P) && P->Layer == static_cast<TLayer>(Tree + 1);
        })) {
        // The members lie all over memory: the one some places ahead is fetched meanwhile (far
        // ahead, as a visit is short).
        const std::vector<TPrimitive*>& Left = Unfiled ? *Unfiled : Members;
        constexpr std::size_t Ahead = 16;
        for (std::size_t I = 0; I < Left.size(); ++I) {
            if (I + Ahead < Left.size() && Left[I + Ahead]) PrefetchPrimitive(Left[I + Ahead]);
            if (TPrimitive* P = Left[I]; Kept(P) && !P->SpatialNode)
                if (TContainer* Index = GetSpatialIndex(P->Layer)) Index->Add(P);
        }
        return;
    }
    for (Integer L = 1; L < LayerCount; ++L) {
        TContainerIterator It(SpatialIndex[L].get());
        for (TContainedObject* O = It.First(); O; O = It.Next()) Take(static_cast<TPrimitive*>(O));
    }
    for (TPrimitive* P : Members) Take(P);
    // Clearing drops every object's node, stale entries under an old layer included, so an
    // object that has a node again was filed by this rebuild: its node marks it as seen.
    for (Integer L = 1; L < LayerCount; ++L) SpatialIndex[L]->Clear();
    for (TPrimitive* P : Items)
        if (!P->SpatialNode)
            if (TContainer* Index = GetSpatialIndex(P->Layer)) Index->Add(P);
}

// ---------------------------------------------------------------------------------------------
// Membership.

namespace {

// TakeMembershipSnapshot of each object of a run joined in whole steps, whose classes (plain
// tracks, arcs and connection lines) keep the primitive's own memberships: read without a call
// through the object's table.
void AppendPlainSnapshots(std::span<TPrimitive* const> Run, std::vector<TPrimitiveMembership>& Added) {
    for (TPrimitive* P : Run) {
        TPrimitiveMembership& M = Added.emplace_back();
        M.Primitive = P;
        M.InNet = P->TPrimitive::GetInNet();
        M.InComponent = P->TPrimitive::GetInComponent();
        M.InPolygon = P->TPrimitive::GetInPolygon();
        M.InDimension = P->TPrimitive::GetInDimension();
        M.InCoordinate = P->TPrimitive::GetInCoordinate();
    }
}

// Files a run of objects of one layer in that layer's area index, as an Add of each in turn.
void AddRunToIndex(TContainer& Index, std::span<TPrimitive* const> Run) {
    constexpr std::size_t Chunk = 256;
    TContainedObject* Items[Chunk];
    for (std::size_t I = 0; I < Run.size(); I += Chunk) {
        const std::size_t N = std::min(Chunk, Run.size() - I);
        for (std::size_t K = 0; K < N; ++K) Items[K] = Run[I + K];
        AddEach(Index, {Items, N});
    }
}

}  // namespace

TPrimitiveMembership TBoard::TakeMembershipSnapshot(TPrimitive* Object) {
    TPrimitiveMembership M;
    M.Primitive = Object;
    M.InNet = Object->GetInNet();
    M.InComponent = Object->GetInComponent();
    M.InPolygon = Object->GetInPolygon();
    M.InDimension = Object->GetInDimension();
    M.InCoordinate = Object->GetInCoordinate();
    return M;
}

void TBoard::SendMembershipEvents(TPrimitive* Object, TPrimitiveMembership& Snapshot) {
    DispatchPCBEvent(this, nullptr, TPCBEventCode::PrimitiveAddedOrRemoved, Object);
    DispatchPCBEvent(this, nullptr, TPCBEventCode::PrimitiveAddedOrRemovedDetail, &Snapshot);
}

namespace {

// Whether the object's check only puts its own fields in order (a track's ends, an arc's angles
// and end points, a fill's corners and rotation, a pad's rotation; a via has none), so that a
// second check of unchanged fields gives them as they are. A text's check lays out its extent
// from more than its fields, and classes made from these may check more.
bool ValidatesOwnFieldsOnly(const TPrimitive& Object) {
    switch (Object.ObjectId) {
        case eArcObject: return IsExactly<TArc>(Object);
        case eTrackObject: return IsExactly<TTrack>(Object);
        case eFillObject: return IsExactly<TFill>(Object);
        case ePadObject: return IsExactly<TPad>(Object);
        case eViaObject: return IsExactly<TVia>(Object);
        default: return false;
    }
}

}  // namespace

void TBoard::AddPrimitive(TPrimitive* Object) { AddObject(Object, true); }

void TBoard::AddReadPrimitive(TPrimitive* Object) {
    const bool Read = Object && Object->Board == this;
    // A group's own attachment only offers its members to the board.
    const bool MembersOffered = Read && (Object->ObjectId == eNetObject || Object->ObjectId == ePolyObject);
    AddObject(Object, !Read, MembersOffered ? TOwnerJoin::Nothing : TOwnerJoin::OwnersAndLayers);
}

void TBoard::AddReadMember(TPrimitive* Object) { AddObject(Object, true, TOwnerJoin::LayersOnly); }

void TBoard::AddObject(TPrimitive* Object, bool SetBoards, TOwnerJoin Join) {
    if (!JoinObject(Object, SetBoards, Join)) return;
    // The memberships are read only for a delivery: an event dropped while events are
    // suspended (as during a load) or sent with no router is counted without its data.
    if (AreEventsSuspended()) {
        NoteDroppedMembershipEvents(this, Object);
        return;
    }
    TPrimitiveMembership Snapshot;
    if (EventRouter()) Snapshot = TakeMembershipSnapshot(Object);
    SendMembershipEvents(Object, Snapshot);
}

void TBoard::AddPrimitives(std::span<TPrimitive* const> Objects) {
    if (!AdditionsGoAsOneBatch()) {
        for (TPrimitive* P : Objects) AddPrimitive(P);
        return;
    }
    // Taken out while the batch is told: a robot that adds a batch of its own meanwhile gets an
    // empty list of its own.
    std::vector<TPrimitiveMembership> Added = std::move(BatchSnapshots);
    BatchSnapshots = {};
    Added.clear();
    Added.reserve(Objects.size());
    // A poured track's or arc's join, as JoinObject does it, touches the piece, the board's list of
    // its kind on its layer, that layer's area index, its net's children and its layer's use, and
    // reads no other piece: a run of pieces of one polygon, net and layer goes through each step as
    // a whole, each list, tree and net taking the pieces in the order the joins one by one give
    // them, which leaves the same state. The pieces are of the classes themselves (their flags,
    // memberships and layer attachment the primitive's own) and are their polygon's children
    // already, so that their polygon's add is asked as each one's own join asks it and takes
    // nothing; they belong to no component, coordinate or dimension. A track or arc checks only its
    // own fields, which LinkPrimitive's check has done, and the first piece's attachment brings in
    // the layer and marks it used for all of them.
    const auto JoinPourPieces = [this, &Added](std::span<TPrimitive* const> Run) -> std::size_t {
        TPrimitive* const First = Run.empty() ? nullptr : Run.front();
        const auto PlainPiece = [](const TPrimitive* P) {
            return (P->ObjectId == eTrackObject && IsExactly<TTrack>(*P)) ||
                   (P->ObjectId == eArcObject && IsExactly<TArc>(*P));
        };
        if (!First || !PlainPiece(First)) return 0;
        if (FilingWalk || !DeferredSpatialObjects.empty() || SpatialFilingDeferrals > 0) return 0;
        if (Document && GetDocumentKind() == 1 && !Document->IsFootprintTransferring()) return 0;
        void* const PolyLink = First->Polygon;
        void* const NetLink = First->Net;
        const TLayer PieceLayer = First->Layer;
        if (!IsObjectReference(PolyLink) || PieceLayer < 1 || PieceLayer >= LayerCount) return 0;
        const auto Fits = [&](const TPrimitive* P) {
            return P && PlainPiece(P) && !P->TPrimitive::GetInBoard() && P->TPrimitive::GetInPolygon() &&
                   !(P->ObjectId == eTrackObject && static_cast<const TTrack*>(P)->TTrack::IsDegenerate()) &&
                   P->Polygon == PolyLink && P->Net == NetLink && P->Layer == PieceLayer && !P->Component &&
                   !P->Coordinate && !P->Dimension;
        };
        // The run ends before an object that does not fit, or one met twice (in the board by then).
        std::size_t Count = 0;
        for (; Count < Run.size() && Fits(Run[Count]); ++Count) {
            Run[Count]->TPrimitive::SetBoard(this);
            Run[Count]->TPrimitive::SetInBoard(true);
        }
        if (Count == 0) return 0;
        const std::span<TPrimitive* const> Pieces = Run.first(Count);
        // Tracks and arcs have lists of their own on each layer; a run may hold both.
        const auto Link = [](TPrimitive* P, TPrimitive** Head) {
            P->Prev = nullptr;
            if (*Head) (*Head)->Prev = P;
            P->Next = *Head;
            *Head = P;
            P->Validate();
        };
        TPrimitive** const TrackHead = &Tracks[PieceLayer];
        TPrimitive** const ArcHead = &Arcs[PieceLayer];
        if (AreEventsSuspended())
            for (TPrimitive* P : Pieces) NoteListStart(P->ObjectId == eTrackObject ? TrackHead : ArcHead);
        for (TPrimitive* P : Pieces) Link(P, P->ObjectId == eTrackObject ? TrackHead : ArcHead);
        if (TContainer* Index = GetSpatialIndex(PieceLayer)) AddRunToIndex(*Index, Pieces);
        TOwnerServices& Owners = OwnerServices();
        TPrimitive* const Polygon = Owners.AsPrimitive(TOwnerKind::Polygon, PolyLink);
        // With the groups' own owner services, a polygon of the class itself takes nothing from
        // the add of a piece that is in a polygon (its add returns at once), as every piece of
        // the run is: the polygon's adds are left out.
        const bool ToPolygon = Polygon && Polygon->GetInBoard() &&
                               !(typeid(Owners) == typeid(TGroupOwnerServices) && IsExactly<TPoly>(*Polygon));
        TPrimitive* const Net = IsObjectReference(NetLink) ? Owners.AsPrimitive(TOwnerKind::Net, NetLink) : nullptr;
        const bool ToNet = Net && Net->GetInBoard();
        if (ToNet && !ToPolygon && NetTakesRunAtOnce(Owners, *Net))
            static_cast<TNet*>(Net)->AddMembers(Pieces);
        else if (ToPolygon || ToNet)
            for (TPrimitive* P : Pieces) {
                if (ToPolygon) Owners.AddToOwner(TOwnerKind::Polygon, PolyLink, P);
                if (ToNet) Owners.AddToOwner(TOwnerKind::Net, NetLink, P);
            }
        First->TPrimitive::AttachToLayers();
        AppendPlainSnapshots(Pieces, Added);
        return Count;
    };
    for (std::size_t I = 0; I < Objects.size();) {
        if (const std::size_t Lines = JoinConnectionLines(Objects.subspan(I), Added)) {
            I += Lines;
            continue;
        }
        if (const std::size_t Pieces = JoinPourPieces(Objects.subspan(I))) {
            I += Pieces;
            continue;
        }
        TPrimitive* P = Objects[I++];
        if (JoinObject(P, true, TOwnerJoin::OwnersAndLayers)) Added.push_back(TakeMembershipSnapshot(P));
    }
    DispatchPCBAdditions(this, Added);
    if (Added.capacity() > BatchSnapshots.capacity()) {
        Added.clear();
        BatchSnapshots = std::move(Added);
    }
}

// A connection line's join touches the line, the board's list of lines, the area index of its
// layer, its net's children and its layer's use, and reads no other line: a run of lines goes
// through each step of JoinObject as a whole, each list, tree and net taking the lines in the
// order the joins one by one give them, which leaves the same state. The lines are of the class
// itself, so that their flags and checks are the primitive's own (called without the virtual
// dispatch): a line's Validate checks nothing, and every line meets the same layer, which the
// first one's attachment brings in and marks used for all of them.
std::size_t TBoard::JoinConnectionLines(std::span<TPrimitive* const> Objects,
                                        std::vector<TPrimitiveMembership>& Added) {
    TPrimitive* const First = Objects.empty() ? nullptr : Objects.front();
    if (!First || First->ObjectId != eConnectionObject || !IsExactly<TConnection>(*First)) return 0;
    // A filing waiting or deferred, or a footprint to keep in step, goes object by object.
    if (FilingWalk || !DeferredSpatialObjects.empty() || SpatialFilingDeferrals > 0) return 0;
    if (Document && GetDocumentKind() == 1 && !Document->IsFootprintTransferring()) return 0;
    void* const NetLink = First->Net;
    const TLayer LineLayer = First->Layer;
    const auto Fits = [&](const TPrimitive* P) {
        return P && P->ObjectId == eConnectionObject && IsExactly<TConnection>(*P) && !P->TPrimitive::GetInBoard() &&
               !static_cast<const TConnection*>(P)->TConnection::IsDegenerate() && P->Net == NetLink &&
               P->Layer == LineLayer && !P->Component && !P->Polygon && !P->Coordinate && !P->Dimension;
    };
    // The run ends before an object that does not fit, or one met twice (in the board by then).
    std::size_t Count = 0;
    for (; Count < Objects.size() && Fits(Objects[Count]); ++Count) {
        Objects[Count]->TPrimitive::SetBoard(this);
        Objects[Count]->TPrimitive::SetInBoard(true);
    }
    const std::span<TPrimitive* const> Lines = Objects.first(Count);
    if (TPrimitive** Head = ListHeadFor(eConnectionObject, LineLayer)) {
        if (AreEventsSuspended()) NoteListStart(Head);
        for (TPrimitive* P : Lines) {
            P->Prev = nullptr;
            if (*Head) (*Head)->Prev = P;
            P->Next = *Head;
            *Head = P;
        }
    }
    if (IsSpatiallyIndexed(*First))
        if (TContainer* Index = GetSpatialIndex(LineLayer)) AddRunToIndex(*Index, Lines);
    TOwnerServices& Owners = OwnerServices();
    if (TPrimitive* Owner = IsObjectReference(NetLink) ? Owners.AsPrimitive(TOwnerKind::Net, NetLink) : nullptr;
        Owner && Owner->GetInBoard()) {
        if (NetTakesRunAtOnce(Owners, *Owner))
            static_cast<TNet*>(Owner)->AddMembers(Lines);
        else
            for (TPrimitive* P : Lines) Owners.AddToOwner(TOwnerKind::Net, NetLink, P);
    }
    First->TPrimitive::AttachToLayers();
    AppendPlainSnapshots(Lines, Added);
    return Count;
}

bool TBoard::JoinObject(TPrimitive* Object, bool SetBoards, TOwnerJoin Join) {
    if (!Object || Object == this || Object->IsDegenerate() || Object->GetInBoard()) return false;
    if (SetBoards) Object->SetBoard(this);
    Object->SetInBoard(true);
    LinkPrimitive(Object);
    AddToSpatialIndex(Object);
    if (Join == TOwnerJoin::OwnersAndLayers)
        Object->AttachToOwners();
    else if (Join == TOwnerJoin::LayersOnly)
        Object->AttachToLayers();
    const bool ToFootprint = Document && GetDocumentKind() == 1 && !Document->IsFootprintTransferring();
    if (ToFootprint) Document->AddToCurrentFootprint(Object);
    // Joining the area index and the owners leaves the object's own fields alone; an object
    // whose check only puts those fields in order was checked as it was linked.
    if (ToFootprint || !ValidatesOwnFieldsOnly(*Object)) Object->Validate();
    return true;
}

void TBoard::RemovePrimitive(TPrimitive* Object) {
    if (!Object || !Object->GetInBoard() || Object->Board != this) return;
    TPrimitiveMembership Snapshot = TakeMembershipSnapshot(Object);
    LeaveBoard(Object, true);
    SendMembershipEvents(Object, Snapshot);
}

void TBoard::LeaveBoard(TPrimitive* Object, bool LeaveIndex) {
    Object->SetInBoard(false);
    Object->DetachFromOwners();
    UnlinkPrimitive(Object);
    if (LeaveIndex) RemoveFromSpatialIndex(Object);
    if (Document && GetDocumentKind() == 1 && !Document->IsFootprintTransferring())
        Document->RemoveFromCurrentFootprint(Object);
}

namespace {

// Whether the object's removal sends no events of its own: a track, arc or fill leaves its
// owners' lists and frees its violations (each removed with its events) in its detach, so one
// with violations does not qualify. Groups take their children off with theirs.
bool RemovesSilently(const TPrimitive& Object) {
    switch (Object.ObjectId) {
        case eArcObject:
        case eTrackObject:
        case eFillObject: return !Object.Violations || Object.Violations->Count() == 0;
        default: return false;
    }
}

}  // namespace

void TBoard::RemovePrimitives(std::span<TPrimitive* const> Objects, TRemovalHooks* Hooks) {
    auto OneByOne = [this, Hooks](TPrimitive* P, std::size_t I) {
        if (Hooks) Hooks->Leaving(I);
        // Told as soon as the robots were (also when one of them threw).
        const auto Told = platform::ScopeExit([Hooks, I] {
            if (Hooks) Hooks->Told(I);
        });
        RemovePrimitive(P);
    };
    const bool Library = Document && GetDocumentKind() == 1;
    if (!AdditionsGoAsOneBatch() || Library) {
        for (std::size_t I = 0; I < Objects.size(); ++I)
            if (TPrimitive* P = Objects[I]; P && P->GetInBoard() && P->Board == this) OneByOne(P, I);
        return;
    }
    // A few dozen objects at a time: each robot takes them while its code and state stay in
    // the caches, and the objects stay in the first-level cache from one robot to the next
    // (batches of 256 pour pieces doubled its misses).
    constexpr std::size_t BatchSize = 32;
    std::vector<TPrimitiveMembership> Removed;
    std::vector<std::size_t> Indexes;
    Removed.reserve(std::min(BatchSize, Objects.size()));
    Indexes.reserve(Removed.capacity());
    // The batches' objects leave the area index together, before an object that leaves one by
    // one and at the end: no robot's handler of a removal reads the index, and a node's tree
    // then gives up all its objects in one pass (a whole-board pour's pieces crowd the upper
    // nodes).
    std::vector<TPrimitive*> Filed;
    auto Unfile = [&] {
        if (Filed.empty()) return;
        const auto Done = platform::ScopeExit([&] { Filed.clear(); });
        RemoveFromSpatialIndexes(Filed);
    };
    auto Tell = [&] {
        if (Removed.empty()) return;
        const auto Told = platform::ScopeExit([&] {
            if (Hooks)
                for (std::size_t I : Indexes) Hooks->Told(I);
            Removed.clear();
            Indexes.clear();
        });
        DispatchPCBRemovals(this, Removed);
    };
    try {
        for (std::size_t I = 0; I < Objects.size(); ++I) {
            TPrimitive* P = Objects[I];
            if (!P || !P->GetInBoard() || P->Board != this) continue;
            if (!RemovesSilently(*P)) {
                Tell();
                Unfile();
                OneByOne(P, I);
                continue;
            }
            if (Hooks) Hooks->Leaving(I);
            Removed.push_back(TakeMembershipSnapshot(P));
            Indexes.push_back(I);
            LeaveBoard(P, false);
            if (IsSpatiallyIndexed(*P)) Filed.push_back(P);
            if (Removed.size() == BatchSize) Tell();
        }
    } catch (...) {
        // The objects already off the board are told of and leave the index before the failure
        // goes on; the failure is the one the caller hears of.
        try {
            Tell();
        } catch (...) {}
        Unfile();
        throw;
    }
    Tell();
    Unfile();
}

void TBoard::RemoveFromSpatialIndexes(std::span<TPrimitive* const> Objects) {
    // Each run of one layer leaves that layer's index at once; an object still filed after
    // that (in another layer's tree, its layer changed without a reindex) is then sought in
    // every other layer, as RemoveFromIndexOf seeks it.
    std::vector<TContainedObject*> Run;
    for (std::size_t I = 0; I < Objects.size();) {
        const TLayer Layer = Objects[I]->Layer;
        std::size_t End = I;
        while (End < Objects.size() && Objects[End]->Layer == Layer) ++End;
        TContainer* Index = GetSpatialIndex(Layer);
        if (Index && Index->GetStorageKind() == skQuadTree && Index->GetStorage()) {
            Run.assign(Objects.begin() + static_cast<std::ptrdiff_t>(I),
                       Objects.begin() + static_cast<std::ptrdiff_t>(End));
            static_cast<TQuadTree*>(Index->GetStorage())->RemoveMany(Run);
        } else if (Index) {
            for (std::size_t K = I; K < End; ++K) Index->Remove(Objects[K]);
        }
        I = End;
    }
    for (TPrimitive* P : Objects)
        if (P->SpatialNode) RemoveFromIndexOf(P, P->Layer);
}

void TBoard::FreeViolationsOf(TPrimitive* Object) {
    if (!Object || !Object->Violations) return;
    // A violation's destructor takes it out of the lists of the primitives it names, so the
    // list is copied first.
    std::vector<TPrimitive*> Found;
    TContainerIterator It(Object->Violations.get());
    for (TContainedObject* O = It.First(); O; O = It.Next()) Found.push_back(static_cast<TPrimitive*>(O));
    Object->Violations->Clear();
    for (TPrimitive* V : Found) {
        if (V == Object) continue;
        RemovePrimitive(V);
        // The views drop it before it goes: with the rule robots off (an autorouter run) no one
        // else tells them, and a list view would read the freed marker later.
        BoardQueryServices().PrimitiveRemoved(*this, *V);
        delete V;
    }
}

bool TBoard::ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive> Object) {
    if (!Object || Object.get() == this) {
        Object.release();
        return false;
    }
    if (Object->GetInBoard()) {
        Object.release();  // its board's lists free it
        return false;
    }
    if (RemovedPrimitiveKeeper) {
        RemovedPrimitiveKeeper->KeepRemovedPrimitive(std::move(Object));
        return true;
    }
    Released.push_back(std::move(Object));
    return true;
}

void TBoard::FreeList(TPrimitive*& Head) {
    while (TPrimitive* P = Head) {
        Head = P->Next;
        // The next one is fetched while this one is freed.
        if (Head) PrefetchPrimitive(Head);
        delete P;
    }
}

void TBoard::FreeAllPrimitives() {
    // The index names the objects and writes into them as it lets go (their spatial node), so
    // it is emptied while they are still alive. The selection names them too.
    for (auto& Index : SpatialIndex)
        if (Index) Index->Clear();
    DeferredSpatialObjects.clear();
    if (Selection) Selection->ForgetAll();
    // The component's designator and comment texts are freed from the text lists; groups free
    // only their child containers, so every object is freed exactly once.
    FreeList(Classes);
    FreeList(Components);
    FreeList(Nets);
    FreeList(Coordinates);
    FreeList(Dimensions);
    for (auto& List : RuleLists) List->Clear();
    FreeList(Rules);
    FreeList(BoardViolations);
    FreeList(Embeddeds);
    FreeList(FromTos);
    FreeList(Tracks[0]);
    FreeList(Vias);
    for (Integer L = 1; L < LayerCount; ++L) FreeList(Polygons[L]);
    for (Integer L = 1; L < LayerCount; ++L) {
        FreeList(Tracks[L]);
        FreeList(Arcs[L]);
        FreeList(Fills[L]);
        FreeList(Texts[L]);
        FreeList(Pads[L]);
    }
    Released.clear();
}

// ---------------------------------------------------------------------------------------------
// Document and views.

void TBoard::GetFileName(std::string& Name) const {
    Name = Document ? Document->GetFileName() : std::string();
    if (Name.size() > 255) Name.resize(255);
}

void TBoard::GetExternalFileName(std::string& Name) const {
    Name = Document ? Document->GetExternalFileName() : std::string();
}

IPCBGraphicalViewInterface* TBoard::GetGraphicalView() const {
    return Document ? Document->GetGraphicalView() : nullptr;
}
platform::IUnknown* TBoard::GetExplorerView() const { return Document ? Document->GetExplorerView() : nullptr; }

TAbstractOptions* TBoard::GetOutputOptions() const { return BoardOptionsServices().FindBoardOptions(*this, 1); }
TAbstractOptions* TBoard::GetPrinterOptions() const { return BoardOptionsServices().FindBoardOptions(*this, 2); }
TAbstractOptions* TBoard::GetGerberOptions() const { return BoardOptionsServices().FindBoardOptions(*this, 3); }
TAbstractOptions* TBoard::GetPlacerOptions() const { return BoardOptionsServices().FindBoardOptions(*this, 4); }
TAbstractOptions* TBoard::GetDRCOptions() const { return BoardOptionsServices().FindBoardOptions(*this, 5); }
TAbstractOptions* TBoard::GetExternalRouterOptions() const { return BoardOptionsServices().FindBoardOptions(*this, 6); }
TAbstractOptions* TBoard::GetECOOptions() const { return BoardOptionsServices().FindBoardOptions(*this, 8); }

TZeltaStrategy* TBoard::GetAutorouterStrategy() {
    if (!AutorouterStrategy)
        AutorouterStrategy =
            StrategyServices().CreateStrategy(LayerStack && LayerStack->SignalLayerCount() > 2 ? 3 : 2);
    return AutorouterStrategy;
}

void TBoard::SetAutorouterStrategy(TZeltaStrategy* Strategy) {
    if (Strategy == AutorouterStrategy) return;
    if (AutorouterStrategy) StrategyServices().FreeStrategy(AutorouterStrategy);
    AutorouterStrategy = Strategy;
}

void TBoard::SetModified() {
    Modified = true;
    if (Document) Document->SetModified(true);
}

void TBoard::ClearModified() {
    Modified = false;
    if (Document) Document->SetModified(false);
}

bool TBoard::IsCurrentFileHeader() const {
    return EqualText(FileHeader, GetDocumentKind() == 1 ? "PCB 5.0 Library File" : "PCB 5.0 Binary File");
}

bool TBoard::IsElectricalGridActive() const { return ElectricalGridEnabled && !IsControlPressed(); }

// ---------------------------------------------------------------------------------------------
// Layers: the layer objects of the board's layer stack.

TLayerObject* TBoard::GetLayer(Integer ALayer) const {
    return LayerStack ? LayerStack->GetLayerObject(ALayer) : nullptr;
}

bool TBoard::IsLayerUsed(Integer ALayer) const {
    const TLayerObject* L = GetLayer(ALayer);
    return L && L->UsedByPrimitives;
}

void TBoard::SetLayerUsed(Integer ALayer, bool Value) {
    if (TLayerObject* L = GetLayer(ALayer)) L->UsedByPrimitives = Value;
}

void TBoard::GetPlaneNetName(Integer ALayer, std::string& Name) const {
    Name.clear();
    if (const TInternalPlane* P = LayerStack ? LayerStack->GetPlane(ALayer) : nullptr) P->GetNetName(Name);
}

void TBoard::SetPlaneNetName(Integer ALayer, const std::string& Name) {
    if (TInternalPlane* P = LayerStack ? LayerStack->GetPlane(ALayer) : nullptr) P->SetNetName(Name);
}

Coord TBoard::GetPlanePullBack(Integer ALayer) const {
    const TInternalPlane* P = LayerStack ? LayerStack->GetPlane(ALayer) : nullptr;
    return P ? P->PullBack : 0;
}

void GetLayerName(Integer ALayer, const TBoard* ABoard, std::string& Name) {
    if (const TLayerObject* L = ABoard ? ABoard->GetLayer(ALayer) : nullptr) {
        L->GetName(Name);
        return;
    }
    Name.assign(LayerName(ALayer));
}

Integer FindLayerByName(const std::string& Name, const TBoard* ABoard) {
    if (!ABoard) return 0;
    for (Integer L = 1; L <= LastLayer; ++L)
        if (const TLayerObject* O = ABoard->GetLayer(L); O && EqualText(O->Name, Name)) return L;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Extents.

namespace {

// Calls Head on the head of every list of arcs, pads, vias, tracks, texts, fills, connections
// and rules, in the order ForEachLayerObject walks them.
template <class F>
void ForEachLayerList(const TBoard& B, F&& Head) {
    for (Integer L = 0; L < TBoard::LayerCount; ++L) {
        Head(B.Tracks[L]);
        if (L == 0) continue;
        Head(B.Arcs[L]);
        Head(B.Fills[L]);
        Head(B.Texts[L]);
        Head(B.Pads[L]);
    }
    Head(B.Vias);
    Head(B.Rules);
}
constexpr std::size_t LayerListCount = 1 + 5 * (TBoard::LayerCount - 1) + 2;

inline bool OnObjectLayer(const TPrimitive* P) { return P->Layer >= 1 && P->Layer <= LastObjectLayer; }

// Calls Proc on every arc, pad, via, track, text, fill, connection and rule of layers 1 to 75.
template <class F>
void ForEachLayerObject(const TBoard& B, F&& Proc) {
    ForEachLayerList(B, [&](TPrimitive* Head) {
        WalkList(Head, [&](TPrimitive* P) {
            if (OnObjectLayer(P)) Proc(P);
        });
    });
}

// Calls Proc on the objects ForEachLayerObject meets, in another order: for walks whose answer
// does not depend on it (a union of boxes, marks that only set). A list's walk waits on each
// object before it knows the next, one miss after the other when the objects lie beyond the
// caches; here up to Lanes lists are walked side by side, a step of each in turn, and each
// next object is asked for as soon as its address is known, so that their fetches overlap.
// Proc may not unlink or relink the object it is given.
template <class F>
void ForEachLayerObjectSideBySide(const TBoard& B, F&& Proc) {
    constexpr std::size_t Lanes = 8;
    TPrimitive* Lane[Lanes];
    TPrimitive* Waiting[LayerListCount];
    std::size_t Live = 0, Queued = 0, Taken = 0;
    ForEachLayerList(B, [&](TPrimitive* Head) {
        if (!Head) return;
        if (Live < Lanes)
            Lane[Live++] = Head;
        else
            Waiting[Queued++] = Head;
    });
    while (Live > 0)
        for (std::size_t I = 0; I < Live;) {
            TPrimitive* P = Lane[I];
            TPrimitive* Next = P->Next;
            if (Next) {
                // Its common part and, for a track or an arc, the fields that follow it; and
                // the list's object some steps on, where the list's objects lie evenly apart.
                PrefetchPrimitive(Next);
                __builtin_prefetch(reinterpret_cast<const char*>(Next) + sizeof(TPrimitive) + 15);
                PrefetchByStep(P, Next);
            }
            if (OnObjectLayer(P)) Proc(P);
            if (!Next && Taken < Queued) Next = Waiting[Taken++];
            if (Next)
                Lane[I++] = Next;
            else
                Lane[I] = Lane[--Live];
        }
}

}  // namespace

void TBoard::GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    X1 = ExtentX1;
    Y1 = ExtentY1;
    X2 = ExtentX2;
    Y2 = ExtentY2;
}

namespace {

// Marks the layers that objects use, handing each object to Also in the same walk. The error
// layer and the connection layer are marked after the walk, whatever the objects would mark:
// the objects mark their own layers only, and a connection line of the board, which marks
// nothing but the connection layer, is not asked.
// Which of the classes whose box and layer mark are their own class's an object is exactly:
// a track or an arc (their marks are the primitive's own), else none.
enum class TPlainKind { None, Track, Arc };
inline TPlainKind PlainKindOf(const TPrimitive& P) {
    if (P.ObjectId == eTrackObject && IsExactly<TTrack>(P)) return TPlainKind::Track;
    if (P.ObjectId == eArcObject && IsExactly<TArc>(P)) return TPlainKind::Arc;
    return TPlainKind::None;
}

// Marks the layers the objects of layers 1 to 75 use, calling Also(P, Kind) on each, in no
// set order (the marks only set; Also must not depend on the order either). A plain
// track or arc marks its own layer of its board, as the primitive's mark does, without the call
// through its table; one of the same board and layer as the plain piece marked just before it
// marks nothing more (the walk's marks only set, until another object's own mark runs).
template <class F>
void MarkLayerUsage(TBoard& B, F&& Also) {
    for (Integer L = 1; L <= LastObjectLayer; ++L) B.SetLayerUsed(L, false);
    const TBoard* MarkedBoard = nullptr;
    TLayer MarkedLayer = 0;
    ForEachLayerObjectSideBySide(B, [&](TPrimitive* P) {
        const TPlainKind Kind = PlainKindOf(*P);
        if (Kind != TPlainKind::None) {
            if (P->Board && (P->Board != MarkedBoard || P->Layer != MarkedLayer)) {
                P->Board->SetLayerUsed(P->Layer, true);
                MarkedBoard = P->Board;
                MarkedLayer = P->Layer;
            }
        } else if (P->Layer != eConnectLayer || P->Board != &B || typeid(*P) != typeid(TConnection)) {
            P->MarkOwnLayersUsed();
            MarkedBoard = nullptr;
        }
        Also(P, Kind);
    });
    B.SetLayerUsed(eConnectLayer, B.Tracks[0] != nullptr);
    B.SetLayerUsed(eDRCErrorLayer, PreferenceServices().DoOnlineDRC());
}

}  // namespace

void TBoard::UpdateLayerUsage() {
    MarkLayerUsage(*this, [](TPrimitive*, TPlainKind) {});
}

bool TBoard::UpdateExtents() {
    Coord X1 = MaxCoord, Y1 = MaxCoord, X2 = MinCoord, Y2 = MinCoord;
    bool Any = false;
    // One walk over the objects marks the layers and takes the extent.
    MarkLayerUsage(*this, [&](TPrimitive* P, TPlainKind Kind) {
        if (P->ObjectId == eTextObject && P->IsHidden()) return;
        Coord A1, B1, A2, B2;
        if (Kind == TPlainKind::Track)
            static_cast<TTrack*>(P)->TTrack::GetBoundingRect(A1, B1, A2, B2);
        else if (Kind == TPlainKind::Arc)
            static_cast<TArc*>(P)->TArc::GetBoundingRect(A1, B1, A2, B2);
        else
            P->GetBoundingRect(A1, B1, A2, B2);
        if (A1 == MaxCoord && B1 == MaxCoord && A2 == MinCoord && B2 == MinCoord) return;
        X1 = std::min(X1, A1);
        Y1 = std::min(Y1, B1);
        X2 = std::max(X2, A2);
        Y2 = std::max(Y2, B2);
        Any = true;
    });
    if (Any) {
        ExtentX1 = X1;
        ExtentY1 = Y1;
        ExtentX2 = X2;
        ExtentY2 = Y2;
    } else {
        ExtentX1 = 0;
        ExtentY1 = 0;
        ExtentX2 = MaxCoord;
        ExtentY2 = MaxCoord;
    }
    // The sheet takes the extent of the objects on the mechanical layers linked to it.
    if (Sheet) Sheet->FitToLinkedLayers();
    return Any;
}

Integer TBoard::GetMemorySize() const {
    Integer Size = 4;
    for (const auto& Index : SpatialIndex)
        if (Index) Size += Index->GetMemorySize();
    return Size;
}

// ---------------------------------------------------------------------------------------------
// Bulk operations of the board as a primitive.

void TBoard::InvalidateNetConnectivity() {
    WalkList(Nets, [](TPrimitive* N) { N->InvalidateNetConnectivity(); });
}
void TBoard::HideNetConnections() {
    WalkList(Nets, [](TPrimitive* N) { N->HideNetConnections(); });
}
void TBoard::ShowNetConnections() {
    WalkList(Nets, [](TPrimitive* N) { N->ShowNetConnections(); });
}

void TBoard::MoveByXY(Coord DX, Coord DY) {
    ForEachLayerObject(*this, [&](TPrimitive* P) { P->MoveByXY(DX, DY); });
    SetModified();
    UpdateExtents();
}

// ---------------------------------------------------------------------------------------------
// Rules.

TContainer* TBoard::GetRuleList(Integer RuleKind) const {
    return RuleKind >= 0 && RuleKind < RuleKindCount ? RuleLists[RuleKind].get() : nullptr;
}

void TBoard::SortRuleLists() {
    std::vector<TPrimitive*> Items;
    for (auto& List : RuleLists) {
        Items.clear();
        const Integer N = List->Count();
        for (Integer I = 0; I < N; ++I) Items.push_back(static_cast<TPrimitive*>(List->GetItem(I)));
        std::stable_sort(Items.begin(), Items.end(),
                         [](const TPrimitive* A, const TPrimitive* B) { return A->EnableFlags < B->EnableFlags; });
        List->Clear();
        for (TPrimitive* R : Items) {
            R->EnableFlags = 0;
            List->Add(R);
        }
    }
}

void TBoard::SetFromToViewMode(bool Value) {
    if (FromToViewMode == Value) return;
    FromToViewMode = Value;
    if (!PreferenceServices().SuppressFromToRefresh()) ViewServices().RefreshSelectionDisplay(*this);
}

}  // namespace trazelle
