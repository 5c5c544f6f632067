// The memory passes on the triangulated map of a Guide run over the small parts of the memory
// fixture: the detour round a pin in the way, the jog of pins nearly in line, the U between
// neighbouring pads, the candidates refused, the switches and the stop request.
#include "autoroute/MemoryPasses.h"

#include "GuideRunBoard.h"
#include "MemoryPassBoard.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Traces.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Clock.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;
using memory::AddMemoryFixture;

using TPoints = std::vector<std::array<Integer, 2>>;

class MemoryPassesTest : public GuideRunBoard {
protected:
    // Runs the check once, on the triangulated map of a Guide run.
    void OnFullMap(const std::function<void(TAutorouter&)>& Check) {
        bool Full = false;
        Guide([&](TAutorouter& R) {
            if (!R.Map || !R.Map->Triangulated || Full) return;
            Full = true;
            Check(R);
        });
        EXPECT_TRUE(Full);
    }
    static TTrace* Route(const std::string& NetName) {
        for (Integer I = 1; I <= CurrentRouterRun()->ConnectionCount; ++I)
            if (GetConnection(I)->Net && GetConnection(I)->Net->GetName() == NetName) return GetConnection(I);
        ADD_FAILURE() << "no connection of " << NetName;
        return nullptr;
    }
    static bool Routed(const std::string& NetName) {
        const TTrace* T = Route(NetName);
        return T && T->IsFullyRouted();
    }
    // The corners in mil, from the end lower (or further left) on.
    static TPoints PointsOf(const TTrace& T) {
        TPoints P;
        for (Integer I = 0; I < T.GetCornerCount(); ++I)
            P.push_back({T.GetCorner(I)->X / memory::Mil, T.GetCorner(I)->Y / memory::Mil});
        if (!P.empty() && P.back() < P.front()) std::reverse(P.begin(), P.end());
        return P;
    }
    // Every segment of the trace on the layer.
    static bool AllOnLayer(const TTrace& T, Integer Layer) {
        for (Integer I = 0; I + 1 < T.GetCornerCount(); ++I)
            if (T.GetCorner(I)->Layer != Layer) return false;
        return true;
    }
    static bool RunsUpward(const TTrace& T) { return T.GetCorner(0)->Y < T.LastCorner()->Y; }
    // Runs the check on a fixture without routes, once with 45-degree routing and once without.
    void WithBothCornerStyles(const std::function<void(TAutorouter&, bool Diagonal)>& Check) {
        for (const bool Diagonal : {true, false}) {
            SCOPED_TRACE(Diagonal ? "45 degrees" : "right angles");
            Board = std::make_unique<TBoard>();
            gen::AddRouterRules(*Board);
            AddMemoryFixture(*Board);
            OnFullMap([&](TAutorouter& R) {
                R.Parameters.Allow45 = Diagonal;
                Check(R, Diagonal);
            });
        }
    }
};

TEST_F(MemoryPassesTest, ThePureMemoryPassDetoursRoundTheOnePinInTheWayOnTheLayerAlongTheColumn) {
    WithBothCornerStyles([&](TAutorouter& R, bool Diagonal) {
        TMemoryPass(R).Run();
        EXPECT_EQ(R.PassProgress, 50);
        const TTrace& T = *Route("Detour");
        ASSERT_TRUE(T.IsFullyRouted());
        EXPECT_TRUE(AllOnLayer(T, eBottomLayer));
        // the pin of the start's part stays on the route's left
        const Integer Line = RunsUpward(T) ? 1045 : 955;
        if (Diagonal)
            EXPECT_EQ(PointsOf(T),
                      (TPoints{{1000, 1000}, {1000, 1077}, {Line, 1122}, {Line, 1277}, {1000, 1322}, {1000, 1400}}));
        else if (RunsUpward(T))
            // on the positive side the jogs lie a grid step further from the pin
            EXPECT_EQ(PointsOf(T),
                      (TPoints{{1000, 1000}, {1000, 1099}, {Line, 1099}, {Line, 1301}, {1000, 1301}, {1000, 1400}}));
        else
            EXPECT_EQ(PointsOf(T),
                      (TPoints{{1000, 1000}, {1000, 1100}, {Line, 1100}, {Line, 1300}, {1000, 1300}, {1000, 1400}}));
        // two pins in the way, pins out of line and pins with nothing between stay for later
        for (const char* Left : {"Blocked", "Jog", "Apart", "Adjacent"}) EXPECT_FALSE(Routed(Left)) << Left;
    });
}

TEST_F(MemoryPassesTest, TheNearMemoryPassJogsBetweenPinsOffsetByLessThanTheirPitch) {
    WithBothCornerStyles([&](TAutorouter& R, bool Diagonal) {
        TNearMemoryPass(R).Run();
        EXPECT_EQ(R.PassProgress, 100);
        const TTrace& Jog = *Route("Jog");
        ASSERT_TRUE(Jog.IsFullyRouted());
        EXPECT_TRUE(AllOnLayer(Jog, eBottomLayer));
        EXPECT_EQ(PointsOf(Jog), Diagonal ? (TPoints{{2000, 1000}, {2000, 1275}, {2050, 1325}, {2050, 1600}})
                                          : (TPoints{{2000, 1000}, {2000, 1300}, {2050, 1300}, {2050, 1600}}));
        // pins in line without a pin between them: straight, on the only layer of their pads
        const TTrace& Adjacent = *Route("Adjacent");
        ASSERT_TRUE(Adjacent.IsFullyRouted());
        const TPoints Straight = PointsOf(Adjacent);
        EXPECT_EQ(Straight.front(), (std::array<Integer, 2>{3200, 1000}));
        EXPECT_EQ(Straight.back(), (std::array<Integer, 2>{3250, 1000}));
        for (const auto& P : Straight) EXPECT_EQ(P[1], 1000);
        EXPECT_TRUE(AllOnLayer(Adjacent, eTopLayer));
        // a pin in the way is gone round
        EXPECT_TRUE(Routed("Detour"));
        // an offset beyond the pitch, and a second pin in the way, are left
        EXPECT_FALSE(Routed("Apart"));
        EXPECT_FALSE(Routed("Blocked"));
    });
}

TEST_F(MemoryPassesTest, TheAdjacentMemoryPassJoinsNeighbouringPadsOfOnePartByAUTowardItsCentre) {
    AddMemoryFixture(*Board);
    OnFullMap([&](TAutorouter& R) {
        TAdjacentMemoryPass(R).Run();
        EXPECT_EQ(R.PassProgress, 50);
        const TTrace& T = *Route("Adjacent");
        ASSERT_TRUE(T.IsFullyRouted());
        EXPECT_TRUE(AllOnLayer(T, eTopLayer));
        // the pads' top edge (30 mil above them) plus the clearance and half the width
        EXPECT_EQ(PointsOf(T), (TPoints{{3200, 1000}, {3200, 1045}, {3250, 1045}, {3250, 1000}}));
        // pads two pitches apart, through-hole pads and pads of two parts are left
        for (const char* Left : {"Around", "Detour", "Jog"}) EXPECT_FALSE(Routed(Left)) << Left;
    });
}

TEST_F(MemoryPassesTest, APlaneNetIsLeftByThePureAndNearPassesButJoinedByTheAdjacentPass) {
    gen::AddTwoPlanes(*Board);
    // a column of three surface pads, the outer two in the plane net, and two neighbours in it
    TComp* P1 = memory::AddPart(*Board, "P1", {{1000, 1000}, {1000, 1100}, {1000, 1200}}, false);
    memory::Join(*Board, "GND", {{P1, "1"}, {P1, "3"}});
    TComp* P2 = memory::AddPart(*Board, "P2", {{1500, 1000}, {1550, 1000}, {1500, 1200}, {1550, 1200}}, false);
    memory::Join(*Board, "VCC", {{P2, "1"}, {P2, "2"}});
    OnFullMap([&](TAutorouter& R) {
        ASSERT_EQ(GetPlaneNetKind(Route("GND")->Net), 4);
        TMemoryPass(R).Run();
        TNearMemoryPass(R).Run();
        EXPECT_FALSE(Routed("GND"));
        EXPECT_FALSE(Routed("VCC"));
        TAdjacentMemoryPass(R).Run();
        EXPECT_TRUE(Routed("VCC"));
    });
}

TEST_F(MemoryPassesTest, ACandidateWhoseShapeViolatesAClearanceIsRefusedAndTheBoardKeepsItsCopper) {
    AddMemoryFixture(*Board);
    // pads beside the middle pin, clear of the straight line but on both detour lines
    memory::AddLoosePad(*Board, 1060, 1200, 20);
    memory::AddLoosePad(*Board, 940, 1200, 20);
    // a routed track elsewhere, which the run must give back as it was
    auto* Track = new TTrack;
    Track->Layer = eTopLayer, Track->Width = 10 * memory::Mil;
    Track->X1 = 500 * memory::Mil, Track->Y1 = 2000 * memory::Mil;
    Track->X2 = 900 * memory::Mil, Track->Y2 = 2000 * memory::Mil;
    Board->AddPrimitive(Track);
    OnFullMap([&](TAutorouter& R) {
        TMemoryPass(R).Run();
        TNearMemoryPass(R).Run();
        EXPECT_FALSE(Routed("Detour"));
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
    });
    // no copper of the refused net reached the board, and the track is as it was
    Integer Kept = 0, Refused = 0;
    Board->ForEachTrack([&](TPrimitive* P) {
        const auto* T = static_cast<TTrack*>(P);
        if (T->Net && T->Net->GetName() == "Detour") ++Refused;
        if (T == Track && T->X1 == 500 * memory::Mil && T->X2 == 900 * memory::Mil && T->Layer == eTopLayer) ++Kept;
    });
    EXPECT_EQ(Refused, 0);
    EXPECT_EQ(Kept, 1);
}

TEST_F(MemoryPassesTest, SwitchesAndConnectionMarksKeepThePassesOff) {
    AddMemoryFixture(*Board);
    OnFullMap([&](TAutorouter& R) {
        const struct {
            const char* Name;
            std::function<void(bool On)> Set;
            std::function<void()> Pass;
            const char* Net;
        } Cases[] = {
            {"PUREMEMORY 2", [&](bool On) { R.Settings.PUREMEMORY = On ? PassSwitchOff : 1; },
             [&] { TMemoryPass(R).Run(); }, "Detour"},
            {"NEARMEMORY 2", [&](bool On) { R.Settings.NEARMEMORY = On ? PassSwitchOff : 1; },
             [&] { TNearMemoryPass(R).Run(); }, "Jog"},
            {"HEURDISPERSE 2", [&](bool On) { R.Settings.HEURDISPERSE = On ? PassSwitchOff : 1; },
             [&] { TAdjacentMemoryPass(R).Run(); }, "Adjacent"},
            {"ADJACENTDISABLE", [&](bool On) { R.Parameters.Fanout.AdjacentDisable = On; },
             [&] { TAdjacentMemoryPass(R).Run(); }, "Adjacent"},
            {"more than half routed",
             [&](bool On) {
                 R.CountRoutedConnections();
                 if (On) R.RoutedCount = R.TotalConnections / 2 + 1;
             },
             [&] { TNearMemoryPass(R).Run(); }, "Jog"},
            {"excluded from routing",
             [&](bool On) { Route("Jog")->TraceFlags = On ? Word(Route("Jog")->TraceFlags | tfExcluded) : 0; },
             [&] { TNearMemoryPass(R).Run(); }, "Jog"},
            {"a held corner", [&](bool On) { Route("Jog")->GetCorner(0)->Flags = On ? cfHeld : 0; },
             [&] { TNearMemoryPass(R).Run(); }, "Jog"},
        };
        for (const auto& Case : Cases) {
            Case.Set(true);
            Case.Pass();
            EXPECT_FALSE(Routed(Case.Net)) << Case.Name;
            Case.Set(false);
        }
        // with the switches back, the same passes route
        TMemoryPass(R).Run();
        TNearMemoryPass(R).Run();
        for (const char* Net : {"Detour", "Jog", "Adjacent"}) EXPECT_TRUE(Routed(Net)) << Net;
    });
}

TEST_F(MemoryPassesTest, AStopRequestEndsThePassAtItsNextPoll) {
    AddMemoryFixture(*Board);
    OnFullMap([&](TAutorouter& R) {
        platform::ScopedFakeClock Clock(1000000);
        std::vector<Integer> Progress;
        const auto RoutedNow = [] {
            Integer N = 0;
            for (Integer I = 1; I <= CurrentRouterRun()->ConnectionCount; ++I) N += GetConnection(I)->IsFullyRouted();
            return N;
        };
        // every poll reaches the host's messages; the first route brings the stop
        RouterHostHooks().ProcessMessages = [&] {
            Clock.Advance(1000);
            Progress.push_back(R.PassProgress);
            if (RoutedNow() > 0) RequestRouterStop();
        };
        R.LastPollTick = 0;
        TNearMemoryPass(R).Run();
        RouterHostHooks().ProcessMessages = nullptr;
        EXPECT_EQ(RoutedNow(), 1);
        ASSERT_FALSE(Progress.empty());
        EXPECT_TRUE(std::is_sorted(Progress.begin(), Progress.end()));
        EXPECT_GE(Progress.front(), 50);
        EXPECT_LT(R.PassProgress, 100);
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
        R.AbortFlags = 0;
    });
}

}  // namespace
}  // namespace trazelle::test
