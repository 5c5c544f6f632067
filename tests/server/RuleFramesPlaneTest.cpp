// The frames of the plane clearance, mask expansion and connect style rules.
#include "tests/server/RuleFrameFixture.h"

namespace trazelle::test {
namespace {

namespace pf = platform;

TEST_F(RuleFrameKindsTest, PlaneAndMaskFramesLoadAndStoreTheirValues) {
    // A row gives the rule kind, the edit's name, the text expected on load, the text typed and a
    // check on the stored value. Lengths are stored in internal units, 10000 to a mil, so a bare
    // 25 is read as mils and becomes 250000, and -0.0254MM becomes -10000.
    RunEditCases({
        {12, "Edit_PowerPlaneExpansion", "20mil", "25",
         Holds<TPowerPlaneClearanceRule>([](auto& R) { return R.Value == 25 * Mil; })},
        // The suffix, not the board's unit, decides; negative values are stored as entered.
        {13, "Edit_SolderMaskExpansion", "4mil", "-0.0254MM",
         Holds<TSolderMaskExpansionRule>([](auto& R) { return R.Value == -Mil; })},
        {14, "Edit_PasteMaskExpansion", "0mil", "-2mil",
         Holds<TPasteMaskExpansionRule>([](auto& R) { return R.Value == -2 * Mil; })},
        {6, "Edit_ReliefExpansion", "20mil", "15mil",
         Holds<TPowerPlaneConnectStyleRule>([](auto& R) { return R.ReliefExpansion == 15 * Mil; })},
        {6, "Edit_ConductorWidth", "10mil", "12mil",
         Holds<TPowerPlaneConnectStyleRule>([](auto& R) { return R.ReliefConductorWidth == 12 * Mil; })},
        {6, "Edit_ReliefGap", "10mil", "9mil",
         Holds<TPowerPlaneConnectStyleRule>([](auto& R) { return R.ReliefAirGap == 9 * Mil; })},
        {20, "PolygonConductorWidth", "10mil", "8mil",
         Holds<TPolygonConnectStyleRule>([](auto& R) { return R.ReliefConductorWidth == 8 * Mil; })},
    });
}

// Three entries show as the four-conductor choice and are stored back as four.
TEST_F(RuleFrameKindsTest, PlaneConnectFrameShowsReliefControlsOnlyForRelief) {
    auto* R = Rule<TPowerPlaneConnectStyleRule>(6);
    // Set before the frame is made, because the controls load from the rule at creation. Three
    // matches neither choice of the group, so this exercises the fallback to item 1.
    R->ReliefEntries = 3;
    pf::TForm Owner(nullptr);
    pf::TFrame* Frame = R->CreateEditorFrame(&Owner, false, &Owner);
    auto* Style = Find<pf::TComboBox>(Frame, "ComboBox_PlaneConnect");
    auto* Entries = Find<pf::TRadioGroup>(Frame, "RadioGroup_Entries");
    ASSERT_TRUE(Style && Entries);
    EXPECT_EQ(Entries->ItemIndex(), 1);
    // Packs three visibilities into one string, so a comparison also checks what is hidden: "e-4"
    // means the group and the four-entry picture show and the two-entry picture does not.
    const auto Shown = [&] {
        return std::string(Entries->Visible() ? "e" : "-") +
               (Find<pf::TImage>(Frame, "Relief_Image_2Entry")->Visible() ? "2" : "-") +
               (Find<pf::TImage>(Frame, "Relief_Image_4Entry")->Visible() ? "4" : "-");
    };
    EXPECT_EQ(Shown(), "e-4");
    Entries->SetItemIndex(0);  // a click on "2"
    EXPECT_EQ(Shown(), "e2-");
    Style->UserSelect(csDirect);
    EXPECT_EQ(Shown(), "---");
    EXPECT_FALSE(Find<pf::TEdit>(Frame, "Edit_ReliefGap")->Visible());
    // The hidden group is stored too: item 0 gives 2 entries although the style is now direct.
    ASSERT_TRUE(R->ReadEditorFrame(Frame));
    EXPECT_EQ(R->PlaneConnectStyle, csDirect);
    EXPECT_EQ(R->ReliefEntries, 2);
    // Item 1 is written as 4, so the 3 the rule began with does not survive a read.
    Entries->SetItemIndex(1);
    ASSERT_TRUE(R->ReadEditorFrame(Frame));
    EXPECT_EQ(R->ReliefEntries, 4);
}

TEST_F(RuleFrameKindsTest, PolygonConnectFrameShowsThePictureOfEntriesAndAngle) {
    auto* R = Rule<TPolygonConnectStyleRule>(20);
    pf::TForm Owner(nullptr);
    pf::TFrame* Frame = R->CreateEditorFrame(&Owner, true, &Owner);
    auto* Style = Find<pf::TComboBox>(Frame, "PolygonConnectStyleComboBox");
    auto* Entries = Find<pf::TRadioGroup>(Frame, "PolygonEntriesRadioBtnGroup");
    auto* Angle = Find<pf::TComboBox>(Frame, "PolygonAngleCombobox");
    ASSERT_TRUE(Style && Entries && Angle);
    EXPECT_EQ(Angle->Text(), "90 Angle");
    // Joins the names of the visible pictures, so a match with one name also proves the other
    // three hidden.
    const auto Picture = [&] {
        std::string S;
        for (const char* Name :
             {"PolygonImage_2Entry_90", "PolygonImage_4Entry_90", "PolygonImage_2Entry_45", "PolygonImage_4Entry_45"})
            if (Find<pf::TImage>(Frame, Name)->Visible()) S += Name;
        return S;
    };
    EXPECT_EQ(Picture(), "PolygonImage_4Entry_90");
    // Item 0 brings up the 45 pictures and is stored as 0, so the angle field holds the list
    // index, not degrees.
    Angle->UserSelect(0);
    Entries->SetItemIndex(0);
    EXPECT_EQ(Picture(), "PolygonImage_2Entry_45");
    // The picture has already followed both choices; the rule takes them when the controls are
    // left, as this frame is live.
    Angle->OnExit(Angle);
    Entries->OnExit(Entries);
    EXPECT_EQ(R->PolygonReliefAngle, 0);
    EXPECT_EQ(R->ReliefEntries, 2);
    Style->UserSelect(csNoConnect);
    EXPECT_EQ(Picture(), "");
    EXPECT_FALSE(Angle->Visible());
    Style->OnExit(Style);
    EXPECT_EQ(R->ConnectStyle, csNoConnect);
}

}  // namespace
}  // namespace trazelle::test
