// Text comparison and number texts shared by the whole module: case-insensitive comparison of
// the letters A to Z, and the scanning of integer and real texts the way the run-time library's
// Val does. Header-only and below the model, which uses them as much as the server does.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trazelle {

// ---- Text comparison (inline) ---------------------------------------------------------------

inline char UpperAsciiChar(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

// The text with the letters a to z upper-cased; every other byte unchanged.
inline std::string UpperAsciiText(std::string_view Text) {
    std::string S(Text);
    for (char& C : S) C = UpperAsciiChar(C);
    return S;
}

// Equal ignoring the case of the letters A to Z.
inline bool EqualText(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (UpperAsciiChar(A[I]) != UpperAsciiChar(B[I])) return false;
    return true;
}

// Equal exactly, or equal ignoring case after both are trimmed of blanks and control characters.
inline bool SameTrimmedText(std::string_view A, std::string_view B) {
    return A == B || EqualText(platform::Trim(A), platform::Trim(B));
}

// ---- Number texts (inline) ------------------------------------------------------------------

// The value of one digit of Radix (up to 16, either letter case), or -1 for any other character.
inline int DigitValue(char C, int Radix) {
    int D = -1;
    if (C >= '0' && C <= '9')
        D = C - '0';
    else if (C >= 'A' && C <= 'F')
        D = C - 'A' + 10;
    else if (C >= 'a' && C <= 'f')
        D = C - 'a' + 10;
    return D < Radix ? D : -1;
}

namespace server_utils_detail {

inline bool IsScanBlank(char C) { return C == ' ' || C == '\t'; }

// Scans the whole text as an integer the way the run-time library's Val does: leading blanks,
// an optional sign, decimal digits or "$" and hexadecimal digits (up to 8, a 32-bit pattern).
// Answers 0 and the value on success, else the 1-based position of the first character that
// is not part of the number (the digit that overflows, or one past the end when digits are
// missing).
inline std::size_t ScanInteger(std::string_view T, Integer& Value) {
    std::size_t I = 0;
    while (I < T.size() && IsScanBlank(T[I])) ++I;
    bool Negative = false;
    if (I < T.size() && (T[I] == '+' || T[I] == '-')) Negative = T[I++] == '-';
    bool Hex = false;
    if (I < T.size() && T[I] == '$') {
        Hex = true;
        ++I;
    }
    if (I >= T.size()) return I + 1;
    std::uint64_t M = 0;
    const std::uint64_t Limit = Hex ? 0xFFFFFFFFull : (Negative ? 2147483648ull : 2147483647ull);
    for (; I < T.size(); ++I) {
        const char C = T[I];
        int D = -1;
        if (C >= '0' && C <= '9')
            D = C - '0';
        else if (Hex && C >= 'A' && C <= 'F')
            D = C - 'A' + 10;
        else if (Hex && C >= 'a' && C <= 'f')
            D = C - 'a' + 10;
        if (D < 0) return I + 1;
        M = M * (Hex ? 16 : 10) + static_cast<std::uint64_t>(D);
        if (M > Limit) return I + 1;
    }
    std::uint32_t Bits = static_cast<std::uint32_t>(M);
    if (Negative) Bits = 0u - Bits;
    Value = static_cast<Integer>(Bits);
    return 0;
}

// Scans the whole text as a real the way Val does: leading blanks, an optional sign, digits
// with an optional "." and an optional exponent. Answers 0 and the value on success, else the
// 1-based position of the first unusable character ("e" itself when no exponent digits
// follow it; one past the end for a text without digits or a value too large for a double).
inline std::size_t ScanFloat(std::string_view T, double& Value) {
    std::size_t I = 0;
    while (I < T.size() && IsScanBlank(T[I])) ++I;
    const std::size_t Start = I;
    if (I < T.size() && (T[I] == '+' || T[I] == '-')) ++I;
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
    if (!Digits) return I + 1;
    if (I < T.size() && (T[I] == 'e' || T[I] == 'E')) {
        const std::size_t E = I++;
        if (I < T.size() && (T[I] == '+' || T[I] == '-')) ++I;
        bool ExpDigits = false;
        while (I < T.size() && T[I] >= '0' && T[I] <= '9') {
            ++I;
            ExpDigits = true;
        }
        if (!ExpDigits) return E + 1;
    }
    if (I != T.size()) return I + 1;
    double V = 0;
    if (!platform::TryStrToFloat(T.substr(Start), V)) return T.size() + 1;
    Value = V;
    return 0;
}

}  // namespace server_utils_detail

// The decimal text of a 32-bit integer.
inline std::string IntToText(Integer N) { return platform::IntToStr(N); }

// The whole text as an integer (blanks before it, sign, decimal or "$" hexadecimal digits).
// On failure Value receives the 1-based position of the first character that is not part of
// the number and the result is false. The empty text counts as "0" (the strict form fails).
inline bool TextToIntegerStrict(std::string_view Text, Integer& Value) {
    const std::size_t Error = server_utils_detail::ScanInteger(Text, Value);
    if (Error != 0) Value = static_cast<Integer>(Error);
    return Error == 0;
}
inline bool TextToInteger(std::string_view Text, Integer& Value) {
    if (Text.empty()) {
        Value = 0;
        return true;
    }
    return TextToIntegerStrict(Text, Value);
}
// As TextToInteger, the value kept to its low 8 bits.
inline bool TextToByte(std::string_view Text, Byte& Value) {
    Integer V = 0;
    const bool Ok = TextToInteger(Text, V);
    Value = static_cast<Byte>(V);
    return Ok;
}

// The text as a real ("." as the decimal point, optional exponent); the empty text counts as
// "0". On failure Value receives the error position (as a number) and the result is false.
inline bool TextToFloat(std::string_view Text, double& Value) {
    if (Text.empty()) {
        Value = 0;
        return true;
    }
    const std::size_t Error = server_utils_detail::ScanFloat(Text, Value);
    if (Error != 0) Value = static_cast<double>(Error);
    return Error == 0;
}

// A real written with two decimals.
inline std::string DoubleToText2(double Value) { return platform::FloatToStrF(Value, 2); }
inline std::string RealToText2(float Value) { return platform::FloatToStrF(Value, 2); }

}  // namespace trazelle
