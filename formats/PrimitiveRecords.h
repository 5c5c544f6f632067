// The version-5 record keys of the common primitive fields and of the simple board objects:
// fills, texts, tracks, arcs, vias, pads, connections, from-tos, embedded records and
// violations. Every record begins with the common keys ("Selection", "Layer", "Locked",
// "PolygonOutline" and the attribute flags that are set); the readers of objects that take
// their board's unit read nothing while the object is not on a board.
//
// The operations are reached through the version table (formats/Parameters_Abstract.h); see
// InstallVersion5Records in formats/RecordValues.h.
#pragma once

#include "services/server/RecordSplit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trazelle {

class TPrimitive;

// The common keys, also written by the board header for its outline.
void WritePrimitiveV5(std::string& Text, const TPrimitive& Object);
void ReadPrimitiveV5(std::string_view Text, TPrimitive& Object);

class TParameters_Abstract;

// Whether the table reads the common keys, a track's and an arc's with these records' readers,
// which ReadPlacedRecord reads alike.
bool ReadsPlacedRecords(const TParameters_Abstract& Table);

// The pieces of a record line's shape that answer the common keys and a track's and an arc's,
// each the first piece of its name without regard to case (as the codec's keyed list finds
// it), -1 for a key the shape lacks: found once for all the lines of the shape.
inline constexpr std::size_t PlacedKeyCount = 25;
struct TPlacedKeys {
    std::array<std::int16_t, PlacedKeyCount> Piece{};
};
void PlaceKeys(const TRecordSplit& Split, TPlacedKeys& Keys);
// Reads a track's or an arc's version-5 record, split into pieces of the shape Keys were placed
// for, as its readers read it through the codec's keyed list (ReadPrimitiveV5, then the class's
// own). False, nothing read, for any other object or one without a board. The values of the
// pieces are as the codec's getters answer them (cut and trimmed); the text they lie in can be
// read up to Readable (at or past the split text's end).
bool ReadPlacedRecord(TPrimitive& Object, const TPlacedKeys& Keys, const TRecordSplit& Split, const char* Readable);

}  // namespace trazelle
