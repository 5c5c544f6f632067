// The list panel's host view in a board document: created with the document's views, its form
// holds the expression frame above the list, the board finds the expression frame through its
// document, and the board's view notifications reach the list as the routing table says.
#include "server/ExplorerView.h"

#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "panels/ExpressionFrame.h"
#include "panels/PCBView_Explorer.h"
#include "panels/PanelsUnit.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"
#include "server/Document.h"
#include "server/ViewManager.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using namespace trazelle;

namespace {

class ExplorerView : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(platform::CreateTempFolder("trazelle-list")).c_str(), 1);
        platform::ResetRegistry();
        CreateEventRouter();
        InstallPanelsUnit();
        Document = CreateServerObject<TPCBDocument>(nullptr, "C:\\A.PCB", "PCB");
        for (int I = 0; I < 4; ++I) {
            auto* T = new TTrack;
            T->Layer = eTopLayer, T->X1 = I * 1000000, T->X2 = T->X1 + 500000, T->Width = 100000;
            Document->GetBoard()->AddPrimitive(T);
            Tracks.push_back(T);
        }
    }
    void TearDown() override {
        Document = nullptr;
        ResetPanelsUnit();
        FreeEventRouter();
        platform::ResetRegistry();
        unsetenv("TRAZELLE_SETTINGS_DIR");
    }
    TPCBExplorerServerView& View() {
        for (Integer I = 0; I < Document->GetViewCount(); ++I)
            if (auto* V = dynamic_cast<TPCBExplorerServerView*>(Document->GetView(I).Get())) return *V;
        throw std::runtime_error("no list view");
    }
    TExplorerViewFrame& List() { return *View().ExplorerFrame(); }

    ComPtr<TPCBDocument> Document;
    std::vector<TTrack*> Tracks;
};

TEST_F(ExplorerView, TheDocumentMakesTheListPanelAndTheBoardFindsItsExpressionFrame) {
    TPCBExplorerServerView& V = View();
    EXPECT_EQ(V.GetViewName(), "PCBExpressionFilter");
    EXPECT_TRUE(V.IsPanel());
    TPCBView_ExplorerForm& Form = V.ExplorerForm();
    EXPECT_EQ(V.GetFormCaption(), "List");
    ASSERT_NE(Form.ExpressionFrame(), nullptr);
    EXPECT_EQ(Form.ExpressionFrame()->Parent(), &Form.Panel_ExpressionHolder());
    EXPECT_EQ(List().Parent(), &Form.Panel_ExplorerHolder());
    EXPECT_EQ(Form.Panel_ExpressionHolder().Height(), 107);
    EXPECT_EQ(Form.Splitter().Align(), platform::TAlign::alTop);

    platform::IUnknown* Filter = Document->GetBoard()->GetExplorerView();
    ASSERT_NE(Filter, nullptr);
    void* Found = nullptr;
    ASSERT_EQ(Filter->QueryInterface(IPCBExpressionFilterInterface::IID, &Found), platform::S_OK);
    auto* Expression = static_cast<IPCBExpressionFilterInterface*>(Found);
    Expression->SetExpression("  IsTrack ");
    EXPECT_EQ(Form.ExpressionFrame()->GetExpression(), "IsTrack");
    EXPECT_FALSE(Form.ExpressionFrame()->CheckBox_WholeLibrary().Visible());  // a board document
}

// Deleting objects queues their removals; the list changes only at the update notification. A
// redraw-all rebuilds the rows and keeps the columns; a refresh of the lists waits for the next
// rebuild to derive them again.
TEST_F(ExplorerView, NotificationsReachTheListAsRouted) {
    TViewManager& Views = *Document->GetBoard()->ViewManager;
    Views.RedrawAll();
    EXPECT_EQ(List().MainGrid().Count(), 4);
    for (int I = 0; I < 3; ++I) Views.PrimitiveRemoved(Tracks[I]);
    EXPECT_EQ(List().MainGrid().Count(), 4);
    Views.UpdateViews();
    EXPECT_EQ(List().MainGrid().Count(), 1);
    EXPECT_EQ(List().RowObject(0), Tracks[3]);

    List().ColumnSet().HideColumn(ea::Width);
    Views.RedrawAll();
    EXPECT_EQ(List().MainGrid().Count(), 4);  // the board still holds them
    EXPECT_EQ(List().ColumnSet().IndexOfVisible(ea::Width), -1);
    Views.RefreshLists();
    EXPECT_EQ(List().ColumnSet().IndexOfVisible(ea::Width), -1);
    Views.RedrawAll();
    EXPECT_GE(List().ColumnSet().IndexOfVisible(ea::Width), 0);

    Views.SelectionChanged(Tracks[1], true);
    Tracks[1]->SetSelectedBit(true);
    Views.UpdateViews();
    EXPECT_EQ(List().MainGrid().SelectedCount(), 1);
}

// The list of the hidden panel makes its rows when it is first read (or shown), a refresh only
// listing their objects: what it shows then is what a list that made its rows at the refresh
// shows, changes queued in between included (a removed object's row goes, an added one's row
// comes at the end unless the change rebuilds the list).
TEST_F(ExplorerView, AHiddenListMakesItsRowsWhenReadAsARefreshWouldHaveMadeThem) {
    struct TCase {
        const char* Name;
        bool Remove, Add, Show;
    };
    for (const TCase& C : {TCase{"nothing between", false, false, false}, TCase{"a removal", true, false, false},
                           TCase{"an addition", false, true, false}, TCase{"both", true, true, false},
                           TCase{"the form shown", false, true, true}}) {
        SCOPED_TRACE(C.Name);
        TBoard& Board = *Document->GetBoard();
        TViewManager& Views = *Board.ViewManager;
        TExplorerViewFrame* Eager = platform::TComponent::Create<TExplorerViewFrame>(nullptr, &Board);
        Views.RedrawAll();
        Eager->Refresh();
        Tracks[2]->SetSelectedBit(true);
        Views.RedrawAll();  // the selection as the refresh found it: row 2 selected
        Eager->Refresh();
        ASSERT_TRUE(List().RowsDeferred());
        Tracks[2]->SetSelectedBit(false);
        TTrack* Removed = nullptr;
        if (C.Remove) {
            Removed = Tracks[0];
            Board.RemovePrimitive(Removed);
            Views.PrimitiveRemoved(Removed);
            Eager->QueueRemoved(Removed);
        }
        if (C.Add) {
            auto* T = new TTrack;
            T->Layer = eBottomLayer, T->X2 = 700000, T->Width = 100000;
            Board.AddPrimitive(T);
            Views.PrimitiveAdded(T);
            Eager->QueueAdded(T);
        }
        Views.UpdateViews();
        Eager->ApplyPendingChanges();
        if (C.Show) {
            View().ExplorerForm().Show();
            EXPECT_FALSE(List().RowsDeferred());
        }
        const platform::TTreeList& Rows = List().MainGrid();
        ASSERT_EQ(Rows.Count(), Eager->MainGrid().Count());
        for (Integer R = 0; R < Rows.Count(); ++R) {
            EXPECT_EQ(List().RowObject(R), Eager->RowObject(R)) << R;
            EXPECT_EQ(Rows.Items(R)->Selected(), Eager->MainGrid().Items(R)->Selected()) << R;
        }
        EXPECT_EQ(List().ObjectsDisplayed_Label().Caption(), Eager->ObjectsDisplayed_Label().Caption());
        EXPECT_EQ(Rows.TopIndex(), Eager->MainGrid().TopIndex());
        delete Eager;
        if (C.Show) View().ExplorerForm().Hide();
        if (Removed) {
            Board.AddPrimitive(Removed);
        }
    }
}

// A hidden list of many rows, gathered in runs: its rows and their selection are those of a
// list that made its rows at the refresh, with selected rows at the runs' ends and disabled
// objects (not listed) before them.
TEST_F(ExplorerView, AHiddenListOfManyRowsKeepsTheirOrderAndSelection) {
    TBoard& Board = *Document->GetBoard();
    std::vector<TTrack*> Made;
    for (int I = 0; I < 700; ++I) {
        auto* T = new TTrack;
        T->Layer = eBottomLayer, T->X1 = I * 100000, T->X2 = T->X1 + 50000, T->Width = 10000;
        Board.AddPrimitive(T);
        Made.push_back(T);
    }
    TExplorerViewFrame* Eager = platform::TComponent::Create<TExplorerViewFrame>(nullptr, &Board);
    Board.ViewManager->RedrawAll();
    Eager->Refresh();
    // Disabled objects shift the rows after them from their places in the walk.
    for (int I : {3, 100, 254, 300, 510}) Made[std::size_t(I)]->SetEnableFlags(enDisabled);
    for (int I : {0, 250, 251, 255, 256, 257, 262, 511, 512, 513, 699}) Made[std::size_t(I)]->SetSelectedBit(true);
    Board.ViewManager->RedrawAll();
    Eager->Refresh();
    ASSERT_TRUE(List().RowsDeferred());
    const platform::TTreeList& Rows = List().MainGrid();
    ASSERT_EQ(Rows.Count(), Eager->MainGrid().Count());
    EXPECT_EQ(Rows.Count(), 4 + 700 - 5);
    for (Integer R = 0; R < Rows.Count(); ++R) {
        EXPECT_EQ(List().RowObject(R), Eager->RowObject(R)) << R;
        EXPECT_EQ(Rows.Items(R)->Selected(), Eager->MainGrid().Items(R)->Selected()) << R;
    }
    EXPECT_EQ(Eager->MainGrid().SelectedCount(), 11);
    EXPECT_EQ(List().ObjectsDisplayed_Label().Caption(), Eager->ObjectsDisplayed_Label().Caption());
    delete Eager;
}

}  // namespace
