#include "platform/core/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// Code points of the bytes 0x80-0x9F; the five undefined ones keep their C1 control point.
constexpr char16_t HighTable[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& Out, char32_t C) {
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

// Decodes one UTF-8 sequence at Text[I]; answers the code point and advances I, or answers
// -1 (and advances one byte) for an invalid or overlong sequence.
long DecodeUtf8(std::string_view Text, std::size_t& I) {
    const auto B0 = static_cast<unsigned char>(Text[I]);
    if (B0 < 0x80) {
        ++I;
        return B0;
    }
    int Len;
    char32_t C;
    if (B0 >= 0xC2 && B0 <= 0xDF) {
        Len = 2;
        C = B0 & 0x1F;
    } else if (B0 >= 0xE0 && B0 <= 0xEF) {
        Len = 3;
        C = B0 & 0x0F;
    } else if (B0 >= 0xF0 && B0 <= 0xF4) {
        Len = 4;
        C = B0 & 0x07;
    } else {
        ++I;
        return -1;
    }
    if (I + Len > Text.size()) {
        ++I;
        return -1;
    }
    for (int K = 1; K < Len; ++K) {
        const auto B = static_cast<unsigned char>(Text[I + K]);
        if ((B & 0xC0) != 0x80) {
            ++I;
            return -1;
        }
        C = (C << 6) | (B & 0x3F);
    }
    if ((Len == 3 && C < 0x800) || (Len == 4 && (C < 0x10000 || C > 0x10FFFF)) || (C >= 0xD800 && C <= 0xDFFF)) {
        ++I;
        return -1;
    }
    I += Len;
    return static_cast<long>(C);
}

constexpr unsigned char ToUpperTable(unsigned char C) {
    if (C >= 'a' && C <= 'z') return C - 32;
    if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return C - 32;
    switch (C) {
        case 0x9A: return 0x8A;  // š
        case 0x9C: return 0x8C;  // œ
        case 0x9E: return 0x8E;  // ž
        case 0xFF: return 0x9F;  // ÿ
        default: return C;
    }
}

constexpr unsigned char ToLowerTable(unsigned char C) {
    if (C >= 'A' && C <= 'Z') return C + 32;
    if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return C + 32;
    switch (C) {
        case 0x8A: return 0x9A;
        case 0x8C: return 0x9C;
        case 0x8E: return 0x9E;
        case 0x9F: return 0xFF;
        default: return C;
    }
}

struct TCaseTables {
    unsigned char Upper[256];
    unsigned char Lower[256];
    constexpr TCaseTables() : Upper(), Lower() {
        for (int I = 0; I < 256; ++I) {
            Upper[I] = ToUpperTable(static_cast<unsigned char>(I));
            Lower[I] = ToLowerTable(static_cast<unsigned char>(I));
        }
    }
};
constexpr TCaseTables CaseTables;

inline unsigned char Up(char C) { return CaseTables.Upper[static_cast<unsigned char>(C)]; }

bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 0x20; }

[[noreturn]] void FormatError(std::string_view Fmt) {
    throw EConvertError("Format '" + std::string(Fmt) + "' invalid or incompatible with argument");
}

}  // namespace

// ---- Windows-1252 <-> UTF-8 -------------------------------------------------------------

char32_t AnsiCharToCodePoint(unsigned char C) {
    if (C >= 0x80 && C < 0xA0) return HighTable[C - 0x80];
    return C;
}

int CodePointToAnsiChar(char32_t CodePoint) {
    if (CodePoint < 0x80 || (CodePoint >= 0xA0 && CodePoint <= 0xFF)) return static_cast<int>(CodePoint);
    for (int I = 0; I < 32; ++I)
        if (HighTable[I] == CodePoint) return 0x80 + I;
    return -1;
}

std::string AnsiToUtf8(std::string_view Text) {
    std::string Out;
    Out.reserve(Text.size() + Text.size() / 4);
    for (char C : Text) AppendUtf8(Out, AnsiCharToCodePoint(static_cast<unsigned char>(C)));
    return Out;
}

std::string Utf8ToAnsi(std::string_view Text, bool* Lossless) {
    std::string Out;
    Out.reserve(Text.size());
    bool Exact = true;
    for (std::size_t I = 0; I < Text.size();) {
        const long C = DecodeUtf8(Text, I);
        const int B = C < 0 ? -1 : CodePointToAnsiChar(static_cast<char32_t>(C));
        if (B < 0) {
            Out += '?';
            Exact = false;
        } else {
            Out += static_cast<char>(B);
        }
    }
    if (Lossless) *Lossless = Exact;
    return Out;
}

bool TryUtf8ToAnsi(std::string_view Text, std::string& Out) {
    bool Exact = false;
    std::string R = Utf8ToAnsi(Text, &Exact);
    if (!Exact) return false;
    Out = std::move(R);
    return true;
}

// ---- Short strings ----------------------------------------------------------------------

std::string ShortString(std::string_view Text) { return CutText(Text, MaxShortStringLength); }

std::string CutText(std::string_view Text, std::size_t MaxLength) { return std::string(Text.substr(0, MaxLength)); }

// ---- Case and trimming ------------------------------------------------------------------

char AnsiUpperChar(char C) { return static_cast<char>(Up(C)); }
char AnsiLowerChar(char C) { return static_cast<char>(CaseTables.Lower[static_cast<unsigned char>(C)]); }

std::string UpperCase(std::string_view Text) {
    std::string Out(Text);
    for (char& C : Out) C = AnsiUpperChar(C);
    return Out;
}

std::string LowerCase(std::string_view Text) {
    std::string Out(Text);
    for (char& C : Out) C = AnsiLowerChar(C);
    return Out;
}

int CompareText(std::string_view A, std::string_view B) {
    const std::size_t N = A.size() < B.size() ? A.size() : B.size();
    for (std::size_t I = 0; I < N; ++I) {
        const int D = static_cast<int>(Up(A[I])) - static_cast<int>(Up(B[I]));
        if (D != 0) return D;
    }
    return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

bool SameText(std::string_view A, std::string_view B) { return A.size() == B.size() && CompareText(A, B) == 0; }

int CompareStr(std::string_view A, std::string_view B) {
    const int R = A.compare(B);
    return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

std::size_t PosText(std::string_view Needle, std::string_view Text) {
    if (Needle.empty()) return 0;
    if (Needle.size() > Text.size()) return std::string_view::npos;
    for (std::size_t I = 0; I + Needle.size() <= Text.size(); ++I) {
        std::size_t K = 0;
        while (K < Needle.size() && Up(Text[I + K]) == Up(Needle[K])) ++K;
        if (K == Needle.size()) return I;
    }
    return std::string_view::npos;
}

bool ContainsText(std::string_view Text, std::string_view Needle) {
    return PosText(Needle, Text) != std::string_view::npos;
}

std::string Trim(std::string_view Text) { return TrimRight(TrimLeft(Text)); }

std::string TrimLeft(std::string_view Text) {
    std::size_t I = 0;
    while (I < Text.size() && IsBlank(Text[I])) ++I;
    return std::string(Text.substr(I));
}

std::string TrimRight(std::string_view Text) {
    std::size_t N = Text.size();
    while (N > 0 && IsBlank(Text[N - 1])) --N;
    return std::string(Text.substr(0, N));
}

// ---- Numbers ----------------------------------------------------------------------------

std::string IntToStr(std::int64_t Value) { return std::to_string(Value); }

std::string IntToHex(std::int64_t Value, int Digits) {
    std::uint64_t U = static_cast<std::uint64_t>(Value);
    if (Value < 0 && Value >= std::numeric_limits<std::int32_t>::min()) U &= 0xFFFFFFFFu;
    char Buf[17];
    int N = 0;
    do {
        Buf[N++] = "0123456789ABCDEF"[U & 15];
        U >>= 4;
    } while (U != 0);
    std::string Out;
    if (Digits > 64) Digits = 64;
    for (int I = N; I < Digits; ++I) Out += '0';
    while (N > 0) Out += Buf[--N];
    return Out;
}

bool TryStrToInt64(std::string_view Text, std::int64_t& Value) {
    std::size_t I = 0;
    while (I < Text.size() && Text[I] == ' ') ++I;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) Negative = Text[I++] == '-';
    int Base = 10;
    if (I < Text.size() && Text[I] == '$') {
        Base = 16;
        ++I;
    } else if (I + 1 < Text.size() && Text[I] == '0' && (Text[I + 1] == 'x' || Text[I + 1] == 'X')) {
        Base = 16;
        I += 2;
    }
    if (I >= Text.size()) return false;
    std::uint64_t Magnitude = 0;
    const char* First = Text.data() + I;
    const char* Last = Text.data() + Text.size();
    auto [Ptr, Ec] = std::from_chars(First, Last, Magnitude, Base);
    if (Ec != std::errc() || Ptr != Last) return false;
    const std::uint64_t Limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (Negative ? 1 : 0);
    // Hexadecimal texts may spell the full 64-bit pattern (as "$FFFFFFFFFFFFFFFF" is -1).
    if (Base == 16 && !Negative) {
        Value = static_cast<std::int64_t>(Magnitude);
        return true;
    }
    if (Magnitude > Limit) return false;
    Value = Negative ? static_cast<std::int64_t>(0 - Magnitude) : static_cast<std::int64_t>(Magnitude);
    return true;
}

bool TryStrToInt(std::string_view Text, std::int32_t& Value) {
    std::int64_t V = 0;
    if (!TryStrToInt64(Text, V)) return false;
    // Hexadecimal texts up to 8 digits spell a 32-bit pattern ("$FFFFFFFF" is -1).
    if (V > std::numeric_limits<std::int32_t>::max() && V <= 0xFFFFFFFFll) {
        std::string_view T = Text;
        while (!T.empty() && T.front() == ' ') T.remove_prefix(1);
        if (!T.empty() && (T.front() == '$' || (T.size() > 1 && T[0] == '0' && (T[1] == 'x' || T[1] == 'X')))) {
            Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(V));
            return true;
        }
    }
    if (V < std::numeric_limits<std::int32_t>::min() || V > std::numeric_limits<std::int32_t>::max()) return false;
    Value = static_cast<std::int32_t>(V);
    return true;
}

std::int32_t StrToInt(std::string_view Text) {
    std::int32_t V = 0;
    if (!TryStrToInt(Text, V)) throw EConvertError("'" + std::string(Text) + "' is not a valid integer value");
    return V;
}

std::int32_t StrToIntDef(std::string_view Text, std::int32_t Default) {
    std::int32_t V = 0;
    return TryStrToInt(Text, V) ? V : Default;
}

bool TryStrToFloat(std::string_view Text, double& Value) {
    const std::string T = Trim(Text);
    if (T.empty()) return false;
    // Only the plain forms: sign, digits, one point, an exponent. No hexadecimal, no
    // "inf"/"nan" words, whatever the C library would take.
    std::size_t I = 0;
    if (T[I] == '+' || T[I] == '-') ++I;
    bool Digits = false;
    while (I < T.size() && T[I] >= '0' && T[I] <= '9') {
        ++I;
        Digits = true;
    }
    if (I < T.size() && T[I] == '.') {
        ++I;
        while (I < T.size() && T[I] >= '0' && T[I] <= '9') {
            ++I;
            Digits = true;
        }
    }
    if (!Digits) return false;
    if (I < T.size() && (T[I] == 'e' || T[I] == 'E')) {
        ++I;
        if (I < T.size() && (T[I] == '+' || T[I] == '-')) ++I;
        bool ExpDigits = false;
        while (I < T.size() && T[I] >= '0' && T[I] <= '9') {
            ++I;
            ExpDigits = true;
        }
        if (!ExpDigits) return false;
    }
    if (I != T.size()) return false;
    const char* First = T.data() + (T[0] == '+' ? 1 : 0);
    double V = 0;
    auto [Ptr, Ec] = std::from_chars(First, T.data() + T.size(), V);
    if (Ptr != T.data() + T.size()) return false;
    if (Ec == std::errc::result_out_of_range) {
        // Too large is refused; too small reads as 0. The magnitude tells which: the
        // integer digits (after leading zeros) plus the exponent.
        std::size_t K = T[0] == '+' || T[0] == '-' ? 1 : 0;
        while (K < T.size() && T[K] == '0') ++K;
        long IntDigits = 0;
        while (K < T.size() && T[K] >= '0' && T[K] <= '9') {
            ++K;
            ++IntDigits;
        }
        long Exp = 0;
        const std::size_t EPos = T.find_first_of("eE");
        if (EPos != std::string::npos) {
            std::size_t P = EPos + 1;
            const bool NegExp = P < T.size() && T[P] == '-';
            if (P < T.size() && (T[P] == '+' || T[P] == '-')) ++P;
            while (P < T.size()) {
                Exp = Exp * 10 + (T[P++] - '0');
                if (Exp > 100000) Exp = 100000;
            }
            if (NegExp) Exp = -Exp;
        }
        if (IntDigits + Exp > 0) return false;
        V = 0;
    } else if (Ec != std::errc()) {
        return false;
    }
    Value = V;
    return true;
}

double StrToFloat(std::string_view Text) {
    double V = 0;
    if (!TryStrToFloat(Text, V)) throw EConvertError("'" + std::string(Text) + "' is not a valid floating point value");
    return V;
}

double StrToFloatDef(std::string_view Text, double Default) {
    double V = 0;
    return TryStrToFloat(Text, V) ? V : Default;
}

namespace {

std::string SpecialReal(double V) {
    if (std::isnan(V)) return "NAN";
    return V < 0 ? "-INF" : "INF";
}

// Scientific form with Digits significant digits: mantissa digits and decimal exponent.
void Scientific(double V, int Digits, std::string& Mantissa, int& Exponent, bool& Negative) {
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%.*e", Digits - 1, V);
    std::string S = Buf;
    Negative = S[0] == '-';
    if (Negative) S.erase(0, 1);
    const std::size_t E = S.find('e');
    Exponent = std::atoi(S.c_str() + E + 1);
    Mantissa.clear();
    for (std::size_t I = 0; I < E; ++I)
        if (S[I] != '.') Mantissa += S[I];
}

// The general form: fixed notation when the exponent lies in -5..Digits-1, otherwise
// scientific with "E", the exponent sign only when negative and no leading zeros.
std::string GeneralReal(double V, int Digits) {
    if (!std::isfinite(V)) return SpecialReal(V);
    if (V == 0) return "0";
    if (Digits < 1) Digits = 1;
    if (Digits > 18) Digits = 18;
    std::string M;
    int E = 0;
    bool Neg = false;
    Scientific(V, Digits, M, E, Neg);
    while (M.size() > 1 && M.back() == '0') M.pop_back();
    std::string Out = Neg ? "-" : "";
    if (E >= -5 && E < Digits) {
        if (E < 0) {
            Out += "0.";
            Out.append(static_cast<std::size_t>(-E - 1), '0');
            Out += M;
        } else {
            const std::size_t IntLen = static_cast<std::size_t>(E) + 1;
            if (M.size() <= IntLen) {
                Out += M;
                Out.append(IntLen - M.size(), '0');
            } else {
                Out += M.substr(0, IntLen);
                Out += '.';
                Out += M.substr(IntLen);
            }
        }
    } else {
        Out += M.substr(0, 1);
        if (M.size() > 1) {
            Out += '.';
            Out += M.substr(1);
        }
        Out += 'E';
        if (E < 0) Out += '-';
        Out += std::to_string(E < 0 ? -E : E);
    }
    return Out;
}

std::string FixedReal(double V, int Decimals, bool Thousands) {
    if (!std::isfinite(V)) return SpecialReal(V);
    if (Decimals < 0) Decimals = 0;
    if (Decimals > 18) Decimals = 18;
    // Beyond 18 integer digits the fixed form gives way to the scientific one.
    if (std::fabs(V) >= 1e18) {
        char Buf[64];
        std::snprintf(Buf, sizeof Buf, "%.*E", Decimals, V);
        return Buf;
    }
    // An exact tie rounds away from zero (2.5 gives 3), as decimal rounding does; the C
    // library would round it to even.
    char Probe[128];
    std::snprintf(Probe, sizeof Probe, "%.*f", Decimals + 30, V);
    const char* Dot = std::strchr(Probe, '.');
    if (Dot && Dot[1 + Decimals] == '5' && std::strspn(Dot + 2 + Decimals, "0") == std::strlen(Dot + 2 + Decimals))
        V = std::nextafter(V, V < 0 ? -HUGE_VAL : HUGE_VAL);
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%.*f", Decimals, V);
    std::string S = Buf;
    // No "-0.00": a value that rounds to zero carries no sign.
    if (S[0] == '-' && S.find_first_not_of("-0.") == std::string::npos) S.erase(0, 1);
    if (!Thousands) return S;
    const bool Neg = S[0] == '-';
    const std::size_t Start = Neg ? 1 : 0;
    std::size_t Point = S.find('.');
    if (Point == std::string::npos) Point = S.size();
    std::string Out = S.substr(0, Start);
    for (std::size_t I = Start; I < Point; ++I) {
        Out += S[I];
        const std::size_t Left = Point - I - 1;
        if (Left > 0 && Left % 3 == 0) Out += ',';
    }
    Out += S.substr(Point);
    return Out;
}

std::string ExponentReal(double V, int Digits) {
    if (!std::isfinite(V)) return SpecialReal(V);
    if (Digits < 1) Digits = 1;
    if (Digits > 18) Digits = 18;
    std::string M;
    int E = 0;
    bool Neg = false;
    if (V == 0) {
        M.assign(static_cast<std::size_t>(Digits), '0');
    } else {
        Scientific(V, Digits, M, E, Neg);
    }
    std::string Out = Neg ? "-" : "";
    Out += M.substr(0, 1);
    if (M.size() > 1) {
        Out += '.';
        Out += M.substr(1);
    }
    Out += E < 0 ? "E-" : "E+";
    std::string Ex = std::to_string(E < 0 ? -E : E);
    while (Ex.size() < 3) Ex.insert(Ex.begin(), '0');
    return Out + Ex;
}

}  // namespace

std::string FloatToStr(double Value) { return GeneralReal(Value, 15); }

std::string FloatToStrF(double Value, int Decimals) { return FixedReal(Value, Decimals, false); }

// ---- Format -----------------------------------------------------------------------------

std::string Format(std::string_view Fmt, std::initializer_list<TFormatArg> Args) {
    const TFormatArg* ArgV = Args.begin();
    const std::size_t ArgC = Args.size();
    std::size_t Next = 0;
    std::string Out;
    Out.reserve(Fmt.size() + 16);

    auto ReadNumber = [&](std::size_t& I, int& N) -> bool {
        if (I < Fmt.size() && Fmt[I] == '*') {
            ++I;
            if (Next >= ArgC || ArgV[Next].Kind == TFormatArg::TKind::Real ||
                ArgV[Next].Kind == TFormatArg::TKind::Text)
                FormatError(Fmt);
            const std::int64_t V = ArgV[Next++].Int;
            N = V < 0 ? 0 : (V > 4096 ? 4096 : static_cast<int>(V));
            return true;
        }
        if (I >= Fmt.size() || Fmt[I] < '0' || Fmt[I] > '9') return false;
        long V = 0;
        while (I < Fmt.size() && Fmt[I] >= '0' && Fmt[I] <= '9') {
            V = V * 10 + (Fmt[I] - '0');
            if (V > 4096) V = 4096;  // widths beyond this are nobody's intent
            ++I;
        }
        N = static_cast<int>(V);
        return true;
    };

    for (std::size_t I = 0; I < Fmt.size();) {
        const char C = Fmt[I];
        if (C != '%') {
            Out += C;
            ++I;
            continue;
        }
        ++I;
        if (I >= Fmt.size()) FormatError(Fmt);
        if (Fmt[I] == '%') {
            Out += '%';
            ++I;
            continue;
        }
        // Optional argument index "n:".
        {
            std::size_t J = I;
            int Index = 0;
            if (J < Fmt.size() && Fmt[J] != '*' && ReadNumber(J, Index) && J < Fmt.size() && Fmt[J] == ':') {
                Next = static_cast<std::size_t>(Index);
                I = J + 1;
            }
        }
        bool Left = false;
        if (I < Fmt.size() && Fmt[I] == '-') {
            Left = true;
            ++I;
        }
        int Width = 0;
        ReadNumber(I, Width);
        int Precision = -1;
        if (I < Fmt.size() && Fmt[I] == '.') {
            ++I;
            if (!ReadNumber(I, Precision)) Precision = 0;
        }
        if (I >= Fmt.size()) FormatError(Fmt);
        const char Type = static_cast<char>(Up(Fmt[I++]));
        if (Next >= ArgC) FormatError(Fmt);
        const TFormatArg& A = ArgV[Next++];
        const bool IsInt = A.Kind == TFormatArg::TKind::Integer || A.Kind == TFormatArg::TKind::Unsigned;
        std::string Field;
        switch (Type) {
            case 'D':
            case 'U': {
                if (!IsInt) FormatError(Fmt);
                std::string Digits;
                bool Neg = false;
                if (Type == 'U' || A.Kind == TFormatArg::TKind::Unsigned) {
                    std::uint64_t U = static_cast<std::uint64_t>(A.Int);
                    if (A.Kind == TFormatArg::TKind::Integer && A.Int < 0 &&
                        A.Int >= std::numeric_limits<std::int32_t>::min())
                        U &= 0xFFFFFFFFu;
                    Digits = std::to_string(U);
                } else {
                    Neg = A.Int < 0;
                    Digits = std::to_string(A.Int);
                    if (Neg) Digits.erase(0, 1);
                }
                if (Precision > 0 && static_cast<int>(Digits.size()) < Precision)
                    Digits.insert(0, static_cast<std::size_t>(Precision) - Digits.size(), '0');
                Field = (Neg ? "-" : "") + Digits;
                break;
            }
            case 'X': {
                if (!IsInt) FormatError(Fmt);
                Field = IntToHex(A.Int, Precision > 0 ? Precision : 1);
                break;
            }
            case 'S': {
                if (A.Kind != TFormatArg::TKind::Text) FormatError(Fmt);
                Field = Precision >= 0 ? A.Str.substr(0, static_cast<std::size_t>(Precision)) : A.Str;
                break;
            }
            case 'F':
            case 'N': {
                if (A.Kind != TFormatArg::TKind::Real) FormatError(Fmt);
                Field = FixedReal(A.Real, Precision < 0 ? 2 : Precision, Type == 'N');
                break;
            }
            case 'E': {
                if (A.Kind != TFormatArg::TKind::Real) FormatError(Fmt);
                Field = ExponentReal(A.Real, Precision < 0 ? 15 : Precision);
                break;
            }
            case 'G': {
                if (A.Kind != TFormatArg::TKind::Real) FormatError(Fmt);
                Field = GeneralReal(A.Real, Precision < 0 ? 15 : Precision);
                break;
            }
            default: FormatError(Fmt);
        }
        if (static_cast<int>(Field.size()) < Width) {
            const std::size_t Pad = static_cast<std::size_t>(Width) - Field.size();
            if (Left)
                Field.append(Pad, ' ');
            else
                Field.insert(0, Pad, ' ');
        }
        Out += Field;
    }
    return Out;
}

}  // namespace platform
