// The daisy-chain stub length rule: the copper that the routed paths of two consecutive
// from-tos of a daisy-chained net share is a stub; each stub over the limit gives one
// violation per track, straight into the report.
#include "rules/StubRules.h"

#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "rules/RuleKinds.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

// Three pins in a row; a trunk 300 mil below them runs from pin 1 to pin 3, and the stub to the
// middle pin is two tracks of 150 mil.
class StubRulesTest : public RuleCheckTest {
protected:
    StubRulesTest() {
        N = Net("N");
        for (int I = 0; I < 3; ++I) FreePad(std::to_string(I + 1), I * 1000 * Mil, 0, eMultiLayer, N);
        Track(0, 0, 0, -300 * Mil, N);
        Track(0, -300 * Mil, 1000 * Mil, -300 * Mil, N);
        Stub1 = Track(1000 * Mil, -300 * Mil, 1000 * Mil, -150 * Mil, N);
        Stub2 = Track(1000 * Mil, -150 * Mil, 1000 * Mil, 0, N);
        Track(1000 * Mil, -300 * Mil, 2000 * Mil, -300 * Mil, N);
        Track(2000 * Mil, -300 * Mil, 2000 * Mil, 0, N);
        // The board keeps its newest from-to first: the chain runs 1-2, then 2-3.
        FromTo("Free-2", "Free-3");
        FromTo("Free-1", "Free-2");
        Topology = Rule<TRoutingTopologyRule>(7);
        Stub = Rule<TDaisyChainStubLengthConstraint>(5);
    }
    void FromTo(const char* From, const char* To) {
        auto* F = Add(new TFromTo);
        F->SetNetName("N");
        F->SetFromPadName(From);
        F->SetToPadName(To);
    }
    TNet* N;
    TTrack *Stub1, *Stub2;
    TRoutingTopologyRule* Topology;
    TDaisyChainStubLengthConstraint* Stub;
};

TEST_F(StubRulesTest, StubsOverTheLimitGiveOneViolationPerTrack) {
    std::string NetText;
    N->GetDescription(NetText);
    struct TCase {
        Integer Topology;
        Coord Limit;
        std::size_t Violations;
    } Cases[] = {
        {TopologyDaisySimple, 300 * Mil - 1, 2},
        {TopologyDaisySimple, 300 * Mil, 0},  // equal: not reported
        {TopologyDaisyMidDriven, 100 * Mil, 2},
        {TopologyDaisyBalanced, 100 * Mil, 2},
        {TopologyDaisySimple, 0, 0},  // a limit of 0 reports nothing
        {TopologyShortest, 100 * Mil, 0},
        {TopologyStarburst, 100 * Mil, 0},
    };
    for (const TCase& C : Cases) {
        Topology->Topology = static_cast<Byte>(C.Topology);
        Stub->Limit = C.Limit;
        const auto Found = Check(N, {5});
        ASSERT_EQ(Found.size(), C.Violations) << C.Topology << " " << C.Limit;
        EXPECT_EQ(Stub->Report, nullptr);  // set only during the check
        if (C.Violations == 0) continue;
        // The two tracks of the stub, in the order of the path.
        EXPECT_TRUE((Found[0]->Primitive1 == Stub1 && Found[1]->Primitive1 == Stub2) ||
                    (Found[0]->Primitive1 == Stub2 && Found[1]->Primitive1 == Stub1));
        const std::string Excess = C.Limit == 100 * Mil ? "200mil" : "0mil";  // one unit, in mils
        const std::string Text = "- " + NetText + " (FromTo: Free-1, Free-2, Free-3), outside limit by " + Excess;
        for (const TViolation* V : Found) {
            ASSERT_NE(V->GetDetailTextPtr(), nullptr);
            EXPECT_EQ(*V->GetDetailTextPtr(), Text);
        }
    }
}

TEST_F(StubRulesTest, NothingWithoutATopologyRuleOrPastTheReportsLimit) {
    Stub->Limit = 100 * Mil;
    Topology->Topology = TopologyDaisySimple;
    Topology->SetRuleEnabled(false);  // the net counts as Shortest
    EXPECT_TRUE(Check(N, {5}).empty());
    Topology->SetRuleEnabled(true);

    // A full report takes no more.
    TRuleKindSet Kinds{};
    Kinds[5] = true;
    TRuleViolationReport Full(Kinds);
    Full.SetViolationLimit(1);
    CheckPrimitiveRules(N, &Full, false);
    EXPECT_EQ(Full.Count(), 1);
    EXPECT_TRUE(Full.Overflow);
    // The rule answers nil itself, and nothing without a net or a report.
    EXPECT_EQ(Stub->CheckViolation(N, nullptr), nullptr);
    EXPECT_EQ(Stub->CheckViolation(Stub1, nullptr), nullptr);
    std::vector<TStubViolation> Found;
    FindDaisyChainStubs(Board.get(), nullptr, 1, &Found);
    EXPECT_TRUE(Found.empty());
}

}  // namespace
}  // namespace trazelle::test
