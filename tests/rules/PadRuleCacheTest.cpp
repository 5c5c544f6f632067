// A pad's cached rule values follow the rules and its net at once: adding, changing or removing
// a rule, moving the pad to another net, renaming its net or changing a net class refreshes
// what the pad reads next.
#include "model/robots/PlaneRobots.h"
#include "rules/RuleKinds.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class PadRuleCacheTest : public RuleCheckTest {
protected:
    PadRuleCacheTest() { CreatePlaneRobots(); }
    ~PadRuleCacheTest() override {
        Engine.reset();
        Board.reset();
        FreePlaneRobots();
    }
    // Changes an object as an edit does, inside its modify events.
    template <class F>
    static void Edit(TPrimitive& P, F&& Change) {
        P.BeginModify();
        DispatchPCBEvent(&P, nullptr, TPCBEventCode::BeginModify, nullptr);
        Change();
        P.EndModify();
        DispatchPCBEvent(&P, nullptr, TPCBEventCode::EndModify, nullptr);
    }
    static void MoveToNet(TPad& Pad, TNet* To) {
        Edit(Pad, [&] { Pad.Net = To; });
    }
};

TEST_F(PadRuleCacheTest, NetScopedRulesReachThePadAtOnce) {
    TNet* Gnd = Net("GND");
    TNet* Vcc = Net("VCC");
    TPad* Pad = FreePad("1", 0, 0, eMultiLayer);
    Gnd->AddPrimitive(Pad);
    // The built-in values are fetched (and cached) first.
    EXPECT_EQ(Pad->GetSolderMaskExpansion(), 4 * Mil);
    EXPECT_EQ(Pad->GetPowerPlaneClearance(), 20 * Mil);

    auto* Mask = Rule<TSolderMaskExpansionRule>(13, "InNet('GND')");
    Mask->Value = 7 * Mil;
    auto* Plane = Rule<TPowerPlaneClearanceRule>(12, "InNet('GND')");
    Plane->Value = 30 * Mil;
    EXPECT_EQ(Pad->GetSolderMaskExpansion(), 7 * Mil);
    EXPECT_EQ(Pad->GetPowerPlaneClearance(), 30 * Mil);

    MoveToNet(*Pad, Vcc);
    EXPECT_EQ(Pad->GetSolderMaskExpansion(), 4 * Mil);
    EXPECT_EQ(Pad->GetPowerPlaneClearance(), 20 * Mil);
    MoveToNet(*Pad, Gnd);
    EXPECT_EQ(Pad->GetSolderMaskExpansion(), 7 * Mil);

    // A changed rule value and a changed scope.
    Edit(*Mask, [&] { Mask->Value = 9 * Mil; });
    EXPECT_EQ(Pad->GetSolderMaskExpansion(), 9 * Mil);
    Edit(*Mask, [&] { Mask->SetScope1Expression("InNet('VCC')"); });
    EXPECT_EQ(Pad->GetSolderMaskExpansion(), 4 * Mil);

    // The net renamed out of the rule's scope, and a rule taken away.
    Edit(*Gnd, [&] { Gnd->SetName("GROUND"); });
    EXPECT_EQ(Pad->GetPowerPlaneClearance(), 20 * Mil);
    Edit(*Gnd, [&] { Gnd->SetName("GND"); });
    EXPECT_EQ(Pad->GetPowerPlaneClearance(), 30 * Mil);
    // A net joining the class a rule names.
    TObjectClass* Power = Class(ckNetClass, "Power", {"VCC"});
    Edit(*Mask, [&] { Mask->SetScope1Expression("InNetClass('Power')"); });
    EXPECT_EQ(Pad->GetSolderMaskExpansion(), 4 * Mil);
    Edit(*Power, [&] { Power->AddMemberName("GND"); });
    EXPECT_EQ(Pad->GetSolderMaskExpansion(), 9 * Mil);

    Board->RemovePrimitive(Plane);
    EXPECT_EQ(Pad->GetPowerPlaneClearance(), 20 * Mil);
    delete Plane;
}

}  // namespace
}  // namespace trazelle::test
