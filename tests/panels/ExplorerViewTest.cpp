#include "model/board/Selection.h"
#include "model/robots/UndoRedo.h"
#include "model/robots/UndoRobot.h"
#include "panels/PCBView_Explorer.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"
#include "platform/gui/TreeList.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "tests/panels/ExploreTestBoard.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The grid's selection timer starts the platform's Qt event loop, whose font set-up keeps a few
// allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace trazelle {
namespace {

// Captions of the visible columns, in order.
std::vector<std::string> Captions(const TAttributeColumnSet& Set) {
    std::vector<std::string> C;
    for (Integer I = 0; I < Set.VisibleCount(); ++I)
        C.push_back(ExploreAttributeCaptions(Set.VisibleColumn(I)->AttributeId));
    return C;
}

TExploreKindSet KindsOf(std::initializer_list<TObjectKind> Kinds) {
    TExploreKindSet S;
    for (TObjectKind K : Kinds) S.set(K);
    return S;
}

TEST(AttributeColumnSetTest, DisplayModesDeriveTheVisibleColumns) {
    FillExploreAdapterTable();
    const TObjectKind Track = 4, Component = 9, Net = 8, Rule = 23;
    struct Case {
        TExploreKindSet Kinds;
        std::vector<std::string> Expected;
    } Cases[] = {
        {KindsOf({Track}), {"Object Kind", "Layer", "Net", "X1", "Y1", "X2", "Y2", "Width", "Keepout", "Locked"}},
        {KindsOf({Track, Component}), {"Object Kind", "Layer", "X1", "Y1", "Locked"}},
        {KindsOf({Track, Net}), {"Object Kind", "Layer", "Net", "X1", "Y1", "Name"}},
        {KindsOf({Net, Rule}), {"Object Kind", "Name"}},
        {KindsOf({}), {"Object Kind"}},
    };
    for (const Case& C : Cases) {
        TAttributeColumnSet Set;
        Set.ApplyDisplayModes(C.Kinds);
        EXPECT_EQ(Captions(Set), C.Expected);
    }

    // Always shown stays for any kinds (appended, the others keep their places); never shown
    // is never shown.
    TAttributeColumnSet Set;
    Set.Column(ea::Rotation).DisplayMode = DisplayShow;
    Set.Column(ea::Width).DisplayMode = DisplayHide;
    Set.ApplyDisplayModes(KindsOf({Track}));
    EXPECT_EQ(Captions(Set), (std::vector<std::string>{"Object Kind", "Layer", "Net", "X1", "Y1", "X2", "Y2", "Keepout",
                                                       "Locked", "Rotation"}));
    EXPECT_TRUE(Set.HasColumnsOutside(KindsOf({Track})));
    Set.ShowColumn(ea::Width);
    Set.ApplyDisplayMode(ea::Width, KindsOf({Track}));
    EXPECT_EQ(Set.IndexOfVisible(ea::Width), -1);

    TAttributeColumnSet Copy;
    Set.Column(ea::Layer).Width = 77;
    Set.CopyTo(Copy);
    EXPECT_EQ(Captions(Copy), Captions(Set));
    EXPECT_EQ(Copy.Column(ea::Layer).Width, 77);
    EXPECT_EQ(Copy.Column(ea::Rotation).DisplayMode, DisplayShow);
    EXPECT_EQ(Copy.VisibleColumn(Copy.VisibleCount()), nullptr);
    FreeExploreAdapterTable();
}

// Counts the views' update requests.
class TViewCounter : public TViewManagerServices {
public:
    int Updates = 0;
    void UpdateViews(TBoard&) override { ++Updates; }
};

class ExplorerViewTest : public test::ExploreBoardTest {
protected:
    ExplorerViewTest() {
        Board.reset();
        Doc.History = std::make_unique<TUndoRedo>(&*(Board = std::make_unique<TBoard>(&Doc)));
        InstallViewManagerServices(&Views);
        N = Net("GND");
        for (int I = 0; I < 5; ++I) Tracks.push_back(Track(I * 100 * test::Mil, 0, I * 100 * test::Mil + 50, 0, N));
        Frame = platform::TComponent::Create<TExplorerViewFrame>(nullptr, Board.get());
        Frame->SetBounds(0, 0, 600, 400);
        Frame->MainGrid().SetBounds(0, 0, 600, 380);
    }
    ~ExplorerViewTest() override {
        delete Frame;
        ResetViewManagerServices();
        Doc.History.reset();
    }
    platform::TTreeList& Grid() { return Frame->MainGrid(); }
    std::vector<TPrimitive*> Rows() {
        std::vector<TPrimitive*> R;
        for (Integer I = 0; I < Grid().Count(); ++I) R.push_back(Frame->RowObject(I));
        return R;
    }
    std::string Cell(TPrimitive* P, Integer Attribute) {
        return Grid().Items(Frame->RowOf(P))->Values(Frame->ColumnSet().IndexOfVisible(Attribute));
    }
    void SelectRows(std::initializer_list<TPrimitive*> Objects) {
        Grid().ClearSelection();
        for (TPrimitive* P : Objects) Grid().Items(Frame->RowOf(P))->SetSelected(true);
    }
    void Focus(TPrimitive* P, Integer Attribute) {
        Grid().SetFocusedNode(Grid().Items(Frame->RowOf(P)));
        Grid().SetFocusedColumn(Frame->ColumnSet().IndexOfVisible(Attribute));
    }
    void PressInEditor(std::uint16_t Key) {
        platform::TWinControl& E = Frame->AttributeValue_Edit().Visible()
                                       ? static_cast<platform::TWinControl&>(Frame->AttributeValue_Edit())
                                       : static_cast<platform::TWinControl&>(Frame->AttributeValue_dxPickEdit());
        E.KeyDown(Key, 0);
    }
    void UndoLast() {
        for (auto Code : {TPCBEventCode::BeginOperation, TPCBEventCode::BeginBatch})
            DispatchPCBEvent(nullptr, nullptr, Code, Code == TPCBEventCode::BeginOperation ? Board.get() : nullptr);
        Doc.History->Undo();
        for (auto Code :
             {TPCBEventCode::EndBatchConnectivity, TPCBEventCode::EndBatchProcess, TPCBEventCode::EndOperation})
            DispatchPCBEvent(nullptr, nullptr, Code, nullptr);
    }

    test::THistoryDocument Doc;
    TUndoRedoRobot UndoRobot;
    TViewCounter Views;
    TNet* N;
    std::vector<TTrack*> Tracks;
    TExplorerViewFrame* Frame;
};

TEST_F(ExplorerViewTest, RowsAreTheListableObjectsWithTheirAttributeTexts) {
    Tracks[0]->SetSelected(true);
    Frame->Rebuild();
    std::vector<TPrimitive*> Expected(Tracks.begin(), Tracks.end());
    Expected.push_back(N);
    std::vector<TPrimitive*> Got = Rows();
    std::sort(Got.begin(), Got.end()), std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Got, Expected);
    EXPECT_EQ(Captions(Frame->ColumnSet()),
              (std::vector<std::string>{"Object Kind", "Layer", "Net", "X1", "Y1", "Name"}));  // tracks and a net
    EXPECT_EQ(Grid().ColumnCount(), 6);
    EXPECT_EQ(Cell(Tracks[1], ea::Net), "GND");
    EXPECT_EQ(Cell(Tracks[1], ea::Layer), test::ExploreBoardTest::TextOf(*Tracks[1], ea::Layer));
    EXPECT_TRUE(Grid().Items(Frame->RowOf(Tracks[0]))->Selected());
    EXPECT_EQ(Frame->ObjectsDisplayed_Label().Caption(), "6 Objects Displayed  (1 Selected)");

    // A masked board lists only what stays enabled.
    Board->ShowObjects({Tracks[2]}, ShowMask, true);
    Frame->Rebuild();
    EXPECT_EQ(Rows(), std::vector<TPrimitive*>{Tracks[2]});
}

// A row's texts are made when the grid first reads them, and are then those of its object in
// every visible column: after a rebuild, a sort, a queued change and a write of one cell. (A
// list on the screen fits its column widths to every text, so the panel here is hidden.)
TEST_F(ExplorerViewTest, RowTextsAreMadeWhenFirstReadAndAreTheObjectsTexts) {
    Frame->SetVisible(false);
    Tracks[2]->Layer = eBottomLayer;
    Frame->Rebuild();
    for (Integer R = 0; R < Grid().Count(); ++R) EXPECT_TRUE(Grid().Items(R)->Unfilled()) << R;
    auto ExpectObjectTexts = [&](const char* When) {
        for (Integer R = 0; R < Grid().Count(); ++R)
            for (Integer C = 0; C < Frame->ColumnSet().VisibleCount(); ++C)
                EXPECT_EQ(Grid().Items(R)->Values(C),
                          test::ExploreBoardTest::TextOf(*Frame->RowObject(R),
                                                         Frame->ColumnSet().VisibleColumn(C)->AttributeId))
                    << When << " row " << R << " column " << C;
    };
    const Integer Layer = Frame->ColumnSet().IndexOfVisible(ea::Layer);
    Grid().SortByColumn(Layer, false);
    ExpectObjectTexts("sorted");
    for (Integer R = 1; R < Grid().Count(); ++R)
        EXPECT_LE(Grid().Items(R - 1)->Values(Layer), Grid().Items(R)->Values(Layer)) << R;

    // A modified object's row, already read, shows its new texts after the update.
    Tracks[1]->Layer = eBottomLayer;
    Frame->QueueModified(Tracks[1]);
    Frame->ApplyPendingChanges();
    ExpectObjectTexts("modified");

    // Writing one cell of a row not read yet keeps its other texts.
    Frame->Rebuild();
    const Integer Row = Frame->RowOf(Tracks[0]);
    Grid().Items(Row)->SetValues(0, "written");
    EXPECT_EQ(Grid().Items(Row)->Values(0), "written");
    EXPECT_EQ(Cell(Tracks[0], ea::Net), "GND");

    // The row of an object waiting to be removed (it may be freed already) is never read.
    Frame->Rebuild();
    Frame->QueueRemoved(Tracks[3]);
    EXPECT_EQ(Cell(Tracks[3], ea::Net), "");
    Frame->ApplyPendingChanges();
    EXPECT_EQ(Frame->RowOf(Tracks[3]), -1);
    ExpectObjectTexts("after a removal");
}

// Queued changes wait for the update; a redraw-all rebuilds rows but leaves the columns.
TEST_F(ExplorerViewTest, QueuedChangesApplyAtTheUpdate) {
    Frame->Rebuild();
    Frame->ColumnSet().HideColumn(ea::Name);
    TTrack* New = Track(0, 500 * test::Mil, 10, 500 * test::Mil);
    Frame->QueueAdded(New);
    Frame->QueueModified(Tracks[1]);
    Tracks[1]->Layer = eBottomLayer;
    EXPECT_EQ(Frame->RowOf(New), -1);
    Frame->ApplyPendingChanges();
    EXPECT_GE(Frame->RowOf(New), 0);
    EXPECT_EQ(Cell(Tracks[1], ea::Layer), test::ExploreBoardTest::TextOf(*Tracks[1], ea::Layer));

    Frame->QueueRemoved(Tracks[3]);
    Frame->QueueRemoved(Tracks[4]);
    EXPECT_GE(Frame->RowOf(Tracks[3]), 0);
    Frame->ApplyPendingChanges();
    EXPECT_EQ(Frame->RowOf(Tracks[3]), -1);
    EXPECT_EQ(Frame->RowOf(Tracks[4]), -1);
    EXPECT_EQ(Grid().Count(), 5);

    // Removals with additions fall back to a full rebuild (the board's own rows).
    Frame->QueueRemoved(Tracks[0]);
    Frame->QueueAdded(Tracks[0]);
    Frame->ApplyPendingChanges();
    EXPECT_GE(Frame->RowOf(Tracks[3]), 0);  // still on the board, so listed again

    // The selection is mirrored from the board.
    Tracks[2]->SetSelected(true);
    Frame->QueueSelectionChange(Tracks[2]);
    Frame->ApplyPendingChanges();
    EXPECT_EQ(Grid().SelectedCount(), 1);
    EXPECT_TRUE(Grid().Items(Frame->RowOf(Tracks[2]))->Selected());

    Frame->Refresh();
    EXPECT_EQ(Frame->ColumnSet().IndexOfVisible(ea::Name), -1);  // the columns stay
    Frame->RequestColumnReset();
    EXPECT_EQ(Frame->ColumnSet().IndexOfVisible(ea::Name), -1);  // nothing until the rebuild
    Frame->Refresh();
    EXPECT_GE(Frame->ColumnSet().IndexOfVisible(ea::Name), 0);
}

// "Locked" chosen in the pick list of five selected rows locks all five in one undoable change;
// Esc leaves the objects alone.
TEST_F(ExplorerViewTest, EditingManyRowsIsOneUndoableChange) {
    Frame->ColumnSet().Column(ea::Locked).DisplayMode = DisplayShow;
    Frame->Rebuild();
    SelectRows({Tracks[0], Tracks[1], Tracks[2], Tracks[3], Tracks[4]});
    Focus(Tracks[0], ea::Locked);
    ASSERT_TRUE(Frame->CanEditSelectedRows());
    Frame->MenuItem_EditSelectedClick();
    EXPECT_TRUE(Frame->AttributeValue_dxPickEdit().Visible());
    EXPECT_FALSE(Frame->AttributeValue_dxCheckEdit().Visible());
    Frame->AttributeValue_dxPickEdit().SetItemIndex(1);  // "True"
    PressInEditor(platform::VK_ESCAPE);
    for (TTrack* T : Tracks) EXPECT_TRUE(T->GetMoveable());
    EXPECT_TRUE(Doc.History->IsUndoEmpty());

    Frame->MenuItem_EditSelectedClick();
    Frame->AttributeValue_dxPickEdit().SetItemIndex(1);
    PressInEditor(platform::VK_RETURN);
    for (TTrack* T : Tracks) EXPECT_FALSE(T->GetMoveable());
    EXPECT_FALSE(Frame->EditorShowing());
    EXPECT_GE(Views.Updates, 1);
    UndoLast();
    for (TTrack* T : Tracks) EXPECT_TRUE(T->GetMoveable());
    EXPECT_TRUE(Doc.History->IsUndoEmpty());
}

// One row: its layer through the pick list, one change, and Enter moves on to the next row.
TEST_F(ExplorerViewTest, EditingOneRowMovesOnAfterEnter) {
    Frame->Rebuild();
    Grid().ClearSorting();
    TPrimitive* First = Frame->RowObject(0);
    TPrimitive* Second = Frame->RowObject(1);
    Focus(First, ea::Layer);
    ASSERT_TRUE(Frame->CanEditFocusedCell());
    Frame->MenuItem_EditClick();
    ASSERT_TRUE(Frame->AttributeValue_dxPickEdit().Visible());
    const Integer Bottom = Frame->AttributeValue_dxPickEdit().Items().IndexOf(
        test::ExploreBoardTest::TextOf(*Tracks[0], ea::Layer) == "Bottom Layer" ? "Top Layer" : "Bottom Layer");
    ASSERT_GE(Bottom, 0);
    Frame->AttributeValue_dxPickEdit().SetItemIndex(Bottom);
    PressInEditor(platform::VK_RETURN);
    EXPECT_NE(First->Layer, eTopLayer);
    EXPECT_EQ(Grid().FocusedNode()->Data, Second);
    EXPECT_EQ(Frame->EditorShowing(), ExploreAdapterFor(*Second)->CanEditAttribute(*Second, ea::Layer, false));
    Frame->EndAttributeEdit(false);
    UndoLast();
    EXPECT_EQ(First->Layer, eTopLayer);
}

TEST_F(ExplorerViewTest, GridSelectionReachesTheBoardAfterTheTimer) {
    Frame->Rebuild();
    SelectRows({Tracks[1], Tracks[2]});
    EXPECT_TRUE(Frame->SelectionCache_Timer().Enabled());
    EXPECT_EQ(Board->Selection->Count(), 0);
    Frame->SelectionCache_Timer().Timer();
    EXPECT_FALSE(Frame->SelectionCache_Timer().Enabled());
    EXPECT_EQ(Board->Selection->Count(), 2);
    EXPECT_TRUE(Tracks[1]->GetSelected() && Tracks[2]->GetSelected());
}

// A selection that changes by more than 500 objects refreshes the views' selection display
// first, once.
TEST_F(ExplorerViewTest, ALargeSelectionChangeRefreshesTheSelectionDisplayOnce) {
    struct : TViewServices {
        int Refreshes = 0;
        void RefreshSelectionDisplay(TBoard&) override { ++Refreshes; }
    } ViewFake;
    InstallViewServices(&ViewFake);
    for (int I = 0; I < 600; ++I) Track(I * test::Mil, 100 * test::Mil, I * test::Mil + 10, 100 * test::Mil);
    Frame->Rebuild();
    Grid().SelectAll();
    Frame->SelectionCache_Timer().Timer();
    EXPECT_EQ(ViewFake.Refreshes, 1);
    EXPECT_EQ(Board->Selection->Count(), Grid().Count());
    SelectRows({Tracks[0]});
    Frame->SelectionCache_Timer().Timer();
    EXPECT_EQ(ViewFake.Refreshes, 2);
    SelectRows({Tracks[0], Tracks[1]});
    Frame->SelectionCache_Timer().Timer();
    EXPECT_EQ(ViewFake.Refreshes, 2);
    ResetViewServices();
}

TEST_F(ExplorerViewTest, SortedColumnCellsAreDarkerAndTheFocusedCellStandsOut) {
    Frame->Rebuild();
    Grid().SetColor(platform::clWhite);
    Grid().SortByColumn(1, false);
    platform::TTreeListCellDraw Cell;
    Cell.Column = 1;
    Frame->MainGridCustomDrawCell(Cell);
    EXPECT_EQ(platform::ColorToRGB(Cell.Color), platform::COLORREF(0xF5F5F5));
    Cell.Column = 2, Cell.Color = platform::clWindow;
    Frame->MainGridCustomDrawCell(Cell);
    EXPECT_EQ(Cell.Color, platform::clWindow);  // not sorted: left alone
    Grid().SetFocusedColumn(2);
    Cell.Selected = true;
    Frame->MainGridCustomDrawCell(Cell);
    EXPECT_EQ(Cell.Color, platform::clWhite);
    Cell.Column = 1;
    Frame->MainGridCustomDrawCell(Cell);
    EXPECT_EQ(Cell.Color, platform::clHighlight);
    EXPECT_EQ(Cell.Font.Color(), platform::clHighlightText);
}

// Keys typed quickly search one text in the sorted column; after a pause of more than a second
// a new text starts.
TEST_F(ExplorerViewTest, TypingSearchesTheSortedColumn) {
    platform::ScopedFakeClock Clock(5000);
    Frame->Rebuild();
    Grid().SortByColumn(0, false);  // "Object Kind"
    const std::string Net = test::ExploreBoardTest::TextOf(*N, ea::ObjectKind);
    const std::string Track = test::ExploreBoardTest::TextOf(*Tracks[0], ea::ObjectKind);
    ASSERT_NE(Net.substr(0, 1), Track.substr(0, 1));
    Frame->MainGridKeyPress(Net[0]);
    Clock.Advance(300);
    Frame->MainGridKeyPress(Net[1]);
    EXPECT_EQ(Grid().FocusedNode()->Data, N);
    Clock.Advance(1001);
    Frame->MainGridKeyPress(Track[0]);
    EXPECT_NE(Grid().FocusedNode()->Data, N);
    // Ctrl+A selects every row and its character is not searched.
    std::uint16_t A = 'A';
    Frame->MainGridKeyDown(A, platform::ssCtrl);
    EXPECT_EQ(Grid().SelectedCount(), Grid().Count());
    TPrimitive* Before = static_cast<TPrimitive*>(Grid().FocusedNode()->Data);
    Frame->MainGridKeyPress(Net[0]);
    EXPECT_EQ(Grid().FocusedNode()->Data, Before);
}

TEST_F(ExplorerViewTest, KeepingSubsetsOfRows) {
    Frame->Rebuild();
    SelectRows({Tracks[1]});
    Frame->MenuItem_SwitchToOwnerNetsClick();
    EXPECT_EQ(Rows(), std::vector<TPrimitive*>{N});
    Grid().ClearSelection();
    Frame->MenuItem_SwitchToOwnerNetsClick();  // no selected row: an empty list
    EXPECT_EQ(Grid().Count(), 0);
    EXPECT_EQ(Captions(Frame->ColumnSet()), std::vector<std::string>{"Object Kind"});

    Frame->Rebuild();
    SelectRows({Tracks[0], Tracks[3]});
    Frame->MenuItem_FilterSelectedClick();
    std::vector<TPrimitive*> Got = Rows();
    std::sort(Got.begin(), Got.end());
    std::vector<TPrimitive*> Expected{Tracks[0], Tracks[3]};
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Got, Expected);
}

}  // namespace
}  // namespace trazelle
