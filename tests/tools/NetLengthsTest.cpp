// Net length equalising under a matched-length rule.
#include "tools/board/NetLengths.h"

#include "ToolFixture.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "rules/RuleUnit.h"
#include "services/rules/RuleObjectServices.h"

namespace trazelle::test {
namespace {

class NetLengthsTest : public ToolBoard {
protected:
    NetLengthsTest() { InstallRuleUnit(); }
    // The board goes first, while the rule unit is still installed, because it owns rules that
    // were created through that unit. Left to the base class, the board would be destroyed only
    // after the reset.
    ~NetLengthsTest() override {
        Board.reset();
        ResetRuleUnit();
    }
    // The cast is unchecked and holds only as long as kind 4 creates this type. The board takes
    // ownership, so the returned pointer is valid while the board lives. Scopes are compiled last,
    // once the rule is on the board.
    TMatchedNetLengthsConstraint* MatchedRule() {
        std::unique_ptr<TRule> R = CreateRuleByKind(4);
        R->SetScope1Expression("All");
        auto* M = static_cast<TMatchedNetLengthsConstraint*>(R.get());
        Board->AddNewPrimitive(std::move(R));
        Board->MakeRuleNameUnique(M);
        RuleObjectServices().CompileBoardRuleScopes(*Board);
        return M;
    }
};

TEST_F(NetLengthsTest, TheAmplitudeIsFittedToTheMissingLength) {
    // A bump goes out and back, so it adds twice its amplitude: 300 mil missing gives 150. For
    // 1000 mil missing, 500 would be needed, but the result is held at the first argument, 200.
    EXPECT_EQ(FitBumpAmplitude(200 * Mil, 300 * Mil, 0), 150 * Mil);
    EXPECT_EQ(FitBumpAmplitude(200 * Mil, 1000 * Mil, 0), 200 * Mil);
    EXPECT_LE(FitBumpAmplitude(200 * Mil, 100 * Mil, 1) * 1.4142135623730951, 100 * Mil);
}

TEST_F(NetLengthsTest, ADifferenceOf300MilGetsOneBumpOf150Mil) {
    TMatchedNetLengthsConstraint* Rule = MatchedRule();
    Rule->Tolerance = 100 * Mil;
    TNet* Long = AddNet("LONG");
    Track(Long, 0, 2000 * Mil, 1300 * Mil, 2000 * Mil);
    TNet* Short = AddNet("SHORT");
    Track(Short, 0, 0, 1000 * Mil, 0);
    TNet* Near = AddNet("NEAR");
    // The longest net sets the target of 1300 mil. This one is 50 mil short, inside the 100 mil
    // tolerance, while SHORT lacks 300.
    Track(Near, 0, 4000 * Mil, 1250 * Mil, 4000 * Mil);  // within the tolerance: left alone
    const bool Reported = EqualizeNetLengths(*Board);
    EXPECT_EQ(Short->GetSignalLength(), 1300 * Mil);
    EXPECT_EQ(Near->GetSignalLength(), 1250 * Mil);
    EXPECT_EQ(Long->GetSignalLength(), 1300 * Mil);
    Integer Tall = 0;
    // Counts the two upright sides of the bump; 2 * 150 mil makes up the missing 300.
    for (TTrack* T : Tracks(*Short))
        if (T->X1 == T->X2 && std::abs(T->Y2 - T->Y1) == 150 * Mil) ++Tall;
    EXPECT_EQ(Tall, 2);
    EXPECT_EQ(Reported, platform::FileExists(Folder + "\\Demo Board.REP"));
}

TEST_F(NetLengthsTest, ADiagonalTrackGetsNoBump) {
    TMatchedNetLengthsConstraint* Rule = MatchedRule();
    Rule->Tolerance = 10 * Mil;
    TNet* Long = AddNet("LONG");
    Track(Long, 0, 2000 * Mil, 2000 * Mil, 2000 * Mil);
    TNet* Diagonal = AddNet("DIAGONAL");
    // About 990 mil long, so far outside the 10 mil tolerance; only its direction keeps it from
    // getting a bump.
    Track(Diagonal, 0, 0, 700 * Mil, 700 * Mil);
    const std::int64_t Before = Diagonal->GetSignalLength();
    EqualizeNetLengths(*Board);
    EXPECT_EQ(Diagonal->GetSignalLength(), Before);
}

}  // namespace
}  // namespace trazelle::test
