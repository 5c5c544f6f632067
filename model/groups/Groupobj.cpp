#include "model/groups/Groupobj.h"

#include "model/base/SpatialStorage.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/dimensions/Dimension.h"
#include "model/groups/Compobj.h"
#include "model/groups/GroupChildren.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/UndoRobot.h"
#include "platform/core/ScopeExit.h"
#include "services/ServiceSlot.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <array>
#include <typeinfo>
#include <vector>

namespace trazelle {

// ---------------------------------------------------------------------------------------------
// Life.

TGroup::TGroup() : Children(std::make_unique<TContainer>(skArray)) { ObjectId = eNoObject; }

TGroup::~TGroup() = default;

void TGroup::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    Image.Put(static_cast<const TGroupFields&>(*this));
}

void TGroup::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TGroupFields&>(*this), Pos);
}

void TGroup::SetDefaults() {
    TPrimitive::SetDefaults();
    X = Y = X1 = Y1 = X2 = Y2 = 0;
    LayersUsed[0] = true;
    PrimitiveLock = 1;
}

// ---------------------------------------------------------------------------------------------
// Snapshots: the children's snapshots travel with the group's.

void TGroup::PushState() {
    ForEachChild([](TPrimitive* C) { C->PushState(); });
    TPrimitive::PushState();
}

void TGroup::PopState() {
    TPrimitive::PopState();
    ForEachChild([](TPrimitive* C) { C->PopState(); });
}

void TGroup::DropState() {
    TPrimitive::DropState();
    ForEachChild([](TPrimitive* C) { C->DropState(); });
}

// ---------------------------------------------------------------------------------------------
// Kind, links and bits.

TObjectKind TGroup::GetObjectKind() const { return ObjectId == eNoObject ? eGroupKind : TPrimitive::GetObjectKind(); }

bool TGroup::HasChildLink() const { return IsOwnerKind(ObjectId) || ObjectId == eBoardOutlineObject; }

void* TGroup::GetChildLink(const TPrimitive& Child) const {
    switch (ObjectId) {
        case eNetObject: return Child.Net;
        case eComponentObject: return Child.Component;
        case ePolyObject:
        case eBoardOutlineObject: return Child.Polygon;
        case eDimensionObject: return Child.Dimension;
        case eCoordinateObject: return Child.Coordinate;
        default: return nullptr;
    }
}

void TGroup::SetChildLink(TPrimitive& Child, void* Link) const {
    switch (ObjectId) {
        case eNetObject: Child.Net = static_cast<TNet*>(Link); return;
        case eComponentObject: Child.Component = static_cast<TComp*>(Link); return;
        case ePolyObject:
        case eBoardOutlineObject: Child.Polygon = static_cast<TPoly*>(Link); return;
        case eDimensionObject: Child.Dimension = static_cast<TDimension*>(Link); return;
        case eCoordinateObject: Child.Coordinate = static_cast<TCoordinate*>(Link); return;
        default: return;
    }
}

Word TGroup::ChildDisableBit() const {
    switch (ObjectId) {
        case eNetObject: return enDisabledByNet;
        case eComponentObject: return enDisabledByComponent;
        case ePolyObject:
        case eBoardOutlineObject: return enDisabledByPolygon;
        case eDimensionObject: return enDisabledByDimension;
        case eCoordinateObject: return enDisabledByCoordinate;
        default: return 0;
    }
}

void TGroup::SetEnabled(bool Value) {
    TPrimitive::SetEnabled(Value);
    const Word Bit = ChildDisableBit();
    if (!Bit) return;
    ForEachChild([Bit, Value](TPrimitive* C) { C->PutEnableFlags(Bit, !Value); });
}

bool TGroup::HasSameNetConnections() const {
    if (ObjectId != eComponentObject) return false;
    bool Any = false;
    ForEachChild([&Any](TPrimitive* C) { Any = Any || C->HasSameNetConnections(); });
    return Any;
}

// ---------------------------------------------------------------------------------------------
// Geometry.

void TGroup::GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const {
    AX1 = X1;
    AY1 = Y1;
    AX2 = X2;
    AY2 = Y2;
}

Integer TGroup::GetMemorySize() const { return 4 + Children->GetMemorySize(); }

bool TGroup::HitTest(Coord, Coord) const { return false; }

void TGroup::GetPaintRectangle(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const {
    GetBoundingRect(AX1, AY1, AX2, AY2);
    ForEachChild([&](TPrimitive* C) {
        Coord A1, B1, A2, B2;
        C->GetPaintRectangle(A1, B1, A2, B2);
        AX1 = std::min(AX1, A1);
        AY1 = std::min(AY1, B1);
        AX2 = std::max(AX2, A2);
        AY2 = std::max(AY2, B2);
    });
}

bool VisitTreeChildren(TContainer& Children, TChildVisit Fn, void* Context) {
    if (Children.GetStorageKind() != skSTree || !Children.GetStorage()) return false;
    if (Children.NeedsRebuild()) Children.Rebuild();
    // Built, the tree holds no waiting object: its leaves in order, less the ones removed, are
    // what GetItem answers index by index.
    static_cast<const TSTree*>(Children.GetStorage())
        ->ForEachInSearchOrder(
            [Fn, Context](TContainedObject* O, const CoarseBox&) { Fn(Context, static_cast<TPrimitive*>(O)); });
    return true;
}

TArraySlots ArraySlotsOf(const TContainer& Children) {
    if (Children.GetStorageKind() != skArray || !Children.GetStorage()) return {};
    const TFastList& List = static_cast<const TOWCollection*>(Children.GetStorage())->List;
    return {List.Data(), List.Count()};
}

void TGroup::SetChildrenRectangle(bool Any, const Coord (&U)[4]) {
    if (Any) {
        X1 = U[0], Y1 = U[1], X2 = U[2], Y2 = U[3];
    } else {
        X1 = EmptyGroupX1, Y1 = EmptyGroupY1, X2 = EmptyGroupX2, Y2 = EmptyGroupY2;
    }
    Validating = false;
}

bool TGroup::UpdateBoundingRectangle() {
    // An array's slots are read in place (what its GetItem gives).
    const auto [Slots, Held] = ArraySlotsOf(*Children);
    Coord U[4];
    const bool Any =
        group_children::ChildrenUnion(*Children, Slots, Held, U, [](Integer, const TPrimitive*, const Coord*) {});
    SetChildrenRectangle(Any, U);
    return Any;
}

bool TGroup::Validate() {
    if (ValidationSuspended || Validating) return true;
    Validating = true;
    ForEachChild([](TPrimitive* C) { C->Validate(); });
    return UpdateBoundingRectangle();
}

void TGroup::MoveByXY(Coord DX, Coord DY) {
    X += DX;
    Y += DY;
    ForEachChild([DX, DY](TPrimitive* C) { C->MoveByXY(DX, DY); });
}

void TGroup::Mirror(Coord Axis, Integer Kind) {
    TPrimitive::Mirror(Axis, Kind);
    ForEachChild([Axis, Kind](TPrimitive* C) { C->Mirror(Axis, Kind); });
}

void TGroup::FlipLayer() {
    TPrimitive::FlipLayer();
    ForEachChild([](TPrimitive* C) { C->FlipLayer(); });
}

void TGroup::RotateAroundXY(Coord AX, Coord AY, double Angle) {
    TPrimitive::RotateAroundXY(AX, AY, Angle);
    ForEachChild([AX, AY, Angle](TPrimitive* C) { C->RotateAroundXY(AX, AY, Angle); });
}

void TGroup::SetBoard(TBoard* ABoard) {
    TPrimitive::SetBoard(ABoard);
    ForEachChild([ABoard](TPrimitive* C) { C->SetBoard(ABoard); });
}

void TGroup::SetVisible(bool Value) {
    TPrimitive::SetVisible(Value);
    ForEachChild([Value](TPrimitive* C) { C->SetVisible(Value); });
}

void TGroup::InvalidateNetConnectivity() {
    ForEachChild([](TPrimitive* C) { C->InvalidateNetConnectivity(); });
}
void TGroup::HideNetConnections() {
    ForEachChild([](TPrimitive* C) { C->HideNetConnections(); });
}
void TGroup::ShowNetConnections() {
    ForEachChild([](TPrimitive* C) { C->ShowNetConnections(); });
}

// ---------------------------------------------------------------------------------------------
// Copying.

void TGroup::CopyTo(TPrimitive& Dest, bool ShallowOnly) const {
    TPrimitive::CopyTo(Dest, ShallowOnly);
    auto* D = dynamic_cast<TGroup*>(&Dest);
    if (!D) return;
    static_cast<TGroupFields&>(*D) = static_cast<const TGroupFields&>(*this);
    if (ShallowOnly) return;
    D->RemoveAllPrimitives();
    ForEachChild([D](TPrimitive* C) {
        // Dest's own AddPrimitive links the copy by the rules of Dest's kind.
        D->AddPrimitive(C->Replicate(false).release());
    });
}

// ---------------------------------------------------------------------------------------------
// Board membership.

void TGroup::AttachToOwners() {
    if (!Board) return;
    TBoard* B = Board;
    std::vector<TPrimitive*> Kids;
    Kids.reserve(static_cast<std::size_t>(Children->Count()));
    ForEachChild([&Kids](TPrimitive* C) { Kids.push_back(C); });
    for (TPrimitive* C : Kids) B->AddPrimitive(C);
}

void TGroup::DetachFromOwners() {
    if (!Board) return;
    TBoard* B = Board;
    std::vector<TPrimitive*> Kids;
    Kids.reserve(static_cast<std::size_t>(Children->Count()));
    ForEachChild([&Kids](TPrimitive* C) { Kids.push_back(C); });
    const bool Linked = HasChildLink();
    if (ObjectId == ePolyObject) {
        // A polygon's copper leaves in batches: no robot's handler of one piece's removal
        // reads another piece, the board's lists or its area index. Each link stays cleared
        // until the robots were told of that child, as they always saw it.
        class TLinks final : public TBoard::TRemovalHooks {
        public:
            TLinks(const TGroup& AGroup, const std::vector<TPrimitive*>& AKids)
                : Group(AGroup), Kids(AKids), Saved(AKids.size(), nullptr) {}
            void Leaving(std::size_t I) override {
                Saved[I] = Group.GetChildLink(*Kids[I]);
                Group.SetChildLink(*Kids[I], nullptr);
            }
            void Told(std::size_t I) override { Group.SetChildLink(*Kids[I], Saved[I]); }

        private:
            const TGroup& Group;
            const std::vector<TPrimitive*>& Kids;
            std::vector<void*> Saved;
        } Links(*this, Kids);
        B->RemovePrimitives(Kids, &Links);
        B->FreeViolationsOf(this);
        return;
    }
    for (TPrimitive* C : Kids) {
        // With the link cleared the child's own detach leaves its registration with this
        // group alone, so the group keeps it while it is off the board.
        void* Link = Linked ? GetChildLink(*C) : nullptr;
        if (Linked) SetChildLink(*C, nullptr);
        B->RemovePrimitive(C);
        if (Linked) SetChildLink(*C, Link);
    }
    B->FreeViolationsOf(this);
}

// ---------------------------------------------------------------------------------------------
// Children.

void TGroup::AddPrimitive(TPrimitive* Child) {
    if (!Child || Child == this) return;
    Children->Add(Child);
}

void TGroup::RemovePrimitive(TPrimitive* Child) {
    if (!Child) return;
    if (BulkRemoved) {
        BulkRemoved->insert(Child);
        return;
    }
    Children->Remove(Child);
}

void TGroup::RemoveAllPrimitives() {
    std::vector<TPrimitive*> Kids;
    Kids.reserve(static_cast<std::size_t>(Children->Count()));
    {
        // The walk ends before any child leaves: removals are queued and applied together.
        std::unordered_set<const TPrimitive*> Removed;
        BulkRemoved = &Removed;
        {
            auto Cleanup = platform::ScopeExit([&] { BulkRemoved = nullptr; });
            TGroupIterator It(Children.get(), this, [this](TPrimitive* C) { RemovePrimitive(C); });
            It.SetObjectFilter(GroupChildObjects);
            for (TPrimitive* C = It.First(); C; C = It.Next()) It.RemoveLater(C);
        }
        if (Removed.empty()) return;
        // One pass rebuilds the container without the children that left.
        const Integer N = Children->Count();
        std::vector<TContainedObject*> Kept;
        Kept.reserve(static_cast<std::size_t>(N));
        for (Integer I = 0; I < N; ++I) {
            TContainedObject* O = Children->GetItem(I);
            if (!Removed.count(static_cast<const TPrimitive*>(O))) Kept.push_back(O);
        }
        Children->Clear();
        // A list storage puts each new item first: add in reverse to keep the order.
        if (Children->GetStorageKind() == skLinkedList) std::reverse(Kept.begin(), Kept.end());
        for (TContainedObject* O : Kept) Children->Add(O);
    }
}

void TGroup::RemoveAndFreeChildren() {
    std::vector<TPrimitive*> Kids;
    Kids.reserve(static_cast<std::size_t>(Children->Count()));
    ForEachChild([&Kids](TPrimitive* C) { Kids.push_back(C); });
    RemoveAllPrimitives();
    Children->Clear();
    for (TPrimitive* C : Kids) FreeUnlessOnBoard(C);
}

void TGroup::FreeAllPrimitives() {
    // Children of child groups go with them (a footprint's copy or a clipboard group holds
    // the only reference to them); a child that is still a member of a board belongs to the
    // board's lists and is only let go. Every object is freed once, even when it is listed by
    // both a group and its child group.
    std::vector<TPrimitive*> Doomed;
    std::unordered_set<const TPrimitive*> Seen;
    std::vector<const TGroup*> Groups{this};
    for (std::size_t G = 0; G < Groups.size(); ++G) {
        const Integer N = Groups[G]->Children->Count();
        for (Integer I = 0; I < N; ++I) {
            auto* P = static_cast<TPrimitive*>(Groups[G]->Children->GetItem(I));
            if (!P || P == this || !Seen.insert(P).second) continue;
            if (P->GetInBoard()) continue;
            Doomed.push_back(P);
            if (const auto* Sub = dynamic_cast<const TGroup*>(P)) Groups.push_back(Sub);
        }
    }
    Children->Clear();
    for (TPrimitive* P : Doomed)
        if (auto* Sub = dynamic_cast<TGroup*>(P)) Sub->Children->Clear();
    for (TPrimitive* P : Doomed) delete P;
}

TPrimitive* TGroup::GetPrimitiveAt(Integer Index, TObjectId Id) const {
    Integer Counter = Index;
    const Integer N = Children->Count();
    for (Integer I = 0; I < N; ++I) {
        auto* P = static_cast<TPrimitive*>(Children->GetItem(I));
        if (!P || P->ObjectId != Id) continue;
        if (Counter == 1) return P;
        --Counter;
        if (Counter < 1) return nullptr;
    }
    return nullptr;
}

Integer TGroup::GetPrimitiveCount(ObjectSet Objects) const {
    Integer Count = 0;
    ForEachChild([&](TPrimitive* C) {
        if (InObjectSet(Objects, C->ObjectId)) ++Count;
    });
    return Count;
}

void TGroup::IterateChildren(const TChildProc& Proc, ObjectSet Objects) const {
    if (!Proc) return;
    TGroupIterator It(Children.get(), const_cast<TGroup*>(this));
    It.SetObjectFilter(Objects & GroupChildObjects);
    for (TPrimitive* C = It.First(); C; C = It.Next()) Proc(C);
}

void TGroup::UpdateLayersUsed() {
    for (Integer L = 1; L <= LastObjectLayer; ++L) LayersUsed[L] = false;
    if (!Board) return;
    TBoard* B = Board;
    std::array<bool, LastObjectLayer + 1> Saved{};
    for (Integer L = 1; L <= LastObjectLayer; ++L) {
        Saved[L] = B->IsLayerUsed(L);
        B->SetLayerUsed(L, false);
    }
    ForEachChild([](TPrimitive* C) { C->MarkLayersUsed(); });
    for (Integer L = 1; L <= LastObjectLayer; ++L) {
        LayersUsed[L] = B->IsLayerUsed(L);
        B->SetLayerUsed(L, Saved[L]);
    }
}

void TGroup::DeleteConnections() {
    std::vector<TPrimitive*> Found;
    // The children of ForEachChild in its order, an array's slots read in place (what its
    // GetItem gives) and the child some places ahead fetched meanwhile: a net is analysed
    // again after every change, and its children are met here only for their kind.
    constexpr Integer Ahead = 8;
    const auto [Slots, Held] = ArraySlotsOf(*Children);
    const Integer N = Slots ? Held : Children->Count();
    for (Integer I = 0; I < N; ++I) {
        if (I + Ahead < Held) __builtin_prefetch(Slots[I + Ahead]);
        auto* C = static_cast<TPrimitive*>(Slots ? static_cast<TContainedObject*>(Slots[I]) : Children->GetItem(I));
        if (!C || !InObjectSet(GroupChildObjects, C->ObjectId) || C->ObjectId != eConnectionObject) continue;
        Found.push_back(C);
    }
    DeleteConnections(Found);
}

void TGroup::DeleteConnections(const std::vector<TPrimitive*>& Found) {
    if (Found.empty()) return;
    if (Board)
        for (TPrimitive* C : Found) ViewManagerServices().RepaintPrimitive(*Board, *C);
    // A net's connection lines leave its child container in one rebuild, not one shift each;
    // they are freed once the container no longer holds them.
    std::vector<std::unique_ptr<TPrimitive>> Gone;
    Gone.reserve(Found.size());
    {
        TNetBulkRemoval Bulk(ObjectId == eNetObject ? dynamic_cast<TNet*>(this) : nullptr);
        for (TPrimitive* C : Found) {
            Gone.emplace_back(C);
            RemovePrimitive(C);
            if (C->Board && C->GetInBoard()) C->Board->RemovePrimitive(C);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Point lists.

void AddPoint(TCoordinates& Points, Coord X, Coord Y, TLayer Layer) {
    if (Points.Count >= TCoordinates::Capacity) return;
    Points.Add(X, Y, Layer);
}

// ---------------------------------------------------------------------------------------------
// Owner services.

namespace {

[[noreturn]] void Unanswered(const char* What) {
    throw EOwnerServicesMissing(std::string("No unit is registered to answer for ") + What);
}

TGroup* RequireGroup(TOwnerKind Kind, void* Link) {
    if (!IsObjectReference(Link)) return nullptr;
    switch (Kind) {
        case TOwnerKind::Net: return static_cast<TNet*>(Link);
        case TOwnerKind::Polygon: return static_cast<TPoly*>(Link);
        case TOwnerKind::Component: return static_cast<TComp*>(Link);
        case TOwnerKind::Coordinate: return static_cast<TCoordinate*>(Link);
        case TOwnerKind::Dimension: return static_cast<TDimension*>(Link);
    }
    Unanswered("an owner of this kind");
}

}  // namespace

TGroup* OwnerGroup(TOwnerKind Kind, void* Link) { return RequireGroup(Kind, Link); }

TPrimitive* TGroupOwnerServices::AsPrimitive(TOwnerKind Kind, void* Owner) { return RequireGroup(Kind, Owner); }

void TGroupOwnerServices::AddToOwner(TOwnerKind Kind, void* Owner, TPrimitive* Child) {
    if (TGroup* G = RequireGroup(Kind, Owner)) G->AddPrimitive(Child);
}

void TGroupOwnerServices::RemoveFromOwner(TOwnerKind Kind, void* Owner, TPrimitive* Child) {
    if (TGroup* G = RequireGroup(Kind, Owner)) G->RemovePrimitive(Child);
}

void TGroupOwnerServices::InvalidateNetConnectivity(TNet* Net) { Net->InvalidateNetConnectivity(); }
void TGroupOwnerServices::HideNetConnections(TNet* Net) { Net->HideNetConnections(); }
void TGroupOwnerServices::ShowNetConnections(TNet* Net) { Net->ShowNetConnections(); }
Cardinal TGroupOwnerServices::GetNetColor(TNet* Net) { return Net->Color; }

TNet* TGroupOwnerServices::GetPolygonNet(TPoly* Polygon) {
    TGroup* G = RequireGroup(TOwnerKind::Polygon, Polygon);
    return G ? G->Net : nullptr;
}

Byte TGroupOwnerServices::GetDimensionKind(TDimension* Dimension) {
    return Dimension ? Dimension->DimensionKind : dkOriginal;
}

bool TGroupOwnerServices::IsComponentText(TComp* Component, const TPrimitive* Text) {
    if (!Component || !IsObjectReference(Component) || !Text) return false;
    return Component->IsOwnText(Text);
}

bool TGroupOwnerServices::GetComponentDesignator(TComp* Component, std::string& Text) {
    Text.clear();
    if (!Component || !IsObjectReference(Component) || !Component->Designator) return false;
    Text = Component->Designator->GetText();
    return true;
}

TRAZELLE_SERVICE_SLOT_DEFINE(TOwnerServices, TGroupOwnerServices, OwnerServices)

}  // namespace trazelle
