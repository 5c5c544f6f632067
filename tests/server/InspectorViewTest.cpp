// The object inspector's document view: each document kind holds its own inspector frame, and
// the board's view notifications reach it (a selection change marks it dirty, the update
// notification rebuilds it).
#include "server/InspectorView.h"

#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "panels/ExplorePrimitive.h"
#include "panels/InspectorPanel.h"
#include "server/Document.h"
#include "server/ViewManager.h"
#include "services/server/PanelDocumentServices.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace trazelle;

namespace {

// The host's current document is the one under test.
class TCurrentDocument : public TPanelDocumentServices {
public:
    TBoard* Board = nullptr;
    // Gives the board only if its document kind is the one asked for; with no board set the answer
    // is null for every kind.
    TBoard* CurrentViewBoard(Integer Kind) override {
        return Board && Board->GetDocumentKind() == Kind ? Board : nullptr;
    }
};

class InspectorView : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt picks its platform plugin from this variable when the application object is created;
        // "offscreen" lets the frames exist without a display.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        CreateEventRouter();
        InstallViewManagers();
        FillExploreAdapterTable();
        InstallPanelDocumentServices(&Current);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so the services let go of Current before the parts
        // they were installed on are freed.
        ResetPanelDocumentServices();
        FreeExploreAdapterTable();
        ResetViewManagers();
        FreeEventRouter();
    }
    // Gives null, with a failure recorded, if the view is missing or of another class. The local
    // view reference ends on return, so the frame may be used only while the document holds its
    // view.
    static TPCBView_ObjectInspector* FrameOf(IServerDocument& Document) {
        const ComPtr<IServerDocumentView> View = Document.GetViewByName("PCBObjectInspector");
        auto* Inspector = dynamic_cast<TPCBObjectInspectorServerView*>(View.Get());
        EXPECT_NE(Inspector, nullptr);
        return Inspector ? Inspector->Frame() : nullptr;
    }
    TCurrentDocument Current;
};

TEST_F(InspectorView, EachDocumentKindHoldsItsOwnInspector) {
    const ComPtr<TPCBDocument> Board = CreateServerObject<TPCBDocument>(nullptr, "C:\\A.PCB", "PCB");
    // Both kinds use the same view name, so the class of the frame is what tells them apart.
    EXPECT_NE(dynamic_cast<TPCBView_BoardObjectInspector*>(FrameOf(*Board)), nullptr);
    EXPECT_EQ(Board->GetViewByName("PCBObjectInspector")->IsPanel(), 1);
    const ComPtr<TPCBLibDocument> Library = CreateServerObject<TPCBLibDocument>(nullptr, "C:\\A.LIB", "PCBLIB");
    EXPECT_NE(dynamic_cast<TPCBView_LibraryObjectInspector*>(FrameOf(*Library)), nullptr);
}

TEST_F(InspectorView, TheInspectorFollowsTheSelectionAtTheUpdateNotification) {
    const ComPtr<TPCBDocument> Document = CreateServerObject<TPCBDocument>(nullptr, "C:\\A.PCB", "PCB");
    TBoard* Board = Document->GetBoard();
    // Needed before the views are updated: until then the current-document service answers null.
    Current.Board = Board;
    TPCBView_ObjectInspector* Frame = FrameOf(*Document);
    ASSERT_NE(Frame, nullptr);
    auto* T = new TTrack;
    T->Layer = eTopLayer, T->X1 = 1000000, T->X2 = 2000000, T->Y1 = T->Y2 = 1000000, T->Width = 100000;
    Board->AddPrimitive(T);
    Board->Selection->Add(T);
    EXPECT_TRUE(Frame->Dirty());
    // The selection change has only marked the frame; its rows stay as they were until UpdateViews
    // runs.
    EXPECT_EQ(Frame->DataSet()->RecordCount(), 0);
    Board->ViewManager->UpdateViews();
    EXPECT_FALSE(Frame->Dirty());
    EXPECT_EQ(Frame->DataSet()->RecordCount(), 1);
    EXPECT_EQ(Frame->SelectedCountText(), "1 object selected");
    // A redraw of all views rebuilds at once.
    Board->Selection->Clear();
    // No UpdateViews comes between the clearing and this call, so the empty data set is the work
    // of the redraw alone.
    Board->ViewManager->RedrawAll();
    EXPECT_EQ(Frame->DataSet()->RecordCount(), 0);
}

}  // namespace
