// The board and library documents' views, the notification routing of the editor and the
// navigator views, and the bird's-eye view of the navigator driving the editor view.
#include "server/PanelViews.h"

#include "ServerFakes.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "render/BirdsEye.h"
#include "render/GraphicalView.h"
#include "server/Document.h"
#include "server/Main.h"
#include "server/PCBViewNotifications.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trazelle {
namespace {

using fakes::TFakeClient;

// Starts the module over a scratch settings folder and has it create a PCB document, whose editor
// and navigator views the tests drive directly. Send hands a notice straight to one view, and the
// tests read its effect off the painter, the navigator's lists or the editor window's edges.
// Editor, NavigatorView and Board are plain pointers into the document, so they may be used only
// while Document is open.
class PanelViews : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt reads this when its application object is made, so it is set before anything can
        // create a widget; the tests then need no display.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Temp = platform::CreateTempFolder("trazelle-panel-views");
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Temp).c_str(), 1);
        platform::ResetMessageService();
        InitModuleUnits();
        Client = platform::MakeInterfaced<TFakeClient>();
        Module = CreateServerObject<TTrazelleServerModule>(Client.Get());
        Document = Module->CreateServerDocument("PCB", "");
        Board = Document.As<IPCBDocumentInterface>()->GetBoard();
        Editor = dynamic_cast<TPCBGraphicalServerView*>(Document->GetViewByName("PCBEditor").Get());
        NavigatorView = dynamic_cast<TPCBNavigatorView*>(Document->GetViewByName("PCBNavigator").Get());
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(Editor && NavigatorView);
        // No host window lays the views out here, so they get their sizes by hand; zooming and hit
        // tests depend on them.
        Editor->SetBounds(0, 0, 800, 600);
        NavigatorView->SetBounds(0, 0, 260, 700);
        Board->EnsureBoardOutline();
        // The fit comes last, after the bounds and the outline, because a test takes the window's
        // left edge as it stands now for the whole-board position.
        Editor->FitToDocument();
    }
    void TearDown() override {
        // The plain pointers go first, then the document is closed while the module still lives,
        // and both references are dropped before the units are finalized.
        Editor = nullptr;
        NavigatorView = nullptr;
        if (Module && Document) Module->DestroyServerDocument(Document.Get());
        Document = nullptr;
        Module = nullptr;
        FinalizeModuleUnits();
        ResetModuleServices();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
    }
    // T is named by the caller and Args are deduced, so arguments need their exact types: hence
    // the casts to Byte, Cardinal and TPrimitive* at the calls.
    template <class T, class... Args>
    void Send(IServerDocumentView* View, Args... A) {
        // The notice is held for the length of the call only.
        const ComPtr<IViewNotification> N(new T(A...));
        View->ReceiveNotification(N.Get());
    }
    IPCBGraphicalViewInterface& Main() const { return *Editor->Frame(); }

    std::string Temp;
    ComPtr<TFakeClient> Client;
    ComPtr<TTrazelleServerModule> Module;
    ComPtr<IServerDocument> Document;
    TBoard* Board = nullptr;
    TPCBGraphicalServerView* Editor = nullptr;
    TPCBNavigatorView* NavigatorView = nullptr;
};

TEST_F(PanelViews, DocumentsCreateTheirViewsInOrderAndFindTheNavigatorByItsInterface) {
    std::vector<std::string> Names;
    std::vector<bool> Panels;
    for (Integer I = 0; I < Document->GetViewCount(); ++I) {
        Names.push_back(Document->GetView(I)->GetViewName());
        Panels.push_back(Document->GetView(I)->IsPanel() != 0);
    }
    // The list panel and the inspector follow these two.
    ASSERT_GE(Names.size(), 2u);
    EXPECT_EQ(Names[0], "PCBNavigator");
    EXPECT_EQ(Names[1], "PCBEditor");
    EXPECT_TRUE(Panels[0]);
    EXPECT_FALSE(Panels[1]);

    const ComPtr<IPCBNavigatorView> Found = Document.As<IPCBDocumentInterface>()->GetNavigatorView();
    ASSERT_TRUE(Found);
    EXPECT_EQ(Found->GetNavigatorBoard(), Board);
    // One object can have a different address for each of its interfaces, so both sides are
    // brought to the same interface before they are compared.
    EXPECT_EQ(Found.As<IServerDocumentView>().Get(), Document->GetView(0).Get());
    // The document's board view is the editor view's frame; the navigator's overview follows it.
    EXPECT_EQ(dynamic_cast<TBoardDocument*>(Document.Get())->GetGraphicalView(),
              static_cast<IPCBGraphicalViewInterface*>(Editor->Frame()));
    EXPECT_EQ(NavigatorView->Navigator()->MainView(), Editor->Frame());

    // The library document: its editor view, then its footprint panel; no navigator.
    const ComPtr<IServerDocument> Library = Module->CreateServerDocument("PCBLIB", "");
    ASSERT_GE(Library->GetViewCount(), 2);
    EXPECT_EQ(Library->GetView(0)->GetViewName(), "PCBEditor");
    EXPECT_EQ(Library->GetView(1)->GetViewName(), "PCBLibPanel");
    EXPECT_FALSE(Library.As<IPCBDocumentInterface>()->GetNavigatorView());
    // TearDown closes only the fixture's own document, so this one is closed here.
    Module->DestroyServerDocument(Library.Get());
}

TEST_F(PanelViews, TheEditorViewRoutesEachNotificationToItsAction) {
    TPainter& Painter = Editor->Frame()->View().GetPainter();
    // Taken before any case runs: the zoom must move the edge to the right of it and the fit must
    // bring it back exactly.
    const Coord Left = Main().GetWindowLeft();
    struct TCase {
        const char* Name;
        std::function<void()> Send;
        std::function<bool()> Done;
    };
    // The cases run in this order and build on each other: the fit shows something only after the
    // zoom, and the draw mode 3 and contrast 2 set here are checked again below.
    const TCase Cases[] = {
        {"display mode 25", [&] { Send<TViewNotification_DisplayMode>(Editor, vnSetDisplayMode, Byte(3)); },
         [&] { return Painter.GetDrawMode() == 3; }},
        {"colour 17", [&] { Send<TViewNotification_Color>(Editor, vnSetDrawColor, Cardinal(0x123456)); },
         [&] { return Painter.SetColor(0) == 0x123456; }},
        {"filter contrast 44",
         [&] { Send<TViewNotification_FilterContrastAdjustment>(Editor, vnSetFilterContrast, Byte(2)); },
         [&] { return Editor->FilterContrast() == 2; }},
        {"rectangle 14 zooms",
         [&] {
             // The rectangle is 400 by 300 mils at 10000 units a mil, the 4:3 shape of the 800 by
             // 600 editor. Its left edge is at 20000000; the window may start at or before that,
             // but not after it, or part of the rectangle would be cut off.
             Send<TViewNotification_Rect>(Editor, vnZoomToRect, 2000 * 10000, 2000 * 10000, 2400 * 10000, 2300 * 10000);
         },
         [&] { return Main().GetWindowLeft() > Left && Main().GetWindowLeft() <= 2000 * 10000; }},
        {"fit 35 shows the whole board again", [&] { Send<TViewNotification_NoParameter>(Editor, vnZoomToBoard); },
         [&] { return Main().GetWindowLeft() == Left; }},
    };
    for (const TCase& C : Cases) {
        C.Send();
        EXPECT_TRUE(C.Done()) << C.Name;
    }
    // A code a class does not carry, or a class that does not carry the code, changes nothing.
    Send<TViewNotification_DisplayMode>(Editor, vnSetDrawColor, Byte(1));
    Send<TViewNotification_NoParameter>(Editor, vnSetDisplayMode);
    // The mismatched notices carried 1 and, next, 0, which differ from the values kept, so a
    // notice routed by its code or its class alone would show.
    EXPECT_EQ(Painter.GetDrawMode(), 3);
    Send<TViewNotification_FilterContrastAdjustment>(Editor, vnRedrawAll, Byte(0));
    EXPECT_EQ(Editor->FilterContrast(), 2);

    // Redraw-all repaints at once and tells the robots that the view changed.
    struct TViewRobot : TRobot {
        // Made only after the cases above, so the view changes they caused are not counted.
        TViewRobot() : TRobot(0, "Views") {}
        void HandleEvent(const TPCBEvent& E) override { Count += E.CodeValue() == Word(TPCBEventCode::ViewChanged); }
        int Count = 0;
    } Robot;
    Send<TViewNotification_NoParameter>(Editor, vnRedrawAll);
    EXPECT_EQ(Robot.Count, 1);
}

TEST_F(PanelViews, TheNavigatorViewRoutesObjectChangesToOneRefreshAtTheUpdate) {
    TPCBNavigator& Nav = *NavigatorView->Navigator();
    auto* Net = new TNet;
    Net->SetName("N1");
    Board->AddPrimitive(Net);
    EXPECT_TRUE(Nav.RefreshPending());  // the add reached it
    Send<TViewNotification_NoParameter>(NavigatorView, vnUpdateViews);
    EXPECT_FALSE(Nav.RefreshPending());
    // The one row is the net added above, filled in by the update and not by the add.
    ASSERT_EQ(Nav.List(nlFromToNets)->Count(), 1);

    // Inverting counts as a change, repainting does not.
    Send<TViewNotification_Primitive>(NavigatorView, vnRepaintPrimitive, static_cast<TPrimitive*>(Net));
    EXPECT_FALSE(Nav.RefreshPending());
    Send<TViewNotification_Primitive>(NavigatorView, vnInvertPrimitive, static_cast<TPrimitive*>(Net));
    EXPECT_TRUE(Nav.RefreshPending());

    // The mask notice keeps the lists through the redraw that follows.
    Net->SetName("N2");
    Send<TViewNotification_NoParameter>(NavigatorView, vnRefreshLists);
    Send<TViewNotification_NoParameter>(NavigatorView, vnRedrawAll);
    // The net is already called N2, so the old name proves that the first redraw left the list
    // alone. The second redraw refills it: the mask notice holds for one redraw only.
    EXPECT_EQ(Nav.List(nlFromToNets)->Items(0)->Values(0), "N1");
    Send<TViewNotification_NoParameter>(NavigatorView, vnRedrawAll);
    EXPECT_EQ(Nav.List(nlFromToNets)->Items(0)->Values(0), "N2");

    // A pad's selection on the board selects its row in the from-to pad list.
    auto* Pad = new TPad;
    Pad->SetName("1");
    Board->AddPrimitive(Pad);
    Net->AddPrimitive(Pad);
    Nav.RefreshAll();
    // The node list is filled for the focused net, so the focus is set first, and on a row fetched
    // after RefreshAll, which may have rebuilt the rows.
    Nav.List(nlFromToNets)->SetFocusedNode(Nav.List(nlFromToNets)->Items(0));
    Nav.FillFromToNodes();
    ASSERT_EQ(Nav.List(nlFromToNodes)->Count(), 1);
    Send<TViewNotification_SelectionChanged>(NavigatorView, vnSelectionChanged, static_cast<TPrimitive*>(Pad), true);
    EXPECT_TRUE(Nav.List(nlFromToNodes)->Items(0)->Selected());
}

TEST_F(PanelViews, TheBirdsEyeViewFollowsTheEditorAndADragInItPansTheEditor) {
    TPanelPCBView& Mini = *NavigatorView->Navigator()->MiniView();
    ASSERT_GT(Mini.Width(), 20);
    ASSERT_GT(Mini.Height(), 20);
    // The device point of a board point in the overview, as its painter lays it out.
    auto Device = [&Mini](Coord X, Coord Y, Integer& DX, Integer& DY) {
        // The layout comes first, as the scale and BoardWindow used below must match the view's
        // present size.
        Mini.Layout();
        TPainter& P = Mini.GetPainter();
        DX = P.BoardToDevice(X - P.BoardWindow.LeftX);
        // Board Y grows upwards and device Y downwards, so the offset is taken from the height: a
        // point on BottomY lands at DY = Height.
        DY = Mini.Height() - P.BoardToDevice(Y - P.BoardWindow.BottomY);
    };
    auto Centre = [this](Coord& X, Coord& Y) {
        // Summed as double, so that two large edges cannot overflow Coord before the halving.
        X = Coord((double(Main().GetWindowLeft()) + Main().GetWindowRight()) / 2);
        Y = Coord((double(Main().GetWindowBottom()) + Main().GetWindowTop()) / 2);
    };
    // Zoom the editor onto the lower-left part of the board: the overview's rectangle moves there.
    const Coord Mil = 10000;
    Main().ZoomToRect(1500 * Mil, 1500 * Mil, 2500 * Mil, 2200 * Mil);
    Coord CX, CY;
    // The centre is read back from the window, not worked out from the rectangle: 1000 by 700 mils
    // is not 4:3, so the window shows more than was asked for.
    Centre(CX, CY);
    Integer X, Y;
    Device(CX, CY, X, Y);
    EXPECT_EQ(Mini.HitTest(X, Y), TPanelPCBView::dmMove);
    Integer FarX, FarY;
    // A point well outside the zoomed window, so it must miss the overview's rectangle.
    Device(6500 * Mil, 4500 * Mil, FarX, FarY);
    EXPECT_EQ(Mini.HitTest(FarX, FarY), TPanelPCBView::dmNone);

    // Dragging the rectangle to the right pans the editor to the right.
    const Coord LeftBefore = Main().GetWindowLeft();
    // The press is at the point that hit dmMove above; anywhere outside the rectangle it would not
    // start this drag.
    Mini.MouseDown(platform::TMouseButton::mbLeft, platform::ssLeft, X, Y);
    Mini.MouseMove(platform::ssLeft, X + 30, Y);
    Mini.MouseUp(platform::TMouseButton::mbLeft, 0, X + 30, Y);
    // Only the direction is checked, since how far 30 device points reach on the board depends on
    // the overview's scale.
    EXPECT_GT(Main().GetWindowLeft(), LeftBefore);
}

}  // namespace
}  // namespace trazelle
