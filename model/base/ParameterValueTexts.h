// The value texts of parameter pairs as the codec reads them: booleans, reals and numbers with
// a unit. The codec (server/PcbParam) reads every value through these, and the record readers
// that take values straight from the codec's keyed list in fast mode use the same ones, so a
// value reads alike on either road.
//
// Header-only: the record readers above the model and the codec above them share it.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/TextValues.h"
#include "model/base/UnitText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

namespace trazelle {

// Whether the first four bytes of Text are the four lower-case letters of Lower in any case:
// setting bit 0x20 of a byte gives a lower-case letter only for that letter in either case.
inline bool StartsWithLetters4(std::string_view Text, const char (&Lower)[5]) {
    std::uint32_t W, L;
    std::memcpy(&W, Text.data(), 4);
    std::memcpy(&L, Lower, 4);
    return (W | 0x20202020u) == L;
}

// "TRUE" and "FALSE" (any case) set Value; false, Value unchanged, for any other text.
inline bool ReadPlainBoolean(std::string_view Text, bool& Value) {
    if (Text.size() == 4 && StartsWithLetters4(Text, "true"))
        Value = true;
    else if (Text.size() == 5 && StartsWithLetters4(Text, "fals") && (Text[4] | 0x20) == 'e')
        Value = false;
    else
        return false;
    return true;
}

// "TRUE" and "FALSE" (any case) set Value, "TOGGLE" inverts it; any other text leaves it.
inline void ReadBooleanText(std::string_view Text, bool& Value) {
    if (!ReadPlainBoolean(Text, Value) && EqualText(Text, "TOGGLE")) Value = !Value;
}

// The plain decimal at the start of Text, read up to Stop (the first character that is not
// part of it): a sign, digits with at most one point. False when there is none or its digits
// do not fit: digits within 53 bits over a power of ten up to 10^22 are both exact doubles,
// and their quotient, rounded once, is the nearest double to the decimal, the value the full
// scan gives.
inline bool ScanPlainDecimal(std::string_view Text, std::size_t& Stop, double& Value) {
    static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t Exact = std::uint64_t{1} << 53;
    std::size_t I = 0;
    bool Negative = false;
    if (!Text.empty() && (Text[0] == '+' || Text[0] == '-')) {
        Negative = Text[0] == '-';
        I = 1;
    }
    std::uint64_t Digits = 0;
    std::size_t Count = 0, Decimals = 0;
    bool Point = false;
    for (; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C >= '0' && C <= '9') {
            Digits = Digits * 10 + static_cast<std::uint64_t>(C - '0');
            if (Digits > Exact) return false;
            ++Count;
            Decimals += Point;
        } else if (C == '.' && !Point) {
            Point = true;
        } else {
            break;
        }
    }
    if (Count == 0 || Decimals >= std::size(Powers)) return false;
    Stop = I;
    const double V = static_cast<double>(Digits) / Powers[Decimals];
    Value = Negative ? -V : V;
    return true;
}

// TextToFloat with the short road of ScanPlainDecimal for the plain decimals the files hold
// ("-12.5", "0.0254"). Any other text (an exponent, blanks, a longer digit run, no digits)
// takes the full scan, which also gives the error position on failure.
inline bool ReadReal(std::string_view Text, double& Value) {
    std::size_t Stop = 0;
    double V = 0;
    if (ScanPlainDecimal(Text, Stop, V) && Stop == Text.size()) {
        Value = V;
        return true;
    }
    return TextToFloat(Text, Value);
}

// TextToInteger with a short road for the plain integers the files hold ("12", "-3"): at most
// nine characters of digits after an optional "-", which always fit. Any other text takes the
// full scan.
inline bool ReadInteger(std::string_view Text, Integer& Value) {
    const std::size_t N = Text.size();
    const std::size_t First = !Text.empty() && Text[0] == '-' ? 1 : 0;
    if (N <= 9 && First < N) {
        Integer V = 0;
        std::size_t I = First;
        for (; I < N && static_cast<unsigned char>(Text[I] - '0') <= 9; ++I) V = V * 10 + (Text[I] - '0');
        if (I == N) {
            Value = First ? -V : V;
            return true;
        }
    }
    return TextToInteger(Text, Value);
}

// A plain decimal followed by "mil" in any case, the form the files hold, in mils; false for
// any other text. The unit rule of ReadUnitNumber reads such a text as that number of mils
// (it finds no "MM" in it and takes the "mil" off).
inline bool ReadPlainMils(std::string_view Number, double& Mils) {
    std::size_t Stop = 0;
    double V = 0;
    if (!ScanPlainDecimal(Number, Stop, V) || Number.size() - Stop != 3 || (Number[Stop] | 0x20) != 'm' ||
        (Number[Stop + 1] | 0x20) != 'i' || (Number[Stop + 2] | 0x20) != 'l')
        return false;
    Mils = V;
    return true;
}

// A number with an optional unit ("mil", "mm"; without one the default unit); false when the
// number does not read.
inline bool ReadUnitNumber(bool DefaultImperial, std::string_view Number, double& Value, bool& Metric) {
    if (ReadPlainMils(Number, Value)) {
        Metric = false;
        return true;
    }
    Metric = ParseUnitSuffix(DefaultImperial, Number);
    return ReadReal(Number, Value);
}

// A plain decimal of at most fifteen digits and four decimals followed by "mil" in any case,
// the form the files write, as a coordinate; false for any other text. A coordinate is a whole
// number of ten-thousandths of a mil, so such a number of mils is a whole number of units, and
// the real road (the decimal over a power of ten, times 10000, each rounded once) errs from it
// by far less than half a unit: it rounds to that number, clamped as RoundToInt clamps.
inline bool ReadPlainMilsCoord(std::string_view Text, Coord& Value) {
    if (Text.size() < 4) return false;
    const char* P = Text.data();
    const char* const Stop = P + Text.size() - 3;
    if ((Stop[0] | 0x20) != 'm' || (Stop[1] | 0x20) != 'i' || (Stop[2] | 0x20) != 'l') return false;
    const bool Negative = *P == '-';
    if (*P == '+' || *P == '-') ++P;
    auto IsDigit = [](char C) { return static_cast<unsigned char>(C - '0') <= 9; };
    std::uint64_t Digits = 0;
    const char* const First = P;
    for (; P != Stop && IsDigit(*P); ++P) Digits = Digits * 10 + static_cast<std::uint64_t>(*P - '0');
    std::size_t Count = static_cast<std::size_t>(P - First), Decimals = 0;
    if (P != Stop && *P == '.') {
        const char* const Point = ++P;
        for (; P != Stop && IsDigit(*P); ++P) Digits = Digits * 10 + static_cast<std::uint64_t>(*P - '0');
        Decimals = static_cast<std::size_t>(P - Point);
        Count += Decimals;
    }
    static constexpr std::uint64_t UnitsPerDigit[] = {10000, 1000, 100, 10, 1};
    // Fifteen digits at most: below 10^15 (a double's exact range), and times 10^4 within 64 bits.
    if (P != Stop || Count == 0 || Count > 15 || Decimals >= std::size(UnitsPerDigit)) return false;
    const std::uint64_t Units = Digits * UnitsPerDigit[Decimals];
    const Coord C = Units > static_cast<std::uint64_t>(MaxRoundedInt) ? MaxRoundedInt : static_cast<Coord>(Units);
    Value = Negative ? -C : C;
    return true;
}

// A coordinate as the codec's coordinate getter reads a found value: Value changes only when
// the number reads.
inline void ReadCoordText(bool DefaultImperial, std::string_view Text, Coord& Value) {
    if (ReadPlainMilsCoord(Text, Value)) return;
    double X = 0;
    bool Metric = false;
    if (ReadUnitNumber(DefaultImperial, Text, X, Metric)) Value = Metric ? MMToCoord(X) : MilsToCoord(X);
}

}  // namespace trazelle
