// The board document's main view: its form holds the graphical view frame, the document
// answers that frame as its graphical view, and the board's view-manager notifications reach
// the board view.
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "render/GraphicalView.h"
#include "server/Document.h"
#include "server/ViewManager.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace trazelle;

namespace {

class EditorView : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        CreateEventRouter();
    }
    void TearDown() override { FreeEventRouter(); }
};

TEST_F(EditorView, TheMainViewIsTheGraphicalViewAndHearsTheViewManager) {
    const ComPtr<TPCBDocument> Document = CreateServerObject<TPCBDocument>(nullptr, "C:\\A.PCB", "PCB");
    auto* Frame = dynamic_cast<TGraphicalViewFrame*>(Document->GetGraphicalView());
    ASSERT_NE(Frame, nullptr);
    TBoard* Board = Document->GetBoard();
    EXPECT_EQ(Board->GetGraphicalView(), Frame);
    ASSERT_NE(Board->ViewManager, nullptr);
    TPcbView& View = Frame->View();
    View.SetBounds(0, 0, 200, 100);
    View.Paint(platform::HDC{});
    ASSERT_TRUE(View.IsBufferValid());
    // A redraw of all views.
    Board->ViewManager->RedrawAll();
    View.Paint(platform::HDC{});
    EXPECT_TRUE(View.IsBufferValid());
    Board->ViewManager->RefreshSelectionDisplay();
    EXPECT_FALSE(View.IsBufferValid());
    View.Paint(platform::HDC{});
    // A zoom sent to every view.
    Board->ViewManager->ZoomToRect(0, 0, 4000000, 2000000);
    EXPECT_DOUBLE_EQ(View.Scale(), FitScale(0, 0, 4000000, 2000000, View.Width(), View.Height()));
    EXPECT_NE(View.Scale(), MinPainterScale);
    // A primitive repainted: only its area is drawn again.
    auto* T = new TTrack;
    T->Layer = eTopLayer, T->X1 = 1000000, T->X2 = 2000000, T->Y1 = T->Y2 = 1000000, T->Width = 100000;
    Board->AddPrimitive(T);
    View.Paint(platform::HDC{});
    ASSERT_TRUE(View.IsBufferValid());
    Board->ViewManager->RepaintPrimitive(T);
    EXPECT_FALSE(View.IsBufferValid());
}

// The navigation processes drive the document's board view through the view services.
TEST_F(EditorView, TheZoomAndLayerProcessesDriveTheBoardView) {
    InstallViewManagers();
    const ComPtr<TPCBDocument> Document = CreateServerObject<TPCBDocument>(nullptr, "C:\\A.PCB", "PCB");
    auto* Frame = dynamic_cast<TGraphicalViewFrame*>(Document->GetGraphicalView());
    ASSERT_NE(Frame, nullptr);
    TPcbView& View = Frame->View();
    View.SetBounds(0, 0, 200, 100);
    Document->GetBoard()->ViewManager->ZoomToRect(0, 0, 4000000, 2000000);
    const double Before = View.Scale();
    std::string Parameters = "Action=In";
    Document->Zoom(static_cast<IPCBGraphicalViewInterface*>(Frame), Parameters);
    EXPECT_DOUBLE_EQ(View.Scale(), 2 * Before);
    Parameters = "Action=Last";
    Document->Zoom(static_cast<IPCBGraphicalViewInterface*>(Frame), Parameters);
    EXPECT_DOUBLE_EQ(View.Scale(), Before);
    Parameters = "LayerName=Bottom";
    Document->SetCurrentLayer(static_cast<IPCBGraphicalViewInterface*>(Frame), Parameters);
    EXPECT_EQ(View.GetCurrentLayer(), eBottomLayer);
    ResetViewManagers();
}

}  // namespace
