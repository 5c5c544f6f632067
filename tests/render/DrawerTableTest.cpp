// The drawer table and the base drawer: which parts are drawn in which mode, culling, masking
// of disabled objects, the single-layer rules and the redraw interruption.
#include "RenderFixture.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Messages.h"
#include "render/DrawPoly.h"
#include "render/DrawPrimitive.h"

using namespace trazelle;
using render_test::RenderTest;

namespace {

// Logs each part it is asked to draw, with whether the painter was masked.
class TLoggingDrawer : public TDrawPrimitive {
public:
    void DrawSolidPart(TPrimitive&, TPainter& P) override { Log += P.Masked ? "s" : "S"; }
    void DrawDraftPart(TPrimitive&, TPainter&) override { Log += "D"; }
    void DrawSelectedPart(TPrimitive&, TPainter&) override { Log += "L"; }
    void DrawErrorPart(TPrimitive&, TPainter& P) override { Log += P.DrawState == 2 ? "E" : "e"; }  // merge, or copy
    void DrawHighlightPart(TPrimitive&, TPainter&) override { Log += "H"; }
    void DrawHotSpotPart(TPrimitive&, TPainter&) override { Log += "O"; }
    std::string Log;
};

class DrawerTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        CreateDrawerTable();
        Previous = InstallDrawer(TObjectKind(eTrackObject), &Logger);
        Track.X1 = 100000, Track.Y1 = 100000, Track.X2 = 200000, Track.Y2 = 100000;
        Track.Layer = eTopLayer;
        P.LayerShown[eTopLayer] = true;
        P.SetDrawArea(0, 0, 800000, 600000);
    }
    void TearDown() override {
        FreeDrawerTable();
        SetRedrawStopped(false);
        RenderTest::TearDown();
    }
    std::string Drawn(void (TPainter::*Entry)(TPrimitive*)) {
        Logger.Log.clear();
        (P.*Entry)(&Track);
        return Logger.Log;
    }
    TLoggingDrawer Logger;
    TDrawPrimitive* Previous = nullptr;
    TTrack Track;
};

}  // namespace

TEST_F(DrawerTest, TableHasAnEntryForEveryKind) {
    EXPECT_EQ(DrawerOf(eNoKind), nullptr);
    EXPECT_EQ(DrawerOf(eSplitPlaneKind), nullptr);
    EXPECT_NE(DrawerOf(ePolygonKind), nullptr);  // the last kind, inside the table
    EXPECT_NE(DrawerOf(eBoardKind), nullptr);
    EXPECT_EQ(DrawerOf(TObjectKind(0x80 | eTrackObject)), &Logger);  // modulo 128
    EXPECT_NE(dynamic_cast<TDrawConfinementConstraint*>(DrawerOf(TObjectKind(eFirstRuleKind + 22))), nullptr);
    EXPECT_NE(Previous, nullptr);
}

TEST_F(DrawerTest, PartsFollowModeSelectionErrorAndDisplayMode) {
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitive), "S");
    GlobalSystemOptions->DrawMode[eTrackObject] = 1;
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitive), "D");
    // Owned by a polygon, the track follows the polygon's display mode.
    GlobalSystemOptions->DrawMode[ePolyObject] = 0;
    Track.Polygon = reinterpret_cast<TPoly*>(&Track);
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitive), "S");
    Track.Polygon = nullptr;
    GlobalSystemOptions->DrawMode[eTrackObject] = 0;

    // Selected with an error (error layer shown): the error replaces the body, drawn in copy
    // mode, then the selection mark; inverted: the body and neither mark.
    Track.SetSelectedBit(true);
    Track.SetDRCError(true);
    P.LayerShown[eDRCErrorLayer] = true;
    GlobalSystemOptions->UseTransparent = true;  // so that normal (merge) differs from copy
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitive), "eL");
    EXPECT_EQ(Drawn(&TPainter::InvertPrimitive), "SS");  // background pass, then colour pass
    P.LayerShown[eDRCErrorLayer] = false;
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitive), "SL");
    Logger.Log.clear();
    P.DrawPrimitiveParts(&Track, DrawModeNormal, dpHotSpots | dpHighlight);
    EXPECT_EQ(Logger.Log, "HO");
}

TEST_F(DrawerTest, InvisibleCulledOrHiddenLayerDrawsNothing) {
    Track.SetVisible(false);
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitive), "");
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitiveDirect), "");
    Track.SetVisible(true);
    P.SetDrawArea(300000, 300000, 400000, 400000);
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitive), "");
    EXPECT_EQ(Drawn(&TPainter::ShowPrimitive), "S");  // no culling
    P.SetDrawArea(0, 0, 800000, 600000);
    P.LayerShown[eTopLayer] = false;
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitive), "");
}

TEST_F(DrawerTest, DisabledObjectsFadeOrHide) {
    Track.SetEnabled(false);
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitive), "s");
    EXPECT_FALSE(P.Masked);
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitiveDirect), "S");
    EXPECT_EQ(Drawn(&TPainter::ShowPrimitive), "S");
    P.SetMaskHide(true);
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitive), "");
}

TEST_F(DrawerTest, SingleLayerModeRules) {
    GlobalSystemOptions->SingleLayerMode = true;
    for (Integer L = 1; L <= LastLayer; ++L) P.LayerShown[L] = true;
    struct Case {
        TLayer Current, Layer;
        bool Drawn;
    };
    const Case Cases[] = {
        {eTopPaste, eTopLayer, true},       {eTopPaste, eBottomLayer, false},
        {eBottomPaste, eBottomLayer, true}, {eTopSolder, eMultiLayer, true},
        {eTopPaste, eMultiLayer, false},    {eInternalPlane1, eMultiLayer, true},
        {eTopLayer, eConnectLayer, true},   {eTopLayer, TLayer(eMechanical1 + 4), false},
        {eTopLayer, eTopLayer, true},       {eTopLayer, 0, true},
    };
    for (const Case& C : Cases) {
        P.CurrentLayer = C.Current;
        EXPECT_EQ(IsLayerDrawn(nullptr, C.Layer, P), C.Drawn) << int(C.Current) << " " << int(C.Layer);
    }
    // Without single-layer mode a hidden multi-layer still shows with a mask layer shown.
    GlobalSystemOptions->SingleLayerMode = false;
    P.LayerShown.fill(false);
    EXPECT_FALSE(IsLayerDrawn(nullptr, eMultiLayer, P));
    P.LayerShown[eBottomSolder] = true;
    EXPECT_TRUE(IsLayerDrawn(nullptr, eMultiLayer, P));
}

TEST_F(DrawerTest, EscOrCtrlWheelStopsTheRedrawWithin51Objects) {
    using namespace platform;
    HWND Parent = CreateWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    HWND View = CreateWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }, Parent);
    P.Drawing = true;
    SetRedrawInterruptView(View, &P);
    struct Case {
        UINT Message;
        WPARAM W;
        bool Stops;
    };
    const Case Cases[] = {
        {WM_KEYDOWN, VK_ESCAPE, true},     {WM_KEYDOWN, VK_HOME, true}, {WM_KEYDOWN, 'A', false},
        {WM_MOUSEWHEEL, MK_CONTROL, true}, {WM_MOUSEWHEEL, 0, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Message + C.W);
        SetRedrawStopped(false);
        ResetRedrawInterruptCounter();  // the next call polls
        PostMessage(Parent, C.Message, C.W, 0);  // an ancestor's queue counts
        CheckRedrawInterrupt(nullptr);
        EXPECT_EQ(RedrawStopped(), C.Stops);
        MSG Msg;
        while (PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    // From a fresh counter the 51st call polls, not the 50th.
    SetRedrawStopped(false);
    ResetRedrawInterruptCounter();
    CheckRedrawInterrupt(nullptr);
    PostMessage(View, WM_KEYDOWN, VK_ESCAPE, 0);
    for (int I = 0; I < 50; ++I) CheckRedrawInterrupt(nullptr);
    EXPECT_FALSE(RedrawStopped());
    CheckRedrawInterrupt(nullptr);
    EXPECT_TRUE(RedrawStopped());
    // Stopped, the drawers draw nothing.
    EXPECT_EQ(Drawn(&TPainter::DrawPrimitive), "");
    // Interrupts disabled by another subsystem: no poll.
    SetRedrawStopped(false);
    DisableRedrawInterrupt();
    EXPECT_FALSE(PollRedrawInterrupt(nullptr));
    EnableRedrawInterrupt();
    SetRedrawInterruptView(nullptr, nullptr);
    MSG Msg;
    while (PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) {}
    DestroyWindow(View);
    DestroyWindow(Parent);
}
