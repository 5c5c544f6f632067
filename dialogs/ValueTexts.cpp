/*
 * Turns a length or an angle into display text in two stages: the value is converted to its unit,
 * then the number is laid out as the format string asks and set between prefix and suffix. Formats
 * are compared as exact strings, so a near match falls through to the remaining branch. Nothing is
 * kept between calls, and the two text functions share only the limit on decimals.
 */
#include "dialogs/ValueTexts.h"

#include <algorithm>
#include <cmath>

namespace dorvatz {

namespace {

// Decimals as a dimension stores them, kept to what a double can show.
Integer Decimals(Integer Precision) { return Precision < 0 ? 0 : (Precision > 17 ? 17 : Precision); }

// Expects a non-negative number: 5 becomes "05" and 12 stays "12".
std::string TwoDigits(long long V) { return (V < 10 ? "0" : "") + std::to_string(V); }

// Whole degrees of an angle as a plain integer (toward zero), kept to the 32-bit range.
long long WholeDegrees(double Value) {
    const double T = std::trunc(Value);
    // The clamp comes before the cast because converting a double outside the integer's range is
    // undefined.
    return static_cast<long long>(std::clamp(T, -2147483647.0, 2147483647.0));
}

}  // namespace

std::string UnitAbbreviation(Integer Unit, bool Imperial) {
    if (Unit == UnitAutomatic) Unit = Imperial ? UnitMils : UnitMillimeters;
    switch (Unit) {
        case UnitMils: return "mil";
        case UnitInches: return "in";
        case UnitMillimeters: return "mm";
        case UnitCentimeters: return "cm";
        default: return {};
    }
}

std::string DimensionValueText(std::string_view Format, Integer Unit, Integer Precision, double Value,
                               std::string_view Prefix, std::string_view Suffix, bool Imperial) {
    // Rounding to a whole internal unit first makes the text show the coordinate, not a fraction
    // below it.
    const Coord Q = trazelle::RoundToInt(Value);
    if (Unit == UnitAutomatic) Unit = Imperial ? UnitMils : UnitMillimeters;
    double N = 0;
    switch (Unit) {
        case UnitMils: N = DlgCoordToMils(Q); break;
        case UnitInches: N = DlgCoordToMils(Q) / 1000.0; break;
        case UnitMillimeters: N = CoordToMm(Q); break;
        case UnitCentimeters: N = CoordToMm(Q) / 10.0; break;
        default: break;
    }
    const std::string U = UnitAbbreviation(Unit, Imperial);
    std::string Number;
    if (Format == "10")
        Number = FormatFixed(N, Decimals(Precision));
    else if (Format == "10mil")
        Number = FormatFixed(N, Decimals(Precision)) + U;
    else if (Format == "10 (mil)")
        Number = FormatFixed(N, Decimals(Precision)) + " (" + U + ")";
    return std::string(Prefix) + Number + std::string(Suffix);
}

std::string AngleValueText(std::string_view Format, Integer Mode, Integer Precision, double Value,
                           std::string_view Prefix, std::string_view Suffix) {
    std::string Number;
    // NaN would pass through the clamp in WholeDegrees and reach the integer cast, so non-finite
    // angles count as 0.
    if (!std::isfinite(Value)) Value = 0;
    if (Mode == UnitRadians) {
        if (!Format.empty()) Number = FormatFixed(DegreesToRadians(Value), Decimals(Precision));
    } else if (Format == "10") {
        Number = std::to_string(WholeDegrees(Value));
    } else if (Format == "10*10*" || Format == "10*10*10**") {
        // Degrees, minutes and seconds of the magnitude; the sign goes in front once. A tiny
        // allowance keeps 10.1 degrees from showing 05 minutes through binary error.
        const double A = std::fabs(Value);
        long long D = WholeDegrees(A);
        const double M = (A - double(D)) * 60.0;
        long long Minutes = static_cast<long long>(std::trunc(M + 1e-9));
        std::string Seconds;
        if (Format == "10*10*10**") {
            // The allowance can lift Minutes just above M, as with 10.1 degrees (M about 5.99999,
            // Minutes 6); the tiny negative rest then counts as 0.
            const double S = std::max(0.0, (M - double(Minutes)) * 60.0);
            Seconds = FormatFixed(S, Decimals(Precision));
            // The rounded text is tested, not S: 59.996 with two decimals already reads 60.00.
            if (std::stod(Seconds) >= 60.0) {
                Seconds = FormatFixed(0.0, Decimals(Precision));
                ++Minutes;
            }
            const std::size_t Point = Seconds.find('.');
            if ((Point == std::string::npos ? Seconds.size() : Point) < 2) Seconds.insert(Seconds.begin(), '0');
            Seconds += "''";
        }
        // With no decimals, 10.99999 degrees has 59.964 seconds, which round to 60; minutes go
        // from 59 to 60 and the result is 11 degrees, 00 minutes, 00 seconds.
        if (Minutes >= 60) {
            Minutes -= 60;
            ++D;
        }
        // Decided after the carries, so a negative angle that rounds to nothing shows no minus
        // sign, while -0.5 keeps its sign although D is 0.
        const bool Negative =
            Value < 0 && (D != 0 || Minutes != 0 || Seconds.find_first_of("123456789") != std::string::npos);
        Number = (Negative ? "-" : "") + std::to_string(D) + DegreeSign + TwoDigits(Minutes) + "'" + Seconds;
    } else if (!Format.empty()) {
        Number = std::to_string(WholeDegrees(Value)) + DegreeSign;
    }
    return std::string(Prefix) + Number + std::string(Suffix);
}

}  // namespace dorvatz
