/*
 * Installing the panels unit publishes the attribute services and adapter tables, and resetting it
 * withdraws them. The first test checks both states over two rounds, and the fixture then runs
 * queries whose fields depend on the installed adapters.
 */
#include "panels/PanelsUnit.h"

#include "query/PCBExpressionEngine.h"
#include "query/QueryRuns.h"
#include "services/panels/ExploreAttributeServices.h"
#include "tests/panels/ExploreTestBoard.h"

#include <gtest/gtest.h>

namespace trazelle {
namespace {

// The unit can be started and ended again, as the module does on every load.
TEST(PanelsUnitTest, StartsAndEndsTwice) {
    // The second round shows that a reset leaves nothing behind that would block a new install.
    for (int Round = 0; Round < 2; ++Round) {
        InstallPanelsUnit();
        EXPECT_TRUE(ExploreAttributeServicesInstalled());
        EXPECT_NE(ExploreAdapterTable(4), nullptr);
        ResetPanelsUnit();
        EXPECT_FALSE(ExploreAttributeServicesInstalled());
        EXPECT_EQ(ExploreAdapterTable(4), nullptr);
    }
}

// With the unit started, the query fields read the adapters' texts.
class PanelsUnitQueryTest : public test::ExploreBoardTest {
protected:
    PanelsUnitQueryTest() {
        InitQueryRuns();
        InstallPanelsUnit();
    }
    // Teardown runs in reverse: the engine goes before the adapters and query runs it was used
    // with.
    ~PanelsUnitQueryTest() override {
        Engine.reset();
        ResetPanelsUnit();
        FreeQueryRuns();
    }
    // Each call builds a new engine, so the function name can be reused with a different query.
    bool Test(const std::string& Query, TPrimitive* P) {
        Engine = std::make_unique<TPCBExpressionEngine>(Board.get());
        Engine->AddFunction("Test", Query);
        return Engine->TestPrimitive(P);
    }
    std::unique_ptr<TPCBExpressionEngine> Engine;
};

TEST_F(PanelsUnitQueryTest, FieldsMatchTheAdapterTexts) {
    TNet* Gnd = Net("GND");
    TTrack* T = Track(0, 0, 100 * test::Mil, 0, Gnd);
    T->SetInNet(true);
    // Clearing Moveable is what makes the Locked field read True below.
    T->SetMoveable(false);
    TTrack* Other = Track(0, 0, 100 * test::Mil, 0, nullptr, eBottomLayer);
    EXPECT_TRUE(Test("Net = 'GND'", T));
    EXPECT_FALSE(Test("Net = 'GND'", Other));
    // A track with no net still has a net text to match, "No Net".
    EXPECT_TRUE(Test("Net = 'No Net'", Other));
    EXPECT_TRUE(Test("Locked = True", T));
    EXPECT_TRUE(Test("ObjectKind = 'Track'", Other));
}

}  // namespace
}  // namespace trazelle
