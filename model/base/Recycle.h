// Small collections and object recycling:
//
// - the pick list: a module-wide list of names kept in natural order ("R2" before "R10"),
//   from which the user picks one in the list dialog of the dialog library;
// - type recyclers: pools of preallocated raw work blocks of one size;
// - the object cache: released instances of recyclable classes are kept per class and handed
//   out again instead of allocating; an idle class's cache shrinks by a third every
//   ten seconds from a timer of the user-interface thread.
//
// Everything here runs on the user-interface thread only.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Contain.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace trazelle {

// ---------------------------------------------------------------------------------------------
// Natural order.

// Compares the names after removing their spaces, chunk by chunk: a chunk is the longest run
// of digits or of non-digits; digit runs compare as 8-digit numbers (padded with zeros on the
// left, longer runs keep their last 8 digits); the first differing chunks decide by byte
// value (a chunk before a longer one it begins). Answers < 0, 0, > 0.
Integer NaturalOrder(std::string_view A, std::string_view B);

inline constexpr Integer ncGreaterOrEqual = 0;
inline constexpr Integer ncLessOrEqual = 1;
inline constexpr Integer ncLess = 2;
inline constexpr Integer ncGreater = 3;

// Mode 0: A >= B, 1: A <= B, 2: A < B, 3: A > B (other modes answer false).
bool NaturalCompare(std::string_view A, std::string_view B, Integer Mode);

// ---------------------------------------------------------------------------------------------
// A sorted array of names in natural order (duplicates allowed). Unlike other containers it
// owns its items: AddString makes a copy that the array frees.

struct TSortedString : TContainedObject {
    explicit TSortedString(std::string_view AText) : Text(AText) {}
    std::string Text;
};

class TSortedStringArray : public TContainer {
public:
    TSortedStringArray();
    ~TSortedStringArray() override;

    // 0 when either is nil; -1 when A is naturally before B, 1 when after, else 0.
    Integer Compare(const TContainedObject* Item, const void* Key) override;

    void AddString(std::string_view Text);
    // The name at Index in natural order; empty outside the range.
    const std::string& GetString(Integer Index);
    // Frees every name.
    void FreeStrings();
};

// ---------------------------------------------------------------------------------------------
// The pick list (module-wide).

inline constexpr Integer PickMaskCount = 5;

void AddPickListItem(std::string_view Name);
// False, with Name empty, when Index (0-based, natural order) is outside the list.
bool GetPickListItem(Integer Index, std::string& Name);
Integer GetPickListCount();
void ClearPickList();
// MaskIndex 0..4 chooses the remembered name filter the next dialog starts with; an index
// outside that range chooses 0.
void SetPickListDefault(std::string_view Name, Integer MaskIndex);
void GetPickListDefault(std::string& Name);
// The name filter remembered for a mask index ("*" until a dialog changed it; empty outside
// 0..4).
std::string GetPickListMask(Integer MaskIndex);
// Hands the names to the dialog library in natural order and runs its list dialog with the
// default name and the chosen mask (which the dialog overwrites on OK); the chosen index, or
// -1 when cancelled or when the dialog library is missing.
Integer RunPickListDialog();
Integer PickFromList();

// ---------------------------------------------------------------------------------------------
// Type recyclers: a pool of work blocks of one kind. Blocks taken with Acquire go back with
// Release and are handed out again, newest first. A subclass calls Preallocate from its
// constructor and DestroyBlocks from its destructor (the base cannot call its virtual
// operations there).

class TAbstractTypeRecycler {
public:
    TAbstractTypeRecycler() = default;
    virtual ~TAbstractTypeRecycler() = default;
    TAbstractTypeRecycler(const TAbstractTypeRecycler&) = delete;
    TAbstractTypeRecycler& operator=(const TAbstractTypeRecycler&) = delete;

    // A new block; nil when it cannot be made.
    virtual void* CreateBlock() = 0;
    virtual void DestroyBlock(void* Block) = 0;

    // The newest free block, else a new one; nil only when no block can be made.
    void* Acquire();
    // A block that Acquire handed out goes back to the free list; any other block is left
    // alone. Block becomes nil in both cases.
    void Release(void*& Block);

    Integer FreeCount() const { return static_cast<Integer>(Free.size()); }
    Integer InUseCount() const { return static_cast<Integer>(InUse.size()); }

protected:
    void Preallocate(Integer N);
    // Destroys every block of both lists.
    void DestroyBlocks();

private:
    std::vector<void*> Free;
    std::vector<void*> InUse;
};

// Raw blocks of 18541 bytes for the polygon Boolean operations and the graphical editors.
class TPolyshapeTypeRecycler : public TAbstractTypeRecycler {
public:
    static constexpr std::size_t BlockSize = 18541;

    explicit TPolyshapeTypeRecycler(Integer N = 0) { Preallocate(N); }
    ~TPolyshapeTypeRecycler() override { DestroyBlocks(); }

    void* CreateBlock() override;
    void DestroyBlock(void* Block) override;
};

// ---------------------------------------------------------------------------------------------
// The object cache.

// The released instances of one class, oldest first.
class TCacheList {
public:
    TCacheList(std::string_view AName, std::size_t ABlockSize) : CachedClassName(AName), BlockSize(ABlockSize) {}
    ~TCacheList();
    TCacheList(const TCacheList&) = delete;
    TCacheList& operator=(const TCacheList&) = delete;

    Integer Count() const { return static_cast<Integer>(Items.size()); }
    // The cached block at Index (0 the oldest); nil outside the range.
    const void* Item(Integer Index) const;

    std::string CachedClassName;
    std::size_t BlockSize;
    Cardinal LastUse = 0;  // tick count of the last take
    bool Busy = false;

private:
    friend class TObjectCache;
    std::vector<void*> Items;
};

class TObjectCache {
public:
    static constexpr Integer DefaultInterval = 10000;

    TObjectCache();
    ~TObjectCache();
    TObjectCache(const TObjectCache&) = delete;
    TObjectCache& operator=(const TObjectCache&) = delete;

    // While enabled, a timer trims idle lists every Interval milliseconds; disabling stops it.
    void SetEnabled(bool On);
    bool GetEnabled() const { return Enabled; }

    // The newest cached block of the class (size BlockSize), removed from its list; nil when
    // disabled or when none is cached.
    void* TakeInstance(std::string_view ClassName, std::size_t BlockSize);
    // Offers a released block of the class; when taken it is cleared to zero and kept, and the
    // answer is true. Nil, a disabled cache and a busy list take nothing.
    bool Recycle(void* Instance, std::string_view ClassName, std::size_t BlockSize);

    // The list of a class; nil when the class has none yet.
    TCacheList* FindList(std::string_view ClassName) const;
    // One trim step, as the timer runs it.
    void Trim();

    // Milliseconds between trims; a list idle longer is trimmed (every list when negative).
    // Takes effect at the next SetEnabled(true).
    Integer Interval = DefaultInterval;
    Integer TimerBusy = 0;
    std::uintptr_t TimerId = 0;

private:
    TCacheList* ListFor(std::string_view ClassName, std::size_t BlockSize);
    static void TrimList(TCacheList& List);

    bool Enabled = false;
    std::map<std::string, std::unique_ptr<TCacheList>, std::less<>> Lists;
};

// The module's cache, created (enabled) on first use.
TObjectCache& GetObjectCache();
// Frees the module's cache (at module end; the next GetObjectCache makes a new one).
void FreeObjectCache();

// Allocation and release through the module's cache (plain allocation when it is disabled or
// has no block).
void* AllocateRecyclable(std::string_view ClassName, std::size_t Size);
void ReleaseRecyclable(void* Block, std::string_view ClassName, std::size_t Size);

// The base of classes whose instances go through the object cache.
class TRecyclableObject {
public:
    virtual ~TRecyclableObject() = default;
};

// Derive a recyclable class T from TRecyclable<T>: new T takes a released T's memory (zeroed)
// when the cache has one, and delete hands the memory to the cache. A class derived from T
// without its own TRecyclable base allocates as usual (its size differs). T may name itself
// with a static ClassName; otherwise its type name identifies its list.
template <class T>
class TRecyclable : public TRecyclableObject {
public:
    static void* operator new(std::size_t Size) {
        return Size == sizeof(T) ? AllocateRecyclable(Name(), Size) : ::operator new(Size);
    }
    static void operator delete(void* Block, std::size_t Size) {
        if (Size == sizeof(T))
            ReleaseRecyclable(Block, Name(), Size);
        else
            ::operator delete(Block);
    }

private:
    static std::string_view Name() {
        if constexpr (requires { T::ClassName; })
            return T::ClassName;
        else
            return typeid(T).name();
    }
};

}  // namespace trazelle
