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
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// For the coordinate keys of a corner's far end, the key of the near end on the same axis,
// whose value a line often repeats (a hatch line runs along one axis); PlacedKeyCount for the
// rest. A line's walk takes the near end's number for a far end written with the same bytes.
inline constexpr unsigned char PlacedNearEnds[PlacedKeyCount] = {
    25, 25, 25, 25, 25, 25, 25, 25, 25, 25,  // the common keys
    25, 25, 10, 11,  // x1, y1, x2 (as x1), y2 (as y1)
    25, 25, 25, 15, 16,  // Width, Location1.x, .y, Location2.x, .y (as 1)
    25, 25, 25, 25, 25, 25};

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

#if defined(__SSE2__)
// The bits of the digits and of the points among the sixteen bytes of Block.
inline unsigned DigitBits(__m128i Block) {
    const __m128i D = _mm_sub_epi8(Block, _mm_set1_epi8('0'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(D, _mm_set1_epi8(9)), D)));
}
inline unsigned PointBits(__m128i Block) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Block, _mm_set1_epi8('.'))));
}

// The value of the N digits (1 to 8) at P, read in one word.
inline std::uint64_t DigitsValue(const char* P, unsigned N) {
    std::uint64_t W;
    std::memcpy(&W, P, 8);
    // The digits moved to the top bytes (the bytes below them zeros, leading zero digits), then
    // joined in pairs, fours and eights.
    W = (W & 0x0F0F0F0F0F0F0F0Full) << (8 * (8 - N));
    W = (W * 10 + (W >> 8)) & 0x00FF00FF00FF00FFull;
    W = (W * 100 + (W >> 16)) & 0x0000FFFF0000FFFFull;
    return (W * 10000 + (W >> 32)) & 0xFFFFFFFFull;
}

// The coordinate of the Size bytes at V, which Block holds from V on (Size below sixteen), when
// they are a decimal with an optional sign, at most eight whole digits and four decimals, and
// "mil" in any case: such a number of mils is a whole number of coordinate units, the one
// the codec's coordinate reader gives (clamped to MaxRoundedInt as a rounded coordinate is).
// False for any other text.
inline bool BlockMilsCoord(const char* V, std::size_t Size, __m128i Block, std::int32_t& Value) {
    if (Size < 4) return false;
    const unsigned End = static_cast<unsigned>(Size) - 3;  // where "mil" starts
    std::uint32_t Unit;
    std::memcpy(&Unit, V + End, 4);
    if (((Unit | 0x202020u) & 0xFFFFFFu) != 0x6C696Du) return false;  // "mil"
    const unsigned First = V[0] == '-' || V[0] == '+';
    const unsigned Span = ((1u << End) - 1) & ~((1u << First) - 1);
    const unsigned Points = PointBits(Block) & Span;
    if (((DigitBits(Block) | Points) & Span) != Span || (Points & (Points - 1)) != 0) return false;
    const unsigned Point = Points ? static_cast<unsigned>(std::countr_zero(Points)) : End;
    const unsigned Whole = Point - First;
    const unsigned Decimals = Points ? End - Point - 1 : 0;
    if (Whole > 8 || Decimals > 4 || Whole + Decimals == 0) return false;
    std::uint64_t Units = Whole ? DigitsValue(V + First, Whole) * 10000 : 0;
    if (Decimals) {
        // The decimals followed by zeros are the ten-thousandths.
        std::uint32_t F;
        std::memcpy(&F, V + Point + 1, 4);
        F &= 0x0F0F0F0Fu & static_cast<std::uint32_t>((std::uint64_t{1} << (8 * Decimals)) - 1);
        F = (F * 10 + (F >> 8)) & 0x00FF00FFu;
        Units += (F * 100 + (F >> 16)) & 0xFFFFu;
    }
    const std::int32_t C =
        Units > static_cast<std::uint64_t>(MaxRoundedInt) ? MaxRoundedInt : static_cast<std::int32_t>(Units);
    Value = V[0] == '-' ? -C : C;
    return true;
}

// ShortInteger for a value that Block holds from V on (Size below sixteen).
inline bool BlockShortInteger(const char* V, std::size_t Size, __m128i Block, std::int32_t& Value) {
    const unsigned First = Size != 0 && V[0] == '-';
    const unsigned N = static_cast<unsigned>(Size) - First;
    if (Size > 9 || N == 0) return false;
    const unsigned Span = ((1u << Size) - 1) & ~((1u << First) - 1);
    if ((DigitBits(Block) & Span) != Span) return false;
    if (N == 9) return ShortInteger(V, Size, Value);
    const std::int32_t I = static_cast<std::int32_t>(DigitsValue(V + First, N));
    Value = First ? -I : I;
    return true;
}
#endif

// The layer the layer key reads for the name, remembered for the next line (the layer names
// are the module's own, fixed).
std::int32_t LayerOfPlacedName(TPlacedValues& Values, std::string_view Name);

}  // namespace placed_detail

// Reads a track's or an arc's version-5 record from the values noted for its line, as
// ReadPlacedRecord reads it from the pieces (the same fields in the same order, the same
// errors); false, nothing read, for any other object or one without a board.
bool ReadPlacedValues(TPrimitive& Object, const TPlacedValues& Values);

}  // namespace trazelle
