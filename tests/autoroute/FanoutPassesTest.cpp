#include "autoroute/FanoutPasses.h"

#include "GuideRunBoard.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/Traces.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// A fan-out stub as the pass leaves it: routed corners from the pad to the one via, then one
// unrouted segment to the far pin.
struct TStub {
    const TCorner* Pad = nullptr;
    const TCorner* Via = nullptr;
};

bool ReadStub(const TTrace& T, TStub& Stub) {
    TTrace R;
    T.CopyTo(R);
    const TZeltaPrimitive* Start = R.StartPin;
    if (!Start || Start->Kind != rkPin || !static_cast<const TZeltaPin*>(Start)->GetPad()->Component) R.Reverse();
    const Integer N = T.GetCornerCount();
    Integer Vias = 0;
    for (Integer I = 0; I < N; ++I) Vias += T.GetCorner(I)->Via ? 1 : 0;
    if (Vias != 1 || N < 3) return false;
    // the pad end is the routed one
    const bool Forward = T.GetCorner(0)->Layer != 0;
    const Integer ViaAt = Forward ? N - 2 : 1;
    if (!T.GetCorner(ViaAt)->Via) return false;
    for (Integer I = 0; I + 1 < N; ++I) {
        const bool Routed = T.GetCorner(I)->Layer != 0;
        const bool Expected = Forward ? I < ViaAt : I >= ViaAt;
        if (Routed != Expected) return false;
    }
    Stub.Pad = Forward ? T.GetCorner(0) : T.LastCorner();
    Stub.Via = T.GetCorner(ViaAt);
    return true;
}

class FanoutPassTest : public GuideRunBoard {
protected:
    // Runs the check on the triangulated map of a Guide run.
    void OnFullMap(const std::function<void(TAutorouter&)>& Check) {
        bool Full = false;
        Guide([&](TAutorouter& R) {
            if (!R.Map || !R.Map->Triangulated || Full) return;
            Full = true;
            Check(R);
        });
        EXPECT_TRUE(Full);
    }
    // The connections whose trace is a fan-out stub, each checked against the rules.
    static std::vector<SmallInt> Stubs(TAutorouter& R) {
        std::vector<SmallInt> Found;
        for (Integer I = 1; I <= R.RouterRun.ConnectionCount; ++I) {
            TTrace* T = GetConnection(I);
            TStub S;
            if (!ReadStub(*T, S)) continue;
            Found.push_back(SmallInt(I));
            EXPECT_TRUE(R.CornerCheck.CheckTraceCornersForViolations(T, *T, 0, SmallInt(T->GetCornerCount() - 1)))
                << "connection " << I;
        }
        return Found;
    }
    // Every track and via the run left on the board breaks no rule; their number.
    Integer CheckBoardCopper() {
        Integer Copper = 0;
        for (TPrimitive* First : {Board->Tracks[eTopLayer], Board->Tracks[eBottomLayer], Board->Vias})
            for (TPrimitive* P = First; P; P = P->Next, ++Copper) EXPECT_TRUE(Check(P).empty());
        return Copper;
    }
};

TEST_F(FanoutPassTest, TheSmdGridsOuterPadsGetStubsEndingInViasJustBeyondTheirEdges) {
    gen::AddSMDGridComponent(*Board, 3, 3);
    std::vector<SmallInt> Fanned;
    OnFullMap([&](TAutorouter& R) {
        R.Parameters.Fanout.Rule = 2;
        TDispersionPass Pass(R);
        Pass.Run();
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
        EXPECT_EQ(R.FanoutStage, 0);
        EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
        Fanned = Stubs(R);
        for (SmallInt C : Fanned) {
            TStub S;
            ReadStub(*GetConnection(C), S);
            // the via lies beyond the pad's edge and near it
            const double Reach = std::hypot(double(S.Via->X) - S.Pad->X, double(S.Via->Y) - S.Pad->Y);
            EXPECT_GT(Reach, 12.5 * Mil + 25 * Mil) << C;
            EXPECT_LT(Reach, 250 * Mil) << C;
        }
    });
    // the eight pads round the hemmed-in centre pad
    EXPECT_EQ(Fanned.size(), 8u);
    EXPECT_GE(CheckBoardCopper(), 16);
    Integer Vias = 0;
    for (TPrimitive* P = Board->Vias; P; P = P->Next) ++Vias;
    EXPECT_EQ(Vias, 8);
}

TEST_F(FanoutPassTest, TheModeListsPlanePadsOrSignalPadsAndTheSwitchTurnsThePassOff) {
    const struct {
        const char* Name;
        Byte Mode;
        Byte Switch;
        bool PlanePadsFanned, SignalPadsFanned;
    } Cases[] = {
        {"to the planes", 1, 1, true, false},
        {"signal", 2, 1, false, true},
        {"turned off", 2, PassSwitchOff, false, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // a new board each time: a run leaves its stubs on the board as copper
        Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        gen::AddTwoPlanes(*Board);
        gen::AddSMDGridComponent(*Board, 1, 4);
        // the nets of pads 1 and 2 become the planes' nets
        std::vector<TPad*> PlanePads;
        for (const auto& [Name, Plane] : {std::pair{"G1", "GND"}, std::pair{"G2", "VCC"}}) {
            auto* N = static_cast<TNet*>(Board->FindNetByName(Name));
            ASSERT_NE(N, nullptr);
            N->SetName(Plane);
            N->ForEachChild([&](TPrimitive* P) {
                if (P->ObjectId == ePadObject && P->Component) PlanePads.push_back(static_cast<TPad*>(P));
            });
        }
        ASSERT_EQ(PlanePads.size(), 2u);
        OnFullMap([&](TAutorouter& R) {
            R.Parameters.Fanout.Rule = Case.Mode;
            R.Settings.HEURDISPERSE = Case.Switch;
            TDispersionPass Pass(R);
            Pass.Run();
            Integer Plane = 0, Signal = 0;
            for (SmallInt C : Stubs(R)) {
                TStub S;
                ReadStub(*GetConnection(C), S);
                const bool OnPlanePad = std::any_of(PlanePads.begin(), PlanePads.end(),
                                                    [&](TPad* P) { return P->X == S.Pad->X && P->Y == S.Pad->Y; });
                ++(OnPlanePad ? Plane : Signal);
            }
            EXPECT_EQ(Plane > 0, Case.PlanePadsFanned);
            EXPECT_EQ(Signal > 0, Case.SignalPadsFanned);
            EXPECT_EQ(R.Alternates.GetLevel(), 0);
        });
    }
}

}  // namespace
}  // namespace trazelle::test
