// Positional re-annotation and designator reversal.
#include "tools/board/ReAnnotate.h"

#include "ToolFixture.h"

namespace trazelle::test {
namespace {

class ReAnnotateTest : public ToolBoard {
protected:
    std::string Des(TComp* C) const { return C->Designator->GetText(); }
    std::string WasIs() const { return Folder + "\\Demo.WAS"; }
};

TEST_F(ReAnnotateTest, SplitAndSamePrefix) {
    struct Case {
        const char* Designator;
        const char* Prefix;
        Integer Number;
    };
    // The prefix ends at the first digit. U1A gives number 0 because a letter follows its digit,
    // while the blank after R12 does no harm.
    for (const Case& C :
         {Case{"U1A", "U", 0}, Case{"10", "", 10}, Case{"J", "J", 0}, Case{"R12 ", "R", 12}, Case{"TP-3", "TP-", 3}}) {
        std::string P;
        // Starts at -1 so that an expected 0 must have been written by the call.
        Integer N = -1;
        SplitDesignator(C.Designator, P, N);
        EXPECT_EQ(P, C.Prefix) << C.Designator;
        EXPECT_EQ(N, C.Number) << C.Designator;
    }
    EXPECT_TRUE(SamePrefix(" r", "R "));
    EXPECT_FALSE(SamePrefix("R", "RN"));
}

TEST_F(ReAnnotateTest, OrdersNumberEachPrefixTopSideFirst) {
    // Ascending X then ascending Y: R at x 0 comes before R at x 500; r shares the count with R.
    TComp* A = Component("R5", "R0805", 500 * Mil, 0);
    TComp* B = Component("r3", "R0805", 0, 1000 * Mil);
    TComp* C = Component("U1A", "SO8", 0, 0);
    TComp* D = Component("10", "R0805", 2000 * Mil, 0);
    TComp* E = Component("J", "R0805", 3000 * Mil, 0);
    TComp* Bottom = Component("R1", "R0805", 0, 0);
    Bottom->FlipLayer();
    // Top side by X, then Y: U1A at (0, 0), r3 at (0, 1000), R5 at 500, 10 at 2000 and J at 3000
    // mil, then R1 on the bottom. R5 becomes R2 because r3 took 1 from the shared count, and r3
    // keeps its small letter.
    ASSERT_TRUE(ReAnnotateBoard(*Board, true, WasIs(), 0));
    EXPECT_EQ(Des(B), "r1");
    EXPECT_EQ(Des(A), "R2");
    EXPECT_EQ(Des(Bottom), "R3") << "the bottom side continues after the top";
    EXPECT_EQ(Des(C), "U1");
    EXPECT_EQ(Des(D), "1");
    EXPECT_EQ(Des(E), "J1");
    EXPECT_EQ(Read(WasIs()), "U1A U1\r\nr3 r1\r\nR5 R2\r\n10 1\r\nJ J1\r\nR1 R3\r\n");
    EXPECT_EQ(Messages.Opened, std::vector<std::string>{WasIs()});
}

TEST_F(ReAnnotateTest, NamesFromPositionInMilsAndMillimetres) {
    TComp* R = Component("R7", "R0805", 1230 * Mil, 3400 * Mil);
    ASSERT_TRUE(ReAnnotateBoard(*Board, true, WasIs(), 4));
    // The name is built from the position in hundreds of mils with three digits each: 1230 gives
    // 012 and 3400 gives 034.
    EXPECT_EQ(Des(R), "R012_034");
    Board->SetImperialUnits(false);
    TComp* C = Component("C1", "R0805", MMToCoord(12.7), MMToCoord(3));
    ASSERT_TRUE(ReAnnotateBoard(*Board, true, WasIs(), 4));
    EXPECT_EQ(Des(C), "C013_003");
    // In metric the unit is a whole millimetre, rounded: 12.7 gives 013. R7 at 1230 mil is 31.2 mm
    // and so becomes R031. The second run replaces the report, so the first renaming is gone from
    // it.
    EXPECT_EQ(Read(WasIs()), "R012_034 R031_086\r\nC1 C013_003\r\n");
}

TEST_F(ReAnnotateTest, AReportThatCannotBeWrittenChangesNothing) {
    TComp* R = Component("R9", "R0805", 0, 0);
    // The report cannot be created in a folder that does not exist, and designators must not
    // change without a record of the old names.
    EXPECT_FALSE(ReAnnotateBoard(*Board, true, Folder + "\\missing\\x.WAS", 0));
    EXPECT_EQ(Des(R), "R9");
    EXPECT_TRUE(Messages.Opened.empty());
}

TEST_F(ReAnnotateTest, ReverseSplitsAtTheFirstUnderscore) {
    TComp* A = Component("A_B_C", "R0805", 0, 0);
    TComp* B = Component("R12", "R0805", 500 * Mil, 0);
    TComp* C = Component("X_Y", "R0805", 900 * Mil, 0);
    C->SetSelected(true);
    // With false, only selected components are reversed, so A_B_C stays for now.
    ReverseDesignators(*Board, false);
    EXPECT_EQ(Des(A), "A_B_C");
    EXPECT_EQ(Des(C), "Y_X");
    ReverseDesignators(*Board, true);
    // Split at the first underscore into A and B_C, which then change places. R12 has no
    // underscore and is left as it is.
    EXPECT_EQ(Des(A), "B_C_A");
    EXPECT_EQ(Des(B), "R12");
}

TEST_F(ReAnnotateTest, TheDefaultReportNameCarriesAStampAndKeepsTheBoardsName) {
    const std::string Name = DefaultWasIsFileName(*Board);
    EXPECT_EQ(Name.rfind(Folder + "\\Demo Board ", 0), 0u) << Name;
    EXPECT_EQ(Name.substr(Name.size() - 4), ".WAS");
    // The search starts at index 2 to step over the colon of the drive letter, which is the one
    // place where a colon is allowed.
    EXPECT_EQ(Name.find_first_of("*/:<>?|", 2), std::string::npos) << Name;
}

}  // namespace
}  // namespace trazelle::test
