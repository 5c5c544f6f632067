// Walks over many board objects meet each one cold in memory; asking for the next one while
// the current one is handled hides most of that wait. A prefetch changes nothing else.
#pragma once

#include "model/primitives/Primitives.h"

#include <cstddef>

namespace trazelle {

// Asks for the cache lines of the first Size bytes at Object.
inline void PrefetchBytes(const void* Object, std::size_t Size) {
    const char* Bytes = static_cast<const char*>(Object);
    for (std::size_t Line = 0; Line < Size; Line += 64) __builtin_prefetch(Bytes + Line);
}

// The lines of an object's common part (links, layer, flags, owners).
inline void PrefetchPrimitive(const TPrimitive* Object) { PrefetchBytes(Object, sizeof(TPrimitive)); }

}  // namespace trazelle
