/*
 * Orders names naturally, lets the user pick one, and keeps released memory for reuse.
 * NaturalOrder cuts names into chunks and decides the order of the sorted array behind the pick
 * list, whose names are handed to the dialog library afresh for each run. The recyclers move raw
 * blocks between a free list and an in-use list. The object cache files released instances by
 * class name: a release offers a block, a later allocation of the same name and size takes it, and
 * a timer frees part of the idle lists.
 */
#include "model/base/Recycle.h"

#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "services/dialogs/DialogServices.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace trazelle {

// ---------------------------------------------------------------------------------------------
// Natural order.

namespace {

constexpr std::size_t DigitChunkWidth = 8;

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Walks a name without its spaces, cutting it into chunks.
class TChunkReader {
public:
    explicit TChunkReader(std::string_view AText) : Text(AText) {}

    // The next chunk into Chunk (empty at the end): a digit run padded or cut to 8 digits,
    // else a run of non-digits.
    void Next(std::string& Chunk) {
        Chunk.clear();
        SkipSpaces();
        if (Pos >= Text.size()) return;
        const bool Digits = IsDigit(Text[Pos]);
        while (Pos < Text.size()) {
            const char C = Text[Pos];
            // A space inside a run does not end it, so "R1 0" gives the chunks "R" and "00000010",
            // just as "R10" does.
            if (C == ' ') {
                ++Pos;
                continue;
            }
            if (IsDigit(C) != Digits) break;
            Chunk += C;
            ++Pos;
        }
        if (!Digits) return;
        // The fixed width makes a byte comparison agree with the numeric one: "7" becomes
        // "00000007". A longer run loses its leading digits, so "123456789" becomes "23456789" and
        // equals that number.
        if (Chunk.size() > DigitChunkWidth)
            Chunk.erase(0, Chunk.size() - DigitChunkWidth);
        else
            Chunk.insert(0, DigitChunkWidth - Chunk.size(), '0');
    }

private:
    void SkipSpaces() {
        while (Pos < Text.size() && Text[Pos] == ' ') ++Pos;
    }
    std::string_view Text;
    std::size_t Pos = 0;
};

Integer OrdinalOrder(const std::string& A, const std::string& B) {
    const std::size_t N = std::min(A.size(), B.size());
    for (std::size_t I = 0; I < N; ++I) {
        // Compared unsigned, so bytes above 127 sort after the ASCII characters whether or not
        // char is signed.
        const auto X = static_cast<unsigned char>(A[I]);
        const auto Y = static_cast<unsigned char>(B[I]);
        if (X != Y) return X < Y ? -1 : 1;
    }
    if (A.size() == B.size()) return 0;
    return A.size() < B.size() ? -1 : 1;
}

}  // namespace

Integer NaturalOrder(std::string_view A, std::string_view B) {
    TChunkReader RA(A), RB(B);
    std::string CA, CB;
    // For "R2" and "R10" the first chunks are equal and the second ones, "00000002" and
    // "00000010", give -1. The loop also ends when both names run out together; if only one does,
    // its empty chunk sorts first, so "R" comes before "R2".
    do {
        RA.Next(CA);
        RB.Next(CB);
    } while (CA == CB && !CA.empty());
    return OrdinalOrder(CA, CB);
}

bool NaturalCompare(std::string_view A, std::string_view B, Integer Mode) {
    const Integer C = NaturalOrder(A, B);
    switch (Mode) {
        case ncGreaterOrEqual: return C >= 0;
        case ncLessOrEqual: return C <= 0;
        case ncLess: return C < 0;
        case ncGreater: return C > 0;
        default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Sorted string array.

TSortedStringArray::TSortedStringArray() : TContainer(skSorted) { SetDuplicates(true); }

TSortedStringArray::~TSortedStringArray() { FreeStrings(); }

Integer TSortedStringArray::Compare(const TContainedObject* Item, const void* Key) {
    const auto* A = static_cast<const TSortedString*>(Item);
    // Key must be a TContainedObject pointer to a TSortedString, not a bare text; the cast goes
    // back through TContainedObject because a void pointer may only be turned back into the type
    // it came from.
    const auto* B = static_cast<const TSortedString*>(static_cast<const TContainedObject*>(Key));
    if (!A || !B) return 0;
    return NaturalOrder(A->Text, B->Text);
}

void TSortedStringArray::AddString(std::string_view Text) {
    // The unique_ptr owns the copy until Add has returned, so an exception there does not leak it;
    // after that the array owns it.
    auto Item = std::make_unique<TSortedString>(Text);
    Add(Item.get());
    Item.release();
}

const std::string& TSortedStringArray::GetString(Integer Index) {
    // Static because the function returns a reference, which must outlive the call. A reference to
    // a real name holds only until FreeStrings deletes it.
    static const std::string Empty;
    if (Index < 0 || Index >= Count()) return Empty;
    const auto* Item = static_cast<const TSortedString*>(GetItem(Index));
    return Item ? Item->Text : Empty;
}

void TSortedStringArray::FreeStrings() {
    const Integer N = Count();
    for (Integer I = 0; I < N; ++I) delete static_cast<TSortedString*>(GetItem(I));
    Clear();
}

// ---------------------------------------------------------------------------------------------
// Pick list.

namespace {

struct TPickList {
    TSortedStringArray Names;
    std::string Default;
    Integer MaskIndex = 0;
    std::string Masks[PickMaskCount] = {"*", "*", "*", "*", "*"};
};

TPickList& PickList() {
    static TPickList List;
    return List;
}

}  // namespace

void AddPickListItem(std::string_view Name) { PickList().Names.AddString(Name); }

bool GetPickListItem(Integer Index, std::string& Name) {
    TSortedStringArray& Names = PickList().Names;
    if (Index < 0 || Index >= Names.Count()) {
        Name.clear();
        return false;
    }
    Name = Names.GetString(Index);
    return true;
}

Integer GetPickListCount() { return PickList().Names.Count(); }

void ClearPickList() { PickList().Names.FreeStrings(); }

void SetPickListDefault(std::string_view Name, Integer MaskIndex) {
    TPickList& L = PickList();
    L.Default = Name;
    // This range check keeps the unchecked Masks[L.MaskIndex] in RunPickListDialog within the
    // array.
    L.MaskIndex = MaskIndex >= 0 && MaskIndex < PickMaskCount ? MaskIndex : 0;
}

void GetPickListDefault(std::string& Name) { Name = PickList().Default; }

std::string GetPickListMask(Integer MaskIndex) {
    if (MaskIndex < 0 || MaskIndex >= PickMaskCount) return {};
    return PickList().Masks[MaskIndex];
}

Integer RunPickListDialog() {
    TPickList& L = PickList();
    DORVATZ_ResetSortList();
    const Integer N = L.Names.Count();
    // Names go over in array order, the numbering that GetPickListItem uses too.
    for (Integer I = 0; I < N; ++I) DORVATZ_AddStringToSortList(L.Names.GetString(I));
    Integer Index = -1;
    if (!DORVATZ_RunInfoListDialog(L.Default, Index, L.Masks[L.MaskIndex])) return -1;
    return Index;
}

Integer PickFromList() { return RunPickListDialog(); }

// ---------------------------------------------------------------------------------------------
// Type recyclers.

void TAbstractTypeRecycler::Preallocate(Integer N) {
    if (N <= 0) return;
    // Reserved up front so that, starting from an empty list, no push has to reallocate. Blocks
    // that could not be made are skipped, so FreeCount may end up below N.
    Free.reserve(static_cast<std::size_t>(N));
    for (Integer I = 0; I < N; ++I)
        if (void* Block = CreateBlock()) Free.push_back(Block);
}

// A reused block still holds what its last user left in it; nothing here clears it.
void* TAbstractTypeRecycler::Acquire() {
    void* Block = nullptr;
    if (!Free.empty()) {
        Block = Free.back();
        Free.pop_back();
    } else {
        Block = CreateBlock();
        if (!Block) return nullptr;
    }
    InUse.push_back(Block);
    return Block;
}

void TAbstractTypeRecycler::Release(void*& Block) {
    if (!Block) return;
    // Blocks usually come back in the reverse order of their taking.
    const auto It = std::find(InUse.rbegin(), InUse.rend(), Block);
    if (It != InUse.rend()) {
        // A reverse iterator's base lies one element further on, hence the step. With InUse a, b,
        // c and Block b, It.base() is at c and std::next(It).base() is at b.
        InUse.erase(std::next(It).base());
        Free.push_back(Block);
    }
    Block = nullptr;
}

void TAbstractTypeRecycler::DestroyBlocks() {
    for (void* B : Free) DestroyBlock(B);
    // Blocks still in use are destroyed too, so pointers from Acquire are invalid afterwards.
    for (void* B : InUse) DestroyBlock(B);
    Free.clear();
    InUse.clear();
}

// The nothrow form answers null on failure, which Preallocate skips and Acquire passes on.
void* TPolyshapeTypeRecycler::CreateBlock() { return ::operator new(BlockSize, std::nothrow); }

void TPolyshapeTypeRecycler::DestroyBlock(void* Block) { ::operator delete(Block); }

// ---------------------------------------------------------------------------------------------
// Object cache.

TCacheList::~TCacheList() {
    // Only raw memory is freed; no destructors run here.
    for (void* B : Items) ::operator delete(B);
}

const void* TCacheList::Item(Integer Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return Items[static_cast<std::size_t>(Index)];
}

TObjectCache::TObjectCache() { SetEnabled(true); }

TObjectCache::~TObjectCache() {
    // Disabled first, so that nothing is taken back while the lists release their blocks.
    SetEnabled(false);
    Lists.clear();
}

// Disabling keeps the cached blocks in their lists; TakeInstance and Recycle merely refuse until
// the cache is enabled again.
void TObjectCache::SetEnabled(bool On) {
    if (On == Enabled) return;
    Enabled = On;
    if (On) {
        // The sign of Interval is a flag for Trim, so the timer gets its magnitude: -5000 fires
        // every 5000 ms and trims regardless of idle time.
        const Integer Period = Interval < 0 ? -Interval : Interval;
        TimerId =
            platform::SetTimer(nullptr, 0, static_cast<platform::UINT>(Period),
                               [this](platform::HWND, platform::UINT, platform::WPARAM, platform::DWORD) { Trim(); });
    } else if (TimerId != 0) {
        // The callback captures this, so the timer must be gone before the cache is.
        platform::KillTimer(nullptr, TimerId);
        TimerId = 0;
    }
}

TCacheList* TObjectCache::FindList(std::string_view ClassName) const {
    const auto It = Lists.find(ClassName);
    return It == Lists.end() ? nullptr : It->second.get();
}

// The first call for a name creates its list and fixes the block size. If that was 48, a later
// call with 64 gets null, and the caller falls back to the heap.
TCacheList* TObjectCache::ListFor(std::string_view ClassName, std::size_t BlockSize) {
    auto It = Lists.find(ClassName);
    if (It == Lists.end())
        It = Lists.emplace(std::string(ClassName), std::make_unique<TCacheList>(ClassName, BlockSize)).first;
    // Two classes of one name but different sizes never share blocks.
    return It->second->BlockSize == BlockSize ? It->second.get() : nullptr;
}

void* TObjectCache::TakeInstance(std::string_view ClassName, std::size_t BlockSize) {
    if (!Enabled) return nullptr;
    TCacheList* List = ListFor(ClassName, BlockSize);
    if (!List) return nullptr;
    // Set even when the list is empty, so a take that finds nothing also counts as use. Recycle
    // does not set it.
    List->LastUse = platform::GetTickCount();
    if (List->Items.empty()) return nullptr;
    void* Block = List->Items.back();
    List->Items.pop_back();
    return Block;
}

// True means the cache now owns the block; on false the caller still has to free it.
bool TObjectCache::Recycle(void* Instance, std::string_view ClassName, std::size_t BlockSize) {
    if (!Enabled || !Instance) return false;
    TCacheList* List = ListFor(ClassName, BlockSize);
    if (!List || List->Busy) return false;
    List->Busy = true;
    // AllocateRecyclable hands cached blocks out without clearing them, so they must be zeroed
    // here.
    std::memset(Instance, 0, BlockSize);
    try {
        List->Items.push_back(Instance);
    } catch (const std::bad_alloc&) {
        List->Busy = false;
        return false;
    }
    List->Busy = false;
    return true;
}

void TObjectCache::TrimList(TCacheList& List) {
    if (List.Busy || List.Items.empty()) return;
    List.Busy = true;
    // A third rounded down, but at least one: 10 blocks lose 3, and a single block goes too, so
    // repeated trims empty the list. The oldest go first, as TakeInstance takes from the back.
    const std::size_t N = std::max<std::size_t>(List.Items.size() / 3, 1);
    for (std::size_t I = 0; I < N; ++I) ::operator delete(List.Items[I]);
    List.Items.erase(List.Items.begin(), List.Items.begin() + static_cast<std::ptrdiff_t>(N));
    List.Busy = false;
}

void TObjectCache::Trim() {
    if (TimerBusy > 0) return;
    ++TimerBusy;
    const Cardinal Now = platform::GetTickCount();
    for (auto& [Name, List] : Lists) {
        // Unsigned difference: a wrap of the tick count does no harm.
        const Cardinal Idle = Now - List->LastUse;
        // The negative case is tested first, since cast to Cardinal it would become a huge limit.
        if (Interval < 0 || Idle > static_cast<Cardinal>(Interval)) TrimList(*List);
    }
    --TimerBusy;
}

namespace {
std::unique_ptr<TObjectCache>& CacheHolder() {
    static std::unique_ptr<TObjectCache> Cache;
    return Cache;
}
}  // namespace

TObjectCache& GetObjectCache() {
    auto& Cache = CacheHolder();
    if (!Cache) Cache = std::make_unique<TObjectCache>();
    return *Cache;
}

// Instances still in use stay valid, because a block handed out is no longer in a list.
void FreeObjectCache() { CacheHolder().reset(); }

void* AllocateRecyclable(std::string_view ClassName, std::size_t Size) {
    if (void* Block = GetObjectCache().TakeInstance(ClassName, Size)) return Block;  // zeroed on recycling
    void* Block = ::operator new(Size);
    std::memset(Block, 0, Size);
    return Block;
}

void ReleaseRecyclable(void* Block, std::string_view ClassName, std::size_t Size) {
    if (!Block) return;
    // Asks the holder directly rather than GetObjectCache, so a release after FreeObjectCache does
    // not create a new cache but frees to the heap.
    auto& Cache = CacheHolder();
    if (Cache && Cache->Recycle(Block, ClassName, Size)) return;
    ::operator delete(Block);
}

}  // namespace trazelle
