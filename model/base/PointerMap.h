// An open-addressing map keyed by object addresses.
//
// The robots keep per-object bookkeeping for every object a load or a large edit adds (the
// online check's queue slots): a node-based hash map makes an allocation per object and a
// cache miss on the bucket and on the node for every lookup. This map keeps its entries in
// one array of (key, value) pairs, probed linearly from the key's hash; removal shifts the
// following entries of the run back, so there are no tombstones and a lookup never passes
// more than the run it lands in. The null address is the empty mark and is never a key.
// A walk of the entries meets them in table order, which follows the addresses: use it only
// where the order of the visits cannot show (freeing what the map owns, counting).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace trazelle {

template <class Value>
class TPointerMap {
public:
    // The value stored for Key, or nil.
    Value* Find(const void* Key) {
        if (Count == 0) return nullptr;
        for (std::size_t I = Home(Key);; I = (I + 1) & Mask()) {
            TEntry& E = Entries[I];
            if (E.Key == Key) return &E.Val;
            if (!E.Key) return nullptr;
        }
    }

    // The entry for Key, made with V when there was none; the flag tells whether it was made.
    std::pair<Value*, bool> TryEmplace(const void* Key, Value V) {
        if ((Count + 1) * 4 > Entries.size() * 3) Grow();
        for (std::size_t I = Home(Key);; I = (I + 1) & Mask()) {
            TEntry& E = Entries[I];
            if (E.Key == Key) return {&E.Val, false};
            if (!E.Key) {
                E.Key = Key;
                E.Val = std::move(V);
                ++Count;
                return {&E.Val, true};
            }
        }
    }

    // Takes Key's entry out; false when there was none.
    bool Erase(const void* Key) {
        if (Count == 0) return false;
        std::size_t Hole = Home(Key);
        for (;; Hole = (Hole + 1) & Mask()) {
            if (Entries[Hole].Key == Key) break;
            if (!Entries[Hole].Key) return false;
        }
        // Each later entry of the run moves into the hole when its home does not lie after
        // the hole (cyclically), so every entry stays reachable from its home.
        for (std::size_t I = (Hole + 1) & Mask();; I = (I + 1) & Mask()) {
            TEntry& E = Entries[I];
            if (!E.Key) break;
            const std::size_t H = Home(E.Key);
            if (((I - H) & Mask()) >= ((I - Hole) & Mask())) {
                Entries[Hole] = std::move(E);
                Hole = I;
            }
        }
        Entries[Hole].Key = nullptr;
        --Count;
        return true;
    }

    // Empties the map. A large table is given back rather than cleared, so that the next small
    // use does not pay for a large one.
    void Clear() {
        if (Entries.size() > ReleaseAbove)
            std::vector<TEntry>().swap(Entries);
        else
            for (TEntry& E : Entries) E.Key = nullptr;
        Count = 0;
    }

    // Calls Fn(Key, Value&) for every entry, in table order. Fn must not change the map.
    template <class F>
    void ForEach(F&& Fn) {
        if (Count == 0) return;
        for (TEntry& E : Entries)
            if (E.Key) Fn(E.Key, E.Val);
    }

    void Swap(TPointerMap& Other) noexcept {
        Entries.swap(Other.Entries);
        std::swap(Count, Other.Count);
        std::swap(Shift, Other.Shift);
    }

    std::size_t Size() const { return Count; }
    std::size_t Capacity() const { return Entries.size(); }

private:
    struct TEntry {
        const void* Key = nullptr;
        Value Val{};
    };
    static constexpr std::size_t ReleaseAbove = 4096;

    std::size_t Mask() const { return Entries.size() - 1; }
    std::size_t Home(const void* Key) const {
        // Objects of one page of memory get homes in one stretch of the table, at their
        // offsets in the page; the pages' stretches lie where a Fibonacci hash of the page
        // number puts them. Objects made one after the other (a load, a pool's slab) then
        // fill the table a few lines and one page at a time instead of a cache miss and a
        // page walk per entry, and distinct objects of one page never share a home.
        const std::uint64_t A = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(Key));
        const std::uint64_t Page = (A >> 12) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>((Page >> Shift) + ((A >> 4) & 255)) & Mask();
    }

    void Grow() {
        std::vector<TEntry> Old;
        Old.swap(Entries);
        const std::size_t Size = Old.empty() ? 16 : Old.size() * 2;
        Entries.assign(Size, TEntry{});
        Shift = 64;
        for (std::size_t S = Size; S > 1; S >>= 1) --Shift;
        Count = 0;
        for (TEntry& E : Old)
            if (E.Key) {
                std::size_t I = Home(E.Key);
                while (Entries[I].Key) I = (I + 1) & Mask();
                Entries[I] = std::move(E);
                ++Count;
            }
    }

    std::vector<TEntry> Entries;
    std::size_t Count = 0;
    int Shift = 64;
};

}  // namespace trazelle
