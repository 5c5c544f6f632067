// The control packs the dialogs and panels use: tree list, dataset framework, inspectors, data
// grid, code memo and bars, each ability driven as the dialogs drive it.
#include "platform/gui/Bars.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/CodeMemo.h"
#include "platform/gui/DB.h"
#include "platform/gui/DataGrid.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Modal.h"
#include "platform/gui/Png.h"
#include "platform/gui/RowGrid.h"
#include "platform/gui/TreeList.h"
#include "tests/platform_gui/FormFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Runs during static initialization, before a test can build a form, because the display platform
// must be chosen before Qt starts. The last setenv argument is 0, so a platform already set in the
// environment wins.
const bool OffscreenSet = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TModalScript::Instance().SetHeadless(true);
    return true;
}();

using testforms::TFormFixture;

// Reads one column from top to bottom over the visible nodes, so the result shows the current sort
// order and leaves out the children of collapsed nodes.
std::vector<std::string> Column(const TTreeList& T, Integer Col) {
    std::vector<std::string> Out;
    for (TTreeListNode* N : T.VisibleNodes()) Out.push_back(N->Values(Col));
    return Out;
}

// ---- tree list ----------------------------------------------------------------------------

struct TTreeFixture : TFormFixture {
    // The base class is constructed first, so Make can be used in this initializer.
    TTreeList* T = Make<TTreeList>("Grid");
    // Serves as four distinct addresses for the nodes' Data pointers. The array lives in the
    // fixture and so stays valid for as long as the fixture does.
    int Objects[4] = {0, 1, 2, 3};
    TTreeFixture() {
        // The height is 72: one row fewer than the four added below fits under the header, which
        // lets the tests see scrolling.
        T->SetBounds(0, 0, 300, 18 + 3 * 18);  // header and three rows
        T->AddColumn("Name", 100);
        T->AddColumn("Enabled", 60, TTreeListColumnKind::ckCheck);
        T->AddColumn("Kind", 80, TTreeListColumnKind::ckPick);
        const char* Names[] = {"R10", "R2", "C1", "R1"};
        for (int I = 0; I < 4; ++I) {
            TTreeListNode* N = T->Add();
            N->SetValues(0, Names[I]);
            // Rows 0 and 2 (R10 and C1) start checked, rows 1 and 3 (R2 and R1) unchecked. The
            // sorting and clipboard checks depend on this pattern.
            N->SetChecked(1, I % 2 == 0);
            N->SetValues(2, "Pad");
            N->Data = &Objects[I];
        }
    }
};

TEST(TreeList, FlatGridRowsColumnsSelectionAndGeometry) {
    TTreeFixture F;
    TTreeList& T = *F.T;
    EXPECT_EQ(T.ColumnCount(), 3);
    EXPECT_EQ(T.Count(), 4);
    EXPECT_EQ(T.Items(2)->Data, &F.Objects[2]);
    EXPECT_EQ(T.VisibleRowCount(), 3);
    // Left is the width of column 0 (100) and right adds the 60 of column 1. Top is the header's
    // 18 plus one row of 18, giving 36.
    EXPECT_EQ(T.CellRect(T.Items(1), 1), (TRect{100, 36, 160, 54}));
    T.ShowHeader = false;
    EXPECT_EQ(T.CellRect(T.Items(1), 1), (TRect{100, 18, 160, 36}));
    // Without the header the whole height of 72 goes to rows: 72 / 18 = 4.
    EXPECT_EQ(T.VisibleRowCount(), 4);
    T.ShowHeader = true;

    // Multi-select with Ctrl and Shift, bracketed changes reported once.
    T.MultiSelect = true;
    int Changes = 0;
    T.OnSelectionChanged = [&](TObject*) { ++Changes; };
    std::vector<std::string> Focus;
    T.OnChangeNode = [&](TTreeList*, TTreeListNode*, TTreeListNode* N) { Focus.push_back(N ? N->Values(0) : "-"); };
    T.UserClickCell(T.Items(0), 0);
    // The range runs from the row clicked before to this one, rows 0 to 2, so three are selected.
    T.UserClickCell(T.Items(2), 0, ssShift);
    EXPECT_EQ(T.SelectedCount(), 3);
    // Ctrl on a selected row takes it out of the selection, yet focus still moves to it.
    T.UserClickCell(T.Items(1), 0, ssCtrl);
    EXPECT_EQ(T.SelectedCount(), 2);
    EXPECT_EQ(T.FocusedNode(), T.Items(1));
    EXPECT_EQ(Focus, (std::vector<std::string>{"R10", "C1", "R2"}));
    // The clicks above have already raised the counter, so it starts again for the bracketed
    // change.
    Changes = 0;
    T.BeginSelection();
    T.ClearSelection();
    T.Items(3)->SetSelected(true);
    T.EndSelection();
    EXPECT_EQ(Changes, 1);
    T.SelectAll();
    EXPECT_EQ(T.SelectedCount(), 4);
    T.ClearSelection();
    T.Items(1)->SetSelected(true);
    T.Items(2)->SetSelected(true);
    std::uint16_t C = 'C';
    T.KeyDown(C, ssCtrl);
    // Rows are copied in list order with tabs between the cells and a line end after each row.
    // Check cells appear as words: R2 is unchecked and C1 is checked.
    EXPECT_EQ(Clipboard().AsText(), "R2\tFalse\tPad\r\nC1\tTrue\tPad\r\n");

    // Focused column, top row, scrolling to the focused row.
    T.SetFocusedColumn(2);
    EXPECT_EQ(T.FocusedColumn(), 2);
    T.SetFocusedNode(T.Items(3));
    // Three rows fit, so showing row 3 at the bottom puts row 1 at the top: 3 - 3 + 1 = 1.
    EXPECT_EQ(T.TopIndex(), 1);
    EXPECT_EQ(T.TopVisibleNode(), T.Items(1));
    std::uint16_t Home = VK_HOME;
    T.KeyDown(Home, 0);
    EXPECT_EQ(T.FocusedNode(), T.Items(0));
    EXPECT_EQ(T.TopIndex(), 0);

    // Hit tests: header, cell, check box, below the rows.
    EXPECT_EQ(T.GetHitInfo(10, 5).Kind, TTreeListHitKind::htHeader);
    const TTreeListHitInfo Cell = T.GetHitInfo(10, 20);
    EXPECT_EQ(Cell.Kind, TTreeListHitKind::htCell);
    EXPECT_EQ(Cell.Node, T.Items(0));
    EXPECT_EQ(T.GetHitInfo(130, 25).Kind, TTreeListHitKind::htCheck);
    // The columns end at 100 + 60 + 80 = 240, so x = 250 is beyond the last one and belongs to no
    // column.
    EXPECT_EQ(T.GetHitInfo(250, 40).Column, -1);
    // Makes room under the rows: they end at 18 + 4 * 18 = 90, and y = 150 falls into the empty
    // part.
    T.SetBounds(0, 0, 300, 200);
    EXPECT_EQ(T.GetHitInfo(10, 150).Kind, TTreeListHitKind::htBelowRows);
    EXPECT_FALSE(T.GetHitInfo(10, 150).OnRow());

    // Home has just focused this row. Deleting it leaves no focused node, and the change is
    // reported with a null node, which the handler above logs as "-".
    T.DeleteNode(T.Items(0));
    EXPECT_EQ(T.Count(), 3);
    EXPECT_EQ(T.FocusedNode(), nullptr);
    EXPECT_EQ(Focus.back(), "-");
}

// Many rows go in one pass: the focused and selected ones among them leave focus and selection.
TEST(TreeList, DeletesTheRowsAPredicateNames) {
    TTreeFixture F;
    TTreeList& T = *F.T;
    T.MultiSelect = true;
    T.SetFocusedNode(T.Items(3));
    T.Items(1)->SetSelected(true);
    T.Items(2)->SetSelected(true);
    // Counting starts after the setup, so the selections made above are not included.
    int SelectionChanges = 0;
    T.OnSelectionChanged = [&](TObject*) { ++SelectionChanges; };
    // R10, R2 and R1 go, and the return value is the number of rows removed. R1 had the focus and
    // R2 was selected; C1 stays and keeps its selection.
    EXPECT_EQ(T.DeleteTopLevelNodesIf([](const TTreeListNode* N) { return N->Values(0) != "C1"; }), 3);
    EXPECT_EQ(Column(T, 0), std::vector<std::string>{"C1"});
    EXPECT_EQ(T.FocusedNode(), nullptr);
    EXPECT_EQ(T.SelectedCount(), 1);
    // The whole pass reports one selection change, not one per deleted row.
    EXPECT_EQ(SelectionChanges, 1);
    EXPECT_EQ(T.DeleteTopLevelNodesIf([](const TTreeListNode*) { return false; }), 0);
}

// Rows made, deleted, moved and cleared by the thousand keep their values: a row's storage is
// handed out again only once the row is gone.
TEST(TreeList, ManyRowsKeepTheirValuesThroughDeletesMovesAndClears) {
    TTreeFixture F;
    TTreeList& T = *F.T;
    // Drops the fixture's four rows, so that the counts below concern the rows of this test alone.
    T.Clear();
    auto Fill = [&](int Count) {
        for (int I = 0; I < Count; ++I) T.Add()->SetValues(0, "row" + std::to_string(I));
    };
    Fill(5000);
    // Of the numbers 0 to 4999, one in ten ends in 7, hence 500.
    EXPECT_EQ(T.DeleteTopLevelNodesIf([](const TTreeListNode* N) { return N->Values(0).back() == '7'; }), 500);
    T.DeleteNode(T.Items(0));
    TTreeListNode* Parent = T.Items(0);
    for (int I = 0; I < 600; ++I) Parent->AddChild()->SetValues(0, "child" + std::to_string(I));
    // Takes the last child away from its parent and puts it under the second top-level row, with
    // its values.
    Parent->Items(599)->MoveTo(T.Items(1));
    // 5000 rows less the 500 matched and the one deleted singly. The children do not count as
    // top-level rows.
    EXPECT_EQ(T.Count(), 4499);
    // The 600 children are included here, and the move changed their parent but not their number.
    EXPECT_EQ(T.AbsoluteCount(), 4499 + 600);
    EXPECT_EQ(T.Items(0)->Values(0), "row1");
    EXPECT_EQ(T.Items(4498)->Values(0), "row4999");
    EXPECT_EQ(Parent->Items(598)->Values(0), "child598");
    EXPECT_EQ(T.Items(1)->Items(0)->Values(0), "child599");
    T.Clear();
    // Filling again after a clear shows that new rows start without values or children left from
    // the old ones.
    Fill(3);
    EXPECT_EQ(Column(T, 0), (std::vector<std::string>{"row0", "row1", "row2"}));
}

TEST(TreeList, SortsByClickedHeadersAndFindsByPrefix) {
    TTreeFixture F;
    TTreeList& T = *F.T;
    T.UserClickHeader(0);
    // Without a natural-order comparison installed the list sorts by plain text.
    if (!DefaultTreeListCompare()) {
        // Character order puts R10 before R2, because '1' is less than '2' at the second position.
        EXPECT_EQ(Column(T, 0), (std::vector<std::string>{"C1", "R1", "R10", "R2"}));
    }
    // Compares by length first and by text second, so R2 comes before R10. The sign of R carries
    // the answer, as with std::string::compare.
    T.OnCompare = [](TTreeList*, TTreeListNode* A, TTreeListNode* B, int& R) {
        R = static_cast<int>(A->Values(0).size()) - static_cast<int>(B->Values(0).size());
        if (R == 0) R = A->Values(0).compare(B->Values(0));
    };
    // Sorts the present rows again with the comparison just assigned, without another header
    // click.
    T.Resort();
    EXPECT_EQ(Column(T, 0), (std::vector<std::string>{"C1", "R1", "R2", "R10"}));
    T.OnCompare = nullptr;
    T.AnsiSort = true;
    T.UserClickHeader(0);  // the same header again: descending
    EXPECT_EQ(T.Columns(0)->SortOrder(), TTreeListSortOrder::soDescending);
    // Descending by plain text gives R2, R10, R1, C1.
    EXPECT_EQ(Column(T, 0).front(), "R2");
    T.UserClickHeader(1);
    // Shift adds the column as a further sort key, where a plain click on a header starts a new
    // sort.
    T.UserClickHeader(0, ssShift);
    EXPECT_EQ(T.SortColumns(), (std::vector<Integer>{1, 0}));
    // Unchecked sorts before checked, so R1 and R2 come ahead of C1 and R10. Within each pair the
    // names ascend, although column 0 was descending before: its direction started afresh.
    EXPECT_EQ(Column(T, 0), (std::vector<std::string>{"R1", "R2", "C1", "R10"}));
    // Prefixes match without regard to case.
    EXPECT_EQ(T.FindByPrefix(0, "r"), T.Items(0));
    // The third argument says where to start: going on from C1, the next name with an R is R10 in
    // row 3.
    EXPECT_EQ(T.FindByPrefix(0, "r", T.Items(2)), T.Items(3));
    EXPECT_EQ(T.FindByPrefix(0, "x"), nullptr);
}

TEST(TreeList, InPlaceEditorsAndCheckColumns) {
    TTreeFixture F;
    TTreeList& T = *F.T;
    std::vector<std::string> Edited;
    // Reads the cell inside the handler, so the log also shows that the new value is stored before
    // the event is raised.
    T.OnEdited = [&](TTreeList*, TTreeListNode* N, Integer C) { Edited.push_back(N->Values(C)); };
    // A hard assertion, since the edit steps that follow make no sense without an open editor.
    ASSERT_TRUE(T.ShowEditor(T.Items(0), 0));
    T.SetEditText("R11");
    std::uint16_t Enter = VK_RETURN;
    // Enter posts the edited text to the cell.
    T.KeyDown(Enter, 0);
    EXPECT_EQ(T.Items(0)->Values(0), "R11");
    // A list-only pick editor takes only its items.
    TTreeListColumn* Kind = T.Columns(2);
    Kind->PickItems.SetCommaText("Pad,Via,Track");
    Kind->DropDownListStyle = true;
    ASSERT_TRUE(T.ShowEditor(T.Items(1), 2));
    // Arc is not among the items, so the editor keeps the text it had.
    T.SetEditText("Arc");
    EXPECT_EQ(T.EditText(), "Pad");
    // The item is found without regard to case, and the editor takes the spelling of the list.
    T.SetEditText("via");
    EXPECT_EQ(T.EditText(), "Via");
    T.PostEditor();
    EXPECT_EQ(T.Items(1)->Values(2), "Via");
    // Check column: a click toggles the cell and reports the edit.
    EXPECT_TRUE(T.Items(0)->Checked(1));
    // The first cell starts checked, so one click unchecks it. No editor has to be opened or
    // posted for this.
    T.UserClickCell(T.Items(0), 1);
    EXPECT_FALSE(T.Items(0)->Checked(1));
    EXPECT_EQ(T.Items(0)->Values(1), "False");
    EXPECT_EQ(Edited, (std::vector<std::string>{"R11", "Via", "False"}));
    // A button editor; read-only columns and a refused edit open nothing.
    TTreeListColumn* Button = T.AddColumn("Rule", 60, TTreeListColumnKind::ckButton);
    int Pressed = 0;
    Button->OnButtonClick = [&](TTreeListColumn*, TTreeListNode*) { ++Pressed; };
    // The button column was added last and so has index 3.
    ASSERT_TRUE(T.ShowEditor(T.Items(0), 3));
    T.ClickEditorButton();
    EXPECT_EQ(Pressed, 1);
    // Closes the open editor, so that the next call really tests whether a read-only column can
    // open one.
    T.CancelEditor();
    Button->ReadOnly = true;
    EXPECT_FALSE(T.ShowEditor(T.Items(0), 3));
    // The handler can veto an editor through Allow, here even for a column that is not read-only.
    T.OnEditing = [](TTreeList*, TTreeListNode*, Integer, bool& Allow) { Allow = false; };
    EXPECT_FALSE(T.ShowEditor(T.Items(0), 0));
}

TEST(TreeList, DragsRowsCustomDrawsAndFitsWidths) {
    TTreeFixture F;
    TTreeList& T = *F.T;
    T.AutoDrag = true;
    std::vector<std::string> Log;
    // Accepts the list's own rows and nothing dropped outside a row. The position is tested on
    // each call, so the answer follows the mouse.
    T.OnDragOver = [&](TObject*, TObject* Source, Integer X, Integer Y, bool& Accept) {
        // Only over a row, as the rule list accepts drops.
        Accept = Source == &T && T.GetHitInfo(X, Y).OnRow();
    };
    // The target can be used without a null check because OnDragOver has already refused positions
    // that are not on a row.
    T.OnDragDrop = [&](TObject*, TObject*, Integer X, Integer Y) {
        TTreeListNode* Target = T.GetHitInfo(X, Y).Node;
        Log.push_back(T.DragNode()->Values(0) + "->" + Target->Values(0));
    };
    // Also called when the drop was refused, which is why the log ends with two "end" entries but
    // holds one drop.
    T.OnEndDrag = [&](TObject*) { Log.push_back("end"); };
    // With a header and rows of 18, y = 20 lies in row 0 (18 to 36) and y = 56 in row 2 (54 to
    // 72).
    T.UserDragRow(10, 20, 10, 56);  // first row onto the third
    T.UserDragRow(10, 20, 10, 5);  // onto the header: refused
    EXPECT_EQ(Log, (std::vector<std::string>{"R10->C1", "end", "end"}));

    // Custom drawing: the handler paints a cell itself through the device context.
    T.OnCustomDrawCell = [](TTreeList*, TTreeListCellDraw& C) {
        // Done tells the list that the cell is already painted. Changing C.Text, as is done for
        // column 2 below, leaves the painting to the list.
        if (C.Column == 0 && C.Node->Values(0) == "C1") {
            TextOut(C.Dc, C.Rect.Left, C.Rect.Top, "custom");
            C.Done = true;
        }
        if (C.Column == 2) C.Text = "[" + C.Text + "]";
    };
    // A recording context keeps the drawing calls as texts, so that painting can be checked
    // without comparing pixels.
    auto Rec = TDeviceContext::CreateRecording();
    T.Paint(Rec->Handle());
    const auto Calls = Rec->CallTexts();
    // Looks for a call that begins with Prefix and contains Part. It searches the first recording,
    // so the later one without a header needs a search of its own.
    auto Has = [&](const std::string& Prefix, const std::string& Part) {
        return std::any_of(Calls.begin(), Calls.end(), [&](const std::string& S) {
            return S.rfind(Prefix, 0) == 0 && S.find(Part) != std::string::npos;
        });
    };
    // C1 is still row 2, as the drop handler moves nothing. Its top is 18 + 2 * 18 = 54.
    EXPECT_TRUE(Has("TextOut(0,54", "custom"));
    EXPECT_TRUE(Has("DrawText(", "[Pad]"));
    EXPECT_TRUE(Has("DrawText(", "Enabled"));  // the header
    T.ShowHeader = false;
    // Without this the header text of the first painting would still be found.
    Rec->ClearCalls();
    T.Paint(Rec->Handle());
    const auto NoHeader = Rec->CallTexts();
    EXPECT_FALSE(std::any_of(NoHeader.begin(), NoHeader.end(),
                             [](const std::string& S) { return S.find("\"Enabled\"") != std::string::npos; }));

    // Widths: best fit to the widest text, and auto width over the client width.
    T.Items(0)->SetValues(0, "A much longer designator");
    T.ApplyBestFit(0);
    EXPECT_GT(T.Columns(0)->Width, 100);
    T.AutoWidth = true;
    T.ApplyBestFitAll();
    Integer Sum = 0;
    for (Integer I = 0; I < T.ColumnCount(); ++I) Sum += T.Columns(I)->Width;
    // In auto width mode the columns share out the client width exactly, so rounding must not lose
    // a pixel.
    EXPECT_EQ(Sum, T.ClientWidth());
}

TEST(TreeList, TreeNodesImagesAndUpdateBrackets) {
    TFormFixture F;
    auto* T = F.Make<TTreeList>("Tree");
    TImageList Images(nullptr);
    Images.AddSolid(RGB(255, 0, 0));
    T->Images = &Images;
    T->AddColumn("Rule", 150);
    T->AddColumn("State", 40, TTreeListColumnKind::ckImage);
    // The nodes are built inside an update bracket, and the geometry is asked for after it is
    // closed.
    T->BeginUpdate();
    TTreeListNode* Cat = T->Add();
    Cat->SetValues(0, "Electrical");
    TTreeListNode* Child = Cat->AddChild();
    Child->SetValues(0, "Clearance");
    // Index 0 is the one picture added to the image list.
    Child->ImageIndex = 0;
    Child->SetValues(1, "0");
    T->EndUpdate();
    EXPECT_EQ(T->AbsoluteCount(), 2);
    EXPECT_EQ(Child->Level(), 1);
    // y is the header, one row and 5 more, which lies in the child's row. x = 5 falls into its
    // indentation.
    EXPECT_EQ(T->GetHitInfo(5, 18 + 18 + 5).Kind, TTreeListHitKind::htIndent);
    // A node at level 1 is indented by two steps of 16, and its picture comes right after them.
    EXPECT_EQ(T->GetHitInfo(2 * 16 + 5, 18 + 18 + 5).Kind, TTreeListHitKind::htImage);
    EXPECT_EQ(T->GetHitInfo(160, 18 + 18 + 5).Kind, TTreeListHitKind::htImage);
    T->MouseDown(TMouseButton::mbLeft, ssLeft, 5, 18 + 5);  // the expand box of the parent
    EXPECT_FALSE(Cat->Expanded);
    // Collapsing hides the child without deleting it, as the move below shows.
    EXPECT_EQ(T->VisibleNodes().size(), 1u);
    TTreeListNode* Other = T->Add();
    Child->MoveTo(Other);
    EXPECT_EQ(Other->Count(), 1);
    EXPECT_EQ(Cat->Count(), 0);
    // Other is now the parent of Child. Moving it below its own child would make a cycle, so the
    // call throws.
    EXPECT_THROW(Other->MoveTo(Child), EInvalidOperation);
}

// ---- dataset framework --------------------------------------------------------------------

// A store of records in memory, laid out as the in-memory dataset lays out its buffers: one slot
// per field (text: size + 1, integer 4, Boolean 2, real 8), then 4 bytes of record number.
class TTestDataSet : public TDataSet {
public:
    using TDataSet::TDataSet;
    // Closes while this object still has its own type. Once this destructor has finished, virtual
    // calls from the base class no longer reach the overrides below.
    ~TTestDataSet() override { Close(); }
    // Size matters for text fields, where it is the greatest length. The other types have fixed
    // slots, and SlotSize ignores it.
    struct TDef {
        std::string Name;
        TFieldType Type;
        Integer Size;
    };
    std::vector<TDef> Defs;
    // One variant per field, in the order of Defs, with std::monostate for null. The held type
    // must match the definition: Put uses std::get, which throws on a mismatch.
    std::vector<std::vector<TVariant>> Rows;
    bool Modifiable = true;
    // Zero-based index into Rows. -1 stands before the first record and Rows.size() after the
    // last.
    Integer Cursor = -1;

    Integer RecordCount() const override { return Integer(Rows.size()); }
    // Takes the number from the active buffer and not from Cursor, since the two may stand on
    // different records. The stored number counts from 0 and the result from 1; -1 means that
    // there is no active record.
    Integer RecNo() const override {
        const TRecordBuffer B = ActiveBuffer();
        if (!B) return -1;
        std::int32_t R;
        // Copied byte by byte because the position need not be aligned: with the four fields of
        // TDataFixture the number starts at byte 27.
        std::memcpy(&R, B + DataSize(), 4);
        return R + 1;
    }
    // The empty parentheses zero the buffer, so a new one has its has-value bytes clear. Being
    // made with new[], it must go back through delete[].
    TRecordBuffer AllocRecordBuffer() override { return new std::byte[std::size_t(GetRecordSize())](); }
    void FreeRecordBuffer(TRecordBuffer& B) override {
        delete[] B;
        B = nullptr;
    }
    Integer GetRecordSize() const override { return DataSize() + 4; }
    // Moves the cursor as asked and copies that row into the buffer; other modes read the row
    // where the cursor stands. A failed move leaves the buffer unwritten.
    TGetResult GetRecord(TRecordBuffer Buffer, TGetMode Mode, bool) override {
        if (Mode == TGetMode::gmNext) ++Cursor;
        if (Mode == TGetMode::gmPrior) --Cursor;
        // Clamped so that repeated moves beyond an end do not drift. With two rows, a step from 1
        // gives 2 and grEOF, another step is set back to 2, and one step back then lands on row 1.
        if (Cursor < 0) return Cursor = -1, TGetResult::grBOF;
        if (Cursor >= Integer(Rows.size())) return Cursor = Integer(Rows.size()), TGetResult::grEOF;
        for (std::size_t F = 0; F < Defs.size(); ++F) Put(Buffer, F, Rows[std::size_t(Cursor)][F]);
        const std::int32_t R = Cursor;
        // Tags the buffer with its row, which RecNo and InternalSetToRecord read back later.
        std::memcpy(Buffer + DataSize(), &R, 4);
        return TGetResult::grOK;
    }
    // False means null or no active record. With a null Dest it copies nothing and just answers
    // whether there is a value.
    bool GetFieldData(TField* Field, void* Dest) override {
        const TRecordBuffer B = ActiveBuffer();
        if (!B) return false;
        // Field numbers count from 1, the definitions from 0.
        const auto F = std::size_t(Field->FieldNo() - 1);
        if (B[Offset(F) + std::size_t(SlotSize(F))] == std::byte{0}) return false;  // null
        if (Dest) std::memcpy(Dest, B + Offset(F), std::size_t(Field->DataSize()));
        return true;
    }
    void SetFieldData(TField* Field, const void* Src) override {
        const TRecordBuffer B = ActiveBuffer();
        // A null source returns before the slot is touched, so the old value stays and no event is
        // sent.
        if (!B || !Src) return;
        const auto F = std::size_t(Field->FieldNo() - 1);
        // Clears the old value first, so a shorter text leaves no tail of a longer one. The copy
        // below is limited to Size bytes, which keeps the last byte of the slot zero as
        // terminator.
        std::memset(B + Offset(F), 0, std::size_t(SlotSize(F)));
        if (Defs[F].Type == TFieldType::ftString)
            std::memcpy(B + Offset(F), Src,
                        std::min(std::strlen(static_cast<const char*>(Src)), std::size_t(Defs[F].Size)));
        else
            std::memcpy(B + Offset(F), Src, std::size_t(Field->DataSize()));
        B[Offset(F) + std::size_t(SlotSize(F))] = std::byte{1};
        // Sent after the slot and its has-value byte are written, so listeners reading the field
        // get the new value.
        DataEvent(TDataEvent::deFieldChange, Field);
    }

protected:
    // The definitions come first, the fields are made from them and bound last. Clearing them at
    // the start keeps a second opening from adding them twice.
    void InternalOpen() override {
        FieldDefs().Clear();
        for (const TDef& D : Defs) FieldDefs().Add(D.Name, D.Type, D.Size);
        if (DefaultFields()) CreateFields();
        BindFields(true);
        FOpen = true;
    }
    void InternalClose() override {
        // Unbinds before the default fields are destroyed, the reverse of the order used on
        // opening.
        BindFields(false);
        DestroyDefaultFields();
        FOpen = false;
    }
    bool IsCursorOpen() const override { return FOpen; }
    // Stands before row 0, not on it, so that the next gmNext reads the first record. InternalLast
    // mirrors this for gmPrior.
    void InternalFirst() override { Cursor = -1; }
    void InternalLast() override { Cursor = Integer(Rows.size()); }
    // Returns to the row a buffer was read from, through the number GetRecord stored behind its
    // slots.
    void InternalSetToRecord(TRecordBuffer B) override {
        std::int32_t R;
        std::memcpy(&R, B + DataSize(), 4);
        Cursor = R;
    }
    // Begin editing: the store's cursor goes to the record of the active buffer.
    void InternalEdit() override { InternalSetToRecord(ActiveBuffer()); }
    // Writes the active buffer back to the store. An insert adds a row at the end, whatever record
    // was current; an edit overwrites the row InternalEdit moved the cursor to. Until this call
    // the changes exist in the buffer alone.
    void InternalPost() override {
        const TRecordBuffer B = ActiveBuffer();
        if (State() == TDataSetState::dsInsert) {
            // Makes a row with one element per field, so the loop below can assign by index.
            Rows.emplace_back(Defs.size());
            Cursor = Integer(Rows.size()) - 1;
        }
        for (std::size_t F = 0; F < Defs.size(); ++F) Rows[std::size_t(Cursor)][F] = Get(B, F);
    }
    // Needs the cursor on an existing row. The rows behind it move down by one, so the same index
    // then names the next record.
    void InternalDelete() override { Rows.erase(Rows.begin() + Cursor); }
    // Zeroing also clears the has-value bytes, so a new record starts with each field null.
    void InternalInitRecord(TRecordBuffer B) override { std::memset(B, 0, std::size_t(GetRecordSize())); }
    bool GetCanModify() const override { return Modifiable; }

private:
    // Bytes for the value alone, without the has-value byte behind it. Text has one more than Size
    // for its terminator.
    Integer SlotSize(std::size_t F) const {
        switch (Defs[F].Type) {
            case TFieldType::ftString: return Defs[F].Size + 1;
            case TFieldType::ftBoolean: return 2;
            case TFieldType::ftInteger: return 4;
            default: return 8;
        }
    }
    // Adds up the slots before field F, each with its extra byte. For text 8, integer, Boolean and
    // date-time the offsets are 0, 10, 15 and 18.
    std::size_t Offset(std::size_t F) const {
        std::size_t O = 0;
        for (std::size_t I = 0; I < F; ++I) O += std::size_t(SlotSize(I)) + 1;  // + the has-value byte
        return O;
    }
    // Asking for the offset one past the last field gives the total. With the same four fields
    // that is 18 + 8 + 1 = 27, and the record size becomes 31.
    Integer DataSize() const { return Integer(Offset(Defs.size())); }
    void Put(TRecordBuffer B, std::size_t F, const TVariant& V) {
        // Clears the slot together with its has-value byte, so a null is complete at the return
        // below.
        std::memset(B + Offset(F), 0, std::size_t(SlotSize(F)) + 1);
        if (VarIsNull(V)) return;
        B[Offset(F) + std::size_t(SlotSize(F))] = std::byte{1};
        switch (Defs[F].Type) {
            case TFieldType::ftString: {
                // Cut to the field size before copying, since a longer value in Rows would run
                // over the has-value byte and into the next slot.
                const std::string S = VarToStr(V).substr(0, std::size_t(Defs[F].Size));
                std::memcpy(B + Offset(F), S.data(), S.size());
                break;
            }
            case TFieldType::ftBoolean: {
                // Widened to 16 bits to fill the two-byte slot; copying the bool itself would
                // supply one byte.
                const std::int16_t W = std::get<bool>(V) ? 1 : 0;
                std::memcpy(B + Offset(F), &W, 2);
                break;
            }
            case TFieldType::ftInteger: {
                const std::int32_t I = std::get<std::int32_t>(V);
                std::memcpy(B + Offset(F), &I, 4);
                break;
            }
            default: {
                const double D = std::get<double>(V);
                std::memcpy(B + Offset(F), &D, 8);
            }
        }
    }
    // The reverse of Put: reads one slot as the variant type that Put expects, so a record passes
    // through a buffer and back unchanged apart from texts that were cut.
    TVariant Get(TRecordBuffer B, std::size_t F) const {
        if (B[Offset(F) + std::size_t(SlotSize(F))] == std::byte{0}) return std::monostate{};
        switch (Defs[F].Type) {
            // Reads up to the terminating zero, which both writers guarantee by filling at most
            // Size of the Size + 1 bytes.
            case TFieldType::ftString: return std::string(reinterpret_cast<const char*>(B + Offset(F)));
            case TFieldType::ftBoolean: {
                std::int16_t W;
                std::memcpy(&W, B + Offset(F), 2);
                return W != 0;
            }
            case TFieldType::ftInteger: {
                std::int32_t I;
                std::memcpy(&I, B + Offset(F), 4);
                return I;
            }
            default: {
                double D;
                std::memcpy(&D, B + Offset(F), 8);
                return D;
            }
        }
    }
    bool FOpen = false;
};

// Two records behind a data source, with the dataset left closed. Tests open it themselves, some
// of them after attaching handlers or controls.
struct TDataFixture : TFormFixture {
    TTestDataSet* Data = new TTestDataSet(Form.get());
    TDataSource* Source = new TDataSource(Form.get());
    TDataFixture() {
        Data->SetName("Objects");
        Data->Defs = {{"Name", TFieldType::ftString, 8},
                      {"Width", TFieldType::ftInteger, 0},
                      {"Locked", TFieldType::ftBoolean, 0},
                      {"Placed", TFieldType::ftDateTime, 0}};
        // The date goes in through DateTimeToNative because the buffer holds the native form,
        // while AsDateTime gives back 45000.5. The second record has a null date.
        Data->Rows = {{std::string("U1"), std::int32_t(10), false, DateTimeToNative(45000.5)},
                      {std::string("U2"), std::int32_t(20), true, std::monostate{}}};
        Source->SetDataSet(Data);
    }
};

TEST(DataSet, BrowsesEditsPostsAndTellsItsSources) {
    TDataFixture F;
    std::vector<std::string> Events;
    F.Source->OnStateChange = [&](TObject*) { Events.push_back("state"); };
    F.Source->OnDataChange = [&](TObject*, TField* Fl) { Events.push_back(Fl ? "field " + Fl->FieldName : "data"); };
    F.Data->Open();
    ASSERT_TRUE(F.Data->Active());
    EXPECT_EQ(F.Data->FieldCount(), 4);
    // Field names are found without regard to case.
    EXPECT_EQ(F.Data->FieldByName("name")->AsString(), "U1");
    EXPECT_EQ(F.Data->Fields(1)->AsInteger(), 10);
    EXPECT_FALSE(F.Data->Fields(2)->AsBoolean());
    EXPECT_DOUBLE_EQ(F.Data->Fields(3)->AsDateTime(), 45000.5);
    EXPECT_THROW(F.Data->FieldByName("Nope"), EDatabaseError);
    F.Data->Next();
    EXPECT_EQ(F.Data->RecNo(), 2);
    EXPECT_TRUE(F.Data->Fields(2)->AsBoolean());
    EXPECT_TRUE(F.Data->Fields(3)->IsNull());
    // Moving past the last record sets Eof but keeps that record current.
    F.Data->Next();
    EXPECT_TRUE(F.Data->Eof());
    EXPECT_EQ(F.Data->Fields(0)->AsString(), "U2");  // still on the last record

    // Writing needs edit state; a text longer than the field is cut; null leaves the value.
    EXPECT_THROW(F.Data->Fields(0)->SetAsString("X"), EDatabaseError);
    // Forgets the events of opening and browsing, so the first entry checked below comes from the
    // edit.
    Events.clear();
    F.Data->Edit();
    F.Data->Fields(0)->SetAsString("LongDesignator");
    F.Data->Fields(1)->SetAsString("35");
    // The text is refused while editing, and the value 35 set just before survives.
    EXPECT_THROW(F.Data->Fields(1)->SetAsString("abc"), EDatabaseError);
    F.Data->Fields(1)->SetValue(std::monostate{});
    F.Data->Fields(3)->SetAsDateTime(45001.123456789);
    F.Data->Post();
    EXPECT_EQ(F.Data->State(), TDataSetState::dsBrowse);
    // The field holds eight characters, so LongDesignator is cut to LongDesi.
    EXPECT_EQ(std::get<std::string>(F.Data->Rows[1][0]), "LongDesi");
    EXPECT_EQ(std::get<std::int32_t>(F.Data->Rows[1][1]), 35);
    // A day has 86400000 milliseconds, so the tolerance is one millisecond.
    EXPECT_NEAR(F.Data->Fields(3)->AsDateTime(), 45001.123456789, 1.0 / 86400000.0);
    EXPECT_EQ(Events.front(), "state");
    EXPECT_NE(std::find(Events.begin(), Events.end(), "field Name"), Events.end());

    // A read-only dataset refuses edits and inserts; delete and cancel.
    F.Data->Modifiable = false;
    EXPECT_THROW(F.Data->Edit(), EDatabaseError);
    EXPECT_THROW(F.Data->Append(), EDatabaseError);
    F.Data->Modifiable = true;
    F.Data->First();
    F.Data->Edit();
    F.Data->Fields(0)->SetAsString("Gone");
    // Dropping the edited buffer is enough, as the store is not changed before a post.
    F.Data->Cancel();
    EXPECT_EQ(F.Data->Fields(0)->AsString(), "U1");
    F.Data->Delete();
    EXPECT_EQ(F.Data->RecordCount(), 1);
    // After the delete the following record becomes current, here the one edited earlier.
    EXPECT_EQ(F.Data->Fields(0)->AsString(), "LongDesi");
    F.Data->Close();
    // The fields were made by default on opening, so closing destroys them.
    EXPECT_EQ(F.Data->FieldCount(), 0);
    EXPECT_THROW(F.Data->Next(), EDatabaseError);
}

// ---- inspectors ---------------------------------------------------------------------------

TEST(Inspector, CategoriesComplexRowsEditorsAndHitTests) {
    TFormFixture F;
    auto* I = F.Make<TInspector>("Inspector");
    I->BeginUpdate();
    auto* Cat = I->AddRow<TInspectorDBRow>();
    Cat->IsCategory = true;
    Cat->Caption = "Graphical";
    auto* Width = I->AddRow<TInspectorTextMaskRow>();
    Width->Caption = "Width";
    Width->SetText("10mil");
    // Turns the row into a child of the category, where it is drawn below its parent.
    Width->MoveTo(Cat);
    auto* Match = I->AddRow<TInspectorTextPickRow>();
    Match->Items.SetCommaText("Any,Same,Different");
    Match->DropDownListStyle = true;
    Match->SetText("Any");
    auto* Complex = I->AddRow<TInspectorComplexRow>();
    Complex->Caption = "Width";
    // The row serves as an item of the complex row and remains a child of the category too.
    Complex->AddComplexItem(Width);
    // The returned reference is to the new item, whose width is then fixed at 70.
    TInspectorComplexItem& M = Complex->AddComplexItem(Match);
    M.Fixed = true;
    M.Width = 70;
    auto* Locked = I->AddRow<TInspectorTextCheckRow>();
    Locked->Caption = "Locked";
    Locked->SetText("False");
    auto* Color = I->AddRow<TInspectorTextButtonRow>();
    Color->Caption = "Color";
    Color->ClickKey = TShortCutKey{VK_RETURN, ssCtrl};
    int Clicks = 0;
    Color->OnButtonClick = [&](TInspectorRow*, Integer) { ++Clicks; };
    I->EndUpdate();

    // Counts children and rows used as complex items as well: category, width, pick, complex,
    // check and button.
    EXPECT_EQ(I->RowCount(), 6);
    EXPECT_EQ(Cat->ChildCount(), 1);
    EXPECT_EQ(Width->Parent(), Cat);
    // The complex row answers with the text of its first item.
    EXPECT_EQ(Complex->Text(), "10mil");
    EXPECT_EQ(I->VisibleRows().front(), Cat);
    EXPECT_EQ(I->VisibleRows()[1], Width);

    // Hit test: the caption part of the second row.
    const TInspectorHitInfo H = I->GetHitInfo(20, I->RowHeight + 3);
    EXPECT_EQ(H.Row, Width);
    EXPECT_EQ(H.Part, TInspectorHitPart::hpCaption);
    // The same height as above but right of the divider, which separates captions from values.
    EXPECT_EQ(I->GetHitInfo(I->DividerPos + 5, I->RowHeight + 3).Part, TInspectorHitPart::hpValue);

    // Editing with validation.
    Width->OnValidate = [](TInspectorRow*, std::string& Error, bool& Accept) {
        Accept = false;
        Error = "Not a width";
    };
    ASSERT_TRUE(I->ShowEditor(Width));
    I->SetEditText("abc");
    // A refused post keeps the editor open with its text and stores the handler's message.
    EXPECT_FALSE(I->PostEditor());
    EXPECT_EQ(I->EditError(), "Not a width");
    EXPECT_TRUE(I->EditorShowing());
    // With the check gone, the text still waiting in the editor can be posted without typing it
    // again.
    Width->OnValidate = nullptr;
    int Edits = 0;
    // Attached after the refused post, so the count of two below covers the edits of Width and
    // Match.
    I->OnEdited = [&](TObject*) { ++Edits; };
    EXPECT_TRUE(I->PostEditor());
    EXPECT_EQ(Width->Text(), "abc");
    ASSERT_TRUE(I->ShowEditor(Match));
    // Not an item of the list, so it is not taken; the next text matches Same apart from its case.
    I->SetEditText("Whatever");
    I->SetEditText("same");
    I->PostEditor();
    EXPECT_EQ(Match->Text(), "Same");
    EXPECT_EQ(Edits, 2);

    // A check value toggles on a click; a button row clicks on its key.
    const Integer LockedY = I->RowRect(Locked).Top + 3;
    // Pressing the mouse on the value part is enough to toggle the row; no release is sent.
    I->MouseDown(TMouseButton::mbLeft, ssLeft, I->DividerPos + 5, LockedY);
    EXPECT_EQ(Locked->Text(), "True");
    I->SetFocusedRow(Color);
    std::uint16_t Key = VK_RETURN;
    // Ctrl+Enter is the key given to this row, and it is sent while the row has the focus.
    I->KeyDown(Key, ssCtrl);
    EXPECT_EQ(Clicks, 1);
    Color->ReadOnly = true;
    Key = VK_RETURN;
    I->KeyDown(Key, ssCtrl);
    // Still one: a read-only button row ignores its key.
    EXPECT_EQ(Clicks, 1);

    // Drawing handlers change what is painted.
    Width->OnDrawCaption = [](TInspectorRow*, TInspectorDrawInfo& D) {
        D.Font.SetStyle(fsUnderline);
        D.Font.SetColor(clBlue);
    };
    // Changes the text to be painted for this drawing, not the value of the row.
    Width->OnDrawValue = [](TInspectorRow*, TInspectorDrawInfo& D) { D.Text = "<...>"; };
    auto Rec = TDeviceContext::CreateRecording();
    I->Paint(Rec->Handle());
    const auto Calls = Rec->CallTexts();
    EXPECT_TRUE(std::any_of(Calls.begin(), Calls.end(),
                            [](const std::string& S) { return S.find("\"<...>\"") != std::string::npos; }));
    // A headless script edits rows by caption.
    Width->OnDrawValue = nullptr;
    I->SetScriptValue("width=12mil");
    // The script names its row by caption, without regard to case. The complex row is called Width
    // too, but the value reaches the row that comes first.
    EXPECT_EQ(Width->Text(), "12mil");
    EXPECT_EQ(I->GetScriptValue(), "Width=12mil");
    EXPECT_THROW(I->SetScriptValue("Nothing=1"), EInvalidOperation);
    // A check row refuses a word that is no Boolean, where an unknown caption fails on the name.
    EXPECT_THROW(I->SetScriptValue("Locked=maybe"), EInvalidOperation);
    I->ClearRows();
    EXPECT_EQ(I->RowCount(), 0);
}

TEST(DataInspector, ShowsAndEditsTheCurrentRecord) {
    TDataFixture F;
    auto* I = F.Make<TDataInspector>("Inspector");
    // Attached while the dataset is closed, so opening it is what fills the inspector.
    I->SetDataSource(F.Source);
    F.Data->Open();
    // Rows of its own from the fields, until its owner removes them.
    ASSERT_EQ(I->RowCount(), 4);
    EXPECT_EQ(I->Rows(0)->Text(), "U1");
    I->ClearRows();
    F.Data->Close();
    F.Data->Open();
    // Once the owner has cleared the rows, opening the dataset again does not bring the automatic
    // ones back.
    EXPECT_EQ(I->RowCount(), 0);
    auto* Name = I->AddRow<TInspectorDBMaskRow>();
    // The row finds its field by name, so it can be set up by hand in place of the automatic rows.
    Name->FieldName = "Name";
    auto* Locked = I->AddRow<TInspectorDBCheckRow>();
    Locked->FieldName = "Locked";
    // Posts after each accepted edit. Without it the new value would stay in the edit buffer and
    // not reach Rows.
    I->OnEdited = [&](TObject*) { F.Data->Post(); };
    ASSERT_TRUE(I->ShowEditor(Name));
    I->SetEditText("U9");
    I->PostEditor();
    EXPECT_EQ(std::get<std::string>(F.Data->Rows[0][0]), "U9");
    EXPECT_EQ(F.Data->State(), TDataSetState::dsBrowse);
    F.Data->Next();
    // The row shows the current record, so moving the dataset changes its text without further
    // calls.
    EXPECT_EQ(Locked->Text(), "True");
}

TEST(DataGrid, OneRowPerRecordWithEditableColumns) {
    TDataFixture F;
    auto* G = F.Make<TDataGrid>("Grid");
    G->SetDataSource(F.Source);
    // Opened before the columns are added, and the bracket below covers the column changes.
    F.Data->Open();
    G->BeginUpdate();
    G->AddColumn()->FieldName = "Name";
    G->AddColumn(TDataGridColumnKind::gcMask)->FieldName = "Width";
    G->AddColumn(TDataGridColumnKind::gcCheck)->FieldName = "Locked";
    TDataGridColumn* Button = G->AddColumn(TDataGridColumnKind::gcButton);
    // Two columns may show the same field, which is why each expected row ends with its name
    // again.
    Button->FieldName = "Name";
    int Clicks = 0;
    Button->OnButtonClick = [&](TDataGridColumn*) { ++Clicks; };
    G->EndUpdate();
    // Shows both records although the dataset has one current record at a time.
    EXPECT_EQ(G->RowTexts(),
              (std::vector<std::vector<std::string>>{{"U1", "10", "False", "U1"}, {"U2", "20", "True", "U2"}}));
    // Makes the second record current, so the edit below lands in Rows[1].
    G->SelectRow(1);
    ASSERT_TRUE(G->ShowEditor(1));
    G->SetEditText("25");
    G->PostEditor();
    EXPECT_EQ(std::get<std::int32_t>(F.Data->Rows[1][1]), 25);
    // A click on a check cell toggles and posts.
    G->MouseDown(TMouseButton::mbLeft, ssLeft, G->Columns(0)->Width + G->Columns(1)->Width + 5, G->RowHeight + 3);
    // The click went just below the header, into the first record, and so also moved the dataset
    // back from the second one.
    EXPECT_EQ(std::get<bool>(F.Data->Rows[0][2]), true);
    G->ClickColumnButton(3);
    EXPECT_EQ(Clicks, 1);
    // A script value goes to the focused cell, so the column has to be chosen first. The current
    // record is the first one since the click.
    G->SetFocusedColumn(0);
    G->SetScriptValue("U7");
    EXPECT_EQ(std::get<std::string>(F.Data->Rows[0][0]), "U7");
    EXPECT_EQ(G->GetScriptValue(), "U7");
    G->DestroyColumns();
    EXPECT_EQ(G->ColumnCount(), 0);
}

// ---- code memo ----------------------------------------------------------------------------

TEST(CodeMemo, TypingCaretAndColouring) {
    TFormFixture F;
    auto* M = F.Make<TCodeMemo>("Memo");
    // Characters go in one at a time, as typing would deliver them.
    for (char C : std::string("IsPad And")) M->KeyPress(C);
    EXPECT_EQ(M->Text(), "IsPad And");
    EXPECT_EQ(M->CaretPos(), (TCaretPos{0, 9}));
    M->InsertText("\r\nInNet('GND')");
    EXPECT_EQ(M->Lines().Count(), 2);
    // Caret positions are line and column, both from 0. The inserted line has twelve characters,
    // and the caret stands behind the last.
    EXPECT_EQ(M->CaretPos(), (TCaretPos{1, 12}));
    // The line before counts nine characters and two for its line end, which gives 11; the column
    // adds 12.
    EXPECT_EQ(M->CaretOffset(), 11 + 12);
    int Moves = 0;
    M->OnCaretStateChange = [&](TObject*) { ++Moves; };
    std::uint16_t Home = VK_HOME;
    M->KeyDown(Home, 0);
    EXPECT_EQ(M->CaretPos(), (TCaretPos{1, 0}));
    EXPECT_EQ(Moves, 1);
    std::uint16_t End = VK_END;
    // Shift extends the selection from the caret, which Home has just put at the start of the
    // line.
    M->KeyDown(End, ssShift);
    EXPECT_EQ(M->SelText(), "InNet('GND')");
    M->SetCaretPos(TCaretPos{1, 3});
    // Column 3 is inside the word; the bracket after InNet ends it.
    EXPECT_EQ(M->WordAtCaret(), "InNet");
    // Enter adds no line when the memo does not want returns.
    M->WantReturns = false;
    std::uint16_t Enter = VK_RETURN;
    M->KeyDown(Enter, 0);
    EXPECT_EQ(M->Lines().Count(), 2);
    char Bs = 8;
    M->SetCaretPos(TCaretPos{1, 0});
    // Backspace at column 0 removes the line end before the caret.
    M->KeyPress(Bs);  // joins the lines
    EXPECT_EQ(M->Text(), "IsPad AndInNet('GND')");

    TSyntaxParser P;
    // Stored in small letters, it still has to recognise And as a keyword.
    P.Keywords = {"and"};
    const auto Tokens = P.Tokenize("x And 'a b' 10mil(");
    // The kinds alone are compared. A quoted text with a space is one token, and 10mil with its
    // unit is one number.
    std::vector<TTokenKind> Kinds;
    for (const auto& T : Tokens) Kinds.push_back(T.Kind);
    EXPECT_EQ(Kinds, (std::vector<TTokenKind>{TTokenKind::tkIdentifier, TTokenKind::tkSpace, TTokenKind::tkKeyword,
                                              TTokenKind::tkSpace, TTokenKind::tkString, TTokenKind::tkSpace,
                                              TTokenKind::tkNumber, TTokenKind::tkSymbol}));
    // Keywords paint in their own colour and style.
    M->SetText("a And b");
    auto Rec = TDeviceContext::CreateRecording();
    M->Paint(Rec->Handle());
    const auto Calls = Rec->CallTexts();
    const std::string Navy = "SetTextColor(" + std::to_string(ColorToRGB(clNavy)) + ")";
    // An exact match of the recorded call: the first text starts at the margin of 2 in both
    // directions.
    const auto K = std::find(Calls.begin(), Calls.end(), "TextOut(" + std::to_string(2 + 0) + ",2,\"a\")");
    EXPECT_NE(K, Calls.end());
    EXPECT_NE(std::find(Calls.begin(), Calls.end(), Navy), Calls.end());
}

TEST(CodeMemo, CompletionPopupAndCallTipEvents) {
    TFormFixture F;
    auto* M = F.Make<TCodeMemo>("Memo");
    std::vector<std::string> Log;
    // Allow decides whether the list opens. It is refused for an empty memo even though items are
    // added.
    M->OnHintPopup = [&](TCodeMemo* Sender, TStrings& Items, bool& Allow) {
        Log.push_back("popup");
        Allow = Sender->Text() != "";
        Items.Add("GND");
        Items.Add("VCC");
    };
    // Column 6 is just behind "InNet(". Text typed from there on is what the list searches for.
    M->OnHintPosition = [&](TCodeMemo*, TCaretPos& Pos) { Pos.Col = 6; };
    M->OnHintFindString = [&](TCodeMemo*, const std::string& Typed, Integer& Index) {
        Log.push_back("find " + Typed);
        Index = Typed == "V" ? 1 : 0;
    };
    // May change the text before it is inserted; here it adds the closing bracket.
    M->OnHintInsert = [&](TCodeMemo*, std::string& Text, bool&) { Text += ")"; };
    M->OnPopupSelectionChanged = [&](TCodeMemo*, Integer I) { Log.push_back("sel " + std::to_string(I)); };
    M->OnPopupClosed = [&](TObject*) { Log.push_back("closed"); };
    bool Trigger = false;
    // T arrives with the memo's own verdict on the key, and the handler can add keys to it.
    // Trigger keeps the verdict on the last key, the opening bracket.
    M->OnKeyTest = [&](TCodeMemo*, char Key, TShiftState, bool& T) { Trigger = T = T || Key == '#'; };
    for (char C : std::string("InNet(")) M->KeyPress(C);
    EXPECT_TRUE(Trigger);
    EXPECT_TRUE(M->CompletionTimer().Enabled());
    // The usual wait, before CompletionDelay is changed below.
    EXPECT_EQ(M->CompletionTimer().Interval(), 500u);
    M->CompletionDelay = 1;
    // Fires the timer by hand, so the test neither waits nor needs an event loop.
    M->CompletionTimer().Timer();
    ASSERT_TRUE(M->PopupVisible());
    EXPECT_EQ(M->PopupPos(), (TCaretPos{0, 6}));
    char V = 'V';
    // With the list open a typed character still goes into the memo, and the search moves the
    // choice to VCC.
    M->KeyPress(V);
    EXPECT_EQ(M->PopupIndex(), 1);
    std::uint16_t Enter = VK_RETURN;
    M->KeyDown(Enter, 0);
    EXPECT_FALSE(M->PopupVisible());
    // The V is the typed one. VCC goes in behind it at the caret, followed by the bracket from the
    // insert handler.
    EXPECT_EQ(M->Text(), "InNet(VVCC)");
    // The list reports a first choice as it opens, and the search comes before the change of
    // choice it causes.
    EXPECT_EQ(Log, (std::vector<std::string>{"popup", "sel 0", "find V", "sel 1", "closed"}));

    // Ctrl+Space asks at once; Escape closes; an empty list opens nothing.
    std::uint16_t Space = VK_SPACE;
    M->KeyDown(Space, ssCtrl);
    M->CompletionTimer().Timer();
    EXPECT_TRUE(M->PopupVisible());
    std::uint16_t Esc = VK_ESCAPE;
    M->KeyDown(Esc, 0);
    EXPECT_FALSE(M->PopupVisible());
    // Ctrl+Space is put to the key test too, which may refuse it.
    TShiftState SpaceShift = 0;
    M->OnKeyTest = [&](TCodeMemo*, char Key, TShiftState Shift, bool& T) {
        // Remembers the modifiers and refuses the key, so the completion timer is not started.
        // Other keys keep the verdict they came with.
        if (Key == ' ') SpaceShift = Shift, T = false;
    };
    Space = VK_SPACE;
    M->KeyDown(Space, ssCtrl);
    EXPECT_EQ(SpaceShift, TShiftState(ssCtrl));
    EXPECT_FALSE(M->CompletionTimer().Enabled());
    // With no text the popup handler sets Allow to false, so firing the timer opens nothing.
    M->SetText("");
    M->TriggerCompletion();
    M->CompletionTimer().Timer();
    EXPECT_FALSE(M->PopupVisible());

    M->SetText("InNet(");
    // The tildes mark a part of the tip and are not painted: the recording below holds the name
    // without them.
    M->ShowCallTip("~Net name~", TCaretPos{0, 5});
    EXPECT_TRUE(M->CallTipVisible());
    auto Rec = TDeviceContext::CreateRecording();
    M->Paint(Rec->Handle());
    const auto Calls = Rec->CallTexts();
    EXPECT_TRUE(std::any_of(Calls.begin(), Calls.end(),
                            [](const std::string& S) { return S.find("\"Net name\"") != std::string::npos; }));
    // A tip of the first line goes below it (not over its text), a list below the tip, and the
    // list shows only the rows that fit the memo.
    const auto YOf = [&](const std::string& Text) {
        // Takes the number behind the first comma of a recorded TextOut, which is its y position.
        for (const std::string& C : Calls)
            if (C.rfind("TextOut(", 0) == 0 && C.find("\"" + Text + "\"") != std::string::npos)
                return std::stoi(C.substr(C.find(',') + 1));
        // A text that was not painted gives -1 and so fails the position check below.
        return -1;
    };
    EXPECT_GE(YOf("Net name"), 2 + M->LineHeight());
    // Offers thirty items, far more than the memo can show, and leaves Allow as it came.
    M->OnHintPopup = [](TCodeMemo*, TStrings& Items, bool&) {
        for (int I = 0; I < 30; ++I) Items.Add("Z" + std::to_string(I));
    };
    // Goes back to the memo's own choice of position for the list.
    M->OnHintPosition = {};
    // Six lines high. The text line and the tip take up the top of it, and the list has to fit
    // into the rest.
    M->SetBounds(0, 0, 300, 6 * M->LineHeight());
    M->TriggerCompletion();
    M->CompletionTimer().Timer();
    ASSERT_TRUE(M->PopupVisible());
    auto Rec2 = TDeviceContext::CreateRecording();
    M->Paint(Rec2->Handle());
    const auto Calls2 = Rec2->CallTexts();
    // Counts painted items, which start with Z, unlike the memo's text and the tip.
    const auto Shown = std::count_if(Calls2.begin(), Calls2.end(), [](const std::string& S) {
        return S.rfind("TextOut(", 0) == 0 && S.find(",\"Z") != std::string::npos;
    });
    EXPECT_GE(Shown, 1);
    // At most three of the thirty fit: six lines less the text line and the tip leave four, and
    // the margins cost part of one.
    EXPECT_LE(Shown, 3);
    M->ClosePopup();
    M->HideCallTip();
    EXPECT_FALSE(M->CallTipVisible());
}

// ---- bars ---------------------------------------------------------------------------------

TEST(Bars, ButtonsGroupsShortcutsAndTheToolBar) {
    TFormFixture F;
    auto* Manager = new TBarManager(F.Form.get());
    // Creating an item with the manager registers it there, so no separate call adds it.
    auto* Run = new TBarButton(Manager);
    Run->SetName("Run");
    Run->Caption = "Run";
    Run->ShortCutKey = 'R';
    Run->ShortCutShift = ssCtrl;
    int Runs = 0;
    Run->OnClick = [&](TObject*) { ++Runs; };
    auto* Left = new TBarButton(Manager);
    auto* Right = new TBarButton(Manager);
    // Checked buttons with the same non-zero group index exclude one another.
    for (TBarButton* B : {Left, Right}) {
        B->ButtonStyle = TBarButtonStyle::bsChecked;
        B->GroupIndex = 1;
    }
    Left->Caption = "Left";
    Right->Caption = "Right";
    auto* Sub = new TBarSubItem(Manager);
    Sub->Caption = "More";
    Sub->ItemLinks.Add(Run);
    // Run, Left, Right and Sub. The link inside the submenu refers to Run and is not a further
    // item.
    EXPECT_EQ(Manager->ItemCount(), 4);
    EXPECT_EQ(Manager->ItemByName("run"), Run);

    EXPECT_TRUE(Manager->ExecuteShortCut('R', ssCtrl));
    // The modifiers must match as well as the key. The result says whether an item took the
    // shortcut.
    EXPECT_FALSE(Manager->ExecuteShortCut('R', 0));
    Run->Enabled = false;
    Run->Click();
    // The shortcut gave the one run so far, and the click on the disabled button added none.
    EXPECT_EQ(Runs, 1);
    Run->Enabled = true;
    Left->Click();
    EXPECT_TRUE(Left->Down());
    Right->Click();
    EXPECT_TRUE(Right->Down());
    EXPECT_FALSE(Left->Down());
    Right->Click();  // one of the group stays down
    EXPECT_TRUE(Right->Down());

    auto* Bar = F.Make<TDockBar>("Bar");
    Bar->BarManager = Manager;
    Bar->ItemLinks.Add(Run);
    // The second argument starts a new group, which puts a gap before this link.
    Bar->ItemLinks.Add(Left, true);
    Bar->ItemLinks.Add(Sub);
    const TRect R0 = Bar->LinkRect(0), R1 = Bar->LinkRect(1);
    EXPECT_GT(R1.Left, R0.Right + 4);  // the group gap
    EXPECT_EQ(Bar->LinkAt(R0.Left + 2, 5), 0);
    Bar->MouseDown(TMouseButton::mbLeft, ssLeft, R0.Left + 2, 5);
    // A click needs press and release over the same link. This one runs the second time.
    Bar->MouseUp(TMouseButton::mbLeft, 0, R0.Left + 2, 5);
    EXPECT_EQ(Runs, 2);
    Bar->MouseDown(TMouseButton::mbLeft, ssLeft, R0.Left + 2, 5);
    Bar->MouseUp(TMouseButton::mbLeft, 0, R1.Left + 2, 5);  // released elsewhere: no click
    EXPECT_EQ(Runs, 2);
    Run->Free();
    // Freeing an item takes it out of the manager, so the count drops without a call to remove it.
    EXPECT_EQ(Manager->ItemCount(), 3);
}

// ---- one form holding every pack ------------------------------------------------------------

TEST(ControlPacksPng, EveryPackPaintsIntoOnePicture) {
    TDataFixture F;
    TForm& Form = *F.Form;
    Form.SetCaption("Control Packs");
    Form.SetBounds(0, 0, 720, 460);
    auto* Manager = new TBarManager(&Form);
    auto* Bar = F.Make<TDockBar>("Bar");
    Bar->SetBounds(0, 0, 720, 26);
    Bar->BarManager = Manager;
    for (const char* C : {"Select", "Deselect", "Zoom"}) {
        auto* B = new TBarButton(Manager);
        B->Caption = C;
        // The conversion to std::string makes this compare the characters and not two addresses.
        // Zoom starts a new group.
        Bar->ItemLinks.Add(B, std::string(C) == "Zoom");
    }
    // The cast is needed because the style belongs to buttons and not to items in general. It is
    // set before the click, so that Select stays down in the picture.
    static_cast<TBarButton*>(Manager->Items(0))->ButtonStyle = TBarButtonStyle::bsChecked;
    Manager->Items(0)->Click();
    auto* Sub = new TBarSubItem(Manager);
    Sub->Caption = "Reports";
    Bar->ItemLinks.Add(Sub, true);

    auto* T = F.Make<TTreeList>("RulesList");
    T->SetBounds(5, 32, 380, 140);
    T->MultiSelect = true;
    T->AddColumn("Name", 150);
    T->AddColumn("Enabled", 60, TTreeListColumnKind::ckCheck);
    T->AddColumn("Priority", 70)->Alignment = TAlignment::taRightJustify;
    T->AddColumn("Scope", 100, TTreeListColumnKind::ckPick);
    const char* Rules[] = {"Clearance10", "Clearance2", "Width", "RoutingVias", "PlaneConnect"};
    for (int I = 0; I < 5; ++I) {
        TTreeListNode* N = T->Add();
        N->SetValues(0, Rules[I]);
        // Unchecks the third rule, so that both states of the box appear in the picture.
        N->SetChecked(1, I != 2);
        N->SetValues(2, std::to_string(I + 1));
        N->SetValues(3, I % 2 ? "InNet('GND')" : "All");
    }
    T->UserClickHeader(0);
    T->UserClickCell(T->Items(1), 0);
    T->UserClickCell(T->Items(3), 0, ssCtrl);
    // Left open on purpose, so that the picture holds an editor too.
    T->ShowEditor(T->Items(3), 3);

    auto* I = F.Make<TInspector>("Inspector");
    I->SetBounds(395, 32, 320, 140);
    auto* Cat = I->AddRow<TInspectorDBRow>();
    Cat->IsCategory = true;
    Cat->Caption = "Graphical";
    for (auto [Caption, Value] :
         {std::pair{"X", "1200mil"}, std::pair{"Y", "850mil"}, std::pair{"Layer", "TopLayer"}}) {
        auto* R = I->AddRow<TInspectorTextMaskRow>();
        R->Caption = Caption;
        R->SetText(Value);
        // Moved below the category right after it is filled, as rows are first added at the top
        // level.
        R->MoveTo(Cat);
    }
    auto* Cat2 = I->AddRow<TInspectorDBRow>();
    Cat2->IsCategory = true;
    Cat2->Caption = "Object Specific";
    auto* Locked = I->AddRow<TInspectorTextCheckRow>();
    Locked->Caption = "Locked";
    Locked->SetText("True");
    Locked->MoveTo(Cat2);
    auto* Net = I->AddRow<TInspectorTextButtonRow>();
    Net->Caption = "Net";
    Net->SetText("GND");
    Net->MoveTo(Cat2);
    Net->OnDrawCaption = [](TInspectorRow*, TInspectorDrawInfo& D) {
        D.Font.SetStyle(fsUnderline);
        D.Font.SetColor(clBlue);
    };
    I->SetFocusedRow(Net);

    auto* G = F.Make<TDataGrid>("Grid");
    G->SetBounds(5, 180, 380, 100);
    // Connected while the dataset is closed; the grid gets its records when it opens.
    G->SetDataSource(F.Source);
    F.Data->Open();
    G->AddColumn()->FieldName = "Name";
    G->AddColumn(TDataGridColumnKind::gcMask)->FieldName = "Width";
    G->AddColumn(TDataGridColumnKind::gcCheck)->FieldName = "Locked";
    G->SetFocusedColumn(1);

    auto* M = F.Make<TCodeMemo>("Memo");
    M->SetBounds(395, 180, 320, 100);
    M->SetText("IsPad And\r\nInNet(");
    M->SetCaretPos(TCaretPos{1, 6});
    M->OnHintPopup = [](TCodeMemo*, TStrings& Items, bool&) {
        for (const char* N : {"GND", "NetC1_1", "VCC"}) Items.Add(N);
    };
    M->TriggerCompletion();
    // Opens the list at once, since nothing here runs the timer.
    M->CompletionTimer().Timer();
    M->ShowCallTip("~Net name~", TCaretPos{1, 5});

    // Made absolute so that the line printed below tells where to find the picture, whatever the
    // working directory was.
    const std::filesystem::path Out = std::filesystem::absolute("control_packs.png");
    SaveControlImage(Form, Out.string());
    std::cout << "control packs picture: " << Out.string() << std::endl;
    // Stops here if nothing was written, because file_size throws for a missing file.
    ASSERT_TRUE(std::filesystem::exists(Out));
    EXPECT_GT(std::filesystem::file_size(Out), 3000u);
    // Saving the picture must not close the list, so it was still open while the form was painted.
    EXPECT_TRUE(M->PopupVisible());
}

}  // namespace
