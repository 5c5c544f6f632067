/*
 * Checks the pointer-keyed map in two ways: thousands of random changes run beside
 * std::unordered_map, with results, values and sizes compared at each step, and a direct test of
 * clearing a small and a large table. The keys are made-up addresses, so their spacing can be
 * chosen to load the table unevenly.
 */
#include "model/base/PointerMap.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <unordered_map>
#include <vector>

namespace trazelle {
namespace {

// The address is used as a key only and never read through, so it need not point to an object.
const void* Address(std::uintptr_t N) { return reinterpret_cast<const void*>(N); }

// Random adds, finds and removals against a node map, over keys at a pool's stride (whose
// homes crowd into runs) and keys that differ in the high bits only; the removals' back
// shifts are exercised across the table's wrap.
TEST(PointerMapTest, AgreesWithAHashMapUnderRandomChanges) {
    for (const std::uintptr_t Stride : {std::uintptr_t{8}, std::uintptr_t{64}, std::uintptr_t{1} << 40}) {
        // Seeding with the stride makes a failing run repeat exactly.
        std::mt19937 Random(static_cast<unsigned>(Stride));
        TPointerMap<std::size_t> Map;
        std::unordered_map<const void*, std::size_t> Reference;
        for (int Step = 0; Step < 20000; ++Step) {
            // Only 600 different keys for 20000 steps, so adds often meet a present key and
            // removals often hit. The factor starts at 1, which keeps null out.
            const void* Key = Address(Stride * (1 + Random() % 600));
            switch (Random() % 3) {
                case 0: {
                    auto [Value, Made] = Map.TryEmplace(Key, Step);
                    auto [It, RefMade] = Reference.try_emplace(Key, Step);
                    ASSERT_EQ(Made, RefMade);
                    // For a key already present, both maps must keep the old value and ignore
                    // Step.
                    ASSERT_EQ(*Value, It->second);
                    *Value = It->second = Step + 1000000;
                    break;
                }
                case 1: ASSERT_EQ(Map.Erase(Key), Reference.erase(Key) == 1); break;
                default: {
                    const std::size_t* Value = Map.Find(Key);
                    auto It = Reference.find(Key);
                    ASSERT_EQ(Value != nullptr, It != Reference.end());
                    if (Value) ASSERT_EQ(*Value, It->second);
                }
            }
            ASSERT_EQ(Map.Size(), Reference.size());
        }
        for (const auto& [Key, Value] : Reference) {
            const std::size_t* Found = Map.Find(Key);
            ASSERT_NE(Found, nullptr);
            EXPECT_EQ(*Found, Value);
        }
        // The walk meets every entry once, with its value.
        std::unordered_map<const void*, std::size_t> Walked;
        Map.ForEach([&](const void* Key, std::size_t& Value) { EXPECT_TRUE(Walked.emplace(Key, Value).second); });
        EXPECT_EQ(Walked, Reference);
    }
}

TEST(PointerMapTest, ClearEmptiesAndGivesBackALargeTable) {
    TPointerMap<int> Map;
    EXPECT_EQ(Map.Find(Address(16)), nullptr);
    EXPECT_FALSE(Map.Erase(Address(16)));
    for (std::uintptr_t I = 1; I <= 10; ++I) Map.TryEmplace(Address(I * 16), 1);
    const std::size_t Small = Map.Capacity();
    Map.Clear();
    EXPECT_EQ(Map.Size(), 0u);
    // A small table keeps its capacity when cleared; the one grown by 10000 entries below drops to
    // 0 and must still accept a new entry.
    EXPECT_EQ(Map.Capacity(), Small);
    EXPECT_EQ(Map.Find(Address(16)), nullptr);

    for (std::uintptr_t I = 1; I <= 10000; ++I) Map.TryEmplace(Address(I * 16), 2);
    EXPECT_EQ(Map.Size(), 10000u);
    Map.Clear();
    EXPECT_EQ(Map.Capacity(), 0u);
    EXPECT_EQ(Map.Find(Address(16)), nullptr);
    auto [Value, Made] = Map.TryEmplace(Address(32), 3);
    EXPECT_TRUE(Made);
    EXPECT_EQ(*Value, 3);
}

}  // namespace
}  // namespace trazelle
