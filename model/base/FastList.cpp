/*
 * Keeps untyped pointers in one malloc'ed block, with a count of used slots and a capacity.
 * Additions enlarge the block through Grow and SetCapacity, while removals only lower the count,
 * so memory is given back by SetCapacity or Clear. Notify runs after the slots and count have been
 * updated, so an override sees the list in its new state. Nil is a legal item but is never
 * notified.
 */
#include "model/base/FastList.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <typeinfo>

namespace trazelle {

void TFastList::Error(const char* Format, Integer Value) {
    // Formats are the fixed "... (%d)" texts of this unit.
    std::string Msg(Format);
    const auto Pos = Msg.find("%d");
    if (Pos != std::string::npos) Msg.replace(Pos, 2, std::to_string(Value));
    throw EListError(Msg);
}

namespace {
constexpr const char* SListIndexError = "List index out of bounds (%d)";
constexpr const char* SListCapacityError = "List capacity out of bounds (%d)";
constexpr const char* SListCountError = "List count out of bounds (%d)";
}  // namespace

// Frees the slot array only; what the items point to is left alone.
TFastList::~TFastList() { std::free(FList); }

// From empty the capacity runs 0, 4, 8, 12, 28, 44, 60, 76, 95, then on by a quarter each time.
void TFastList::Grow() {
    Integer Delta;
    if (FCapacity > 64)
        Delta = FCapacity / 4;
    else if (FCapacity > 8)
        Delta = 16;
    else
        Delta = 4;
    // The last step is cut to MaxListSize; a list already that large asks for more, and
    // SetCapacity raises the error.
    SetCapacity(FCapacity + Delta > MaxListSize && FCapacity < MaxListSize ? MaxListSize : FCapacity + Delta);
}

Integer TFastList::Add(void* Item) {
    if (FCount == FCapacity) Grow();
    const Integer Result = FCount;
    FList[FCount++] = Item;
    if (Item) Notify(Item, TListNotification::lnAdded);
    return Result;
}

// Index may equal the count, which appends.
void TFastList::Insert(Integer Index, void* Item) {
    if (Index < 0 || Index > FCount) Error(SListIndexError, Index);
    // Room must exist before the move, which writes to slot FCount; growing can also relocate
    // FList.
    if (FCount == FCapacity) Grow();
    if (Index < FCount) std::memmove(FList + Index + 1, FList + Index, sizeof(void*) * (FCount - Index));
    FList[Index] = Item;
    ++FCount;
    if (Item) Notify(Item, TListNotification::lnAdded);
}

void TFastList::Delete(Integer Index) {
    if (Index < 0 || Index >= FCount) Error(SListIndexError, Index);
    void* Temp = FList[Index];
    // Lowered first so that FCount - Index is the number of items behind the gap: deleting index 1
    // of 5 moves 3.
    --FCount;
    if (Index < FCount) std::memmove(FList + Index, FList + Index + 1, sizeof(void*) * (FCount - Index));
    if (Temp) Notify(Temp, TListNotification::lnDeleted);
}

// Takes out the first match only; passing nil removes the first nil slot.
Integer TFastList::Remove(void* Item) {
    const Integer Result = IndexOf(Item);
    if (Result >= 0) Delete(Result);
    return Result;
}

void* TFastList::Get(Integer Index) const {
    if (Index < 0 || Index >= FCount) Error(SListIndexError, Index);
    return FList[Index];
}

void TFastList::Put(Integer Index, void* Item) {
    if (Index < 0 || Index >= FCount) Error(SListIndexError, Index);
    void* Temp = FList[Index];
    // Storing the same pointer again must not announce as deleted an item that stays.
    if (Temp == Item) return;
    FList[Index] = Item;
    if (Temp) Notify(Temp, TListNotification::lnDeleted);
    if (Item) Notify(Item, TListNotification::lnAdded);
}

Integer TFastList::IndexOf(const void* Item) const {
    for (Integer I = 0; I < FCount; ++I)
        if (FList[I] == Item) return I;
    return -1;
}

void TFastList::Pack() {
    // One pass: nil slots carry no notification, so compaction is a plain move.
    Integer W = 0;
    // W never overtakes R, so no unread slot is overwritten. The capacity is unchanged.
    for (Integer R = 0; R < FCount; ++R)
        if (FList[R]) FList[W++] = FList[R];
    FCount = W;
}

void TFastList::SetCapacity(Integer N) {
    if (N < FCount || N > MaxListSize) Error(SListCapacityError, N);
    if (N == FCapacity) return;
    if (N == 0) {
        std::free(FList);
        FList = nullptr;
    } else {
        // Held in P first: if realloc fails, the old block, count and capacity are still valid.
        void* P = std::realloc(FList, sizeof(void*) * static_cast<std::size_t>(N));
        if (!P) throw std::bad_alloc();
        FList = static_cast<void**>(P);
    }
    FCapacity = N;
}

void TFastList::SetCount(Integer N) {
    if (N < 0 || N > MaxListSize) Error(SListCountError, N);
    if (N > FCapacity) SetCapacity(N);
    if (N > FCount) {
        // Slots past the count hold uninitialised memory or old pointers, so they are set to nil
        // before they become visible.
        std::memset(FList + FCount, 0, sizeof(void*) * (N - FCount));
        FCount = N;
    } else if (typeid(*this) == typeid(TFastList)) {
        // A plain list's notification does nothing: the items leave without a walk.
        FCount = N;
    } else {
        for (Integer I = FCount - 1; I >= N; --I) {
            void* Temp = FList[I];
            // The count drops before each call, so the hook finds the item already outside the
            // list.
            FCount = I;
            if (Temp) Notify(Temp, TListNotification::lnDeleted);
        }
    }
}

void TFastList::Clear() {
    // The count goes first because SetCapacity rejects a capacity below it.
    SetCount(0);
    SetCapacity(0);
}

}  // namespace trazelle
