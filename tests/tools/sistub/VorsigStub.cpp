// A stand-in for the host's signal-integrity module: two nets screened, "CLK" with a falling
// overshoot of 1.5 V, "DATA" with every value 0.
#include <cstdint>
#include <cstring>

namespace {
struct TNetValues {
    const char* Name;
    double Values[13];
};
// The empty braces of DATA set all its values to zero. The 1.5 of CLK is element 7 and so leaves
// through V7.
const TNetValues Nets[] = {
    {"CLK", {50, 40, 60, 4.5, 0.2, 0.1, 0.2, 1.5, 0.1, 1e-9, 1e-9, 1e-9, 1e-9}},
    {"DATA", {}},
};
}  // namespace

extern "C" {

// C linkage and default visibility keep the plain name findable in the built library. The handle 7
// returned here is the one that GetScreeningInfo accepts.
__attribute__((visibility("default"))) std::int32_t SigInt_API_GenerateScreeningData(const char*, const char*,
                                                                                     std::int32_t* Count) {
    *Count = 2;
    return 7;
}

__attribute__((visibility("default"))) void SigInt_API_GetScreeningInfo(std::int32_t Handle, std::int32_t Index,
                                                                        unsigned char* NetName, double* V0, double* V1,
                                                                        double* V2, double* V3, double* V4, double* V5,
                                                                        double* V6, double* V7, double* V8, double* V9,
                                                                        double* V10, double* V11, double* V12) {
    // A wrong handle or index leaves every output untouched.
    if (Handle != 7 || Index < 0 || Index > 1) return;
    const TNetValues& N = Nets[Index];
    // The name goes out with its length in the first byte and no terminating zero: "CLK" becomes
    // 3, C, L, K. The caller's buffer needs one byte more than the name.
    NetName[0] = static_cast<unsigned char>(std::strlen(N.Name));
    std::memcpy(NetName + 1, N.Name, NetName[0]);
    double* Out[] = {V0, V1, V2, V3, V4, V5, V6, V7, V8, V9, V10, V11, V12};
    for (int I = 0; I < 13; ++I) *Out[I] = N.Values[I];
}

// Nothing to release, since the values are static.
__attribute__((visibility("default"))) void SigInt_API_FreeScreeningData(std::int32_t) {}
}
