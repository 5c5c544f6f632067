// The value prompts as the user answers them: limits, units, angles brought into a turn, texts
// that do not read and Cancel.
#include "editing/ValuePrompts.h"

#include "model/board/Boardobj.h"
#include "services/server/ModuleServices.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace trazelle;

namespace {

// The one-line text box: answers OK with Typed, or Cancel when there is none; keeps what it
// was shown.
class TTypedAnswer : public TModuleServices {
public:
    std::optional<std::string> Typed;
    std::string Shown, Caption;
    bool EditStringDialog(std::string& Text, std::string_view ACaption) override {
        Shown = Text;
        Caption = ACaption;
        if (!Typed) return false;
        Text = *Typed;
        return true;
    }
};

class ValuePromptsTest : public ::testing::Test {
protected:
    void SetUp() override { InstallModuleServices(&Box); }
    void TearDown() override { ResetModuleServices(); }
    TTypedAnswer Box;
    TBoard Board;
};

constexpr double Mil = 10000;

TEST_F(ValuePromptsTest, SnapGridKeepsItsLimitsAndTakesTheUnitTyped) {
    struct TCase {
        const char* Typed;
        double Expected;
        bool ImperialAfter;
    } Cases[] = {
        {"0", 10, true},
        {"2000", 1000 * Mil, true},
        {"25", 25 * Mil, true},
        {"12.5mil rest", 12.5 * Mil, true},
        // A metric grid typed on an imperial board makes the board metric.
        {"0.5mm", 0.5 / 0.0254 * Mil, false},
        // A text that does not read leaves the grid (and the board's unit) as they were.
        {"abc", 5 * Mil, true},
        {"", 5 * Mil, true},
    };
    for (const TCase& C : Cases) {
        Board.SetImperialUnits(true);
        double Grid = 5 * Mil;
        Box.Typed = C.Typed;
        EXPECT_TRUE(AskSnapGrid(Board, Grid)) << C.Typed;
        EXPECT_NEAR(Grid, C.Expected, 1e-6) << C.Typed;
        EXPECT_EQ(Board.IsImperialUnits(), C.ImperialAfter) << C.Typed;
        EXPECT_EQ(Box.Caption, "Snap Grid (1..1000)");
    }
    // The grid is shown in the board's unit with three more decimals than usual.
    Board.SetImperialUnits(true);
    double Grid = 12.34567 * Mil;
    Box.Typed = "1";
    AskSnapGrid(Board, Grid);
    EXPECT_EQ(Box.Shown, "12.34567mil");
    Board.SetImperialUnits(false);
    Grid = 25.4 * Mil;
    AskSnapGrid(Board, Grid);
    EXPECT_EQ(Box.Shown, "0.64516mm");
}

TEST_F(ValuePromptsTest, CancelChangesNothingAndSkipsTheClamp) {
    Box.Typed.reset();
    double Grid = 5000 * Mil;  // beyond the limit, left so
    Board.SetImperialUnits(true);
    EXPECT_FALSE(AskSnapGrid(Board, Grid));
    EXPECT_EQ(Grid, 5000 * Mil);
    EXPECT_TRUE(Board.IsImperialUnits());
    Integer Depth = 0;
    EXPECT_FALSE(AskShoveDepth(Depth));
    EXPECT_EQ(Depth, 0);
    double Angle = 725;
    EXPECT_FALSE(AskRotationAngle(Angle));
    EXPECT_EQ(Angle, 725);
}

TEST_F(ValuePromptsTest, RotationZoomShoveDepthAndMoveStep) {
    struct TCase {
        const char* Typed;
        double Expected;
    } Angles[] = {{"725", 5}, {"-90", 270}, {"1500", 280}, {"360", 360}, {"45.5", 45.5}, {"abc", 30}, {"nan", 30}};
    for (const TCase& C : Angles) {
        double Angle = 30;
        Box.Typed = C.Typed;
        EXPECT_TRUE(AskRotationAngle(Angle));
        EXPECT_DOUBLE_EQ(Angle, C.Expected) << C.Typed;
    }
    EXPECT_EQ(Box.Caption, "Rotation Angle (Degrees)");

    const TCase Zooms[] = {{"1000", 320}, {"0", 0.004}, {"2.5", 2.5}, {"x", 10}};
    for (const TCase& C : Zooms) {
        double Zoom = 10;
        Box.Typed = C.Typed;
        EXPECT_TRUE(AskZoomValue(Zoom));
        EXPECT_DOUBLE_EQ(Zoom, C.Expected) << C.Typed;
    }
    EXPECT_EQ(Box.Caption, "Zoom Value (0.001x..4x)");

    const struct {
        const char* Typed;
        Integer Expected;
    } Depths[] = {{"0", 1}, {"5000", 1000}, {"12", 12}, {"abc", 7}, {"", 7}};
    for (const auto& C : Depths) {
        Integer Depth = 7;
        Box.Typed = C.Typed;
        EXPECT_TRUE(AskShoveDepth(Depth));
        EXPECT_EQ(Depth, C.Expected) << C.Typed;
    }
    EXPECT_EQ(Box.Shown, "7");

    Board.SetImperialUnits(true);
    double Step = 20 * Mil;
    Box.Typed = "0.1";
    EXPECT_TRUE(AskComponentMoveStep(Board, Step));
    EXPECT_EQ(Step, 1 * Mil);
    Box.Typed = "1mm";
    EXPECT_TRUE(AskComponentMoveStep(Board, Step));
    EXPECT_NEAR(Step, 1 / 0.0254 * Mil, 1e-6);
    EXPECT_TRUE(Board.IsImperialUnits()) << "the move step leaves the board's unit alone";
    EXPECT_FALSE(PromptUnitImperial);
}

}  // namespace
