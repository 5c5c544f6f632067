/*
 * Tests the free functions that read and write fields of vias, pads, tracks, arcs, texts and the
 * board by pointer. The tests first pin what these functions give for a null pointer, then build
 * small objects on the stack, set their fields directly or through setters, and compare the
 * results with positions worked out by hand. The pad tests share a fixture with one oblong pad,
 * while the other tests set up their own objects. The board test also swaps in a status bar
 * service for a while and puts the default back before that object goes away.
 */
#include "model/primitives/Accessors.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "services/server/PrimitiveUiServices.h"
#include "services/server/StatusBarServices.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace trazelle {
namespace {

// Coordinates count 10000 units to the mil, so the pad tests can state their positions in mils.
constexpr Coord Mil = 10000;

TEST(Accessors, NilGivesTheNeutralValues) {
    // A null via reads as running from the top to the bottom layer, which agrees with it not being
    // blind or buried below.
    EXPECT_EQ(GetViaHighLayer(nullptr), eBottomLayer);
    EXPECT_EQ(GetViaLowLayer(nullptr), eTopLayer);
    EXPECT_TRUE(GetPadPlated(nullptr));
    // Null counts as locked, so a caller that leaves locked primitives alone leaves null alone
    // too.
    EXPECT_TRUE(IsPrimitiveLocked(nullptr));
    EXPECT_EQ(GetPadShapeOnLayer(nullptr, eTopLayer), 1);
    EXPECT_EQ(GetTextString(nullptr), "No Text");
    EXPECT_EQ(GetTextString(NoTextPlaceholder()), "No Text");
    EXPECT_FALSE(IsBlindOrBuriedVia(nullptr));
    EXPECT_FALSE(IsDesignatorShown(nullptr));
    EXPECT_EQ(GetPrimitiveLayer(nullptr), 0);
    EXPECT_EQ(GetPadEnd1X(nullptr, eTopLayer), 0);
    EXPECT_EQ(GetPadCorner3Y(nullptr, eTopLayer, 0), 0);
    EXPECT_EQ(CountListFrom(nullptr), 0);
    EXPECT_EQ(SafeSetPrimitiveWordField(nullptr, 5), nullptr);
    EXPECT_EQ(GetBoardFileName(nullptr), "");
    // Setters do nothing.
    SetBoardOrigin(nullptr, 1, 2);
    SetViaLayer(nullptr, 5);
    SetPadShapeForLayer(nullptr, 2, eTopLayer);
    ToggleUnits(nullptr);
    // The start value is not 0, so a midpoint written as 0 for null would show.
    Coord X = 7, Y = 8;
    GetPrimitiveMidPoint(nullptr, X, Y);
    EXPECT_EQ(X, 7);

    TText T;
    T.SetText("R1");
    EXPECT_EQ(GetTextString(&T), "R1");
}

TEST(Accessors, ViaSpanAndKind) {
    TVia V;
    EXPECT_FALSE(IsBlindOrBuriedVia(&V));
    // A new layer displaces one end of the span, and the getters put the remaining pair in order.
    // Setting 5 on 10 to 20 leaves 5 to 10, and setting 30 on that leaves 5 to 30.
    V.StartLayer = 10;
    V.EndLayer = 20;
    SetViaLayer(&V, 5);
    EXPECT_EQ(GetViaLowLayer(&V), 5);
    EXPECT_EQ(GetViaHighLayer(&V), 10);
    // Layers 5 to 10 reach neither outer side of the board.
    EXPECT_TRUE(IsBlindOrBuriedVia(&V));
    SetViaLayer(&V, 30);
    EXPECT_EQ(GetViaLowLayer(&V), 5);
    EXPECT_EQ(GetViaHighLayer(&V), 30);
}

// The pad is 80 mil wide and 40 mil high, centred on (1000, 1000) mil. Tests change size, rotation
// or hole on their own copy, since gtest builds a new fixture for each test.
struct PadGeometry : ::testing::Test {
    PadGeometry() {
        P.Layer = eMultiLayer;
        P.X = 1000 * Mil;
        P.Y = 1000 * Mil;
        P.SetTopShape(PadShape::Round);
        P.SetTopXSize(80 * Mil);
        P.SetTopYSize(40 * Mil);
    }
    std::vector<Coord> Ends() const {
        return {GetPadEnd1X(&P, eTopLayer), GetPadEnd1Y(&P, eTopLayer), GetPadEnd2X(&P, eTopLayer),
                GetPadEnd2Y(&P, eTopLayer)};
    }
    std::vector<Coord> Corner(Integer I, Coord M) const {
        switch (I) {
            case 1: return {GetPadCorner1X(&P, eTopLayer, M), GetPadCorner1Y(&P, eTopLayer, M)};
            case 2: return {GetPadCorner2X(&P, eTopLayer, M), GetPadCorner2Y(&P, eTopLayer, M)};
            case 3: return {GetPadCorner3X(&P, eTopLayer, M), GetPadCorner3Y(&P, eTopLayer, M)};
            default: return {GetPadCorner4X(&P, eTopLayer, M), GetPadCorner4Y(&P, eTopLayer, M)};
        }
    }
    TPad P;
};

// The ends are the centres of the round caps, at half the difference of the two sizes from the
// pad's centre. Here that is (80 - 40) / 2 = 20 mil, hence 980 and 1020.
TEST_F(PadGeometry, OblongEndsFollowTheRotation) {
    EXPECT_EQ(Ends(), (std::vector<Coord>{980 * Mil, 1000 * Mil, 1020 * Mil, 1000 * Mil}));
    // A quarter turn counterclockwise takes the offset (-20, 0) of end 1 to (0, -20), so it now
    // lies below the centre.
    P.Rotation = 90;
    EXPECT_EQ(Ends(), (std::vector<Coord>{1000 * Mil, 980 * Mil, 1000 * Mil, 1020 * Mil}));
    // A tall pad: its ends lie above (end 1) and below.
    P.Rotation = 0;
    P.SetTopXSize(40 * Mil);
    P.SetTopYSize(80 * Mil);
    EXPECT_EQ(Ends(), (std::vector<Coord>{1000 * Mil, 1020 * Mil, 1000 * Mil, 980 * Mil}));
    // With both sizes at 80 mil no straight part is left, and the two ends meet in the centre.
    P.SetTopXSize(80 * Mil);
    EXPECT_EQ(Ends(), (std::vector<Coord>{1000 * Mil, 1000 * Mil, 1000 * Mil, 1000 * Mil}));
}

// Corners run from lower left through upper left and upper right to lower right. A margin of 5 mil
// moves corner 1 outwards on both axes, from (960, 980) to (955, 975). At 90 degrees its offset
// (-40, -20) becomes (20, -40), so the numbering turns with the pad.
TEST_F(PadGeometry, CornersGrowByTheMarginAndTurn) {
    EXPECT_EQ(Corner(1, 0), (std::vector<Coord>{960 * Mil, 980 * Mil}));
    EXPECT_EQ(Corner(2, 0), (std::vector<Coord>{960 * Mil, 1020 * Mil}));
    EXPECT_EQ(Corner(3, 0), (std::vector<Coord>{1040 * Mil, 1020 * Mil}));
    EXPECT_EQ(Corner(4, 0), (std::vector<Coord>{1040 * Mil, 980 * Mil}));
    EXPECT_EQ(Corner(1, 5 * Mil), (std::vector<Coord>{955 * Mil, 975 * Mil}));
    P.Rotation = 90;
    EXPECT_EQ(Corner(1, 0), (std::vector<Coord>{1020 * Mil, 960 * Mil}));
    EXPECT_EQ(Corner(3, 0), (std::vector<Coord>{980 * Mil, 1040 * Mil}));
}

TEST_F(PadGeometry, SizesOnALayer) {
    // The hole lies between the two sizes: the width of 80 stays, the height of 40 is raised to
    // 60, and the minimum size ignores the hole.
    P.HoleSize = 60 * Mil;
    EXPECT_EQ(GetPadXSizeAtLeastHole(&P, eTopLayer), 80 * Mil);
    EXPECT_EQ(GetPadYSizeAtLeastHole(&P, eTopLayer), 60 * Mil);
    EXPECT_EQ(GetPadMinSize(&P, eTopLayer), 40 * Mil);
    // The name has 24 characters and is read back cut to 20.
    P.SetName("123456789012345678901234");
    EXPECT_EQ(GetPadName(&P).size(), 20u);
}

TEST(Accessors, ShapeSetterPicksTheEntryThatServesTheLayer) {
    struct Case {
        TLayer PadLayer;
        Integer Layer;
        char Entry;  // 't', 'm', 'b' or '-' for none
    };
    // A multilayer pad takes bottom solder as its bottom entry but has no entry for an internal
    // plane or top paste. A pad on a single layer refuses unrelated layers, yet a top pad does
    // accept top paste.
    for (const Case& C :
         {Case{eMultiLayer, eBottomSolder, 'b'}, Case{eMultiLayer, eInternalPlane1, '-'},
          Case{eMultiLayer, eTopLayer, 't'}, Case{eMultiLayer, 5, 'm'}, Case{eTopLayer, 5, '-'},
          Case{eTopLayer, eTopPaste, 't'}, Case{eMultiLayer, eTopPaste, '-'}, Case{eBottomOverlay, eBottomOverlay, 'b'},
          Case{eMechanical1, eMechanical1, 'm'}, Case{eTopLayer, eMechanical1, '-'}}) {
        TPad P;
        P.Layer = C.PadLayer;
        // This mode keeps separate top, middle and bottom shapes, so the one entry that turned
        // octagonal can be told from those still round.
        P.SetPadStackMode(PadStackTopMidBottom);
        P.SetTopShape(PadShape::Round);
        P.SetMidShape(PadShape::Round);
        P.SetBotShape(PadShape::Round);
        SetPadShapeForLayer(&P, PadShape::Octagonal, C.Layer);
        const char Got = P.GetTopShape() == PadShape::Octagonal   ? 't'
                         : P.GetMidShape() == PadShape::Octagonal ? 'm'
                         : P.GetBotShape() == PadShape::Octagonal ? 'b'
                                                                  : '-';
        EXPECT_EQ(Got, C.Entry) << int(C.PadLayer) << " " << C.Layer;
    }
}

TEST(Accessors, SegmentEndsAndMidPoints) {
    // The -1 values show that a refused call leaves its outputs untouched: a fill has no segment
    // ends.
    Coord X1 = -1, Y1 = -1, X2 = -1, Y2 = -1;
    TFill F;
    F.X1 = 0, F.Y1 = 0, F.X2 = 100, F.Y2 = 50;
    EXPECT_FALSE(GetSegmentEnds(&F, X1, Y1, X2, Y2));
    EXPECT_EQ(X1, -1);
    Coord MX = 0, MY = 0;
    GetPrimitiveMidPoint(&F, MX, MY);
    EXPECT_EQ(MX, 50);
    EXPECT_EQ(MY, 25);

    TTrack T;
    // The track is entered from right to left, and its ends come back with the smaller X first.
    T.X1 = 500, T.Y1 = 0, T.X2 = 100, T.Y2 = 0;
    ASSERT_TRUE(GetSegmentEnds(&T, X1, Y1, X2, Y2));
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{100, 0, 500, 0}));  // validated first

    TArc A;
    A.XCenter = 0, A.YCenter = 0, A.Radius = 1000 * Mil, A.StartAngle = 0, A.EndAngle = 90;
    ASSERT_TRUE(GetSegmentEnds(&A, X1, Y1, X2, Y2));
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{1000 * Mil, 0, 0, 1000 * Mil}));
    // The midpoint lies on the arc at 45 degrees, about 707 mil on both axes, and not on the
    // chord, where it would be 500.
    GetPrimitiveMidPoint(&A, MX, MY);
    EXPECT_EQ(MX, RoundToInt(std::cos(M_PI / 4) * 1000 * Mil));
    EXPECT_EQ(MY, MX);
    // Arc setters do not validate; a turn that is not finite is refused.
    SetArcStartAngle(&A, 45);
    // The stored start point still belongs to angle 0; at 45 degrees it would be near 707 mil.
    EXPECT_EQ(A.StartX, 1000 * Mil);
    EXPECT_THROW(SetArcEndAngle(&A, std::numeric_limits<double>::quiet_NaN()), EAccessorError);
    EXPECT_DOUBLE_EQ(GetArcEndAngle(&A), 90);
}

TEST(Accessors, BoardListsOriginAndUnits) {
    test::TRouterScope Router;
    TBoard B;
    SetBoardOrigin(&B, 10, 20);
    EXPECT_EQ(B.OriginX, 10);
    EXPECT_EQ(B.OriginY, 20);

    // Counts the refreshes, to show that each change of units asks for one.
    struct TRefresh : TStatusBarServices {
        int Count = 0;
        void RefreshStatusBar(TBoard*) override { ++Count; }
    } Ui;
    InstallStatusBarServices(&Ui);
    EXPECT_TRUE(B.IsImperialUnits());
    ToggleUnits(&B);
    EXPECT_FALSE(B.IsImperialUnits());
    ToggleUnits(&B);
    EXPECT_TRUE(B.IsImperialUnits());
    EXPECT_EQ(Ui.Count, 2);
    // Ui is a local object, so the service has to be reset before the test ends.
    ResetStatusBarServices();

    test::TTestBox A, C, D;
    SetNextPrimitive(&A, &C);
    // The count includes the starting primitive and follows the next links, giving 3 from A and 2
    // from C.
    SetNextPrimitive(&C, &D);
    SetPrevPrimitive(&D, &C);
    EXPECT_EQ(CountListFrom(&A), 3);
    EXPECT_EQ(CountListFrom(&C), 2);
    EXPECT_EQ(GetPrevPrimitive(&D), &C);
    EXPECT_EQ(GetNextPrimitive(&D), nullptr);
    SafeSetPrimitiveWordField(&A, atLocked);
    EXPECT_TRUE(IsPrimitiveLocked(&A));
    EXPECT_EQ(GetPrimitiveFlags(&A), atLocked);
}

}  // namespace
}  // namespace trazelle
