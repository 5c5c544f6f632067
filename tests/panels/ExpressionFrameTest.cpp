/*
 * Drives an expression filter frame against a board holding two tracks and a via, and checks the
 * options, selection, masking and stored filter text that result. The fixture builds a new frame
 * for each test, with its settings kept under a temporary folder. Text goes in through the memo or
 * SetExpression, a key, a click or RunFilter applies it, and the outcome is read back from the
 * board and its primitives. The status bar, query editor, history and host services are installed
 * globally, so an installed object has to be taken out again before it is destroyed.
 */
#include "panels/ExpressionFrame.h"

#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/gui/CodeMemo.h"
#include "platform/gui/StdCtrls.h"
#include "query/RecentExpressions.h"
#include "services/query/ExpressionHistoryServices.h"
#include "services/query/QueryEditorServices.h"
#include "services/server/BoardDocument.h"
#include "services/server/ModuleServices.h"
#include "services/server/StatusBarServices.h"
#include "tests/query/QueryTestBoard.h"

#include <cstdlib>

namespace trazelle {
namespace {

// Texts for panes other than 2 are dropped, which lets a test compare the whole list with the
// messages it expects.
class TStatusPanes : public TStatusBarServices {
public:
    std::vector<std::string> Texts;
    void SetStatusPaneText(Integer Pane, std::string_view Text) override {
        if (Pane == 2) Texts.emplace_back(Text);
    }
};

// Kind 1 is what makes a newly created frame show its whole-library box.
class TLibraryDocument : public TBoardDocument {
public:
    Integer GetDocumentKind() const override { return 1; }
    std::string GetFileName() const override { return {}; }
};

class ExpressionFrameTest : public test::QueryBoardTest {
protected:
    // The settings folder is set before the registry is reset and before the frame exists, because
    // a frame reads its options when it is created. Otherwise values from outside the test could
    // change the starting states.
    ExpressionFrameTest() {
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(platform::CreateTempFolder("trazelle-expr")).c_str(), 1);
        platform::ResetRegistry();
        CreateRecentExpressions("PCB");
        InstallStatusBarServices(&Status);
        T1 = Track(0, 0, 10000, 0);
        T2 = Track(0, 0, 20000, 0);
        V = Via(0, 0);
        Frame = platform::TComponent::Create<TExpressionFrame>(nullptr, Board.get());
    }
    // The frame goes first: deleting it writes its options, which needs the registry and the
    // temporary folder still in place. The services and the history it may use are released after
    // it.
    ~ExpressionFrameTest() override {
        delete Frame;
        ResetStatusBarServices();
        FreeRecentExpressions();
        platform::ResetRegistry();
        unsetenv("TRAZELLE_SETTINGS_DIR");
    }
    void Press(std::uint16_t Key) { Frame->Memo().KeyDown(Key, 0); }
    void SetOptions(bool Zoom, bool Select, bool Mask) {
        Frame->CheckBox_Zoom().SetChecked(Zoom);
        Frame->CheckBox_Select().SetChecked(Select);
        Frame->CheckBox_Mask().SetChecked(Mask);
    }

    // A member rather than a local, so it still exists when the destructor body uninstalls it.
    TStatusPanes Status;
    TTrack *T1, *T2;
    TVia* V;
    TExpressionFrame* Frame;
};

TEST_F(ExpressionFrameTest, FlagsFollowTheOptions) {
    // Select contributes 4, and Zoom with Mask contributes 3, so all three give 3 + 4 = 7. These
    // cases do not tell which of Zoom and Mask is the 1 and which the 2.
    struct Case {
        bool Zoom, Select, Mask;
        Integer Flags;
    } Cases[] = {{true, false, true, 3}, {true, true, true, 7}, {false, true, false, 4}, {false, false, false, 0}};
    for (const Case& C : Cases) {
        SetOptions(C.Zoom, C.Select, C.Mask);
        EXPECT_EQ(Frame->FilterFlags(), C.Flags);
    }
}

// Enter applies the memo's lines as one line; the result is masked and selected as the options
// say, and the trimmed text joins the history.
TEST_F(ExpressionFrameTest, EnterAppliesTheLinesJoinedByBlanks) {
    SetOptions(false, true, true);
    Frame->Memo().SetText("  IsTrack\r\nOr IsVia\r\n");
    Press(platform::VK_RETURN);
    // The carriage return and the line feed each become a blank, hence two blanks before Or. The
    // blanks at both ends and the final line break are trimmed away.
    EXPECT_EQ(Board->FilterExpression, "IsTrack  Or IsVia");
    // The query matches tracks and vias alike, so all three objects must end up both selected and
    // unmasked.
    for (TPrimitive* P : {static_cast<TPrimitive*>(T1), static_cast<TPrimitive*>(T2), static_cast<TPrimitive*>(V)})
        EXPECT_TRUE(P->GetSelected() && P->GetEnabledDirectly());
    // The applied text is looked up at index 1, so fewer than two entries must stop the test here.
    // Unlike the board's filter, the history entry keeps the line break between the two lines.
    ASSERT_GE(RecentExpressions()->Count(), 2);
    EXPECT_EQ(RecentExpressions()->GetEntry(1)->Expression, "IsTrack\r\nOr IsVia");
    EXPECT_EQ(Frame->Memo().Text(), "  IsTrack\r\nOr IsVia\r\n");  // Enter put no line break in

    Frame->SetExpression("IsVia");
    SetOptions(false, false, true);
    Frame->RunFilter();
    EXPECT_FALSE(T1->GetEnabledDirectly());
    EXPECT_TRUE(V->GetEnabledDirectly());

    // Esc: an empty memo, every object shown again, no selection and no stored filter.
    Press(platform::VK_ESCAPE);
    EXPECT_EQ(Frame->Memo().Text(), "");
    EXPECT_TRUE(T1->GetEnabledDirectly());
    EXPECT_FALSE(T1->GetSelected());
    EXPECT_EQ(Board->FilterExpression, "");
}

// A query that does not compile changes nothing shown and puts the caret at the error, on the
// memo's own line.
TEST_F(ExpressionFrameTest, BadQueryPutsTheCaretAtTheError) {
    // A valid filter runs first so that there is a state to preserve: it masks T1, and the failed
    // query further down must leave T1 masked and the stored text at IsVia.
    Frame->SetExpression("IsVia");
    Frame->RunFilter();
    Frame->Memo().SetText("IsTrack\r\nAnd )");
    Frame->Memo().SetCaretPos({0, 0});
    Frame->RunFilter();
    EXPECT_EQ(Board->FilterExpression, "IsVia");
    EXPECT_FALSE(T1->GetEnabledDirectly());
    EXPECT_EQ(Frame->Memo().CaretPos(), (platform::TCaretPos{1, 4}));

    Frame->Memo().SetText("   1 +");
    Frame->RunFilter();
    // Three leading blanks are trimmed before compiling, so an error column counted in the query
    // has to be moved right by 3 to fit the memo.
    EXPECT_EQ(Frame->Memo().CaretPos().Line, 0);
    EXPECT_GE(Frame->Memo().CaretPos().Col, 4);  // past the leading blanks the query lost
}

TEST_F(ExpressionFrameTest, WholeLibraryShowsOnlyInALibrary) {
    EXPECT_FALSE(Frame->CheckBox_WholeLibrary().Visible());
    TLibraryDocument Library;
    // The box is decided when a frame is created, so a second frame is built after the document is
    // set. The pointer is cleared at the end because Library dies with this test, while the board
    // and the fixture's frame live on until the fixture is torn down.
    Board->Document = &Library;
    auto* InLibrary = platform::TComponent::Create<TExpressionFrame>(nullptr, Board.get());
    EXPECT_TRUE(InLibrary->CheckBox_WholeLibrary().Visible());
    delete InLibrary;
    Board->Document = nullptr;
}

// The options are written when the frame goes and read by the next one; absent values keep the
// designed states.
TEST_F(ExpressionFrameTest, OptionsPersistInTheRegistry) {
    // The registry is still empty here, so these are the designed states: Select off and the other
    // four options on.
    EXPECT_TRUE(Frame->GetZoom());
    EXPECT_FALSE(Frame->GetSelect());
    EXPECT_TRUE(Frame->GetMask() && Frame->GetClearExisting() && Frame->GetWholeLibrary());
    Frame->CheckBox_Zoom().SetChecked(false);
    Frame->CheckBox_Select().SetChecked(true);
    Frame->CheckBox_WholeLibrary().SetChecked(false);
    // Deleting the frame is what writes the options. Frame dangles until a new one is assigned
    // below, and that assignment must stay because the fixture's destructor deletes it.
    delete Frame;
    platform::TRegIniFile Ini(TExpressionFrame::RegistryKey);
    // The default passed is the opposite of the expected result, so a value that was never written
    // fails the check instead of passing by chance.
    EXPECT_FALSE(Ini.ReadBool(TExpressionFrame::RegistrySection, "ZoomControl", true));
    EXPECT_TRUE(Ini.ReadBool(TExpressionFrame::RegistrySection, "SelectControl", false));
    // Removing this one value covers the absent case: the next frame must fall back to Mask being
    // on, while the other options come from the registry.
    Ini.DeleteKey(TExpressionFrame::RegistrySection, "MaskControl");
    Frame = platform::TComponent::Create<TExpressionFrame>(nullptr, Board.get());
    EXPECT_FALSE(Frame->GetZoom());
    EXPECT_TRUE(Frame->GetSelect());
    EXPECT_TRUE(Frame->GetMask());
    EXPECT_FALSE(Frame->GetWholeLibrary());
}

// Stands in for both the builder and the history. It edits the text it is given even when Answer
// is Cancelled, so the caller alone has to decide whether to use the result.
class TFakeQueryEditor : public TQueryEditorServices, public TExpressionHistoryServices {
public:
    TQueryDialogAnswer Answer = TQueryDialogAnswer::Accepted;
    std::string Chosen;
    int HistoryWidth = -1;
    TQueryDialogAnswer RunQueryBuilder(TBoard&, platform::TStrings& Lines,
                                       const std::function<void(int, int)>&) override {
        Seen = Lines.GetCount() ? Lines.Get(0) : "";
        Lines.Clear();
        Lines.Add("IsVia");
        return Answer;
    }
    TQueryDialogAnswer ShowExpressionHistory(platform::TControl&, int, int, int Width,
                                             std::string& Expression) override {
        HistoryWidth = Width;
        Expression = Chosen;
        return Answer;
    }
    std::string Seen;
};

TEST_F(ExpressionFrameTest, BuilderAndHistorySayWhenTheyAreMissing) {
    Frame->SetExpression("IsTrack");
    // Neither service is installed yet: each click must report one message and leave both the text
    // and the board's filter alone.
    Frame->Button_ShowHelper().Click();
    Frame->Button_History().Click();
    EXPECT_EQ(Status.Texts, (std::vector<std::string>{"The query builder is not available in this version.",
                                                      "The expression history is not available in this version."}));
    EXPECT_EQ(Frame->GetExpression(), "IsTrack");
    EXPECT_EQ(Board->FilterExpression, "");

    TFakeQueryEditor Editor;
    InstallQueryEditorServices(&Editor);
    InstallExpressionHistoryServices(&Editor);
    Frame->Button_ShowHelper().Click();
    EXPECT_EQ(Editor.Seen, "IsTrack");
    EXPECT_EQ(Frame->GetExpression(), "IsVia");
    EXPECT_EQ(Board->FilterExpression, "");  // the builder only edits the text

    // A history entry is applied at once.
    Editor.Chosen = "  IsTrack  ";
    Frame->Button_History().Click();
    EXPECT_EQ(Frame->GetExpression(), "IsTrack");
    EXPECT_EQ(Board->FilterExpression, "IsTrack");
    EXPECT_EQ(Editor.HistoryWidth, Frame->Panel_MemoBorder().Width());

    // The fake still writes IsVia into the expression, so the unchanged filter proves that a
    // cancelled answer is discarded.
    Editor.Answer = TQueryDialogAnswer::Cancelled;
    Editor.Chosen = "IsVia";
    Frame->Button_History().Click();
    EXPECT_EQ(Board->FilterExpression, "IsTrack");
    ResetExpressionHistoryServices();
    ResetQueryEditorServices();
}

TEST_F(ExpressionFrameTest, CustomizingThePanelGoesToTheHost) {
    // Records the process name and parameters and reports success, so the call's result can be
    // told apart from the false returned when no host is installed.
    struct : TModuleServices {
        std::string Process, Parameters;
        bool RunHostProcess(std::string_view Name, std::string_view Params, std::string&) override {
            Process = Name, Parameters = Params;
            return true;
        }
    } Host;
    EXPECT_FALSE(TExpressionFrame::ShowCustomizeResources());  // no host
    InstallModuleServices(&Host);
    EXPECT_TRUE(TExpressionFrame::ShowCustomizeResources());
    EXPECT_EQ(Host.Process, "Client:CustomizeResources");
    EXPECT_EQ(Host.Parameters, "Action=Show| ObjectKind=Panel | ID=PCBExpressionFilter");
    ResetModuleServices();
}

}  // namespace
}  // namespace trazelle
