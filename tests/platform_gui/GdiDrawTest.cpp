// Pixel rules of lines and shapes: XOR invertibility, edge exclusion, arc direction, pens and
// hatches, paths.
#include "tests/platform_gui/GdiTestSupport.h"

#include <array>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace platform;
using namespace gditest;

namespace {

// Draws lines, outlines, filled shapes and a path with wide, dotted and hatched pens. The caller
// compares two runs pixel by pixel, so the output may depend only on the modes set in dc. The
// opening MoveToEx matters for that: it makes the position left by an earlier call irrelevant.
void DrawShapeSet(HDC dc) {
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(200, 30, 90));
    HPEN dot = CreatePen(PS_DOT, 1, RGB(10, 200, 40));
    LOGBRUSH lb{BS_HATCHED, RGB(90, 90, 250), HS_DIAGCROSS};
    HPEN hatchedPen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 7, &lb);
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(255, 128, 0));
    HBRUSH solid = CreateSolidBrush(RGB(17, 34, 51));

    HGDIOBJ oldPen = SelectObject(dc, ToGdiObj(wide));
    HGDIOBJ oldBrush = SelectObject(dc, ToGdiObj(hatch));
    MoveToEx(dc, 3, 3, nullptr);
    LineTo(dc, 90, 40);
    LineTo(dc, 20, 70);  // the joint is painted once
    Ellipse(dc, 10, 10, 60, 45);
    SelectObject(dc, dot);
    Rectangle(dc, 5, 50, 50, 95);
    // The outline crosses itself near (77, 77), so two of its edges share pixels.
    const POINT star[] = {{60, 60}, {95, 95}, {95, 60}, {60, 95}};
    Polygon(dc, star, 4);
    Arc(dc, 40, 5, 95, 55, 95, 30, 40, 30);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, solid);
    RoundRect(dc, 62, 5, 95, 30, 10, 10);
    // The last four numbers of Pie and Chord are two points that give only the directions of start
    // and end as seen from the centre. Running counter-clockwise, the pie goes from the right (40,
    // 20) to the top (20, 0), the upper right quarter; the chord goes from right to left over the
    // top.
    Pie(dc, 0, 0, 40, 40, 40, 20, 20, 0);
    Chord(dc, 50, 50, 99, 99, 99, 75, 50, 75);
    // AngleArc first draws a line from the current position to the start of the arc, so the
    // position is set to the centre here.
    MoveToEx(dc, 50, 50, nullptr);
    AngleArc(dc, 50, 50, 30, 10.0f, 300.0f);
    SelectObject(dc, hatchedPen);
    MoveToEx(dc, 0, 99, nullptr);
    LineTo(dc, 99, 0);
    // Up to EndPath the calls only collect the outline. StrokeAndFillPath then paints it in one go
    // with the hatched pen and the solid brush.
    BeginPath(dc);
    MoveToEx(dc, 20, 20, nullptr);
    LineTo(dc, 80, 25);
    AngleArc(dc, 50, 50, 20, 0.0f, 180.0f);
    EndPath(dc);
    StrokeAndFillPath(dc);
    SetPixel(dc, 1, 1, kRed);  // SetPixel copies: not part of the XOR set, restored below

    // The old pen and brush go back first, because an object must not be deleted while it is
    // selected into a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    for (HGDIOBJ o : {ToGdiObj(wide), ToGdiObj(dot), ToGdiObj(hatchedPen), ToGdiObj(hatch), ToGdiObj(solid)})
        DeleteObject(o);
}

}  // namespace

TEST(GdiXor, DrawingTwiceRestoresEveryPixel) {
    TSurface s(100, 100);
    // A fixed seed gives the same noise on each run, and the mask keeps the top byte of the
    // COLORREF zero.
    std::mt19937 rng(7);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) SetPixel(s.Dc, x, y, COLORREF(rng() & 0xFFFFFF));
    const auto before = s.Pixels();
    // The background mode decides whether the gaps of dotted lines and hatches are painted too, so
    // both modes are tried. The second round can reuse before, as the first ends with those pixels
    // restored.
    for (int bk : {OPAQUE, TRANSPARENT}) {
        SetBkMode(s.Dc, bk);
        SetROP2(s.Dc, R2_XORPEN);
        // SetPixel ignores the XOR mode, so drawing twice would not bring this pixel back. It is
        // saved and rewritten by hand after each pass.
        const COLORREF saved = GetPixel(s.Dc, 1, 1);
        DrawShapeSet(s.Dc);
        SetPixel(s.Dc, 1, 1, saved);
        const auto once = s.Pixels();
        int changed = 0;
        for (std::size_t i = 0; i < once.size(); ++i) changed += once[i] != before[i];
        // Guards against an empty success: if nothing were drawn, the final comparison would pass
        // as well. The surface has 10000 pixels.
        EXPECT_GT(changed, 2000);
        // XOR with the same colour undoes itself: 0x0F ^ 0x11 is 0x1E, and 0x1E ^ 0x11 is 0x0F
        // again.
        DrawShapeSet(s.Dc);
        SetPixel(s.Dc, 1, 1, saved);
        EXPECT_EQ(s.Pixels(), before);
    }
}

TEST(GdiXor, MergeAndCopyModesCombineAsTheirNamesSay) {
    TSurface s(4, 1, RGB(0, 0x0F, 0xF0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x11, 0xF0, 0x0F));
    SelectObject(s.Dc, pen);
    // The surface is (00, 0F, F0) and the pen (11, F0, 0F). They share no bits, so merge and XOR
    // both give (11, FF, FF) and mask gives black. R2_NOT inverts the surface alone to (FF, F0,
    // 0F), and R2_NOTXORPEN inverts the XOR result to (EE, 00, 00).
    const struct {
        int Rop;
        COLORREF Expected;
    } cases[] = {
        {R2_COPYPEN, RGB(0x11, 0xF0, 0x0F)},
        {R2_MERGEPEN, RGB(0x11, 0xFF, 0xFF)},
        {R2_XORPEN, RGB(0x11, 0xFF, 0xFF)},
        {R2_MASKPEN, RGB(0, 0, 0)},
        {R2_NOT, RGB(0xFF, 0xF0, 0x0F)},
        {R2_NOP, RGB(0, 0x0F, 0xF0)},
        {R2_WHITE, kWhite},
        {R2_NOTXORPEN, RGB(0xEE, 0, 0)},
    };
    for (const auto& c : cases) {
        // Most modes read the pixel they paint on, so each case needs the starting colour back.
        SetPixel(s.Dc, 0, 0, RGB(0, 0x0F, 0xF0));
        SetROP2(s.Dc, c.Rop);
        MoveToEx(s.Dc, 0, 0, nullptr);
        // The end point is left out, so this paints pixel 0 alone.
        LineTo(s.Dc, 1, 0);
        EXPECT_EQ(GetPixel(s.Dc, 0, 0), c.Expected) << "rop " << c.Rop;
    }
    EXPECT_EQ(SetROP2(s.Dc, 0), 0);  // out of range: refused
    // The refused call leaves the mode of the last table entry in force.
    EXPECT_EQ(GetROP2(s.Dc), R2_NOTXORPEN);
    DeleteObject(pen);
}

TEST(GdiEdges, FilledShapesLeaveOutTheirRightAndBottomEdge) {
    HBRUSH red = CreateSolidBrush(kRed);
    struct TCase {
        const char* Name;
        int Pen;  // stock pen or -1 for a one-pixel red pen
        std::function<void(HDC)> Draw;
        // Right and bottom are exclusive: {2, 3, 6, 9} stands for columns 2 to 5 and rows 3 to 8.
        // Without a pen the rectangle loses one more column and row and ends at {2, 3, 5, 8},
        // while the ellipse and the polygon keep their box.
        RECT Expected;
    };
    const TCase cases[] = {
        {"FillRect",
         NULL_PEN,
         [&](HDC dc) {
             RECT r{2, 3, 6, 9};
             FillRect(dc, &r, red);
         },
         {2, 3, 6, 9}},
        {"Rectangle with pen", -1, [](HDC dc) { Rectangle(dc, 2, 3, 6, 9); }, {2, 3, 6, 9}},
        {"Rectangle without pen", NULL_PEN, [](HDC dc) { Rectangle(dc, 2, 3, 6, 9); }, {2, 3, 5, 8}},
        {"Rectangle corners swapped", -1, [](HDC dc) { Rectangle(dc, 6, 9, 2, 3); }, {2, 3, 6, 9}},
        {"Ellipse", -1, [](HDC dc) { Ellipse(dc, 2, 3, 12, 9); }, {2, 3, 12, 9}},
        {"Ellipse without pen", NULL_PEN, [](HDC dc) { Ellipse(dc, 2, 3, 12, 9); }, {2, 3, 12, 9}},
        {"RoundRect", -1, [](HDC dc) { RoundRect(dc, 2, 3, 12, 9, 4, 4); }, {2, 3, 12, 9}},
        {"Polygon without pen",
         NULL_PEN,
         [](HDC dc) {
             const POINT p[] = {{2, 3}, {6, 3}, {6, 9}, {2, 9}};
             Polygon(dc, p, 4);
         },
         {2, 3, 6, 9}},
        {"LineTo leaves out its end",
         -1,
         [](HDC dc) {
             // Columns 2 to 5 of row 3 are painted and column 6 is not, which gives the box {2, 3,
             // 6, 4}.
             MoveToEx(dc, 2, 3, nullptr);
             LineTo(dc, 6, 3);
         },
         {2, 3, 6, 4}},
    };
    for (const TCase& c : cases) {
        TSurface s(20, 20);
        HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        // A negative entry selects the red pen made above; other values are passed on as stock
        // object numbers.
        SelectObject(s.Dc, c.Pen < 0 ? ToGdiObj(pen) : GetStockObject(c.Pen));
        SelectObject(s.Dc, red);
        c.Draw(s.Dc);
        EXPECT_EQ(s.Box(), c.Expected) << c.Name;
        // Takes the red pen out of the context so that it can be deleted.
        SelectObject(s.Dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
    DeleteObject(red);
}

TEST(GdiArcs, ArcsRunCounterClockwiseOnTheScreen) {
    // Quadrant counts around the centre (50, 50): 0 upper right, 1 upper left, 2 lower left,
    // 3 lower right (screen Y grows downwards).
    auto quadrants = [](const TSurface& s) {
        std::array<int, 4> q{};
        const auto px = s.Pixels();
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                // Pixels are stored row by row, and the factor 100 ties this helper to surfaces
                // 100 wide.
                if (px[std::size_t(y * 100 + x)] == kWhite) continue;
                // Columns and rows 48 to 52 belong to no quadrant, so an arc that ends on an axis
                // does not spill a few pixels into the neighbouring count.
                if (x > 52 && y < 48) ++q[0];
                if (x < 48 && y < 48) ++q[1];
                if (x < 48 && y > 52) ++q[2];
                if (x > 52 && y > 52) ++q[3];
            }
        return q;
    };
    {
        TSurface s(100, 100);
        // This is the point where the arc begins, so the line AngleArc draws to it has no length
        // and adds nothing to the counts.
        MoveToEx(s.Dc, 70, 50, nullptr);
        AngleArc(s.Dc, 50, 50, 20, 0.0f, 90.0f);  // from +X towards the top
        auto q = quadrants(s);
        EXPECT_GT(q[0], 20);
        EXPECT_EQ(q[1] + q[2] + q[3], 0);
        POINT cp{};
        GetCurrentPositionEx(s.Dc, &cp);
        // The position moves to the end of the arc, 20 above the centre: y = 50 - 20.
        EXPECT_EQ(cp, (POINT{50, 30}));
    }
    {
        TSurface s(100, 100);
        MoveToEx(s.Dc, 70, 50, nullptr);
        AngleArc(s.Dc, 50, 50, 20, 0.0f, -90.0f);  // a negative sweep runs clockwise
        auto q = quadrants(s);
        EXPECT_GT(q[3], 20);
        EXPECT_EQ(q[0] + q[1] + q[2], 0);
    }
    {
        TSurface s(100, 100);
        // The box from 30 to 71, its far edge exclusive, holds a circle of radius 20 around (50,
        // 50). The points (90, 50) and (50, 0) lie outside it and serve only as directions.
        Arc(s.Dc, 30, 30, 71, 71, 90, 50, 50, 0);  // from the right point to the top point
        auto q = quadrants(s);
        EXPECT_GT(q[0], 20);
        EXPECT_EQ(q[1] + q[2] + q[3], 0);
        SetArcDirection(s.Dc, AD_CLOCKWISE);
        // The same two points now give the other three quarters. The first arc is still on the
        // surface, so q[0] says nothing here and is not checked.
        Arc(s.Dc, 30, 30, 71, 71, 90, 50, 50, 0);
        q = quadrants(s);
        EXPECT_GT(q[1], 20);
        EXPECT_GT(q[2], 20);
        EXPECT_GT(q[3], 20);
    }
    {
        // A pie of the left half, counter-clockwise from the top to the bottom point.
        TSurface s(100, 100);
        HBRUSH red = CreateSolidBrush(kRed);
        SelectObject(s.Dc, red);
        // Without an outline only the filled area is counted.
        SelectObject(s.Dc, GetStockObject(NULL_PEN));
        Pie(s.Dc, 30, 30, 71, 71, 50, 0, 50, 100);
        auto q = quadrants(s);
        // A quarter of a disc of radius 20 has about 314 pixels, and some fall into the skipped
        // middle band, so the limit is set at 200.
        EXPECT_GT(q[1], 200);
        EXPECT_GT(q[2], 200);
        EXPECT_EQ(q[0] + q[3], 0);
        DeleteObject(red);
    }
}

TEST(GdiPens, WidthStyleAndHatchShapeTheLine) {
    {
        TSurface s(40, 20);
        HPEN wide = CreatePen(PS_SOLID, 5, kRed);
        SelectObject(s.Dc, wide);
        MoveToEx(s.Dc, 10, 10, nullptr);
        LineTo(s.Dc, 30, 10);
        // Column 20 is well away from the rounded ends, so it shows the plain width: rows 8 to 12
        // around row 10.
        int column = 0;
        for (int y = 0; y < 20; ++y) column += GetPixel(s.Dc, 20, y) == kRed;
        EXPECT_EQ(column, 5);
        EXPECT_EQ(GetPixel(s.Dc, 20, 8), kRed);
        EXPECT_EQ(GetPixel(s.Dc, 20, 12), kRed);
        // Round ends reach half the width beyond both end points.
        EXPECT_EQ(GetPixel(s.Dc, 8, 10), kRed);
        EXPECT_EQ(GetPixel(s.Dc, 32, 10), kRed);
        // The round end reaches 2 pixels past x = 30, so 32 is red and 34 is not.
        EXPECT_EQ(GetPixel(s.Dc, 34, 10), kWhite);
        SelectObject(s.Dc, GetStockObject(BLACK_PEN));
        DeleteObject(wide);
    }
    {
        // A dotted pen alternates; in opaque mode the gaps get the background colour.
        TSurface s(40, 3);
        HPEN dot = CreatePen(PS_DOT, 1, kRed);
        SelectObject(s.Dc, dot);
        SetBkColor(s.Dc, kBlack);
        SetBkMode(s.Dc, TRANSPARENT);
        // Row 0 is drawn in transparent mode and row 1 in opaque mode, so the same pattern can be
        // compared on one surface.
        MoveToEx(s.Dc, 0, 0, nullptr);
        LineTo(s.Dc, 40, 0);
        SetBkMode(s.Dc, OPAQUE);
        MoveToEx(s.Dc, 0, 1, nullptr);
        LineTo(s.Dc, 40, 1);
        int on = 0, gap = 0, bk = 0;
        for (int x = 0; x < 40; ++x) {
            on += GetPixel(s.Dc, x, 0) == kRed;
            gap += GetPixel(s.Dc, x, 0) == kWhite;
            bk += GetPixel(s.Dc, x, 1) == kBlack;
        }
        // The counts fit dots and gaps of three pixels each. Six full periods cover 36 pixels with
        // 18 of each kind, and the remaining four add 3 and 1.
        EXPECT_EQ(on, 21);
        EXPECT_EQ(gap, 19);
        EXPECT_EQ(bk, 19);
        // A wide dotted pen becomes solid.
        HPEN wideDot = CreatePen(PS_DOT, 3, kRed);
        LOGBRUSH lb{};
        GetObject(wideDot, sizeof lb, &lb);
        EXPECT_EQ(lb.lbStyle, BS_SOLID);
        SelectObject(s.Dc, GetStockObject(BLACK_PEN));
        DeleteObject(dot);
        DeleteObject(wideDot);
    }
    {
        // Inside-frame pens keep a wide outline within the box.
        TSurface s(30, 30);
        HPEN frame = CreatePen(PS_INSIDEFRAME, 6, kRed);
        SelectObject(s.Dc, frame);
        SelectObject(s.Dc, GetStockObject(NULL_BRUSH));
        // An outline 6 wide and centred on the box edge would stick out by about 3 pixels; this
        // pen has to move it inwards.
        Ellipse(s.Dc, 5, 5, 25, 25);
        const RECT box = s.Box();
        EXPECT_GE(box.Left, 5);
        EXPECT_LE(box.Right, 25);
        EXPECT_EQ(GetPixel(s.Dc, 15, 15), kWhite);  // null brush: the middle stays
        SelectObject(s.Dc, GetStockObject(BLACK_PEN));
        DeleteObject(frame);
    }
}

TEST(GdiBrushes, HatchesFollowTheirDirectionAndTheBackgroundMode) {
    struct TCase {
        int Hatch;
        // Tells whether the hatch paints a pixel, with the pattern repeating every 8 pixels from
        // the surface origin. For x < y the remainder of x - y can be negative, but it is still 0
        // exactly on the diagonal: (0 - 8) % 8 is 0.
        std::function<bool(int, int)> On;
    };
    const TCase cases[] = {
        {HS_HORIZONTAL, [](int, int y) { return y % 8 == 0; }},
        {HS_VERTICAL, [](int x, int) { return x % 8 == 0; }},
        {HS_FDIAGONAL, [](int x, int y) { return (x - y) % 8 == 0; }},
        {HS_BDIAGONAL, [](int x, int y) { return (x + y) % 8 == 7; }},
        {HS_CROSS, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }},
        {HS_DIAGCROSS, [](int x, int y) { return (x - y) % 8 == 0 || (x + y) % 8 == 7; }},
    };
    for (const TCase& c : cases) {
        // Sixteen pixels hold two repeats in each direction, so the period is checked along with
        // the shape.
        TSurface s(16, 16, RGB(0, 0, 255));
        HBRUSH hatch = CreateHatchBrush(c.Hatch, kRed);
        SetBkMode(s.Dc, TRANSPARENT);
        RECT r{0, 0, 16, 16};
        FillRect(s.Dc, &r, hatch);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(GetPixel(s.Dc, x, y), c.On(x, y) ? kRed : RGB(0, 0, 255))
                    << "hatch " << c.Hatch << " at " << x << "," << y;
        SetBkMode(s.Dc, OPAQUE);
        SetBkColor(s.Dc, kBlack);
        FillRect(s.Dc, &r, hatch);
        // In opaque mode the gaps are painted as well, so none of the blue ground is left.
        EXPECT_EQ(s.Count(RGB(0, 0, 255)), 0);
        EXPECT_GT(s.Count(kBlack), 0);
        DeleteObject(hatch);
    }
}

TEST(GdiPaths, FilledPathsFollowTheFillModeAndLongLinesAreClipped) {
    TSurface s(40, 40);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(s.Dc, red);
    // Two nested squares drawn the same way round: a hole in ALTERNATE, solid in WINDING.
    auto nested = [&] {
        // The path is built anew on each call because FillPath uses it up.
        BeginPath(s.Dc);
        const POINT outer[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
        const POINT inner[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
        Polygon(s.Dc, outer, 4);
        Polygon(s.Dc, inner, 4);
        EndPath(s.Dc);
        return FillPath(s.Dc);
    };
    EXPECT_EQ(FillPath(s.Dc), FALSE);  // no path yet
    EXPECT_EQ(nested(), TRUE);
    EXPECT_EQ(GetPixel(s.Dc, 5, 5), kRed);
    EXPECT_EQ(GetPixel(s.Dc, 15, 15), kWhite);
    // The outer square ends at x = 30, and a fill leaves out its right edge.
    EXPECT_EQ(GetPixel(s.Dc, 30, 5), kWhite);
    SetPolyFillMode(s.Dc, WINDING);
    nested();
    // A point in the inner square lies inside two outlines: an even count, so ALTERNATE leaves it
    // bare, but a winding number of 2 in size, which is not zero, so WINDING fills it.
    EXPECT_EQ(GetPixel(s.Dc, 15, 15), kRed);
    // Paths draw nothing until used.
    BeginPath(s.Dc);
    MoveToEx(s.Dc, 35, 0, nullptr);
    LineTo(s.Dc, 35, 39);
    EXPECT_EQ(GetPixel(s.Dc, 35, 5), kWhite);
    EndPath(s.Dc);
    StrokePath(s.Dc);
    EXPECT_EQ(GetPixel(s.Dc, 35, 5), kBlack);

    // Ends far outside the 16-bit range draw promptly and only the visible part.
    MoveToEx(s.Dc, INT_MIN / 2, 37, nullptr);
    // The two ends are 2147483647 apart, the largest value a 32-bit int holds. Drawing time must
    // depend on the visible 40 pixels and not on this length.
    LineTo(s.Dc, INT_MAX / 2, 37);
    EXPECT_EQ(GetPixel(s.Dc, 0, 37), kBlack);
    EXPECT_EQ(GetPixel(s.Dc, 39, 37), kBlack);
    MoveToEx(s.Dc, -40000, -40000, nullptr);
    LineTo(s.Dc, 40000, 40000);
    // The line has x = y throughout and so crosses (20, 20), which the fills above left red.
    EXPECT_EQ(GetPixel(s.Dc, 20, 20), kBlack);
    DeleteObject(red);
}

TEST(GdiFrames, FocusEdgeAndFrameRectangles) {
    TSurface s(20, 20);
    const auto before = s.Pixels();
    RECT r{2, 2, 12, 10};
    DrawFocusRect(s.Dc, &r);
    EXPECT_EQ(GetPixel(s.Dc, 2, 2), kBlack);  // every other frame pixel inverted
    EXPECT_EQ(GetPixel(s.Dc, 3, 2), kWhite);
    EXPECT_EQ(GetPixel(s.Dc, 5, 5), kWhite);
    EXPECT_EQ(s.Box(), (RECT{2, 2, 12, 10}));
    // Inverting the same pixels again restores them, which is how a focus rectangle is removed.
    DrawFocusRect(s.Dc, &r);
    EXPECT_EQ(s.Pixels(), before);

    HBRUSH red = CreateSolidBrush(kRed);
    FrameRect(s.Dc, &r, red);
    // The frame is 10 wide and 8 high. The two rows take 10 pixels each, corners included, which
    // leaves 6 for each side: 32 in all.
    EXPECT_EQ(s.Count(kRed), 2 * 10 + 2 * 6);
    EXPECT_EQ(s.Box(), (RECT{2, 2, 12, 10}));

    RECT e{0, 0, 20, 20};
    DrawEdge(s.Dc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // BF_ADJUST shrinks the rectangle by the thickness of the edge, two pixels on each side.
    EXPECT_EQ(e, (RECT{2, 2, 18, 18}));
    // The edge consists of two rings. Columns 0 and 19 belong to the outer one, dark on the left
    // and light on the right, which makes it look sunken; column 1 belongs to the inner one.
    EXPECT_EQ(GetPixel(s.Dc, 0, 5), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(s.Dc, 19, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(s.Dc, 1, 5), GetSysColor(COLOR_3DDKSHADOW));
    DeleteObject(red);
}
