// The routing frames headless: priority within 0..100, one direction list per signal layer
// named by the board (mid layers outside the stack disabled), the corner style's setbacks
// shown only where they apply, the via sizes without ordering, and the fanout groups.
#include "model/board/LayerStack.h"
#include "platform/gui/StdCtrlsCom.h"
#include "tests/server/RuleFrameFixture.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

namespace pf = platform;

using RuleFramesRouting = RuleFrameFixture;

TEST_F(RuleFramesRouting, PriorityIsKeptWithinTheSpinEditsRange) {
    auto* R = Rule<TRoutingPriorityRule>(8);
    R->RoutingPriority = 7;
    {
        // The inner scope ends the life of these pointers with the frame: F and Spin dangle after
        // the delete below.
        pf::TFrame* F = R->CreateEditorFrame(&Owner, true, &Owner);
        auto* Spin = Find<pf::TSpinEdit>(F, "SpinEdit_Priority");
        EXPECT_EQ(Spin->Value(), 7);
        // The text goes past the upper bound of 100; leaving the edit stores the bound, not 150
        // and not the earlier 7.
        Spin->SetText("150");
        Spin->OnExit(Spin);
        EXPECT_EQ(R->RoutingPriority, 100);
        // A change not yet stored by leaving the edit is stored when the frame goes.
        Spin->SetText("12");
        // Destroying a live frame writes its controls into the rule, so the rule must outlive the
        // frame. No exit event runs for the 12, which leaves this as its one way into the rule.
        delete F;
    }
    EXPECT_EQ(R->RoutingPriority, 12);
}

TEST_F(RuleFramesRouting, LayersFrameNamesTheBoardsLayersAndStoresDirections) {
    auto* R = Rule<TRoutingLayersRule>(9);
    // The layer name and the stack must be settled before the frame is made, since it takes its
    // captions and enabled lists from the board at creation. Moving the first mid layer below the
    // top one puts it in the stack; the second stays out.
    Board->GetLayer(eTopLayer)->Name = "Component Side";
    Board->GetLayer(eMidLayer1)->MoveBelow(Board->GetLayer(eTopLayer));
    pf::TFrame* F = R->CreateEditorFrame(&Owner, true, &Owner);
    auto* Top = Find<pf::TComboBox>(F, "ComboBox_TopLayer");
    auto* Mid1 = Find<pf::TComboBox>(F, "ComboBox1_RouteLayer");
    auto* Mid2 = Find<pf::TComboBox>(F, "ComboBox2_RouteLayer");
    auto* Bottom = Find<pf::TComboBox>(F, "ComboBox_bottomLayer");
    // The list index is the direction value itself: 1 is horizontal, 2 vertical and 8, picked
    // below, is 45 Up.
    EXPECT_EQ(Top->ItemIndex(), 1);
    EXPECT_EQ(Bottom->ItemIndex(), 2);
    EXPECT_EQ(Mid1->ItemIndex(), 0);
    EXPECT_EQ(Top->Items().Count(), RoutingDirectionCount);
    EXPECT_EQ(Find<pf::TLabel>(F, "Label_RouteTop")->Caption(), "Component Side");
    EXPECT_TRUE(Mid1->Enabled());
    EXPECT_FALSE(Mid2->Enabled());  // not in the layer stack
    EXPECT_EQ(Find<pf::TLabel>(F, "Label_RouteMid2")->Font().Color(), pf::clGray);
    Mid1->UserSelect(8);
    Mid1->OnExit(Mid1);
    EXPECT_EQ(R->Directions[1], 8);
    // The summary keeps the fixed name TopLayer although the label shows the renamed layer, and it
    // leaves out mid layers that are not in the stack. The trailing spaces are part of the
    // expected text.
    EXPECT_EQ(R->GetAttributesText(), "TopLayer - Horizontal    MidLayer1 - 45 Up    BottomLayer - Vertical    ");
}

TEST_F(RuleFramesRouting, CornerFrameShowsSetbacksOnlyForAngledAndRoundCorners) {
    auto* R = Rule<TRoutingCornerStyleRule>(10);
    pf::TFrame* F = R->CreateEditorFrame(&Owner, true, &Owner);
    auto* Style = Find<pf::TComboBox>(F, "ComboBox_CornerStyle");
    auto* Min = Find<pf::TEdit>(F, "Edit_CornerMinSetBack");
    // The style index picks the picture: 1 shows the 45 corner and 0 the 90 corner, which has no
    // setbacks to edit.
    EXPECT_EQ(Style->ItemIndex(), 1);
    EXPECT_EQ(Min->Text(), "100mil");
    EXPECT_TRUE(Min->Visible());
    EXPECT_TRUE(Find<pf::TImage>(F, "Image_Corner_45")->Visible());
    Style->UserSelect(0);
    EXPECT_FALSE(Min->Visible());
    EXPECT_FALSE(Find<pf::TLabel>(F, "Label_CornerMaxSetBack")->Visible());
    EXPECT_TRUE(Find<pf::TImage>(F, "Image_Corner_90")->Visible());
    EXPECT_FALSE(Find<pf::TImage>(F, "Image_Corner_45")->Visible());
    Style->UserSelect(2);
    EXPECT_TRUE(Min->Visible());
    Min->SetText("20mil");
    // The setback edit itself is never left, yet its 20mil is stored: leaving one control stores
    // the others' values as well.
    Style->OnExit(Style);
    EXPECT_EQ(R->CornerStyle, 2);
    EXPECT_EQ(R->MinSetBack, 20 * Mil);
}

TEST_F(RuleFramesRouting, ViaFrameStoresSixSizesAsTyped) {
    auto* R = Rule<TRoutingViaStyleRule>(11);
    pf::TFrame* F = R->CreateEditorFrame(&Owner, false, &Owner);
    EXPECT_EQ(Find<pf::TEdit>(F, "Edit_ViaDiameter")->Text(), "50mil");
    EXPECT_EQ(Find<pf::TEdit>(F, "Edit_MaxViaHoleSize")->Text(), "28mil");
    // These three edits cover a value out of order, a metric value and a text that cannot be read.
    // The minimum of 60mil stays above the maximum of 50mil because reading the frame does not
    // reorder them.
    Find<pf::TEdit>(F, "Edit_MinViaDiameter")->SetText("60mil");  // above the maximum: kept
    Find<pf::TEdit>(F, "Edit_ViaHoleSize")->SetText("0.5mm");
    Find<pf::TEdit>(F, "Edit_MaxViaDiameter")->SetText("none");  // no length: unchanged
    ASSERT_TRUE(R->ReadEditorFrame(F));
    EXPECT_EQ(R->MinWidth, 60 * Mil);
    EXPECT_EQ(R->MaxWidth, 50 * Mil);
    // 0.5 mm is 19.685 mil, which is 196850 internal units.
    EXPECT_EQ(R->HoleWidth, 196850);
}

TEST_F(RuleFramesRouting, FanoutFrameMovesStyleAndDirection) {
    auto* R = Rule<TFanoutControlRule>(49);
    // Item indexes are the stored values, so direction 2 selects the third item, which the summary
    // below names Both.
    R->FanoutDirection = 2;
    pf::TFrame* F = R->CreateEditorFrame(&Owner, true, &Owner);
    auto* Style = Find<pf::TRadioGroup>(F, "FanoutStyle_RadioGroup");
    auto* Direction = Find<pf::TRadioGroup>(F, "FanoutDirection_RadioGroup");
    EXPECT_EQ(Style->ItemIndex(), 0);
    EXPECT_EQ(Direction->ItemIndex(), 2);
    EXPECT_EQ(Style->Columns(), 2);
    Style->SetItemIndex(1);
    Style->OnExit(Style);
    EXPECT_EQ(R->FanoutStyle, 1);
    // Storing the new style leaves the direction loaded at the start as it was.
    EXPECT_EQ(R->GetAttributesText(), "Style - BGA Pattern    Direction - Both");
}

}  // namespace
}  // namespace trazelle::test
