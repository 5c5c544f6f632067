/*
 * Drives the progress meter, the status panes and the sticky text, and compares the exact sequence
 * of states that reaches the status bar. The fake client hands out a recording bar, so each call
 * can be followed from the progress functions to the host. The meter advances one percent per step
 * state, which lets the tests read progress by counting those states. Progress state, client and
 * cursor are global and are reset on both sides of each fixture test.
 */
#include "server/Progress.h"

#include "ServerFakes.h"
#include "model/board/Boardobj.h"
#include "platform/core/Cursor.h"
#include "server/ViewManager.h"
#include "services/server/ProgressServices.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace trazelle;
using namespace fakes;

namespace {

// A user-interface manager that records every status-bar state it is sent.
class TStatusBarLog : public platform::TImplements<platform::TInterfacedObject, IGUIManager> {
public:
    std::vector<std::pair<Integer, std::string>> States;
    Integer ProcessKeyStroke(Integer, Boolean, Boolean, Boolean) override { return 0; }
    void UpdateInterfaceState() override {}
    void StatusBar_SetState(Integer State, std::string_view Text) override { States.emplace_back(State, Text); }
    std::string StatusBar_GetState(Integer State) override { return "pane" + std::to_string(State); }

    // Counts how often a state was sent since the log was last cleared. For sbStepProgress the
    // count equals the percent advanced, added up over all runs in the log.
    int Count(Integer State) const {
        int N = 0;
        for (const auto& S : States) N += S.first == State ? 1 : 0;
        return N;
    }
};

class TClientWithStatusBar : public TFakeClient {
public:
    ComPtr<TStatusBarLog> Bar = platform::MakeInterfaced<TStatusBarLog>();
    // Hands out the same bar on every call, so all states end up in one log.
    ComPtr<IGUIManager> GetGUIManager() override { return ComPtr<IGUIManager>(Bar.Get()); }
};

class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgressState();
        Client = platform::MakeInterfaced<TClientWithStatusBar>();
        SetClientInterface(Client.Get());
        InstallProgress();
        platform::ResetCursor();
    }
    void TearDown() override {
        ResetProgress();
        ResetProgressState();
        SetClientInterface(nullptr);
        platform::ResetCursor();
    }
    std::vector<std::pair<Integer, std::string>>& States() { return Client->Bar->States; }
    int Steps() const { return Client->Bar->Count(sbStepProgress); }

    ComPtr<TClientWithStatusBar> Client;
};

using TStates = std::vector<std::pair<Integer, std::string>>;

TEST_F(Progress, StepsBecomeWholePercentAdvances) {
    // Three items: 33.3, 66.7 and 100 round to 33, 67 and 100.
    ProgressBegin("Loading ", 3);
    EXPECT_EQ(States(), (TStates{{-3, ""}, {-5, "Loading "}}));
    std::vector<int> PerStep;
    // The rounded positions are 33, 67 and 100, so the steps advance by 33, then 67 - 33 = 34,
    // then 100 - 67 = 33.
    for (int I = 0; I < 3; ++I) {
        const int Before = Steps();
        ProgressStep();
        PerStep.push_back(Steps() - Before);
    }
    EXPECT_EQ(PerStep, (std::vector<int>{33, 34, 33}));

    // A thousand items: one advance every ten, a hundred in all (0.5 rounds to 0, 0.6 to 1,
    // 1.5 to 2).
    ProgressBegin("Saving", 1000);
    // The first run has already left 100 advances in the log, so this run is measured from here.
    const int Start = Steps();
    std::vector<int> After;
    for (int I = 1; I <= 16; ++I) {
        ProgressStep();
        if (I == 5 || I == 6 || I == 14 || I == 15 || I == 16) After.push_back(Steps() - Start);
    }
    EXPECT_EQ(After, (std::vector<int>{0, 1, 1, 2, 2}));
    // Sixteen items are done; this loop adds the remaining 984 to reach exactly 1000.
    for (int I = 16; I < 1000; ++I) ProgressStep();
    EXPECT_EQ(Steps() - Start, 100);
    // Stepping past the total never goes beyond 100.
    ProgressStepBy(500);
    EXPECT_EQ(Steps() - Start, 100);
}

TEST_F(Progress, HalvesRoundToEvenAndTotalsOfZeroJumpToTheEnd) {
    // 1 of 200 is 0.5 (rounds to 0); 3 of 200 is 1.5 (rounds to 2).
    ProgressBegin("", 200);
    ProgressStep();
    EXPECT_EQ(Steps(), 0);
    // Moves from item 1 to item 3 in one call, and the two advances due are sent together.
    ProgressStepBy(2);
    EXPECT_EQ(Steps(), 2);

    ProgressBegin("", 0);
    ProgressStep();
    // The 2 advances of the first run plus 100 from a single step. A total of zero thus goes
    // straight to the end instead of being divided by, and the next step finds nothing left to
    // send.
    EXPECT_EQ(Steps(), 102);
    ProgressStep();
    EXPECT_EQ(Steps(), 102);
}

TEST_F(Progress, EndOnceAndNoStepsOutsideARun) {
    // With no run begun, neither a step nor an end may send anything to the bar.
    ProgressStep();
    ProgressEnd();
    EXPECT_TRUE(States().empty());
    ProgressBegin("x", 10);
    ProgressEnd();
    ProgressEnd();
    EXPECT_EQ(Client->Bar->Count(sbEndProgress), 1);
    EXPECT_FALSE(ProgressRunning());
    ProgressStepBy(5);
    EXPECT_EQ(Steps(), 0);
}

TEST_F(Progress, PercentLayerInTheOrderLongOperationsCallIt) {
    // Through the model's seam.
    trazelle::PercentBegin("Performing Undo...");
    EXPECT_EQ(States(), (TStates{{-3, ""}, {2, "Performing Undo..."}}));
    EXPECT_EQ(platform::CursorId(platform::GetCursor()), platform::IDC_WAIT);
    // Before the total is known the meter is not running: nothing visible.
    trazelle::PercentStep();
    EXPECT_EQ(States().size(), 2u);

    // The meter starts here and not in PercentBegin, using the text given there, which must
    // therefore be kept until the total is known.
    trazelle::PercentSetTotal(4);
    EXPECT_EQ(States().back(), (std::pair<Integer, std::string>{-5, "Performing Undo..."}));
    trazelle::PercentStep();
    EXPECT_EQ(Steps(), 25);
    // Three of four items make 75. PercentEnd does not fill up the rest: the count is still 75 at
    // the end of the test.
    PercentStepBy(2);
    EXPECT_EQ(Steps(), 75);
    trazelle::PercentEnd();
    EXPECT_EQ(Client->Bar->Count(sbEndProgress), 1);
    EXPECT_EQ(States().back(), (std::pair<Integer, std::string>{-4, ""}));
    EXPECT_EQ(platform::CursorId(platform::GetCursor()), platform::IDC_ARROW);
    // After the end a step does nothing.
    trazelle::PercentStep();
    EXPECT_EQ(Steps(), 75);
}

TEST_F(Progress, PanesNeverGetAnEmptyText) {
    ShowStatusText1("");
    SetPromptPaneText("");
    ShowStatusText3("Net:GND");
    EXPECT_EQ(States(), (TStates{{1, " "}, {2, " "}, {3, "Net:GND"}}));
    EXPECT_EQ(GetStatusBarState(2), "pane2");
    // A short string: cut at 255 characters.
    States().clear();
    ShowStatusText1(std::string(300, 'a'));
    EXPECT_EQ(States()[0].second.size(), 255u);
}

TEST_F(Progress, StickyTextSurvivesARefresh) {
    SetStickyStatusText(nullptr, "Choose room to Un-Route");
    // The three panes are first blanked with a space, then the sticky text is written to pane 2.
    // It has to come last, or the blanking would wipe it out.
    EXPECT_EQ(States(), (TStates{{1, " "}, {2, " "}, {3, " "}, {2, "Choose room to Un-Route"}}));
    std::string Sticky;
    GetStickyStatusText(Sticky);
    EXPECT_EQ(Sticky, "Choose room to Un-Route");

    States().clear();
    ClearStickyStatusText(nullptr);
    GetStickyStatusText(Sticky);
    // Clearing leaves a single space and not an empty string, in line with the rule that panes get
    // no empty text.
    EXPECT_EQ(Sticky, " ");
    States().clear();
    RefreshStatusBar(nullptr);
    EXPECT_EQ(States(), (TStates{{1, " "}, {2, " "}, {3, " "}, {2, " "}}));
}

// A board with a view manager and no document: the refresh asks it to announce the layers
// (nothing reaches any view) and still restores the panes.
TEST_F(Progress, RefreshWithABoard) {
    TBoard Board;
    CreateViewManager(Board)->Enabled = true;
    SetStickyStatusText(&Board, "Sticky");
    EXPECT_EQ(States().back(), (std::pair<Integer, std::string>{2, "Sticky"}));
    // The view manager was created for this local board, so it is freed while the board still
    // exists.
    FreeViewManager(Board);
}

// Uses no fixture, since the fixture would bind a client. The final reset discards whatever these
// calls left in the global progress state.
TEST(ProgressWithoutHost, EveryCallIsHarmless) {
    SetClientInterface(nullptr);
    ResetProgressState();
    ProgressBegin("x", 3);
    ProgressStep();
    ProgressEnd();
    ShowStatusText1("x");
    EXPECT_EQ(GetStatusBarState(1), "");
    ResetProgressState();
}

}  // namespace
