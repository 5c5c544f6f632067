// A running FNV-1a fingerprint of 64-bit figures and texts, with a count of what it took: the
// tests that hold what a board answers compare a few of these in place of long lists.
#pragma once

#include <cstdint>
#include <string>

namespace trazelle::test {

struct TFingerprint {
    std::uint64_t Hash = 1469598103934665603ull;
    std::uint64_t Count = 0;
    void Mix(std::int64_t V) { Hash = (Hash ^ static_cast<std::uint64_t>(V)) * 1099511628211ull; }
    void Mix(const std::string& Text) {
        for (unsigned char C : Text) Mix(C);
        Mix(-1);
    }
};

}  // namespace trazelle::test
