/*
 * Checks that huge-page sizes round up to whole pages, that mappings are aligned, zero-filled and
 * writable to the end, and that impossible sizes throw.
 */
#include "platform/core/HugePages.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <new>

namespace {

using platform::HugePageSize;

TEST(HugePages, RoundsToWholePages) {
    EXPECT_EQ(platform::WholeHugePages(0), 0u);
    EXPECT_EQ(platform::WholeHugePages(1), HugePageSize);
    EXPECT_EQ(platform::WholeHugePages(HugePageSize), HugePageSize);
    EXPECT_EQ(platform::WholeHugePages(HugePageSize + 1), 2 * HugePageSize);
}

TEST(HugePages, MappingIsAlignedAndWritableToItsLastPage) {
    // Three megabytes take two whole pages, all of which may be written.
    const std::size_t Bytes = std::size_t{3} << 20;
    auto* P = static_cast<unsigned char*>(platform::MapHugePages(Bytes));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(P) % HugePageSize, 0u);
    EXPECT_EQ(P[0], 0);
    // This byte lies beyond the three megabytes asked for, so it is readable only because the
    // mapping covers whole pages.
    EXPECT_EQ(P[2 * HugePageSize - 1], 0);
    std::memset(P, 0xA5, 2 * HugePageSize);
    EXPECT_EQ(P[2 * HugePageSize - 1], 0xA5);
    platform::UnmapHugePages(P, Bytes);
    platform::UnmapHugePages(nullptr, Bytes);  // nothing to give back
}

TEST(HugePages, SizesBeyondTheAddressSpaceAreRefused) {
    // Rounding this size up would wrap past the largest size_t to zero. The next size rounds
    // without wrapping but is too large to map.
    EXPECT_THROW(platform::MapHugePages(std::size_t(-1) - 5), std::bad_alloc);
    EXPECT_THROW(platform::MapHugePages(std::size_t{1} << 62), std::bad_alloc);
}

}  // namespace
