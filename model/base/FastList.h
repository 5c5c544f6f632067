// The growable pointer array under the array storages of the containers. Slots are
// contiguous; index and size errors raise EListError with the offending value.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Exception.h"

#include <cstddef>
#include <utility>

namespace trazelle {

class EListError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

enum class TListNotification : Byte { lnAdded, lnExtracted, lnDeleted };

// The largest count or capacity a list accepts.
inline constexpr Integer MaxListSize = 134217727;

class TFastList {
public:
    TFastList() = default;
    virtual ~TFastList();
    TFastList(const TFastList&) = delete;
    TFastList& operator=(const TFastList&) = delete;

    Integer Add(void* Item);
    void Insert(Integer Index, void* Item);
    void Delete(Integer Index);
    Integer Remove(void* Item);  // index the item had, or -1
    void* Get(Integer Index) const;
    void Put(Integer Index, void* Item);
    Integer IndexOf(const void* Item) const;
    void Pack();  // drops nil slots, keeping the order of the others
    void SetCapacity(Integer N);
    void SetCount(Integer N);
    void Clear();  // count and capacity to 0

    // Quicksort with the middle slot as pivot; not stable. Compare(A, B) answers < 0, 0, > 0.
    template <class F>
    void Sort(F&& Compare);

    Integer Count() const { return FCount; }
    Integer Capacity() const { return FCapacity; }
    // The slots themselves, for loops that have checked their range.
    void* const* Data() const { return FList; }
    void* operator[](Integer Index) const { return Get(Index); }

    [[noreturn]] static void Error(const char* Format, Integer Value);

protected:
    // Called for every non-nil item entering or leaving a slot. A derived class that relies
    // on it must call Clear in its own destructor (the base destructor cannot reach it).
    virtual void Notify(void* /*Item*/, TListNotification /*Action*/) {}
    void Grow();

private:
    void** FList = nullptr;
    Integer FCount = 0;
    Integer FCapacity = 0;
};

template <class F>
void TFastList::Sort(F&& Compare) {
    if (FCount < 2) return;
    void** L0 = FList;
    // Partition from both ends around the middle value; recurse into the smaller part and
    // loop on the larger so that the stack stays logarithmic on any input.
    struct Range {
        Integer L, R;
    };
    auto Partition = [&](Integer L, Integer R, Integer& OutI, Integer& OutJ) {
        Integer I = L, J = R;
        void* P = L0[static_cast<Integer>((static_cast<Cardinal>(L) + static_cast<Cardinal>(R)) >> 1)];
        do {
            while (Compare(L0[I], P) < 0) ++I;
            while (Compare(L0[J], P) > 0) --J;
            if (I <= J) {
                std::swap(L0[I], L0[J]);
                ++I;
                --J;
            }
        } while (I <= J);
        OutI = I;
        OutJ = J;
    };
    auto Rec = [&](auto& Self, Integer L, Integer R) -> void {
        while (L < R) {
            Integer I, J;
            Partition(L, R, I, J);
            if (J - L < R - I) {
                if (L < J) Self(Self, L, J);
                L = I;
            } else {
                if (I < R) Self(Self, I, R);
                R = J;
            }
        }
    };
    Rec(Rec, 0, FCount - 1);
}

}  // namespace trazelle
