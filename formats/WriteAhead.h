// The board writers walk lists of objects that lie scattered in memory; asking for the objects a
// few places ahead while the current one is written hides most of the wait for memory.
#pragma once

#include "model/board/Iterator.h"
#include "model/primitives/Prefetch.h"
#include "model/primitives/Primitives.h"

#include <cstddef>
#include <vector>

namespace trazelle {

inline constexpr std::size_t PrefetchDistance = 8;

// Asks for the object PrefetchDistance places after Index, when there is one.
inline void PrefetchAhead(const std::vector<TPrimitive*>& Objects, std::size_t Index) {
    if (Index + PrefetchDistance < Objects.size()) PrefetchPrimitive(Objects[Index + PrefetchDistance]);
}

// The same for a list of objects of one class of Bytes bytes, all of whose lines the writer reads.
inline void PrefetchAhead(const std::vector<TPrimitive*>& Objects, std::size_t Index, std::size_t Bytes) {
    if (Index + PrefetchDistance < Objects.size()) PrefetchBytes(Objects[Index + PrefetchDistance], Bytes);
}

// The board's objects on the layers that Keep(Object, Place) accepts, listed by kind (ids 1 to
// 17) in one walk of the board; each kind's list is in the order a walk of that kind alone
// gives, and Place is the object's place in it.
inline TBoardIterator::TKindLists BoardObjectsByKind(const TBoard& Board, const LayerSet& Layers,
                                                     const TBoardIterator::TKeepProc& Keep) {
    TBoardIterator It(const_cast<TBoard*>(&Board));
    It.SetLayerFilter(Layers);
    It.SetObjectFilter(AllObjects);
    TBoardIterator::TKindLists Lists;
    It.CollectByKind(Lists, Keep);
    return Lists;
}

}  // namespace trazelle
