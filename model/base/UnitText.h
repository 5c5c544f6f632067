// Numbers with units: coordinates written as mil or mm texts (3 decimals for mils, 4 for
// millimetres, trailing zeros trimmed), their parsing with an optional unit suffix, the
// helpers that keep a minimum/maximum pair of texts consistent, and small real helpers.
// All texts use the plain decimal point and no thousands separators, whatever the locale.
#pragma once

#include "model/base/BaseType.h"

#include <string>
#include <string_view>

namespace trazelle {

inline constexpr Integer MilDecimals = 3;
inline constexpr Integer MMDecimals = 4;

// Removes trailing "0" characters, then trailing "." characters, from a text with a decimal
// point; a text without a point (an integer) is left as it is.
void TrimTrailingZeros(std::string_view S, std::string& D);
std::string TrimTrailingZeros(std::string_view S);

// X written with Decimals digits after the point (0..30), then trimmed; "-0" never appears.
std::string RealToTrimmedText(double X, Integer Decimals);

void CoordToMilNumber(Coord V, std::string& S);  // "10", "1.235"
void CoordToMilString(Coord V, std::string& S);  // "10mil"
void CoordToMMString(Coord V, std::string& S);  // "0.0254mm"
void CoordToUnitString(Coord V, bool Imperial, std::string& S);
std::string CoordToUnitString(Coord V, bool Imperial);
void FormatCoordInUnit(bool Imperial, Coord V, std::string& S);
void UnitCoordToString(bool Imperial, Coord V, std::string& S);
// CoordToUnitString without the unit.
void CoordToUnitNumber(bool Imperial, Coord V, std::string& S);
// Real coordinates with Extra more decimals than the unit's own.
void CoordToMilStringPrecise(Integer Extra, std::string& S, double R);
void CoordToMMStringPrecise(Integer Extra, std::string& S, double R);
void RealToUnitString(bool Imperial, std::string& S, double R);
void RealToUnitText(bool Imperial, bool WithUnit, std::string& S, double R);
void RealToPercentString(std::string& S, double X);  // "12.5%"

// Drops a unit suffix from Text and answers whether the unit is metric: a text containing
// "MM" (any case) loses its last two characters and is metric; else one containing "MIL"
// loses its last three and is imperial; else the unit is the default.
bool ParseUnitSuffix(bool DefaultImperial, std::string& Text);
// The same on a view, which loses the unit's characters.
bool ParseUnitSuffix(bool DefaultImperial, std::string_view& Text);
// Reads a number with an optional unit into a coordinate. True when it reads; otherwise
// Value and IsImperial are left unchanged.
bool StrToCoordWithUnit(bool DefaultImperial, std::string_view Text, Coord& Value, bool& IsImperial);
// The same for the first word of Text, as a real coordinate. IsImperial follows the unit
// even when the number does not read; V is then left unchanged.
bool StrToRealWithUnit(bool DefaultImperial, std::string_view Text, double& V, bool& IsImperial);
// The leading decimal number of Text (blanks before it allowed, anything after it ignored);
// 0 when the text does not start with a number.
void StrToRealDefault(std::string_view Text, double& X);

// Keep a minimum text A and a maximum text B consistent. When A <= B both are rewritten in
// the common form; when A > B the loser takes the text of the winner's value (MaxWins: B
// wins and A gives way) and the winner is left as it was. A text that does not read leaves
// both texts unchanged.
void EnforceMinMaxCoordTexts(bool DefaultImperial, bool MaxWins, std::string& A, std::string& B);
void EnforceMinMaxPercentTexts(bool MaxWins, std::string& A, std::string& B);
void EnforceMinMaxNumberTexts(bool MaxWins, std::string& A, std::string& B);

inline Integer MinOfInts(Integer A, Integer B) { return B < A ? B : A; }
inline Integer MaxOfInts(Integer A, Integer B) { return B > A ? B : A; }
// On equal values both answer the first.
inline double MinOfReals(double A, double B) { return B < A ? B : A; }
inline double MaxOfReals(double A, double B) { return B > A ? B : A; }

// Limits a real to what the 6-byte real of the older board formats holds: magnitudes above
// 1.7e38 become 1.7e38 with their sign, magnitudes below its smallest value become 0, NaN
// becomes 0, and the result is rounded to its 40-bit significand.
double ClampReal(double X);
inline double RealToDouble(double X) { return X; }
inline Integer TruncToIntClamped(double X) { return TruncToInt(X); }

}  // namespace trazelle
