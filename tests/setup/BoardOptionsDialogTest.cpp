// The Board Options dialog and the DRC report options page.
#include "setup/dialogs/BoardOptionsDialog.h"

#include "SetupDialogFixture.h"
#include "model/board/Sheet.h"
#include "platform/gui/StdCtrls.h"
#include "services/setup/DRCOptionsFrameServices.h"
#include "setup/dialogs/SetupDialogUnit.h"
#include "setup/preferences/BoardOptions.h"

#include <gtest/gtest.h>

namespace setup_test {
namespace {

using namespace trazelle;
using platform::TModalScript;

using BoardOptionsDialogTest = SetupDialogTest;

// Runs the Board Options dialog with scripted field values and checks what reaches the board.
// RunWith scripts the answer first and then opens the dialog; its result tells whether the dialog
// was accepted. Fields not named in Values stay as the dialog filled them. The last test turns to
// the report options page, which has no buttons and stores its fields when it is deleted.
bool RunWith(TBoard& Board, std::vector<std::pair<std::string, std::string>> Values, const char* Button = "OkButton") {
    TModalScript::Instance().Answer({.Form = "BoardOptionsForm", .Values = std::move(Values), .Button = Button});
    return RunBoardOptionsDialog(Board, nullptr);
}

TEST_F(BoardOptionsDialogTest, TheUnitIsWrittenBeforeTheGridsAreRead) {
    // Starts in imperial so that the order matters: read as mils, "10" would give 100000 units.
    Board->SetImperialUnits(true);
    ASSERT_TRUE(RunWith(*Board, {{"MeasurementUnit", "Metric"}, {"SnapGridX", "10"}}));
    EXPECT_FALSE(Board->IsImperialUnits());
    // 10 mm is about 393.7 mil, and at 10000 units per mil that makes about 3937008.
    EXPECT_NEAR(Board->SnapGridSizeX, 10 / 0.0254 * 10000, 1);
    EXPECT_EQ(Board->SnapGridSize, Board->SnapGridSizeX);
}

TEST_F(BoardOptionsDialogTest, GridsAreClampedAndUntouchedGridsKeepTheirValues) {
    Board->SetImperialUnits(true);
    // The fraction would be lost if the value went through the field's text and back, so the exact
    // comparisons below prove that untouched fields are not written.
    Board->SnapGridSizeX = Board->SnapGridSize = 12345.678;
    Board->ComponentGridSizeY = 55555.5;
    Board->VisibleGridSize = 3.0;  // below the clamp: visible grids are never clamped
    const TBoard& B = *Board;
    // Taken before the dialog runs, because B refers to the live board and not to a copy.
    const double SnapY = B.SnapGridSizeY, CompX = B.ComponentGridSizeX, Big = B.BigVisibleGridSize;
    const Coord Range = B.ElectricalGridRange;
    ASSERT_TRUE(RunWith(*Board, {}));
    EXPECT_EQ(B.SnapGridSizeX, 12345.678);
    EXPECT_EQ(B.SnapGridSize, 12345.678);
    EXPECT_EQ(B.SnapGridSizeY, SnapY);
    EXPECT_EQ(B.ComponentGridSizeX, CompX);
    EXPECT_EQ(B.ComponentGridSizeY, 55555.5);
    EXPECT_EQ(B.VisibleGridSize, 3.0);
    EXPECT_EQ(B.BigVisibleGridSize, Big);
    EXPECT_EQ(B.ElectricalGridRange, Range);
    // 20000mil would be 200000000 units and is cut to the upper limit of 100000000. A text that is
    // no number ends at that limit too, while 0 is raised to the lower limit of 10.
    for (auto [Text, Expected] :
         {std::pair{"20000mil", 100000000.0}, std::pair{"wide", 100000000.0}, std::pair{"0", 10.0}}) {
        ASSERT_TRUE(RunWith(*Board, {{"SnapGridY", Text}}));
        EXPECT_EQ(B.SnapGridSizeY, Expected) << Text;
    }
    EXPECT_FALSE(RunWith(*Board, {{"SnapGridY", "50mil"}, {"ShowSheet", "1"}}, "CancelButton"));
    // 10.0 is what the last round of the loop left, so the cancelled 50mil was not stored.
    EXPECT_EQ(B.SnapGridSizeY, 10.0);
    EXPECT_FALSE(B.Sheet->ShowSheet);
    // Blanks inside the number are ignored: 2000 mil at 10000 units each gives 20000000.
    ASSERT_TRUE(RunWith(*Board, {{"SheetWidth", " 2 000mil"}, {"ShowSheet", "1"}, {"GridType", "Lines"}}));
    EXPECT_EQ(B.Sheet->SheetWidth, 20000000);
    EXPECT_TRUE(B.Sheet->ShowSheet);
    EXPECT_FALSE(B.DotGrid);
}

TEST_F(BoardOptionsDialogTest, ReportPageStoresTheLimitOnlyFromANumber) {
    TDesignRuleCheckerOptions& O = *GetDesignRuleCheckerOptions(*Board);
    O.MaxViolationCount = 500;
    // Needed before the board can create the page; once ResetSetupDialogs has run, the same call
    // answers null.
    InstallSetupDialogs();
    // The rounds build on each other: "abc" keeps 500, "25" is stored, and the empty text then
    // keeps 25.
    for (auto [Text, Expected] : {std::pair{"abc", 500}, std::pair{"25", 25}, std::pair{"", 25}}) {
        platform::TFrame* Frame = Board->CreateDRCOptionsFrame(nullptr, nullptr);
        ASSERT_NE(Frame, nullptr);
        // The cast to a reference throws if the board made another kind of frame, so a wrong page
        // cannot pass unnoticed.
        auto& Page = dynamic_cast<TDRCOptions_Frame&>(*Frame);
        EXPECT_EQ(Page.ErrorCount->Text(), std::to_string(O.MaxViolationCount));
        Page.ErrorCount->SetText(Text);
        Page.CheckBox_CreateReport->SetChecked(true);
        // Deleting the frame is what stores the fields, so the limit can only be checked after
        // this.
        delete Frame;
        EXPECT_EQ(O.MaxViolationCount, Expected) << Text;
    }
    EXPECT_TRUE(O.DoMakeDRCFile);
    // Built directly and not through the board, so Load is called by hand.
    TDRCOptions_Frame Dropped(nullptr, Board.get(), nullptr);
    Dropped.Load();
    Dropped.CheckBox_CreateReport->SetChecked(false);
    Dropped.DropChanges();
    ResetSetupDialogs();
    EXPECT_EQ(Board->CreateDRCOptionsFrame(nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace setup_test
