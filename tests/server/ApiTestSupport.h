// Short strings of the exported interface, as a test client builds and reads them.
#pragma once

#include "server/api/PcbApi.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace apitest {

// Text cut to the 255 characters a short string holds.
inline PcbApiShortString Short(std::string_view Text) {
    PcbApiShortString S{};
    S.Length = static_cast<std::uint8_t>(std::min<std::size_t>(Text.size(), 255));
    std::memcpy(S.Chars, Text.data(), S.Length);
    return S;
}

inline std::string Text(const PcbApiShortString& S) { return std::string(S.Chars, S.Length); }

}  // namespace apitest
