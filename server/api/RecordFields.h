// Small helpers shared by the query-record units: the two answers of a record and the moves of
// a boolean and of a short string in the direction of the mode.
#pragma once

#include "server/api/PcbApi.h"

#include <cstdint>
#include <string>

namespace trazelle::api::records {

inline constexpr std::int32_t Ok = 0;
inline constexpr std::int32_t Refused = 1;

// Reading writes 1 or 0; writing takes any non-zero value as true.
inline void MoveBool(bool Read, Byte* Var, bool& Field) {
    if (Read)
        *Var = Field ? 1 : 0;
    else
        Field = *Var != 0;
}

inline void MoveText(bool Read, PcbApiShortString* Var, std::string& Field) {
    if (Read)
        ToShortString(Var, Field);
    else
        Field = FromShortString(Var);
}

}  // namespace trazelle::api::records
