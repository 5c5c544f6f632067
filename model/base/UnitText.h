// Numbers with units: coordinates written as mil or mm texts (3 decimals for mils, 4 for
// millimetres, trailing zeros trimmed), their parsing with an optional unit suffix, the
// helpers that keep a minimum/maximum pair of texts consistent, and small real helpers.
// All texts use the plain decimal point and no thousands separators, whatever the locale.
#pragma once

#include "model/base/BaseType.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
namespace unit_text_detail {

// The decimal digits at the start of the eight bytes W (the first byte lowest): their count (0
// to 8), and their value in Value, worked out in the word's lanes.
inline unsigned LeadingDigits(std::uint64_t W, std::uint64_t& Value) {
    const std::uint64_t NonDigit = ((W & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull) |
                                   (((W & 0x0F0F0F0F0F0F0F0Full) + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull);
    const unsigned Count = NonDigit ? static_cast<unsigned>(std::countr_zero(NonDigit)) / 8 : 8;
    if (Count == 0) {
        Value = 0;
        return 0;
    }
    // The digits moved to the top bytes (the bytes below them zeros, leading zero digits), then
    // joined in pairs, fours and eights.
    std::uint64_t V = (W & 0x0F0F0F0F0F0F0F0Full) << (8 * (8 - Count));
    V = (V * 10 + (V >> 8)) & 0x00FF00FF00FF00FFull;
    V = (V * 100 + (V >> 16)) & 0x0000FFFF0000FFFFull;
    V = (V * 10000 + (V >> 32)) & 0xFFFFFFFFull;
    Value = V;
    return Count;
}

}  // namespace unit_text_detail

// The Size bytes at P as a coordinate when they are a decimal of at most seven whole digits
// and four decimals, with an optional sign, followed by "mil" in any case (the form the files
// write); false for any other text. The number is read eight bytes at a time: the bytes up to
// P + ShortMilsReach must be readable (Readable at or past it), else the answer is false.
// Such a number of mils is a whole number of coordinate units, the one the decimal scan of a
// "mil" text gives, clamped to MaxRoundedInt as a rounded coordinate is.
inline constexpr std::size_t ShortMilsReach = 18;
inline bool ReadShortMilsCoord(const char* P, std::size_t Size, const char* Readable, Coord& Value) {
    using unit_text_detail::LeadingDigits;
    if (Size < 4 || Size > ShortMilsReach || Readable - P < static_cast<std::ptrdiff_t>(ShortMilsReach)) return false;
    const char* const End = P + Size;
    const char* Q = P;
    const bool Negative = *Q == '-';
    Q += (*Q == '-' || *Q == '+');
    std::uint64_t W;
    std::memcpy(&W, Q, 8);
    std::uint64_t Whole = 0;
    const unsigned N = LeadingDigits(W, Whole);
    if (N == 8) return false;
    Q += N;
    std::uint64_t Fraction = 0;
    unsigned D = 0;
    if (Q < End && *Q == '.') {
        std::memcpy(&W, Q + 1, 8);
        D = LeadingDigits(W, Fraction);
        if (D > 4) return false;
        Q += 1 + D;
    }
    if (N + D == 0 || End - Q != 3 || (Q[0] | 0x20) != 'm' || (Q[1] | 0x20) != 'i' || (Q[2] | 0x20) != 'l')
        return false;
    static constexpr std::uint64_t UnitsPerDecimal[] = {10000, 1000, 100, 10, 1};
    const std::uint64_t Units = Whole * 10000 + Fraction * UnitsPerDecimal[D];
    const Coord C = Units > static_cast<std::uint64_t>(MaxRoundedInt) ? MaxRoundedInt : static_cast<Coord>(Units);
    Value = Negative ? -C : C;
    return true;
}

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
