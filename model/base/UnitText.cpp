/*
 * Converts coordinates and reals to short unit texts and back. On the way out, a value is scaled
 * to mils or millimetres, written and trimmed by RealToTrimmedText, then given its suffix. On the
 * way in, ParseUnitSuffix removes the suffix and picks the unit before the rest is read as a
 * number. The minimum/maximum helpers join both directions through one template that takes a
 * reader and a writer. No state is kept between calls.
 */
#include "model/base/UnitText.h"

#include "model/base/TextValues.h"
#include "platform/core/Text.h"
#include "services/server/ModuleServices.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace trazelle {

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative and count as blanks
// without it.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 0x20; }

// Reads a decimal number at the start of S: an optional sign, digits with an optional point
// and exponent. Names such as "inf" or "nan" and hexadecimal forms are not numbers here.
// Answers the number of characters used, 0 when none.
std::size_t ReadLeadingDecimal(std::string_view S, double& X) {
    std::size_t Pos = 0;
    bool Negative = false;
    // The sign is taken here because std::from_chars accepts no leading "+".
    if (Pos < S.size() && (S[Pos] == '+' || S[Pos] == '-')) Negative = S[Pos++] == '-';
    if (Pos >= S.size()) return 0;
    const char First = S[Pos];
    // Rejects "inf" and "nan", which std::from_chars would accept, and a second sign as in "+-5".
    // A lone "." passes here but fails in the conversion below.
    if (!(First >= '0' && First <= '9') && First != '.') return 0;
    double Value = 0;
    const char* Begin = S.data() + Pos;
    const auto [End, Error] = std::from_chars(Begin, S.data() + S.size(), Value, std::chars_format::general);
    if (Error != std::errc()) return 0;
    X = Negative ? -Value : Value;
    // Counted from the start of S, so the sign is included: "-2.5%" answers 4.
    return static_cast<std::size_t>(End - S.data());
}

std::string WithUnit(std::string Number, bool Imperial) {
    Number += Imperial ? "mil" : "mm";
    return Number;
}

// Reads both texts; when both read, rewrites them in order or lets the loser give way.
template <class TValue, class TRead, class TWrite>
void EnforceMinMax(bool MaxWins, std::string& A, std::string& B, TRead Read, TWrite Write) {
    TValue VA{}, VB{};
    if (!Read(A, VA) || !Read(B, VB)) return;
    // Equal values take this branch too, so both texts are rewritten. With A "20mil", B "10mil"
    // and MaxWins, the next branch makes A "10mil" and leaves B untouched.
    if (!(VB < VA)) {
        A = Write(VA);
        B = Write(VB);
    } else if (MaxWins) {
        A = Write(VB);
    } else {
        B = Write(VA);
    }
}

}  // namespace

// The result is built as a separate string before D is assigned, so S may be a view of D itself.
void TrimTrailingZeros(std::string_view S, std::string& D) { D = TrimTrailingZeros(S); }

std::string TrimTrailingZeros(std::string_view S) {
    // Without this test the whole number "100" would shrink to "1". With a point, the zeros stop
    // at it: "0.000" becomes "0." and then "0".
    if (S.find('.') == std::string_view::npos) return std::string(S);
    while (!S.empty() && S.back() == '0') S.remove_suffix(1);
    while (!S.empty() && S.back() == '.') S.remove_suffix(1);
    return std::string(S);
}

std::string RealToTrimmedText(double X, Integer Decimals) {
    // The limit also keeps the longest output, a sign, 309 digits, a point and 30 decimals (341
    // characters), inside the buffer, which is why the conversion result is not tested for an
    // error.
    Decimals = std::clamp<Integer>(Decimals, 0, 30);
    // Fixed notation of the largest double has 309 digits before the point.
    char Buffer[400];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, X, std::chars_format::fixed, Decimals);
    std::string Text = TrimTrailingZeros(std::string_view(Buffer, static_cast<std::size_t>(Result.ptr - Buffer)));
    // A small negative value can round to nothing: -0.0001 with 3 decimals is written "-0.000" and
    // trimmed to "-0".
    if (Text == "-0") Text = "0";
    return Text;
}

void CoordToMilNumber(Coord V, std::string& S) { S = RealToTrimmedText(CoordToMils(V), MilDecimals); }
void CoordToMilString(Coord V, std::string& S) { S = WithUnit(RealToTrimmedText(CoordToMils(V), MilDecimals), true); }
void CoordToMMString(Coord V, std::string& S) { S = WithUnit(RealToTrimmedText(CoordToMM(V), MMDecimals), false); }

void CoordToUnitString(Coord V, bool Imperial, std::string& S) {
    if (Imperial)
        CoordToMilString(V, S);
    else
        CoordToMMString(V, S);
}

std::string CoordToUnitString(Coord V, bool Imperial) {
    std::string S;
    CoordToUnitString(V, Imperial, S);
    return S;
}

void FormatCoordInUnit(bool Imperial, Coord V, std::string& S) { CoordToUnitString(V, Imperial, S); }
void UnitCoordToString(bool Imperial, Coord V, std::string& S) { CoordToUnitString(V, Imperial, S); }

void CoordToUnitNumber(bool Imperial, Coord V, std::string& S) {
    S = RealToTrimmedText(Imperial ? CoordToMils(V) : CoordToMM(V), Imperial ? MilDecimals : MMDecimals);
}

void CoordToMilStringPrecise(Integer Extra, std::string& S, double R) {
    S = WithUnit(RealToTrimmedText(CoordToMilsReal(R), MilDecimals + Extra), true);
}

void CoordToMMStringPrecise(Integer Extra, std::string& S, double R) {
    S = WithUnit(RealToTrimmedText(CoordToMMReal(R), MMDecimals + Extra), false);
}

void RealToUnitString(bool Imperial, std::string& S, double R) {
    if (Imperial)
        CoordToMilStringPrecise(0, S, R);
    else
        CoordToMMStringPrecise(0, S, R);
}

void RealToUnitText(bool Imperial, bool WithUnitText, std::string& S, double R) {
    if (WithUnitText)
        RealToUnitString(Imperial, S, R);
    else
        S = RealToTrimmedText(Imperial ? CoordToMilsReal(R) : CoordToMMReal(R), Imperial ? MilDecimals : MMDecimals);
}

// X is already in percent and is not scaled: 12.5 gives "12.5%".
void RealToPercentString(std::string& S, double X) {
    S = RealToTrimmedText(X, 2);
    S += '%';
}

bool ParseUnitSuffix(bool DefaultImperial, std::string& Text) {
    std::string_view View(Text);
    const bool Metric = ParseUnitSuffix(DefaultImperial, View);
    // The view only ever loses characters at its end, so cutting the string to the view's length
    // gives the same text.
    Text.resize(View.size());
    return Metric;
}

bool ParseUnitSuffix(bool DefaultImperial, std::string_view& Text) {
    // Whether the upper-cased text holds Unit (upper case), without a copy.
    auto Holds = [&](std::string_view Unit) {
        // The sum on the left avoids an unsigned wrap when Text is shorter than Unit. A match also
        // proves that Text has enough characters for the removal below.
        for (std::size_t I = 0; I + Unit.size() <= Text.size(); ++I) {
            std::size_t K = 0;
            while (K < Unit.size() && (Text[I + K] == Unit[K] || Text[I + K] == Unit[K] + ('a' - 'A'))) ++K;
            if (K == Unit.size()) return true;
        }
        return false;
    };
    if (Holds("MM")) {
        Text.remove_suffix(2);
        return true;
    }
    if (Holds("MIL")) {
        Text.remove_suffix(3);
        return false;
    }
    return !DefaultImperial;
}

bool StrToCoordWithUnit(bool DefaultImperial, std::string_view Text, Coord& Value, bool& IsImperial) {
    std::string Number(Text);
    const bool Metric = ParseUnitSuffix(DefaultImperial, Number);
    double X = 0;
    if (!platform::TryStrToFloat(Number, X)) return false;
    Value = Metric ? MMToCoord(X) : MilsToCoord(X);
    IsImperial = !Metric;
    return true;
}

bool StrToRealWithUnit(bool DefaultImperial, std::string_view Text, double& V, bool& IsImperial) {
    // The word ends at the first space, so a unit counts only when it touches the number: "5 mm"
    // reads as 5 in the default unit.
    std::string Word(Text.substr(0, Text.find(' ')));
    const bool Metric = ParseUnitSuffix(DefaultImperial, Word);
    IsImperial = !Metric;
    double X = 0;
    if (!platform::TryStrToFloat(Word, X)) return false;
    V = Metric ? MMToCoordReal(X) : MilsToCoordReal(X);
    return true;
}

void StrToRealDefault(std::string_view Text, double& X) {
    while (!Text.empty() && IsBlank(Text.front())) Text.remove_prefix(1);
    double Value = 0;
    // X is assigned in every case: "12.5%" gives 12.5 and "abc" gives 0.
    X = ReadLeadingDecimal(Text, Value) > 0 ? Value : 0.0;
}

void EnforceMinMaxCoordTexts(bool DefaultImperial, bool MaxWins, std::string& A, std::string& B) {
    // One unit for both texts: the unit of the last text that read.
    bool Imperial = DefaultImperial;
    // A is read before B, and both readings set Imperial, so B's unit decides: "1mm" and "100mil"
    // become "39.37mil" and "100mil".
    EnforceMinMax<Coord>(
        MaxWins, A, B,
        [&](const std::string& S, Coord& V) { return StrToCoordWithUnit(DefaultImperial, S, V, Imperial); },
        [&](Coord V) { return CoordToUnitString(V, Imperial); });
}

void EnforceMinMaxPercentTexts(bool MaxWins, std::string& A, std::string& B) {
    // This reader never fails, so a text without a number takes part as 0: "abc" and "50%" become
    // "0%" and "50%".
    EnforceMinMax<double>(
        MaxWins, A, B,
        [](const std::string& S, double& V) {
            StrToRealDefault(S, V);
            return true;
        },
        [](double V) {
            std::string S;
            RealToPercentString(S, V);
            return S;
        });
}

void EnforceMinMaxNumberTexts(bool MaxWins, std::string& A, std::string& B) {
    // An empty text reads as 0. On a failed reading V holds an error position, which is never used
    // because the template returns first.
    EnforceMinMax<double>(
        MaxWins, A, B, [](const std::string& S, double& V) { return TextToFloat(S, V); },
        [](double V) { return DoubleToText2(V); });
}

double ClampReal(double X) {
    constexpr double Largest = 1.7e38;
    // The smallest magnitude the 6-byte real holds (exponent byte 1).
    const double Smallest = std::ldexp(1.0, -128);
    // Must come first, since comparisons with NaN are false and it would pass both range tests
    // below.
    if (std::isnan(X)) return 0.0;
    if (std::fabs(X) > Largest) return X < 0 ? -Largest : Largest;
    if (std::fabs(X) < Smallest) return 0.0;
    // 1 hidden bit and 39 stored bits of significand.
    int Exponent = 0;
    const double Fraction = std::frexp(X, &Exponent);
    // The fraction's magnitude is at least 0.5 and below 1, so scaling by 2^40 leaves 40
    // significant bits before the point for nearbyint to round. In the default rounding mode 2^40
    // + 1 scales to 2^39 + 0.5, rounds to the even 2^39 and comes back as 2^40.
    return std::ldexp(std::nearbyint(std::ldexp(Fraction, 40)), Exponent - 40);
}

}  // namespace trazelle
