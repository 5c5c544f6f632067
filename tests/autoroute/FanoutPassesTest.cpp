/*
 * Runs the fan-out pass on small generated boards and checks the stubs it leaves: routed corners
 * from a pad to one via, then an unrouted rest to the far pin. Most tests build a board, run the
 * pass on a full map inside OnFullMap, recognise the stubs in the connections' traces, and
 * afterwards check the tracks and vias left on the board against the rules. Further checks cover
 * the choice of pads, shared vias, stopping, disabled stages, the stub's direction and the moving
 * of vias. The pass has to close the levels of alternates it opens, so the level is back at 0
 * after a run.
 */
#include "autoroute/FanoutPasses.h"

#include "GuideRunBoard.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/PassDispatcher.h"
#include "autoroute/PassParameters.h"
#include "autoroute/Traces.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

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
    // A corner's layer describes the segment that starts at it, and 0 means unrouted. The last
    // corner starts no segment, so its layer is not looked at.
    const Integer N = T.GetCornerCount();
    Integer Vias = 0;
    for (Integer I = 0; I < N; ++I) Vias += T.GetCorner(I)->Via ? 1 : 0;
    // Pad, via and far pin are the least a stub can have.
    if (Vias != 1 || N < 3) return false;
    // the pad end is the routed one
    const bool Forward = T.GetCorner(0)->Layer != 0;
    // A trace may run either way. With 4 corners starting at the pad, the via is corner 2,
    // segments 0 and 1 are routed and segment 2 is not. Starting at the far pin, the via is corner
    // 1 and the routing begins there.
    const Integer ViaAt = Forward ? N - 2 : 1;
    if (!T.GetCorner(ViaAt)->Via) return false;
    for (Integer I = 0; I + 1 < N; ++I) {
        const bool Routed = T.GetCorner(I)->Layer != 0;
        const bool Expected = Forward ? I < ViaAt : I >= ViaAt;
        if (Routed != Expected) return false;
    }
    // The pointers lead into the trace's own corners, so a stub is valid no longer than they are.
    // When the answer is false, Stub is left untouched.
    Stub.Pad = Forward ? T.GetCorner(0) : T.LastCorner();
    Stub.Via = T.GetCorner(ViaAt);
    return true;
}

class FanoutPassTest : public GuideRunBoard {
protected:
    // The connections whose trace is a fan-out stub, each checked against the rules.
    static std::vector<SmallInt> Stubs(TAutorouter& R) {
        std::vector<SmallInt> Found;
        // Connections are numbered from 1, so the last number is included.
        for (Integer I = 1; I <= R.RouterRun.ConnectionCount; ++I) {
            TTrace* T = GetConnection(I);
            TStub S;
            if (!ReadStub(*T, S)) continue;
            Found.push_back(SmallInt(I));
            // True means that the corners keep the rules. The trace is given both as the
            // connection's own and as the one to check, over all its corners.
            EXPECT_TRUE(R.CornerCheck.CheckTraceCornersForViolations(T, *T, 0, SmallInt(T->GetCornerCount() - 1)))
                << "connection " << I;
        }
        return Found;
    }
    // Every track and via the run left on the board breaks no rule; their number.
    Integer CheckBoardCopper() {
        Integer Copper = 0;
        // The top and bottom tracks and the vias are separate lists, and the loop counts as it
        // checks. Copper in other lists does not enter the number.
        for (TPrimitive* First : {Board->Tracks[eTopLayer], Board->Tracks[eBottomLayer], Board->Vias})
            for (TPrimitive* P = First; P; P = P->Next, ++Copper) EXPECT_TRUE(Check(P).empty());
        return Copper;
    }
};

TEST_F(FanoutPassTest, TheSmdGridsOuterPadsGetStubsEndingInViasJustBeyondTheirEdges) {
    gen::AddSMDGridComponent(*Board, 3, 3);
    std::vector<SmallInt> Fanned;
    OnFullMap([&](TAutorouter& R) {
        // Mode 2 fans out the signal pads, mode 1 the pads on plane nets.
        R.Parameters.Fanout.Rule = 2;
        TDispersionPass Pass(R);
        Pass.Run();
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
        EXPECT_EQ(R.FanoutStage, 0);
        EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
        Fanned = Stubs(R);
        for (SmallInt C : Fanned) {
            TStub S;
            // The answer can be ignored, because Stubs has already accepted this connection.
            ReadStub(*GetConnection(C), S);
            // the via lies beyond the pad's edge and near it
            const double Reach = std::hypot(double(S.Via->X) - S.Pad->X, double(S.Via->Y) - S.Pad->Y);
            EXPECT_GT(Reach, 12.5 * Mil + 25 * Mil) << C;
            EXPECT_LT(Reach, 250 * Mil) << C;
        }
    });
    // the eight pads round the hemmed-in centre pad
    EXPECT_EQ(Fanned.size(), 8u);
    // Eight vias and at least one track for each of them make 16.
    EXPECT_GE(CheckBoardCopper(), 16);
    // The vias are counted on the board once more, since the stubs above were read from the
    // router's traces before they became copper.
    Integer Vias = 0;
    for (TPrimitive* P = Board->Vias; P; P = P->Next) ++Vias;
    EXPECT_EQ(Vias, 8);
}

TEST_F(FanoutPassTest, TheStrategyPassFanOutSignalFansTheGridOutThroughTheDispatcher) {
    gen::AddSMDGridComponent(*Board, 3, 3);
    OnFullMap([&](TAutorouter& R) {
        // The dispatcher works from the stored pass parameters instead of values set on the
        // router, so these are brought to a known state first.
        SetPassParameterDefaults();
        ResetFanoutParameters();
        // the plane fan-out goes first and finds no plane pad; the signal fan-out does the work
        DispatchPass(R, "fan out SIGNAL");
        EXPECT_TRUE(R.FanoutDone);
        EXPECT_EQ(Stubs(R).size(), 8u);
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
    });
    EXPECT_GE(CheckBoardCopper(), 16);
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
        // Renaming is enough to turn a signal pad into a plane pad, as the nets then carry the
        // names used for the planes.
        for (const auto& [Name, Plane] : {std::pair{"G1", "GND"}, std::pair{"G2", "VCC"}}) {
            auto* N = static_cast<TNet*>(Board->FindNetByName(Name));
            ASSERT_NE(N, nullptr);
            N->SetName(Plane);
            N->ForEachChild([&](TPrimitive* P) {
                // The net also holds a test point that belongs to no component; the check for a
                // component leaves it out.
                if (P->ObjectId == ePadObject && P->Component) PlanePads.push_back(static_cast<TPad*>(P));
            });
        }
        // An ASSERT here, since a wrong list would make the sorting of stubs below meaningless.
        ASSERT_EQ(PlanePads.size(), 2u);
        OnFullMap([&](TAutorouter& R) {
            R.Parameters.Fanout.Rule = Case.Mode;
            // The switch overrules the mode: turned off, the pass fans out nothing even though the
            // mode asks for signal pads.
            R.Settings.HEURDISPERSE = Case.Switch;
            TDispersionPass Pass(R);
            Pass.Run();
            Integer Plane = 0, Signal = 0;
            for (SmallInt C : Stubs(R)) {
                TStub S;
                ReadStub(*GetConnection(C), S);
                // A stub is matched to its pad by position, as its corner is compared with the
                // pad's centre.
                const bool OnPlanePad = std::any_of(PlanePads.begin(), PlanePads.end(),
                                                    [&](TPad* P) { return P->X == S.Pad->X && P->Y == S.Pad->Y; });
                ++(OnPlanePad ? Plane : Signal);
            }
            // What counts is whether a kind of pad was fanned out at all, not how many were.
            EXPECT_EQ(Plane > 0, Case.PlanePadsFanned);
            EXPECT_EQ(Signal > 0, Case.SignalPadsFanned);
            EXPECT_EQ(R.Alternates.GetLevel(), 0);
        });
    }
}

// The via positions of the connections' routes, each once.
std::vector<std::pair<Integer, Integer>> ViaSites(TAutorouter& R) {
    std::vector<std::pair<Integer, Integer>> Sites;
    for (Integer I = 1; I <= R.RouterRun.ConnectionCount; ++I) {
        const TTrace* T = GetConnection(I);
        for (Integer C = 0; C < T->GetCornerCount(); ++C)
            if (T->GetCorner(C)->Via) Sites.emplace_back(T->GetCorner(C)->X, T->GetCorner(C)->Y);
    }
    std::sort(Sites.begin(), Sites.end());
    // std::unique drops equal neighbours, so the list has to be sorted first. A via shared by two
    // connections then counts once.
    Sites.erase(std::unique(Sites.begin(), Sites.end()), Sites.end());
    return Sites;
}

TEST_F(FanoutPassTest, ThePadsOtherConnectionsShareItsFanOutVia) {
    // pad 1 of a row of two gets a second test point on its left, so that two connections leave it
    const auto Build = [&] {
        Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        gen::AddSMDGridComponent(*Board, 1, 2);
        auto* Net = static_cast<TNet*>(Board->FindNetByName("G1"));
        auto* Second = new TPad;
        Second->SetName("TP2");
        // The point lies at x = -500 Mil, on the far side of pad 1 from the rest of the row, so
        // the net gets a third pin and pad 1 a second connection.
        Second->X = -500 * Mil, Second->Y = 0, Second->Layer = eTopLayer, Second->HoleSize = 0;
        Second->SetTopXSize(30 * Mil), Second->SetTopYSize(30 * Mil);
        Board->AddPrimitive(Second);
        Net->AddPrimitive(Second);
        return Net;
    };
    const struct {
        const char* Name;
        bool Prerouted;
    } Cases[] = {{"both connections fanned out at once", false}, {"a via the pad already leaves through", true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TNet* Net = Build();
        if (Case.Prerouted) {
            // a track from pad 1 down to a via of the net
            auto* V = new TVia;
            V->X = 0, V->Y = -150 * Mil;
            Board->AddPrimitive(V);
            Net->AddPrimitive(V);
            auto* T = new TTrack;
            T->X1 = 0, T->Y1 = 0, T->X2 = 0, T->Y2 = -150 * Mil, T->Width = 10 * Mil, T->Layer = eTopLayer;
            Board->AddPrimitive(T);
            Net->AddPrimitive(T);
        }
        OnFullMap([&](TAutorouter& R) {
            R.Parameters.Fanout.Rule = 2;
            // Taken before the pass, this shows the via that is already part of a route, for
            // comparison with the vias chosen afterwards.
            const auto Before = ViaSites(R);
            TDispersionPass Pass(R);
            Pass.Run();
            EXPECT_EQ(R.Alternates.GetLevel(), 0);
            // every connection of the two pads is a stub, and pad 1's two share their via
            const std::vector<SmallInt> Fanned = Stubs(R);
            // Two connections leave pad 1 and one leaves pad 2, which makes three stubs. With pad
            // 1's pair sharing, two via sites remain.
            EXPECT_EQ(Fanned.size(), 3u);
            std::vector<std::pair<Integer, Integer>> PadOneVias;
            for (SmallInt C : Fanned) {
                TStub S;
                ReadStub(*GetConnection(C), S);
                if (S.Pad->X == 0 && S.Pad->Y == 0) PadOneVias.emplace_back(S.Via->X, S.Via->Y);
            }
            // An ASSERT, because the next lines index both entries.
            ASSERT_EQ(PadOneVias.size(), 2u);
            EXPECT_EQ(PadOneVias[0], PadOneVias[1]);
            if (Case.Prerouted) {
                ASSERT_EQ(Before.size(), 1u);
                // The pass takes the via already there instead of adding a second one for the same
                // pad.
                EXPECT_EQ(PadOneVias[0], Before[0]);
            }
            EXPECT_EQ(ViaSites(R).size(), 2u);
        });
    }
}

TEST_F(FanoutPassTest, ALockedPadIsRefusedAndAStopEndsThePassAtItsNextPoll) {
    gen::AddSMDGridComponent(*Board, 3, 3);
    OnFullMap([&](TAutorouter& R) {
        R.Parameters.Fanout.Rule = 2;
        TDispersionPass Pass(R);
        std::vector<std::string> Said;
        Integer Clear = 0;
        // the stop arrives while the second pad is placed
        Pass.Diagnostic = [&](std::string_view Text) {
            Said.emplace_back(Text);
            // The message is compared word for word, so changing its text in the pass would keep
            // the stop from being requested here.
            if (Text == "NrDisperseShove: Pattern is clear" && ++Clear == 2) R.AbortFlags |= afStopRequested;
        };
        Pass.Run();
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
        const std::vector<SmallInt> Fanned = Stubs(R);
        // The stop is raised with the second placement, so that pad gets no stub and just the
        // first one's is left.
        ASSERT_EQ(Fanned.size(), 1u);
        // The stop request has to go, or it would still hold for the moves below.
        R.AbortFlags = 0;

        // the first pad's stub: moving its via is refused while the pad's connections carry
        // the lock mark, and the trace stays as it was
        const SmallInt C = Fanned[0];
        TTrace Copy;
        GetConnection(C)->CopyTo(Copy);
        Integer Via = 0;
        while (!Copy.GetCorner(Via)->Via) ++Via;
        // Emptied so that the message looked for below can stem from the refused move alone.
        Said.clear();
        R.Loop.Record(C)->Flags |= cmPushing;
        std::vector<TReservedVia> Reserved;
        // The move works inside a level that the caller has opened. It returns to that level
        // whether it succeeds or fails, hence the 1 in both checks.
        R.Alternates.BeginLevel();
        EXPECT_FALSE(Pass.NrDispersionMove(C, Copy, Via, Reserved, 1));
        EXPECT_NE(std::find(Said.begin(), Said.end(), "NrDispersionMove: Already part of recursion"), Said.end());
        EXPECT_EQ(R.Alternates.GetLevel(), 1);
        R.Loop.Record(C)->Flags &= ~cmPushing;
        // without the mark the pad is fanned out again, clear of the rules
        GetConnection(C)->CopyTo(Copy);
        EXPECT_TRUE(Pass.NrDispersionMove(C, Copy, Via, Reserved, 1));
        EXPECT_EQ(R.Alternates.GetLevel(), 1);
        TTrace Now;
        // The moved trace exists in the open level; the connection itself still has the old one,
        // so the result is read through Alternates.
        R.Alternates.GetTrace(C, Now);
        TStub S;
        EXPECT_TRUE(ReadStub(Now, S));
        EXPECT_TRUE(
            R.CornerCheck.CheckTraceCornersForViolations(GetConnection(C), Now, 0, SmallInt(Now.GetCornerCount() - 1)));
        // The test opened the level, so the test closes it.
        R.Alternates.CloseLevelsDownTo(0);
    });
}

TEST_F(FanoutPassTest, DisabledStagesAreSkipped) {
    const struct {
        const char* Name;
        bool Heuristic, Shove, Wave1, Wave2;
        bool Fanned;
    } Cases[] = {
        {"every stage disabled", true, true, true, true, false},
        {"only the wavefront stages", true, true, false, false, true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        gen::AddSMDGridComponent(*Board, 3, 3);
        OnFullMap([&](TAutorouter& R) {
            // F is a reference, so the settings reach the router's own parameters before the pass
            // is created.
            auto& F = R.Parameters.Fanout;
            F.Rule = 2;
            // True turns a stage off, so the second case leaves just the two wavefront stages at
            // work.
            F.HeuristicDisable = Case.Heuristic, F.ShoveDisable = Case.Shove;
            F.WavefrontDisable1 = Case.Wave1, F.WavefrontDisable2 = Case.Wave2;
            TDispersionPass Pass(R);
            std::vector<std::string> Said;
            Pass.Diagnostic = [&](std::string_view Text) { Said.emplace_back(Text); };
            Pass.Run();
            // the placement never ran
            EXPECT_EQ(std::count(Said.begin(), Said.end(), "NrDisperseShove: Pattern is clear"), 0);
            // The wavefront stages have to produce stubs by themselves; with all four stages off
            // none may appear.
            EXPECT_EQ(!Stubs(R).empty(), Case.Fanned);
            EXPECT_EQ(R.Alternates.GetLevel(), 0);
            EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
        });
        // The copper is looked at after OnFullMap returns, since the run puts its stubs on the
        // board at the end.
        EXPECT_EQ(CheckBoardCopper() > 0, Case.Fanned);
    }
}

TEST_F(FanoutPassTest, APadLeavesAlongItsShapeTowardItsFarEndInAStraightStub) {
    // The longer side of the pad decides the axis, even when the far end lies across it: the wide
    // pad leaves along x although its test point is north. A square pad has no longer side, so the
    // far end decides both axis and sign.
    const struct {
        const char* Name;
        Coord XSize, YSize;
        Coord FarX, FarY;  // the test point, from the pad
        bool Vertical;  // the stub runs along y
        Integer Sign;  // toward +y (+x) or -y (-x); 0 either way
    } Cases[] = {
        {"a wide pad", 60 * Mil, 20 * Mil, 0, 800 * Mil, false, 0},
        {"a tall pad", 20 * Mil, 60 * Mil, 0, 800 * Mil, true, 1},
        {"a tall pad with its far end beside it", 20 * Mil, 60 * Mil, 800 * Mil, 0, true, 0},
        {"a square pad, far end north", 40 * Mil, 40 * Mil, 0, 800 * Mil, true, 1},
        {"a square pad, far end south", 40 * Mil, 40 * Mil, 0, -800 * Mil, true, -1},
    };
    // The pad stands away from the origin, so a coordinate left at 0 would show up as an error.
    const Coord X = 1000 * Mil, Y = 1000 * Mil;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        auto* Part = new TComp;
        Part->X = X, Part->Y = Y, Part->Layer = eTopLayer;
        Part->Pattern.SetText("ONE");
        auto* Pad = new TPad;
        Pad->SetName("1");
        Pad->X = X, Pad->Y = Y, Pad->Layer = eTopLayer, Pad->HoleSize = 0;
        Pad->SetTopShape(PadShape::Rectangular), Pad->SetTopXSize(Case.XSize), Pad->SetTopYSize(Case.YSize);
        Part->AddPrimitive(Pad);
        Part->Designator->SetText("U1");
        Board->AddPrimitive(Part);
        auto* Net = new TNet;
        Net->SetName("S");
        Board->AddPrimitive(Net);
        Net->AddPrimitive(Pad);
        auto* Far = new TPad;
        Far->SetName("TP");
        Far->X = X + Case.FarX, Far->Y = Y + Case.FarY, Far->Layer = eTopLayer, Far->HoleSize = 0;
        Far->SetTopXSize(30 * Mil), Far->SetTopYSize(30 * Mil);
        Board->AddPrimitive(Far);
        Net->AddPrimitive(Far);
        OnFullMap([&](TAutorouter& R) {
            R.Parameters.Fanout.Rule = 2;
            TDispersionPass Pass(R);
            Pass.Run();
            const std::vector<SmallInt> Fanned = Stubs(R);
            ASSERT_EQ(Fanned.size(), 1u);
            TStub S;
            ReadStub(*GetConnection(Fanned[0]), S);
            const Integer DX = S.Via->X - S.Pad->X, DY = S.Via->Y - S.Pad->Y;
            // The offset across the expected axis has to be exactly 0; the offset along it just
            // must not be, and its sign matters where the case names one.
            EXPECT_EQ(Case.Vertical ? DX : DY, 0) << DX << " " << DY;
            const Integer Along = Case.Vertical ? DY : DX;
            EXPECT_NE(Along, 0);
            if (Case.Sign) {
                EXPECT_EQ(Along > 0 ? 1 : -1, Case.Sign);
            }
            // a straight stub: every corner from the pad to the via on their line
            const TTrace& T = *GetConnection(Fanned[0]);
            for (Integer I = 0; I < T.GetCornerCount(); ++I) {
                const TCorner& C = *T.GetCorner(I);
                if (C.Layer == 0 && !C.Via) continue;  // the far pin (or the pad, at the trace's end)
                EXPECT_EQ(Case.Vertical ? C.X : C.Y, Case.Vertical ? S.Pad->X : S.Pad->Y) << I;
            }
        });
    }
}

TEST_F(FanoutPassTest, ACollidingViaOfAnotherNetIsMovedOnlyWhileTheRecursionAllowsIt) {
    for (const Integer Recursion : {0, 1}) {
        SCOPED_TRACE(Recursion);
        Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        gen::AddSMDGridComponent(*Board, 3, 3);
        OnFullMap([&](TAutorouter& R) {
            R.Parameters.Fanout.Rule = 2;
            R.Parameters.Fanout.Recursion = Recursion;
            TDispersionPass Pass(R);
            Integer Moves = 0;
            // The comparison binds tighter than the addition, so each matching message adds 1. The
            // text must be equal as a whole, so the longer NrDispersionMove messages are not
            // counted.
            Pass.Diagnostic = [&](std::string_view Text) { Moves += Text == "NrDispersion"; };
            Pass.Run();
            // a via site too near another net's via makes that pad fan out again elsewhere
            EXPECT_EQ(Moves > 0, Recursion > 0);
            // Eight stubs are expected with either setting: without recursion the pass has to find
            // sites that need no other via moved.
            EXPECT_EQ(Stubs(R).size(), 8u);
            EXPECT_EQ(R.Alternates.GetLevel(), 0);
        });
        EXPECT_GE(CheckBoardCopper(), 16);
    }
}

}  // namespace
}  // namespace trazelle::test
