// The frames of the surface-mount, parallel segment and acute angle rules.
#include "tests/server/RuleFrameFixture.h"

namespace trazelle::test {
namespace {

namespace pf = platform;

TEST_F(RuleFrameKindsTest, SMDAndSegmentFramesLoadAndStoreTheirValues) {
    // The metric row works out as 0.1 mm = 3.937 mil = 39370 units. The percentage is kept as
    // 62.5, not as a fraction, and the angle is read despite the spaces around it. Both 62.5 and
    // 45.5 are exact in binary, so comparing them with == holds.
    RunEditCases({
        {23, "Edit_Distance", "0mil", "0.1mm",
         Holds<TSMDToCornerConstraint>([](auto& R) { return R.Distance == 39370; })},
        {46, "Edit_PlaneDistance", "0mil", "12",
         Holds<TSMDToPlaneConstraint>([](auto& R) { return R.Distance == 12 * Mil; })},
        {47, "Edit_NeckDown", "50%", "62.5%", Holds<TSMDNeckDownConstraint>([](auto& R) { return R.Percent == 62.5; })},
        {1, "Edit_ParallelSegmentGap", "10mil", "8mil",
         Holds<TParallelSegmentConstraint>([](auto& R) { return R.Gap == 8 * Mil; })},
        {1, "Edit_ParallelSegmentLimit", "10000mil", "500",
         Holds<TParallelSegmentConstraint>([](auto& R) { return R.Limit == 500 * Mil; })},
        {21, "Edit_AcuteAngle", "90.000", " 45.5 ", Holds<TAcuteAngle>([](auto& R) { return R.Minimum == 45.5; })},
    });
}

TEST_F(RuleFrameKindsTest, ParallelSegmentFrameStoresTheLayerCheckingOnlyWhenRead) {
    auto* R = Rule<TParallelSegmentConstraint>(1);
    // Chosen before creation so that the list loads item 1; picking item 0 afterwards is then a
    // real change, and the two checks below can tell an unstored choice from a stored one.
    R->LayerKind = lkAdjacentLayers;
    pf::TForm Owner(nullptr);
    pf::TFrame* Frame = R->CreateEditorFrame(&Owner, false, &Owner);
    auto* Layers = Find<pf::TComboBox>(Frame, "ComboBox_LayerKind");
    ASSERT_NE(Layers, nullptr);
    EXPECT_EQ(Layers->ItemIndex(), 1);
    Layers->SetItemIndex(0);
    Layers->OnExit(Layers);
    EXPECT_EQ(R->LayerKind, lkAdjacentLayers);  // not live: nothing stored yet
    ASSERT_TRUE(R->ReadEditorFrame(Frame));
    EXPECT_EQ(R->LayerKind, lkSameLayer);
}

}  // namespace
}  // namespace trazelle::test
