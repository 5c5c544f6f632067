/*
 * Converts lengths between the board's internal units and mils or millimetres, and turns them into
 * text and back. On the way out a value is converted, rounded to the decimals of its unit, trimmed
 * of trailing zeros and given its suffix. On the way in, blanks are removed, the suffix is cut off
 * and picks the unit, and the remaining number is parsed and converted. Coordinates are then
 * clamped to the board extent and rounded to whole units.
 */
#include "dialogs/Units.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace dorvatz {

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295769;

// The shortest decimal text that reads back as Value, in fixed notation, without its sign.
std::string ShortestDigits(double Magnitude) {
    // In fixed notation a double can need 309 digits before the point or more than 320 after it;
    // 400 characters hold either.
    char Buf[400];
    const auto R = std::to_chars(Buf, Buf + sizeof Buf, Magnitude, std::chars_format::fixed);
    return R.ec == std::errc() ? std::string(Buf, R.ptr) : std::string("0");
}

}  // namespace

double DegreesToRadians(double X) { return X * RadiansPerDegree; }
double MilsToInternal(double X) { return X * InternalPerMil; }
double MmToInternal(double X) { return X * InternalPerMil / MmPerMil; }
Coord DlgMilsToCoord(double X) { return trazelle::RoundToInt(MilsToInternal(X)); }
Coord MmToCoord(double X) { return trazelle::RoundToInt(MmToInternal(X)); }
double InternalToMils(double X) { return X / InternalPerMil; }
double InternalToMm(double X) { return X * MmPerMil / InternalPerMil; }

// Rounds only the fraction, so the whole part is not scaled and loses no precision. With D = 2,
// 2.125 gives 12.5, which rounds to 12 and returns 2.12, while 2.375 gives 37.5 and returns 2.38.
double KeepDecimals(double V, Integer D) {
    const double I = std::trunc(V);
    const double Scale = std::pow(10.0, D);
    // nearbyint rounds half to even in the default rounding mode, which nothing here changes.
    return I + std::nearbyint((V - I) * Scale) / Scale;
}

double DlgCoordToMils(Coord Value) { return KeepDecimals(InternalToMils(Value), MilDecimals); }
double CoordToMm(Coord Value) { return KeepDecimals(InternalToMm(Value), MmDecimals); }

// Rounds the shortest decimal text rather than the binary value, with a 5 going away from zero.
// FormatFixed(2.675, 2) thus gives "2.68", although the stored double lies slightly below 2.675. A
// value that is not finite prints as zero, and Decimals is held to 0 to 17.
std::string FormatFixed(double Value, Integer Decimals) {
    if (!std::isfinite(Value)) Value = 0;
    if (Decimals < 0) Decimals = 0;
    if (Decimals > 17) Decimals = 17;
    const bool Negative = std::signbit(Value);
    std::string Digits = ShortestDigits(std::fabs(Value));
    std::size_t Point = Digits.find('.');
    if (Point == std::string::npos) {
        Point = Digits.size();
        Digits += '.';
    }
    // The length to keep, point included; the character at this index is the first dropped digit
    // and decides the rounding.
    const std::size_t Keep = Point + 1 + static_cast<std::size_t>(Decimals);
    if (Digits.size() < Keep) Digits.append(Keep - Digits.size(), '0');
    const bool Up = Digits.size() > Keep && Digits[Keep] >= '5';
    Digits.resize(Keep);
    if (Up) {
        // Carry from the last kept digit leftwards, over the point.
        std::size_t I = Keep;
        bool Carry = true;
        // "9.96" with one decimal is cut to "9.9"; both nines turn to 0 and the carry is left
        // over, so the insert below makes "10.0".
        while (Carry && I-- > 0) {
            if (Digits[I] == '.') continue;
            if (Digits[I] == '9') {
                Digits[I] = '0';
            } else {
                ++Digits[I];
                Carry = false;
            }
        }
        if (Carry) Digits.insert(Digits.begin(), '1');
    }
    // With no decimals the kept text ends in the point, as in "3.".
    if (Digits.back() == '.') Digits.pop_back();
    // A value that shows as zero carries no sign.
    const bool Zero = Digits.find_first_not_of("0.") == std::string::npos;
    return Negative && !Zero ? "-" + Digits : Digits;
}

// "12.500" becomes "12.5" and "3.000" becomes "3".
std::string TrimNumberText(std::string_view Text) {
    std::string S(Text);
    // Only decimals are trimmed: a whole number keeps its zeros.
    if (S.find('.') == std::string::npos) return S == "-0" ? "0" : S;
    while (!S.empty() && S.back() == '0') S.pop_back();
    if (!S.empty() && S.back() == '.') S.pop_back();
    if (S == "-0" || S == "-") S = "0";
    return S;
}

std::string DlgRealToUnitString(bool Imperial, double Value) {
    if (Imperial) return TrimNumberText(FormatFixed(InternalToMils(Value), MilDecimals)) + "mil";
    return TrimNumberText(FormatFixed(InternalToMm(Value), MmDecimals)) + "mm";
}

// The value has already been rounded by KeepDecimals, which settles ties to even;
// DlgRealToUnitString leaves all rounding to FormatFixed.
std::string DlgCoordToUnitString(Coord Value, bool Imperial) {
    if (Imperial) return TrimNumberText(FormatFixed(DlgCoordToMils(Value), MilDecimals)) + "mil";
    return TrimNumberText(FormatFixed(CoordToMm(Value), MmDecimals)) + "mm";
}

// Changes Text as well as answering: it is put in upper case and cut at the suffix, along with
// anything after it. "2.5mm" leaves "2.5" and answers true; without a suffix the default unit
// decides.
bool UnitSuffixIsMetric(std::string& Text, bool DefaultImperial) {
    Text = platform::UpperCase(Text);
    if (const std::size_t P = Text.find("MM"); P != std::string::npos) {
        Text.resize(P);
        return true;
    }
    if (const std::size_t P = Text.find("MIL"); P != std::string::npos) {
        Text.resize(P);
        return false;
    }
    return !DefaultImperial;
}

std::string RemoveBlanks(std::string_view Text) {
    std::string S;
    S.reserve(Text.size());
    for (char C : Text)
        if (C != ' ' && C != '\t') S += C;
    return S;
}

bool ParseDecimal(std::string_view Text, double& Value) {
    double V = 0;
    // Value is assigned only on success, so a caller's earlier value survives bad input.
    if (!platform::TryStrToFloat(Text, V) || !std::isfinite(V)) return false;
    Value = V;
    return true;
}

bool ParseInteger(std::string_view Text, Integer& Value) {
    const std::string T = platform::Trim(Text);
    std::size_t I = T.empty() || (T[0] != '+' && T[0] != '-') ? 0 : 1;
    if (I == T.size()) return false;
    // Only digits may follow the optional sign, so "$1F" or "1 2" is refused whatever TryStrToInt
    // would accept.
    for (std::size_t J = I; J < T.size(); ++J)
        if (T[J] < '0' || T[J] > '9') return false;
    std::int32_t V = 0;
    if (!platform::TryStrToInt(T, V)) return false;
    Value = V;
    return true;
}

// Imperial goes in as the unit for a bare number and comes out as the unit used. On failure Value
// is 0, but Imperial may already have changed, since the suffix is read before the number. Blanks
// go first, so "1 000 mil" reads as 1000 mils.
bool DlgStrToRealWithUnit(std::string_view Text, double& Value, bool& Imperial) {
    Value = 0;
    std::string S = RemoveBlanks(Text);
    if (S.empty() || (S[0] >= 'A' && S[0] <= 'Z') || (S[0] >= 'a' && S[0] <= 'z')) return false;
    const bool Metric = UnitSuffixIsMetric(S, Imperial);
    Imperial = !Metric;
    double Number = 0;
    if (!ParseDecimal(S, Number)) return false;
    Value = Metric ? MmToInternal(Number) : MilsToInternal(Number);
    return true;
}

bool DlgStrToCoordWithUnit(std::string_view Text, Coord& Value, bool& Imperial) {
    double Real = 0;
    const bool Ok = DlgStrToRealWithUnit(Text, Real, Imperial);
    // Clamping must come before rounding, or a huge entry would not fit the integer. An entry
    // beyond the extent still answers true, with the limit as its value; failed input gives 0.
    Value = trazelle::RoundToInt(std::clamp(Real, -double(BoardExtent), double(BoardExtent)));
    return Ok;
}

}  // namespace dorvatz
