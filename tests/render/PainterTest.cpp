// The painter: clamps of the scale, draw modes and their raster operations, the colour and
// mask rules, the device rules for rectangles, long lines and arcs, polygons and thermal
// reliefs, checked call by call on a recording context, and a picture on a raster one.
#include "RenderFixture.h"

#include <cmath>

using namespace trazelle;
using namespace platform;
using render_test::RenderTest;
using render_test::TRaster;

// At 0.001 pixel per unit, 12000 becomes 12. Y is also flipped on the fixture's 600 pixel high
// device, so 34000 becomes 600 - 34 = 566.
TEST_F(RenderTest, ScaleIsClampedAndLengthsRoundTrip) {
    P.SetScale(1e-9);
    EXPECT_EQ(P.GetScale(), MinPainterScale);
    // Lengths become whole pixels, so a round trip may lose up to one pixel, which is 1 / scale in
    // board units. The length is large here because a short one would vanish at the smallest
    // scale.
    EXPECT_NEAR(P.DeviceToBoard(P.BoardToDevice(500000000)), 500000000, 1.0 / MinPainterScale);
    P.SetScale(1);
    EXPECT_EQ(P.GetScale(), MaxPainterScale);
    EXPECT_NEAR(P.DeviceToBoard(P.BoardToDevice(10000)), 10000, 1.0 / MaxPainterScale);
    P.SetScale(0.001);
    Integer X = 12000, Y = 34000;
    P.BoardToDevicePoint(X, Y);
    EXPECT_EQ(X, 12);
    EXPECT_EQ(Y, 600 - 34);
}

// Each row sets a mode under given options and checks the mode read back and the raster operation
// used for drawing. Modes 0 and 2 both read back as 2, and the 0x80 bit is dropped.
TEST_F(RenderTest, DrawModesGiveStatesAndRasterOperations) {
    struct Case {
        Byte Mode;
        bool Transparent;
        bool Masked;
        Byte ReadBack;
        int Rop;
    };
    const Case Cases[] = {
        {0, false, false, 2, R2_COPYPEN}, {1, false, false, 1, R2_COPYPEN},       {2, false, false, 2, R2_COPYPEN},
        {2, true, false, 2, R2_MERGEPEN}, {3, false, false, 3, R2_XORPEN},        {4, false, false, 4, R2_COPYPEN},
        {3, false, true, 2, R2_MERGEPEN}, {0x80 | 3, false, false, 3, R2_XORPEN},
    };
    for (const Case& C : Cases) {
        // Converted to int, because a Byte would be printed as a character.
        SCOPED_TRACE(int(C.Mode));
        // Both options are set before the mode because they alter its outcome: mode 3 normally
        // gives R2_XORPEN, but with Masked it reads back as 2 and gives R2_MERGEPEN.
        GlobalSystemOptions->UseTransparent = C.Transparent;
        P.Masked = C.Masked;
        P.SetDrawMode(C.Mode);
        EXPECT_EQ(P.GetDrawMode(), C.ReadBack);
        Recorder->ClearCalls();
        // The raster operation is sent by the drawing call, not by SetDrawMode, so something has
        // to be drawn before it can be checked.
        P.DrawPixel(0, 0);
        EXPECT_EQ(Calls({"SetROP2"}), std::vector<std::string>{"SetROP2(" + std::to_string(C.Rop) + ")"});
        // Makes the next row send its operation again. Several rows in succession use R2_COPYPEN,
        // and an unchanged one would not be recorded.
        P.ResetRasterOp();
    }
    // A mode the painter does not know leaves the state.
    P.Masked = false;
    P.SetDrawMode(DrawModeInvert);
    P.SetDrawMode(9);
    EXPECT_EQ(P.GetDrawMode(), DrawModeInvert);
}

// Two pixels in one mode share a single SetROP2; the change of mode brings the second.
TEST_F(RenderTest, RasterOperationIsSetOnlyWhenTheStateChanges) {
    P.SetDrawMode(DrawModeNormal);
    P.DrawPixel(0, 0);
    P.DrawPixel(10000, 0);
    EXPECT_EQ(Count("SetROP2"), 1u);
    P.SetDrawMode(DrawModeInvert);
    P.DrawPixel(0, 0);
    EXPECT_EQ(Count("SetROP2"), 2u);
}

TEST_F(RenderTest, ColourRuleErasesAndFadesMaskedObjects) {
    GlobalSystemOptions->BoardAreaColor = RGB(0, 0, 200);
    P.SetDrawMode(DrawModeErase);
    P.SetColor(RGB(1, 2, 3));
    // SetColor returns the colour that was in force before. In erase mode that is already the
    // board area colour, not the RGB(1, 2, 3) asked for earlier.
    EXPECT_EQ(P.SetColor(RGB(255, 0, 0)), RGB(0, 0, 200));
    EXPECT_EQ(P.Color, RGB(0, 0, 200));

    P.SetDrawMode(DrawModeCopy);
    P.SetMasked(true);
    P.SetMaskLevel(50);
    P.SetMaskCurve(1);  // fifty percent toward the board area
    P.SetColor(RGB(200, 100, 0));
    // Halfway between (200, 100, 0) and the board area (0, 0, 200), channel by channel.
    EXPECT_EQ(P.Color, RGB(100, 50, 100));
}

// The percentages fit a level of 60: curve 1 gives 60 itself, curve 2 its square (0.6 x 0.6 = 36
// percent) and curve 0 the mirrored square (1 - 0.4 x 0.4 = 84 percent). Curve 7 gives the same as
// curve 1.
TEST_F(RenderTest, MaskPercentFollowsLevelCurveAndHide) {
    EXPECT_EQ(P.MaskPercent, 84);  // after creation
    const std::pair<Byte, Byte> Curves[] = {{0, 84}, {1, 60}, {2, 36}, {7, 60}};
    for (auto [Curve, Percent] : Curves) {
        P.SetMaskCurve(Curve);
        EXPECT_EQ(P.MaskPercent, Percent) << int(Curve);
    }
    // Hiding overrides the curve and fades completely.
    P.SetMaskHide(true);
    EXPECT_EQ(P.MaskPercent, 100);
}

// GDI's Rectangle leaves out its right and bottom coordinates, so a corner at pixel 4 is passed as
// 5. Anything smaller is widened until the edge is at least 3.
TEST_F(RenderTest, DeviceRectanglesGrowToTheMinimumSize) {
    // Corners 0 and 1 pixel reach the device with right edge 3, corners 0 and 4 with 5; the
    // same for the bottom edge.
    P.FillRect(0, 600000, 1000, 599000);
    P.FillRect(0, 600000, 4000, 596000);
    EXPECT_EQ(Calls({"Rectangle"}), (std::vector<std::string>{"Rectangle(0,0,3,3)", "Rectangle(0,0,5,5)"}));
}

TEST_F(RenderTest, PenAndBrushAreMadeOnlyWhenSomethingChanges) {
    P.SetColor(RGB(10, 20, 30));
    P.DrawLine(0, 0, 100000, 0, 30000);
    P.DrawLine(0, 10000, 100000, 10000, 30000);
    // Both lines share one pen and one null brush. The pen is 30 pixels wide and its colour is 10
    // + 20 x 256 + 30 x 65536 = 1971210.
    EXPECT_EQ(Calls({"SelectObject"}), (std::vector<std::string>{"SelectObject(65536,30,1971210,0,0,\"Pen\")",
                                                                 "SelectObject(1,0,0,\"Brush\")"}));
    P.FillRect(0, 0, 10000, 10000);
    P.DrawLine(0, 10000, 100000, 10000, 30000);
    // The brush, then the pen again: re-selected, not re-made.
    EXPECT_EQ(Count("SelectObject"), 6u);
}

TEST_F(RenderTest, LongLinesAreClippedToTheDeviceBox) {
    // 0.032 is 320 / 10000, so multiplying by 10000 and then dividing by 320 turns pixels into
    // board units: 500 gives 15625, which is device row 600 - 500 = 100. The far end, 1250000,
    // lands on pixel 40000 and is cut to 8000.
    P.SetScale(0.032);
    // 40000 pixels apart in X on row 100.
    P.DrawLine(0, (600 - 100) * 10000 / 320, 1250000, (600 - 100) * 10000 / 320, 1);
    EXPECT_EQ(Calls({"MoveToEx", "LineTo"}), (std::vector<std::string>{"MoveToEx(0,100)", "LineTo(8000,100)"}));
}

// Drawing by XOR is undone by a second draw that touches exactly the same pixels. A line whose
// pixels depended on its direction would leave remains when its ends are swapped.
TEST_F(RenderTest, XorTrackTwiceRestoresTheScreenWhicheverEndComesFirst) {
    TRaster R(120, 80, RGB(20, 40, 60));
    P.DetachDC();
    // Changed while no context is attached. The height of 80 has to match the raster, because Y is
    // flipped against it.
    P.DeviceRect = RECT{0, 0, 120, 80};
    P.AttachDC(R.Dc);
    const auto Before = R.Pixels();
    P.SetDrawMode(DrawModeInvert);
    P.SetColor(RGB(255, 255, 0));
    P.DrawLine(10000, 10000, 900000, 700000, 30000);
    // Proves that the first line drew something; otherwise the comparison after the second would
    // pass without meaning.
    EXPECT_NE(R.Pixels(), Before);
    P.DrawLine(900000, 700000, 10000, 10000, 30000);
    EXPECT_EQ(R.Pixels(), Before);
    P.FillArc(600000, 400000, 10, 250, 250000, 150000);  // the band
    P.FillArc(600000, 400000, 10, 250, 250000, 150000);
    // The raster is local, so the painter lets go of its context before the raster is destroyed.
    P.DetachDC();
}

// Three pairs of width and radius, one for each method. The recorded calls tell which was taken:
// Arc for concentric arcs, Rectangle spans with two Ellipses for the band, LineTo for segments.
TEST_F(RenderTest, ArcMethodIsChosenByDeviceWidthAndRadius) {
    // Width 9, radius 150: nine concentric one-pixel arcs.
    P.FillArc(400000, 300000, 0, 90, 150000, 9000);
    EXPECT_EQ(Count("Arc"), 9u);
    Recorder->ClearCalls();
    // Width 12: the band of spans, then two discs of radius 6.
    P.FillArc(400000, 300000, 0, 90, 150000, 12000);
    EXPECT_EQ(Count("Arc"), 0u);
    EXPECT_GT(Count("Rectangle"), 10u);
    // The discs round off the ends, at (550, 300) for 0 degrees and (400, 150) for 90. Six pixels
    // to each side, plus one for the excluded edge, gives 544 to 557 and 394 to 407 in X.
    EXPECT_EQ(Calls({"Ellipse"}), (std::vector<std::string>{"Ellipse(544,294,557,307)", "Ellipse(394,144,407,157)"}));
    Recorder->ClearCalls();
    // Width 5 on radius 300: straight segments, between 5 and 500 of them.
    P.FillArc(400000, 300000, 0, 90, 300000, 5000);
    EXPECT_EQ(Count("Arc"), 0u);
    EXPECT_GE(Count("LineTo"), 5u);
    EXPECT_LE(Count("LineTo"), 500u);
}

// GDI draws a whole ellipse when an arc's start and end coincide, so such an arc has to be left
// out. On a radius of 5 pixels, 5 degrees rise 0.44 pixel and round to the start row, while 10
// degrees rise 0.87 and reach the next.
TEST_F(RenderTest, TinyArcsWhoseEndsShareAPixelDrawNothing) {
    P.FillArc(400000, 300000, 0, 5, 5000, 1000);
    EXPECT_EQ(Count("Arc"), 0u);
    P.FillArc(400000, 300000, 0, 10, 5000, 1000);  // same radius, wider sweep
    EXPECT_EQ(Count("Arc"), 1u);
}

TEST_F(RenderTest, RoundRectWithEqualHalvesIsACircle) {
    P.DrawRoundRect(400000, 300000, 20000, 20000);
    // Here the whole ellipse is wanted, so start and end are the same point, (420, 300).
    EXPECT_EQ(Calls({"Arc", "RoundRect"}), (std::vector<std::string>{"Arc(380,280,420,320,420,300,420,300)"}));
    Recorder->ClearCalls();
    P.FillRoundRect(400000, 300000, 20000, 10000);
    // The corner ellipse is 20 x 20, twice the smaller half size of 10 pixels.
    EXPECT_EQ(Calls({"RoundRect"}), (std::vector<std::string>{"RoundRect(380,290,421,311,20,20)"}));
}

// Half sizes of 20 and 10 pixels around (400, 300), with corners cut by 5, half of the smaller
// one. A quarter turn exchanges the half sizes and keeps whole coordinates, where rotating the
// points could add rounding errors.
TEST_F(RenderTest, OctagonPointsAndExactQuarterTurns) {
    P.FillOctagon(400000, 300000, 20000, 10000, 0);
    EXPECT_EQ(Calls({"Polygon"}),
              (std::vector<std::string>{"Polygon(420,295,420,305,415,310,385,310,380,305,380,295,385,290,415,290)"}));
    Recorder->ClearCalls();
    P.FillOctagon(400000, 300000, 20000, 10000, 90);  // as the tall octagon
    EXPECT_EQ(Calls({"Polygon"}),
              (std::vector<std::string>{"Polygon(395,280,405,280,410,285,410,315,405,320,395,320,390,315,390,285)"}));
}

// The arc has its centre at (300000, 200000) and radius 100000, so 90 degrees is the point
// (300000, 300000) and 270 degrees is (300000, 100000). The record's vertex says at which of the
// two the outline enters, and so which way the arc is swept.
TEST_F(RenderTest, PolygonArcsFollowTheirVertexOrRaise) {
    TPolySegment S[4];
    S[0] = {PolySegmentLine, 100000, 100000};
    S[1] = {PolySegmentLine, 300000, 100000};
    S[2] = {PolySegmentArc, 300000, 300000, 300000, 200000, 100000, 90, 270};  // enters at its start
    // The record after the last repeats the first, so three segments need four records.
    S[3] = S[0];
    P.FillPolySegments(S, 3);
    EXPECT_EQ(Calls({"AngleArc", "FillPath"}),
              (std::vector<std::string>{"AngleArc(300,400,100,90000,180000)", "FillPath()"}));
    Recorder->ClearCalls();
    S[2].Vx = 300000, S[2].Vy = 100000;  // enters at its end: clockwise
    P.DrawPolySegments(S, 3);
    // The angles are recorded in thousandths of a degree: from 270, sweeping back 180.
    EXPECT_EQ(Calls({"AngleArc", "StrokePath"}),
              (std::vector<std::string>{"AngleArc(300,400,100,270000,-180000)", "StrokePath()"}));
    // The vertex now lies on neither end of the arc, so there is no direction to choose.
    S[2].Vx = 0;
    EXPECT_THROW(P.FillPolySegments(S, 3), EInvalidPolygonalShape);
    // Drops whatever was recorded before the exception, so the last check sees just its own call.
    Recorder->ClearCalls();
    P.FillPolySegments(S, 1);  // too short to be a polygon
    EXPECT_TRUE(Recorder->Calls().empty());
}

TEST_F(RenderTest, ThermalReliefSpokesSitOnTheDiagonals) {
    // Packs the start point of each recorded arc into one number, X x 10000 + Y. Arguments 4 and 5
    // of GDI's Arc are the start point.
    auto ArcStarts = [&] {
        std::vector<std::int64_t> Out;
        for (const auto& C : Recorder->Calls())
            if (C.Name == "Arc") Out.push_back(C.Args[4] * 10000 + C.Args[5]);
        return Out;
    };
    P.DrawThermalArcs(400000, 300000, true, 60000, 20000, 10000, 4);
    EXPECT_EQ(Count("Arc"), 4u);
    Recorder->ClearCalls();
    P.DrawThermalArcs(400000, 300000, true, 60000, 20000, 10000, 2);
    EXPECT_EQ(Count("Arc"), 2u);
    // g = 40 px, l = round(atan(15/40) deg + 0.5) = 21: the first arc starts at 45 + 21.
    const double A = 66 * std::acos(-1.0) / 180;
    // The sine is subtracted because device Y runs downward. At 66 degrees and 40 pixels the start
    // is (416, 263), packed as 4160263.
    EXPECT_EQ(ArcStarts().front(), std::llround(400 + 40 * std::cos(A)) * 10000 + std::llround(300 - 40 * std::sin(A)));
}

TEST_F(RenderTest, CirclesOfOneOrNoPixel) {
    P.SetColor(RGB(1, 1, 1));
    P.FillCircle(400000, 300000, 1000);
    // A radius of one pixel is set point by point, five in all. The 0.1 pixel radius below adds a
    // single one to the running count.
    EXPECT_EQ(Count("SetPixel"), 5u);
    P.DrawCircle(400000, 300000, 100);
    EXPECT_EQ(Count("SetPixel"), 6u);
}

TEST_F(RenderTest, FadedHighlightMovesTowardTheBoardArea) {
    GlobalSystemOptions->LayerColors[eHighlightLayer] = RGB(255, 255, 255);
    GlobalSystemOptions->BoardAreaColor = RGB(0, 0, 0);
    // Half of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(FadedHighlightColor(50), RGB(128, 128, 128));
    EXPECT_EQ(FadedHighlightColor(0), RGB(255, 255, 255));
}

// There is nothing to compare: the test passes when both calls return without a context to draw
// on.
TEST_F(RenderTest, NothingIsDrawnWithoutADeviceContext) {
    P.DetachDC();
    P.DrawLine(0, 0, 10000, 10000, 1000);
    P.FillArc(0, 0, 0, 90, 10000, 10000);
    SUCCEED();
}

TEST_F(RenderTest, PictureOfThePainterShapes) {
    TRaster R(400, 300);
    P.DetachDC();
    P.DeviceRect = RECT{0, 0, 400, 300};
    // At this scale the 400 x 300 raster shows 800000 x 600000 board units.
    P.SetScale(0.0005);
    P.AttachDC(R.Dc);
    P.SetColor(RGB(220, 40, 40));
    P.DrawLine(100000, 100000, 500000, 300000, 60000);
    P.SetColor(RGB(240, 200, 40));
    P.FillArc(250000, 400000, 0, 180, 120000, 30000);
    P.SetColor(RGB(40, 200, 240));
    // 30 degrees is not a quarter turn, so the octagon's points really are rotated here.
    P.FillOctagon(650000, 450000, 60000, 40000, 30);
    P.SetColor(RGB(60, 220, 60));
    P.FillRoundRect(650000, 200000, 80000, 40000);
    P.DrawTrackOutline(100000, 500000, 400000, 550000, 40000);
    P.SetColor(RGB(230, 230, 230));
    P.DrawThermalArcs(250000, 150000, false, 60000, 16000, 12000, 4);
    P.DrawCircle(250000, 150000, 20000);
    const std::string Path = R.Save("painter-shapes.png");
    EXPECT_TRUE(std::filesystem::exists(Path));
    P.DetachDC();
}
