#include "panels/PanelsUnit.h"

#include <gtest/gtest.h>

namespace trazelle {
namespace {

// The unit can be started and ended again, as the module does on every load.
TEST(PanelsUnitTest, StartsAndEndsTwice) {
    for (int Round = 0; Round < 2; ++Round) {
        InstallPanelsUnit();
        ResetPanelsUnit();
    }
}

}  // namespace
}  // namespace trazelle
