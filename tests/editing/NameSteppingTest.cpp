// Stepping names of a series: every character kept, the field's capacity respected without a
// cut, and the next free designator of a component template.
#include "editing/NameStepping.h"

#include "KindEditorsFixture.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Rectobj.h"

#include <memory>

using namespace trazelle;

namespace {

class NameSteppingTest : public ::testing::Test {
protected:
    void SetUp() override { InstallBoardQueryServices(&Increment); }
    void TearDown() override { ResetBoardQueryServices(); }
    editing_test::THostIncrement Increment;
};

TEST_F(NameSteppingTest, StepsKeepEveryCharacterWithinTheCapacity) {
    struct TCase {
        const char* Name;
        const char* Step;
        std::size_t Capacity;
        const char* Expected;
        bool Answer;
    } Cases[] = {
        {"9", "1", PadNameCapacity, "10", true},
        {"9999", "1", PadNameCapacity, "10000", true},
        {"PAD9", "1", PadNameCapacity, "PAD10", true},
        {"007", "1", PadNameCapacity, "008", true},
        {"A1", "2", PadNameCapacity, "A3", true},
        {"U1", "A", PadNameCapacity, "V1", true},
        // A name that would outgrow its field is kept whole rather than cut to a duplicate.
        {"PAD9", "1", 4, "PAD9", false},
        {"ABCDEFGHIJKLMNOP9999", "1", PadNameCapacity, "ABCDEFGHIJKLMNOP9999", false},
        // Nothing to step.
        {"GND", "1", PadNameCapacity, "GND", false},
        {"", "1", PadNameCapacity, "", false},
        {"5", "", PadNameCapacity, "5", false},
    };
    for (const TCase& C : Cases) {
        std::string Name = C.Name;
        EXPECT_EQ(StepName(Name, C.Step, C.Capacity), C.Answer) << C.Name << " by " << C.Step;
        EXPECT_EQ(Name, C.Expected) << C.Name << " by " << C.Step;
    }
}

TEST_F(NameSteppingTest, NextFreeDesignatorSkipsTheTakenOnes) {
    TBoard Board;
    for (const char* D : {"U1", "u2", "U3", "R7"}) {
        auto* C = new TComp;
        C->Designator->SetText(D);
        Board.AddPrimitive(C);
    }
    EXPECT_EQ(NextFreeDesignator(Board, "U1"), "U4");
    EXPECT_EQ(NextFreeDesignator(Board, "R1"), "R2");
    EXPECT_EQ(NextFreeDesignator(Board, ""), "");
    // A designator that cannot step stays as it is.
    EXPECT_EQ(NextFreeDesignator(Board, "X"), "X");
}

}  // namespace
