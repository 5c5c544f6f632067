/*
 * Converts between doubles and short texts with a scale suffix. Formatting picks the scale from a
 * table and then as many decimals as give four digits; parsing reads the leading number and
 * multiplies it by the factor of the letter behind it. Odd input gets a plain result: NaN prints
 * as zero, and text without a leading number yields 0.
 */
#include "model/base/EngineeringValue.h"

#include "model/base/TextValues.h"
#include "platform/core/Text.h"

#include <cmath>

namespace trazelle {

std::string FormatEngineeringValue(double X) {
    const char Sign = X >= 0 || std::isnan(X) ? ' ' : '-';
    double V = std::fabs(X);
    if (std::isnan(V)) V = 0;
    if (V >= 1e21) return std::string(1, Sign) + platform::Format("%.4g", {V});
    struct TScale {
        double Threshold, Divisor;
        const char* Suffix;
    };
    // The first match wins, so the order must stay descending. Thresholds lie just under the
    // divisors: 999.6 is scaled to 0.9996 and prints as 1.000k.
    static constexpr TScale Scales[] = {
        {9.995e17, 1e18, "e18"},
        {9.995e14, 1e15, "e15"},
        {9.995e11, 1e12, "t"},
        {9.995e8, 1e9, "g"},
        {999500, 1e6, "meg"},
        {999.5, 1000, "k"},
        {0.9995, 1, ""},
        {9.995e-4, 1e-3, "m"},
        {9.995e-7, 1e-6, "u"},
        {9.995e-10, 1e-9, "n"},
        {9.995e-13, 1e-12, "p"},
        {9.995e-16, 1e-15, "e-15"},
        {9.995e-19, 1e-18, "e-18"},
        {9.995e-22, 1e-21, "e-21"},
        {9.995e-25, 1e-24, "e-24"},
    };
    const char* Suffix = "";
    // Stays 0 for magnitudes below 9.995e-25, which match no row.
    double Scaled = 0;
    for (const TScale& S : Scales)
        if (V >= S.Threshold) {
            Scaled = V / S.Divisor;
            Suffix = S.Suffix;
            break;
        }
    int Decimals = Scaled >= 100 ? 1 : (Scaled >= 10 ? 2 : 3);
    // A quotient just below a decade (1e-7 / 1e-9 is 99.999...) rounds into it: four
    // significant digits still.
    if (Decimals == 3 && std::round(Scaled * 1000) >= 10000) Decimals = 2;
    // With two decimals 99.996 would become 100.00, five digits; one decimal gives 100.0.
    if (Decimals == 2 && std::round(Scaled * 100) >= 10000) Decimals = 1;
    return std::string(1, Sign) + platform::FloatToStrF(Scaled, Decimals) + Suffix;
}

double ParseEngineeringValue(std::string_view Text) {
    if (Text.empty()) return 0;
    double V = 0;
    // P is 0 when the whole text is a number, otherwise the 1-based position of the character that
    // stopped the scan: 4 for "4.7k".
    const std::size_t P = server_utils_detail::ScanFloat(Text, V);
    if (P == 0) return V;
    double Prefix = 0;
    if (P > 1 && server_utils_detail::ScanFloat(Text.substr(0, P - 1), Prefix) != 0) Prefix = 0;
    if (P > Text.size()) return Prefix;
    const std::string Upper = UpperAsciiText(Text);
    switch (Upper[P - 1]) {
        case 'F': return Prefix * 1e-15;
        case 'G': return Prefix * 1e9;
        case 'K': return Prefix * 1e3;
        // "1MEG" stops at position 2 and MEG is found at index 1, giving 1e6; "1m" and "1M" both
        // give 1e-3.
        case 'M': return Prefix * (Upper.find("MEG") == P - 1 ? 1e6 : 1e-3);
        case 'N': return Prefix * 1e-9;
        case 'P': return Prefix * 1e-12;
        case 'T': return Prefix * 1e12;
        case 'U': return Prefix * 1e-6;
        default: return Prefix;
    }
}

}  // namespace trazelle
