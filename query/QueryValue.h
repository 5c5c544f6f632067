// The values that pass through a query: a small variant of Boolean, 32-bit integer, 64-bit
// integer, real and string, with the conversions and comparisons the query language uses.
//
// A text and a number meet in comparisons and arithmetic because fields arrive as texts: a text
// that reads as a number takes part as that number; otherwise a comparison compares both sides
// as texts and arithmetic is a run-time error.
//
// Errors of the query language are one hierarchy: EQueryError, with EQuerySyntaxError (a text
// that does not compile, with its line and column) and EQueryRunError (a failure while running).
#pragma once

#include "platform/core/Exception.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace trazelle {

class EQueryError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// Line counts from 0 (the first line of the expression), Column from 1 (its first character).
class EQuerySyntaxError : public EQueryError {
public:
    EQuerySyntaxError(const std::string& Message, int ALine, int AColumn)
        : EQueryError(Message), Line(ALine), Column(AColumn) {}
    int Line;
    int Column;
};

class EQueryRunError : public EQueryError {
public:
    using EQueryError::EQueryError;
};

enum class TValueKind : std::uint8_t { Boolean, Integer, Int64, Real, String };

struct TQueryValue {
    TValueKind Kind = TValueKind::Boolean;
    bool B = false;
    std::int64_t I = 0;  // Integer and Int64
    double R = 0;
    std::string S;

    TQueryValue() = default;
    static TQueryValue Boolean(bool V) {
        TQueryValue X;
        X.Kind = TValueKind::Boolean;
        X.B = V;
        return X;
    }
    static TQueryValue Integer(std::int32_t V) {
        TQueryValue X;
        X.Kind = TValueKind::Integer;
        X.I = V;
        return X;
    }
    static TQueryValue Int64(std::int64_t V) {
        TQueryValue X;
        X.Kind = TValueKind::Int64;
        X.I = V;
        return X;
    }
    static TQueryValue Real(double V) {
        TQueryValue X;
        X.Kind = TValueKind::Real;
        X.R = V;
        return X;
    }
    static TQueryValue String(std::string_view V) {
        TQueryValue X;
        X.Kind = TValueKind::String;
        X.S = V;
        return X;
    }

    void SetBoolean(bool V) {
        Kind = TValueKind::Boolean;
        B = V;
    }
    void SetInteger(std::int32_t V) {
        Kind = TValueKind::Integer;
        I = V;
    }
    void SetInt64(std::int64_t V) {
        Kind = TValueKind::Int64;
        I = V;
    }
    void SetReal(double V) {
        Kind = TValueKind::Real;
        R = V;
    }
    void SetString(std::string_view V) {
        Kind = TValueKind::String;
        S.assign(V.data(), V.size());
    }

    bool IsNumber() const {
        return Kind == TValueKind::Integer || Kind == TValueKind::Int64 || Kind == TValueKind::Real;
    }
    bool IsIntegral() const { return Kind == TValueKind::Integer || Kind == TValueKind::Int64; }
};

// A text that reads completely as a number (blanks around it allowed); integers stay integral.
bool ReadNumberText(std::string_view Text, TQueryValue& Number);
// The value as a real; a Boolean is 1 or 0; a text must read as a number (else EQueryRunError).
double ValueToReal(const TQueryValue& V);
// The value as a 64-bit integer: reals rounded to the nearest (ties to even).
std::int64_t ValueToInt64(const TQueryValue& V);
// The value as a text: numbers in decimal, Booleans "True" or "False".
std::string ValueToText(const TQueryValue& V);
// The value taken as a Boolean: a number is True when not zero, a text "True" or "False"
// (case ignored) or a number; anything else raises EQueryRunError.
bool ValueToBoolean(const TQueryValue& V);
// Equality as the "=" operator decides it (texts compare with regard to case).
bool ValuesEqual(const TQueryValue& A, const TQueryValue& B);
// -1, 0 or 1 as the ordering operators decide it.
int CompareValues(const TQueryValue& A, const TQueryValue& B);
// Text matches Pattern: "*" any run, "?" one character, case ignored. Linear in the product of
// the lengths at worst; never recursive.
bool LikeMatch(std::string_view Text, std::string_view Pattern);

}  // namespace trazelle
