// The length and matched-lengths rules on small boards: a net's signal length against a
// minimum and a maximum, nets and from-tos against the longest member of their group.
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "rules/RuleKinds.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class LengthRulesTest : public RuleCheckTest {
protected:
    // A net with one straight track of the length on the top layer.
    TNet* NetOfLength(const std::string& Name, Coord Length, Coord Y) {
        TNet* N = Net(Name);
        Track(0, Y, Length, Y, N);
        return N;
    }
    static std::string Detail(const TViolation* V) { return V->GetDetailTextPtr() ? *V->GetDetailTextPtr() : "-"; }
};

TEST_F(LengthRulesTest, NetLengthOutsideTheLimitsWithItsActualLength) {
    TNet* N = NetOfLength("N", 1000 * Mil, 0);
    Track(0, 0, 0, 500 * Mil, N)->Layer = eTopOverlay;  // not on a signal layer: not counted
    auto* Rule = this->Rule<TMaxMinLengthConstraint>(3);
    EXPECT_TRUE(Check(N, {3}).empty());  // the defaults
    struct TCase {
        Coord Min, Max;
        bool Reported;
    } Cases[] = {
        {1000 * Mil, 1000 * Mil, false},  // both limits are allowed
        {1000 * Mil + 1, 2000 * Mil, true},
        {0, 1000 * Mil - 1, true},
    };
    for (const TCase& C : Cases) {
        Rule->MinLimit = C.Min, Rule->MaxLimit = C.Max;
        const auto Found = Check(N, {3});
        ASSERT_EQ(Found.size(), C.Reported ? 1u : 0u) << C.Min << " " << C.Max;
        if (C.Reported) {
            EXPECT_EQ(Detail(Found[0]), "Actual Length = 1000mil");
        }
    }
    Board->SetImperialUnits(false);
    EXPECT_EQ(Detail(Check(N, {3}).at(0)), "Actual Length = 25.4mm");
}

TEST_F(LengthRulesTest, MatchedLengthsAgainstTheLongestOfTheGroup) {
    TNet* Short = NetOfLength("S", 1000 * Mil, 0);
    TNet* Mid = NetOfLength("M", 1800 * Mil, 100 * Mil);
    TNet* Long = NetOfLength("L", 2600 * Mil, 200 * Mil);
    TNet* Outside = NetOfLength("X", 5000 * Mil, 300 * Mil);
    TNet* Empty = Net("E");
    auto* Group = Rule<TMatchedNetLengthsConstraint>(4, "InNet('S') or InNet('M') or InNet('L')");
    const auto Found = Check(Short, {4});
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Found[0]->Primitive1, Short);
    EXPECT_EQ(Detail(Found[0]), " Length:1000mil, outside tolerance by 600mil");
    EXPECT_TRUE(Check(Mid, {4}).empty());
    EXPECT_TRUE(Check(Long, {4}).empty());
    // A net outside the group (no check asks the rule for it) is measured against it all the same.
    EXPECT_TRUE(Check(Outside, {4}).empty());
    const std::unique_ptr<TViolation> Far = Group->CheckViolation(Outside, nullptr);
    ASSERT_NE(Far, nullptr);
    EXPECT_EQ(Detail(Far.get()), " Length:5000mil, outside tolerance by 1400mil");
    // Without routing in the group there is no longest member.
    auto* Unrouted = Rule<TMatchedNetLengthsConstraint>(4, "InNet('E')");
    Group->SetRuleEnabled(false);
    EXPECT_TRUE(Check(Short, {4}).empty());
    EXPECT_EQ(Unrouted->CheckViolation(Empty, nullptr), nullptr);
}

TEST_F(LengthRulesTest, MatchedLengthsOfFromTosByTheirRoutes) {
    TNet* N = Net("N");
    TTrack* A = Track(0, 0, 1000 * Mil, 0, N);
    TTrack* B = Track(0, 100 * Mil, 3000 * Mil, 100 * Mil, N);
    const auto FromTo = [&](TTrack* Route) {
        auto* F = Add(new TFromTo);
        F->SetNetName("N");
        F->RoutePrimitives->Add(Route);
        return F;
    };
    TFromTo* F1 = FromTo(A);
    TFromTo* F2 = FromTo(B);
    auto* Rule = this->Rule<TMatchedNetLengthsConstraint>(4);
    const auto Found = Check(F1, {4});
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Detail(Found[0]), " Length:1000mil, outside tolerance by 1000mil");
    EXPECT_TRUE(Check(F2, {4}).empty());
    EXPECT_EQ(Rule->CheckViolation(A, nullptr), nullptr);  // neither a net nor a from-to
}

// A batch pass measures the group once: a change to the board inside one pass is not seen, a
// new pass sees it.
TEST_F(LengthRulesTest, TheGroupIsMeasuredOncePerBatchPass) {
    TNet* Short = NetOfLength("S", 1000 * Mil, 0);
    TNet* Long = Net("L");
    TTrack* LongTrack = Track(0, 100 * Mil, 2500 * Mil, 100 * Mil, Long);
    Rule(4);
    TRuleKindSet Kinds{};
    Kinds[4] = true;
    const auto Pass = [&](TRuleViolationReport& R) {
        R.Batch = true;
        R.SetViolationLimit(100);
        CheckPrimitiveRules(Short, &R, false);
        return R.GetViolations(4).size();
    };
    TRuleViolationReport First(Kinds);
    EXPECT_EQ(Pass(First), 1u);
    LongTrack->X2 = 1500 * Mil;
    CheckPrimitiveRules(Short, &First, false);
    EXPECT_EQ(First.GetViolations(4).size(), 1u);  // the kept length; the duplicate is dropped
    TRuleViolationReport Second(Kinds);
    EXPECT_EQ(Pass(Second), 0u);
}

}  // namespace
}  // namespace trazelle::test
