// The texts of the test-point, routing, placement, signal-integrity and fanout kinds beyond
// their defaults: description, attributes and the first value cells after a change of values.
#include "rules/RuleKinds.h"

#include <functional>
#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

// Lets one table hold changes written for different rule classes. Each lambda takes its concrete
// class T, and the wrapper returned here takes a plain TRule, so all rows share one function type.
// The cast to a reference throws std::bad_cast when the rule made for a row's kind is not a T, so
// a row that pairs a kind with the wrong class fails at once instead of changing nothing.
template <class T>
std::function<void(TRule&)> Set(std::function<void(T&)> F) {
    // F is captured by value because the parameter is gone by the time the row's change runs.
    return [F](TRule& R) { F(dynamic_cast<T&>(R)); };
}

// Every row gets a newly made rule, so several rows can use the same kind without seeing each
// other's changes. Lengths count 10000 units to the mil: MinSetBack = 5 * 10000 comes out as
// "5mil". Signal values show four digits after a place for the sign, as in " 1.000n", "-2.000p"
// and "100.0n".
TEST(RuleKindTexts, ChangedValuesShowInDescriptionAttributesAndColumns) {
    struct TRow {
        Integer Kind;
        // Empty for rows given nullptr; those check the texts of the untouched defaults.
        std::function<void(TRule&)> Change;
        const char *Description, *Attributes, *Column1, *Column2;
    } Rows[] = {
        {8, Set<TRoutingPriorityRule>([](auto& R) { R.RoutingPriority = 42; }),
         "TRoutingPriorityRule(Priority=42) (All)", "Priority = 42", "42", ""},
        {10, Set<TRoutingCornerStyleRule>([](auto& R) { R.CornerStyle = 0; }),
         "Routing Corners (Style=90-Degree) (Min Setback=100mil) (Max Setback=100mil) (All)", "Style - 90 Degree",
         "90-Degree", "100mil"},
        {10, Set<TRoutingCornerStyleRule>([](auto& R) { R.CornerStyle = 2, R.MinSetBack = 5 * 10000; }),
         "Routing Corners (Style=Round) (Min Setback=5mil) (Max Setback=100mil) (All)",
         "Style = Round    Min Setback = 5mil    Max Setback = 100mil", "Round", "5mil"},
        {9, Set<TRoutingLayersRule>([](auto& R) { R.Directions = {}; }), "Routing Layers(All)", "", "Routing Layers",
         ""},
        {25, Set<TComponentRotationsRule>([](auto& R) { R.AllowedRotations = Rotation0 | Rotation90; }), "",
         "Allowed Rotations - 0,90,", "0, 90", ""},
        {25, Set<TComponentRotationsRule>([](auto& R) { R.AllowedRotations = 0; }), "", "Allowed Rotations - ",
         "None Permitted", ""},
        {25, Set<TComponentRotationsRule>([](auto& R) { R.AllowedRotations = RotationAll | Rotation90; }), "",
         "Allowed Rotations - All", "All", ""},
        {26, Set<TPermittedLayersRule>([](auto& R) { R.PermittedLayers = LayerSet{eBottomLayer}; }), "Rule",
         "Permitted Layers - Bottom", "Bottom Layer", ""},
        {27, nullptr, "Rule", "(No Attributes)", "", ""},
        {28, Set<TSignalStimulus>([](auto& R) { R.StimulusKind = skConstantLevel, R.StartLevel = 1; }),
         "Net stimulus (All)",
         "Kind - Constant Level    Level - High    Start Time =  10.00n    Stop Time =  60.00n    Period Time =  "
         "100.0n",
         "Constant Level", "High Level"},
        {29, nullptr, "Overshoot - Falling Edge (Maximum= 1.000V) (All)", "Max =  1.000", " 1.000", ""},
        {31, nullptr, "Undershoot - Falling Edge (Maximum= 1.000V) (All)", "Max =  1.000", " 1.000", ""},
        {32, nullptr, "Undershoot - Rising Edge (Maximum= 1.000V) (All)", "Max =  1.000", " 1.000", ""},
        {34, nullptr, "Allowable Top Value (Minimum= 5.000V)", "Min =  5.000", " 5.000", ""},
        {35, nullptr, "Allowable Base Value (Maximum= 0.000V)", "Max =  0.000", " 0.000", ""},
        {36, nullptr, "Flight Time - Rising Edge (Maximum= 1.000nS)", "Max =  1.000n", " 1.000n", ""},
        {37, nullptr, "Flight Time - Falling Edge (Maximum= 1.000nS)", "Max =  1.000n", " 1.000n", ""},
        {39, nullptr, "Slope - Rising Edge (Maximum =  1.000ns) (All)", "Max =  1.000n", " 1.000n", ""},
        {40, Set<TRuleMaxSlopeFallingEdge>([](auto& R) { R.Value = -2e-12; }),
         "Slope - Falling Edge (Maximum = -2.000ps) (All)", "Max = -2.000p", "-2.000p", ""},
        {43, Set<TTestPointStyleRule>([](auto& R) { R.UnderComponent = 0, R.SetAllowedSides(tpSideBottom); }),
         "Testpoint Style (Under Component=No) (All)",
         "Under Comp - Don't Allow    Sides - Bottom,    Pref Size = 60mil    Pref Hole Size = 32mil    Grid = 1mil",
         "No", "Allow Bottom"},
        {44, Set<TTestPointUsage>([](auto& R) { R.Valid = tvInvalid, R.AllowMultiple = 1; }),
         "Testpoint Usage (Valid =Invalid, Allow multiple per net=Yes) (All)",
         "Testpoint - Not Allowed    Multiple - Allowed", "Invalid", "Yes"},
        {44, Set<TTestPointUsage>([](auto& R) { R.Valid = tvDontCare; }),
         "Testpoint Usage (Valid =Don't care, Allow multiple per net=No) (All)",
         "Testpoint - Allowed    Multiple - Not Allowed", "Don't care", "No"},
        {49, Set<TFanoutControlRule>([](auto& R) { R.FanoutStyle = 2, R.FanoutDirection = 7; }), "",
         "Style - Via Under SMD    Direction - ", "", ""},
    };
    for (const TRow& Row : Rows) {
        // Names the kind in a failure message, since all rows share the same expectations.
        SCOPED_TRACE(Row.Kind);
        auto R = CreateRuleByKind(Row.Kind);
        // Set before the change, so that a description that ends with its scope has a known
        // "(All)" there.
        R->SetScope1Expression("All");
        // Calling an empty std::function throws, so rows without a change are skipped here.
        if (Row.Change) Row.Change(*R);
        std::string D;
        R->GetDescription(D);
        EXPECT_EQ(D, Row.Description);
        EXPECT_EQ(R->GetAttributesText(), Row.Attributes);
        EXPECT_EQ(R->GetValueColumnText(1), Row.Column1);
        EXPECT_EQ(R->GetValueColumnText(2), Row.Column2);
    }
}

// The older scope kinds each family takes: 0 Board, 4 Footprint, 5 ComponentClass,
// 6 Component, 7 NetClass, 8 Net, 9 FromToClass, 10 FromTo, 16 Region.
TEST(RuleKindTexts, ScopeKindsOfTheFamilies) {
    // Returns one digit for each scope kind asked, in the order asked, so a single string
    // comparison shows which one is wrong. The kind must have a class, because the made rule is
    // used without a null check.
    const auto Takes = [](Integer Kind, std::initializer_list<Integer> Scopes) {
        std::string S;
        for (Integer Scope : Scopes) S += CreateRuleByKind(Kind)->AllowsScopeKind(Scope) ? "1" : "0";
        return S;
    };
    EXPECT_EQ(Takes(41, {0, 7, 8}), "011");  // supply nets: net class or net only
    // Unlike the supply nets above, this signal kind also takes the whole board.
    EXPECT_EQ(Takes(29, {0, 7, 8}), "111");
    EXPECT_EQ(Takes(49, {0, 4, 5, 6, 8}), "11110");  // fanout: placement scopes, not nets
    EXPECT_EQ(Takes(27, {0, 7, 8}), "011");
    EXPECT_EQ(Takes(9, {0, 10, 16}), "111");
    // Differs from kind 9 above only in the last digit: the via style refuses a Region, the
    // routing layers accept it.
    EXPECT_EQ(Takes(11, {0, 10, 16}), "110");
    // Component is asked last here, so the final 0 stands for 6 and not for Net.
    EXPECT_EQ(Takes(43, {0, 7, 8, 6}), "1110");
}

}  // namespace
}  // namespace trazelle::test
