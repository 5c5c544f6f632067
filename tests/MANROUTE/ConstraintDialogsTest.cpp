// The routing constraint dialogs: the out-of-range question and the clipping, the rule texts,
// the layer lists, and the routing dialog's write-back into the rules.
#include "MANROUTE/ConstraintDialogs.h"

#include "MANROUTE/ManualRouter.h"
#include "MANROUTE/RoutingConstraints.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Trackobj.h"
#include "platform/gui/StdCtrls.h"
#include "rules/RuleKinds.h"
#include "tests/editing/EditingFixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The font library keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

using namespace trazelle;
// Coord values count 10000 to the mil, so 8 * Mil is 80000 and the dialogs print it as "8mil".
constexpr Coord Mil = 10000;

// Puts one width rule and one via rule on the inherited Board before each test. The expected texts
// and clipped values below all follow from the limits set here, so changing a limit means changing
// those too.
class ConstraintDialogs : public editing_test::ViewFixture {
protected:
    // The base set-up comes first, since Add puts its rules on the inherited Board.
    void SetUp() override {
        ViewFixture::SetUp();
        Width = Add<TMaxMinWidthConstraint>("Width");
        // The preferred width lies strictly between the limits, so a test can step out on either
        // side: 1 mil is too small, 15 mil too large.
        Width->MinLimit = 8 * Mil, Width->MaxLimit = 12 * Mil, Width->PreferedWidth = 10 * Mil;
        Via = Add<TRoutingViaStyleRule>("RoutingVias");
        Via->MinWidth = 40 * Mil, Via->MaxWidth = 60 * Mil, Via->Width = 50 * Mil;
        Via->MinHoleWidth = 20 * Mil, Via->MaxHoleWidth = 30 * Mil, Via->HoleWidth = 28 * Mil;
    }
    // Creates a rule of type T that applies everywhere; the scope text "All" reappears at the end
    // of the rule texts. Ownership moves into the board, and the returned pointer only observes
    // the rule, so Width and Via must not be deleted here.
    template <class T>
    T* Add(const char* Name) {
        auto R = std::make_unique<T>();
        R->SetName(Name);
        R->SetScope1Expression("All");
        return Board->AddNewPrimitive(std::move(R));
    }
    TMaxMinWidthConstraint* Width = nullptr;
    TRoutingViaStyleRule* Via = nullptr;
};

TEST_F(ConstraintDialogs, OutOfRangeLinesComeInOrderAndClipIntoTheRules) {
    // The preferred sizes are within every range, so no line results, and an empty list gives an
    // empty question.
    EXPECT_TRUE(OutOfRangeLines(*Width, *Via, {10 * Mil, 50 * Mil, 28 * Mil}).empty());
    EXPECT_EQ(OutOfRangeQuestion({}), "");

    const std::vector<std::string> Low = OutOfRangeLines(*Width, *Via, {1 * Mil, 1 * Mil, 1 * Mil});
    EXPECT_EQ(Low, (std::vector<std::string>{"   Track Width less than the minimum specified",
                                             "   Via Diameter less than the minimum specified",
                                             "   Via HoleSize less than the minimum specified"}));
    // Lines are separated by a bare \r, with a doubled one after the heading and before
    // "Continue?".
    EXPECT_EQ(OutOfRangeQuestion(Low),
              "The following settings are out of range for the rule and will be clipped:\r\r"
              "   Track Width less than the minimum specified\r   Via Diameter less than the minimum specified\r"
              "   Via HoleSize less than the minimum specified\r\rContinue?");

    // Only width and diameter exceed their maxima. The hole of 28 mil fits 20 to 30, so it yields
    // no line and passes through the clipping unchanged.
    const TRouteSizes High{15 * Mil, 70 * Mil, 28 * Mil};
    EXPECT_EQ(OutOfRangeLines(*Width, *Via, High),
              (std::vector<std::string>{"   Track Width greater than the maximum specified",
                                        "   Via Diameter greater than the maximum specified"}));
    const TRouteSizes Clipped = ClipToRules(*Width, *Via, High);
    EXPECT_EQ(Clipped.Width, 12 * Mil);
    EXPECT_EQ(Clipped.Diameter, 60 * Mil);
    EXPECT_EQ(Clipped.Hole, 28 * Mil);
}

TEST_F(ConstraintDialogs, RuleTextsNameTheRuleItsRangeAndScope) {
    // With true as the second argument the limits are written in mil.
    EXPECT_EQ(WidthRuleText(*Width, true),
              "Trace width is currently constrained by the rule 'Width' to a minimum of 8mil and a maximum of "
              "12mil. The Scope of this rule is All.");
    EXPECT_EQ(ViaRuleText(*Via, true),
              "Via style is currently constrained by the rule 'RoutingVias'. The minimum and maximum hole sizes are "
              "20mil and 30mil. The minimum and maximum diameters are 40mil and 60mil. The Scope of this rule is "
              "All.");
}

TEST_F(ConstraintDialogs, LineDialogListsTheStackThenTheOtherLayers) {
    const std::vector<TLayer> Expected{eTopLayer, eBottomLayer, 33, 34, 35, 36, 37, 38, 55, 56, 73, 74};
    // Switches every mechanical layer off first, so the expected list does not depend on the
    // board's defaults. A layer without an object is skipped.
    for (TLayer L = eMechanical1; L <= eMechanical16; ++L)
        if (TLayerObject* O = Board->LayerStack->GetLayerObject(L)) O->MechanicalEnabled = false;
    EXPECT_EQ(LineConstraintLayers(*Board, true), Expected);
    Board->LayerStack->GetLayerObject(eMechanical1 + 2)->MechanicalEnabled = true;
    std::vector<TLayer> WithMechanical = Expected;
    // An enabled mechanical layer belongs after the two stack layers and before layer 33, hence
    // position 2.
    WithMechanical.insert(WithMechanical.begin() + 2, TLayer(eMechanical1 + 2));
    EXPECT_EQ(LineConstraintLayers(*Board, true), WithMechanical);
    EXPECT_EQ(LineConstraintLayers(*Board, false), Expected);  // routing mode: no mechanical layers
}

TEST_F(ConstraintDialogs, WriteBackClipsIntoTheRulesAndTakesTheLayer) {
    TRouteCluster Cluster(nullptr, "Line 45 End", 0, 0, eTopLayer);
    auto* T = new TTrack;
    T->SetBoard(Board.get());
    Cluster.Items.push_back(T);
    TEditRoutingConstraints Dialog(nullptr, &Cluster, *Board, View);
    // The dialog must have found the fixture's own rules, because the checks after WriteBack read
    // the results through Width and Via.
    ASSERT_EQ(Dialog.WidthRule, Width);
    ASSERT_EQ(Dialog.ViaRule, Via);
    Dialog.FillFromRules();
    EXPECT_EQ(Dialog.Edit_Width->Text(), "10mil");
    // The board offers two layers here, so item index 1 selects the bottom layer, which the view
    // must have as current after WriteBack.
    EXPECT_EQ(Dialog.Combo_Layer->Items().Count(), 2);
    // 15 mil is above the maximum of 12, so WriteBack stores 12 mil in the rule and also refreshes
    // the edit text.
    Dialog.Edit_Width->SetText("15mil");
    Dialog.Edit_Hole->SetText("0.5mm");
    Dialog.Combo_Layer->SetItemIndex(1);
    Dialog.WriteBack();
    EXPECT_EQ(Width->PreferedWidth, 12 * Mil);
    EXPECT_EQ(Dialog.Edit_Width->Text(), "12mil");
    EXPECT_EQ(Via->HoleWidth, 20 * Mil);  // 0.5 mm is 19.7 mil, below the minimum
    EXPECT_EQ(View->GetCurrentLayer(), eBottomLayer);
}

// Both dialogs as they show, saved as PNG (build/<preset>/pictures/routing/) for looking at.
TEST_F(ConstraintDialogs, PicturesOfBothDialogs) {
    // The macro must expand to a string literal, as it is joined to "/routing" at compile time.
    const std::string Folder = TRAZELLE_PICTURE_DIR "/routing";
    std::filesystem::create_directories(Folder);
    TRouteCluster Cluster(nullptr, "Line 45 End", 0, 0, eTopLayer);
    auto* T = new TTrack;
    T->SetBoard(Board.get());
    Cluster.Items.push_back(T);
    TEditRoutingConstraints Routing(nullptr, &Cluster, *Board, View);
    Routing.FillFromRules();
    platform::SaveControlImage(Routing, Folder + "/InteractiveRouting.png");
    // Scope is a named local, so it outlives Line, which is declared after it and destroyed first.
    TCurrentRoutingConstraints Scope(Board.get(), "Mode=Line", View);
    TEditLineConstraints Line(nullptr, *Board, View);
    platform::SaveControlImage(Line, Folder + "/LineConstraints.png");
    EXPECT_TRUE(std::filesystem::exists(Folder + "/InteractiveRouting.png"));
    EXPECT_TRUE(std::filesystem::exists(Folder + "/LineConstraints.png"));
}

}  // namespace
