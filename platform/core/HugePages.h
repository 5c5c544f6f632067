// Memory mapped apart in whole 2 MB pages, for large buffers that are walked at random: on
// huge pages a few address translations cover them, where ordinary 4 KB pages need hundreds.
#pragma once

#include <cstddef>

namespace platform {

// Whole 2 MB pages of memory mapped apart, aligned to 2 MB and marked for huge pages (a hint
// the system may refuse); Bytes is rounded up to whole pages. MapHugePages throws
// std::bad_alloc when the system has no memory left; UnmapHugePages takes the same Bytes.
constexpr std::size_t HugePageSize = std::size_t{2} << 20;
void* MapHugePages(std::size_t Bytes);
void UnmapHugePages(void* Block, std::size_t Bytes) noexcept;

// Bytes rounded up to whole huge pages: what a mapping of Bytes takes.
constexpr std::size_t WholeHugePages(std::size_t Bytes) { return (Bytes + HugePageSize - 1) & ~(HugePageSize - 1); }

}  // namespace platform
