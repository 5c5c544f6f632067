// The exported interface's one handle table and the small value helpers of the frame.
#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/Primitives.h"
#include "server/api/PcbApi.h"
#include "services/server/ApiHandleServices.h"

#include <algorithm>
#include <vector>

namespace trazelle::api {

namespace {

struct TSlot {
    TContainedObject* Object = nullptr;
    std::uint32_t Generation = 0;
    THandleKind Kind = THandleKind::Free;
    bool Owned = false;
    TObjectId Id = eNoObject;  // of a model object
};

// Slot 0 is never used, so that a slot number of 0 means "no handle" in every object.
class THandleTable final : public TApiHandleServices {
public:
    std::vector<TSlot> Slots = std::vector<TSlot>(1);
    std::vector<std::uint32_t> FreeSlots;

    void ObjectDestroyed(const TContainedObject* Object, std::uint32_t Slot) override {
        if (Slot >= Slots.size() || Slots[Slot].Object != Object) return;
        const bool Board = Slots[Slot].Kind == THandleKind::Object && Slots[Slot].Id == eBoardObject;
        Release(Slot);
        if (Board) ForgetBoard(Object);
    }

    // The client's objects that were given the board (PcbApi_SetOwnerBoard) no longer name it.
    void ForgetBoard(const TContainedObject* Board) {
        for (TSlot& S : Slots)
            if (S.Object && S.Owned && S.Kind == THandleKind::Object)
                if (auto* P = static_cast<TPrimitive*>(S.Object); static_cast<const void*>(P->Board) == Board)
                    P->SetBoard(nullptr);
    }

    void Release(std::uint32_t Slot) {
        TSlot& S = Slots[Slot];
        S = TSlot{nullptr, S.Generation + 1, THandleKind::Free, false, eNoObject};
        FreeSlots.push_back(Slot);
    }

    // The slot of a live handle; nil otherwise.
    TSlot* Find(PcbApiHandle Handle) {
        CheckHeldDocuments();  // a callback under way may have closed a document
        const auto Slot = static_cast<std::uint32_t>(Handle);
        const auto Generation = static_cast<std::uint32_t>(Handle >> 32);
        if (Slot == 0 || Slot >= Slots.size()) return nullptr;
        TSlot& S = Slots[Slot];
        return S.Object && S.Generation == Generation ? &S : nullptr;
    }
};

// The boards of closed documents that still live (held until the outermost entry ends): no
// handle of their objects is issued.
std::vector<const TContainedObject*> RefusedBoards;

bool OnRefusedBoard(const TContainedObject* Object, THandleKind Kind) {
    if (RefusedBoards.empty() || Kind != THandleKind::Object) return false;
    const auto* P = static_cast<const TPrimitive*>(Object);
    const void* Board = P->ObjectId == eBoardObject ? static_cast<const void*>(P) : static_cast<const void*>(P->Board);
    return std::find(RefusedBoards.begin(), RefusedBoards.end(), Board) != RefusedBoards.end();
}

// Every generation handed out before the table was last emptied lies below this one, so a
// handle from an earlier start of the module never names an object of a later one.
std::uint32_t NextGeneration = 1;
THandleTable* Table = nullptr;

THandleTable& TheTable() {
    if (!Table) {
        Table = new THandleTable;
        InstallApiHandleServices(Table);
    }
    return *Table;
}

PcbApiHandle MakeHandle(std::uint32_t Slot, std::uint32_t Generation) {
    return (static_cast<PcbApiHandle>(Generation) << 32) | Slot;
}

}  // namespace

PcbApiHandle HandleOf(TContainedObject* Object, THandleKind Kind) {
    if (!Object) return 0;
    CheckHeldDocuments();
    if (OnRefusedBoard(Object, Kind)) return 0;
    THandleTable& T = TheTable();
    if (const std::uint32_t Slot = Object->ApiHandleSlot;
        Slot && Slot < T.Slots.size() && T.Slots[Slot].Object == Object)
        return MakeHandle(Slot, T.Slots[Slot].Generation);
    std::uint32_t Slot = 0;
    if (!T.FreeSlots.empty()) {
        Slot = T.FreeSlots.back();
        T.FreeSlots.pop_back();
    } else {
        Slot = static_cast<std::uint32_t>(T.Slots.size());
        T.Slots.push_back(TSlot{nullptr, NextGeneration, THandleKind::Free, false, eNoObject});
    }
    TSlot& S = T.Slots[Slot];
    S.Object = Object;
    S.Kind = Kind;
    S.Owned = false;
    S.Id = Kind == THandleKind::Object ? static_cast<TPrimitive*>(Object)->ObjectId : eNoObject;
    Object->ApiHandleSlot = Slot;
    return MakeHandle(Slot, S.Generation);
}

TContainedObject* Resolve(PcbApiHandle Handle, THandleKind Kind) {
    if (!Table) return nullptr;
    const TSlot* S = Table->Find(Handle);
    return S && S->Kind == Kind ? S->Object : nullptr;
}

bool IsLive(PcbApiHandle Handle) { return Table && Table->Find(Handle); }

PcbApiHandle Adopt(TContainedObject* Object, THandleKind Kind) {
    const PcbApiHandle H = HandleOf(Object, Kind);
    if (H) Table->Find(H)->Owned = true;
    return H;
}

bool IsClientOwned(PcbApiHandle Handle) {
    const TSlot* S = Table ? Table->Find(Handle) : nullptr;
    return S && S->Owned;
}

void SetClientOwned(PcbApiHandle Handle, bool Owned) {
    if (TSlot* S = Table ? Table->Find(Handle) : nullptr) S->Owned = Owned;
}

bool FreeClientObject(PcbApiHandle Handle) {
    TSlot* S = Table ? Table->Find(Handle) : nullptr;
    if (!S || !S->Owned) return false;
    // The destructor frees the slot through ObjectDestroyed.
    delete S->Object;
    return true;
}

void RefuseBoardHandles(const TBoard* Board) {
    if (!Board) return;
    const TContainedObject* B = Board;
    if (std::find(RefusedBoards.begin(), RefusedBoards.end(), B) == RefusedBoards.end()) RefusedBoards.push_back(B);
    if (!Table) return;
    Table->ForgetBoard(B);
    for (std::uint32_t Slot = 1; Slot < Table->Slots.size(); ++Slot) {
        TSlot& S = Table->Slots[Slot];
        if (!S.Object || S.Owned || S.Kind != THandleKind::Object) continue;
        if (S.Object != B && static_cast<const void*>(static_cast<TPrimitive*>(S.Object)->Board) != B) continue;
        S.Object->ApiHandleSlot = 0;
        Table->Release(Slot);
    }
}

void AcceptBoardHandlesAgain(const TBoard* Board) {
    const TContainedObject* B = Board;
    std::erase(RefusedBoards, B);
}

void InstallHandleTable() { TheTable(); }

void FreeHandleTable() {
    ReleaseHeldDocuments();
    RefusedBoards.clear();
    if (!Table) return;
    // The client's objects first. Their links go before any of them is freed, so that no group
    // is left naming a freed child and no child a freed group.
    for (std::uint32_t Slot = 1; Slot < Table->Slots.size(); ++Slot) {
        const TSlot& S = Table->Slots[Slot];
        if (!S.Object || !S.Owned || S.Kind != THandleKind::Object) continue;
        auto* P = static_cast<TPrimitive*>(S.Object);
        if (P->GetInBoard()) continue;  // a group's child that joined a board: the board frees it
        if (auto* G = dynamic_cast<TGroup*>(P)) G->RemoveAllPrimitives();
        P->DetachFromOwners();
    }
    for (std::uint32_t Slot = 1; Slot < Table->Slots.size(); ++Slot) {
        const TSlot& S = Table->Slots[Slot];
        if (!S.Object || !S.Owned) continue;
        if (S.Kind == THandleKind::Object && static_cast<TPrimitive*>(S.Object)->GetInBoard()) continue;
        delete S.Object;
    }
    std::uint32_t Highest = NextGeneration;
    for (TSlot& S : Table->Slots) {
        if (S.Object) S.Object->ApiHandleSlot = 0;  // a live object of the module: it outlives the table
        Highest = std::max(Highest, S.Generation);
    }
    NextGeneration = Highest + 1;
    ResetApiHandleServices();
    delete Table;
    Table = nullptr;
}

std::size_t LiveHandleCount() {
    if (!Table) return 0;
    return static_cast<std::size_t>(
        std::count_if(Table->Slots.begin(), Table->Slots.end(), [](const TSlot& S) { return S.Object != nullptr; }));
}

TPrimitive* PrimitiveOf(PcbApiHandle Handle) { return static_cast<TPrimitive*>(Resolve(Handle, THandleKind::Object)); }

TPrimitive* PrimitiveOf(PcbApiHandle Handle, TObjectId Id) {
    TPrimitive* P = PrimitiveOf(Handle);
    return P && P->ObjectId == Id ? P : nullptr;
}

TBoard* BoardOf(PcbApiHandle Handle) { return ObjectOf<TBoard>(Handle, eBoardObject); }

PcbApiHandle HandleOfPrimitive(const TPrimitive* Object) {
    // Handing out a handle changes no state of the object a client can see.
    return HandleOf(const_cast<TPrimitive*>(Object), THandleKind::Object);
}

// ---- Values ------------------------------------------------------------------------------------------

std::string FromShortString(const PcbApiShortString* S) {
    if (!S) return {};
    return std::string(S->Chars, S->Length);
}

void ToShortString(PcbApiShortString* S, std::string_view Text, std::size_t MaxChars) {
    if (!S) return;
    const std::size_t N = std::min({Text.size(), MaxChars, std::size_t{255}});
    S->Length = static_cast<std::uint8_t>(N);
    if (N) std::memcpy(S->Chars, Text.data(), N);
}

void ToZeroText(char* Buffer, std::size_t Size, std::string_view Text) {
    if (!Buffer || Size == 0) return;
    const std::size_t N = std::min(Text.size(), Size - 1);
    if (N) std::memcpy(Buffer, Text.data(), N);
    Buffer[N] = '\0';
}

LayerSet FromLayerSet(const PcbApiLayerSet& S) { return LayerSet::FromBytes(S.Bytes); }

}  // namespace trazelle::api
