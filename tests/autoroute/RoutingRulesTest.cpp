/*
 * Checks how a board's width and clearance rules become the router's pitch, via keep-out and
 * grids. One test calls SetupRouterClearances directly; the other goes through
 * SetupRouterGeometry, which also needs a connection to route and takes values from the settings
 * file. Rules, connections and settings must be in place before the setup call whose results are
 * checked.
 */
#include "RouterRunFixture.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RouterParameters.h"
#include "autoroute/RouterRun.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/Traces.h"
#include "platform/core/MessageBox.h"
#include "rules/RuleKinds.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class RouterRuleValuesTest : public TWithRouterRun<RuleCheckTest> {};

TEST_F(RouterRuleValuesTest, PitchFromTheWidthAndClearanceRules) {
    TRouterGrids G;
    SetupRouterClearances(*Board, G);
    EXPECT_EQ(G.RoutingPitch, 0);  // no rules
    EXPECT_EQ(G.LargestClearance, 0);

    // The HOT clearance does not cover all nets, so it raises only LargestClearance;
    // DefaultClearance stays at the general rule's 8 mil.
    Clearance(30 * Mil, "InNet('HOT')", "All");
    Clearance(8 * Mil);
    Rule<TMaxMinWidthConstraint>(2)->MinLimit = 6 * Mil;
    Rule<TMaxMinWidthConstraint>(2)->MinLimit = 10 * Mil;
    Rule<TMaxMinWidthConstraint>(2, "InNet('HOT')")->MinLimit = 40 * Mil;  // not for every net
    SetupRouterClearances(*Board, G);
    EXPECT_EQ(G.DefaultClearance, 8 * Mil);
    EXPECT_EQ(Run.DefaultClearance, 8 * Mil);
    EXPECT_EQ(G.LargestMinimumWidth, 10 * Mil);
    // The larger of the two general minimum widths plus the default clearance: 10 + 8 = 18 mil.
    // The 40 mil HOT width does not count.
    EXPECT_EQ(G.RoutingPitch, 18 * Mil);
    EXPECT_EQ(G.LargestClearance, 30 * Mil);
}

TEST_F(RouterRuleValuesTest, GeometryOfABoardWithOneConnection) {
    TRouterParameters P;
    TRunGate Gate;
    TGridInputs Inputs;
    Inputs.ViaTemplateSize = 50 * Mil;
    TRouterGeometry G;
    G.Layers.Stack = {1, 32};
    G.Layers.Records[1] = {lkSignal, rdHorizontal};
    G.Layers.Records[32] = {lkSignal, rdVertical};

    // Emptied first so that the size check below counts only messages from this call.
    platform::ClearMessageTranscript();
    EXPECT_FALSE(SetupRouterGeometry(Run, P, Gate, Inputs, G));  // nothing to route
    ASSERT_EQ(platform::MessageTranscript().size(), 1u);
    EXPECT_EQ(platform::MessageTranscript()[0].Text, "No connections found");

    Clearance(10 * Mil);
    Rule<TMaxMinWidthConstraint>(2)->MinLimit = 10 * Mil;
    InitConnections();
    const SmallInt Index = NewConnection();
    TTrace* T = GetConnection(Index);
    ASSERT_NE(T, nullptr);
    T->SetCornerCount(2);
    // With the other coordinates left as created, this gives the 1000 mil of unrouted length
    // expected below.
    T->GetCorner(1)->X = 1000 * Mil;
    T->GetCorner(0)->Width = 12 * Mil;
    Settings.Write("zeltis.ini", "[PARAMETERS]\nMINGRID=0.5mil\nTRACKWIDTH=8mil\n");
    ASSERT_TRUE(SetupRouterGeometry(Run, P, Gate, Inputs, G));
    EXPECT_EQ(G.Layers.RoutableCount, 2);
    EXPECT_EQ(G.OrdinaryConnections, 1);
    // 0, the file's width, the connection's width and the nine steps
    ASSERT_EQ(G.Widths.Items().size(), 12u);
    EXPECT_TRUE(G.Widths.Items()[1].Fixed);
    EXPECT_EQ(G.Widths.Items()[2].Width, 12 * Mil);
    EXPECT_DOUBLE_EQ(G.Widths.Items()[2].UnroutedLength, 1000 * Mil);
    EXPECT_EQ(G.Grids.RoutingPitch, 20 * Mil);
    // Half the 50 mil via template plus the 10 mil clearance: 25 + 10 = 35 mil.
    EXPECT_EQ(G.Grids.ViaKeepOut, 35 * Mil);
    // 2 x CeilToGrid(35 + 6 mil, 1 mil)
    EXPECT_EQ(P.PreferredViaGrid, 82 * Mil);
    // MINGRID=0.5mil in internal units, at 10000 to the mil. The file sets no via grid, and
    // ViaGrid comes out the same.
    EXPECT_EQ(P.MinimumGrid, 5000);
    EXPECT_EQ(P.ViaGrid, 5000);
    // The connection table is not local to this test, so it is emptied before the end.
    ClearConnections();
}

}  // namespace
}  // namespace trazelle::test
