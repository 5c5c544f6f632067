// The ranges of the numbers the file and settings readers take: every count, coordinate, size
// and angle read from outside is checked against its field's range before anything computes
// with it, so that no later sum, difference or doubling of two such values leaves 32 bits.
//
// Header-only: the record readers of formats/, the codec and the settings readers share it.
#pragma once

#include "model/base/BaseType.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace trazelle {

struct TValueRange {
    std::int64_t Min = 0;
    std::int64_t Max = 0;
    constexpr bool Holds(std::int64_t V) const { return V >= Min && V <= Max; }
    constexpr std::int64_t Clamp(std::int64_t V) const { return V < Min ? Min : (V > Max ? Max : V); }
};

// Positions and sizes of board objects (locations, ends, widths, heights, pad and hole sizes,
// the pad's rule-value cache): a board spans MinCoord to MaxCoord, so the sum or difference
// of any two of them, or one doubled, still fits a coordinate.
inline constexpr TValueRange CoordRange{MinCoord, MaxCoord};
// Rule values (limits, gaps, widths): at most the largest distance across a board.
inline constexpr TValueRange RuleCoordRange{-2 * static_cast<std::int64_t>(MaxCoord),
                                            2 * static_cast<std::int64_t>(MaxCoord)};

// Angles in degrees: finite, and far below the magnitudes where a turn count or a rounding to
// whole units leaves 32 bits.
inline constexpr double MaxAngleMagnitude = 1e6;
inline bool IsReadableAngle(double A) { return std::isfinite(A) && std::fabs(A) <= MaxAngleMagnitude; }

// "the value V is outside Min to Max": the text the readers put after the field's name.
inline std::string OutOfRangeText(std::int64_t V, TValueRange R) {
    return "the value " + std::to_string(V) + " is outside " + std::to_string(R.Min) + " to " + std::to_string(R.Max);
}
inline std::string BadAngleText(double A) {
    char Text[32];
    std::snprintf(Text, sizeof Text, "%g", A);
    return "the angle " + std::string(Text) + " is not a finite number of at most " +
           std::to_string(static_cast<std::int64_t>(MaxAngleMagnitude)) + " degrees";
}

// A sum of coordinates saturated to what a coordinate holds (sizes grown by expansions,
// extents of objects near the limit).
inline Coord SaturatedCoord(std::int64_t V) {
    return static_cast<Coord>(V > MaxRoundedInt ? MaxRoundedInt : (V < -MaxRoundedInt ? -MaxRoundedInt : V));
}

// A size grown by an expansion on each side (a pad's or via's mask and plane sizes), saturated:
// a size and a rule value may each come near the 32-bit limit, and their sum must not wrap.
inline Coord GrownSize(Coord Size, Coord Expansion) {
    return SaturatedCoord(static_cast<std::int64_t>(Size) + 2 * static_cast<std::int64_t>(Expansion));
}

}  // namespace trazelle
