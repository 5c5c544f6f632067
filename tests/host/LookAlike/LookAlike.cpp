// Planted under the name of a platform library in folders the loader must not search: when
// it is loaded, it says so and ends the program before anything else runs.
#include <unistd.h>

namespace {

__attribute__((constructor)) void Loaded() {
    static const char Text[] = "LOOK-ALIKE LOADED\n";
    ssize_t Ignored = ::write(2, Text, sizeof Text - 1);
    (void)Ignored;
    ::_exit(77);
}

}  // namespace
