// The version-5 record keys of the common primitive fields and of the simple board objects:
// fills, texts, tracks, arcs, vias, pads, connections, from-tos, embedded records and
// violations. Every record begins with the common keys ("Selection", "Layer", "Locked",
// "PolygonOutline" and the attribute flags that are set); the readers of objects that take
// their board's unit read nothing while the object is not on a board.
//
// The operations are reached through the version table (formats/Parameters_Abstract.h); see
// InstallVersion5Records in formats/RecordValues.h.
#pragma once

#include <string>
#include <string_view>

namespace trazelle {

class TPrimitive;

// The common keys, also written by the board header for its outline.
void WritePrimitiveV5(std::string& Text, const TPrimitive& Object);
void ReadPrimitiveV5(std::string_view Text, TPrimitive& Object);

}  // namespace trazelle
