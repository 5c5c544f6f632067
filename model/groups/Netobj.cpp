#include "model/groups/Netobj.h"

#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/base/Recycle.h"
#include "model/base/ServerHelpers.h"
#include "model/base/SpatialStorage.h"
#include "model/base/TextValues.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "services/server/ConnectionDialogServices.h"
#include "services/server/ViewServices.h"
#include "services/setup/NetDialogServices.h"
#include "services/tools/NetToolServices.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <unordered_set>
#include <vector>

namespace trazelle {

namespace {

// The rounded length of a track, or of an arc with its sweep and circumference held in the
// real type R, for the tracks and arcs on signal layers; 0 for anything else.
template <class R>
std::int64_t CopperLength(const TPrimitive& P) {
    if (!IsSignalLayer(P.Layer)) return 0;
    if (P.ObjectId == eTrackObject) {
        const auto& T = static_cast<const TTrack&>(P);
        const double DX = double(T.X2) - double(T.X1), DY = double(T.Y2) - double(T.Y1);
        // Most copper runs along an axis (a pour's lines all do): the hypotenuse with a zero
        // side is the other side exactly, so its call is spared.
        if (DY == 0) return RoundToInt(std::fabs(DX));
        if (DX == 0) return RoundToInt(std::fabs(DY));
        return RoundToInt(std::hypot(DX, DY));
    }
    if (P.ObjectId == eArcObject) {
        const auto& A = static_cast<const TArc&>(P);
        double Sweep = A.EndAngle - A.StartAngle;
        while (Sweep < 0) Sweep += 360;
        const R HeldSweep = static_cast<R>(Sweep);
        const R Circumference = static_cast<R>(double(A.Radius) * 2 * std::numbers::pi);
        return RoundToInt(double(HeldSweep) / 360 * double(Circumference));
    }
    return 0;
}

// Walks the board's net list.
template <class F>
TNet* FindNetWhere(const TBoard* Board, F&& Match) {
    if (!Board) return nullptr;
    for (TPrimitive* P = Board->Nets; P; P = P->Next)
        if (P->ObjectId == eNetObject && Match(*static_cast<TNet*>(P))) return static_cast<TNet*>(P);
    return nullptr;
}

std::string FullPadName(const TPad& Pad) {
    std::string Text;
    Pad.GetFullPadName(Text);
    return Text;
}

bool IsNetMemberKind(TObjectId Id) { return (Id >= eArcObject && Id <= eConnectionObject) || Id == eRuleObject; }

bool IsElectricalLayer(TLayer L) { return IsSignalLayer(L) || L == eMultiLayer || L == eConnectLayer; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Links.

TNet* NetOfLink(TNet* Link) { return Link && IsObjectReference(Link) ? Link : nullptr; }

// ---------------------------------------------------------------------------------------------
// Net.

TNet::TNet() {
    ObjectId = eNetObject;
    SetDefaults();
}

void TNet::WriteState(TStateImage& Image) const {
    TGroup::WriteState(Image);
    Image.Put(static_cast<const TNetFields&>(*this));
}

void TNet::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TGroup::ReadState(Image, Pos);
    Image.Get(static_cast<TNetFields&>(*this), Pos);
}

void TNet::PushState() { TPrimitive::PushState(); }

void TNet::PopState() { TPrimitive::PopState(); }

void TNet::CopyTo(TPrimitive& Dest, bool ShallowOnly) const {
    TGroup::CopyTo(Dest, ShallowOnly);
    auto* D = dynamic_cast<TNet*>(&Dest);
    if (!D) return;
    D->Name = Name;
    D->ConnectionsVisible = ConnectionsVisible;
    D->Color = Color;
}

void TNet::SetDefaults() {
    TGroup::SetDefaults();
    ConnectivityDirty = 0;
    Name.Set("");
    ConnectionsVisible = 1;
    PrimitiveLock = 0;  // a net's members are edited one by one
    Color = DefaultNetColor;
}

Integer TNet::EditProperties(IPCBGraphicalViewInterface* /*View*/) { return RunEditNetDialog(*this, Board) ? 1 : 0; }

TNetBulkRemoval::TNetBulkRemoval(TNet* ANet, std::size_t Expected) : Net(ANet && !ANet->Detaching ? ANet : nullptr) {
    if (!Net) return;
    Net->Detaching = &Removed;
    Net->JoinedWhileDetaching = false;
    Removed.reserve(Expected);
}

namespace {

// The members that left in one bulk removal, asked of every child once all have left: one
// table of at least two slots per address, made in one go (no growth on the way), probed
// linearly. An address's home is chosen as TPointerMap chooses it: the objects of one page of
// memory in one stretch of the table at their offsets in the page, so that children made one
// after the other meet a few lines of it, not one each. Nil is always found (a nil slot
// leaves with the members).
class TLeftMembers {
public:
    explicit TLeftMembers(const std::vector<const void*>& Left) {
        std::size_t Size = 16;
        Shift = 60;
        while (Size < Left.size() * 2) Size <<= 1, --Shift;
        Slots.assign(Size, nullptr);
        for (const void* K : Left) {
            if (!K) continue;
            std::size_t I = Home(K);
            while (Slots[I] && Slots[I] != K) I = (I + 1) & (Size - 1);
            Slots[I] = K;
        }
    }
    bool Has(const void* K) const {
        if (!K) return true;
        const std::size_t Mask = Slots.size() - 1;
        for (std::size_t I = Home(K);; I = (I + 1) & Mask) {
            if (Slots[I] == K) return true;
            if (!Slots[I]) return false;
        }
    }

private:
    std::size_t Home(const void* K) const {
        const auto A = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(K));
        const std::uint64_t Page = (A >> 12) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>((Page >> Shift) + ((A >> 4) & 255)) & (Slots.size() - 1);
    }
    std::vector<const void*> Slots;
    int Shift = 60;
};

}  // namespace

TNetBulkRemoval::~TNetBulkRemoval() {
    if (!Net) return;
    Net->Detaching = nullptr;
    if (Removed.empty()) return;
    TContainer& Children = *Net->Children;
    if (Children.GetStorageKind() == skArray && Children.GetStorage() && !Net->JoinedWhileDetaching) {
        // Members mostly leave in the order they lie in the array (a polygon's pieces joined
        // and leave in its child order): when the ones that left are a subsequence of the
        // slots, in their order, they are found by a walk beside the list, without the table.
        // No member joined meanwhile, so each one that left lies in one slot (an add takes a
        // primitive only while it is in no net).
        TFastList& List = static_cast<TOWCollection*>(Children.GetStorage())->List;
        const Integer N = List.Count();
        void* const* Slots = List.Data();
        const std::size_t Left = Removed.size();
        const void* const* Gone = Removed.data();
        std::size_t J = 0;
        Integer First = N;
        for (Integer I = 0; I < N && J < Left; ++I)
            if (Slots[I] == Gone[J]) {
                if (J == 0) First = I;
                ++J;
            }
        if (J == Left) {
            // As the walk below: each moved up over the ones that left, nil slots dropped.
            Integer Kept = 0;
            for (; Kept < First && Slots[Kept]; ++Kept) {}
            J = 0;
            for (Integer I = Kept; I < N; ++I) {
                void* O = Slots[I];
                if (J < Left && O == Gone[J]) {
                    ++J;
                    continue;
                }
                if (!O) continue;
                if (Kept != I) List.Put(Kept, O);
                ++Kept;
            }
            List.SetCount(Kept);
            return;
        }
    }
    const TLeftMembers Left(Removed);
    if (Children.GetStorageKind() == skArray && Children.GetStorage()) {
        // An array keeps the rest in place, each moved up over the ones that left: no second
        // list, no container walk and no array grown again add by add. A nil slot leaves too,
        // as the rebuild below drops it.
        TFastList& List = static_cast<TOWCollection*>(Children.GetStorage())->List;
        const Integer N = List.Count();
        void* const* Slots = List.Data();
        Integer Kept = 0;
        for (Integer I = 0; I < N; ++I) {
            void* O = Slots[I];
            if (Left.Has(O)) continue;
            if (Kept != I) List.Put(Kept, O);
            ++Kept;
        }
        List.SetCount(Kept);
        return;
    }
    const Integer N = Children.Count();
    std::vector<TContainedObject*> Kept;
    for (Integer I = 0; I < N; ++I) {
        TContainedObject* O = Children.GetItem(I);
        if (!Left.Has(O)) Kept.push_back(O);
    }
    Children.Clear();
    // A list storage puts each new item first: add in reverse to keep the order.
    if (Children.GetStorageKind() == skLinkedList) std::reverse(Kept.begin(), Kept.end());
    for (TContainedObject* O : Kept) Children.Add(O);
}

void TNet::DetachFromOwners() {
    DeleteConnections();
    std::vector<TPrimitive*> Members;
    Members.reserve(static_cast<std::size_t>(ChildCount()));
    ForEachChild([&Members](TPrimitive* C) { Members.push_back(C); });
    // Each member leaves the net inside its own modify events; the child container is
    // rebuilt once afterwards (also when a robot's handler throws).
    {
        TNetBulkRemoval Bulk(this);
        for (TPrimitive* M : Members) {
            DispatchPCBEvent(M, nullptr, TPCBEventCode::BeginModify, nullptr);
            RemovePrimitive(M);
            DispatchPCBEvent(M, nullptr, TPCBEventCode::EndModify, nullptr);
        }
    }
    if (Board) Board->FreeViolationsOf(this);
}

namespace {
std::uint64_t RebuildClock = 0;
Integer DeferralDepth = 0;
std::vector<TNet*> DeferredNets;  // in the order first asked
}  // namespace

std::uint64_t NetRebuildClock() { return RebuildClock; }

TNetRebuildDeferral::TNetRebuildDeferral() { ++DeferralDepth; }

TNetRebuildDeferral::~TNetRebuildDeferral() {
    if (--DeferralDepth > 0) return;
    // A rebuild may ask for more rebuilds; they run at once now that no deferral lives.
    std::vector<TNet*> Nets;
    Nets.swap(DeferredNets);
    for (TNet* N : Nets) N->RebuildDeferred = false;
    for (TNet* N : Nets) N->Rebuild();
}

bool TNetRebuildDeferral::Active() { return DeferralDepth > 0; }

void TNetRebuildDeferral::Defer(TNet& Net) {
    if (Net.RebuildDeferred) return;
    Net.RebuildDeferred = true;
    DeferredNets.push_back(&Net);
}

void TNetRebuildDeferral::Forget(TNet& Net) {
    if (!Net.RebuildDeferred) return;
    Net.RebuildDeferred = false;
    DeferredNets.erase(std::remove(DeferredNets.begin(), DeferredNets.end(), &Net), DeferredNets.end());
}

TNet::~TNet() { TNetRebuildDeferral::Forget(*this); }

void TNet::Rebuild() {
    if (TNetRebuildDeferral::Active()) {
        ConnectivityDirty = 1;
        TNetRebuildDeferral::Defer(*this);
        return;
    }
    // Without the net tools nothing was rebuilt, so the connectivity stays dirty.
    if (AnalyzeNet(*this)) {
        ConnectivityDirty = 0;
        RebuildStamp = ++RebuildClock;
    }
}

void TNet::InvalidateNetConnectivity() {
    ConnectivityDirty = 1;
    DispatchPCBEvent(this, nullptr, TPCBEventCode::EndModify, nullptr);
}

void TNet::HideNetConnections() {
    if (ConnectionsVisible != 1) return;
    PushState();
    DispatchPCBEvent(this, nullptr, TPCBEventCode::BeginModify, nullptr);
    if (Board)
        ForEachChild([this](TPrimitive* C) {
            if (C->ObjectId == eConnectionObject) ViewServices().Notify(*Board, *C, TViewNotice::Hide, 0, 0);
        });
    ConnectionsVisible = 0;
    DispatchPCBEvent(this, nullptr, TPCBEventCode::EndModify, nullptr);
}

void TNet::ShowNetConnections() {
    if (ConnectionsVisible != 0) return;
    PushState();
    DispatchPCBEvent(this, nullptr, TPCBEventCode::BeginModify, nullptr);
    ConnectionsVisible = 1;
    if (Board)
        ForEachChild([this](TPrimitive* C) {
            if (C->ObjectId == eConnectionObject) ViewServices().Notify(*Board, *C, TViewNotice::Show, 0, 0);
        });
    DispatchPCBEvent(this, nullptr, TPCBEventCode::EndModify, nullptr);
}

void TNet::GetIdentifier(std::string& Text) const { Text = Name.Get(); }

void TNet::GetDescription(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    Text = "Net " + Name.Get();
}

bool TNet::Admits(TPrimitive* Child) {
    if (!Child || !IsNetMemberKind(Child->ObjectId)) return false;
    if (Child->ObjectId == eTextObject || !IsElectricalLayer(Child->Layer)) {
        Child->Net = nullptr;
        return false;
    }
    if (Child->GetInNet()) return false;
    if (Detaching) JoinedWhileDetaching = true;
    return true;
}

void TNet::AddPrimitive(TPrimitive* Child) {
    if (!Admits(Child)) return;
    TGroup::AddPrimitive(Child);
    Child->Net = this;
    Child->SetInNet(true);
}

void TNet::AddMembers(std::span<TPrimitive* const> Members) {
    // A run of a few hundred at a time on the stack, added as each AddPrimitive adds it (the
    // container reads none of the fields set here).
    constexpr std::size_t Run = 256;
    TContainedObject* Taken[Run];
    std::size_t Held = 0;
    for (TPrimitive* Child : Members) {
        if (!Admits(Child)) continue;
        if (Held == Run) {
            AddEach(*Children, {Taken, Held});
            Held = 0;
        }
        Taken[Held++] = Child;
        Child->Net = this;
        Child->SetInNet(true);
    }
    AddEach(*Children, {Taken, Held});
}

void TNet::Leave(TPrimitive& Child) {
    if (Detaching)
        Detaching->push_back(&Child);
    else
        TGroup::RemovePrimitive(&Child);
}

void TNet::RemovePrimitive(TPrimitive* Child) {
    if (!Child || !Child->GetInNet() || Child->Net != this) return;
    Leave(*Child);
    Child->SetInNet(false);
}

void TNet::RemoveOwnMarksMember(TPrimitive& Child) {
    if (!Child.TPrimitive::GetInNet() || Child.Net != this) return;
    Leave(Child);
    Child.TPrimitive::SetInNet(false);
}

std::int64_t TNet::GetSignalLength() const {
    std::int64_t Sum = 0;
    ForEachChild([&Sum](TPrimitive* C) { Sum += CopperLength<double>(*C); });
    return Sum;
}

Integer TNet::GetPadCount() const { return GetPrimitiveCount(ObjectBit(ePadObject)); }

Integer TNet::GetViaCount() const { return GetPrimitiveCount(ObjectBit(eViaObject)); }

void TNet::GetPadCountAndSignalLength(Integer& Pads, std::int64_t& Length) const {
    Pads = 0, Length = 0;
    // The children lie all over memory and each visit is short (a kind test and a length): in
    // an array, the child some places ahead is fetched meanwhile, far enough ahead to have
    // arrived by its turn. Only the lines the visit reads are asked for (the kind and layer,
    // and a track's ends), so that the fetches in flight are those of the children to come.
    // The same children in the same order as ForEachChild.
    constexpr Integer Ahead = 24;
    const auto [Slots, Held] = ArraySlotsOf(*Children);
    const Integer N = Slots ? Held : Children->Count();
    // An array's slot is what its GetItem gives.
    const auto Slot = [&](Integer I) { return static_cast<TPrimitive*>(static_cast<TContainedObject*>(Slots[I])); };
    for (Integer I = 0; I < N; ++I) {
        if (I + Ahead < Held)
            if (const TPrimitive* Next = Slot(I + Ahead)) {
                // Addresses only: nothing of the child is read before its turn. A track's
                // fields follow its common part; for another kind the guess costs a fetch.
                const char* Ends =
                    reinterpret_cast<const char*>(Next) + sizeof(TPrimitive) + offsetof(TTrackFields, X1);
                __builtin_prefetch(&Next->ObjectId);
                __builtin_prefetch(&Next->Layer);
                __builtin_prefetch(Ends);
                __builtin_prefetch(Ends + 4 * sizeof(Coord) - 1);
            }
        auto* C = Slots ? Slot(I) : static_cast<TPrimitive*>(Children->GetItem(I));
        if (!C || !InObjectSet(GroupChildObjects, C->ObjectId)) continue;
        if (C->ObjectId == ePadObject) ++Pads;
        Length += CopperLength<double>(*C);
    }
}

TPad* TNet::FindPadByName(std::string_view Text) const {
    TPad* Found = nullptr;
    std::string Full;
    ForEachChild([&](TPrimitive* C) {
        if (Found || C->ObjectId != ePadObject) return;
        auto* Pad = static_cast<TPad*>(C);
        Pad->GetFullPadName(Full);
        if (Full == Text) Found = Pad;
    });
    return Found;
}

void TNet::GetConnectionsExtent(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) {
    // An empty extent to start from, so that connections at negative coordinates count too.
    AX1 = AY1 = MaxCoord;
    AX2 = AY2 = MinCoord;
    bool Any = false;
    ForEachChild([&](TPrimitive* C) {
        if (C->ObjectId != eConnectionObject) return;
        Coord A1, B1, A2, B2;
        C->GetBoundingRect(A1, B1, A2, B2);
        AX1 = std::min(AX1, A1 - ConnectionExtentMargin);
        AY1 = std::min(AY1, B1 - ConnectionExtentMargin);
        AX2 = std::max(AX2, A2 + ConnectionExtentMargin);
        AY2 = std::max(AY2, B2 + ConnectionExtentMargin);
        Any = true;
    });
    if (Any) return;
    UpdateBoundingRectangle();
    GetBoundingRect(AX1, AY1, AX2, AY2);
}

void TNet::SetMembersSelected(bool Flag) {
    ForEachChild([Flag](TPrimitive* C) { C->SetSelected(Flag); });
}

// ---------------------------------------------------------------------------------------------
// Net helpers.

void HideConnectionsOf(TNet* Net) {
    if (Net) Net->HideNetConnections();
}
void ShowConnectionsOf(TNet* Net) {
    if (Net) Net->ShowNetConnections();
}
void HideNetConnectionsOf(TPrimitive* P) {
    if (P) HideConnectionsOf(NetOfLink(P->Net));
}
void ShowNetConnectionsOf(TPrimitive* P) {
    if (P) ShowConnectionsOf(NetOfLink(P->Net));
}

std::string GetNetNameOrEmpty(const TNet* Net) { return Net ? Net->GetName() : std::string(); }

bool FindNetByExactName(const TBoard* Board, std::string_view Name, TNet*& Net) {
    Net = FindNetWhere(Board, [Name](const TNet& N) { return N.GetNameView() == Name; });
    return Net != nullptr;
}

TNet* FindNetByName(const TBoard* Board, std::string_view Name) {
    return FindNetWhere(Board, [Name](const TNet& N) { return EqualText(N.GetNameView(), Name); });
}

bool PickNetName(const TBoard* Board, std::string& Name) {
    SetWaitCursor();
    ClearPickList();
    FindNetWhere(Board, [](const TNet& N) {
        AddPickListItem(N.GetNameView());
        return false;
    });
    SetArrowCursor();
    if (GetPickListCount() == 0) return false;
    SetPickListDefault(LoadStrNetsLoaded(), 0);
    const Integer Index = PickFromList();
    if (Index < 0) return false;
    return GetPickListItem(Index, Name);
}

bool AskForNet(const TBoard* Board, TNet*& Net) {
    std::string Text = Net ? Net->GetName() : std::string("?");
    Net = nullptr;
    for (;;) {
        if (!AskNetName(Text)) return false;
        if (!Text.empty() && Text[0] == '?' && !PickNetName(Board, Text)) return false;
        if (TNet* Found = FindNetByName(Board, Text)) {
            Net = Found;
            return true;
        }
        ShowNetNameNotFound();  // beeps, then the message
    }
}

// ---------------------------------------------------------------------------------------------
// Connection.

TConnection::TConnection() {
    ObjectId = eConnectionObject;
    SetDefaults();
}

void TConnection::WriteState(TStateImage& Image) const {
    TPrimitive::WriteState(Image);
    Image.Put(static_cast<const TConnectionFields&>(*this));
}

void TConnection::ReadState(const TStateImage& Image, std::size_t& Pos) {
    TPrimitive::ReadState(Image, Pos);
    Image.Get(static_cast<TConnectionFields&>(*this), Pos);
}

void TConnection::GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const {
    AX1 = std::min(X1, X2);
    AY1 = std::min(Y1, Y2);
    AX2 = std::max(X1, X2);
    AY2 = std::max(Y1, Y2);
}

void TConnection::CopyTo(TPrimitive& Dest, bool Flag) const {
    TPrimitive::CopyTo(Dest, Flag);
    auto* D = dynamic_cast<TConnection*>(&Dest);
    if (!D) return;
    D->Layer1 = Layer1;
    D->Layer2 = Layer2;
}

void TConnection::SetDefaults() {
    TPrimitive::SetDefaults();
    X1 = Y1 = X2 = Y2 = 0;
    Layer = eConnectLayer;
    Layer1 = Layer2 = eMultiLayer;
    NodeHasNonPad = 0;
}

bool TConnection::HitTest(Coord X, Coord Y) const {
    if (!Board) return false;
    return IntPointSegmentDistance(X, Y, X1, Y1, X2, Y2) <= ConnectionHitDistance;
}

Integer TConnection::EditProperties(IPCBGraphicalViewInterface* /*View*/) {
    return DORVATZ_RunChangeConnectionDialog(Board, this);
}

bool TConnection::IsDegenerate() const { return X1 == X2 && Y1 == Y2 && Layer1 == Layer2; }

bool TConnection::GetConnectionPoints(TCoordinates& Points) const {
    Points.Add(X1, Y1, Layer1);
    Points.Add(X2, Y2, Layer2);
    return true;
}

void TConnection::MoveByXY(Coord DX, Coord DY) {
    X1 += DX;
    Y1 += DY;
    X2 += DX;
    Y2 += DY;
    Validate();
}

void TConnection::Mirror(Coord Axis, Integer Kind) {
    MirrorCoordinate(X1, Y1, Axis, Kind);
    MirrorCoordinate(X2, Y2, Axis, Kind);
    Validate();
}

void TConnection::RotateAroundXY(Coord X, Coord Y, double Angle) {
    RotatePointAbout(X1, Y1, X, Y, Angle);
    RotatePointAbout(X2, Y2, X, Y, Angle);
    Validate();
}

void TConnection::GetDescription(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    Text = "Connection ";
    if (const TNet* N = NetOfLink(Net)) Text += "(" + N->GetName() + ") ";
}

// ---------------------------------------------------------------------------------------------
// From-to.

TFromTo::TFromTo()
    : NetName(std::make_unique<TVariableLengthString>()),
      FromPadName(std::make_unique<TVariableLengthString>()),
      ToPadName(std::make_unique<TVariableLengthString>()),
      RoutePrimitives(std::make_unique<TContainer>(skArray)) {
    ObjectId = eFromToObject;
}

TFromTo::~TFromTo() = default;

void TFromTo::PushState() {
    TPrimitive::PushState();
    NetName->PushState();
    FromPadName->PushState();
    ToPadName->PushState();
}

void TFromTo::PopState() {
    TPrimitive::PopState();
    NetName->PopState();
    FromPadName->PopState();
    ToPadName->PopState();
}

void TFromTo::DropState() {
    TPrimitive::DropState();
    NetName->DropState();
    FromPadName->DropState();
    ToPadName->DropState();
}

void TFromTo::CopyTo(TPrimitive& Dest, bool Flag) const {
    TPrimitive::CopyTo(Dest, Flag);
    auto* D = dynamic_cast<TFromTo*>(&Dest);
    if (!D) return;
    D->SetNetName(GetNetName());
    D->SetFromPadName(GetFromPadName());
    D->SetToPadName(GetToPadName());
}

TNet* TFromTo::GetNet() const {
    if (CachedNet && CachedNet->GetInBoard() && EqualText(CachedNet->GetNameView(), GetNetName())) return CachedNet;
    CachedNet = FindNetByName(Board, GetNetName());
    return CachedNet;
}

TPad* TFromTo::ResolvePad(TPad*& Cache, const std::string& PadName) const {
    TNet* N = GetNet();
    if (Cache && Cache->GetInBoard() && Cache->GetInNet() && N && Cache->Net == N &&
        EqualText(FullPadName(*Cache), PadName))
        return Cache;
    Cache = N ? N->FindPadByName(PadName) : nullptr;
    return Cache;
}

TPad* TFromTo::GetFromPad() const { return ResolvePad(CachedFromPad, GetFromPadName()); }

TPad* TFromTo::GetToPad() const { return ResolvePad(CachedToPad, GetToPadName()); }

void TFromTo::GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const {
    TPad* From = GetFromPad();
    TPad* To = GetToPad();
    if (!From || !To) {
        TPrimitive::GetBoundingRect(AX1, AY1, AX2, AY2);
        return;
    }
    Coord A1, B1, A2, B2;
    From->GetBoundingRect(AX1, AY1, AX2, AY2);
    To->GetBoundingRect(A1, B1, A2, B2);
    AX1 = std::min(AX1, A1);
    AY1 = std::min(AY1, B1);
    AX2 = std::max(AX2, A2);
    AY2 = std::max(AY2, B2);
}

void TFromTo::GetIdentifier(std::string& Text) const {
    Text = GetNetName() + " (" + GetFromPadName() + " : " + GetToPadName() + ")";
}

void TFromTo::GetDescription(std::string& Text) const {
    Text.clear();
    if (!Board) return;
    std::string Id;
    GetIdentifier(Id);
    Text = "FromTo : " + Id;
}

std::int64_t TFromTo::GetRouteLength() const {
    std::int64_t Sum = 0;
    const Integer N = RoutePrimitives->Count();
    for (Integer I = 0; I < N; ++I)
        if (const auto* P = static_cast<const TPrimitive*>(RoutePrimitives->GetItem(I))) Sum += CopperLength<float>(*P);
    return Sum;
}

}  // namespace trazelle
