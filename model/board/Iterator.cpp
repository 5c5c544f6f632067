/*
 * Implements the iterators' filters, walks and queued removals. A walk keeps its place in Current
 * and CurrentLayer. The board walk adds a kind and runs through linked lists layer by layer, and
 * within a layer kind by kind, while the spatial walk opens one index per layer and the group and
 * library walks pass through to a container iterator. RemoveLater only fills Pending, which the
 * destructors of the board, spatial, group and library iterators empty through
 * ApplyPendingRemovals, so the board or container must still exist at that point. The two Collect
 * methods apply the board walk's tests without moving its cursor, stepping through several lists
 * in turn.
 */
#include "model/board/Iterator.h"

#include "model/board/Boardobj.h"
#include "model/primitives/Prefetch.h"
#include "model/primitives/Primitives.h"

#include <algorithm>

namespace trazelle {

namespace {

// Layers a walk visits and ids a board walk visits.
constexpr Integer LastWalkedLayer = LastObjectLayer;  // 75
// Also sizes the per-kind arrays in CollectByKind: with 17 + 1 slots a kind indexes its slot
// directly and slot 0 stays empty. The 18 lists of TKindLists have to match it.
constexpr Integer LastWalkedId = eEmbeddedObject;  // 17

}  // namespace

// ---- Base --------------------------------------------------------------------------------------

TAbstractIterator::TAbstractIterator(TPrimitive* AOwner)
    : Pending(std::make_unique<TContainer>(skLinkedList)), Owner(AOwner) {
    TAbstractIterator::InitFilters();
}

// By the time this runs the derived part is gone and a virtual call would reach the empty base
// ApplyPendingRemovals, so entries still in Pending here are dropped, not applied.
TAbstractIterator::~TAbstractIterator() = default;

// Besides the filters this forgets the position: with CurrentLayer at 0, a board walk under way
// answers nil from Next until First is called again.
void TAbstractIterator::InitFilters() {
    X1 = 0;
    Y1 = 0;
    X2 = IteratorAreaLimit;
    Y2 = IteratorAreaLimit;
    Layers = LayerSet::Range(1, LastWalkedLayer);
    Objects = AllObjects;
    Current = nullptr;
    CurrentLayer = 0;
}

void TAbstractIterator::SetFilter(Coord AX1, Coord AY1, Coord AX2, Coord AY2, const LayerSet& ALayers,
                                  ObjectSet AObjects) {
    X1 = AX1;
    Y1 = AY1;
    X2 = AX2;
    Y2 = AY2;
    Layers = ALayers;
    Objects = AObjects;
}

// Each axis is ordered on its own: (50, 10, 20, 40) becomes X1 = 20, X2 = 50, Y1 = 10, Y2 = 40. A
// spatial walk reads the area when it opens a layer, so a change made during the walk counts from
// the next layer on.
void TAbstractIterator::SetAreaFilter(Coord AX1, Coord AY1, Coord AX2, Coord AY2) {
    X1 = AX1 < AX2 ? AX1 : AX2;
    X2 = AX1 < AX2 ? AX2 : AX1;
    Y1 = AY1 < AY2 ? AY1 : AY2;
    Y2 = AY1 < AY2 ? AY2 : AY1;
}

void TAbstractIterator::ResetLayerFilter() { Layers = LayerSet::Range(1, LastWalkedLayer); }

// Null is ignored, but a repeated object is queued again; coping with duplicates is left to
// ApplyPendingRemovals.
void TAbstractIterator::RemoveLater(TPrimitive* Object) {
    if (Object) Pending->Add(Object);
}

// Objects queued as A, B, C stand in the list as C, B, A; they are copied in that order and then
// reversed, so the caller gets A, B, C.
std::vector<TPrimitive*> TAbstractIterator::TakePending() {
    std::vector<TPrimitive*> Queue;
    auto* List = static_cast<TLinkedList*>(Pending->GetStorage());
    if (!List || !List->GetHead()) return Queue;
    // The list is newest first.
    Queue.reserve(static_cast<std::size_t>(List->Count()));
    for (TLinkedListLeaf* L = List->GetHead(); L; L = L->Next) Queue.push_back(static_cast<TPrimitive*>(L->Item));
    // Clearing has to follow the copy, which still reads the list's leaves.
    Pending->Clear();
    std::reverse(Queue.begin(), Queue.end());
    return Queue;
}

// The search starts one above CurrentLayer, so 0 means "before the first layer" and layer 0 itself
// is not visited. With Layers {1, 32} the calls give 1, 32, then false. As the failed call leaves
// 0 behind, another call would start over at 1; callers must stop at false.
bool TAbstractIterator::NextLayer() {
    for (Integer L = CurrentLayer + 1; L <= LastWalkedLayer; ++L)
        if (Layers.Contains(L)) {
            CurrentLayer = static_cast<Byte>(L);
            return true;
        }
    CurrentLayer = 0;
    return false;
}

// ---- Board walk --------------------------------------------------------------------------------

TBoardIterator::TBoardIterator(TBoard* ABoard) : TAbstractIterator(ABoard), Board(ABoard) {
    // Both sets hold just 0, a value that NextLayer and NextObjectKind skip because they begin at
    // 1. This overrides the full defaults set by the base constructor.
    Layers = LayerSet{0};
    Objects = ObjectBit(0);
}

TBoardIterator::~TBoardIterator() { TBoardIterator::ApplyPendingRemovals(); }

// Works like NextLayer. The 0 left behind on failure is what lets Settle begin again with the
// lowest kind on the following layer.
bool TBoardIterator::NextObjectKind() {
    for (Integer Id = CurrentKind + 1; Id <= LastWalkedId; ++Id)
        if (InObjectSet(Objects, Id)) {
            CurrentKind = static_cast<Byte>(Id);
            return true;
        }
    CurrentKind = 0;
    return false;
}

// Gives the raw list for a (kind, layer) pair, or nil when the pair has none. Some lists are
// returned for several layers, so the caller must pass each object through RejectedOn to avoid
// meeting it once per layer.
TPrimitive* TBoardIterator::ListHeadOf(Integer Kind, Integer L) const {
    switch (Kind) {
        case eArcObject: return Board->Arcs[L];
        case ePadObject: return Board->Pads[L];
        case eTrackObject: return Board->Tracks[L];
        case eTextObject: return Board->Texts[L];
        case eFillObject: return Board->Fills[L];
        case ePolyObject: return Board->Polygons[L];
        // Connections hang in slot 0 of Tracks. A walk for tracks does not reach them, since its
        // layers start at 1.
        case eConnectionObject: return L == eConnectLayer ? Board->Tracks[0] : nullptr;
        // One list serves both sides. With top and bottom selected it is walked twice, and a
        // component is kept only in the pass that matches its own Layer.
        case eComponentObject: return L == eTopLayer || L == eBottomLayer ? Board->Components : nullptr;
        case eDimensionObject: return Board->Dimensions;
        case eCoordinateObject: return Board->Coordinates;
        default: break;
    }
    // The kinds below have a single list for the whole board; tying it to one layer makes a walk
    // go through it once at most.
    if (L != eMultiLayer) return nullptr;
    switch (Kind) {
        case eViaObject: return Board->Vias;
        case eNetObject: return Board->Nets;
        case eClassObject: return Board->Classes;
        case eRuleObject: return Board->Rules;
        case eFromToObject: return Board->FromTos;
        case eViolationObject: return Board->BoardViolations;
        case eEmbeddedObject: return Board->Embeddeds;
        default: return nullptr;
    }
}

// Object must not be null. For the kinds named in the switch the layer being walked decides and
// the object's own Layer field is ignored; other kinds must have Layer equal to L. Membership is
// tested only after the layer has matched.
bool TBoardIterator::RejectedOn(const TPrimitive* Object, Integer L) const {
    bool OnLayer;
    switch (Object->ObjectId) {
        case eViaObject:
        case eNetObject:
        case eClassObject:
        case eRuleObject:
        case eFromToObject:
        case eViolationObject:
        case eEmbeddedObject:
        case eBoardObject: OnLayer = L == eMultiLayer; break;
        case eConnectionObject: OnLayer = L == eConnectLayer; break;
        default: OnLayer = Object->Layer == L; break;
    }
    if (!OnLayer) return true;
    switch (Membership) {
        case MembershipFilter::TopLevelOnly: return !Object->IsTopLevelObject();
        case MembershipFilter::GroupMembersOnly: return Object->IsTopLevelObject();
        default: return false;
    }
}

// From Current on: the first kept object of this (kind, layer) list, else of the following
// pairs; nil, with the walk ended, when none is left.
TPrimitive* TBoardIterator::Settle() {
    // Kinds change fastest: with layers {1, 32} and two kinds the order is both kinds on 1, then
    // both on 32. A pair without a list sets Current to nil, and the next round moves on to the
    // following pair.
    for (;;) {
        while (Current && Rejected(Current)) Current = Current->Next;
        if (Current) return Current;
        if (!NextObjectKind()) {
            if (!NextLayer() || !NextObjectKind()) {
                CurrentLayer = 0;
                CurrentKind = 0;
                Current = nullptr;
                return nullptr;
            }
        }
        Current = ListHead();
    }
}

TPrimitive* TBoardIterator::First() {
    CurrentKind = 0;
    CurrentLayer = 0;
    Current = nullptr;
    if (!Board || !NextLayer()) return nullptr;
    // The object set holds no kind from 1 to 17. Putting the layer back to 0 marks the walk as
    // ended, so Next answers nil too.
    if (!NextObjectKind()) {
        CurrentLayer = 0;
        return nullptr;
    }
    Current = ListHead();
    return Settle();
}

TPrimitive* TBoardIterator::Next() {
    // Not started, or already past the end.
    if (!Board || CurrentLayer == 0) return nullptr;
    // Reads the link inside the object handed out last, so that object must still be alive and in
    // its list. Taking it off the board between two calls would break the walk.
    if (Current) Current = Current->Next;
    return Settle();
}

void TBoardIterator::CollectByKind(TKindLists& Out, const TKeepProc& Keep) const {
    // The lists are emptied even when there is no board, so old results do not survive the call.
    for (std::vector<TPrimitive*>& List : Out) List.clear();
    if (!Board) return;
    // Each kind's (layer, list head) pairs in walk order: a kind goes through its lists one
    // after the other.
    struct TLane {
        std::vector<std::pair<Integer, TPrimitive*>> Lists;
        // Index of the list to take next; the list that At belongs to is therefore Lists[Next -
        // 1].
        std::size_t Next = 0;
        TPrimitive* At = nullptr;
    };
    std::array<TLane, LastWalkedId + 1> Lanes;
    for (Integer L = 1; L <= LastWalkedLayer; ++L) {
        if (!Layers.Contains(L)) continue;
        for (Integer Kind = 1; Kind <= LastWalkedId; ++Kind)
            if (InObjectSet(Objects, Kind))
                if (TPrimitive* Head = ListHeadOf(Kind, L))
                    Lanes[static_cast<std::size_t>(Kind)].Lists.emplace_back(L, Head);
    }
    // The first OpenCount entries are the kinds still being walked, in no fixed order.
    std::array<std::size_t, LastWalkedId + 1> Open{};
    std::size_t OpenCount = 0;
    for (std::size_t Kind = 1; Kind < Lanes.size(); ++Kind)
        if (!Lanes[Kind].Lists.empty()) Open[OpenCount++] = Kind;
    // Each round takes one step in every kind that is not done yet, and asks for the memory of
    // each kind's next object, which the following round takes.
    while (OpenCount > 0) {
        for (std::size_t I = 0; I < OpenCount;) {
            const std::size_t Kind = Open[I];
            TLane& Lane = Lanes[Kind];
            while (!Lane.At && Lane.Next < Lane.Lists.size()) Lane.At = Lane.Lists[Lane.Next++].second;
            if (!Lane.At) {
                Open[I] = Open[--OpenCount];
                continue;
            }
            TPrimitive* P = Lane.At;
            // The link is read before Keep is called on P.
            Lane.At = P->Next;
            if (Lane.At) PrefetchPrimitive(Lane.At);
            // The layer comes from the list P was found in, which matters for lists shared by
            // several layers. The size before the push is the Place given to Keep: 0 until
            // something has been kept, then 1, and so on.
            if (!RejectedOn(P, Lane.Lists[Lane.Next - 1].first) && Keep(P, Out[Kind].size())) Out[Kind].push_back(P);
            ++I;
        }
    }
}

void TBoardIterator::CollectInWalkOrder(std::vector<TPrimitive*>& Out,
                                        const std::function<bool(TPrimitive*)>& Keep) const {
    if (!Board) return;
    // The (layer, list) pairs in walk order; a list may stand for several layers, each of its
    // walks keeping the objects of its own layer.
    struct TPart {
        Integer Layer = 0;
        TPrimitive* At = nullptr;
        std::vector<TPrimitive*> Found;
        bool Done = false;
    };
    std::vector<TPart> Parts;
    // Layer outside and kind inside is the same order as in Settle. Empty lists are left out, so
    // At is not null when a part starts and the loop below may follow it untested.
    for (Integer L = 1; L <= LastWalkedLayer; ++L) {
        if (!Layers.Contains(L)) continue;
        for (Integer Kind = 1; Kind <= LastWalkedId; ++Kind)
            if (InObjectSet(Objects, Kind))
                if (TPrimitive* Head = ListHeadOf(Kind, L)) Parts.push_back({L, Head, {}, false});
    }
    // The first part not yet done puts its objects straight into Out; a later one keeps them
    // until every part before it is done.
    std::size_t Front = 0;
    // Moves Front over finished parts and empties the buffer of each part it reaches. If part 1
    // ends before part 0, nothing happens yet; when part 0 ends, the objects of part 1 are
    // appended, then those part 2 has found so far, and part 2 goes on writing straight into Out.
    const auto PassDone = [&] {
        while (Front < Parts.size() && Parts[Front].Done)
            if (++Front < Parts.size()) {
                std::vector<TPrimitive*>& Found = Parts[Front].Found;
                Out.insert(Out.end(), Found.begin(), Found.end());
                // Swapping with an empty vector gives the memory back at once, which clear would
                // not do.
                std::vector<TPrimitive*>().swap(Found);
            }
    };
    constexpr std::size_t LaneCount = 8;
    // Holds indexes into Parts for the lists being walked now; the first Live entries count.
    std::array<std::size_t, LaneCount> Lane{};
    std::size_t Live = 0, Started = 0;
    while (Live < LaneCount && Started < Parts.size()) Lane[Live++] = Started++;
    while (Live > 0)
        for (std::size_t I = 0; I < Live;) {
            // The reference stays valid because Parts no longer grows once the walk has begun.
            TPart& Part = Parts[Lane[I]];
            TPrimitive* P = Part.At;
            Part.At = P->Next;
            if (Part.At) {
                PrefetchPrimitive(Part.At);
                PrefetchByStep(P, Part.At);
            }
            if (!RejectedOn(P, Part.Layer) && Keep(P)) (Lane[I] == Front ? Out : Part.Found).push_back(P);
            if (Part.At) {
                ++I;
                continue;
            }
            // Set only after the part's last object has been stored, since PassDone may move Front
            // past the part right away.
            Part.Done = true;
            PassDone();
            if (Started < Parts.size())
                Lane[I++] = Started++;
            else
                Lane[I] = Lane[--Live];
        }
}

// Reads fields of each queued object, so an object must not be freed between RemoveLater and this
// call.
void TBoardIterator::ApplyPendingRemovals() {
    for (TPrimitive* Object : TakePending())
        // An object queued twice, or removed by someone else meanwhile, is left alone.
        if (Board && Object->Board == Board && Object->GetInBoard()) Board->RemovePrimitive(Object);
}

// ---- Spatial walk ------------------------------------------------------------------------------

TSpatialIterator::TSpatialIterator(TBoard* ABoard) : TAbstractIterator(ABoard), Board(ABoard) {}

std::unique_ptr<TSpatialIterator> TSpatialIterator::CreateWithFilter(TBoard* ABoard, Coord AX1, Coord AY1, Coord AX2,
                                                                     Coord AY2, const LayerSet& ALayers,
                                                                     ObjectSet AObjects) {
    auto It = std::make_unique<TSpatialIterator>(ABoard);
    It->SetFilter(AX1, AY1, AX2, AY2, ALayers, AObjects);
    return It;
}

TSpatialIterator::~TSpatialIterator() {
    // Inside a destructor GetBoard resolves to this class's own version, so the removals go to the
    // stored Board even if a subclass overrides GetBoard.
    TSpatialIterator::ApplyPendingRemovals();
    // The layer iterator stands in a container of the board: let it go before anything else.
    LayerIterator.reset();
}

// Passes over selected layers that have no index. One container iterator is made for the first
// index found and reset for the later ones.
bool TSpatialIterator::OpenNextLayer() {
    TBoard* B = GetBoard();
    while (NextLayer()) {
        TContainer* C = B->GetSpatialIndex(CurrentLayer);
        if (!C) continue;
        LayerContainer = C;
        if (LayerIterator)
            LayerIterator->Reset(C);
        else
            LayerIterator = std::make_unique<TContainerIterator>(C);
        // Tells Next to begin this layer with the container iterator's First instead of its Next.
        LayerIteratorFresh = true;
        LayerIterator->SetArea(X1, Y1, X2, Y2);
        return true;
    }
    // A null LayerContainer marks the end of the walk; Next tests it and so does not restart from
    // layer 1.
    LayerContainer = nullptr;
    return false;
}

TPrimitive* TSpatialIterator::First() {
    CurrentLayer = 0;
    LayerContainer = nullptr;
    Current = nullptr;
    if (!GetBoard() || !OpenNextLayer()) return nullptr;
    return Next();
}

// Runs through the open index and, once it is used up, opens the next layer in the same loop.
// Repeats are not filtered out: an object held by the indexes of two selected layers is returned
// twice. Before First it answers nil.
TPrimitive* TSpatialIterator::Next() {
    Current = nullptr;
    while (LayerContainer) {
        TContainedObject* O = LayerIteratorFresh ? LayerIterator->First() : LayerIterator->Next();
        LayerIteratorFresh = false;
        if (!O) {
            if (!OpenNextLayer()) break;
            continue;
        }
        auto* P = static_cast<TPrimitive*>(O);
        if (InObjectSet(Objects, P->ObjectId)) {
            Current = P;
            return P;
        }
    }
    return nullptr;
}

// The walk can meet, and its user queue, the same object on several layers, hence the test that it
// is still on the board.
void TSpatialIterator::ApplyPendingRemovals() {
    TBoard* B = GetBoard();
    for (TPrimitive* Object : TakePending())
        if (B && Object->Board == B && Object->GetInBoard()) B->RemovePrimitive(Object);
}

// ---- Group walk --------------------------------------------------------------------------------

TGroupIterator::TGroupIterator(TContainer* AChildren, TPrimitive* AGroup, TRemoveChild ARemoveChild)
    : TAbstractIterator(AGroup),
      ChildIterator(std::make_unique<TContainerIterator>(AChildren)),
      Children(AChildren),
      RemoveChild(std::move(ARemoveChild)) {}

std::unique_ptr<TGroupIterator> TGroupIterator::CreateWithObjectFilter(TContainer* AChildren, ObjectSet AObjects,
                                                                       TPrimitive* AGroup, TRemoveChild ARemoveChild) {
    auto It = std::make_unique<TGroupIterator>(AChildren, AGroup, std::move(ARemoveChild));
    It->SetObjectFilter(AObjects);
    return It;
}

TGroupIterator::~TGroupIterator() {
    // ChildIterator is still attached to the children while the removals run and is released
    // afterwards.
    TGroupIterator::ApplyPendingRemovals();
    ChildIterator.reset();
}

// Starts from the given child and pulls further ones from ChildIterator until an id matches.
// Running out leaves Current nil. The cast is unchecked, so the container must hold primitives
// only.
TPrimitive* TGroupIterator::Keep(TContainedObject* Object) {
    while (Object && !InObjectSet(Objects, static_cast<TPrimitive*>(Object)->ObjectId)) Object = ChildIterator->Next();
    Current = static_cast<TPrimitive*>(Object);
    return Current;
}

TPrimitive* TGroupIterator::First() { return Keep(ChildIterator->First()); }

TPrimitive* TGroupIterator::Next() { return Keep(ChildIterator->Next()); }

// There is no membership test as in the board walk: RemoveChild or the container gets one call per
// queued entry, duplicates included.
void TGroupIterator::ApplyPendingRemovals() {
    for (TPrimitive* Object : TakePending()) {
        if (RemoveChild)
            RemoveChild(Object);
        else if (Children)
            Children->Remove(Object);
    }
}

// ---- Libraries ---------------------------------------------------------------------------------

TLibraryIterator::TLibraryIterator(TContainer* ALibrary)
    : TAbstractIterator(nullptr),
      Library(ALibrary),
      ComponentIterator(std::make_unique<TContainerIterator>(ALibrary)) {}

TLibraryIterator::~TLibraryIterator() {
    // Works on the library container, which therefore has to outlive this iterator.
    TLibraryIterator::ApplyPendingRemovals();
    ComponentIterator.reset();
}

TPrimitive* TLibraryIterator::First() { return Current = static_cast<TPrimitive*>(ComponentIterator->First()); }

TPrimitive* TLibraryIterator::Next() { return Current = static_cast<TPrimitive*>(ComponentIterator->Next()); }

void TLibraryIterator::ApplyPendingRemovals() {
    for (TPrimitive* Object : TakePending())
        if (Library) Library->Remove(Object);
}

// Takes the children at this moment; ones added to the library later are not met. With footprints
// F1 {a, b} and F2 {c} they are added as a, b, c and walked as c, b, a.
TLibraryPrimitiveIterator::TLibraryPrimitiveIterator(TContainer* ALibrary, const TChildrenOf& ChildrenOf)
    : TAbstractIterator(nullptr), Collected(std::make_unique<TContainer>(skLinkedList)) {
    if (ALibrary && ChildrenOf) {
        TContainerIterator Footprints(ALibrary);
        for (TContainedObject* F = Footprints.First(); F; F = Footprints.Next()) {
            TContainer* Kids = ChildrenOf(static_cast<TPrimitive*>(F));
            if (!Kids) continue;
            // Keeps the default object set, and since nothing is queued its destruction removes
            // nothing from the footprint.
            TGroupIterator Children(Kids, static_cast<TPrimitive*>(F));
            for (TPrimitive* P = Children.First(); P; P = Children.Next()) Collected->Add(P);
        }
    }
    // Made even when there was no library, so First and Next work on an empty container. It is
    // declared after Collected and is thus destroyed before the container it stands in.
    CollectedIterator = std::make_unique<TContainerIterator>(Collected.get());
}

TPrimitive* TLibraryPrimitiveIterator::First() {
    return Current = static_cast<TPrimitive*>(CollectedIterator->First());
}

TPrimitive* TLibraryPrimitiveIterator::Next() { return Current = static_cast<TPrimitive*>(CollectedIterator->Next()); }

}  // namespace trazelle
