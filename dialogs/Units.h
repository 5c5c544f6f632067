// Lengths and angles of the property dialogs: the conversions between internal units (10000 to
// the mil) and mils or millimetres, a length written as text with its unit, and a typed length
// read back with an optional unit suffix ("mil" or "mm" in any case).
//
// Numbers are written with a "." decimal point whatever the user's locale. Where a fixed count
// of decimals is written, the last digit is rounded half away from zero on the number as it
// reads in decimal (0.125 with two decimals is 0.13), which is what a user checking a value by
// hand expects; keeping a value to its decimals first (DlgCoordToMils, CoordToMm) rounds half to
// even on the binary value.
#pragma once

#include "model/base/BaseType.h"

#include <string>
#include <string_view>

namespace dorvatz {

using trazelle::Byte;
using trazelle::Coord;
using trazelle::Integer;  // the same type as platform::Integer

// The decimals of a length in mils and in millimetres.
inline constexpr Integer MilDecimals = 3;
inline constexpr Integer MmDecimals = 5;
inline constexpr double InternalPerMil = 10000.0;
inline constexpr double MmPerMil = 0.0254;
// The board extent: coordinate fields clamp what is typed to +-this.
inline constexpr Coord BoardExtent = trazelle::MaxCoord;

double DegreesToRadians(double X);
double MilsToInternal(double X);
double MmToInternal(double X);
Coord DlgMilsToCoord(double X);
Coord MmToCoord(double X);
double InternalToMils(double X);
double InternalToMm(double X);
// The value kept to 3 (mils) or 5 (millimetres) decimals.
double DlgCoordToMils(Coord Value);
double CoordToMm(Coord Value);
// V with its fraction rounded (half to even) to D decimals; the integer part stays exact.
double KeepDecimals(double V, Integer D);

// Value written with Decimals decimals (no padding, "." as the point), rounded half away from
// zero in decimal. A negative Decimals counts as 0; more than 17 as 17.
std::string FormatFixed(double Value, Integer Decimals);
// Trailing "0"s taken off, then one trailing ".": "12.500" -> "12.5", "12.000" -> "12",
// "100.000" -> "100"; a text without a point is left whole. A "-0" that is left becomes "0".
std::string TrimNumberText(std::string_view Text);

// A length in internal units as text with its unit: "12.5mil" or "0.3175mm".
std::string DlgRealToUnitString(bool Imperial, double Value);
// As DlgRealToUnitString, the value first kept to its unit's decimals.
std::string DlgCoordToUnitString(Coord Value, bool Imperial);

// Upper-cases Text in place; with "MM" in it cuts Text before the first "MM" and answers true,
// else with "MIL" cuts before the first "MIL" and answers false, else answers !DefaultImperial.
bool UnitSuffixIsMetric(std::string& Text, bool DefaultImperial);

// Every blank (space, tab) taken out.
std::string RemoveBlanks(std::string_view Text);

// Reads a typed length: blanks are ignored; a "mm" or "mil" anywhere (any case) chooses the
// unit and ends the number, otherwise Imperial decides; Imperial is then set to the unit used.
// Answers whether the text held a number: empty text, text that starts with a letter and text
// whose number part does not convert answer false with Value 0 (Imperial stays as it was when
// the text is empty or starts with a letter, and follows the suffix otherwise). The real form
// gives internal units unrounded; the coordinate form clamps to the board extent and rounds
// half to even.
bool DlgStrToRealWithUnit(std::string_view Text, double& Value, bool& Imperial);
bool DlgStrToCoordWithUnit(std::string_view Text, Coord& Value, bool& Imperial);

// Reads a decimal number ("." as the point, an optional sign and exponent), leading and trailing
// blanks allowed; false for anything else, also for a number out of the double range.
bool ParseDecimal(std::string_view Text, double& Value);
// Reads a decimal integer (optional sign), blanks allowed around it; false for anything else
// and for a value outside the 32-bit range.
bool ParseInteger(std::string_view Text, Integer& Value);

}  // namespace dorvatz
