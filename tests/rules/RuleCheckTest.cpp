// Rule choice by priority and scope, the object check, and the clearance, unconnected-pin,
// short-circuit and broken-net judgements on small boards.
#include "geometry/PairDistance.h"
#include "model/primitives/Polyobj.h"
#include "query/QueryRuns.h"
#include "rules/ClearanceRules.h"
#include "rules/NetRules.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "rules/RuleScopes.h"
#include "services/rules/PrimitiveOverlap.h"
#include "services/rules/RoomOutlineServices.h"
#include "services/rules/RuleChoice.h"
#include "setup/preferences/SystemOptions.h"
#include "tests/rules/RuleCheckBoard.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <typeinfo>

namespace trazelle::test {
namespace {

// ---- rule choice ------------------------------------------------------------------------------

TEST_F(RuleCheckTest, TheFirstMatchingEnabledRuleGovernsAnObject) {
    TNet* Gnd = Net("GND");
    TNet* Sig = Net("SIG");
    TTrack* G = Track(0, 0, 100 * Mil, 0, Gnd);
    TTrack* S = Track(0, 50 * Mil, 100 * Mil, 50 * Mil, Sig);
    TRule* Disabled = Rule(16, "All");
    Disabled->SetRuleEnabled(false);
    TRule* ForGnd = Rule(16, "InNet('GND')");
    TRule* Rest = Rule(16, "All");
    EXPECT_EQ(GetDominantUnaryRule(*G, 16), ForGnd);
    EXPECT_EQ(GetDominantUnaryRule(*S, 16), Rest);
    EXPECT_EQ(GetDominantUnaryRule(*ForGnd, 16), nullptr);  // rules are never governed
    // The applicable rules list the dominant one last and skip the disabled one only by scope.
    const std::vector<TRule*> All = GetApplicableRules(*Gnd, nullptr, 16);
    ASSERT_EQ(All.size(), 3u);
    EXPECT_EQ(All.back(), Disabled);  // applies as if enabled
    EXPECT_TRUE(GetApplicableRules(*G, nullptr, 0).empty());  // a pair kind without a second object
}

// The values the lower layers ask of the governing rules come from the dominant rule of each
// kind; without a rule of the kind there is no answer.
TEST_F(RuleCheckTest, TheGoverningRulesAnswerTheirValues) {
    TNet* Gnd = Net("GND");
    TTrack* G = Track(0, 0, 100 * Mil, 0, Gnd);
    TRuleChoiceServices& Choice = RuleChoiceServices();
    EXPECT_FALSE(Choice.SolderMaskExpansion(*G).has_value());
    Rule<TPowerPlaneClearanceRule>(12)->Value = 21 * Mil;
    Rule<TSolderMaskExpansionRule>(13)->Value = 3 * Mil;
    Rule<TPasteMaskExpansionRule>(14, "InNet('GND')")->Value = -2 * Mil;
    Rule<TMaxMinWidthConstraint>(2)->MinLimit = 7 * Mil;
    Rule<TRoutingTopologyRule>(7)->Topology = 3;
    auto* Via = Rule<TRoutingViaStyleRule>(11);
    Via->Width = 45 * Mil, Via->HoleWidth = 20 * Mil;
    EXPECT_FALSE(Choice.RoutingPriority(*G).has_value());
    Rule<TRoutingPriorityRule>(8, "InNet('GND')")->RoutingPriority = 60;
    auto* Poly = Rule<TPolygonConnectStyleRule>(20);
    Poly->ConnectStyle = csDirect, Poly->ReliefEntries = 2;
    EXPECT_EQ(Choice.PowerPlaneClearance(*G), 21 * Mil);
    EXPECT_EQ(Choice.SolderMaskExpansion(*G), 3 * Mil);
    EXPECT_EQ(Choice.PasteMaskExpansion(*G), -2 * Mil);
    EXPECT_EQ(Choice.MinimumWidth(*G), 7 * Mil);
    EXPECT_EQ(Choice.RoutingTopology(*G), 3);
    EXPECT_EQ(Choice.PreferredViaSize(*G), 45 * Mil);
    EXPECT_EQ(Choice.PreferredViaHoleSize(*G), 20 * Mil);
    EXPECT_EQ(Choice.RoutingPriority(*G), 60);
    ASSERT_TRUE(Choice.PolygonConnect(*G).has_value());
    EXPECT_EQ(Choice.PolygonConnect(*G)->ConnectStyle, csDirect);
    EXPECT_EQ(Choice.PolygonConnect(*G)->ReliefEntries, 2);
}

// The room drawer reads a room rule's outline through the rules unit.
TEST_F(RuleCheckTest, ARoomAnswersItsOutlineToTheDrawer) {
    auto* Room = Rule<TConfinementConstraint>(22);
    Room->SetName("Room1");
    Room->SetRectangle(0, 0, 100 * Mil, 50 * Mil);
    TRoomOutline Out;
    ASSERT_TRUE(RoomOutlineServices().GetRoomOutline(*Room, Out));
    EXPECT_EQ(Out.Count, 4);
    EXPECT_EQ(Out.Name, "Room1");
    EXPECT_EQ(Out.Layer, eTopLayer);
    EXPECT_EQ(Out.Segments[Out.Count].Vx, Out.Segments[0].Vx);  // closed
    EXPECT_FALSE(RoomOutlineServices().GetRoomOutline(*Clearance(10 * Mil), Out));
}

TEST_F(RuleCheckTest, APairRuleMatchesThePairInEitherOrder) {
    TNet* Gnd = Net("GND");
    TNet* Sig = Net("SIG");
    TTrack* G = Track(0, 0, 100 * Mil, 0, Gnd);
    TTrack* S = Track(0, 50 * Mil, 100 * Mil, 50 * Mil, Sig);
    TTrack* Free = Track(0, 80 * Mil, 100 * Mil, 80 * Mil);
    TRule* GndSig = Clearance(20 * Mil, "InNet('GND')", "InNet('SIG')");
    TRule* Default = Clearance(10 * Mil);
    EXPECT_EQ(GetDominantBinaryRule(*G, *S, 0), GndSig);
    EXPECT_EQ(GetDominantBinaryRule(*S, *G, 0), GndSig);
    EXPECT_EQ(GetDominantBinaryRule(*G, *Free, 0), Default);
    // A rule refuses a pair its net scope does not accept.
    Default->NetScope = nsSameNet;
    EXPECT_EQ(GetDominantBinaryRule(*G, *Free, 0), nullptr);
    GndSig->SetRuleEnabled(false);
    EXPECT_EQ(GetDominantBinaryRule(*S, *G, 0), nullptr);
}

TEST_F(RuleCheckTest, AScopeThatDoesNotCompileLeavesOnlyItsRuleOut) {
    TNet* Gnd = Net("GND");
    TTrack* G = Track(0, 0, 100 * Mil, 0, Gnd);
    TRule* Broken = Rule(16, "InNet('GND'");
    Broken->SetName("Broken");
    TRule* Next = Rule(16, "InNet('GND')");
    RuleScopes().CompileBoard(*Board);
    EXPECT_EQ(GetDominantUnaryRule(*G, 16), Next);
    ASSERT_EQ(RuleScopes().Errors(*Board).size(), 1u);
    EXPECT_EQ(RuleScopes().Errors(*Board)[0].RuleName, "Broken");
    EXPECT_FALSE(RuleScopes().Errors(*Board)[0].Message.empty());
}

// Makes Poly a polygon of the net on the top layer, and the pieces pieces of it as a pour makes
// them: off the board, their net that of the polygon.
void MakePourPieces(TBoard& Board, TPoly& Poly, TNet* N, std::initializer_list<TPrimitive*> Pieces) {
    Poly.Layer = eTopLayer;
    Poly.Net = N;
    for (TPrimitive* P : Pieces) {
        P->Board = &Board;
        P->Polygon = &Poly;
        P->Net = N;
        P->Layer = eTopLayer;
    }
}

// Inside TNetScopeAnswers a scope that reads only the object's net is run once per net: every
// object, the net objects themselves and objects without a net among them, gets the answer it
// gets outside, asked in any order and again, and the result cache keeps for each what it keeps
// outside; texts that read more than the net are run per object as before.
TEST_F(RuleCheckTest, ScopesOfTheNetAloneAnswerPerNetWhatTheyAnswerPerObject) {
    TNet* Gnd = Net("GND");
    TNet* Vcc = Net("VCC");
    TNet* X1 = Net("X1");
    Class(ckNetClass, "Power", {"VCC"});
    std::vector<TPrimitive*> Objects{Track(0, 0, 100 * Mil, 0, Gnd),
                                     Track(0, 100 * Mil, 100 * Mil, 100 * Mil, Vcc),
                                     FreePad("1", 0, 300 * Mil, eMultiLayer, Gnd),
                                     Track(0, 200 * Mil, 100 * Mil, 200 * Mil, X1),
                                     Track(0, 400 * Mil, 100 * Mil, 400 * Mil),
                                     FreePad("2", 0, 500 * Mil, eTopLayer, Vcc),
                                     Track(0, 600 * Mil, 100 * Mil, 600 * Mil, Gnd),
                                     Gnd,
                                     Vcc};
    const char* Texts[] = {"InNet('GND')",
                           "InNetClass('Power') Or InNet('X*')",
                           "Not InNet('VCC') And Not InNetClass('Power')",
                           "InNet(Copy('GNDX', 1, 3))",
                           "InNet('GND') And IsTrack",
                           "InNetClass('Nope') Xor True"};
    std::vector<TRule*> Rules;
    for (const char* T : Texts) Rules.push_back(Rule(2, T));
    RuleScopes().CompileBoard(*Board);
    std::vector<std::vector<bool>> Outside;
    for (TRule* R : Rules) {
        Outside.emplace_back();
        for (TPrimitive* O : Objects) Outside.back().push_back(RuleScopes().Matches(*R, 1, *O));
    }
    EXPECT_EQ(Outside[0], (std::vector<bool>{true, false, true, false, false, false, true, true, false}));
    EXPECT_EQ(Outside[4], (std::vector<bool>{true, false, false, false, false, false, true, false, false}));
    ClearCachedQueryResults();
    {
        const TNetScopeAnswers Answers;
        for (int Round = 0; Round < 2; ++Round)
            for (std::size_t I = 0; I < Objects.size(); ++I) {
                // Forward, then backward: each net met first after another net.
                const std::size_t O = Round == 0 ? I : Objects.size() - 1 - I;
                for (std::size_t R = 0; R < Rules.size(); ++R)
                    EXPECT_EQ(RuleScopes().Matches(*Rules[R], 1, *Objects[O]), Outside[R][O]) << Texts[R] << " " << O;
            }
    }
    for (std::size_t R = 0; R < Rules.size(); ++R)
        for (std::size_t O = 0; O < Objects.size(); ++O) {
            bool Cached = !Outside[R][O];
            EXPECT_TRUE(LookupCachedQueryResult(Objects[O], static_cast<Integer>(Rules[R]->Scope1Number), Cached))
                << Texts[R] << " " << O;
            EXPECT_EQ(Cached, Outside[R][O]) << Texts[R] << " " << O;
        }
}

// With the net answers and the effective-net memo open (as the batch check walks), the rules
// governing pairs in either order and single objects are those found outside, also asked again.
TEST_F(RuleCheckTest, GoverningRulesInsideTheCheckMemosAreThoseFoundOutside) {
    TNet* Gnd = Net("GND");
    TNet* Vcc = Net("VCC");
    TNet* X1 = Net("X1");
    Class(ckNetClass, "Power", {"VCC"});
    std::vector<TPrimitive*> Objects{Track(0, 0, 100 * Mil, 0, Gnd),
                                     Track(0, 100 * Mil, 100 * Mil, 100 * Mil, Vcc),
                                     FreePad("1", 0, 300 * Mil, eMultiLayer, Gnd),
                                     Track(0, 200 * Mil, 100 * Mil, 200 * Mil, X1),
                                     Track(0, 400 * Mil, 100 * Mil, 400 * Mil),
                                     Track(0, 600 * Mil, 100 * Mil, 600 * Mil, Gnd)};
    Clearance(12 * Mil, "InNetClass('Power')", "InNet('X*')")->SetName("PowerToX");
    Clearance(10 * Mil, "InNet('GND')", "All")->SetName("Ground");
    Clearance(8 * Mil)->SetName("Any");
    Rule<TShortCircuitConstraint>(15, "InNet('VCC') And IsTrack", "All");
    Rule<TShortCircuitConstraint>(15);
    // One object's rules the same way: scopes of the net for the width, more for the hole size.
    Rule(2, "InNet('GND')");
    Rule(2, "InNetClass('Power')");
    Rule(2);
    Rule(42, "InNet('GND') And IsPad");
    Rule(42);
    RuleScopes().CompileBoard(*Board);
    const auto Found = [&] {
        std::vector<TRule*> Rules;
        for (Integer Kind : {0, 15})
            for (TPrimitive* A : Objects)
                for (TPrimitive* B : Objects) Rules.push_back(GetDominantBinaryRule(*A, *B, Kind));
        for (Integer Kind : {2, 42})
            for (TPrimitive* A : Objects) Rules.push_back(GetDominantUnaryRule(*A, Kind));
        return Rules;
    };
    const std::vector<TRule*> Outside = Found();
    ClearCachedQueryResults();
    std::vector<TRule*> Inside;
    {
        const TNetScopeAnswers Answers;
        const TEffectiveNetMemo Nets;
        Inside = Found();
        EXPECT_EQ(Found(), Inside);
    }
    EXPECT_EQ(Inside, Outside);
    // Each clearance rule governs some pair.
    for (const char* Name : {"PowerToX", "Ground", "Any"})
        EXPECT_NE(std::find_if(Outside.begin(), Outside.end(), [&](TRule* R) { return R && R->GetName() == Name; }),
                  Outside.end())
            << Name;
}

// While net answers are open (as a pour cuts), the clearance gaps come from the rules read once
// per stretch: each pair's gap in either order is the one found outside, and the result cache
// keeps for each object what it keeps outside (a stale entry is read as before). Rule sets whose
// enabled rules read more than the net answer the same; disabled ones are passed over.
TEST_F(RuleCheckTest, ClearanceGapsInsideNetAnswersAreThoseFoundOutside) {
    TNet* Gnd = Net("GND");
    TNet* Vcc = Net("VCC");
    TNet* X1 = Net("X1");
    Class(ckNetClass, "Power", {"GND"});
    auto* Poly = Add(new TPoly);
    TTrack Piece;
    MakePourPieces(*Board, *Poly, Gnd, {&Piece});
    TTrack* Stale = Track(0, 100 * Mil, 100 * Mil, 100 * Mil, Vcc);
    const std::vector<TPrimitive*> Objects{&Piece,
                                           Track(0, 0, 100 * Mil, 0, Gnd),
                                           Stale,
                                           FreePad("1", 0, 300 * Mil, eMultiLayer, X1),
                                           Track(0, 400 * Mil, 100 * Mil, 400 * Mil),
                                           Via(0, 500 * Mil, Vcc),
                                           FreePad("2", 0, 600 * Mil, eTopLayer, Gnd),
                                           Poly};
    struct TRow {
        Coord Gap;
        const char* Scope1;
        const char* Scope2;
        Byte NetScope = nsDifferentNets;
        bool Enabled = true;
    };
    const std::vector<std::vector<TRow>> Cases{
        // The plane board's rules.
        {{12 * Mil, "InNetClass('Power')", "All"}, {8 * Mil, "All", "All"}},
        {{15 * Mil, "InNet('X*')", "InNetClass('Power')", nsSameNet},
         {11 * Mil, "All", "InNet('VCC') Or InNet('X1')", nsAnyNet},
         {9 * Mil, "All", "All", nsDifferentNets, false},
         {7 * Mil, "Not InNetClass('Power')", "All"},
         {6 * Mil, "All", "All", nsSameNet}},
        // A scope that reads the object's kind.
        {{13 * Mil, "InNet('GND') And IsTrack", "All"}, {12 * Mil, "InNetClass('Power')", "All"}},
        // The same disabled.
        {{13 * Mil, "IsPad", "All", nsDifferentNets, false}, {14 * Mil, "InNetClass('Power')", "InNet('V*')"}}};
    Integer PowerNumber = 0;
    for (std::size_t C = 0; C < Cases.size(); ++C) {
        // The earlier cases' rules stay, disabled.
        for (Integer I = 0; I < Board->GetRuleList(0)->Count(); ++I)
            static_cast<TRule*>(static_cast<TPrimitive*>(Board->GetRuleList(0)->GetItem(I)))->SetRuleEnabled(false);
        std::vector<Integer> Numbers;
        for (const TRow& R : Cases[C]) {
            TClearanceConstraint* Rule = Clearance(R.Gap, R.Scope1, R.Scope2);
            Rule->NetScope = R.NetScope;
            Rule->SetRuleEnabled(R.Enabled);
            if (!TRuleScopes::IsAllScope(R.Scope1)) Numbers.push_back(static_cast<Integer>(Rule->Scope1Number));
            if (!TRuleScopes::IsAllScope(R.Scope2)) Numbers.push_back(static_cast<Integer>(Rule->Scope2Number));
            if (std::string(R.Scope1) == "InNetClass('Power')") PowerNumber = static_cast<Integer>(Rule->Scope1Number);
        }
        ASSERT_NE(PowerNumber, 0);
        // Compiled first: a compilation drops the results its text had (the stale entry too).
        RuleScopes().CompileBoard(*Board);
        const auto Pass = [&](bool Inside) {
            // Both passes start from the same cache: no entries, no slot numbers left.
            for (TPrimitive* O : Objects) O->ForgetQueryResults();
            ClearCachedQueryResults();
            StoreCachedQueryResult(Stale, PowerNumber, true);  // VCC is not in the class
            std::vector<std::optional<Coord>> Gaps;
            {
                std::optional<TNetScopeAnswers> Answers;
                if (Inside) Answers.emplace();
                for (int Round = 0; Round < 2; ++Round)
                    for (TPrimitive* A : Objects)
                        for (TPrimitive* B : Objects) Gaps.push_back(PairClearanceGap(*A, *B));
            }
            std::vector<int> Entries;
            for (TPrimitive* O : Objects)
                for (Integer N : Numbers) {
                    bool V = false;
                    Entries.push_back(LookupCachedQueryResult(O, N, V) ? int(V) : -1);
                }
            return std::make_pair(Gaps, Entries);
        };
        const auto Inside = Pass(true);
        const auto Outside = Pass(false);
        EXPECT_EQ(Inside.first, Outside.first) << C;
        EXPECT_EQ(Inside.second, Outside.second) << C;
        // Entries were stored, and the stale one decided: the VCC track keeps the class's gap.
        EXPECT_LT(std::count(Outside.second.begin(), Outside.second.end(), -1), std::ptrdiff_t(Outside.second.size()))
            << C;
        if (C == 0) EXPECT_EQ(Outside.first[2 * Objects.size() + 3], 12 * Mil);
    }
}

// A rule edited inside a stretch of net answers governs the next pair as edited.
TEST_F(RuleCheckTest, ClearanceGapsFollowARuleEditedInsideNetAnswers) {
    TNet* Gnd = Net("GND");
    Class(ckNetClass, "Power", {"GND"});
    TTrack* G = Track(0, 0, 100 * Mil, 0, Gnd);
    TTrack* S = Track(0, 100 * Mil, 100 * Mil, 100 * Mil, Net("SIG"));
    TClearanceConstraint* Scoped = Clearance(12 * Mil, "InNetClass('Power')", "All");
    Clearance(8 * Mil);
    RuleScopes().CompileBoard(*Board);
    const TNetScopeAnswers Answers;
    EXPECT_EQ(PairClearanceGap(*G, *S), 12 * Mil);
    Scoped->Gap = 20 * Mil;
    EXPECT_EQ(PairClearanceGap(*S, *G), 20 * Mil);
    Scoped->SetRuleEnabled(false);
    EXPECT_EQ(PairClearanceGap(*G, *S), 8 * Mil);
    Scoped->SetRuleEnabled(true);
    Scoped->SetScope1Expression("InNet('SIG')");  // a text not compiled yet
    EXPECT_EQ(PairClearanceGap(*G, *S), 20 * Mil);
    Scoped->NetScope = nsSameNet;
    EXPECT_EQ(PairClearanceGap(*G, *S), 8 * Mil);
    Scoped->SetScope1Expression("IsTrack");  // reads more than the net
    Scoped->NetScope = nsDifferentNets;
    EXPECT_EQ(PairClearanceGap(*G, *S), 20 * Mil);
}

// While every enabled clearance rule reads nets alone inside net answers, the plan's number
// stands and two pieces of one net (a track and an arc, anywhere) get one gap against each
// object; an edit of the kind's rules gives a new number, and a rule that reads more than the
// net, or no stretch open, gives none.
TEST_F(RuleCheckTest, TheNetsOnlyGapPlanStandsWhileGapsFollowFromNets) {
    TNet* Gnd = Net("GND");
    TNet* Vcc = Net("VCC");
    Class(ckNetClass, "Power", {"GND"});
    TTrack Piece;
    TArc Arc;
    MakePourPieces(*Board, *Add(new TPoly), Gnd, {&Piece, &Arc});
    Arc.XCenter = 50 * Mil, Arc.Radius = 20 * Mil, Arc.EndAngle = 90;
    const std::vector<TPrimitive*> Objects{Track(0, 0, 100 * Mil, 0, Gnd),
                                           Track(0, 100 * Mil, 100 * Mil, 100 * Mil, Vcc),
                                           FreePad("1", 0, 300 * Mil, eMultiLayer, Vcc), Via(0, 500 * Mil, Vcc),
                                           Track(0, 400 * Mil, 100 * Mil, 400 * Mil)};
    TClearanceConstraint* Scoped = Clearance(12 * Mil, "InNetClass('Power')", "All");
    TClearanceConstraint* Rest = Clearance(8 * Mil);
    RuleScopes().CompileBoard(*Board);
    TRuleChoiceServices& Choice = RuleChoiceServices();
    EXPECT_EQ(Choice.NetsOnlyGapPlan(*Board), 0u);  // no stretch of net answers open
    const TNetScopeAnswers Answers;
    const std::uint64_t Plan = Choice.NetsOnlyGapPlan(*Board);
    ASSERT_NE(Plan, 0u);
    for (TPrimitive* O : Objects) {
        const std::optional<Coord> Gap = Choice.ClearanceGap(Piece, *O);
        for (int Move = 0; Move < 3; ++Move) {
            Piece.X1 += 70 * Mil, Piece.Y2 += 30 * Mil;
            Piece.ForgetQueryResults();
            EXPECT_EQ(Choice.ClearanceGap(Piece, *O), Gap);
            EXPECT_EQ(Choice.ClearanceGap(*O, Piece), Gap);
        }
        EXPECT_EQ(Choice.ClearanceGap(Arc, *O), Gap);
    }
    EXPECT_EQ(Choice.ClearanceGap(Piece, *Objects[1]), 12 * Mil);
    EXPECT_EQ(Choice.NetsOnlyGapPlan(*Board), Plan);
    const std::vector<std::function<void()>> Edits{
        [&] { Scoped->Gap = 20 * Mil; }, [&] { Scoped->NetScope = nsAnyNet; }, [&] { Rest->SetRuleEnabled(false); },
        [&] { Clearance(5 * Mil, "All", "InNet('VCC')"); }};
    std::uint64_t Last = Plan;
    for (std::size_t E = 0; E < Edits.size(); ++E) {
        Edits[E]();
        RuleScopes().CompileBoard(*Board);
        const std::uint64_t Now = Choice.NetsOnlyGapPlan(*Board);
        EXPECT_NE(Now, 0u) << E;
        EXPECT_NE(Now, Last) << E;
        EXPECT_EQ(Choice.NetsOnlyGapPlan(*Board), Now) << E;
        Last = Now;
    }
    EXPECT_EQ(Choice.ClearanceGap(Piece, *Objects[0]), 20 * Mil);  // the edits govern the lookups too
    Scoped->SetScope2Expression("IsTrack");  // reads more than the net
    RuleScopes().CompileBoard(*Board);
    EXPECT_EQ(Choice.NetsOnlyGapPlan(*Board), 0u);
}

TEST(RuleKindApplies, TheTableRefusesWhatAKindCannotJudge) {
    TTrack Track;
    TPad Pad;
    TNet Net;
    TComp Comp;
    TText Text;
    Text.Layer = eMechanical1;
    EXPECT_FALSE(CanRuleKindApplyTo(Text, 0));
    EXPECT_FALSE(CanRuleKindApplyTo(Track, 16));
    EXPECT_TRUE(CanRuleKindApplyTo(Net, 16));
    EXPECT_FALSE(CanRuleKindApplyTo(Track, 45));
    EXPECT_TRUE(CanRuleKindApplyTo(Pad, 45));
    EXPECT_FALSE(CanRuleKindApplyTo(Comp, 0));
    EXPECT_TRUE(CanRuleKindApplyTo(Comp, 24));
    EXPECT_FALSE(CanRuleKindApplyTo(Pad, 24));
}

// ---- geometric tests ------------------------------------------------------------------------------

TEST_F(RuleCheckTest, OverlapWithClearanceLeavesTwentyUnitsOfSlack) {
    TTrack* A = Track(0, 0, 100 * Mil, 0);
    A->Width = 10 * Mil;
    TTrack* B = Track(0, 30 * Mil, 100 * Mil, 30 * Mil);
    B->Width = 10 * Mil;  // edge to edge: 20 mil
    EXPECT_FALSE(OverlapWithClearance(*A, *B, 20 * Mil));
    EXPECT_TRUE(OverlapWithClearance(*A, *B, 20 * Mil + 20));
    EXPECT_FALSE(OverlapWithClearance(*A, *B, 0));
    // Tracks that share an end point touch even with no width.
    TTrack* C = Track(200 * Mil, 0, 300 * Mil, 0);
    TTrack* D = Track(300 * Mil, 0, 300 * Mil, 100 * Mil);
    C->Width = D->Width = 0;
    EXPECT_TRUE(TracksJoin(*C, *D));
    EXPECT_TRUE(PrimitivesTouch(*D, *C));
}

// The overlap service says when it measures by the pair distances (rule geometry of version 2,
// no distance record set) and then answers as PrimitivesWithinGap: tracks (some with their ends
// the other way round), arcs (their ends not yet worked out from their angles: both tests
// validate first), vias and pads of three shapes in random places, at gaps about their
// distances.
TEST_F(RuleCheckTest, TheOverlapServiceMeasuresByPairDistanceWhenItSaysSo) {
    TPrimitiveOverlapServices& Overlap = PrimitiveOverlapServices();
    std::mt19937 Random(80);
    const auto At = [&](Coord Span) { return std::uniform_int_distribution<Coord>(0, Span)(Random); };
    std::vector<TPrimitive*> Objects;
    for (int I = 0; I < 8; ++I) {
        TTrack* T = Track(At(100 * Mil), At(100 * Mil), At(100 * Mil), At(100 * Mil));
        T->Width = At(20 * Mil);
        TVia* V = Via(At(100 * Mil), At(100 * Mil));
        V->Diameter = 10 * Mil + At(40 * Mil);
        TPad* P = FreePad("P", At(100 * Mil), At(100 * Mil));
        P->SetTopShape(std::array{PadShape::Round, PadShape::Rectangular, PadShape::Octagonal}[I % 3]);
        P->SetTopXSize(10 * Mil + At(50 * Mil));
        P->SetTopYSize(10 * Mil + At(50 * Mil));
        P->Rotation = I % 2 ? 0 : 30;
        auto* A = Add(new TArc);
        A->Layer = eTopLayer;
        A->XCenter = At(100 * Mil), A->YCenter = At(100 * Mil), A->Radius = 5 * Mil + At(30 * Mil);
        A->StartAngle = At(360), A->EndAngle = At(360);
        A->Width = At(10 * Mil);
        Objects.insert(Objects.end(), {T, V, P, A});
    }
    ASSERT_TRUE(Overlap.MeasuresByPairDistance());
    int Overlapping = 0, Apart = 0;
    for (TPrimitive* A : Objects)
        for (TPrimitive* B : Objects) {
            const Integer D = PrimitiveDistance(A, B);  // before any validation: a gap near enough
            for (const Coord Gap : {Coord(0), Coord(15), D, D + 19, D + 20, D + 21, D + 5 * Mil}) {
                // The new arcs are validated by the first test asked.
                const bool Within = PrimitivesWithinGap(*A, *B, Gap);
                EXPECT_EQ(Overlap.PrimitivesOverlapWithClearance(*A, *B, Gap), Within);
                ++(Within ? Overlapping : Apart);
            }
        }
    EXPECT_GT(Overlapping, 100);
    EXPECT_GT(Apart, 100);
    // A record set, or the outline shapes' geometry: not by the pair distances.
    TPairDistanceRecord Record;
    TPairDistanceRecord* Before = SetPairDistanceRecord(&Record);
    EXPECT_FALSE(Overlap.MeasuresByPairDistance());
    SetPairDistanceRecord(Before);
    RuleGeometryVersion2 = false;
    EXPECT_FALSE(Overlap.MeasuresByPairDistance());
    RuleGeometryVersion2 = true;
    EXPECT_TRUE(Overlap.MeasuresByPairDistance());
    EXPECT_FALSE(TPrimitiveOverlapServices().MeasuresByPairDistance());
}

// ---- clearance ------------------------------------------------------------------------------------

TEST_F(RuleCheckTest, ClearanceByGapNetScopeAndLayer) {
    struct TCase {
        const char* Name;
        Coord EdgeGap;  // edge to edge, 10 mil tracks
        Byte NetScope;
        bool SameNet;
        TLayer SecondLayer;
        size_t Expected;
    };
    const TCase Cases[] = {
        {"9 mil apart", 9 * Mil, nsDifferentNets, false, eTopLayer, 1},
        {"11 mil apart", 11 * Mil, nsDifferentNets, false, eTopLayer, 0},
        {"same net only, different nets", 9 * Mil, nsSameNet, false, eTopLayer, 0},
        {"any net", 9 * Mil, nsAnyNet, false, eTopLayer, 1},
        {"same net only, same net", 9 * Mil, nsSameNet, true, eTopLayer, 1},
        {"any net, same net", 9 * Mil, nsAnyNet, true, eTopLayer, 1},
        {"different nets, same net", 9 * Mil, nsDifferentNets, true, eTopLayer, 0},
        {"other signal layer", 9 * Mil, nsDifferentNets, false, eBottomLayer, 0},
        {"mechanical layer", 9 * Mil, nsDifferentNets, false, eMechanical1, 0},
        {"keep-out layer", 9 * Mil, nsDifferentNets, false, eKeepOutLayer, 1},
        {"keep-out layer, 11 mil apart", 11 * Mil, nsDifferentNets, false, eKeepOutLayer, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Board = std::make_unique<TBoard>();
        TClearanceConstraint* R = Clearance(10 * Mil);
        R->NetScope = C.NetScope;
        TNet* N1 = Net("A");
        TNet* N2 = C.SameNet ? N1 : Net("B");
        TTrack* T1 = Track(0, 0, 100 * Mil, 0, N1);
        T1->Width = 10 * Mil;
        TTrack* T2 = Track(0, 10 * Mil + C.EdgeGap, 100 * Mil, 10 * Mil + C.EdgeGap, N2, C.SecondLayer);
        T2->Width = 10 * Mil;
        const auto Found = Check(T2, {0});
        ASSERT_EQ(Found.size(), C.Expected);
        if (C.Expected) {
            EXPECT_EQ(Found[0]->Rule, R);
            EXPECT_EQ(Found[0]->Primitive1, T1);  // the neighbour first
            EXPECT_EQ(Found[0]->Primitive2, T2);
        }
        // The pair is found from either side.
        EXPECT_EQ(Check(T1, {0}).size(), C.Expected);
    }
}

TEST_F(RuleCheckTest, ClearanceDescriptionAndAttributes) {
    TClearanceConstraint* R = Clearance(10 * Mil);
    std::string Text;
    R->GetDescription(Text);
    EXPECT_EQ(Text, "Clearance Constraint (Gap=10mil) (All),(All)");
    EXPECT_EQ(R->GetAttributesText(), "Clearance = 10mil");
    EXPECT_FALSE(R->AllowsScopeKind(16));
    EXPECT_TRUE(R->AllowsScopeKind(15));
}

// ---- unconnected pin ------------------------------------------------------------------------------

TEST_F(RuleCheckTest, APadWithoutNetThatNothingTouchesIsUnconnected) {
    TRule* R = Rule(45);
    TPad* Alone = FreePad("1", 0, 0);
    TPad* Touched = FreePad("2", 500 * Mil, 0);
    Track(500 * Mil, 0, 700 * Mil, 0);
    TNet* N = Net("N");
    TPad* InNet = FreePad("3", 1000 * Mil, 0, eMultiLayer, N);
    const auto Found = Check(Alone, {45});
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Found[0]->Rule, R);
    EXPECT_EQ(Found[0]->Primitive2, nullptr);
    EXPECT_TRUE(Check(Touched, {45}).empty());
    EXPECT_TRUE(Check(InNet, {45}).empty());
    std::string Text;
    R->GetDescription(Text);
    EXPECT_EQ(Text, "Un-Connected Pin Constraint ( (All) )");
}

// ---- short circuit --------------------------------------------------------------------------------

TEST_F(RuleCheckTest, ShortsBetweenNetsAndNetlessComponentPads) {
    auto* Short = Rule<TShortCircuitConstraint>(15);
    TNet* A = Net("A");
    TNet* B = Net("B");
    TTrack* TA = Track(0, 0, 100 * Mil, 0, A);
    TTrack* TB = Track(50 * Mil, -50 * Mil, 50 * Mil, 50 * Mil, B);
    TTrack* Under = Track(50 * Mil, -50 * Mil, 50 * Mil, 50 * Mil, B, eBottomLayer);
    ASSERT_EQ(Check(TB, {15}).size(), 1u);
    EXPECT_TRUE(Check(Under, {15}).empty());
    // Two free objects without a net never short; a free pad on a net-less component pad does.
    TTrack* F1 = Track(0, 500 * Mil, 100 * Mil, 500 * Mil);
    TTrack* F2 = Track(50 * Mil, 450 * Mil, 50 * Mil, 550 * Mil);
    EXPECT_TRUE(Check(F2, {15}).empty());
    auto* C = new TComp;
    C->Designator->SetText("U1");
    ComponentPad(*C, 0, 1000 * Mil, "1");
    Add(C);
    TPad* Free = FreePad("X", 20 * Mil, 1000 * Mil);
    EXPECT_EQ(Check(Free, {15}).size(), 1u);
    // Checked together with the clearance, whose wider search it then shares, the short is
    // found beside the breach.
    Clearance(10 * Mil);
    const auto Both = Check(TB, {0, 15});
    ASSERT_EQ(Both.size(), 2u);
    EXPECT_NE(static_cast<const TRule*>(Both[0]->Rule)->GetRuleKind(),
              static_cast<const TRule*>(Both[1]->Rule)->GetRuleKind());
    // Allowed: no short, and the clearance breaches of the pair go too.
    Short->Allowed = 1;
    EXPECT_TRUE(Check(TB, {15}).empty());
    EXPECT_TRUE(Check(TB, {0, 15}).empty());
    EXPECT_EQ(Check(TB, {0}).size(), 1u);
    std::string Text;
    Short->GetDescription(Text);
    EXPECT_EQ(Text, "Short-Circuit Constraint (Allowed=Allowed) (All),(All)");
    (void)TA, (void)F1;
}

TEST_F(RuleCheckTest, AnAllowedShortClearsEveryClearanceBreachOfBothObjects) {
    Rule<TShortCircuitConstraint>(15)->Allowed = 1;
    Clearance(10 * Mil);
    auto Wide = [](TTrack* T) {
        T->Width = 10 * Mil;
        return T;
    };
    TTrack* TA = Wide(Track(0, 0, 100 * Mil, 0, Net("A")));
    TTrack* TB = Wide(Track(50 * Mil, -50 * Mil, 50 * Mil, 50 * Mil, Net("B")));  // crosses TA
    // Third objects 5 and 9 mil from one of the pair, outside the other's reach.
    TTrack* NearA = Wide(Track(0, -15 * Mil, 20 * Mil, -15 * Mil, Net("C")));
    TTrack* NearB = Wide(Track(69 * Mil, 30 * Mil, 69 * Mil, 50 * Mil, Net("D")));
    ASSERT_EQ(Check(TB, {0}).size(), 2u);
    EXPECT_TRUE(Check(TB, {0, 15}).empty());
    // In one report the breaches that the partner's earlier check left go as well.
    TRuleKindSet Kinds{};
    Kinds[0] = Kinds[15] = true;
    TRuleViolationReport Shared(Kinds);
    CheckPrimitiveRules(NearA, &Shared, false);
    ASSERT_EQ(Shared.GetViolations(0).size(), 1u);
    CheckPrimitiveRules(TB, &Shared, false);
    EXPECT_TRUE(Shared.GetViolations(0).empty());
    EXPECT_TRUE(Shared.GetViolations(15).empty());
    (void)TA, (void)NearB;
}

TEST_F(RuleCheckTest, APlatedHoleCuttingIntoASplitPlaneOfItsPlaneIsAShort) {
    auto* Short = Rule<TShortCircuitConstraint>(15);
    TNet* Gnd = Net("GND");
    TPad* Pad = FreePad("1", 0, 0, eMultiLayer, Gnd);
    Pad->HoleSize = 30 * Mil;
    // The pad connects to plane 1 (kept as a specified value, which the check does not reset).
    Pad->RuleCache.StyleState = Pad->RuleCache.PlanesState = RuleValueSpecified;
    Pad->RuleCache.PlaneConnectStyleCache = Relief;
    Pad->RuleCache.ConnectedPlanes = 1;
    TPoly Plane;
    auto Piece = [&](Coord X) {
        TTrack* T = Track(X, -100 * Mil, X, 100 * Mil, nullptr, eInternalPlane1);
        T->Polygon = &Plane;
        T->SetInPolygon(true);
        return T;
    };
    TTrack* Cutting = Piece(10 * Mil);  // 10 mil from the centre: into the 15 mil drill radius
    TTrack* Clear = Piece(30 * Mil);
    // The check of the plane piece finds the pad as its neighbour.
    const auto Found = Check(Cutting, {15});
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Found[0]->Primitive1, Pad);
    EXPECT_TRUE(Check(Clear, {15}).empty());
    const std::unique_ptr<TViolation> V = ShortCircuitViolation(*Short, false, Pad, Cutting);
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->Primitive1, Pad);
    EXPECT_EQ(V->Primitive2, Cutting);
    EXPECT_EQ(ShortCircuitViolation(*Short, false, Pad, Clear), nullptr);
    Pad->RuleCache.ConnectedPlanes = 0;
    EXPECT_EQ(ShortCircuitViolation(*Short, false, Pad, Cutting), nullptr);
    Cutting->Polygon = Clear->Polygon = nullptr;
}

TEST_F(RuleCheckTest, CopiesOfTheNetRulesKeepTheirKindAndValues) {
    auto* Short = Rule<TShortCircuitConstraint>(15, "InNet('A')", "InNet('B')");
    Short->Allowed = 1;
    for (TRule* R : {static_cast<TRule*>(Short), Rule(16, "InNet('A')"), Rule(45, "IsPad")}) {
        SCOPED_TRACE(R->GetRuleKind());
        std::unique_ptr<TPrimitive> Copy = R->Replicate(false);
        auto* C = dynamic_cast<TRule*>(Copy.get());
        ASSERT_NE(C, nullptr);
        EXPECT_EQ(typeid(*C), typeid(*R));
        EXPECT_EQ(C->GetRuleKind(), R->GetRuleKind());
        EXPECT_EQ(C->GetScope1Expression(), R->GetScope1Expression());
    }
    std::unique_ptr<TPrimitive> Copy = Short->Replicate(false);
    EXPECT_EQ(static_cast<TShortCircuitConstraint&>(*Copy).Allowed, 1);
}

// ---- broken net -----------------------------------------------------------------------------------

TEST(BrokenNetTexts, RoutedFigureAndSubNetListing) {
    EXPECT_EQ(BrokenNetText(3, 10), " is broken into 3 sub-nets. Routed To 77.78%");
    EXPECT_EQ(BrokenNetText(2, 2), " is broken into 2 sub-nets. Routed To 0.00%");
}

TEST_F(RuleCheckTest, ABrokenNetIsReportedWithItsFigureAndListing) {
    TRule* R = Rule(16);
    TNet* N = Net("N");
    auto* C = new TComp;
    C->Designator->SetText("U1");
    std::vector<TPrimitive*> Pads;
    for (int I = 1; I <= 27; ++I) Pads.push_back(ComponentPad(*C, I * 100 * Mil, 0, std::to_string(I), N));
    Add(C);
    // One piece of 25 pads, one of 2 (the second also holds a track), one without pads.
    std::vector<TPrimitive*> First(Pads.begin(), Pads.begin() + 25);
    TTrack* T = Track(0, 0, 10, 0, N);
    Analyser.Pieces[N] = {First, {Pads[25], Pads[26], T}, {T}};
    const auto Found = Check(N, {16});
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Found[0]->Rule, R);
    EXPECT_EQ(Found[0]->GetDescriptionText(), " is broken into 2 sub-nets. Routed To 96.15%");
    std::string Names[27];
    for (int I = 0; I < 27; ++I) {
        Names[I] = "U1-" + std::to_string(I + 1);
        Names[I].resize(8, ' ');
        Names[I] += ' ';
    }
    std::string Expected = "     Subnet : ";
    for (int I = 0; I < 25; ++I) {
        if (I == 10 || I == 21) Expected += std::string(14, ' ');
        Expected += Names[I];
        if (I == 9 || I == 20) Expected += '\r';
    }
    Expected += "\r     Subnet : " + Names[25] + Names[26] + "\r";
    ASSERT_NE(Found[0]->GetDetailTextPtr(), nullptr);
    EXPECT_EQ(*Found[0]->GetDetailTextPtr(), Expected);
    EXPECT_FALSE(Analyser.LastPolygonPass);  // not a batch report
}

TEST_F(RuleCheckTest, AWholeNetPassesUnlessAPadIsUnplated) {
    Rule(16);
    TNet* N = Net("N");
    TPad* P1 = FreePad("1", 0, 0, eMultiLayer, N);
    FreePad("2", 100 * Mil, 0, eMultiLayer, N);
    EXPECT_TRUE(Check(N, {16}).empty());
    P1->Plated = false;
    const auto Found = Check(N, {16});
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Found[0]->GetDescriptionText(), "\r     Warning - net contains unplated pads");
    EXPECT_EQ(Found[0]->GetDetailTextPtr(), nullptr);
}

TEST_F(RuleCheckTest, WithoutTheNetAnalyserTheNetIsNotPassed) {
    Rule(16);
    TNet* N = Net("N");
    ResetNetToolServices();
    EXPECT_TRUE(Check(N, {16}).empty());
    ASSERT_EQ(Report->ChecksNotRun().size(), 1u);
    EXPECT_EQ(Report->ChecksNotRun()[0].Object, N);
}

// ---- the online check and the violation list -----------------------------------------------------

TEST_F(RuleCheckTest, TheViolationListNamesTheOtherObjectsOfOnlineViolations) {
    Clearance(10 * Mil);
    TNet* A = Net("A");
    TNet* B = Net("B");
    TTrack* T1 = Track(0, 0, 100 * Mil, 0, A);
    TTrack* T2 = Track(0, 15 * Mil, 100 * Mil, 15 * Mil, B);
    std::vector<TPrimitive*> Found;
    GetViolationList(Found, T2);
    EXPECT_EQ(Found, std::vector<TPrimitive*>{T1});
    GetViolationList(Found, nullptr);
    EXPECT_TRUE(Found.empty());
}

TEST_F(RuleCheckTest, PlowingThroughPolygonsLeavesPolygonPiecesOutOfTheViolationListOnly) {
    Clearance(10 * Mil);
    TNet* A = Net("A");
    TNet* B = Net("B");
    TPoly Pour;
    TTrack* Piece = Track(0, 0, 100 * Mil, 0, B);
    Piece->Polygon = &Pour;
    Piece->SetInPolygon(true);
    TTrack* Routed = Track(0, 15 * Mil, 100 * Mil, 15 * Mil, A);
    GlobalSystemOptions->PlowThroughPolygons = true;
    std::vector<TPrimitive*> Found;
    GetViolationList(Found, Routed);
    EXPECT_TRUE(Found.empty());
    EXPECT_EQ(Check(Routed, {0}).size(), 1u);  // the full check judges polygon pieces
    GlobalSystemOptions->PlowThroughPolygons = false;
    GetViolationList(Found, Routed);
    EXPECT_EQ(Found, std::vector<TPrimitive*>{Piece});
    Piece->Polygon = nullptr;
}

}  // namespace
}  // namespace trazelle::test
