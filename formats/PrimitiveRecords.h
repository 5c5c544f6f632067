// The version-5 record keys of the common primitive fields and of the simple board objects:
// fills, texts, tracks, arcs, vias, pads, connections, from-tos, embedded records and
// violations. Every record begins with the common keys ("Selection", "Layer", "Locked",
// "PolygonOutline" and the attribute flags that are set); the readers of objects that take
// their board's unit read nothing while the object is not on a board.
//
// The operations are reached through the version table (formats/Parameters_Abstract.h); see
// InstallVersion5Records in formats/RecordValues.h.
#pragma once

#include "model/base/UnitText.h"
#include "services/server/RecordSplit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The values of the placed keys of one line, taken while the line is walked, so that no piece
// is stored and looked up again: each key's value as it lies in the line (up to the next "|"
// or the line's end; the reader cuts and trims it as the codec's getters do), and for the
// flags, coordinates, integers and the layer the value read then when it is of the plain form
// the files write (the rest are read from the text as ReadPlacedRecord reads them).
struct TPlacedValues {
    std::uint32_t Present = 0;  // the keys the line has, by bit
    std::uint32_t Numbered = 0;  // of them those whose Number holds the value
    std::array<std::string_view, PlacedKeyCount> Value{};
    std::array<std::int32_t, PlacedKeyCount> Number{};
    // The layer name read last when it has at most eight bytes (zero-padded), and its layer as
    // the layer key reads it.
    std::uint64_t LayerWord = 0;
    std::size_t LayerNameSize = 0xFF;
    std::int32_t LayerOfName = 0;
};

// How a line's walk reads the value of each placed key (in PlacedKeys order).
enum class TPlacedKind : unsigned char { Flag, Layer, Coord, Int, Text };
inline constexpr TPlacedKind PlacedKinds[PlacedKeyCount] = {
    TPlacedKind::Flag,  TPlacedKind::Layer, TPlacedKind::Flag,  TPlacedKind::Flag,  TPlacedKind::Flag,
    TPlacedKind::Flag,  TPlacedKind::Flag,  TPlacedKind::Flag,  TPlacedKind::Flag,  TPlacedKind::Flag,
    TPlacedKind::Coord, TPlacedKind::Coord, TPlacedKind::Coord, TPlacedKind::Coord, TPlacedKind::Coord,
    TPlacedKind::Coord, TPlacedKind::Coord, TPlacedKind::Coord, TPlacedKind::Coord, TPlacedKind::Int,
    TPlacedKind::Coord, TPlacedKind::Coord, TPlacedKind::Coord, TPlacedKind::Text,  TPlacedKind::Text};

namespace placed_detail {

// "TRUE" (1) and "FALSE" (0) in any case, -1 for any other text.
inline int PlainBoolean(const char* P, std::size_t N) {
    if (N != 4 && N != 5) return -1;
    std::uint32_t W;
    std::memcpy(&W, P, 4);
    W |= 0x20202020u;
    if (N == 4) return W == 0x65757274u ? 1 : -1;  // "true"
    return W == 0x736C6166u && (P[4] | 0x20) == 'e' ? 0 : -1;  // "fals", "e"
}

// The plain integer of at most nine characters of digits after an optional "-" (the short
// road of the codec's integer reader); false for any other text.
inline bool ShortInteger(const char* P, std::size_t N, std::int32_t& Value) {
    const std::size_t First = N != 0 && *P == '-';
    if (N > 9 || First >= N) return false;
    std::int32_t V = 0;
    for (std::size_t I = First; I < N; ++I) {
        const unsigned D = static_cast<unsigned char>(P[I] - '0');
        if (D > 9) return false;
        V = V * 10 + static_cast<std::int32_t>(D);
    }
    Value = First ? -V : V;
    return true;
}

// The layer the layer key reads for the name, remembered for the next line (the layer names
// are the module's own, fixed).
std::int32_t LayerOfPlacedName(TPlacedValues& Values, std::string_view Name);

}  // namespace placed_detail

// Reads a track's or an arc's version-5 record from the values noted for its line, as
// ReadPlacedRecord reads it from the pieces (the same fields in the same order, the same
// errors); false, nothing read, for any other object or one without a board.
bool ReadPlacedValues(TPrimitive& Object, const TPlacedValues& Values);
// The placed keys in their order, as the readers name them.
std::string_view PlacedKeyName(std::size_t Key);

}  // namespace trazelle
