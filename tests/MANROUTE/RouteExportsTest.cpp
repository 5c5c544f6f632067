// The router's exports as a client binds them: by name from the built module, refusing handles
// that name nothing.
#include <cstdint>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using TRemoveLoop = void (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint64_t, std::uint64_t,
                             const std::uint64_t*, std::int32_t);

TEST(RouteExports, RemoveLoopIsBoundByNameAndRefusesUnknownHandles) {
    void* Library = dlopen(TRAZELLE_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Library, nullptr) << dlerror();
    const auto Remove = reinterpret_cast<TRemoveLoop>(dlsym(Library, "RemoveLoop"));
    ASSERT_NE(Remove, nullptr);
    const std::uint64_t Stale[] = {0x1234567, 0};
    Remove(0, 0, 100, 100, 0x77, 0x99, Stale, 2);  // nothing is followed
    Remove(0, 0, 100, 100, 0, 0, nullptr, 5);
    EXPECT_EQ(dlclose(Library), 0);
}

}  // namespace
