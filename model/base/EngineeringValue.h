// Numbers in engineering notation, as the signal-integrity values are shown and stored: a sign
// character, four significant digits and a scale suffix (p, n, u, m, k, meg ...).
#pragma once

#include <string>
#include <string_view>

namespace trazelle {

// A sign character (space or "-"), 4 significant digits and a scale suffix: 4700 -> " 4.700k".
std::string FormatEngineeringValue(double X);
// A number with an optional scale letter: "4.7k", "2.2u", "1MEG"; 0 for an empty text.
double ParseEngineeringValue(std::string_view Text);

}  // namespace trazelle
