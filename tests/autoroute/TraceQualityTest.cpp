#include "autoroute/TraceQuality.h"

#include "RouterBoard.h"
#include "autoroute/ClearanceProbes.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"
#include "model/board/LayerStack.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

struct C {
    Integer X, Y;
    Byte Layer = 0;
    bool Via = false;
};

class TraceQualityTest : public RouterBoard {
protected:
    TraceQualityTest() {
        Run.Board = Board.get();
        InitConnections();
        ViaTemplate->StartLayer = eTopLayer, ViaTemplate->EndLayer = eBottomLayer;
        // the length of a move, whatever its layer
        Quality.StepCost = [](Integer X0, Integer Y0, Integer X1, Integer Y1, Integer) {
            return static_cast<Integer>(std::lround(std::hypot(double(X1) - X0, double(Y1) - Y0)));
        };
        Quality.MinimumGrid = Mil;
    }
    ~TraceQualityTest() override { ClearConnections(); }

    void Fill(TTrace& T, const std::vector<C>& Corners) const {
        T.SetCornerCount(static_cast<Integer>(Corners.size()));
        for (std::size_t I = 0; I < Corners.size(); ++I) {
            TCorner& K = *T.GetCorner(static_cast<Integer>(I));
            K.SetX(Corners[I].X);
            K.SetY(Corners[I].Y);
            K.SetLayer(Corners[I].Layer);
            K.SetWidth(10 * Mil);
            K.SetVia(Corners[I].Via ? ViaTemplate.get() : nullptr);
        }
    }
    // A pin of the pad, as the board import makes one.
    TZeltaPin* PinOf(TPad* Pad) {
        auto P = std::make_unique<TZeltaPin>();
        P->BoardObject = Pad;
        Pad->RouterLink = static_cast<TZeltaPrimitive*>(P.get());
        Pins.push_back(std::move(P));
        return Pins.back().get();
    }
    // A component of surface pads at the points, each with a connection of its net.
    TComp* Part(const std::vector<std::pair<Coord, Coord>>& At, TNet* Net) {
        auto* Comp = new TComp;
        for (auto [X, Y] : At) {
            auto* P = new TPad;
            P->X = X, P->Y = Y, P->Layer = eTopLayer, P->HoleSize = 0, P->Net = Net;
            for (auto& S : P->StackXSize) S = 20 * Mil;
            for (auto& S : P->StackYSize) S = 20 * Mil;
            Comp->AddPrimitive(P);
        }
        Board->AddPrimitive(Comp);
        Comp->ForEachChild([&](TPrimitive* P) {
            TTrace* T = GetConnection(NewConnection());
            T->Net = Net;
            PinOf(static_cast<TPad*>(P))->Connections.push_back(T);
        });
        return Comp;
    }
    static std::vector<TPad*> PadsOf(const std::vector<TDispersionInfo>& Items) {
        std::vector<TPad*> V;
        for (const auto& I : Items) V.push_back(I.Pad);
        return V;
    }

    TRouterRun Run;
    TRouterRunScope Scope{Run};
    std::unique_ptr<TVia> ViaTemplate = std::make_unique<TVia>();
    std::vector<std::unique_ptr<TZeltaPin>> Pins;
    TTraceQuality Quality;
};

TEST_F(TraceQualityTest, CornerScores) {
    const struct {
        const char* Name;
        std::vector<C> Corners;
        Integer Score;
    } Cases[] = {
        {"+y then +x", {{0, 0, 1}, {0, 10, 1}, {10, 10}}, 0},
        {"+y then -x", {{0, 0, 1}, {0, 10, 1}, {-10, 10}}, 1000},
        {"+x then +y", {{0, 0, 1}, {10, 0, 1}, {10, 10}}, 1000},
        {"+x then -y", {{0, 0, 1}, {10, 0, 1}, {10, -10}}, 1000},
        {"straight on", {{0, 0, 1}, {10, 0, 1}, {20, 0}}, 0},
        {"45-degree bend", {{0, 0, 1}, {10, 0, 1}, {20, 10}}, 0},
        {"reversal", {{0, 0, 1}, {10, 0, 1}, {5, 0}}, 100000},
        {"acute turn", {{0, 0, 1}, {10, 0, 1}, {0, 10}}, 100000},
        {"off the eight directions", {{0, 0, 1}, {10, 3}}, 10000},
        // the segment leaving the via is not measured, and the turn after it has no previous direction
        {"a via ends the run of turns", {{0, 0, 1}, {0, 10, 2, true}, {-10, 10, 2}, {-10, 0}}, 3},
        {"an unrouted segment, counted once", {{0, 0, 0}, {10, 0, 1}, {10, 10, 0}, {20, 10}}, 100},
        {"no segment", {{0, 0}}, 0},
    };
    for (const auto& K : Cases) {
        TTrace T;
        Fill(T, K.Corners);
        EXPECT_EQ(TraceCornerScore(T), K.Score) << K.Name;
    }
}

TEST_F(TraceQualityTest, WorseByCornersThenExitsThenLength) {
    // a detour of 45-degree bends: no corner score, but longer than the straight run
    TTrace Detour;
    Fill(Detour, {{0, 0, 1}, {100, 0, 1}, {150, 50, 1}, {250, 50, 1}, {300, 0, 1}, {400, 0}});
    Quality.SaveTraceQuality(Detour);
    EXPECT_FALSE(Quality.TraceQualityWorse(Detour));

    // fewer corners and shorter, but one more via: worse
    TTrace WithVia;
    Fill(WithVia, {{0, 0, 1}, {200, 0, 2, true}, {400, 0}});
    EXPECT_TRUE(Quality.TraceQualityWorse(WithVia));

    // the same corner score: the length decides
    TTrace Straight;
    Fill(Straight, {{0, 0, 1}, {400, 0}});
    EXPECT_FALSE(Quality.TraceQualityWorse(Straight));
    Quality.SaveTraceQuality(Straight);
    EXPECT_TRUE(Quality.TraceQualityWorse(Detour));

    // a lower corner score wins whatever the length
    TTrace Turn, LongStraight;
    Fill(Turn, {{0, 0, 1}, {10, 0, 1}, {10, 10}});
    Quality.SaveTraceQuality(Turn);
    Fill(LongStraight, {{0, 0, 1}, {5000, 0}});
    EXPECT_FALSE(Quality.TraceQualityWorse(LongStraight));
}

TEST_F(TraceQualityTest, OffGridInnerViasLengthenTheScore) {
    Quality.PreferredViaGrid = 40;
    Quality.ViaGrid = 20;
    TTrace T;
    Fill(T, {{5, 0, 1, true}, {100, 0, 2, true}, {110, 7, 1}, {205, 7, 1, true}});
    // 95 + the diagonal (10, 7) rounded to 12 + 95; the end vias do not count, the inner one is
    // on the grid
    EXPECT_DOUBLE_EQ(Quality.TraceLengthScore(T), 95 + 12 + 95 + 0);
    T.GetCorner(2)->SetVia(ViaTemplate.get());
    EXPECT_DOUBLE_EQ(Quality.TraceLengthScore(T), 95 + 12 + 95 + 2 * 20 + 2 * 20);
    Quality.PreferredViaGrid = 0;
    EXPECT_DOUBLE_EQ(Quality.TraceLengthScore(T), 95 + 12 + 95);
}

TEST_F(TraceQualityTest, ExitPenaltyOfAWidePad) {
    TNet* A = AddNet("A");
    // 100 by 20 mil: it prefers to be left east or west
    TPad* Wide = Pad(A, 0, 0, "1", eTopLayer, 20);
    for (auto& S : Wide->StackXSize) S = 100 * Mil;
    TTrace T;
    T.StartPin = PinOf(Wide);

    Fill(T, {{0, 0, 1}, {200 * Mil, 0, 1}, {200 * Mil, 100 * Mil}});
    EXPECT_EQ(Quality.PadExitPenalty(T), 0);
    // across the short side
    Fill(T, {{0, 0, 1}, {0, 200 * Mil}});
    EXPECT_EQ(Quality.PadExitPenalty(T), 5000000);
    // a first corner still on the pad: how deep it and the next one reach in
    Fill(T, {{0, 0, 1}, {10 * Mil, 0, 1}, {30 * Mil, 0, 1}, {30 * Mil, 100 * Mil}});
    const Integer Depth1 = PadExitOverlapSteps(*Wide, 1, 10 * Mil, 0, 100000, Mil);
    const Integer Depth2 = PadExitOverlapSteps(*Wide, 1, 30 * Mil, 0, 100000, Mil);
    EXPECT_EQ(Depth1, (10 + 50 - 10) + (10 + 10));
    EXPECT_EQ(Depth2, (10 + 50 - 30) + (10 + 10));
    EXPECT_EQ(Quality.PadExitPenalty(T), Depth1 + Depth2);
    // off the pad's copper nothing reaches in
    EXPECT_EQ(PadExitOverlapSteps(*Wide, 1, 0, 100 * Mil, 100000, Mil), 0);

    // no copper on the first layer
    Fill(T, {{0, 0, 32}, {200 * Mil, 0}});
    EXPECT_EQ(Quality.PadExitPenalty(T), 20000000);
    // a start from a via or without a pin costs nothing
    Fill(T, {{0, 0, 1, true}, {0, 200 * Mil}});
    EXPECT_EQ(Quality.PadExitPenalty(T), 0);
    Fill(T, {{0, 0, 1}, {0, 200 * Mil}});
    T.StartPin = nullptr;
    EXPECT_EQ(Quality.PadExitPenalty(T), 0);

    // the end is measured as the reversed trace leaves it, without reversing the trace
    T.EndPin = PinOf(Wide);
    Fill(T, {{0, 300 * Mil, 1}, {0, 200 * Mil, 1}, {0, 0}});
    EXPECT_EQ(Quality.PadExitPenalty(T, 1), 5000000);
    EXPECT_EQ(T.GetCorner(0)->Y, 300 * Mil);
    Quality.SaveTraceQuality(T);
    EXPECT_EQ(Quality.SavedEndExit, 5000000);
    Fill(T, {{300 * Mil, 0, 1}, {200 * Mil, 0, 1}, {0, 0}});
    EXPECT_FALSE(Quality.TraceQualityWorse(T));
}

TEST_F(TraceQualityTest, TheViaStraightenerUsesTheMeasures) {
    TClearanceProbes Probes;
    TCornerCheck Check(Probes);
    TAlternateDatabase Store;
    TViaStraightener Straightener(Probes, Check, Store);
    Straightener.UseQuality(Quality);
    TTrace Straight, Turn;
    Fill(Straight, {{0, 0, 1}, {400, 0}});
    Fill(Turn, {{0, 0, 1}, {10, 0, 1}, {10, 10}});
    Straightener.SaveQuality(Straight);
    EXPECT_TRUE(Straightener.QualityWorse(Turn));
    EXPECT_FALSE(Straightener.QualityWorse(Straight));
}

TEST_F(TraceQualityTest, FanoutOrderByComponentKeyThenDistanceFromTheCentre) {
    TNet* Sig = AddNet("SIG");
    // three pads 100 mil apart (key 1000000 - 3) and two pads 50 mil apart (key 500000 - 2)
    TComp* Wide = Part({{0, 0}, {100 * Mil, 0}, {200 * Mil, 0}}, Sig);
    TComp* Close = Part({{1000 * Mil, 0}, {1050 * Mil, 0}}, Sig);
    std::vector<TDispersionInfo> Items;
    BuildFanoutItems(*Board, 2, 2, Items);
    ASSERT_EQ(Items.size(), 5u);
    const std::vector<TPad*> Order = PadsOf(Items);
    // the close part first, its two pads in either order (equally far from its centre)
    EXPECT_EQ(Order[0]->Component, Close);
    EXPECT_EQ(Order[1]->Component, Close);
    EXPECT_NE(Order[0], Order[1]);
    // then the wide one's middle pad, then its outer ones
    EXPECT_EQ(Order[2]->Component, Wide);
    EXPECT_EQ(Order[2]->X, 100 * Mil);
    EXPECT_EQ((std::set<Coord>{Order[3]->X, Order[4]->X}), (std::set<Coord>{0, 200 * Mil}));
    for (const auto& I : Items) EXPECT_EQ(I.Layer, eTopLayer);
}

TEST_F(TraceQualityTest, FanoutPadsByModeAndNet) {
    TNet* Sig = AddNet("SIG");
    TNet* Gnd = AddNet("GND");
    Board->LayerStack->GetPlane(eInternalPlane1)->SetNetName("GND");
    ASSERT_EQ(GetPlaneNetKind(Gnd), 4);
    TComp* Signal = Part({{0, 0}}, Sig);
    TComp* Plane = Part({{500 * Mil, 0}}, Gnd);
    const auto Listed = [&](Byte Mode, Integer Layers) {
        std::vector<TDispersionInfo> Items;
        BuildFanoutItems(*Board, Mode, Layers, Items);
        std::set<TComp*> Parts;
        for (const auto& I : Items) Parts.insert(I.Pad->Component);
        return Parts;
    };
    EXPECT_EQ(Listed(1, 2), std::set<TComp*>{Plane});
    EXPECT_EQ(Listed(2, 2), std::set<TComp*>{Signal});
    // any other mode: signal nets when more than two layers route
    EXPECT_EQ(Listed(0, 2), std::set<TComp*>{});
    EXPECT_EQ(Listed(0, 4), std::set<TComp*>{Signal});

    // an excluded connection does not count, nor does a pad on an inner layer or outside a part
    TPad* Pad = nullptr;
    Signal->ForEachChild([&](TPrimitive* P) { Pad = static_cast<TPad*>(P); });
    GetPadPin(Pad)->Connections.front()->TraceFlags |= tfExcluded;
    EXPECT_FALSE(IsFanoutPad(*Pad, 2, 2));
    GetPadPin(Pad)->Connections.front()->TraceFlags &= ~tfExcluded;
    EXPECT_TRUE(IsFanoutPad(*Pad, 2, 2));
    Pad->Layer = eMidLayer1;
    EXPECT_FALSE(IsFanoutPad(*Pad, 2, 2));
    Pad->Layer = eTopLayer;
    TPad* Free = this->Pad(Sig, 0, 900 * Mil);
    PinOf(Free)->Connections.push_back(GetPadPin(Pad)->Connections.front());
    EXPECT_FALSE(IsFanoutPad(*Free, 2, 2));
}

}  // namespace
}  // namespace trazelle::test
