/*
 * Converts query values between Boolean, integer, real and text, compares two values of possibly
 * different kinds, and matches wildcard patterns. ReadNumberText is the one reader of numbers in
 * text; the conversions and the choice of comparison go through it, so a text counts as a number
 * under the same rule in all of them. A text that cannot be converted raises EQueryRunError,
 * whereas a comparison of a number with such a text falls back to comparing texts.
 */
#include "query/QueryValue.h"

#include "platform/core/Text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace trazelle {

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

char Fold(char C) { return platform::AnsiUpperChar(C); }

std::string RealText(double V) {
    // Whole values print without a fraction, 3.0 as "3". The bound keeps the cast within 64 bits;
    // larger, fractional and non-finite values get the shortest text that reads back as the same
    // double.
    if (V == std::floor(V) && std::fabs(V) < 1e15) return platform::IntToStr(static_cast<std::int64_t>(V));
    char Buf[64];
    auto R = std::to_chars(Buf, Buf + sizeof Buf, V);
    return std::string(Buf, R.ptr);
}

[[noreturn]] void ConvertError(const TQueryValue& V, const char* To) {
    throw EQueryRunError("Could not convert variant of type (" +
                         std::string(V.Kind == TValueKind::String ? "String" : "Boolean") + ") into type (" + To + ")");
}

}  // namespace

// Number is written only on success. "12" becomes Integer, "3000000000" Int64 and "1.5" Real;
// blanks around the number are ignored, and an empty or blank text is no number.
bool ReadNumberText(std::string_view Text, TQueryValue& Number) {
    std::size_t B = 0, E = Text.size();
    while (B < E && IsBlank(Text[B])) ++B;
    while (E > B && IsBlank(Text[E - 1])) --E;
    if (B == E) return false;
    const char* First = Text.data() + B;
    const char* Last = Text.data() + E;
    // from_chars does not accept a leading plus.
    if (*First == '+') ++First;
    if (First == Last) return false;
    std::int64_t IV = 0;
    auto IR = std::from_chars(First, Last, IV);
    // The whole text must be used up: for "1.5" the integer reader stops at the point, and digits
    // too large for 64 bits report an error; both go on to the real reader.
    if (IR.ec == std::errc() && IR.ptr == Last) {
        if (IV >= std::numeric_limits<std::int32_t>::min() && IV <= std::numeric_limits<std::int32_t>::max())
            Number.SetInteger(static_cast<std::int32_t>(IV));
        else
            Number.SetInt64(IV);
        return true;
    }
    double RV = 0;
    auto RR = std::from_chars(First, Last, RV, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which are not taken as numbers here.
    if (RR.ec != std::errc() || RR.ptr != Last || !std::isfinite(RV)) return false;
    Number.SetReal(RV);
    return true;
}

double ValueToReal(const TQueryValue& V) {
    switch (V.Kind) {
        case TValueKind::Boolean: return V.B ? 1 : 0;
        case TValueKind::Integer:
        case TValueKind::Int64: return static_cast<double>(V.I);
        case TValueKind::Real: return V.R;
        case TValueKind::String: {
            TQueryValue N;
            if (!ReadNumberText(V.S, N)) ConvertError(V, "Double");
            return N.IsIntegral() ? static_cast<double>(N.I) : N.R;
        }
    }
    return 0;
}

std::int64_t ValueToInt64(const TQueryValue& V) {
    // Returned directly, since a detour through double would lose digits above 2^53.
    if (V.IsIntegral()) return V.I;
    const double R = ValueToReal(V);
    // Written as a negated "less than" so that NaN fails too. The limit lies just below 2^63,
    // which keeps the cast defined.
    if (!(std::fabs(R) < 9.2e18)) throw EQueryRunError("Integer overflow");
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(R));
}

std::string ValueToText(const TQueryValue& V) {
    switch (V.Kind) {
        case TValueKind::Boolean: return V.B ? "True" : "False";
        case TValueKind::Integer:
        case TValueKind::Int64: return platform::IntToStr(V.I);
        case TValueKind::Real: return RealText(V.R);
        case TValueKind::String: return V.S;
    }
    return {};
}

bool ValueToBoolean(const TQueryValue& V) {
    switch (V.Kind) {
        case TValueKind::Boolean: return V.B;
        case TValueKind::Integer:
        case TValueKind::Int64: return V.I != 0;
        case TValueKind::Real: return V.R != 0;
        case TValueKind::String: {
            // The two words are tried before numbers; otherwise "0" is false, "2" is true and
            // "abc" raises the conversion error.
            if (platform::SameText(V.S, "True")) return true;
            if (platform::SameText(V.S, "False")) return false;
            TQueryValue N;
            if (!ReadNumberText(V.S, N)) ConvertError(V, "Boolean");
            return N.IsIntegral() ? N.I != 0 : N.R != 0;
        }
    }
    return false;
}

namespace {

// How two values meet in a comparison: as numbers, as Booleans or as texts.
enum class TMeet { Numbers, Booleans, Texts };

// The order of the tests is the rule. Two Strings meet as texts even if both look like numbers, so
// "10" sorts before "9"; then a Boolean on either side makes both Booleans; a number and a String
// meet as numbers if the String reads as one. NA and NB are meaningful only for Numbers.
TMeet HowTheyMeet(const TQueryValue& A, const TQueryValue& B, TQueryValue& NA, TQueryValue& NB) {
    const bool AS = A.Kind == TValueKind::String, BS = B.Kind == TValueKind::String;
    const bool AB = A.Kind == TValueKind::Boolean, BB = B.Kind == TValueKind::Boolean;
    if (AS && BS) return TMeet::Texts;
    if (AB || BB) return TMeet::Booleans;
    NA = A;
    NB = B;
    if (AS && !ReadNumberText(A.S, NA)) return TMeet::Texts;
    if (BS && !ReadNumberText(B.S, NB)) return TMeet::Texts;
    return TMeet::Numbers;
}

int CompareNumbers(const TQueryValue& A, const TQueryValue& B) {
    // Two integers are compared as they are, because large ones that differ could become the same
    // double.
    if (A.IsIntegral() && B.IsIntegral()) return A.I < B.I ? -1 : A.I > B.I ? 1 : 0;
    const double X = A.IsIntegral() ? static_cast<double>(A.I) : A.R;
    const double Y = B.IsIntegral() ? static_cast<double>(B.I) : B.R;
    return X < Y ? -1 : X > Y ? 1 : 0;
}

int CompareTexts(std::string_view A, std::string_view B) {
    const int C = platform::CompareStr(A, B);
    return C < 0 ? -1 : C > 0 ? 1 : 0;
}

}  // namespace

int CompareValues(const TQueryValue& A, const TQueryValue& B) {
    TQueryValue NA, NB;
    switch (HowTheyMeet(A, B, NA, NB)) {
        case TMeet::Numbers: return CompareNumbers(NA, NB);
        case TMeet::Booleans: {
            // Either conversion may throw, for instance when True is compared with "abc". With a
            // number, 5 equals True, since any nonzero value counts as true.
            const bool X = ValueToBoolean(A), Y = ValueToBoolean(B);
            return X == Y ? 0 : X ? 1 : -1;
        }
        case TMeet::Texts: return CompareTexts(ValueToText(A), ValueToText(B));
    }
    return 0;
}

bool ValuesEqual(const TQueryValue& A, const TQueryValue& B) {
    // Two Strings are equal only when identical, case included. Mixed kinds follow CompareValues,
    // so 5 equals "5.0".
    if (A.Kind == TValueKind::String && B.Kind == TValueKind::String) return A.S == B.S;
    return CompareValues(A, B) == 0;
}

bool LikeMatch(std::string_view Text, std::string_view Pattern) {
    // Greedy matching with one remembered star: the classic linear-space wildcard walk.
    std::size_t T = 0, P = 0, StarP = std::string_view::npos, StarT = 0;
    while (T < Text.size()) {
        // A star in the pattern is kept out of the literal match, so it stays a wildcard even
        // where the text itself has a star.
        if (P < Pattern.size() && (Pattern[P] == '?' || (Pattern[P] != '*' && Fold(Pattern[P]) == Fold(Text[T])))) {
            ++T;
            ++P;
        } else if (P < Pattern.size() && Pattern[P] == '*') {
            // The star first stands for nothing; only the latest star is remembered.
            StarP = P++;
            StarT = T;
        } else if (StarP != std::string_view::npos) {
            // On a mismatch the star takes one more character and matching resumes after it. For
            // "abcbc" and "a*bc", the first "bc" uses up the pattern too early, so the star grows
            // to "bc" and the last "bc" then matches.
            P = StarP + 1;
            T = ++StarT;
        } else {
            return false;
        }
    }
    while (P < Pattern.size() && Pattern[P] == '*') ++P;
    // Stars left over match nothing, so "*" accepts an empty text; any other remainder means
    // failure.
    return P == Pattern.size();
}

}  // namespace trazelle
