// The manual router in push mode with the push-and-shove engine installed: a route across an
// obstacle pushes it aside while the pointer moves, and finishing the route commits the push.
#include "MANROUTE/ManualRouter.h"
#include "MANROUTE/PushShove.h"
#include "MANROUTE/RoutingConstraints.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Paths.h"
#include "rules/ObjectCheck.h"
#include "rules/RuleUnit.h"
#include "setup/preferences/SystemOptions.h"
#include "tests/editing/ScriptedSteps.h"

#include <cstdlib>
#include <memory>

namespace {

using namespace trazelle;

// Board with rules, rule checks and the push-and-shove engine in place. The pad's net N1 is the
// one being routed, and the obstacles are on N2, so the two may not touch.
class PushModeRoute : public editing_test::StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        Frame->View().SetView(0.0001, CenteredWindow(C0, C0, 400, 300, 0.0001));
        Folder = platform::CreateTempFolder("trazelle-pushmode");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
        InstallRuleUnit();
        InstallRuleChecks();
        // Has to be installed before a test builds its router, which hands out the engine through
        // GetPushShove.
        InstallPushShoveUnit();
        GlobalSystemOptions->InteractiveRouteMode = omPush;
        GlobalSystemOptions->LoopRemoval = false;
        Net = Board->AddNewPrimitive(std::make_unique<TNet>());
        Net->SetName("N1");
        auto P = std::make_unique<TPad>();
        P->X = C0, P->Y = C0;
        P->Layer = eMultiLayer;
        P->Net = Net;
        Board->AddNewPrimitive(std::move(P));
        Other = Board->AddNewPrimitive(std::make_unique<TNet>());
        Other->SetName("N2");
        View->SetCurrentLayer(eTopLayer);
    }
    void TearDown() override {
        // The engine goes before the rule checks, the reverse of the order in which they were
        // installed.
        ResetPushShoveUnit();
        ResetRuleChecks();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        StepFixture::TearDown();
    }
    // Takes offsets from the view's centre in units. The track is on the route's layer but of the
    // other net, without which it would not be in the way.
    TTrack* Obstacle(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto T = std::make_unique<TTrack>();
        T->X1 = C0 + X1, T->Y1 = C0 + Y1, T->X2 = C0 + X2, T->Y2 = C0 + Y2;
        T->Layer = eTopLayer;
        T->Net = Other;
        return Board->AddNewPrimitive(std::move(T));
    }
    // Compares addresses and never reads through P, so it can also be asked about a track that has
    // left the board.
    bool Listed(const TPrimitive* P) const {
        bool Found = false;
        Board->ForEachTrack([&](TPrimitive* Q) { Found = Found || Q == P; });
        return Found;
    }

    std::string Folder;
    TNet* Net = nullptr;
    TNet* Other = nullptr;
};

TEST_F(PushModeRoute, TheRoutePushesAVeeAsidePreviewsItAndCommitsOnFinish) {
    TTrack* Down = Obstacle(40 * Mil, 40 * Mil, 70 * Mil, -40 * Mil);
    // The legs run from (40, 40) down to (70, -40) and up to (100, 40), so a route along y = 0
    // crosses them at 55 and 85 mil.
    TTrack* Up = Obstacle(70 * Mil, -40 * Mil, 100 * Mil, 40 * Mil);
    bool Previewed = false;
    {
        TCurrentRoutingConstraints Scope(Board.get(), "", View);
        CurrentRoutingConstraints->SetHandlerName("Line 45 End");
        TManualRouter Router(Board.get(), View);
        // The queued probe reads through this pointer, so a missing engine has to stop the test
        // first.
        ASSERT_NE(Router.GetPushShove(), nullptr);
        Start(At(0, 0));
        ClickAt(At(0, 0));
        MoveTo(At(150 * Mil, 0));
        Input.Steps.push_back([&] {
            // While the pointer stands there the vee is off the board, pushed above the route.
            Previewed = !Listed(Down) && !Listed(Up) && Router.GetPushShove()->IsRemovedPiece(Down);
        });
        ClickAt(At(150 * Mil, 0));
        // The first Esc ends the route, and the second leaves the next start pick, so that Execute
        // returns.
        Press(platform::VK_ESCAPE);
        Press(platform::VK_ESCAPE);
        Router.Execute();
    }
    EXPECT_TRUE(Previewed);
    EXPECT_TRUE(Idle());
    // The vee is replaced on the board by copper of its net that runs 20 mil above the route.
    EXPECT_FALSE(Listed(Down));
    // The router is gone by now, so these checks see the board as the finished command leaves it.
    EXPECT_FALSE(Listed(Up));
    bool Above = false;
    Board->ForEachTrack([&](TPrimitive* P) {
        const auto* T = static_cast<const TTrack*>(P);
        // Both ends at 20 mil means a level piece; the sloping sides of the pushed vee do not
        // count. The net is tested so that the route's own copper cannot satisfy the check.
        if (T->Net == Other && T->Y1 == C0 + 20 * Mil && T->Y2 == C0 + 20 * Mil) Above = true;
    });
    EXPECT_TRUE(Above);
}

}  // namespace
