/*
 * Converts doubles to and from a six-byte real, taking exponent, fraction and sign apart by
 * arithmetic so that the bytes do not depend on the machine's own layout.
 */
#include "formats/Real48.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace trazelle {

void PutReal48(char* At, double Value) {
    std::memset(At, 0, 6);
    if (!std::isfinite(Value) && !std::isinf(Value)) return;  // NaN
    const bool Negative = std::signbit(Value);
    double M = std::fabs(Value);
    if (M > 1.7e38) M = 1.7e38;
    if (M == 0) return;
    int Exp = 0;
    const double Mantissa = std::frexp(M, &Exp);  // [0.5, 1)
    // 1.0 splits into 0.5 and Exp 1, so E is 129 and F is 0; -1.5 gives the same E with F = 2^38,
    // stored as byte 5 = 0xC0.
    int E = Exp - 1 + 129;
    const double Fraction = (2 * Mantissa - 1) * 549755813888.0;  // 2^39
    std::uint64_t F = static_cast<std::uint64_t>(std::floor(Fraction + 0.5));
    // Rounding up can carry out of the 39 bits: the significand has then become 2.0, which is 1.0
    // with the next exponent.
    if (F >= (std::uint64_t{1} << 39)) {
        F = 0;
        ++E;
    }
    if (E < 1) return;  // too small for the format
    if (E > 255) {
        E = 255;
        F = (std::uint64_t{1} << 39) - 1;
    }
    At[0] = static_cast<char>(E);
    for (int I = 1; I <= 5; ++I) At[I] = static_cast<char>((F >> (8 * (I - 1))) & 0xFF);
    if (Negative) At[5] = static_cast<char>(static_cast<unsigned char>(At[5]) | 0x80);
}

double GetReal48(const char* At) {
    const auto* B = reinterpret_cast<const unsigned char*>(At);
    if (B[0] == 0) return 0;
    std::uint64_t F = 0;
    for (int I = 5; I >= 1; --I) F = (F << 8) | (I == 5 ? (B[I] & 0x7F) : B[I]);
    const double V = std::ldexp(1.0 + static_cast<double>(F) / 549755813888.0, static_cast<int>(B[0]) - 129);
    return (B[5] & 0x80) ? -V : V;
}

}  // namespace trazelle
