/*
 * Checks which gap the router keeps between two objects, how its scratch primitives are lent out,
 * and which objects it hands to the rule check. Each test sets up clearance rules and copper on
 * the fixture's board. GetDefaultClearance then reads the rules and leaves its findings in the
 * current TRouterRun, so tests that ask for gaps call it first. Router objects reach the rules
 * through the board object they stand for, and board objects are known to the router through
 * RouterLink.
 */
#include "autoroute/RouterClearance.h"

#include "autoroute/RouterRun.h"
#include "autoroute/Traces.h"
#include "rules/RuleChoice.h"
#include "tests/rules/RuleCheckBoard.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// Holds a run made current for the length of a test. Run is declared before Scope, so it exists
// before the scope refers to it and outlives it.
class RouterClearanceTest : public RuleCheckTest {
protected:
    RouterClearanceTest() {
        Run.Board = Board.get();
        Hot = Net("HOT");
        Cold = Net("COLD");
    }
    // The destructor body runs before the members are destroyed, so the scratch primitives are
    // freed while Run, its scope and the board still exist.
    ~RouterClearanceTest() override { FreeScratchPrimitives(); }

    bool Holds(const std::vector<TPrimitive*>& List, const TPrimitive* P) {
        // Compares pointers, so a different object with the same geometry doesn't count.
        return std::find(List.begin(), List.end(), P) != List.end();
    }

    TRouterRun Run;
    TRouterRunScope Scope{Run};
    TNet* Hot = nullptr;
    TNet* Cold = nullptr;
};

TEST_F(RouterClearanceTest, OneClearanceRuleGivesEveryPairItsGap) {
    Clearance(12 * Mil);
    // a rule of another kind that singles out a net changes nothing
    Rule(2, "InNet('HOT')");
    // Has to come before the other questions, as it also sets SingleClearanceRule in the run.
    EXPECT_EQ(GetDefaultClearance(*Board), 12 * Mil);
    EXPECT_TRUE(Run.SingleClearanceRule);
    TPad* P = FreePad("1", 0, 0, eMultiLayer, Hot);
    TTrack* T = Track(0, 0, 1000000, 0, Cold);
    EXPECT_EQ(GetClearance(P, T), 12 * Mil);
    EXPECT_EQ(GetClearance(P, nullptr), 12 * Mil);
    EXPECT_EQ(GetLargestClearanceFor(*P), 12 * Mil);
}

TEST_F(RouterClearanceTest, TwoRulesGiveThePairItsDominantGap) {
    Clearance(25 * Mil, "InNet('HOT')", "InNet('COLD')");
    Clearance(10 * Mil);
    // The 25 mil rule covers only pairs of HOT with COLD, so the default comes from the 10 mil
    // rule that covers every pair.
    EXPECT_EQ(GetDefaultClearance(*Board), 10 * Mil);
    EXPECT_FALSE(Run.SingleClearanceRule);
    TPad* HotPad = FreePad("1", 0, 0, eMultiLayer, Hot);
    TTrack* ColdTrack = Track(0, 0, 1000000, 0, Cold);
    TVia* ColdVia = Via(500000, 500000, Cold);
    EXPECT_EQ(GetClearance(HotPad, ColdTrack), 25 * Mil);
    EXPECT_EQ(GetClearance(ColdTrack, HotPad), 25 * Mil);
    EXPECT_EQ(GetClearance(ColdVia, ColdTrack), 10 * Mil);
    // With one object missing the scoped rule can't match, and the general gap answers.
    EXPECT_EQ(GetClearance(nullptr, ColdTrack), 10 * Mil);
    EXPECT_EQ(GetLargestClearanceFor(*HotPad), 25 * Mil);
    EXPECT_EQ(GetLargestClearanceFor(*ColdVia), 25 * Mil);  // a second scope selects it
    // WARM is in neither scope of the 25 mil rule, so no partner could require more than 10 mil of
    // this via.
    EXPECT_EQ(GetLargestClearanceFor(*Via(0, 0, Net("WARM"))), 10 * Mil);

    // router primitives answer through their board objects
    TZeltaPin Pin;
    Pin.BoardObject = HotPad;
    TZeltaObstacle Obstacle;
    Obstacle.BoardObject = ColdVia;
    TSpareVia Spare;
    EXPECT_EQ(GetRouterPrimitivesClearance(&Pin, &Obstacle), 25 * Mil);
    EXPECT_EQ(GetRouterToBoardClearance(&Obstacle, ColdTrack), 10 * Mil);
    // A spare via has no board object, so this pair gets 10 mil although the pin is on HOT.
    EXPECT_EQ(GetRouterPrimitivesClearance(&Spare, &Pin), 10 * Mil);
    EXPECT_EQ(GetZeltaPrimitiveNet(&Pin), Hot);
    EXPECT_EQ(GetZeltaPrimitiveNet(&Spare), nullptr);
    EXPECT_EQ(GetZeltaPrimitiveNet(nullptr), nullptr);
    TTrace Trace;
    Trace.Net = Cold;
    // A trace answers with its own Net field, as it has no board object to ask.
    EXPECT_EQ(GetZeltaPrimitiveNet(&Trace), Cold);
    EXPECT_EQ(RouterPrimitiveBoardObject(&Trace), nullptr);
}

TEST_F(RouterClearanceTest, SeveralRulesForEveryPairAnswerTheLargestAndKeepTheLast) {
    Clearance(15 * Mil);
    Clearance(8 * Mil);
    Clearance(30 * Mil, "InNet('HOT')");
    // the pitch is built on the widest gap that covers every pair; the run's default gap is
    // the last such rule's
    EXPECT_EQ(GetDefaultClearance(*Board), 15 * Mil);
    // The return value is the larger of 15 and 8, while the run keeps the 8 mil of the later rule.
    // The 30 mil rule enters neither, being limited to HOT.
    EXPECT_EQ(Run.DefaultClearance, 8 * Mil);
    EXPECT_EQ(GetClearance(nullptr, nullptr), 8 * Mil);
}

TEST_F(RouterClearanceTest, ScratchPrimitivesAreHandedOutTwoOfAKind) {
    EXPECT_EQ(AcquireScratchPrimitive(skTrack, 0, 0, 1, Hot, 10, 0), nullptr);  // none made yet
    CreateScratchPrimitives();
    TPrimitive* A = AcquireScratchPrimitive(skTrack, 0, 0, 1, Hot, 10, 0);
    TPrimitive* B = AcquireScratchPrimitive(skTrack, 5, 5, 0, Cold, 20, 5);
    ASSERT_TRUE(A && B);
    EXPECT_NE(A, B);
    // Both tracks are out, so a third request gets null; callers must be ready for that and
    // release what they take.
    EXPECT_EQ(AcquireScratchPrimitive(skTrack, 0, 0, 1, Hot, 10, 0), nullptr);
    auto* TB = dynamic_cast<TTrack*>(B);
    ASSERT_NE(TB, nullptr);
    // B was requested with layer 0, which becomes the multi-layer.
    EXPECT_EQ(TB->Layer, eMultiLayer);
    EXPECT_EQ(TB->X2, 20);
    EXPECT_EQ(TB->Net, Cold);
    EXPECT_EQ(TB->Board, Board.get());

    // a component's pad is never taken for a scratch object
    TComp* C = Component("U1", "SO8", 1, Hot);
    ReleaseScratchPrimitive(PadOf(*C, "1"));
    ReleaseScratchPrimitive(nullptr);
    // Still null: releasing a component's pad or a null pointer frees no track.
    EXPECT_EQ(AcquireScratchPrimitive(skTrack, 0, 0, 1, Hot, 10, 0), nullptr);
    ReleaseScratchPrimitive(A);
    // A is the only free track, so the same object comes back, set up anew.
    EXPECT_EQ(AcquireScratchPrimitive(skTrack, 1, 1, 1, Hot, 10, 0), A);

    auto* Pad = dynamic_cast<TPad*>(AcquireScratchPrimitive(skPad, 7, 8, 2, Hot));
    ASSERT_NE(Pad, nullptr);
    EXPECT_EQ(Pad->X, 7);
    EXPECT_EQ(Pad->Layer, 2);
    auto* V = dynamic_cast<TVia*>(AcquireScratchPrimitive(skVia, 3, 4, 0, nullptr));
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->Y, 4);
    // Kinds 5 and 1 get null even though the scratch primitives have been created.
    EXPECT_EQ(AcquireScratchPrimitive(5, 0, 0, 1, Hot), nullptr);
    EXPECT_EQ(AcquireScratchPrimitive(1, 0, 0, 1, Hot), nullptr);
}

TEST_F(RouterClearanceTest, SameNetPadWithinTheDefaultGap) {
    Clearance(10 * Mil);
    // Called for its effect on the run; the pad check compares with the default gap stored there.
    GetDefaultClearance(*Board);
    FreePad("1", 0, 0, eMultiLayer, Hot);
    TVia* Near = Via(0, 600000, Hot);  // 5 mil edge to edge from the pad
    TVia* Far = Via(0, 2000000, Hot);
    // Same place as Near, so only the net can make the difference.
    TVia* Other = Via(0, 600000, Cold);
    EXPECT_FALSE(HasNoCloseSameNetPad(*Near));
    EXPECT_TRUE(HasNoCloseSameNetPad(*Far));
    EXPECT_TRUE(HasNoCloseSameNetPad(*Other));
}

TEST_F(RouterClearanceTest, CandidatesAreTheRouterObjectsAndTheOpenAlternatives) {
    Clearance(10 * Mil);
    TTrack* Probe = Track(0, 0, 1000000, 0, Hot);
    TTrack* Known = Track(0, 180000, 1000000, 180000, Cold);
    TTrack* Replaced = Track(0, -150000, 1000000, -150000, Cold);
    // Gets no RouterLink, so it is left out although it lies closer to the probe than Known.
    TTrack* Unknown = Track(0, 150000, 1000000, 150000, Cold);
    TTrack* FarAway = Track(0, 9000000, 1000000, 9000000, Cold);
    TZeltaObstacle KnownObstacle, FarObstacle;
    TTrace Committed;
    // With this flag the committed route's track is passed over, and the shadow tracks of the open
    // alternative stand in for it.
    Committed.Flags = 1;  // a tentative alternative of its connection is open
    Known->RouterLink = static_cast<TZeltaPrimitive*>(&KnownObstacle);
    FarAway->RouterLink = static_cast<TZeltaPrimitive*>(&FarObstacle);
    Replaced->RouterLink = static_cast<TZeltaPrimitive*>(&Committed);
    (void)Unknown;

    InitConnections();
    TTrace Alternative;
    Alternative.Net = Cold;
    Alternative.SetCornerCount(2);
    Alternative.GetCorner(0)->SetX(0), Alternative.GetCorner(0)->SetY(-120000), Alternative.GetCorner(0)->SetLayer(1);
    // Corner 0 carries the layer and width of the segment that leads to corner 1, so two corners
    // give one shadow track.
    Alternative.GetCorner(0)->SetWidth(100000);
    Alternative.GetCorner(1)->SetX(1000000), Alternative.GetCorner(1)->SetY(-120000);
    std::vector<TTrack*> Shadows;
    Alternative.CollectShadowTracks(Shadows);
    ASSERT_EQ(Shadows.size(), 1u);
    Run.OpenAlternatives.push_back(&Alternative);

    std::vector<TPrimitive*> List;
    CollectRuleCandidates(*Probe, 0, List);
    EXPECT_TRUE(Holds(List, Known));
    EXPECT_TRUE(Holds(List, Shadows[0]));
    EXPECT_FALSE(Holds(List, Replaced));
    EXPECT_FALSE(Holds(List, Unknown));
    EXPECT_FALSE(Holds(List, FarAway));

    // the check sees the known track 8 mil off the probe and the alternative's shadow 2 mil off
    // it, not the replaced track nor the one the router does not know
    TRuleKindSet Kinds{};
    Kinds[0] = true;
    TRuleViolationReport Report(Kinds);
    // Well above the two violations expected, so the limit can't hide one too many.
    Report.SetViolationLimit(100);
    CheckObjectForRouter(Probe, &Report, true);
    std::vector<TPrimitive*> Partners;
    for (const TViolation* V : Report.GetViolations(0))
        Partners.push_back(V->Primitive1 == Probe ? V->Primitive2 : V->Primitive1);
    EXPECT_EQ(Partners.size(), 2u);
    EXPECT_TRUE(Holds(Partners, Known));
    EXPECT_TRUE(Holds(Partners, Shadows[0]));
    // emptied first when asked
    CheckObjectForRouter(Probe, &Report, true);
    // Two after a repeated check, not four: the third argument empties the report first.
    EXPECT_EQ(Report.GetViolations(0).size(), 2u);
    // A null object or a null report has to be accepted without a crash.
    CheckObjectForRouter(nullptr, &Report, true);
    CheckObjectForRouter(Probe, nullptr, true);
    ClearConnections();
}

}  // namespace
}  // namespace trazelle::test
