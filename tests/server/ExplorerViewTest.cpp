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

}  // namespace
