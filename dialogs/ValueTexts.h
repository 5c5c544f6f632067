// The value texts of dimensions: the text a length dimension shows for its value (number, unit,
// decimals, prefix and suffix) and the text of an angular dimension (degrees with minutes and
// seconds, or radians).
#pragma once

#include "dialogs/Units.h"

#include <string>
#include <string_view>

namespace dorvatz {

// Units of a dimension's value text.
inline constexpr Byte UnitMils = 0;
inline constexpr Byte UnitInches = 1;
inline constexpr Byte UnitMillimeters = 2;
inline constexpr Byte UnitCentimeters = 3;
inline constexpr Byte UnitDegrees = 4;
inline constexpr Byte UnitRadians = 5;
inline constexpr Byte UnitAutomatic = 6;

// The degree sign (Windows-1252).
inline constexpr char DegreeSign = static_cast<char>(176);

// The abbreviation of a length unit ("mil", "in", "mm", "cm"), empty for any other; Automatic
// counts as mils on an imperial board and millimetres on a metric one.
std::string UnitAbbreviation(Integer Unit, bool Imperial);

// Prefix + number + Suffix for a length Value in internal units. Format "10": the number with
// Precision decimals; "10mil": the number and the unit's abbreviation; "10 (mil)": the number
// and the abbreviation in brackets; any other format (the empty one too): no number. A unit
// other than 0 to 3 and 6 gives the number 0 without abbreviation.
std::string DimensionValueText(std::string_view Format, Integer Unit, Integer Precision, double Value,
                               std::string_view Prefix, std::string_view Suffix, bool Imperial);

// Prefix + number + Suffix for an angle Value in degrees. Mode 5: the angle in radians with
// Precision decimals (any non-empty format). Otherwise by Format: "10" the whole degrees;
// "10*10*" degrees, the degree sign, minutes in two digits and "'"; "10*10*10**" that followed
// by the seconds with Precision decimals (two digits before the point) and "''"; any other
// non-empty format the whole degrees and the degree sign; the empty format no number. Seconds
// that round up to 60 carry into the minutes, and minutes into the degrees.
std::string AngleValueText(std::string_view Format, Integer Mode, Integer Precision, double Value,
                           std::string_view Prefix, std::string_view Suffix);

}  // namespace dorvatz
