#include "TestPrimitives.h"
#include "model/Boardobj.h"
#include "server/ViewManagerServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace trazelle {
namespace {

using test::TTestBox;

class TRepaintRecorder : public TViewManagerServices {
public:
    TRepaintRecorder() { InstallViewManagerServices(this); }
    ~TRepaintRecorder() override { ResetViewManagerServices(); }
    void RepaintPrimitive(TBoard&, TPrimitive& P) override { Repainted.push_back(&P); }
    std::vector<TPrimitive*> Repainted;
};

TEST(BoardDisplay, RedrawInterruptCounterNeverGoesBelowZero) {
    EXPECT_TRUE(IsRedrawInterruptible());
    EnableRedrawInterrupt();
    EnableRedrawInterrupt();
    EXPECT_TRUE(IsRedrawInterruptible());
    DisableRedrawInterrupt();
    EXPECT_FALSE(IsRedrawInterruptible());
    EnableRedrawInterrupt();
    EXPECT_TRUE(IsRedrawInterruptible());
}

TEST(BoardDisplay, OnlyObjectsWhoseStateChangedAreRepainted) {
    test::TRouterScope Router;
    TBoard Board;
    auto* A = new TTestBox(eTrackObject, eTopLayer);
    auto* B = new TTestBox(eTrackObject, eBottomLayer);
    auto* C = new TTestBox(eFillObject, eConnectLayer);
    for (TPrimitive* P : {A, B, C}) Board.AddPrimitive(P);
    TRepaintRecorder Views;
    Board.SnapshotDisplayState();
    B->SetEnabled(false);
    C->SetSelectedBit(true);
    Board.RepaintChangedDisplayState();
    std::sort(Views.Repainted.begin(), Views.Repainted.end());
    std::vector<TPrimitive*> Expected = {B, C};
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Views.Repainted, Expected);

    Board.SetAllEnabled(true);
    Board.MarkDisabledObjects();
    EXPECT_FALSE(A->GetTempFlag4());
    A->SetTempFlag4(true);
    Views.Repainted.clear();
    Board.DisableMarkedObjects();
    EXPECT_FALSE(A->GetEnabled());
    EXPECT_TRUE(B->GetEnabled());
    EXPECT_EQ(Views.Repainted, std::vector<TPrimitive*>{A});
}

TEST(BoardDisplay, FittingWidensSmallRectanglesAndClipsToTheExtents) {
    TBoard Board;
    Board.ExtentX1 = 0, Board.ExtentY1 = 0, Board.ExtentX2 = 100000000, Board.ExtentY2 = 100000000;
    Coord X1 = 10000000, Y1 = 10000000, X2 = 10100000, Y2 = 10200000;
    Board.FitViewRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{7550000, 7600000, 12550000, 12600000}));
    // Near the corner the widened rectangle is clipped.
    X1 = 0, Y1 = 0, X2 = 100, Y2 = 100;
    Board.FitViewRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{0, 0, 2500050, 2500050}));
    X1 = Y1 = -999990000, X2 = Y2 = 999990000;
    Board.FitViewRect(X1, Y1, X2, Y2);
    EXPECT_EQ(X1, -999990000);
    EXPECT_EQ(X2, 999990000);
}

}  // namespace
}  // namespace trazelle
