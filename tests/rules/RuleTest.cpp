// The rule objects: the fifty kinds with their names, categories and defaults, priorities on a
// board, unique names, copies and undo snapshots, and scope matching through the query engine.
#include "rules/Rule.h"

#include "rules/RuleScopes.h"
#include "rules/RuleUnit.h"
#include "tests/query/QueryTestBoard.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

// One expected row of the kind table, written out by hand so that the table is compared with
// independent values. The three names differ for some kinds, so each has its own field.
struct TKindRow {
    Integer Kind;
    const char* Display;
    const char* Type;
    const char* KindName;
    const char* Default;
    // Often the kind name without blanks and hyphens, but it can't be derived from it: kind 46 is
    // "SMD To Plane rule" with a small r and has "Rule" in its prefix, and kind 49 has a kind name
    // but no prefix.
    const char* Prefix;
    // Categories count from 1 to 10.
    Integer Category;
    // True for the kinds that relate two objects and so use both scopes.
    bool Pair;
};

// A sample across the table: first and last kinds, every pair kind, the kinds whose names
// differ between columns, the class-less kind 38 and the one without a prefix.
const TKindRow Rows[] = {
    {0, "Clearance Constraint", "Clearance", "Clearance Rule", "Clearance", "PCB_ClearanceRule_", 1, true},
    {1, "Parallel Segment Constraint", "Parallel Segment", "Parallel Segment Rule", "ParallelSegment",
     "PCB_ParallelSegmentRule_", 8, true},
    {5, "Daisy Chain Stub Length", "Daisy Chain Stub Length", "Daisy Chain Stub-Length Rule", "StubLength",
     "PCB_DaisyChainStubLengthRule_", 8, false},
    {15, "Short-Circuit Constraint", "Short-Circuit", "Short-Circuit Rule", "ShortCircuit", "PCB_ShortCircuitRule_", 1,
     true},
    {16, "Un-Routed Net Constraint", "Un-Routed Net", "Broken-Net Rule", "UnRoutedNet", "PCB_BrokenNetRule_", 1, false},
    {21, "Acute Angle Constraint", "Acute Angle", "Acute angle Constraint", "AcuteAngle", "PCB_AcuteangleConstraint_",
     7, true},
    {24, "Component Clearance Constraint", "Component Clearance", "Component Clearance", "ComponentClearance",
     "PCB_ComponentClearance_", 9, true},
    {27, "Nets to Ignore", "Nets to Ignore", "Nets to Ignore", "NetsToIgnore", "PCB_NetstoIgnore_", 9, false},
    {33, "Impedance Constraint", "Impedance", "Impedance Constraint", "MaxMinImpedance", "PCB_ImpedanceConstraint_", 10,
     false},
    {38, "Layer Stack", "Layer Stack", "", "LayerStack", "", 1, false},
    {43, "Testpoint Style", "Testpoint Style", "Testpoint Style Rule", "Testpoint", "PCB_TestpointStyleRule_", 6,
     false},
    {46, "SMD To Plane Constraint", "SMD To Plane", "SMD To Plane rule", "SMDToPlane", "PCB_SMDToPlaneRule_", 3, false},
    {49, "Fanout Control", "Fanout Control", "Fanout Control Rule", "FanoutControl", "", 2, false},
};

TEST(RuleKindTable, NamesCategoriesAndPairKindsOfTheSampledKinds) {
    for (const TKindRow& R : Rows) {
        SCOPED_TRACE(R.Kind);
        const TRuleKindInfo* I = RuleKindInfo(R.Kind);
        // The row is dereferenced from here on.
        ASSERT_NE(I, nullptr);
        EXPECT_EQ(I->DisplayName, R.Display);
        EXPECT_EQ(I->TypeName, R.Type);
        EXPECT_EQ(I->KindName, R.KindName);
        EXPECT_EQ(I->NamePrefix, R.Prefix);
        EXPECT_EQ(RuleKindDefaultName(R.Kind), R.Default);
        // The way back from default name to kind number must lead to the same kind, which also
        // needs the default names to be distinct.
        EXPECT_EQ(RuleKindFromDefaultName(R.Default), R.Kind);
        EXPECT_EQ(RuleKindCategory(R.Kind), R.Category);
        EXPECT_EQ(IsPairRuleKind(R.Kind), R.Pair);
    }
}

// Checks rules that hold for every row, including those not sampled above: length limits, distinct
// names and agreement between a kind's category and the sets of kinds per category.
TEST(RuleKindTable, WholeTableIsConsistent) {
    std::set<std::string> Defaults, Displays;
    Integer Pairs = 0;
    // Has one slot more than there are categories, because they count from 1; slot 0 must stay
    // zero.
    std::array<Integer, RuleCategoryCount + 1> PerCategory{};
    for (Integer K = 0; K < RuleKindCount; ++K) {
        SCOPED_TRACE(K);
        const TRuleKindInfo* I = RuleKindInfo(K);
        ASSERT_NE(I, nullptr);
        EXPECT_LE(I->DisplayName.size(), 30u);
        EXPECT_LE(RuleKindDefaultName(K).size(), 21u);
        // insert reports false in second when the name is already there, so a duplicate fails at
        // the later of the two kinds.
        EXPECT_TRUE(Defaults.insert(std::string(RuleKindDefaultName(K))).second);
        EXPECT_TRUE(Displays.insert(std::string(I->DisplayName)).second);
        Pairs += I->Pair;
        // The layer stack kind answers category 1 when asked, but belongs to no category's set.
        // Counting it would make the electrical kinds 5 instead of 4.
        if (K != LayerStackRuleKind) ++PerCategory[static_cast<std::size_t>(RuleKindCategory(K))];
        // The kind is in the set of its category, and in no other.
        for (Integer C = 1; C <= RuleCategoryCount; ++C)
            EXPECT_EQ(RuleCategoryKinds(C)[static_cast<std::size_t>(K)],
                      K != LayerStackRuleKind && C == RuleKindCategory(K));
    }
    EXPECT_EQ(Pairs, 5);
    // The counts add up to 49, all fifty kinds but the layer stack.
    const std::array<Integer, RuleCategoryCount + 1> Expected = {0, 4, 7, 3, 2, 3, 2, 4, 6, 5, 13};
    EXPECT_EQ(PerCategory, Expected);
    EXPECT_EQ(RuleCategoryName(1), "Electrical");
    EXPECT_EQ(RuleCategoryName(10), "Signal Integrity");
    EXPECT_EQ(RuleCategoryName(11), "");
    EXPECT_EQ(RuleKindInfo(50), nullptr);
    EXPECT_EQ(RuleKindInfo(-1), nullptr);
    // A number out of range falls back to category 1, unlike RuleKindInfo, which gives null.
    EXPECT_EQ(RuleKindCategory(50), 1);
    // Default names are found without regard to case.
    EXPECT_EQ(RuleKindFromDefaultName("clearance"), 0);
    EXPECT_EQ(RuleKindFromDefaultName("NoSuchKind"), -1);
}

// Makes every kind through the factory and checks what a rule has before any board or user touches
// it. Kind numbers without a class give null, both inside the range and outside it.
TEST(RuleFactory, EveryKindIsMadeWithTheBaseDefaults) {
    for (Integer K = 0; K < RuleKindCount; ++K) {
        SCOPED_TRACE(K);
        std::unique_ptr<TRule> R = CreateRuleByKind(K);
        if (K == LayerStackRuleKind) {
            EXPECT_EQ(R, nullptr);
            // There is no object to look at, so the remaining checks must be skipped.
            continue;
        }
        ASSERT_NE(R, nullptr);
        EXPECT_EQ(R->ObjectId, eRuleObject);
        EXPECT_EQ(R->GetRuleKind(), K);
        // Object kinds of rules are numbered on from eFirstRuleKind in the order of the rule
        // kinds, and RuleKindOfObject goes the other way.
        EXPECT_EQ(R->GetObjectKind(), eFirstRuleKind + K);
        EXPECT_EQ(RuleKindOfObject(*R), K);
        // The room (22) and the acute angle (21) set their own layer, scopes and net scope.
        const bool Room = K == 22;
        EXPECT_EQ(R->Layer, Room ? eTopLayer : eNoLayer);
        EXPECT_EQ(R->GetName(), "");
        EXPECT_EQ(R->GetComment(), "");
        EXPECT_TRUE(R->GetRuleEnabled());
        EXPECT_EQ(R->GetScope1Expression(), Room ? "False" : "All");
        EXPECT_EQ(R->GetScope2Expression(), Room ? "False" : "All");
        EXPECT_EQ(R->NetScope, K == 21 ? nsAnyNet : nsDifferentNets);
        EXPECT_EQ(R->LayerKind, lkSameLayer);
        // Zero means that the rule is in no board's list; positions there count from 1.
        EXPECT_EQ(R->GetPriority(), 0);
        EXPECT_TRUE(R->IsImperial());
        EXPECT_EQ(R->GetNamePrefix(), RuleKindInfo(K)->NamePrefix);
        Coord X1, Y1, X2, Y2;
        R->GetBoundingRect(X1, Y1, X2, Y2);
        if (!Room) {
            // A left edge beyond the right one marks an empty rectangle, as only the room has a
            // place on the board.
            EXPECT_GT(X1, X2);
        }
    }
    EXPECT_EQ(CreateRuleByKind(50), nullptr);
    EXPECT_EQ(CreateRuleByKind(-1), nullptr);
}

// Reads the default fields themselves, where the text tests see them only formatted. At 10000
// units to the mil, a gap of 100000 is 10mil and an expansion of 200000 is 20mil.
TEST(RuleFactory, KindValuesHaveTheirDefaults) {
    auto C = CreateRuleByKind(0);
    EXPECT_EQ(dynamic_cast<TClearanceConstraint&>(*C).Gap, 100000);
    // The distance to search around an object follows from the gap.
    EXPECT_EQ(C->GetSearchDistance(), 100000);
    auto P = CreateRuleByKind(6);
    auto& Plane = dynamic_cast<TPowerPlaneConnectStyleRule&>(*P);
    EXPECT_EQ(Plane.PlaneConnectStyle, 0);
    EXPECT_EQ(Plane.ReliefExpansion, 200000);
    EXPECT_EQ(Plane.ReliefConductorWidth, 100000);
    EXPECT_EQ(Plane.ReliefEntries, 4);
    EXPECT_EQ(Plane.ReliefAirGap, 100000);
    auto L = CreateRuleByKind(9);
    auto& Layers = dynamic_cast<TRoutingLayersRule&>(*L);
    // By default layers 1 and 32 may be routed, while layer 2 between them may not.
    EXPECT_TRUE(Layers.LayerAllowed(1));
    EXPECT_TRUE(Layers.LayerAllowed(32));
    EXPECT_FALSE(Layers.LayerAllowed(2));
    EXPECT_FALSE(Layers.LayerAllowed(33));
}

TEST(RuleTexts, ScopesAreCutAndDescribed) {
    // The query runs are opened before the scope numbers are compared and released at the end of
    // the test.
    InitQueryRuns();
    auto R = CreateRuleByKind(0);
    R->SetScope1Expression(std::string(1100, 'x'));
    // A longer text is cut without an error: of 1100 characters the first 1023 stay.
    EXPECT_EQ(R->GetScope1Expression(), std::string(1023, 'x'));
    // The same text (in any case) has the same number; another text another one.
    R->SetScope1Expression("InNet('GND')");
    R->SetScope2Expression("innet('gnd')");
    EXPECT_NE(R->Scope1Number, 0u);
    EXPECT_EQ(R->Scope1Number, R->Scope2Number);
    R->SetScope2Expression("All");
    EXPECT_NE(R->Scope1Number, R->Scope2Number);
    R->SetScope1Expression("All");
    R->SetRuleEnabled(false);
    EXPECT_EQ(R->GetScopeDescription(), "(Disabled)(All),(All)");
    std::string D;
    // Enabled again first, so that the expected description carries no "(Disabled)".
    R->SetRuleEnabled(true);
    R->GetDescription(D);
    EXPECT_EQ(D, "Clearance Constraint (Gap=10mil) (All),(All)");
    // The width kind has one scope, so it shows a single "(All)".
    EXPECT_EQ(CreateRuleByKind(2)->GetScopeDescription(), "(All)");
    EXPECT_EQ(CreateRuleByKind(16)->GetKindName(), "Broken-Net Rule");
    FreeQueryRuns();
}

// Sets the gap, texts, scopes, net scope and enabled state to something other than the defaults,
// so a field forgotten by the copy shows up as its default value.
TEST(RuleCopies, ACopyKeepsKindScopesAndValues) {
    auto R = CreateRuleByKind(0);
    auto& C = dynamic_cast<TClearanceConstraint&>(*R);
    C.Gap = 123456;
    C.SetName("Tight");
    C.SetComment("near the connector");
    C.SetUniqueId("ABC");
    C.SetScope1Expression("IsPad");
    C.SetScope2Expression("IsVia");
    C.NetScope = nsAnyNet;
    C.SetRuleEnabled(false);
    std::unique_ptr<TPrimitive> Copy = C.Replicate(false);
    // The cast gives null if the copy is of another class, and the assertion below then ends the
    // test before it is used.
    auto* D = dynamic_cast<TClearanceConstraint*>(Copy.get());
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->Gap, 123456);
    EXPECT_EQ(D->GetRuleKind(), 0);
    EXPECT_EQ(D->GetName(), "Tight");
    EXPECT_EQ(D->GetComment(), "near the connector");
    EXPECT_EQ(D->GetUniqueId(), "ABC");
    EXPECT_EQ(D->GetScope1Expression(), "IsPad");
    EXPECT_EQ(D->GetScope2Expression(), "IsVia");
    EXPECT_EQ(D->NetScope, nsAnyNet);
    EXPECT_FALSE(D->GetRuleEnabled());
    // A kind without values of its own stays of its kind.
    std::unique_ptr<TPrimitive> Width = CreateRuleByKind(2)->Replicate(false);
    EXPECT_EQ(RuleKindOfObject(*Width), 2);
}

// Mixes texts held by every rule with the gap, which only the clearance rule has, to show that one
// snapshot covers both.
TEST(RuleCopies, UndoSnapshotRestoresTextsAndValues) {
    auto R = CreateRuleByKind(0);
    auto& C = dynamic_cast<TClearanceConstraint&>(*R);
    C.SetName("Before");
    C.SetScope1Expression("IsPad");
    // The gap is still at its default here, so 100000 is the value to come back.
    C.PushState();
    C.SetName("After");
    C.SetScope1Expression("IsVia");
    C.Gap = 5;
    C.SetRuleEnabled(false);
    // Asked while the snapshot still exists, since it is what the current state is compared with.
    EXPECT_TRUE(C.StateChanged());
    C.PopState();
    EXPECT_EQ(C.GetName(), "Before");
    EXPECT_EQ(C.GetScope1Expression(), "IsPad");
    EXPECT_EQ(C.Gap, 100000);
    EXPECT_TRUE(C.GetRuleEnabled());
}

// ---- on a board -------------------------------------------------------------------------------

class RuleBoardTest : public QueryBoardTest {
protected:
    RuleBoardTest() { InstallRuleUnit(); }
    // The board goes first, while the rule unit is still installed. Left to the base class, it
    // would be destroyed only after this body had reset the unit.
    ~RuleBoardTest() override {
        Board.reset();
        ResetRuleUnit();
    }
    // Makes a rule, fills it in and hands it to the board. The returned pointer does not own the
    // rule and holds as long as the board keeps it. Kind 38 can't be used, because there would be
    // no rule to name.
    TRule* Rule(Integer Kind, const std::string& Name, const std::string& Scope1 = "All",
                const std::string& Scope2 = "All") {
        TRule* R = CreateRuleByKind(Kind).release();
        R->SetName(Name);
        R->SetScope1Expression(Scope1);
        R->SetScope2Expression(Scope2);
        Board->AddPrimitive(R);
        // Comes after the rule is added, so the name a test reads back can differ from the one it
        // gave.
        Board->MakeRuleNameUnique(R);
        return R;
    }
};

// Nothing is stored that could get out of step: the priority is expected to be the rule's index in
// the list of its kind plus 1, with every kind counting for itself.
TEST_F(RuleBoardTest, PriorityIsThePositionInTheListOfTheKind) {
    TRule* A = Rule(0, "A");
    TRule* B = Rule(0, "B");
    TRule* W = Rule(2, "W");
    TContainer* List = Board->GetRuleList(0);
    ASSERT_EQ(List->Count(), 2);
    // Compared with the list's own index, so the test does not depend on which of the two rules
    // comes first.
    EXPECT_EQ(A->GetPriority(), List->IndexOf(A) + 1);
    EXPECT_EQ(B->GetPriority(), List->IndexOf(B) + 1);
    EXPECT_NE(A->GetPriority(), B->GetPriority());
    EXPECT_EQ(W->GetPriority(), 1);
    // Priorities read from a file travel with the rules until the lists are sorted.
    A->EnableFlags = 1;
    B->EnableFlags = 2;
    Board->SortRuleLists();
    EXPECT_EQ(A->GetPriority(), 1);
    EXPECT_EQ(B->GetPriority(), 2);
    // The rules behind a removed one move up, so B goes from 2 to 1, while A, now in no list,
    // reports 0.
    Board->RemovePrimitive(A);
    EXPECT_EQ(A->GetPriority(), 0);
    EXPECT_EQ(B->GetPriority(), 1);
    // A removed rule belongs to the caller again.
    delete A;
}

// The rules stay on the board from case to case, so each row depends on those before it. By the
// fourth row "Clearance", "Clearance_1" and "clearance_2" are taken, which leaves "_3" for a rule
// of another kind. The case of the given name is kept even though clashes ignore it.
TEST_F(RuleBoardTest, NamesAreMadeUniqueOnTheBoard) {
    struct TCase {
        Integer Kind;
        const char* Given;
        const char* Expected;
    };
    const TCase Cases[] = {
        {0, "", "Clearance"},  // unnamed: the kind's default name
        {0, "", "Clearance_1"},  // taken: numbered
        {0, "clearance", "clearance_2"},  // a clash without regard to case
        {2, "Clearance", "Clearance_3"},  // names are unique across kinds
        {2, "Mine", "Mine"},  // a free name stays
        {16, "", "UnRoutedNet"},
        {16, "Mine", "Mine_1"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Given);
        TRule* R = Rule(C.Kind, C.Given);
        EXPECT_EQ(R->GetName(), C.Expected);
        std::string Id;
        R->GetIdentifier(Id);
        EXPECT_EQ(Id, C.Expected);
    }
    EXPECT_NE(Board->FindRuleByName("Clearance_3"), nullptr);
}

TEST_F(RuleBoardTest, DefaultRulesAreMadeThroughTheUnit) {
    Board->AddDefaultRules();
    // Each of these nineteen kinds gets exactly one default rule, under the kind's default name
    // and therefore without a number.
    for (Integer K : {15, 16, 0, 6, 12, 20, 2, 8, 9, 10, 11, 14, 13, 7, 44, 43, 24, 48, 42}) {
        SCOPED_TRACE(K);
        ASSERT_EQ(Board->GetRuleList(K)->Count(), 1);
        auto* R = AsRule(static_cast<TPrimitive*>(Board->GetRuleList(K)->GetItem(0)));
        ASSERT_NE(R, nullptr);
        EXPECT_EQ(R->GetName(), RuleKindDefaultName(K));
        EXPECT_EQ(R->GetPriority(), 1);
    }
    // Added on top of the defaults: "PlaneConnect" is taken by then, so this rule is found as
    // "PlaneConnect_1".
    Board->AddPlaneConnectRuleForVias();
    TPrimitive* Vias = Board->FindRuleByName("PlaneConnect_1");
    ASSERT_NE(Vias, nullptr);
    EXPECT_EQ(dynamic_cast<TPowerPlaneConnectStyleRule&>(*Vias).PlaneConnectStyle, 2);
    EXPECT_EQ(AsRule(Vias)->GetScope1Expression(), "IsVia");
}

// Uses one object in each of two nets and a via, so that every scope has something to select and
// something to refuse.
TEST_F(RuleBoardTest, ScopesMatchThroughTheQueryEngine) {
    TNet* Gnd = Net("GND");
    TNet* Vcc = Net("VCC");
    TTrack* G = Track(0, 0, 100, 0, Gnd);
    TTrack* V = Track(0, 100, 100, 100, Vcc);
    TVia* Via0 = Via(500, 500, Gnd);
    TRule* All = Rule(0, "All");
    TRule* OnGnd = Rule(0, "Gnd", "InNet('GND')", "IsVia");
    TRule* Width = Rule(2, "Width", "IsTrack And InNet('VCC')", "InNet('GND')");
    TRuleObjectServices& S = RuleObjectServices();
    // Compiles the scopes of all the board's rules at once, and collects the errors that the next
    // line expects to be none.
    S.CompileBoardRuleScopes(*Board);
    EXPECT_TRUE(RuleScopes().Errors(*Board).empty());

    EXPECT_TRUE(S.Scope1Matches(*All, *G));
    EXPECT_TRUE(S.Scope2Matches(*All, *V));
    EXPECT_TRUE(S.Scope1Matches(*OnGnd, *G));
    EXPECT_TRUE(S.Scope1Matches(*OnGnd, *Via0));
    EXPECT_FALSE(S.Scope1Matches(*OnGnd, *V));
    // The two scopes are judged separately: the via passes both, while the track in GND passes the
    // first only.
    EXPECT_TRUE(S.Scope2Matches(*OnGnd, *Via0));
    EXPECT_FALSE(S.Scope2Matches(*OnGnd, *G));
    EXPECT_TRUE(S.Scope1Matches(*Width, *V));
    EXPECT_FALSE(S.Scope1Matches(*Width, *G));
    // Asked again, the answers come from the result cache and stay the same.
    EXPECT_TRUE(S.Scope1Matches(*OnGnd, *G));
    EXPECT_FALSE(S.Scope1Matches(*OnGnd, *V));
    // A disabled rule selects nothing.
    S.SetRuleEnabled(*OnGnd, false);
    EXPECT_FALSE(S.GetRuleEnabled(*OnGnd));
    EXPECT_FALSE(S.Scope1Matches(*OnGnd, *G));
    // A new scope text takes effect without waiting for a compilation.
    S.SetScope1Expression(*Width, "InNet('GND')");
    EXPECT_TRUE(S.Scope1Matches(*Width, *G));
    // This track matched the old text; its remembered result must not be used for the new one.
    EXPECT_FALSE(S.Scope1Matches(*Width, *V));
}

// Puts broken texts beside a sound rule. Errors are kept per board under the name of the rule, and
// a rule that fails to compile matches nothing, while the others go on working.
TEST_F(RuleBoardTest, AScopeThatDoesNotCompileIsReportedAndLeavesOnlyItsRuleOut) {
    TNet* Gnd = Net("GND");
    TTrack* G = Track(0, 0, 100, 0, Gnd);
    TRule* Bad = Rule(0, "Broken", "InNet('GND' And (");
    TRule* BadSecond = Rule(15, "BrokenToo", "All", "IsTrack Or Or");
    TRule* BadSingle = Rule(2, "SecondIgnored", "IsTrack", "((");  // single kinds never read scope 2
    TRule* Good = Rule(0, "Good", "InNet('GND')");
    RuleObjectServices().CompileBoardRuleScopes(*Board);
    const std::vector<TScopeError>& E = RuleScopes().Errors(*Board);
    // Three rules hold a broken text but only two errors are due, because the second scope of a
    // width rule is not compiled.
    ASSERT_EQ(E.size(), 2u);
    // Names are gathered in a set, so the order in which errors are reported does not matter.
    std::set<std::string> Names;
    for (const TScopeError& Error : E) {
        Names.insert(Error.RuleName);
        EXPECT_FALSE(Error.Message.empty());
    }
    EXPECT_EQ(Names, (std::set<std::string>{"Broken", "BrokenToo"}));
    EXPECT_FALSE(RuleScopes().ScopesCompile(*Bad));
    EXPECT_FALSE(RuleScopes().ScopesCompile(*BadSecond));
    EXPECT_TRUE(RuleScopes().ScopesCompile(*BadSingle));
    // The track is in GND, the net the broken text mentions, yet the rule does not select it.
    EXPECT_FALSE(RuleObjectServices().Scope1Matches(*Bad, *G));
    EXPECT_TRUE(RuleObjectServices().Scope1Matches(*BadSingle, *G));
    EXPECT_TRUE(RuleObjectServices().Scope1Matches(*Good, *G));
    // Mending the text mends the rule at the next compilation.
    Bad->SetScope1Expression("InNet('GND')");
    RuleObjectServices().CompileBoardRuleScopes(*Board);
    // Every compilation makes the error list anew: the mended rule is gone from it and only
    // "BrokenToo" is left.
    EXPECT_EQ(RuleScopes().Errors(*Board).size(), 1u);
    EXPECT_TRUE(RuleObjectServices().Scope1Matches(*Bad, *G));
}

// The services take any primitive, so they have to cope with one that is no rule: naming it passes
// without failure, and the questions are answered with false.
TEST_F(RuleBoardTest, ObjectsOfOtherKindsAreNoRules) {
    TTrack* T = Track(0, 0, 1, 1);
    TRuleObjectServices& S = RuleObjectServices();
    S.SetRuleName(*T, "X");
    EXPECT_FALSE(S.GetRuleEnabled(*T));
    EXPECT_FALSE(S.Scope1Matches(*T, *T));
    EXPECT_FALSE(S.RoutingLayerAllowed(*T, 1));
    // Kind 38 has no class, so no default rule can be made.
    EXPECT_EQ(S.CreateDefaultRule(38), nullptr);
}

// The kind tables kept below the rules (the model's display categories, the query's type
// tests) and the inspector's names agree with the rows: each row's query test holds for a rule
// of its kind alone.
TEST_F(RuleBoardTest, TheTablesOutsideTheRulesAgreeWithTheRows) {
    // Keeps plain pointers to the rules handed to the board. The layer stack kind makes none and
    // is left out.
    std::vector<TRule*> Made;
    for (Integer K = 0; K < RuleKindCount; ++K)
        if (std::unique_ptr<TRule> R = CreateRuleByKind(K)) Made.push_back(Add(R.release()));
    for (Integer K = 0; K < RuleKindCount; ++K) {
        SCOPED_TRACE(K);
        const TRuleKindInfo& Row = *RuleKindInfo(K);
        // The model counts its categories from 0 and the rule table from 1, so category 10 there
        // is 9 here.
        EXPECT_EQ(GetRuleCategory(K), K == LayerStackRuleKind ? 0 : Row.Category - 1);
        // Tries each kind's query keyword on every rule made, 50 keywords on 49 rules. The keyword
        // of kind 38 must hold for none of them.
        for (TRule* R : Made)
            EXPECT_EQ(Value(std::string(Row.QueryKeyword), R).B, R->GetRuleKind() == K) << R->GetRuleKind();
    }
    EXPECT_EQ(Made.size(), static_cast<std::size_t>(RuleKindCount - 1));
}

}  // namespace
}  // namespace trazelle::test
