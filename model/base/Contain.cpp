#include "model/base/Contain.h"

#include "model/base/SpatialStorage.h"
#include "services/server/ApiHandleServices.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace trazelle {

// ---------------------------------------------------------------------------------------------
// State images and contained objects

void TStateImage::ShortImage() { throw EStateImageError("State image too short"); }

TContainedObject::~TContainedObject() {
    if (ApiHandleSlot) ApiHandleServices().ObjectDestroyed(this, ApiHandleSlot);
}

void TContainedObject::GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const { X1 = Y1 = X2 = Y2 = 0; }

void TContainedObject::SavePrimitiveState() {
    if (!StateImage) StateImage = std::make_unique<TStateImage>();
    StateImage->Clear();
    WriteState(*StateImage);
}

void TContainedObject::PopState() {
    if (!StateImage) return;
    // Take the image first: a failing read still leaves no stale snapshot behind.
    std::unique_ptr<TStateImage> Image = std::move(StateImage);
    RestoreState(*Image);
}

void TContainedObject::CaptureState(TStateImage& Image) const {
    Image.Clear();
    WriteState(Image);
}

void TContainedObject::RestoreState(const TStateImage& Image) {
    std::size_t Pos = 0;
    ReadState(Image, Pos);
    if (Pos != Image.Size()) throw EStateImageError("State image does not match the object");
}

bool TContainedObject::StateEquals(const TStateImage& Image) const {
    TStateImage Now;
    WriteState(Now);
    return Now == Image;
}

// ---------------------------------------------------------------------------------------------
// Linked list

TLinkedList::~TLinkedList() {
    for (TLinkedListLeaf* L = Head; L;) {
        TLinkedListLeaf* N = L->Next;
        delete L;
        L = N;
    }
    FreeRetired();
}

void TLinkedList::Add(TContainedObject* Item) {
    auto* L = new TLinkedListLeaf;
    L->Item = Item;
    L->Next = Head;
    if (Head) Head->Prev = L;
    Head = L;
    ++FCount;
}

void TLinkedList::Retire(TLinkedListLeaf* Leaf) {
    // Next stays as it was, so a walk standing on the leaf goes on with its follower.
    Leaf->Unlinked = true;
    if (Walkers == 0) {
        delete Leaf;
        return;
    }
    Leaf->Prev = Retired;
    Retired = Leaf;
}

void TLinkedList::FreeRetired() {
    while (Retired) {
        TLinkedListLeaf* P = Retired->Prev;
        delete Retired;
        Retired = P;
    }
}

void TLinkedList::EndWalk() {
    if (Walkers > 0 && --Walkers == 0) FreeRetired();
}

void TLinkedList::Remove(TContainedObject* Item) {
    for (TLinkedListLeaf* L = Head; L; L = L->Next) {
        if (L->Item != Item) continue;
        if (L->Prev)
            L->Prev->Next = L->Next;
        else
            Head = L->Next;
        if (L->Next) L->Next->Prev = L->Prev;
        --FCount;
        Retire(L);
        return;
    }
}

void TLinkedList::Clear() {
    TLinkedListLeaf* L = Head;
    Head = nullptr;
    FCount = 0;
    while (L) {
        TLinkedListLeaf* N = L->Next;
        Retire(L);
        L = N;
    }
}

void TLinkedList::FreeAll() {
    TLinkedListLeaf* L = Head;
    Head = nullptr;
    FCount = 0;
    while (L) {
        TLinkedListLeaf* N = L->Next;
        delete L->Item;
        L->Item = nullptr;
        Retire(L);
        L = N;
    }
}

TContainedObject* TLinkedList::GetItem(Integer Index) const {
    if (Index < 0) return nullptr;
    for (TLinkedListLeaf* L = Head; L; L = L->Next)
        if (Index-- == 0) return L->Item;
    return nullptr;
}

Integer TLinkedList::IndexOf(const TContainedObject* Item) const {
    Integer I = 0;
    for (TLinkedListLeaf* L = Head; L; L = L->Next, ++I)
        if (L->Item == Item) return I;
    return -1;
}

void TLinkedList::Reverse() {
    TLinkedListLeaf* L = Head;
    TLinkedListLeaf* Last = nullptr;
    while (L) {
        TLinkedListLeaf* N = L->Next;
        L->Next = L->Prev;
        L->Prev = N;
        Last = L;
        L = N;
    }
    Head = Last;
}

// ---------------------------------------------------------------------------------------------
// Pointer arrays

void TOWCollection::Remove(TContainedObject* Item) {
    const Integer I = List.IndexOf(Item);
    if (I >= 0) List.Delete(I);
    // Also drops the placeholders AllocateSlots made.
    List.Pack();
}

TContainedObject* TOWCollection::GetItem(Integer Index) const {
    if (Index < 0 || Index >= List.Count()) return nullptr;
    return static_cast<TContainedObject*>(List.Data()[Index]);
}

void TOWCollection::PutAt(Integer Index, TContainedObject* Item) {
    if (Index < 0 || Index >= List.Count()) return;
    List.Put(Index, Item);
}

void TOWCollection::Pack() {
    const Integer N = List.Count();
    List.Pack();
    List.SetCapacity(N);
}

void TOWCollection::FreeAll() {
    // The slot is cleared before the object goes, so a destructor that removes objects from
    // this container finds consistent slots.
    for (Integer I = 0; I < List.Count(); ++I) {
        auto* O = static_cast<TContainedObject*>(List.Data()[I]);
        List.Put(I, nullptr);
        delete O;
    }
    List.Pack();
}

namespace {

// The stable sort below is for comparisons that read the objects themselves, scattered in
// memory, through a call: a comparison costs about a cache access and, on random input, a
// branch on its result goes the wrong way every other time. So its merges select by mask
// instead of branching, run two independent chains of comparisons where they can, and fetch
// the objects ahead of the comparisons. Its buffers carry SortSpare slots before and after
// the items, which the look-ahead reads.
constexpr std::size_t SortSpare = 16;
// How far ahead in its run the one-pass merge of all blocks asks for objects: the run of the
// item taken is the one whose next item is needed soonest.
constexpr std::size_t RunLookAhead = 4;

using UPtr = std::uintptr_t;

// Asks for the first two cache lines of an object: what a comparison reads of it need not lie
// in the line where the object starts.
inline void FetchAhead(const void* Object) {
    __builtin_prefetch(Object);
    __builtin_prefetch(static_cast<const char*>(Object) + 64);
}

// Asks for the objects of the next block a few at a time, while the merges of the current one
// keep the processor busy.
struct TBlockFetch {
    void* const* At = nullptr;
    void* const* End = nullptr;
    void Step(std::size_t Count) {
        for (; Count > 0 && At < End; --Count) FetchAhead(*At++);
    }
};

// P where Mask is 0, Q where it is all ones (a conditional expression may become a jump).
template <class T>
T PickByMask(T P, T Q, UPtr Mask) {
    return reinterpret_cast<T>(reinterpret_cast<UPtr>(P) ^
                               ((reinterpret_cast<UPtr>(P) ^ reinterpret_cast<UPtr>(Q)) & Mask));
}

// One merge step from the fronts of two runs: the earlier of *A and *B (*A on a tie) goes to
// *Out, and the cursor it came from moves on. The item taken is read again through that
// cursor rather than kept across the comparison call, which leaves the cursors in registers.
template <class F>
inline void FrontStep(void**& A, void**& B, void**& Out, F& Cmp) {
    const UPtr TakeB = Cmp(*B, *A) < 0;
    void** const Taken = PickByMask(A, B, 0 - TakeB);
    *Out++ = *Taken;
    A += 1 - TakeB;
    B += TakeB;
    FetchAhead(Taken[SortSpare]);
}

// Merges the sorted runs [A, AEnd) and [B, BEnd) into Out, ties to the first run.
template <class F>
void MergeRuns(void** A, void** AEnd, void** B, void** BEnd, void** Out, F Cmp) {
    if (A != AEnd && B != BEnd) {
        do FrontStep(A, B, Out, Cmp);
        while (A != AEnd && B != BEnd);
    }
    while (A != AEnd) *Out++ = *A++;
    while (B != BEnd) *Out++ = *B++;
}

// Merges the sorted runs A and B of H items each into the 2H slots of Out, ties to A: one
// chain of comparisons takes the first H items from the fronts, an independent one the last
// H from the backs. Neither reads outside the runs. With a consistent comparison the two
// meet exactly; false (Out to be discarded) when they do not.
template <class F>
bool MergeHalves(void** A, void** B, std::size_t H, void** Out, F Cmp) {
    void** AFront = A;
    void** BFront = B;
    void** ABack = A + H - 1;
    void** BBack = B + H - 1;
    void** const Half = Out + H;
    // The slot of the back step mirrors that of the front step (Out + 2H - 1 - K at step K),
    // which keeps one value fewer alive across the comparison calls.
    const UPtr Mirror = 2 * reinterpret_cast<UPtr>(Out) + (2 * H - 1) * sizeof(void*);
    while (Out != Half) {
        void** const OutBack = reinterpret_cast<void**>(Mirror - reinterpret_cast<UPtr>(Out));
        FrontStep(AFront, BFront, Out, Cmp);
        // From the back: A's item goes last only when B's is before it.
        const UPtr TakeA = Cmp(*BBack, *ABack) < 0;
        void** const Taken = PickByMask(BBack, ABack, 0 - TakeA);
        *OutBack = *Taken;
        ABack -= TakeA;
        BBack -= 1 - TakeA;
        FetchAhead(*(Taken - SortSpare));
    }
    return AFront == ABack + 1 && BFront == BBack + 1;
}

// One bottom-up pass over [From, From + N): neighbouring runs of Width are merged into To.
template <class F>
void MergePass(void** From, void** To, std::size_t N, std::size_t Width, F Cmp, TBlockFetch& Fetch) {
    for (std::size_t B = 0; B < N; B += 2 * Width) {
        Fetch.Step(Width / 4 + 1);
        const std::size_t M = std::min(N, B + Width);
        const std::size_t E = std::min(N, B + 2 * Width);
        if (E - M == Width && MergeHalves(From + B, From + M, Width, To + B, Cmp)) continue;
        MergeRuns(From + B, From + M, From + M, From + E, To + B, Cmp);
    }
}

// Merges the sorted runs [Bounds[R], Bounds[R + 1]) of From into To in one pass, so that each
// object is fetched from memory once more: a tree of losers over the run heads, ties to the
// earlier run. Each item taken plays one match per level on its way up, and no match is
// played twice.
template <class F>
void MergeAllRuns(void** From, const std::vector<std::size_t>& Bounds, void** To, F Cmp) {
    // A player is a run's number, with Exhausted set once the run has no item left; Head holds
    // each run's next item, so a match swaps one word.
    constexpr UPtr Exhausted = UPtr{1} << (8 * sizeof(UPtr) - 1);
    const std::size_t K = Bounds.size() - 1;
    std::vector<std::size_t> At(Bounds.begin(), Bounds.end() - 1);
    std::vector<void*> Head(K);
    for (std::size_t R = 0; R < K; ++R) Head[R] = From[At[R]];
    // 1 when A goes before B, else 0.
    auto Before = [&Cmp, &Head](UPtr A, UPtr B) -> UPtr {
        if ((A | B) & Exhausted) [[unlikely]]
            return !(A & Exhausted);
        const Integer C = Cmp(Head[A], Head[B]);
        return UPtr(C < 0) | (UPtr(C == 0) & UPtr(A < B));
    };
    // Leaf R is node K + R, node N's children are 2N and 2N + 1; Loser[N] for the inner
    // nodes 1 .. K - 1.
    std::vector<UPtr> Loser(K), Winner(2 * K);
    for (std::size_t R = 0; R < K; ++R) Winner[K + R] = R;
    for (std::size_t Node = K - 1; Node >= 1; --Node) {
        const UPtr A = Winner[2 * Node];
        const UPtr B = Winner[2 * Node + 1];
        const bool AFirst = Before(A, B) != 0;
        Winner[Node] = AFirst ? A : B;
        Loser[Node] = AFirst ? B : A;
    }
    UPtr Top = Winner[1];
    const std::size_t N = Bounds.back() - Bounds.front();
    for (std::size_t Taken = 0; Taken < N; ++Taken) {
        const std::size_t Run = Top;  // a run with items left while items are left
        *To++ = Head[Run];
        const std::size_t Next = ++At[Run];
        FetchAhead(From[Next + RunLookAhead]);
        if (Next < Bounds[Run + 1])
            Head[Run] = From[Next];
        else
            Top |= Exhausted;
        // The run's next item plays the losers on its way up; the swaps are by mask.
        for (std::size_t Node = (K + Run) / 2; Node >= 1; Node /= 2) {
            const UPtr L = Loser[Node];
            const UPtr Swap = (L ^ Top) & (0 - Before(L, Top));
            Loser[Node] = L ^ Swap;
            Top ^= Swap;
        }
    }
}

// A stable sort of V: blocks small enough for the cache are sorted to the end first, pairs
// and then merges of equal halves, so that their objects are fetched from memory once; then
// all blocks are merged in one pass.
template <class F>
void StableSortObjects(std::vector<void*>& V, F&& Cmp) {
    constexpr int BlockShift = 12;
    constexpr std::size_t BlockLength = std::size_t{1} << BlockShift;
    const std::size_t N = V.size();
    if (N < 2) return;
    std::vector<void*> Store(2 * (N + 2 * SortSpare));
    void** const One = Store.data() + SortSpare;
    void** const Two = One + N + 2 * SortSpare;
    std::copy(V.begin(), V.end(), One);
    // Every block ends where a full one does.
    void** const Sorted = BlockShift % 2 ? Two : One;
    for (std::size_t B = 0; B < N; B += BlockLength) {
        const std::size_t Len = std::min(BlockLength, N - B);
        void** From = One + B;
        void** To = Two + B;
        // The first block's objects are asked for at once, each later block's while the one
        // before it is sorted.
        if (B == 0)
            for (std::size_t I = 0; I < Len; ++I) FetchAhead(From[I]);
        TBlockFetch Fetch{From + Len, From + std::min(Len + BlockLength, N - B)};
        for (std::size_t I = 0; I + 1 < Len; I += 2) {
            void* const X = From[I];
            void* const Y = From[I + 1];
            const UPtr Mask = 0 - UPtr(Cmp(Y, X) < 0);
            To[I] = PickByMask(X, Y, Mask);
            To[I + 1] = PickByMask(Y, X, Mask);
        }
        if (Len % 2) To[Len - 1] = From[Len - 1];
        std::swap(From, To);
        for (std::size_t Width = 2; Width < Len; Width *= 2) {
            MergePass(From, To, Len, Width, Cmp, Fetch);
            std::swap(From, To);
        }
        if (From != Sorted + B) std::copy(From, From + Len, Sorted + B);
    }
    if (N <= BlockLength) {
        std::copy(Sorted, Sorted + N, V.begin());
        return;
    }
    std::vector<std::size_t> Bounds;
    for (std::size_t B = 0; B < N; B += BlockLength) Bounds.push_back(B);
    Bounds.push_back(N);
    MergeAllRuns(Sorted, Bounds, V.data(), Cmp);
}

// A batch often comes in order (objects read from a file that keeps them sorted), or in
// reverse. True when V is already in order (no later item before an earlier one), or was in
// strictly falling order and is now reversed; a strict fall holds no equal items, so the
// reversal is the stable order. An unordered batch is given up at its first step against the
// direction of its first pair, after a few comparisons on random input.
template <class F>
bool InOrderOrReversed(std::vector<void*>& V, F& Cmp) {
    if (V.size() < 2) return true;
    const bool Falling = Cmp(V[0], V[1]) > 0;
    for (std::size_t I = 1; I + 1 < V.size(); ++I) {
        const Integer C = Cmp(V[I], V[I + 1]);
        if (Falling ? C <= 0 : C > 0) return false;
    }
    if (Falling) std::reverse(V.begin(), V.end());
    return true;
}

}  // namespace

bool TOWSortedCollection::Find(const void* Key, Integer& Index) {
    Integer L = 0;
    Integer H = List.Count() - 1;
    bool Found = false;
    void* const* Slots = List.Data();
    while (L <= H) {
        const Integer M = static_cast<Integer>((static_cast<Cardinal>(L) + static_cast<Cardinal>(H)) >> 1);
        const Integer C =
            Owner->Compare(static_cast<const TContainedObject*>(KeyOf(static_cast<TContainedObject*>(Slots[M]))), Key);
        if (C < 0) {
            L = M + 1;
        } else {
            H = M - 1;
            if (C == 0) {
                Found = true;
                if (!Duplicates) L = M;
            }
        }
    }
    Index = L;
    return Found;
}

bool TOWSortedCollection::Search(const void* Key, Integer& Index) {
    Settle();
    return Find(Key, Index);
}

void TOWSortedCollection::Add(TContainedObject* Item) {
    List.Add(Item);
    ++Unsorted;
}

bool TOWSortedCollection::SortOnKeys(std::vector<void*>& Items) {
    // Keys as offsets from the smallest, then a least-significant-digit radix sort (stable),
    // 11 bits a pass, over the bits the offsets use; a pass whose digit is the same for every
    // key is skipped.
    using TKeyed = std::pair<std::uint64_t, void*>;
    std::vector<TKeyed> Keyed;
    Keyed.reserve(Items.size());
    std::int64_t Min = INT64_MAX;
    for (void* P : Items) {
        std::int64_t Key;
        if (!Owner->SortKey(static_cast<const TContainedObject*>(P), Key)) return false;
        Keyed.emplace_back(static_cast<std::uint64_t>(Key), P);
        Min = std::min(Min, Key);
    }
    std::uint64_t Used = 0;
    for (TKeyed& E : Keyed) Used |= E.first -= static_cast<std::uint64_t>(Min);
    constexpr int DigitBits = 11;
    constexpr std::size_t Digits = std::size_t{1} << DigitBits;
    std::vector<TKeyed> Other(Keyed.size());
    std::vector<std::size_t> Start(Digits + 1);
    for (int Shift = 0; Shift < 64 && (Used >> Shift) != 0; Shift += DigitBits) {
        std::fill(Start.begin(), Start.end(), 0);
        for (const TKeyed& E : Keyed) ++Start[((E.first >> Shift) & (Digits - 1)) + 1];
        if (Start[((Keyed[0].first >> Shift) & (Digits - 1)) + 1] == Keyed.size()) continue;
        for (std::size_t D = 1; D <= Digits; ++D) Start[D] += Start[D - 1];
        for (const TKeyed& E : Keyed) Other[Start[(E.first >> Shift) & (Digits - 1)]++] = E;
        Keyed.swap(Other);
    }
    for (std::size_t I = 0; I < Items.size(); ++I) Items[I] = Keyed[I].second;
    return true;
}

void TOWSortedCollection::Settle() {
    if (Unsorted == 0) return;
    const Integer N = List.Count();
    const Integer Sorted = N - Unsorted;
    Unsorted = 0;
    void* const* Slots = List.Data();
    std::vector<void*> Tail(Slots + Sorted, Slots + N);
    List.SetCount(Sorted);
    // The owner is held by the comparison itself, so a sort that copies it keeps it in a
    // register across the calls.
    auto Cmp = [this, Owner = Owner](void* A, void* B) {
        return Owner->Compare(static_cast<const TContainedObject*>(KeyOf(static_cast<TContainedObject*>(A))),
                              KeyOf(static_cast<TContainedObject*>(B)));
    };
    // A few adds go in one at a time, each where a binary search puts it.
    constexpr std::size_t FewAdds = 8;
    if (Tail.size() <= FewAdds) {
        for (void* Item : Tail) {
            Integer Index;
            if (!Find(KeyOf(static_cast<TContainedObject*>(Item)), Index) || Duplicates)
                TOWCollection::InsertAt(Index, static_cast<TContainedObject*>(Item));
        }
        return;
    }
    // Many: sort the tail in the order single adds would leave it (equal items newest first,
    // or only the first of them), then merge; an equal item already in the array stays after
    // the new ones, or alone without duplicates.
    if (Duplicates) std::reverse(Tail.begin(), Tail.end());
    if (!InOrderOrReversed(Tail, Cmp) && !SortOnKeys(Tail)) StableSortObjects(Tail, Cmp);
    if (!Duplicates) {
        Tail.erase(std::unique(Tail.begin(), Tail.end(), [&Cmp](void* A, void* B) { return Cmp(A, B) == 0; }),
                   Tail.end());
    }
    std::vector<void*> Merged;
    if (Sorted == 0) {
        Merged.swap(Tail);  // an array filled from empty has nothing to merge with
    } else {
        Merged.reserve(static_cast<std::size_t>(Sorted) + Tail.size());
        std::size_t J = 0;
        for (Integer I = 0; I < Sorted; ++I) {
            void* Old = Slots[I];
            while (J < Tail.size()) {
                const Integer C = Cmp(Old, Tail[J]);
                if (C < 0) break;
                if (C == 0 && !Duplicates)
                    ++J;  // the item already in the array keeps its place
                else
                    Merged.push_back(Tail[J++]);
            }
            Merged.push_back(Old);
        }
        Merged.insert(Merged.end(), Tail.begin() + static_cast<std::ptrdiff_t>(J), Tail.end());
    }
    List.SetCount(static_cast<Integer>(Merged.size()));
    for (Integer I = 0; I < static_cast<Integer>(Merged.size()); ++I) List.Put(I, Merged[static_cast<std::size_t>(I)]);
}

void TOWSortedCollection::Remove(TContainedObject* Item) {
    // Without duplicates the added tail must be sorted in first: an add that found an equal
    // item was not taken, and must not be taken once that item has gone.
    if (!Duplicates) {
        Settle();
        TOWCollection::Remove(Item);
        return;
    }
    // With duplicates no comparison is needed (an object that leaves from its destructor can
    // no longer be compared): one still in the added tail just leaves the tail, and the sorted
    // part stays sorted without it.
    const Integer N = List.Count();
    const Integer Sorted = N - Unsorted;
    void* const* Slots = List.Data();
    Integer InSorted = -1, InTail = -1;
    for (Integer I = 0; I < N && (InSorted < 0 || InTail < 0); ++I)
        if (Slots[I] == Item) (I < Sorted ? InSorted : InTail) = I;
    if (InSorted >= 0 && InTail >= 0)
        Settle();  // added twice: the first in the order leaves
    else if (InTail >= 0)
        --Unsorted;
    TOWCollection::Remove(Item);
}

void TOWSortedCollection::Clear() {
    Unsorted = 0;
    TOWCollection::Clear();
}

Integer TOWSortedCollection::Count() const {
    SettleForReading();
    return List.Count();
}

TContainedObject* TOWSortedCollection::GetItem(Integer Index) const {
    SettleForReading();
    return TOWCollection::GetItem(Index);
}

Integer TOWSortedCollection::GetMemorySize() const {
    SettleForReading();
    return TOWCollection::GetMemorySize();
}

void TOWSortedCollection::Pack() {
    Settle();
    TOWCollection::Pack();
}

void TOWSortedCollection::FreeAll() {
    // Settled first: a destructor that removes its object from this container searches it.
    Settle();
    TOWCollection::FreeAll();
}

void TOWSortedCollection::SetDuplicates(bool Allow) {
    Settle();
    Duplicates = Allow;
}

void TOWSortedCollection::PutAt(Integer Index, TContainedObject* Item) {
    Settle();
    TOWCollection::PutAt(Index, Item);
}

void TOWSortedCollection::InsertAt(Integer Index, TContainedObject* Item) {
    Settle();
    TOWCollection::InsertAt(Index, Item);
}

void TOWSortedCollection::SettleForReading() const {
    // Settling changes no content a caller sees, only when the work is done.
    const_cast<TOWSortedCollection*>(this)->Settle();
}

Integer TOWSortedCollection::IndexOf(const TContainedObject* Item) const {
    Integer Index;
    if (!const_cast<TOWSortedCollection*>(this)->Search(KeyOf(Item), Index)) return -1;
    if (Duplicates) {
        const Integer N = List.Count();
        while (Index < N && List.Data()[Index] != Item) ++Index;
        if (Index >= N) return -1;
    }
    return Index;
}

// ---------------------------------------------------------------------------------------------
// Container front

TContainer::TContainer(Byte Kind) : StorageKind(Kind) { CreateStorage(); }

TContainer::TContainer(Byte Kind, TAbstractStorage& Beside)
    : Storage(&Beside), StorageKind(Kind), StorageBeside(true) {}

TContainer::~TContainer() {
    Clear();
    FreeStorage();
}

std::unique_ptr<TAbstractStorage> TContainer::MakeStorage(Byte Kind) {
    switch (Kind) {
        case skLinkedList: return std::make_unique<TLinkedList>();
        case skArray: return std::make_unique<TOWCollection>();
        case skSTree: return std::make_unique<TSTree>();
        case skQuadTree: return std::make_unique<TQuadTree>();
        case skSorted: {
            auto S = std::make_unique<TOWSortedCollection>(this);
            S->Duplicates = Duplicates;
            return S;
        }
        case skFlatSpatial: return std::make_unique<TFlatSpatial>();
        default: return nullptr;  // a kind outside 0..5 holds nothing
    }
}

void TContainer::ReplaceStorage(std::unique_ptr<TAbstractStorage> New) {
    if (StorageBeside) {
        // Emptied as freeing it would: what it held is no longer the container's.
        Storage.release()->Clear();
        StorageBeside = false;
    }
    Storage = std::move(New);
}

void TContainer::CreateStorage() { ReplaceStorage(MakeStorage(StorageKind)); }

void TContainer::FreeStorage() { ReplaceStorage(nullptr); }

bool TContainer::EnsureStorage() {
    if (!Storage) CreateStorage();
    return true;
}

Integer TContainer::GetMemorySize() const { return Storage ? Storage->GetMemorySize() + 4 : 4; }

const void* TContainer::KeyOf(const TContainedObject* Item) const { return Storage ? Storage->KeyOf(Item) : Item; }

bool TContainer::Search(const void* Key, Integer& Index) {
    Index = -1;
    EnsureStorage();
    return Storage ? Storage->Search(Key, Index) : false;
}

void TContainer::SetDuplicates(bool Allow) {
    Duplicates = Allow;
    EnsureStorage();
    if (Storage) Storage->SetDuplicates(Allow);
}

void TContainer::Remove(TContainedObject* Item) {
    EnsureStorage();
    if (Storage) Storage->Remove(Item);
}

void TContainer::Clear() {
    EnsureStorage();
    if (Storage) Storage->Clear();
}

Integer TContainer::Count() const { return Storage ? Storage->Count() : 0; }

TAbstractStorage* TContainer::StorageForReading() const {
    // A storage with pending items builds its index first; what it holds stays the same.
    if (Storage && Storage->NeedsRebuild()) Storage->Rebuild();
    return Storage.get();
}

TContainedObject* TContainer::GetItem(Integer Index) const {
    TAbstractStorage* S = StorageForReading();
    return S ? S->GetItem(Index) : nullptr;
}

Integer TContainer::IndexOf(const TContainedObject* Item) const {
    TAbstractStorage* S = StorageForReading();
    return S ? S->IndexOf(Item) : -1;
}

void TContainer::SetItem(Integer Index, TContainedObject* Item) {
    EnsureStorage();
    if (!Storage) return;
    switch (StorageKind) {
        case skArray:
        case skSorted: static_cast<TOWCollection*>(Storage.get())->PutAt(Index, Item); break;
        default: Storage->Add(Item); break;
    }
}

void TContainer::SetStorageKind(Byte Kind) {
    if (Kind == StorageKind) return;
    std::unique_ptr<TAbstractStorage> New = MakeStorage(Kind);
    if (Storage) {
        if (New) {
            TContainerIterator It(this);
            for (TContainedObject* O = It.First(); O; O = It.Next()) New->Add(O);
        }
        Storage->Clear();
    }
    ReplaceStorage(std::move(New));
    StorageKind = Kind;
    if (Storage) Storage->Rebuild();
}

void TContainer::Rebuild() {
    EnsureStorage();
    if (Storage) Storage->Rebuild();
}

bool TContainer::NeedsRebuild() const { return Storage && Storage->NeedsRebuild(); }

void TContainer::Pack() {
    EnsureStorage();
    if (Storage) Storage->Pack();
}

void TContainer::FreeAll() {
    EnsureStorage();
    if (Storage) Storage->FreeAll();
}

void TContainer::Reverse() {
    EnsureStorage();
    if (Storage) Storage->Reverse();
}

void TContainer::ReserveMore(Integer N) {
    if (StorageKind != skArray || !Storage || N <= 0) return;
    TFastList& List = static_cast<TOWCollection*>(Storage.get())->List;
    const Integer Wanted = static_cast<Integer>(std::min<std::int64_t>(std::int64_t{List.Count()} + N, MaxListSize));
    if (List.Capacity() < Wanted) List.SetCapacity(Wanted);
}

void TContainer::AllocateSlots(Integer N) {
    SetStorageKind(skArray);
    FreeAll();
    auto& List = static_cast<TOWCollection*>(Storage.get())->List;
    List.SetCapacity(N);
    List.SetCount(N);
}

TSortedObjectArray::TSortedObjectArray(Byte AKeyIndex) : TContainer(skSorted), KeyIndex(AKeyIndex) {
    SetDuplicates(true);
}

bool TSortedObjectArray::SortKey(const TContainedObject* Item, std::int64_t& Key) {
    if (!Item || KeyIndex >= TSortKeyRecord::KeyCount) return false;
    Key = static_cast<const TSortKeyRecord*>(Item)->Keys[KeyIndex];
    return true;
}

Integer TSortedObjectArray::Compare(const TContainedObject* Item, const void* Key) {
    const auto* A = static_cast<const TSortKeyRecord*>(Item);
    const auto* B = static_cast<const TSortKeyRecord*>(static_cast<const TContainedObject*>(Key));
    if (!A || !B || KeyIndex >= TSortKeyRecord::KeyCount) return 0;
    const SmallInt X = A->Keys[KeyIndex];
    const SmallInt Y = B->Keys[KeyIndex];
    return X < Y ? -1 : (X > Y ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Iterator

TContainerIterator::TContainerIterator(TContainer* AContainer) : Container(AContainer) {}

TContainerIterator::~TContainerIterator() {
    ReleaseList();
    ApplyPendingRemovals();
}

void TContainerIterator::ReleaseList() {
    if (WalkedList) {
        WalkedList->EndWalk();
        WalkedList = nullptr;
    }
    CurrentLeaf = nullptr;
}

TContainedObject* TContainerIterator::EndWalk() {
    ReleaseList();
    Walk = TWalk::Ended;
    HitWalk = false;
    AskedWalk = false;
    return nullptr;
}

void TContainerIterator::Reset(TContainer* AContainer) {
    ReleaseList();
    Container = AContainer;
    Area = WholeCoarseRange;
    AreaFilterOn = false;
    Results.clear();
    NodeTrees.clear();
    Pending.Clear();
    ArrayIndex = 0;
    ResultIndex = -1;
    NodeHitIndex = 0;
    NodeFresh = false;
    Walk = TWalk::Idle;
    HitWalk = false;
    AskedWalk = false;
}

CoarseBox CoarseArea(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    // Objects may lie off the board on either side (a footprint around its origin, a board
    // drawn at negative coordinates), so the area keeps its sign: only the board extent
    // bounds it, on both sides.
    auto Clamp = [](Coord V) { return V > MaxCoord ? MaxCoord : (V < MinCoord ? MinCoord : V); };
    CoarseBox Area;
    Area.X1 = CoordToCoarse(Clamp(X1), false);
    Area.Y1 = CoordToCoarse(Clamp(Y1), false);
    Area.X2 = CoordToCoarse(Clamp(X2), true);
    Area.Y2 = CoordToCoarse(Clamp(Y2), true);
    return Area;
}

void TContainerIterator::SetArea(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    Area = CoarseArea(X1, Y1, X2, Y2);
    AreaFilterOn = true;
}

void TContainerIterator::RemoveLater(TContainedObject* Object) { Pending.Add(Object); }

void TContainerIterator::ApplyPendingRemovals() {
    auto* List = static_cast<TLinkedList*>(Pending.GetStorage());
    if (!List->GetHead()) return;
    if (Container)
        for (TLinkedListLeaf* L = List->GetHead(); L; L = L->Next) Container->Remove(L->Item);
    Pending.Clear();
}

bool TContainerIterator::InArea(const TContainedObject* Object) const {
    if (!Object) return false;
    if (!AreaFilterOn) return true;
    return CoarseBoxesOverlap(Object->GetCoarseBox(), Area);
}

TContainedObject* TContainerIterator::NextLeaf(TLinkedListLeaf* Leaf) {
    while (Leaf && (Leaf->Unlinked || !InArea(Leaf->Item))) Leaf = Leaf->Next;
    if (!Leaf) return EndWalk();
    CurrentLeaf = Leaf;
    return Leaf->Item;
}

TContainedObject* TContainerIterator::NextSlot(Integer From) {
    const auto& List = static_cast<TOWCollection*>(Container->GetStorage())->List;
    const Integer N = List.Count();
    for (Integer I = From; I < N; ++I) {
        auto* O = static_cast<TContainedObject*>(List.Data()[I]);
        if (O && InArea(O)) {
            ArrayIndex = I;
            return O;
        }
    }
    ArrayIndex = N;
    return EndWalk();
}

void TContainerIterator::PrefetchHead(const std::vector<TContainedObject*>& Results) {
    const std::size_t N = std::min(Results.size(), std::size_t(PrefetchDistance));
    for (std::size_t I = 0; I < N; ++I) __builtin_prefetch(Results[I]);
}

TContainedObject* TContainerIterator::First() {
    ReleaseList();
    Walk = TWalk::Idle;
    HitWalk = false;
    AskedWalk = false;
    if (!Container || !Container->GetStorage()) return EndWalk();
    if (Container->NeedsRebuild()) Container->Rebuild();
    Walk = TWalk::Walking;
    TAbstractStorage* S = Container->GetStorage();
    switch (Container->GetStorageKind()) {
        case skLinkedList: {
            auto* List = static_cast<TLinkedList*>(S);
            List->BeginWalk();
            WalkedList = List;
            return NextLeaf(List->GetHead());
        }
        case skArray:
        case skSorted: return NextSlot(0);
        case skSTree:
        case skFlatSpatial:
            Results.clear();
            if (Container->GetStorageKind() == skSTree) {
                auto* Tree = static_cast<TSTree*>(S);
                if (Area == WholeCoarseRange) {
                    // Every box meets the whole range: a walk without an area takes every
                    // object as the query would answer them, testing none, into room for all.
                    Results.reserve(static_cast<std::size_t>(Tree->Count()));
                    Tree->ForEachObject([this](TContainedObject* O) { Results.push_back(O); });
                } else
                    Tree->Query(Area, Results);
            } else
                AskedWalk = static_cast<TFlatSpatial*>(S)->Query(Area, Results);
            ResultIndex = 0;
            if (Results.empty()) return EndWalk();
            // Both walks step through Results in line (Next). A grid query that asked for its
            // answers' objects as it found them leaves the look-ahead nothing to ask.
            NodeHitIndex = 1;
            NodeFresh = false;
            HitWalk = !AskedWalk;
            if (HitWalk) PrefetchHead(Results);
            return Results[0];
        case skQuadTree:
            ResultIndex = 0;
            NodeTrees.clear();
            static_cast<TQuadTree*>(S)->Query(Area, NodeTrees);
            NodeFresh = true;
            HitWalk = true;
            return NextInQuadTree();
        default: return EndWalk();
    }
}

TContainedObject* TContainerIterator::NextInQuadTree() {
    // One k-d query per node straight into Results, made when the walk reaches the node, as
    // a walk of the node's container alone would make it.
    const Integer N = static_cast<Integer>(NodeTrees.size());
    while (ResultIndex < N) {
        if (NodeFresh) {
            TSTree* const Tree = NodeTrees[ResultIndex];
            if (Tree->NeedsRebuild()) Tree->Rebuild();
            Results.clear();
            // Every box meets the whole range: a walk without filter takes each object the
            // node holds, in the order its query would answer them, and tests none.
            if (Area == WholeCoarseRange)
                Tree->ForEachObject([this](TContainedObject* O) { Results.push_back(O); });
            else
                Tree->Query(Area, Results);
            PrefetchHead(Results);
            NodeHitIndex = 0;
            NodeFresh = false;
        }
        if (NodeHitIndex < static_cast<Integer>(Results.size())) {
            PrefetchAhead(Results, NodeHitIndex);
            return Results[NodeHitIndex++];
        }
        ++ResultIndex;
        NodeFresh = true;
    }
    return EndWalk();
}

TContainedObject* TContainerIterator::NextOther() {
    if (Walk != TWalk::Walking || !Container || !Container->GetStorage()) return nullptr;
    switch (Container->GetStorageKind()) {
        case skLinkedList: return NextLeaf(CurrentLeaf ? CurrentLeaf->Next : nullptr);
        case skArray:
        case skSorted: return NextSlot(ArrayIndex + 1);
        // Next takes the steps through Results: here they are used up.
        case skSTree:
        case skFlatSpatial: return EndWalk();
        // Next takes the steps within a node: here the walk goes on to the next one.
        case skQuadTree: return NextInQuadTree();
        default: return EndWalk();
    }
}

void FreeContainerObjects(TContainer* Container) {
    if (!Container) return;
    // Collect and empty first, then free: emptying a quad tree still touches its objects.
    std::vector<TContainedObject*> Objects;
    TContainerIterator It(Container);
    for (TContainedObject* O = It.First(); O; O = It.Next()) Objects.push_back(O);
    Container->Clear();
    for (TContainedObject* O : Objects) delete O;
}

}  // namespace trazelle
