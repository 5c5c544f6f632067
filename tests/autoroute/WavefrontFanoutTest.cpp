/*
 * Runs the wavefront fan-out from one pad and checks the trace it leaves: a stub ending in a via,
 * a whole route, or nothing. Each test places its pads, then FanOut sets the costs, opens a level
 * of alternates, makes the call and hands the result to the test's own check. The check runs while
 * the level is open, because the tentative route is read from there. Afterwards the level is
 * closed and the routing map must still be sound.
 */
#include "autoroute/WavefrontFanout.h"

#include "GuideRunBoard.h"
#include "TraceShape.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/CostTable.h"
#include "autoroute/DirectionCosts.h"
#include "autoroute/Traces.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"

#include <functional>
#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class WavefrontFanoutTest : public GuideRunBoard {
protected:
    static constexpr Coord X0 = 1000 * Mil, Y0 = 1000 * Mil;
    // A net A of two top-layer pads, the second Length to the right of the first, and a net B
    // whose pads at two far corners leave room round them.
    void TwoPinNet(Coord Length) {
        // The pad's name is chosen by comparing x with the first pad's, so the two pads of a net
        // must differ in x or both would be called 1.
        const auto Net = [&](const char* Name, Coord XA, Coord YA, Coord XB, Coord YB) {
            auto* N = new TNet;
            N->SetName(Name);
            Board->AddPrimitive(N);
            for (const auto& [X, Y] : {std::pair{XA, YA}, std::pair{XB, YB}}) {
                auto* P = new TPad;
                P->SetName(X == XA ? "1" : "2");
                P->X = X, P->Y = Y, P->Layer = eTopLayer, P->HoleSize = 0;
                P->SetTopShape(PadShape::Rectangular), P->SetTopXSize(40 * Mil), P->SetTopYSize(40 * Mil);
                Board->AddPrimitive(P);
                N->AddPrimitive(P);
            }
        };
        Net("A", X0, Y0, X0 + Length, Y0);
        Net("B", X0 - 800 * Mil, Y0 - 800 * Mil, X0 + Length + 800 * Mil, Y0 + 800 * Mil);
    }
    // Finds the connection by its net's name, so the tests do not depend on the order in which
    // connections are numbered. Numbers start at 1, which is also the answer when no net A has a
    // connection.
    static SmallInt ConnectionA() {
        for (Integer I = 1; I <= CurrentRouterRun()->ConnectionCount; ++I)
            if (GetConnection(I)->Net && GetConnection(I)->Net->GetName() == "A") return SmallInt(I);
        return 1;
    }
    // Fans out net A's pad at X0 inside level 1.
    void FanOut(const std::function<void(TAutorouter&, bool, const TTrace&)>& Check,
                const std::function<void(TAutorouter&)>& Prepare = {}) {
        OnFullMap([&](TAutorouter& R) {
            TCostTable::Assign(R.Parameters.FanoutCosts, R.Parameters.CurrentCosts);
            // Set after the fan-out costs are taken over, which could otherwise replace it.
            // Prepare runs later still, so a test can put in its own number.
            R.Parameters.CurrentCosts.Iterations = 4;
            // the edge costs as the fan-out pass prices them
            ASSERT_TRUE(SetupLayerDirectionCosts(R.Geometry.Layers, R.Parameters.CurrentCosts,
                                                 R.Geometry.Grids.RoutingPitch, R.DirectionCosts, nullptr));
            ASSERT_TRUE(ApplyLayerDirectionsToMap(*R.Map, R.DirectionCosts));
            if (Prepare) Prepare(R);
            TTrace* Committed = GetConnection(ConnectionA());
            TTrace Trace;
            Committed->CopyTo(Trace);
            // The fan-out is meant to start at the pad at X0, but the stored connection may run
            // the other way. Only the working copy is turned round; the committed trace stays as
            // it is.
            if (Trace.GetCorner(0)->X != X0) Trace.Reverse();
            R.Alternates.BeginLevel();
            const bool Routed = WavefrontFanOut(R, *Committed, Trace, 500 * Mil);
            // Whether or not it finds a route, the call must close the levels it opened and leave
            // the caller's one open.
            EXPECT_EQ(R.Alternates.GetLevel(), 1);
            Check(R, Routed, Trace);
            R.Alternates.CloseLevelsDownTo(0);
            EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
        });
    }
};

// The far pin is 1500 mil away and the reach passed to the fan-out is 500 mil, so a way to another
// layer is what the search can find.
TEST_F(WavefrontFanoutTest, ASearchThatMeetsAWayToAnotherLayerGivesAStubEndingInAVia) {
    TwoPinNet(1500 * Mil);
    FanOut([](TAutorouter& R, bool Routed, const TTrace& T) {
        ASSERT_TRUE(Routed);
        // pad, track on the pad's layer, the via, then one unrouted segment to the far pin
        const Integer N = T.GetCornerCount();
        // The shortest result has three corners: the pad, the via and the far pin. The via is
        // therefore the last but one corner, and its layer 0 marks the unrouted rest.
        ASSERT_GE(N, 3);
        EXPECT_EQ(T.GetCorner(0)->X, X0);
        EXPECT_TRUE(T.GetCorner(N - 2)->Via);
        EXPECT_EQ(T.GetCorner(N - 2)->Layer, 0);
        for (Integer I = 0; I + 2 < N; ++I) {
            EXPECT_EQ(T.GetCorner(I)->Layer, eTopLayer) << I;
            EXPECT_EQ(T.GetCorner(I)->Via, nullptr) << I;
        }
        EXPECT_EQ(T.LastCorner()->X, X0 + 1500 * Mil);
        // the stub is the connection's tentative route, clear of the rules, and stays near the pad
        TTrace Tentative;
        R.Alternates.GetTrace(ConnectionA(), Tentative);
        EXPECT_TRUE(Tentative.SameAs(T));
        EXPECT_TRUE(R.CornerCheck.CheckTraceCornersForViolations(GetConnection(ConnectionA()), T, 0, SmallInt(N - 1)));
        // The via may lie 20 mil further right than the 500 mil reach.
        EXPECT_LE(T.GetCorner(N - 2)->X, X0 + 520 * Mil);
    });
}

// With centres 70 mil apart and pads 40 mil wide, the gap between the pads is 70 - 20 - 20 = 30
// mil. The trace must then reach the pin on one layer, without a via.
TEST_F(WavefrontFanoutTest, AFarPinWithinReachOnThePadsLayerIsRoutedWhole) {
    TwoPinNet(70 * Mil);
    FanOut([](TAutorouter&, bool Routed, const TTrace& T) {
        ASSERT_TRUE(Routed);
        EXPECT_TRUE(T.IsFullyRouted());
        for (Integer I = 0; I < T.GetCornerCount(); ++I) EXPECT_EQ(T.GetCorner(I)->Via, nullptr);
    });
}

TEST_F(WavefrontFanoutTest, WithoutSearchesOrFromAMultiLayerPadNothingIsRouted) {
    const struct {
        const char* Name;
        std::function<void(TBoard&)> Build;
        SmallInt Iterations;
    } Cases[] = {
        {"no searches", [this](TBoard&) { TwoPinNet(1500 * Mil); }, 0},
        {"a multi-layer pad", [](TBoard& B) { gen::AddCrossingPair(B, X0 - 1000 * Mil, Y0 - 1000 * Mil); }, 4},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Each case gets a new board, so no pads are left from the one before. The rules went with
        // the old board and have to be added again before the case builds its nets.
        Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        Case.Build(*Board);
        FanOut(
            [](TAutorouter& R, bool Routed, const TTrace&) {
                EXPECT_FALSE(Routed);
                TTrace Tentative;
                // With nothing routed in the level, asking for the tentative trace gives the
                // committed one, so equality shows that no route was entered.
                R.Alternates.GetTrace(ConnectionA(), Tentative);
                EXPECT_TRUE(Tentative.SameAs(*GetConnection(ConnectionA())));
            },
            [&](TAutorouter& R) { R.Parameters.CurrentCosts.Iterations = Case.Iterations; });
    }
}

}  // namespace
}  // namespace trazelle::test
