#include "autoroute/RoutingLayers.h"

#include "autoroute/RouterRun.h"
#include "rules/RuleKinds.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class RouterRuleValuesTest : public RuleCheckTest {
protected:
    RouterRuleValuesTest() { Run.Board = Board.get(); }
    TRouterRun Run;
    TRouterRunScope Scope{Run};
};

TEST_F(RouterRuleValuesTest, PitchFromTheWidthAndClearanceRules) {
    TRouterGrids G;
    SetupRouterClearances(*Board, G);
    EXPECT_EQ(G.RoutingPitch, 0);  // no rules
    EXPECT_EQ(G.LargestClearance, 0);

    Clearance(30 * Mil, "InNet('HOT')", "All");
    Clearance(8 * Mil);
    Rule<TMaxMinWidthConstraint>(2)->MinLimit = 6 * Mil;
    Rule<TMaxMinWidthConstraint>(2)->MinLimit = 10 * Mil;
    Rule<TMaxMinWidthConstraint>(2, "InNet('HOT')")->MinLimit = 40 * Mil;  // not for every net
    SetupRouterClearances(*Board, G);
    EXPECT_EQ(G.DefaultClearance, 8 * Mil);
    EXPECT_EQ(Run.DefaultClearance, 8 * Mil);
    EXPECT_EQ(G.LargestMinimumWidth, 10 * Mil);
    EXPECT_EQ(G.RoutingPitch, 18 * Mil);
    EXPECT_EQ(G.LargestClearance, 30 * Mil);
}

}  // namespace
}  // namespace trazelle::test
