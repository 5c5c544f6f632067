// A board for the tests that run the router as the module does (a Guide run) and look at the
// map it builds: the rule and net units, the strategies, the plane rebuild and the track-arc
// crossings installed, the router's rules on the board and a message list that keeps nothing.
#pragma once

#include "ScratchSettings.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Strategies.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "geometry/PlaneRebuild.h"
#include "geometry/TrackArcIntersect.h"
#include "model/robots/Events.h"
#include "platform/core/Registry.h"
#include "services/server/MessageListServices.h"
#include "tests/rules/RuleCheckBoard.h"

#include <functional>
#include <gtest/gtest.h>

namespace trazelle::test {

class TSilentRouterMessages : public TMessageListServices {
public:
    bool WorkspaceExists() override { return true; }
    void ClearMessages() override {}
    void AddMessage(const THostMessage&) override {}
};

class GuideRunBoard : public RuleCheckTest {
protected:
    GuideRunBoard() {
        platform::ResetRegistry();
        if (!EventRouter()) CreateEventRouter();
        InstallMessageListServices(&Messages);
        autoroute::InstallStrategyUnit();
        InstallTrackArcCrossings();
        InstallPlaneRebuildUnit();
        autoroute::RouterHostHooks() = {};
        gen::AddRouterRules(*Board);
    }
    ~GuideRunBoard() override {
        autoroute::MapBuildHooks() = {};
        autoroute::RouterHostHooks() = {};
        Board.reset();
        autoroute::ResetStrategyUnit();
        ResetMessageListServices();
        platform::ResetRegistry();
    }
    // Runs the check on every map a Guide run builds (a lattice-only one first, then the full one).
    void Guide(const std::function<void(autoroute::TAutorouter&)>& AfterBuild) {
        bool Seen = false;
        autoroute::MapBuildHooks().AfterBuild = [&](autoroute::TAutorouter& R) {
            Seen = true;
            AfterBuild(R);
        };
        autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
        autoroute::MapBuildHooks() = {};
        EXPECT_TRUE(Seen);
    }
    // Runs the check once, on the triangulated map of a Guide run.
    void OnTriangulatedMap(const std::function<void(autoroute::TAutorouter&)>& Check) {
        bool Full = false;
        Guide([&](autoroute::TAutorouter& R) {
            if (!R.Map || !R.Map->Triangulated || Full) return;
            Full = true;
            Check(R);
        });
        EXPECT_TRUE(Full);
    }
    ScratchSettingsFolder Settings;
    TSilentRouterMessages Messages;
};

}  // namespace trazelle::test
