// Contained objects and containers: the base class of every model object, the container front
// with its switchable storages, the iterator that walks any container, and the coarse boxes on
// which area filters and spatial indexes work.
//
// State snapshots
// ---------------
// C++ objects are never copied as raw bytes. Every persistent class keeps the values it must
// be able to restore in one trivially copyable state block (a plain struct without pointers it
// owns; keep it free of padding, ordering members by size, so that two images of equal values
// compare equal byte for byte). A snapshot is a TStateImage: the blocks of the class chain,
// base first, appended one after another.
//
// Each persistent class overrides the two hooks, calling its base first:
//
//     class TMarker : public TContainedObject {
//     public:
//         struct TState { Coord X, Y; Integer Size; Word Flags; Word Reserved; } S{};
//     protected:
//         void WriteState(TStateImage& Image) const override {
//             TContainedObject::WriteState(Image);
//             Image.Put(S);
//         }
//         void ReadState(const TStateImage& Image, std::size_t& Pos) override {
//             TContainedObject::ReadState(Image, Pos);
//             Image.Get(S, Pos);
//         }
//     };
//
// PushState fills the object's own StateImage (allocated on the first call, re-filled on
// later ones), PopState restores from it and frees it, DropState frees it unread, and
// StateEquals tells undo whether the object still matches an image. Links that are not part
// of any block (SpatialNode here; board-list links and violation lists in the primitives)
// therefore survive PopState unchanged. Long texts (TVariableLengthString) keep their own
// saved copy through their own PushState/PopState and are not put into blocks.
//
// Ownership
// ---------
// A container never owns its objects: Add, Remove, Clear and destruction leave them alive;
// only FreeAll and FreeContainerObjects delete them. An iterator must not outlive the
// container it is walking, and a container must not change its storage kind while one of
// its iterators is in the middle of a walk.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/FastList.h"
#include "platform/core/Exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trazelle {

// ---------------------------------------------------------------------------------------------
// Coarse boxes: a coordinate shifted right by 15 bits (one unit = 32768 board units).

struct CoarseBox {
    SmallInt X1 = 0;
    SmallInt Y1 = 0;
    SmallInt X2 = 0;
    SmallInt Y2 = 0;
    friend bool operator==(const CoarseBox&, const CoarseBox&) = default;
};

inline constexpr SmallInt MinCoarse = -32768;
inline constexpr SmallInt MaxCoarse = 32767;
// The area of a walk without filter: every coarse box overlaps it.
inline constexpr CoarseBox WholeCoarseRange{MinCoarse, MinCoarse, MaxCoarse, MaxCoarse};

// The coarse coordinate of V: the floor of V / 32768, one unit more when RoundUp and the
// result is below 32767. Coordinates beyond the 16-bit range saturate at -32768 or 32767.
// Inline: every filing and build of the spatial storages makes a coarse box per object.
inline SmallInt CoordToCoarse(Coord V, bool RoundUp) {
    // Arithmetic shift: the floor of V / 32768 for negative values as well. Written without
    // branches (the compiler makes conditional moves of them): the coordinates of a board's
    // objects follow no pattern a branch predictor could learn.
    Integer S = V >> 15;
    S += static_cast<Integer>(RoundUp & (S >= 0) & (S < MaxCoarse));
    return static_cast<SmallInt>(std::clamp<Integer>(S, MinCoarse, MaxCoarse));
}
// Orders each axis, then rounds X1, Y1 down and X2, Y2 up.
inline void MakeCoarseBox(Coord X1, Coord Y1, Coord X2, Coord Y2, CoarseBox& Box) {
    const Coord LX = std::min(X1, X2), HX = std::max(X1, X2);
    const Coord LY = std::min(Y1, Y2), HY = std::max(Y1, Y2);
    X1 = LX, X2 = HX, Y1 = LY, Y2 = HY;
    Box.X1 = CoordToCoarse(X1, false);
    Box.Y1 = CoordToCoarse(Y1, false);
    Box.X2 = CoordToCoarse(X2, true);
    Box.Y2 = CoordToCoarse(Y2, true);
}
inline CoarseBox MakeCoarseBox(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    CoarseBox B;
    MakeCoarseBox(X1, Y1, X2, Y2, B);
    return B;
}

inline bool PointInCoarseBox(Integer X, Integer Y, const CoarseBox& B) {
    return B.X1 <= X && X <= B.X2 && B.Y1 <= Y && Y <= B.Y2;
}
// Touching edges overlap.
inline bool CoarseBoxesOverlap(const CoarseBox& A, const CoarseBox& B) {
    return A.X1 <= B.X2 && B.X1 <= A.X2 && A.Y1 <= B.Y2 && B.Y1 <= A.Y2;
}
// A lies within B, edges included.
inline bool CoarseBoxInside(const CoarseBox& A, const CoarseBox& B) {
    return A.X1 >= B.X1 && A.X2 <= B.X2 && A.Y1 >= B.Y1 && A.Y2 <= B.Y2;
}
inline void CoarseBoxUnion(const CoarseBox& A, const CoarseBox& B, CoarseBox& C) {
    C.X1 = A.X1 < B.X1 ? A.X1 : B.X1;
    C.Y1 = A.Y1 < B.Y1 ? A.Y1 : B.Y1;
    C.X2 = A.X2 > B.X2 ? A.X2 : B.X2;
    C.Y2 = A.Y2 > B.Y2 ? A.Y2 : B.Y2;
}

// ---------------------------------------------------------------------------------------------
// State images.

class EStateImageError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

class TStateImage {
public:
    template <class T>
    void Put(const T& Block) {
        static_assert(std::is_trivially_copyable_v<T>, "state blocks must be trivially copyable");
        const auto Old = Bytes.size();
        Bytes.resize(Old + sizeof(T));
        std::memcpy(Bytes.data() + Old, &Block, sizeof(T));
    }
    // Reads the next block at Pos and advances Pos; an image too short raises EStateImageError.
    template <class T>
    void Get(T& Block, std::size_t& Pos) const {
        static_assert(std::is_trivially_copyable_v<T>, "state blocks must be trivially copyable");
        if (Pos > Bytes.size() || Bytes.size() - Pos < sizeof(T)) ShortImage();
        std::memcpy(&Block, Bytes.data() + Pos, sizeof(T));
        Pos += sizeof(T);
    }
    // A text: its length, then its bytes.
    void PutText(std::string_view Text) {
        Put(static_cast<std::uint32_t>(Text.size()));
        Bytes.insert(Bytes.end(), Text.begin(), Text.end());
    }
    void GetText(std::string& Text, std::size_t& Pos) const {
        std::uint32_t N = 0;
        Get(N, Pos);
        if (Bytes.size() - Pos < N) ShortImage();
        Text.assign(reinterpret_cast<const char*>(Bytes.data() + Pos), N);
        Pos += N;
    }
    void Clear() { Bytes.clear(); }  // keeps the buffer for the next fill
    std::size_t Size() const { return Bytes.size(); }
    const Byte* Data() const { return Bytes.data(); }
    friend bool operator==(const TStateImage& A, const TStateImage& B) { return A.Bytes == B.Bytes; }

private:
    [[noreturn]] static void ShortImage();
    std::vector<Byte> Bytes;
};

// ---------------------------------------------------------------------------------------------
// Contained objects.

class TQuadTreeNode;

class TContainedObject {
public:
    TContainedObject() = default;
    virtual ~TContainedObject();

    virtual void PushState() { SavePrimitiveState(); }
    virtual void PopState();
    virtual void DropState() { StateImage.reset(); }
    virtual void GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const;
    virtual Integer GetMemorySize() const { return 4; }

    // What the base PushState does, without what a subclass's PushState adds.
    void SavePrimitiveState();
    // True when the object's present state writes the same image.
    bool StateEquals(const TStateImage& Image) const;
    // True when a snapshot exists and the object no longer matches it.
    bool StateChanged() const { return StateImage && !StateEquals(*StateImage); }
    const TStateImage* GetStateImage() const { return StateImage.get(); }
    // Writes the present state into Image / sets the state from Image (which must hold exactly
    // the blocks of this class; otherwise EStateImageError and the object keeps what was read).
    void CaptureState(TStateImage& Image) const;
    void RestoreState(const TStateImage& Image);

    // The coarse box of the bounding rectangle, as MakeCoarseBox makes it. Inline: every build
    // of a spatial storage takes it of each object.
    CoarseBox GetCoarseBox() const;

    // The quad-tree node whose container holds the object; nil when in none.
    TQuadTreeNode* SpatialNode = nullptr;
    // The exported interface's handle-table slot of the object, 0 while it has no handle; the
    // destructor frees the slot (services/server/ApiHandleServices.h). Never copied.
    std::uint32_t ApiHandleSlot = 0;

protected:
    // Copies start with no snapshot and no quad-tree link.
    TContainedObject(const TContainedObject&) {}
    TContainedObject& operator=(const TContainedObject&) { return *this; }

    virtual void WriteState(TStateImage& /*Image*/) const {}
    virtual void ReadState(const TStateImage& /*Image*/, std::size_t& /*Pos*/) {}

    std::unique_ptr<TStateImage> StateImage;
};

// The coarse box of a bounding rectangle, as MakeCoarseBox makes it (GetCoarseBox of an object
// whose rectangle is X1, Y1, X2, Y2), for a walk that has read the rectangle already.
inline CoarseBox CoarseBoxOfRectangle(Coord X1, Coord Y1, Coord X2, Coord Y2) {
#if defined(__SSE2__)
    // The four corners in one register. Shifting, rounding up and saturating (the pack, as
    // CoordToCoarse clamps) never change the order of two values, so each axis is ordered
    // last: the lesser of the rounded-down ends, the greater of the rounded-up ones.
    // Taken one by one: a single load of the four just stored would wait for the stores.
    const __m128i S = _mm_srai_epi32(_mm_setr_epi32(X1, Y1, X2, Y2), 15);
    // One more where S >= 0; 32767 and above saturate to 32767 all the same.
    const __m128i Up = _mm_add_epi32(S, _mm_andnot_si128(_mm_srai_epi32(S, 31), _mm_set1_epi32(1)));
    // 32-bit units: down (X1, Y1), down (X2, Y2), up (X1, Y1), up (X2, Y2); beside each its
    // other end.
    const __m128i Both = _mm_packs_epi32(S, Up);
    const __m128i Other = _mm_shuffle_epi32(Both, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128i Lesser = _mm_min_epi16(Both, Other), Greater = _mm_max_epi16(Both, Other);
    CoarseBox B;
    static_assert(sizeof(CoarseBox) == 8, "four 16-bit coordinates X1, Y1, X2, Y2");
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&B), _mm_unpacklo_epi32(Lesser, _mm_unpackhi_epi64(Greater, Greater)));
    return B;
#else
    return MakeCoarseBox(X1, Y1, X2, Y2);
#endif
}

inline CoarseBox TContainedObject::GetCoarseBox() const {
    Coord X1, Y1, X2, Y2;
    GetBoundingRect(X1, Y1, X2, Y2);
    return CoarseBoxOfRectangle(X1, Y1, X2, Y2);
}

// ---------------------------------------------------------------------------------------------
// Storages.

class TContainer;

class TAbstractStorage {
public:
    TAbstractStorage() = default;
    virtual ~TAbstractStorage() = default;
    TAbstractStorage(const TAbstractStorage&) = delete;
    TAbstractStorage& operator=(const TAbstractStorage&) = delete;

    virtual const void* GetList() const { return nullptr; }
    virtual void Add(TContainedObject* /*Item*/) {}
    virtual void Remove(TContainedObject* /*Item*/) {}
    virtual void Clear() {}
    // Empties the storage when its objects are about to be freed as well: a storage that links
    // each object back to where it is filed may skip undoing those links.
    virtual void Abandon() { Clear(); }
    // The read operations change nothing a caller sees; a storage that settles lazily (the
    // sorted tail, the k-d tree's pending items) does that work behind them.
    virtual Integer Count() const { return 0; }
    virtual TContainedObject* GetItem(Integer /*Index*/) const { return nullptr; }
    virtual Integer IndexOf(const TContainedObject* /*Item*/) const { return -1; }
    virtual void Rebuild() {}
    virtual bool NeedsRebuild() const { return false; }
    virtual void Reverse() {}
    virtual Integer GetMemorySize() const { return 0; }
    virtual void Pack() {}
    virtual void FreeAll() {}
    virtual const void* KeyOf(const TContainedObject* Item) const { return Item; }
    virtual bool Search(const void* /*Key*/, Integer& Index) {
        Index = -1;
        return false;
    }
    virtual void SetDuplicates(bool /*Allow*/) {}
};

// Kind 0: doubly linked list, newest first.
struct TLinkedListLeaf {
    TLinkedListLeaf* Next = nullptr;
    TLinkedListLeaf* Prev = nullptr;
    TContainedObject* Item = nullptr;
    // Set once the leaf has left the list; a walk standing on it goes on along Next and
    // skips leaves that have left too.
    bool Unlinked = false;
};

class TLinkedList : public TAbstractStorage {
public:
    ~TLinkedList() override;

    const void* GetList() const override { return Head; }
    void Add(TContainedObject* Item) override;
    void Remove(TContainedObject* Item) override;
    void Clear() override;
    Integer Count() const override { return FCount; }
    TContainedObject* GetItem(Integer Index) const override;
    Integer IndexOf(const TContainedObject* Item) const override;
    void Reverse() override;
    Integer GetMemorySize() const override { return 4 * FCount; }
    void FreeAll() override;

    TLinkedListLeaf* GetHead() const { return Head; }

    // Iterators standing in the list hold a walk; leaves unlinked meanwhile are kept until
    // the last walk ends.
    void BeginWalk() { ++Walkers; }
    void EndWalk();

private:
    void Retire(TLinkedListLeaf* Leaf);
    void FreeRetired();

    TLinkedListLeaf* Head = nullptr;
    Integer FCount = 0;
    Integer Walkers = 0;
    TLinkedListLeaf* Retired = nullptr;  // chained through Prev
};

// Kind 1: pointer array in insertion order.
class TOWCollection : public TAbstractStorage {
public:
    const void* GetList() const override { return &List; }
    void Add(TContainedObject* Item) override { List.Add(Item); }
    void Remove(TContainedObject* Item) override;
    void Clear() override { List.Clear(); }
    Integer Count() const override { return List.Count(); }
    TContainedObject* GetItem(Integer Index) const override;
    Integer IndexOf(const TContainedObject* Item) const override { return List.IndexOf(Item); }
    Integer GetMemorySize() const override { return 4 * List.Count() + 4; }
    void Pack() override;
    void FreeAll() override;

    virtual void PutAt(Integer Index, TContainedObject* Item);
    virtual void InsertAt(Integer Index, TContainedObject* Item) { List.Insert(Index, Item); }

    TFastList List;
};

// Kind 4: pointer array kept in the order of the owning container's Compare.
//
// Adds go to an unsorted tail and are sorted into place in one step by the next operation
// that reads the order (search, index, count, walk, remove ...): a batch of adds costs one
// sort and one merge instead of moving the array tail once per add. The order that results
// is the one single adds give: equal items newest first with duplicates, the first one
// only without. An item's keys must not change between its add and that next read.
class TOWSortedCollection final : public TOWCollection {
public:
    explicit TOWSortedCollection(TContainer* AOwner) : Owner(AOwner) {}

    void Add(TContainedObject* Item) override;
    void Remove(TContainedObject* Item) override;
    void Clear() override;
    Integer Count() const override;
    TContainedObject* GetItem(Integer Index) const override;
    Integer IndexOf(const TContainedObject* Item) const override;
    void Rebuild() override { Settle(); }
    bool NeedsRebuild() const override { return Unsorted > 0; }
    Integer GetMemorySize() const override;
    void Pack() override;
    void FreeAll() override;
    bool Search(const void* Key, Integer& Index) override;
    void SetDuplicates(bool Allow) override;
    void PutAt(Integer Index, TContainedObject* Item) override;
    void InsertAt(Integer Index, TContainedObject* Item) override;

    // Sorts the added tail into the array.
    void Settle();
    void SettleForReading() const;

    bool Duplicates = false;
    TContainer* Owner;

private:
    // Binary search of the sorted array (no tail): the first slot not before Key.
    bool Find(const void* Key, Integer& Index);
    // Stable sort of Items on the owner's sort keys; false (Items untouched) when it has none.
    bool SortOnKeys(std::vector<void*>& Items);

    Integer Unsorted = 0;  // items at the end of List not yet in order
};

class TSTree;
class TQuadTree;
class TFlatSpatial;

// ---------------------------------------------------------------------------------------------
// The container front.

enum : Byte {
    skLinkedList = 0,
    skArray = 1,
    skSTree = 2,
    skQuadTree = 3,
    skSorted = 4,
    skFlatSpatial = 5,
};

class TContainer {
public:
    explicit TContainer(Byte Kind);
    // A container over a storage of that kind that lives beside it (a quad-tree node's k-d
    // tree) and outlives it: the container never frees it. A storage made later by a switch
    // of kind or by CreateStorage is the container's own again.
    TContainer(Byte Kind, TAbstractStorage& Beside);
    virtual ~TContainer();
    TContainer(const TContainer&) = delete;
    TContainer& operator=(const TContainer&) = delete;

    // Sorted subclasses answer < 0, 0, > 0 for Item before, equal to, after Key. Key is
    // another item or a search key the subclass understands.
    virtual Integer Compare(const TContainedObject* /*Item*/, const void* /*Key*/) { return 0; }
    // A sorted subclass whose Compare orders by one integer per item may give it here (true);
    // a batch of adds is then sorted on these keys, reading each item once. The keys must
    // order exactly as Compare does.
    virtual bool SortKey(const TContainedObject* /*Item*/, std::int64_t& /*Key*/) { return false; }
    virtual Integer GetMemorySize() const;
    virtual const void* KeyOf(const TContainedObject* Item) const;
    virtual bool Search(const void* Key, Integer& Index);
    virtual void SetDuplicates(bool Allow);

    void Add(TContainedObject* Item);
    void Remove(TContainedObject* Item);
    void Clear();
    Integer Count() const;
    TContainedObject* GetItem(Integer Index) const;
    Integer IndexOf(const TContainedObject* Item) const;
    void SetItem(Integer Index, TContainedObject* Item);
    void SetStorageKind(Byte Kind);
    void Rebuild();
    bool NeedsRebuild() const;
    void Pack();
    void FreeAll();
    void Reverse();
    void AllocateSlots(Integer N);
    // Room for N more objects in an array storage, so the adds that follow do not grow it step
    // by step; any other storage is left as it is.
    void ReserveMore(Integer N);
    bool EnsureStorage();
    void CreateStorage();
    void FreeStorage();

    Byte GetStorageKind() const { return StorageKind; }
    TAbstractStorage* GetStorage() const { return Storage.get(); }

private:
    std::unique_ptr<TAbstractStorage> MakeStorage(Byte Kind);
    TAbstractStorage* StorageForReading() const;
    // Puts New in place of the storage, which is freed unless it lives beside the container.
    void ReplaceStorage(std::unique_ptr<TAbstractStorage> New);

    std::unique_ptr<TAbstractStorage> Storage;
    Byte StorageKind;
    // Kept here as well, so that a sorted storage made by a later switch of kind keeps it.
    bool Duplicates = false;
    bool StorageBeside = false;  // Storage is not the container's to free
};

// Inline: a load or a bulk filing adds objects one by one.
inline void TContainer::Add(TContainedObject* Item) {
    if (!Storage) CreateStorage();
    if (Storage) Storage->Add(Item);
}

// A record whose signed 16-bit keys a TSortedObjectArray orders.
struct TSortKeyRecord : TContainedObject {
    static constexpr int KeyCount = 8;
    SmallInt Keys[KeyCount] = {};
};

// Sorted array with duplicates over TSortKeyRecord items, ordered by Keys[KeyIndex].
class TSortedObjectArray : public TContainer {
public:
    explicit TSortedObjectArray(Byte AKeyIndex = 0);
    Integer Compare(const TContainedObject* Item, const void* Key) override;
    bool SortKey(const TContainedObject* Item, std::int64_t& Key) override;
    Byte KeyIndex;
};

// ---------------------------------------------------------------------------------------------
// Iterators.

// The coarse box of an area: coordinates clamped to the board extent, corners not reordered.
CoarseBox CoarseArea(Coord X1, Coord Y1, Coord X2, Coord Y2);

class TContainerIterator {
public:
    explicit TContainerIterator(TContainer* AContainer);
    ~TContainerIterator();
    TContainerIterator(const TContainerIterator&) = delete;
    TContainerIterator& operator=(const TContainerIterator&) = delete;

    void Reset(TContainer* AContainer);
    TContainedObject* First();
    TContainedObject* Next() {
        // A k-d tree or grid walk, and a quad-tree walk within a node, hand out the answers of
        // a query in Results: that step is taken here, in line.
        if (HitWalk && !NodeFresh && NodeHitIndex < static_cast<Integer>(Results.size()) && Container->GetStorage()) {
            PrefetchAhead(Results, NodeHitIndex);
            return Results[static_cast<std::size_t>(NodeHitIndex++)];
        }
        // A grid walk whose query has asked for every answer itself: its steps ask for none
        // again.
        if (AskedWalk && NodeHitIndex < static_cast<Integer>(Results.size()) && Container->GetStorage())
            return Results[static_cast<std::size_t>(NodeHitIndex++)];
        return NextOther();
    }
    template <class F>
    void ForEach(F&& Proc) {
        for (TContainedObject* O = First(); O; O = Next()) Proc(O);
    }
    // Coordinates are clamped to 0..999990000; corners are not reordered.
    void SetArea(Coord X1, Coord Y1, Coord X2, Coord Y2);
    void RemoveLater(TContainedObject* Object);
    void ApplyPendingRemovals();
    bool InArea(const TContainedObject* Object) const;

    TContainer* GetContainer() const { return Container; }
    const CoarseBox& GetArea() const { return Area; }
    bool GetAreaFilterOn() const { return AreaFilterOn; }

private:
    enum class TWalk : Byte { Idle, Walking, Ended };
    // The answers of a spatial query lie scattered in memory, and the caller reads each one it
    // is given: asking for one well ahead hides most of the wait for it. Only its first cache
    // line is asked for: that holds what the callers read first, and asking for more lines
    // crowds out the query's own reads of the tree.
    static constexpr Integer PrefetchDistance = 16;
    static void PrefetchAhead(const std::vector<TContainedObject*>& Results, Integer Index) {
        if (Index + PrefetchDistance < static_cast<Integer>(Results.size()))
            __builtin_prefetch(Results[static_cast<std::size_t>(Index + PrefetchDistance)]);
    }
    // Right after a query: the answers the walk reaches before the look-ahead covers them.
    static void PrefetchHead(const std::vector<TContainedObject*>& Results);
    TContainedObject* NextOther();
    TContainedObject* EndWalk();
    void ReleaseList();
    TContainedObject* NextLeaf(TLinkedListLeaf* Leaf);
    TContainedObject* NextSlot(Integer From);
    TContainedObject* NextInQuadTree();

    TContainer Pending{skLinkedList};
    Integer ArrayIndex = 0;
    TLinkedListLeaf* CurrentLeaf = nullptr;
    TContainer* Container;
    CoarseBox Area = WholeCoarseRange;
    bool AreaFilterOn = false;
    // Answer of a k-d tree or grid query; in a quad-tree walk, the answer of the node
    // container being walked.
    std::vector<TContainedObject*> Results;
    std::vector<TSTree*> NodeTrees;  // answer of a quad-tree query: the nodes' k-d trees
    // Quad-tree walk: the node tree being walked.
    Integer ResultIndex = -1;
    // K-d tree, grid and quad-tree walks: the next answer in Results.
    Integer NodeHitIndex = 0;
    // Quad-tree walk: the node tree at ResultIndex is queried when the walk enters it, so it
    // sees the node as it is then (rebuilt when stale).
    bool NodeFresh = false;
    TWalk Walk = TWalk::Idle;
    // A k-d tree, grid or quad-tree walk, whose steps take the answers in Results from
    // NodeHitIndex on and ask ahead for them (a quad-tree walk while NodeFresh is false).
    bool HitWalk = false;
    // A grid walk whose answers the grid query asked for as it found them (see
    // TFlatSpatial::Query): its steps take them from NodeHitIndex on, and the look-ahead has
    // nothing left to ask.
    bool AskedWalk = false;
    TLinkedList* WalkedList = nullptr;  // the list this iterator holds a walk on
};

// Frees every object of the container, then empties it. Nil container: nothing.
void FreeContainerObjects(TContainer* Container);

// Hands a new object to an owner through Add (a container's Add, a group's AddPrimitive ...),
// which keeps it from then on; when adding fails the object is freed here instead of leaked.
// Answers the object.
template <class T, class FAdd>
T* AddOwned(std::unique_ptr<T> Object, FAdd&& Add) {
    Add(Object.get());
    return Object.release();
}
template <class T>
T* AddOwned(TContainer& Container, std::unique_ptr<T> Object) {
    return AddOwned(std::move(Object), [&Container](T* P) { Container.Add(P); });
}

}  // namespace trazelle
