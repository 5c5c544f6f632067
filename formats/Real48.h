// The 48-bit real of the older file formats: byte 0 the exponent biased by 129 (0: the value
// 0), a 39-bit fraction in bytes 1 to 5 (most significant bits in byte 5, bits 0-6), the sign in
// bit 7 of byte 5. Writing rounds half up at the last fraction bit, writes 0 for a value too
// small and 1.7e38 for a larger magnitude (and for a NaN, 0).
#pragma once

namespace trazelle {

void PutReal48(char* At, double Value);
double GetReal48(const char* At);

}  // namespace trazelle
