// The board writers walk lists of objects that lie scattered in memory; asking for the objects a
// few places ahead while the current one is written hides most of the wait for memory.
#pragma once

#include <cstddef>
#include <vector>

#include "model/primitives/Primitives.h"

namespace trazelle {

inline constexpr std::size_t PrefetchDistance = 8;

// The cache lines of the object's common part.
inline void PrefetchObject(const TPrimitive* P) {
    const char* Bytes = reinterpret_cast<const char*>(P);
    for (std::size_t Line = 0; Line < sizeof(TPrimitive); Line += 64) __builtin_prefetch(Bytes + Line);
}

// Asks for the object PrefetchDistance places after Index, when there is one.
inline void PrefetchAhead(const std::vector<TPrimitive*>& Objects, std::size_t Index) {
    if (Index + PrefetchDistance < Objects.size()) PrefetchObject(Objects[Index + PrefetchDistance]);
}

}  // namespace trazelle
