// The history drop-down of the list panel: the rows it shows, the answers it gives (a press on
// a row chooses it; Enter, Esc and a press beside the rows choose nothing) and what the panel
// does with a chosen entry (its expression goes into the memo and is applied at once).
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "panels/ExpressionFrame.h"
#include "panels/PCBView_Explorer.h"
#include "panels/PanelsUnit.h"
#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"
#include "query/RecentExpressions.h"
#include "server/Document.h"
#include "server/ExplorerView.h"
#include "server/ExpressionHistoryForm.h"
#include "server/ViewManager.h"
#include "services/query/ExpressionHistoryServices.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// A query over two lines, to tell the text kept in the memo from the one-line filter handed to the
// board.
const std::string TwoLines = "IsVia\r\nOr IsArc";

// Sets up the whole chain a chosen entry runs through: the recent expressions, the popup, the
// panel with its memo and a board whose list shows what the filter lets pass. The parts are
// process-wide, so each test builds them anew and takes them down again.
class ExpressionHistoryPopup : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt reads this when the application object is made, so it has to be set before any window
        // is needed. The tests then run without a display.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Settings go to a fresh temporary folder, so the user's own are neither read nor changed.
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(platform::CreateTempFolder("trazelle-history")).c_str(),
               1);
        platform::ResetRegistry();
        platform::TModalScript::Instance().Reset();
        CreateEventRouter();
        InstallViewManagers();  // filters reach the list
        InstallPanelsUnit();
        InstallExpressionHistoryPopup();
        CreateRecentExpressions("PCB");
        // Newest first: "Wide tracks" (described), the two-line query, IsTrack.
        RecentExpressions()->AddExpression("IsTrack", "");
        // Entries are added oldest first, as a new one goes to the top. Below "(All)" in row 0,
        // the rows are therefore 1 "Wide tracks", 2 this query and 3 "IsTrack".
        RecentExpressions()->AddExpression(TwoLines, "");
        RecentExpressions()->AddExpression("IsTrack And (Width > 0.5)", "Wide tracks");
        Document = CreateServerObject<TPCBDocument>(nullptr, "C:\\A.PCB", "PCB");
        // Four tracks and two vias: the unfiltered list has 6 rows, "IsVia" leaves 2, and "IsVia
        // Or IsArc" also leaves 2, as there is no arc.
        for (int I = 0; I < 4; ++I) {
            auto* T = new TTrack;
            T->Layer = eTopLayer, T->X1 = I * 1000000, T->X2 = T->X1 + 500000, T->Width = 100000;
            Document->GetBoard()->AddPrimitive(T);
        }
        for (int I = 0; I < 2; ++I) {
            auto* V = new TVia;
            V->X = I * 1000000, V->Y = 2000000;
            Document->GetBoard()->AddPrimitive(V);
        }
        Document->GetBoard()->ViewManager->RedrawAll();
    }
    void TearDown() override {
        // The document goes first, while the managers and the router its views were made with
        // still exist. The rest follows in the reverse order of SetUp.
        Document = nullptr;
        platform::TModalScript::Instance().Reset();
        FreeRecentExpressions();
        ResetExpressionHistoryPopup();
        ResetPanelsUnit();
        ResetViewManagers();
        FreeEventRouter();
        platform::ResetRegistry();
        unsetenv("TRAZELLE_SETTINGS_DIR");
    }
    // Finds the list view among the document's views by its type. A missing view throws, which
    // fails the test, so callers get a reference they need not check.
    TPCBExplorerServerView& View() {
        for (Integer I = 0; I < Document->GetViewCount(); ++I)
            if (auto* V = dynamic_cast<TPCBExplorerServerView*>(Document->GetView(I).Get())) return *V;
        throw std::runtime_error("no list view");
    }
    TExpressionFrame& Frame() { return *View().ExplorerForm().ExpressionFrame(); }
    Integer ListCount() { return View().ExplorerFrame()->MainGrid().Count(); }
    // Opens the history from the panel's button; the popup is answered by Act.
    void OpenHistory(std::function<void(TExpressionHistoryForm&)> Act) {
        // The answer must be queued before the click, because the click opens the popup modally
        // and returns after it has closed. If another form took the answer, the cast to a
        // reference would throw.
        platform::TModalAnswer Answer;
        Answer.Form = "ExpressionHistory";
        Answer.Action = [Act](platform::TCustomForm& Form) { Act(dynamic_cast<TExpressionHistoryForm&>(Form)); };
        platform::TModalScript::Instance().Answer(std::move(Answer));
        Frame().Button_History().Click();
    }
    static void PressRow(TExpressionHistoryForm& Form, Integer Row) {
        // The press goes to the middle of the row's height, so it hits a one-line and a two-line
        // row alike.
        const platform::TRect R = Form.Grid().RowRect(Row);
        Form.Grid().MouseDown(platform::TMouseButton::mbLeft, 0, R.Left + 5, (R.Top + R.Bottom) / 2);
    }

    ComPtr<TPCBDocument> Document;
};

TEST_F(ExpressionHistoryPopup, ShowsTheEntriesNewestFirstWithTallerRowsForMoreLines) {
    // The form is built directly and not run modally, so its rows can be measured while nothing
    // answers it.
    TExpressionHistoryForm Form(nullptr, *RecentExpressions());
    Form.PlaceAt(100, 200, 300);
    EXPECT_EQ(Form.Caption(), "ExpressionHistory");
    EXPECT_EQ(std::string(TExpressionHistoryGrid::ColumnCaption), "Filter History");
    EXPECT_EQ(Form.Left(), 100);
    EXPECT_EQ(Form.Top(), 200);
    EXPECT_EQ(Form.Width(), 300);
    TExpressionHistoryGrid& Grid = Form.Grid();
    // Three entries and the "(All)" row above them.
    ASSERT_EQ(Grid.RowCount(), 4);
    EXPECT_EQ(Grid.RowText(0), "(All)");
    EXPECT_EQ(Grid.RowText(1), "Wide tracks");
    EXPECT_EQ(Grid.RowText(2), TwoLines);
    EXPECT_EQ(Grid.RowText(3), "IsTrack");
    EXPECT_EQ(Grid.FocusedRow(), 0);
    // Row 2 shows two lines. Row 1 shows its description in place of the expression and is as high
    // as the plain one-line row 3.
    EXPECT_GT(Grid.RowHeight(2), Grid.RowHeight(3));
    EXPECT_EQ(Grid.RowHeight(1), Grid.RowHeight(3));
    EXPECT_EQ(Grid.RowRect(3).Top, Grid.RowRect(2).Bottom);

    // The row under the pointer is the highlighted one; none beside or below the rows.
    const platform::TRect Two = Grid.RowRect(2);
    // The last pixel still inside the row; Bottom itself is already the top of row 3, as checked
    // above.
    Grid.MouseMove(0, 10, Two.Bottom - 1);
    EXPECT_EQ(Grid.HotRow(), 2);
    Grid.MouseMove(0, 10, Grid.RowRect(3).Bottom + 5);
    EXPECT_EQ(Grid.HotRow(), -1);
    // The pointer goes back onto a row first. The highlight was already gone, so leaving straight
    // away would prove nothing.
    Grid.MouseMove(0, 10, Two.Top);
    Grid.MouseLeave();
    EXPECT_EQ(Grid.HotRow(), -1);
    EXPECT_EQ(Form.ChosenEntry(), nullptr);
}

// A long history scrolls: a row the keys move to is shown whole, and the scroll bar's steps
// never scroll past the last row.
TEST_F(ExpressionHistoryPopup, ALongHistoryScrollsToTheFocusedRow) {
    // The number makes every expression different, so none counts as a repeat of another.
    for (int I = 0; I < 40; ++I)
        RecentExpressions()->AddExpression("IsTrack And (Width > " + std::to_string(I) + ")", "");
    TExpressionHistoryForm Form(nullptr, *RecentExpressions());
    Form.PlaceAt(0, 0, 300);
    TExpressionHistoryGrid& Grid = Form.Grid();
    // The last row is taken from the grid, so the test does not depend on how many entries the
    // history keeps.
    const Integer Last = Grid.RowCount() - 1;
    const Integer Height = Grid.ClientRect().Height();
    ASSERT_GT(Height, 0);
    // Makes sure the rows do not fit; otherwise no scrolling would be needed and the checks below
    // would pass for nothing.
    ASSERT_GT(Grid.RowRect(Last).Bottom, Height);
    std::uint16_t Key = platform::VK_END;
    Grid.KeyDown(Key, 0);
    EXPECT_EQ(Grid.FocusedRow(), Last);
    EXPECT_GT(Grid.TopRow(), 0);
    // RowRect counts from the scrolled position: the same row whose bottom lay beyond the client
    // height now ends within it.
    EXPECT_LE(Grid.RowRect(Last).Bottom, Height);
    EXPECT_EQ(Grid.RowAt(5, Grid.RowRect(Last).Top), Last);
    const Integer Bottom = Grid.TopRow();
    // At the end a step down changes nothing. The same message after Home moves the top from 0 to
    // 1, which shows that it does work and was stopped here by the last row.
    Grid.WndProc(platform::WM_VSCROLL, platform::SB_LINEDOWN, 0);
    EXPECT_EQ(Grid.TopRow(), Bottom);
    Key = platform::VK_HOME;
    Grid.KeyDown(Key, 0);
    EXPECT_EQ(Grid.TopRow(), 0);
    Grid.WndProc(platform::WM_VSCROLL, platform::SB_LINEDOWN, 0);
    EXPECT_EQ(Grid.TopRow(), 1);
    // With row 1 at the top, a point one pixel down hits row 1 and no longer "(All)".
    EXPECT_EQ(Grid.RowAt(5, 1), 1);
}

TEST_F(ExpressionHistoryPopup, AChosenRowGoesIntoTheMemoAndIsApplied) {
    ASSERT_EQ(ListCount(), 6);
    OpenHistory([](TExpressionHistoryForm& Form) { PressRow(Form, 2); });
    EXPECT_EQ(Frame().GetExpression(), TwoLines);
    // The memo keeps the line break, but the board gets one line: CR and LF each turn into a
    // space, hence the two spaces before "Or".
    EXPECT_EQ(Document->GetBoard()->FilterExpression, "IsVia  Or IsArc");
    EXPECT_EQ(ListCount(), 2);
    // Applied again, the entry moves to the top of the history.
    EXPECT_EQ(RecentExpressions()->GetEntry(1)->Expression, TwoLines);

    // A described entry gives its expression, not its description; the host's answers file
    // picks a row by its text.
    platform::TModalScript::Instance().LoadFromText("[ExpressionHistory]\nGrid=Wide tracks\n");
    Frame().Button_History().Click();
    EXPECT_EQ(Frame().GetExpression(), "IsTrack And (Width > 0.5)");
    EXPECT_EQ(Document->GetBoard()->FilterExpression, "IsTrack And (Width > 0.5)");
}

TEST_F(ExpressionHistoryPopup, ClosingWithoutAPressOnARowChangesNothing) {
    // A filter is in force before the popup opens, so a closing that cleared or replaced it would
    // show in the memo, the board and the list.
    Frame().SetExpression("IsVia");
    Frame().RunFilter();
    ASSERT_EQ(ListCount(), 2);
    const std::vector<std::pair<const char*, std::function<void(TExpressionHistoryForm&)>>> Closings = {
        {"Esc",
         [](TExpressionHistoryForm& F) {
             std::uint16_t Key = platform::VK_ESCAPE;
             F.Grid().KeyDown(Key, 0);
         }},
        {"Enter on a row moved to",
         [](TExpressionHistoryForm& F) {
             // The focus starts on "(All)", so Down moves it to a real entry. Enter is thus tried
             // where there is something to choose.
             std::uint16_t Down = platform::VK_DOWN, Enter = platform::VK_RETURN;
             F.Grid().KeyDown(Down, 0);
             F.Grid().KeyDown(Enter, 0);
         }},
        {"a double-click", [](TExpressionHistoryForm& F) { F.Grid().DblClick(); }},
        {"a press below the rows",
         [](TExpressionHistoryForm& F) {
             const Integer Last = F.Grid().RowCount() - 1;
             // The same distance from the left as in PressRow but below the last row, so the
             // height alone makes the difference.
             F.Grid().MouseDown(platform::TMouseButton::mbLeft, 0, 5, F.Grid().RowRect(Last).Bottom + 2);
         }},
    };
    // The filter is not set again between the rounds; each closing has to leave the state that the
    // next one expects.
    for (const auto& [Name, Close] : Closings) {
        SCOPED_TRACE(Name);
        OpenHistory(Close);
        EXPECT_EQ(Frame().GetExpression(), "IsVia");
        EXPECT_EQ(Document->GetBoard()->FilterExpression, "IsVia");
        EXPECT_EQ(ListCount(), 2);
        // The answer was used up, so the popup did open. Without this check a button that did
        // nothing would pass as well.
        EXPECT_EQ(platform::TModalScript::Instance().PendingAnswers(), 0u);
    }
}

TEST_F(ExpressionHistoryPopup, TheAllEntryClearsTheFilter) {
    Frame().SetExpression("IsVia");
    Frame().RunFilter();
    ASSERT_EQ(ListCount(), 2);
    // Counted after the filter has run, so an entry that "IsVia" itself may add is not taken for
    // one added by "(All)".
    const int Entries = RecentExpressions()->Count();
    OpenHistory([](TExpressionHistoryForm& Form) { PressRow(Form, 0); });
    EXPECT_EQ(Frame().GetExpression(), "");
    EXPECT_EQ(Document->GetBoard()->FilterExpression, "");
    EXPECT_EQ(ListCount(), 6);
    EXPECT_EQ(RecentExpressions()->Count(), Entries);  // nothing was added
}

TEST_F(ExpressionHistoryPopup, ANameThatNoRowShowsIsAnError) {
    TExpressionHistoryForm Form(nullptr, *RecentExpressions());
    // The failed call must also leave no entry chosen behind.
    EXPECT_THROW(Form.Grid().SetScriptValue("IsPad"), platform::EInvalidOperation);
    EXPECT_EQ(Form.ChosenEntry(), nullptr);
    // The whole text of a row has to match: this finds row 3, not the longer "IsTrack And (Width >
    // 0.5)", whose row shows "Wide tracks". After the error the grid can still be used.
    Form.Grid().SetScriptValue("IsTrack");
    ASSERT_NE(Form.ChosenEntry(), nullptr);
    EXPECT_EQ(Form.ChosenEntry()->Expression, "IsTrack");
    // Choosing by text also ends the form with OK.
    EXPECT_EQ(Form.ModalResult(), platform::mrOk);
}

}  // namespace
