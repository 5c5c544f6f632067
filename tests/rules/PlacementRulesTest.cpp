// The placement rules that judge one component (rotation, side) and the setting-only kinds
// that never report: routing, nets to ignore, fanout.
#include "rules/PlacementRules.h"

#include "model/groups/Compobj.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

TEST(ComponentRotations, AnglesWithinAThousandthOfADegree) {
    struct TCase {
        Integer Allowed;
        double Rotation;
        bool Ok;
    } Cases[] = {
        {Rotation0 | Rotation90, 90.0005, true},
        {Rotation0 | Rotation90, 90.002, false},
        {Rotation0 | Rotation90, 45, false},
        {RotationAll, 45, true},
        {Rotation180 | Rotation270, 0, false},
        {Rotation270, 269.9995, true},
        {0, 0, false},
        {Rotation180, 180, true},
    };
    for (const TCase& C : Cases) EXPECT_EQ(RotationAllowed(C.Allowed, C.Rotation), C.Ok) << C.Rotation;
}

TEST_F(RuleCheckTest, RotationAndLayerRulesJudgeOnlyComponents) {
    TComp* C = Component("U1", "SO8", 1);
    C->Rotation = 45;
    auto* Rotations = Rule<TComponentRotationsRule>(25);
    auto* Layers = Rule<TPermittedLayersRule>(26);
    std::unique_ptr<TViolation> V = Rotations->CheckViolation(C, nullptr);
    ASSERT_TRUE(V);
    EXPECT_EQ(V->Primitive1, C);
    EXPECT_FALSE(Layers->CheckViolation(C, nullptr));
    Layers->PermittedLayers.Exclude(eTopLayer);
    V = Layers->CheckViolation(C, nullptr);
    EXPECT_TRUE(V);
    TPad* Pad = FreePad("1", 0, 0);
    EXPECT_FALSE(Rotations->CheckViolation(Pad, nullptr));
    EXPECT_FALSE(Layers->CheckViolation(Pad, nullptr));
    // The object check gives components to the clearance and room kinds only.
    EXPECT_TRUE(Check(C).empty());
}

// The routing, nets-to-ignore and fanout kinds carry settings: a check with every kind on
// reports nothing of them for any object.
TEST_F(RuleCheckTest, SettingKindsNeverReport) {
    TNet* N = Net("N");
    TTrack* T = Track(0, 0, 100 * Mil, 0, N);
    TVia* V = Via(100 * Mil, 0, N);
    TComp* C = Component("U1", "SO8", 2, N);
    for (Integer K : {8, 9, 10, 11, 27, 49}) Rule(K);
    for (TPrimitive* P : std::initializer_list<TPrimitive*>{N, T, V, C})
        EXPECT_TRUE(Check(P, {8, 9, 10, 11, 27, 49}).empty());
    auto* Layers = Rule<TRoutingLayersRule>(9);
    Layers->Directions = {};
    EXPECT_EQ(Layers->GetAttributesText(), "");
}

}  // namespace
}  // namespace trazelle::test
