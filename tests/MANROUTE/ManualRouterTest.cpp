// The manual router on a board view driven by scripted pointer and key steps: the corner
// geometry of a look-ahead style, the status panes, style cycling, taking a stretch back, the
// via of a layer change, and the avoid mode's stop at the first collision.
#include "MANROUTE/ManualRouter.h"

#include "MANROUTE/CornerStyleHandlers.h"
#include "MANROUTE/RoutingConstraints.h"
#include "MANROUTE/ShoveInterface.h"
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "services/server/StatusBarServices.h"
#include "setup/preferences/SystemOptions.h"
#include "tests/editing/ScriptedSteps.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace trazelle;
// Mid layers are numbered in sequence, which the loop that inserts layers one to four also relies
// on.
constexpr TLayer eMidLayer4 = eMidLayer1 + 3;

// Keeps the latest text of panes 2 and 3 and ignores the others. The text arrives as a view, so it
// is copied to outlast the call.
struct TPaneRecorder : TStatusBarServices {
    void SetStatusPaneText(Integer Pane, std::string_view Text) override {
        if (Pane == 2) Pane2 = std::string(Text);
        if (Pane == 3) Pane3 = std::string(Text);
    }
    std::string Pane2, Pane3;
};

// A collision search that stops every moving track at a fixed X.
struct TWallAt : TShoveServices {
    Coord WallX = 0;
    int Calls = 0;
    // Ignores the obstacles it is handed and answers from the moving track alone, so a test knows
    // the stopping point in advance. Only a level track that crosses WallX can collide.
    bool FindTheFirstPointOfCollision(TPrimitive& Moving, const std::vector<TPrimitive*>&, Coord, Coord, Coord& X,
                                      Coord& Y, double&, double&) override {
        ++Calls;
        // Must come before the cast below, since the moving object need not be a track.
        if (Moving.ObjectId != eTrackObject) return false;
        const auto& T = static_cast<const TTrack&>(Moving);
        // Touching the wall is no crossing: with the wall at 40, a track from 0 to 100 is stopped,
        // but one from 0 to 40 is clear. A track already cut back to the wall is therefore not
        // stopped again.
        if (std::min(T.X1, T.X2) >= WallX || std::max(T.X1, T.X2) <= WallX || T.Y1 != T.Y2) return false;
        X = WallX, Y = T.Y1;
        return true;
    }
};

// Board, one net and a pad at the centre, plus a script of input steps. Tests queue steps first,
// and the router plays them when it executes, so a probe has to be queued as well to see a route
// in progress.
class ManualRouter : public editing_test::StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        // A mil a pixel: the view shows 400 by 300 mil about the centre.
        Frame->View().SetView(0.0001, CenteredWindow(C0, C0, 400, 300, 0.0001));
        Folder = platform::CreateTempFolder("trazelle-manroute");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Folder).c_str(), 1);
        // The recorder is installed by address, so TearDown has to uninstall it before the fixture
        // goes.
        InstallStatusBarServices(&Panes);
        GlobalSystemOptions->InteractiveRouteMode = omAvoid;
        // With loop removal off, the number of tracks on the board is simply what the route
        // committed.
        GlobalSystemOptions->LoopRemoval = false;
        Net = Board->AddNewPrimitive(std::make_unique<TNet>());
        Net->SetName("N1");
        auto P = std::make_unique<TPad>();
        // The start click of a route lands on this pad, and the route takes its net from it.
        P->X = C0, P->Y = C0;
        P->Layer = eMultiLayer;
        P->Net = Net;
        Pad = Board->AddNewPrimitive(std::move(P));
        View->SetCurrentLayer(eTopLayer);
    }
    void TearDown() override {
        // The router works on the board and view, so it goes before the base fixture takes them
        // down.
        Router.reset();
        ResetShoveServices();
        ResetStatusBarServices();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        StepFixture::TearDown();
    }
    // One command: the start click at (0, 0) from the view's centre, the steps, then Esc for
    // the route and the start pick.
    void Route(std::string_view Style, const std::function<void()>& Steps) {
        // The scope must stay alive until Execute returns, as the style is set through
        // CurrentRoutingConstraints and the router starts from it.
        TCurrentRoutingConstraints Scope(Board.get(), "", View);
        CurrentRoutingConstraints->SetHandlerName(Style);
        Router = std::make_unique<TManualRouter>(Board.get(), View);
        Start(At(0, 0));
        ClickAt(At(0, 0));
        // This only queues the steps; they run inside Execute. A probe may capture the test's own
        // variables by reference, but not a local of the Steps function, which is gone by then.
        Steps();
        Press(platform::VK_ESCAPE);
        Press(platform::VK_ESCAPE);
        Router->Execute();
        EXPECT_TRUE(Idle());
    }
    // The probe runs in its turn among the inputs, after the earlier steps were handled.
    void Check(const std::function<void()>& Probe) { Input.Steps.push_back(Probe); }
    // Shift goes down before the Space and up after it within one step, so no other queued input
    // falls between them.
    void ShiftSpace() {
        Input.Steps.push_back([this] {
            platform::PostKeyInput(Window, platform::WM_KEYDOWN, platform::VK_SHIFT);
            Key(platform::VK_SPACE);
            platform::PostKeyInput(Window, platform::WM_KEYUP, platform::VK_SHIFT);
        });
    }
    // Walks the board only, so a segment that still belongs to the route in progress is not
    // counted.
    std::vector<TTrack*> BoardTracks() const {
        std::vector<TTrack*> Tracks;
        Board->ForEachTrack([&](TPrimitive* P) { Tracks.push_back(static_cast<TTrack*>(P)); });
        return Tracks;
    }
    std::string HandlerName() const { return Router->GetHandler()->GetName(); }

    std::string Folder;
    TPaneRecorder Panes;
    TNet* Net = nullptr;
    TPad* Pad = nullptr;
    std::unique_ptr<TManualRouter> Router;
};

TEST_F(ManualRouter, LineEndPutsTheDiagonalLastAndShowsTheStyleAndMode) {
    // Shows that the probe ran; if it never did, the checks inside it would pass unnoticed.
    bool Probed = false;
    Route("Line 45 End", [&] {
        MoveTo(At(100 * Mil, 30 * Mil));
        Check([&] {
            Probed = true;
            TRouteCluster* C = Router->GetCluster();
            // For the target (100, 30) the cluster holds just the level 70 mil segment. The
            // diagonal of 30 by 30 is kept by the handler as its look-ahead.
            ASSERT_EQ(C->Items.size(), 1u);
            const auto& First = static_cast<const TTrack&>(*C->Items[0]);
            EXPECT_EQ(First.X1, C0);
            EXPECT_EQ(First.Y1, C0);
            EXPECT_EQ(First.X2, C0 + 70 * Mil);
            EXPECT_EQ(First.Y2, C0);
            EXPECT_EQ(First.Net, Net);
            // Only a handler with a look-ahead segment passes this cast, so null is ruled out
            // before it is used.
            auto* Handler = dynamic_cast<TLookAhead_ManualRouterEventHandler*>(Router->GetHandler());
            ASSERT_NE(Handler, nullptr);
            const TTrack& Ahead = *Handler->GetLookAheadSegment();
            EXPECT_EQ(Ahead.X2 - Ahead.X1, 30 * Mil);
            EXPECT_EQ(Ahead.Y2 - Ahead.Y1, 30 * Mil);
            EXPECT_EQ(Panes.Pane2, "Line 45 End  in Mode: Avoid Obstacle");
            // The length counts the 70 mil segment without the look-ahead. Nineteen characters
            // reach just past the "70", so the text after it is left open.
            EXPECT_EQ(Panes.Pane3.substr(0, 19), "N1,Track Length: 70");
        });
    });
    EXPECT_TRUE(Probed);
    EXPECT_TRUE(BoardTracks().empty());  // nothing was committed
}

TEST_F(ManualRouter, ShiftSpaceCyclesPastThePartnerStyle) {
    struct TCase {
        const char* From;
        const char* To;
    };
    for (const TCase& C : {TCase{"Line 45 End", "Line 45 End - Rounded Corner"}, TCase{"Any angle", "Line 45 End"},
                           TCase{"Line 45 Start", "Line 45 End"}}) {
        SCOPED_TRACE(C.From);
        std::string Before, After;
        // The script and its read position live in the fixture, so a second route in one test has
        // to empty and rewind them. Otherwise the old steps would still be in the list.
        Input.Steps.clear();
        Input.Next = 0;
        Route(C.From, [&] {
            MoveTo(At(50 * Mil, 20 * Mil));
            Check([&] { Before = HandlerName(); });
            ShiftSpace();
            MoveTo(At(60 * Mil, 20 * Mil));
            Check([&] { After = HandlerName(); });
        });
        // A route never begins with a Start style: the saved "Line 45 Start" begins as its partner.
        EXPECT_EQ(Before, std::string(C.From) == "Line 45 Start" ? "Line 45 End" : C.From);
        EXPECT_EQ(After, std::string(C.From) == "Line 45 Start" ? "Line 45 End - Rounded Corner" : C.To);
    }
}

TEST_F(ManualRouter, BackspaceTakesBackOnlyTheLastStretch) {
    std::string Restarted;
    Coord RestartX = 0;
    Route("Any angle", [&] {
        ClickAt(At(100 * Mil, 0));
        ClickAt(At(100 * Mil, 100 * Mil));
        ClickAt(At(200 * Mil, 100 * Mil));
        // In this style each click commits one straight track, so the three clicks leave three
        // while the route goes on.
        Check([&] { EXPECT_EQ(BoardTracks().size(), 3u); });
        Press(platform::VK_BACK);
        MoveTo(At(150 * Mil, 150 * Mil));
        Check([&] {
            Restarted = HandlerName();
            RestartX = Router->GetCluster()->StartX;
        });
    });
    const std::vector<TTrack*> Tracks = BoardTracks();
    ASSERT_EQ(Tracks.size(), 2u);
    for (const TTrack* T : Tracks) {
        // The stretch taken back ran from X 100 to X 200, so a limit of 100 mil shows that it was
        // this one that went and not an earlier one.
        EXPECT_LE(std::max(T->X1, T->X2), C0 + 100 * Mil);
        EXPECT_EQ(T->Net, Net);
    }
    // The taken-back stretch is drawn again from its own start, in its own style.
    EXPECT_EQ(Restarted, "Any angle");
    // The third stretch began at (100, 100) mil, and the new cluster starts there rather than at
    // the pad.
    EXPECT_EQ(RestartX, C0 + 100 * Mil);
}

TEST_F(ManualRouter, LayerChangePlacesAViaOfTheDrillPair) {
    for (TLayer L = eMidLayer1; L <= eMidLayer4; ++L) Board->LayerStack->InsertLayer(L);
    // The expected via takes both its layers from this pair, so the route has to change between
    // exactly these two.
    Board->DrillPairs->Add(CreateDrillLayerPair(Board.get(), eMidLayer1, eMidLayer4));
    View->SetCurrentLayer(eMidLayer1);
    TLayer ViaStart = 0, ViaEnd = 0;
    bool HasVia = false;
    Route("Line 90 End", [&] {
        MoveTo(At(100 * Mil, 50 * Mil));
        // Queued, because a direct call would take effect before the router runs, and the route
        // would then begin on the fourth mid layer.
        Check([&] { View->SetCurrentLayer(eMidLayer4); });
        Press(platform::VK_MULTIPLY);
        MoveTo(At(120 * Mil, 60 * Mil));
        Check([&] {
            const TRouteCluster* C = Router->GetCluster();
            HasVia = C->Via != nullptr;
            // Leaves the probe before a missing via is read; the check after the route reports it.
            if (!HasVia) return;
            ViaStart = C->Via->StartLayer, ViaEnd = C->Via->EndLayer;
            // The via moves with the corner: the pointer went on from (100, 50) to (120, 60), and
            // a level first leg then turns at (120, 0).
            EXPECT_EQ(C->Via->X, C0 + 120 * Mil);  // at the corner of the 90-degree style
            EXPECT_EQ(C->Via->Y, C0);
            // The copper leading to the via stays on the layer where the route began.
            EXPECT_EQ(C->Items.front()->Layer, eMidLayer1);
        });
    });
    ASSERT_TRUE(HasVia);
    EXPECT_EQ(ViaStart, eMidLayer1);
    EXPECT_EQ(ViaEnd, eMidLayer4);
}

TEST_F(ManualRouter, AvoidModeStopsAtTheFirstCollisionAndAltOrIgnoreRunThrough) {
    TWallAt Wall;
    // The expected stop is this wall at 40 mil. The real obstacle at 45 mil only gives the router
    // something to ask about.
    Wall.WallX = C0 + 40 * Mil;
    InstallShoveServices(&Wall);
    // Something to collide with, so that the copy of the track finds obstacles.
    auto Obstacle = std::make_unique<TTrack>();
    Obstacle->X1 = Obstacle->X2 = C0 + 45 * Mil;
    Obstacle->Y1 = C0 - 50 * Mil, Obstacle->Y2 = C0 + 50 * Mil;
    Obstacle->Layer = eTopLayer;
    Board->AddNewPrimitive(std::move(Obstacle));
    GlobalSystemOptions->DoOnlineDRC = true;
    struct TCase {
        Byte Mode;
        Coord Expected;
    };
    for (const TCase& M : {TCase{omAvoid, C0 + 40 * Mil}, TCase{omIgnore, C0 + 100 * Mil}}) {
        SCOPED_TRACE(int(M.Mode));
        GlobalSystemOptions->InteractiveRouteMode = M.Mode;
        Input.Steps.clear();
        Input.Next = 0;
        // Neither mode expects 0, so a probe that did not run would fail.
        Coord EndX = 0;
        Route("Line 90 End", [&] {
            // The target is level with the start, since the wall stops level tracks only.
            MoveTo(At(100 * Mil, 0));
            Check([&] { EndX = static_cast<const TTrack*>(Router->GetCluster()->Items[0])->X2; });
        });
        EXPECT_EQ(EndX, M.Expected);
    }
}

TEST_F(ManualRouter, ClickCommitsWithThePartnerStyleAndFinishAnalysesTheNet) {
    Route("Line 45 End", [&] {
        ClickAt(At(100 * Mil, 30 * Mil));
        // The click commits the level 70 mil and leaves the diagonal open. With the partner style
        // the next stretch begins with that diagonal, so the path shown does not change.
        Check([&] { EXPECT_EQ(HandlerName(), "Line 45 Start"); });
        // From (70, 0) to (100, 30) is a pure diagonal, which a Start style puts wholly into its
        // first segment. This click therefore commits the second and last track.
        ClickAt(At(100 * Mil, 30 * Mil));
    });
    const std::vector<TTrack*> Tracks = BoardTracks();
    ASSERT_EQ(Tracks.size(), 2u);
    for (const TTrack* T : Tracks) EXPECT_EQ(T->Width, DefaultRouteWidth);
}

TEST_F(ManualRouter, RatsnestStartTakesTheLineEndAndCtrlSpaceStepsThroughTheLines) {
    // Three ratsnest lines of the net end at the pad; the click lands a pixel beside it.
    std::vector<Coord> FarX;
    // Each line has a different far X, so that one coordinate is enough to tell the lines apart.
    for (Coord DX : {200 * Mil, -150 * Mil, 80 * Mil}) {
        auto C = std::make_unique<TConnection>();
        C->X1 = C0 + DX, C->Y1 = C0 + 100 * Mil;
        // The pad is each line's second end here, yet the router's temporary connection is
        // expected to have the far end as its X2, so it must be turned to run from the start.
        C->X2 = C0, C->Y2 = C0;
        C->Layer1 = C->Layer2 = eTopLayer;
        C->Net = Net;
        ASSERT_NE(Board->AddNewPrimitive(std::move(C)), nullptr);
        FarX.push_back(C0 + DX);
    }
    std::vector<Coord> Seen;
    std::vector<Coord> Starts;
    auto Record = [&] {
        Check([&] {
            Seen.push_back(Router->GetTempConnection()->X2);
            Starts.push_back(Router->GetStartX());
        });
    };
    auto CtrlSpace = [&] {
        Input.Steps.push_back([this] {
            platform::PostKeyInput(Window, platform::WM_KEYDOWN, platform::VK_CONTROL);
            Key(platform::VK_SPACE);
            platform::PostKeyInput(Window, platform::WM_KEYUP, platform::VK_CONTROL);
        });
    };
    // Route always clicks exactly on the centre, so this test sets up and runs the router itself
    // to click beside it.
    TCurrentRoutingConstraints Scope(Board.get(), "", View);
    Router = std::make_unique<TManualRouter>(Board.get(), View);
    Start(At(Mil / 10, 0));
    ClickAt(At(Mil / 10, 0));
    MoveTo(At(20 * Mil, 20 * Mil));
    Record();
    for (int I = 0; I < 3; ++I) {
        CtrlSpace();
        // The pointer goes to a new place each time, 21, 22 and then 23 mil up, so every key press
        // is followed by a real move.
        MoveTo(At(20 * Mil, (21 + I) * Mil));
        Record();
    }
    Press(platform::VK_ESCAPE);
    Press(platform::VK_ESCAPE);
    Router->Execute();
    ASSERT_EQ(Seen.size(), 4u);
    for (Coord S : Starts) EXPECT_EQ(S, C0);  // exactly the line's end, not the click
    EXPECT_NE(Seen[0], Seen[1]);
    EXPECT_NE(Seen[1], Seen[2]);
    // In a fixed order of two lines the fourth record would match the second instead. Together
    // with the two checks above, this shows that all three lines were visited.
    EXPECT_EQ(Seen[3], Seen[0]);  // the last line leads back to the first
    for (Coord X : Seen) EXPECT_NE(std::find(FarX.begin(), FarX.end(), X), FarX.end());
}

TEST_F(ManualRouter, LayerKeyOnThePadGoesOnWithoutAViaUnlessThePointerLeftOrTheStyleHasAnArc) {
    for (TLayer L = 1; L <= eMultiLayer; ++L) View->SetLayerShown(L, true);
    struct TCase {
        const char* Style;
        Coord DX;
        bool Via;
    };
    // A via is expected at 11 mil but not at 5, so the limit lies between these offsets. The arc
    // style gets its via even at 5 mil.
    for (const TCase& C : {TCase{"Line 90 End", 5 * Mil, false}, TCase{"Line 90 End", 11 * Mil, true},
                           TCase{"Line 90 End With Arc", 5 * Mil, true}}) {
        SCOPED_TRACE(std::string(C.Style) + " " + std::to_string(C.DX));
        // The case before may have left the view on another layer.
        View->SetCurrentLayer(eTopLayer);
        Input.Steps.clear();
        Input.Next = 0;
        // Starts as the opposite of what is expected, so a probe that never ran cannot pass.
        bool HasVia = !C.Via;
        TLayer FirstLayer = 0;
        Route(C.Style, [&] {
            MoveTo(At(C.DX, 5 * Mil));
            Press(platform::VK_ADD);
            MoveTo(At(C.DX, 6 * Mil));
            Check([&] {
                HasVia = Router->GetCluster()->Via != nullptr;
                FirstLayer = Router->GetCluster()->Items.front()->Layer;
            });
        });
        EXPECT_EQ(HasVia, C.Via);
        // Without a via the whole first segment moves to the new layer; with one, the copper
        // before the via stays on top.
        EXPECT_EQ(FirstLayer, C.Via ? eTopLayer : eBottomLayer);
    }
}

TEST_F(ManualRouter, CommaAndPeriodStepTheSetbackWithinItsRange) {
    // A setback within the range cannot be -1, so a value never recorded shows up.
    Coord Low = -1, High = -1;
    TCurrentRoutingConstraints Scope(Board.get(), "", View);
    Router = std::make_unique<TManualRouter>(Board.get(), View);
    Start(At(0, 0));
    ClickAt(At(0, 0));
    // From 5000 units, half a mil, one step down has to end at exactly 0 and not below it.
    Check([] { CurrentRoutingConstraints->SetSetback(5000); });
    Press(188);
    Check([&] { Low = CurrentRoutingConstraints->GetSetback(); });
    Check([] { CurrentRoutingConstraints->SetSetback(995000); });
    Press(190);
    // The second press is made at the upper limit and must leave the setback there.
    Press(190);
    Check([&] { High = CurrentRoutingConstraints->GetSetback(); });
    Press(platform::VK_ESCAPE);
    Press(platform::VK_ESCAPE);
    Router->Execute();
    EXPECT_EQ(Low, 0);
    EXPECT_EQ(High, MaxRouteSetback);
}

TEST_F(ManualRouter, PlaceSplitPlaneRoutesOnlyOnACurrentPlaneLayer) {
    std::vector<std::string> Boxes;
    // Takes the place of the dialog, which would wait for a user, and answers 1. It holds a
    // reference to Boxes, so it is removed before the test returns.
    platform::SetMessagePresenter([&Boxes](const platform::TMessageRequest& R) -> std::optional<int> {
        Boxes.push_back(R.Text);
        return 1;
    });
    Press(platform::VK_ESCAPE);  // the start pick, when the router runs
    // The call returns true even when it refuses to route, so the message text is what tells the
    // outcomes apart.
    EXPECT_TRUE(RunPlaceSplitPlane(*Board, View, ""));
    Board->LayerStack->InsertLayer(eInternalPlane1);
    EXPECT_TRUE(RunPlaceSplitPlane(*Board, View, ""));
    EXPECT_EQ(Boxes, (std::vector<std::string>{"There are no internal planes defined in the layer stack",
                                               "Current layer is not an internal plane"}));
    // The Esc queued at the start is still unread, and the third call below uses it up to leave
    // the start pick.
    EXPECT_EQ(Input.Next, 0u);  // no route was started
    View->SetCurrentLayer(eInternalPlane1);
    EXPECT_TRUE(RunPlaceSplitPlane(*Board, View, ""));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Boxes.size(), 2u);
    platform::SetMessagePresenter(nullptr);
}

}  // namespace
