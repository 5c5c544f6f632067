// The routing constraints: parameters, the settings file, widths and vias from the rules, the
// obstacle mode and the status text, layer steps on a board view.
#include "MANROUTE/RoutingConstraints.h"

#include "model/board/LayerStack.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Paths.h"
#include "rules/RuleKinds.h"
#include "services/server/StatusBarServices.h"
#include "setup/preferences/SystemOptions.h"
#include "tests/editing/EditingFixture.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace trazelle;
constexpr Coord Mil = 10000;
// The inner layers are reached by adding to eMidLayer1, so the layer numbers of the middle layers
// must follow one another.
constexpr TLayer eMidLayer2 = eMidLayer1 + 1, eMidLayer3 = eMidLayer1 + 2, eMidLayer4 = eMidLayer1 + 3;

// Stands in for the status bar and keeps only the last text of pane 2. Text for another pane is
// dropped, so a test can compare Pane2 right after ShowStatus.
struct TPaneRecorder : TStatusBarServices {
    void SetStatusPaneText(Integer Pane, std::string_view Text) override {
        if (Pane == 2) Pane2 = std::string(Text);
    }
    std::string Pane2;
};

// Each test gets its own empty settings folder, so what one command saves cannot reach the next
// test or the settings of the user running it.
class RoutingConstraints : public editing_test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        Folder = platform::CreateTempFolder("trazelle-manroute");
        // The variable must be set before the first Make, because the constraints read their
        // settings when they are built. The folder name is turned into a POSIX path for the
        // environment.
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
        InstallStatusBarServices(&Panes);
    }
    void TearDown() override {
        // The installed service points at the member Panes, so it is taken out before the fixture
        // goes.
        ResetStatusBarServices();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        ViewFixture::TearDown();
    }
    // Builds the constraints as a new command would, reading the settings file afresh. The caller
    // owns the result, and destroying it is what ends the command.
    std::unique_ptr<TRoutingConstraints> Make(std::string_view Parameters = "") {
        return std::make_unique<TRoutingConstraints>(Board.get(), Parameters, View);
    }
    void WriteSettings(const std::string& Text) const {
        platform::WriteFileAtomic(Folder + "\\" + RouteSettingsFileName, Text);
    }
    // The running number gives each rule of a test a name of its own. The board owns the rule; the
    // returned pointer is for setting its values afterwards.
    template <class T>
    T* AddRule(std::string_view Scope = "All") {
        auto R = std::make_unique<T>();
        R->SetName("R" + std::to_string(++RuleCount));
        R->SetScope1Expression(Scope);
        return Board->AddNewPrimitive(std::move(R));
    }
    // Hands a raw object over to the board. The check is an EXPECT because the ASSERT macros
    // return without a value and cannot stand in a function that returns a pointer.
    template <class T>
    T* Put(T* P) {
        Board->AddPrimitive(P);
        EXPECT_TRUE(P->GetInBoard());
        return P;
    }

    std::string Folder;
    TPaneRecorder Panes;
    int RuleCount = 0;
};

TEST_F(RoutingConstraints, ParametersChooseLineModeAndKeepout) {
    struct TCase {
        const char* Parameters;
        bool Route, Keepout;
    };
    // The value of Mode is compared without regard to case or surrounding blanks, but as a whole:
    // "Lines" leaves route mode on. Keepout=True ends route mode without any Mode, while "Yes"
    // does not count as true.
    const TCase Cases[] = {
        {"", true, false},
        {"Mode=Line", false, false},
        {"Mode= line ", false, false},
        {"Keepout=True", false, true},
        {"Mode=Route", true, false},
        {"Mode=Lines", true, false},
        {"Keepout=False", true, false},
        {"Keepout=Yes|Mode=Line", false, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Parameters);
        const auto R = Make(C.Parameters);
        EXPECT_EQ(R->IsRouteMode(), C.Route);
        EXPECT_EQ(R->Keepout, C.Keepout);
    }
}

TEST_F(RoutingConstraints, ObstacleModeAndStatusText) {
    GlobalSystemOptions->InteractiveRouteMode = omPush;
    auto R = Make();
    EXPECT_EQ(R->ObstacleMode(), omPush);
    R->ShowStatus();
    EXPECT_EQ(Panes.Pane2, "Line 45 End  in Mode: Push Obstacle");
    GlobalSystemOptions->InteractiveRouteMode = omAvoid;  // read live
    EXPECT_EQ(R->StatusText(), "Line 45 End  in Mode: Avoid Obstacle");
    // A mode number without a name leaves the text ending after "in ", instead of failing.
    GlobalSystemOptions->InteractiveRouteMode = 7;
    EXPECT_EQ(R->StatusText(), "Line 45 End  in ");

    const auto Line = Make("Mode=Line");
    // Placing a line ignores obstacles whatever the option holds, here still 7.
    EXPECT_EQ(Line->ObstacleMode(), omIgnore);
    Line->ShowStatus();
    EXPECT_EQ(Panes.Pane2, "Line 45 End  in Place Line");

    // Both the name and the whole status text stop at 255 characters. A name of 300 is cut to 255,
    // which leaves no room for the mode after it.
    R->SetHandlerName(std::string(300, 'x'));
    EXPECT_EQ(R->GetHandlerName().size(), 255u);
    EXPECT_EQ(R->StatusText(), std::string(255, 'x'));
}

// The options are flipped on one object, so a value copied when it was built would fail the second
// half.
TEST_F(RoutingConstraints, SystemOptionsReadLive) {
    const auto R = Make();
    GlobalSystemOptions->DoOnlineDRC = true;
    GlobalSystemOptions->LoopRemoval = false;
    EXPECT_TRUE(R->ShowViolations());
    EXPECT_FALSE(R->LoopRemovalEnabled());
    GlobalSystemOptions->DoOnlineDRC = false;
    GlobalSystemOptions->LoopRemoval = true;
    EXPECT_FALSE(R->ShowViolations());
    EXPECT_TRUE(R->LoopRemovalEnabled());
}

TEST_F(RoutingConstraints, SetbackIsClamped) {
    const auto R = Make();
    // The setback is kept from 0 to 1000000, which is 100 mil: -5 becomes 0, and 1000001 becomes
    // 1000000.
    const std::pair<Coord, Coord> Cases[] = {{-5, 0}, {0, 0}, {250000, 250000}, {1000000, 1000000}, {1000001, 1000000}};
    for (const auto& [In, Out] : Cases) {
        R->SetSetback(In);
        EXPECT_EQ(R->GetSetback(), Out) << In;
    }
}

TEST_F(RoutingConstraints, SettingsDefaultWithoutFileAndSurviveTheCommand) {
    {
        const auto R = Make();
        EXPECT_EQ(R->GetHandlerName(), "Line 45 End");
        EXPECT_EQ(R->GetSetback(), 500000);
        EXPECT_EQ(R->LineWidth, 100000);
        R->SetHandlerName("Any angle");
        R->SetSetback(120000);
        // LineWidth is a plain field, so its new value can reach the file only when the object is
        // destroyed at the end of this block.
        R->LineWidth = 70000;
    }
    const auto R = Make();
    EXPECT_EQ(R->GetHandlerName(), "Any angle");
    EXPECT_EQ(R->GetSetback(), 120000);
    EXPECT_EQ(R->LineWidth, 70000);
}

TEST_F(RoutingConstraints, DamagedOrOutOfRangeSettings) {
    // A number must be readable to its end: "12x" gives the default width, not 12. The handler's
    // name is absent here and takes its default too.
    WriteSettings("[Main]\nSetback=abc\nLineWidth=12x\n");
    {
        const auto R = Make();
        EXPECT_EQ(R->GetSetback(), 500000);
        EXPECT_EQ(R->LineWidth, 100000);
        EXPECT_EQ(R->GetHandlerName(), "Line 45 End");
    }
    // A readable number out of range is clamped and not replaced by the default of 500000: 5000000
    // gives 1000000, and -3 gives 0.
    WriteSettings("[Main]\nSetback=5000000\nLastEventHandler=Line 90 Start\n");
    EXPECT_EQ(Make()->GetSetback(), 1000000);
    WriteSettings("[Main]\nSetback=-3\n");
    EXPECT_EQ(Make()->GetSetback(), 0);
}

TEST_F(RoutingConstraints, CurrentConstraintsLiveForOneCommand) {
    {
        TCurrentRoutingConstraints Scope(Board.get(), "Keepout=True", View);
        ASSERT_NE(CurrentRoutingConstraints, nullptr);
        EXPECT_TRUE(CurrentRoutingConstraints->Keepout);
        CurrentRoutingConstraints->SetSetback(330000);
        // The earlier constraints must be freed, and so saved, before the new ones read the file;
        // that is how the setback of 330000 carries over. Keepout comes from the parameters alone
        // and does not.
        TCurrentRoutingConstraints Again(Board.get(), "", View);  // frees the one left over
        EXPECT_FALSE(CurrentRoutingConstraints->Keepout);
        EXPECT_EQ(CurrentRoutingConstraints->GetSetback(), 330000);
    }
    // Both scopes have ended by now, the inner one first. The outer one must cope with its
    // constraints having been replaced meanwhile.
    EXPECT_EQ(CurrentRoutingConstraints, nullptr);
}

TEST_F(RoutingConstraints, WidthFromRuleLineWidthAndKeepout) {
    auto* Track = new TTrack;
    Track->X2 = 100 * Mil;
    Put(Track);
    auto* Arc = Put(new TArc);
    auto* Via = Put(new TVia);
    const Coord ViaDiameter = Via->Diameter;
    {
        const auto R = Make();
        // A width of 1 matches no expected result, so the widths checked below must come from
        // ApplyWidth.
        Track->Width = Arc->Width = 1;
        R->ApplyWidth(*Track);
        EXPECT_EQ(Track->Width, 10 * Mil);  // no width rule
        // The rule is added after R was built, which shows that the width is looked up at each
        // call.
        AddRule<TMaxMinWidthConstraint>()->PreferedWidth = 12 * Mil;
        R->ApplyWidth(*Track);
        R->ApplyWidth(*Arc);
        R->ApplyWidth(*Via);
        EXPECT_EQ(Track->Width, 12 * Mil);
        EXPECT_EQ(Arc->Width, 12 * Mil);
        EXPECT_EQ(Via->Diameter, ViaDiameter);
        EXPECT_FALSE(Track->GetKeepout());
    }
    const auto Line = Make("Keepout=True");
    // With Keepout=True the line's own width wins over the 12 mil rule still on the board. The via
    // gets the keepout mark as well.
    Line->LineWidth = 33 * Mil;
    Line->ApplyWidth(*Track);
    Line->ApplyWidth(*Via);
    EXPECT_EQ(Track->Width, 33 * Mil);
    EXPECT_TRUE(Track->GetKeepout());
    EXPECT_TRUE(Via->GetKeepout());
}

TEST_F(RoutingConstraints, ViaSpansTheMatchingDrillPair) {
    auto* Via = Put(new TVia);
    const auto R = Make();
    const auto Check = [&](TLayer Current, TLayer Cluster, TLayer Start, TLayer End) {
        SCOPED_TRACE(std::to_string(Current) + " " + std::to_string(Cluster));
        View->SetCurrentLayer(Current);
        // Both ends start on a layer that no case expects, so a via left untouched fails the
        // check.
        Via->StartLayer = Via->EndLayer = eMidLayer2;
        R->ApplyVia(*Via, Cluster);
        EXPECT_EQ(Via->StartLayer, Start);
        EXPECT_EQ(Via->EndLayer, End);
    };
    Check(eMidLayer1, eMidLayer4, eTopLayer, eBottomLayer);  // no pair
    Board->DrillPairs->Add(CreateDrillLayerPair(Board.get(), eMidLayer1, eMidLayer4));
    Board->DrillPairs->Add(CreateDrillLayerPair(Board.get(), eTopLayer, eMidLayer4));
    Check(eMidLayer1, eMidLayer4, eMidLayer1, eMidLayer4);
    // The via takes its ends in the order of the pair, not in the direction of the layer change.
    Check(eMidLayer4, eMidLayer1, eMidLayer1, eMidLayer4);
    // A pair must name both layers. The pair from eMidLayer1 to eMidLayer4 encloses eMidLayer3 but
    // does not end there, so the via goes from top to bottom.
    Check(eMidLayer1, eMidLayer3, eTopLayer, eBottomLayer);
    // Without a via style rule the sizes are 50 and 28 mil; the rule added below replaces both.
    EXPECT_EQ(Via->Diameter, 50 * Mil);
    EXPECT_EQ(Via->HoleSize, 28 * Mil);

    auto* Rule = AddRule<TRoutingViaStyleRule>();
    Rule->Width = 40 * Mil;
    Rule->HoleWidth = 20 * Mil;
    R->ApplyVia(*Via, eTopLayer);
    EXPECT_EQ(Via->Diameter, 40 * Mil);
    EXPECT_EQ(Via->HoleSize, 20 * Mil);
}

TEST_F(RoutingConstraints, LayerStepsFollowTheMode) {
    // Layers are shown first, so a hidden layer cannot change where a step lands.
    for (TLayer L = 1; L < 128; ++L) View->SetLayerShown(L, true);
    const auto Route = Make();
    View->SetCurrentLayer(eTopLayer);
    Route->NextLayer();
    const Integer NextSignal = View->GetCurrentLayer();
    EXPECT_TRUE(IsSignalLayer(NextSignal));
    EXPECT_NE(NextSignal, eTopLayer);
    Route->PreviousLayer();
    EXPECT_EQ(View->GetCurrentLayer(), eTopLayer);

    const auto Line = Make("Mode=Line");
    View->SetCurrentLayer(eBottomLayer);
    // The view's own step from the bottom layer gives the expected layer, so the test does not
    // depend on the order of the layers. That it is no signal layer sets line mode apart from
    // route mode.
    View->NextShownLayer();
    const Integer NextShown = View->GetCurrentLayer();
    View->SetCurrentLayer(eBottomLayer);
    Line->NextLayer();
    EXPECT_EQ(View->GetCurrentLayer(), NextShown);
    EXPECT_FALSE(IsSignalLayer(NextShown));
    Line->PreviousLayer();
    EXPECT_EQ(View->GetCurrentLayer(), eBottomLayer);
}

}  // namespace
