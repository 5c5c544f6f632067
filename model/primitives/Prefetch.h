// Walks over many board objects meet each one cold in memory; asking for the next one while
// the current one is handled hides most of that wait. A prefetch changes nothing else.
#pragma once

#include "model/primitives/Primitives.h"

#include <cstddef>
#include <cstdint>

namespace trazelle {

// Asks for the cache lines of the first Size bytes at Object. The objects seldom start on a
// line: a step of a line from the first byte meets every line but, past the last step, the line
// of the last byte, asked for on its own (at most once too often, where that step met it).
inline void PrefetchBytes(const void* Object, std::size_t Size) {
    const char* Bytes = static_cast<const char*>(Object);
    for (std::size_t Line = 0; Line < Size; Line += 64) __builtin_prefetch(Bytes + Line);
    if (Size > 0) __builtin_prefetch(Bytes + Size - 1);
}

// The lines of an object's common part (links, layer, flags, owners).
inline void PrefetchPrimitive(const TPrimitive* Object) { PrefetchBytes(Object, sizeof(TPrimitive)); }

// A list read from a file links objects made one after another, which the pool lays out one
// after another: its objects often lie a fixed step apart. Asks for the common part of the
// object that step StepsAhead times beyond Next, which a walk from Object to Next is likely to
// meet then; only the address is used, nothing is read, and a wrong guess costs a fetch.
inline void PrefetchByStep(const TPrimitive* Object, const TPrimitive* Next, std::uintptr_t StepsAhead = 8) {
    const auto From = reinterpret_cast<std::uintptr_t>(Object), To = reinterpret_cast<std::uintptr_t>(Next);
    PrefetchBytes(reinterpret_cast<const void*>(To + (To - From) * StepsAhead), sizeof(TPrimitive));
}

}  // namespace trazelle
