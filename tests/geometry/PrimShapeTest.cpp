/*
 * Checks when two plane shapes, or a shape and a point, count as touching, and how that changes
 * when a shape is grown. Small builders turn plain numbers into shapes, and tables of named cases
 * pass through the intersection call in both orders. Shapes with a small gap still count as
 * touching, so many cases sit just inside or just outside that reach. Later tests cover layers,
 * unknown kinds, growing and shrinking a shape in place, and the helper functions for corners,
 * boxes, segments and arc bands. Coordinates are plain units and angles are degrees.
 */
#include "geometry/plane/PrimShape.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace trazelle;

namespace {

// The intersection, point and inflate tests leave their shapes on Top, so layers cannot affect
// them; the other values matter in LayerRule.
constexpr Byte Top = 1, Mid = 2, Bottom = 32, KeepOut = 56, Multi = 74, Overlay = 33;

// W is the half-width: a line built with 100 covers 100 on each side of its axis and ends in a
// round cap of that radius.
TPrimShape Line(double X1, double Y1, double X2, double Y2, double W, Byte L = Top) {
    return MakeLineShape(L, X1, Y1, X2, Y2, W);
}
TPrimShape Rect(double X1, double Y1, double X2, double Y2, Byte L = Top) { return MakeRectShape(L, X1, Y1, X2, Y2); }
TPrimShape Circle(double X, double Y, double R, Byte L = Top) { return MakeCircleShape(L, X, Y, R); }
// The span runs upwards from S to E and passes through 0 when E is the smaller: 350 to 10 covers
// 20 degrees. W reaches both ways from R, so R 1000 with W 100 fills radii 900 to 1100.
TPrimShape Arc(double CX, double CY, double R, double S, double E, double W) {
    return MakeArcShape(Top, CX, CY, R, S, E, W);
}
// The corners given are the centres of the round corners, so the outline lies R outside them.
// RoundRect(0, 0, 10000, 5000, 200) has its upper side at Y 5200.
TPrimShape RoundRect(double X1, double Y1, double X2, double Y2, double R) {
    return MakeRoundRectShape(Top, X1, Y1, X2, Y2, R);
}
// The rectangle of half-size HW by HH about (CX, CY), rotated by Angle degrees.
TPrimShape Rotated(double CX, double CY, double HW, double HH, double Angle) {
    const double C = std::cos(Angle * M_PI / 180), S = std::sin(Angle * M_PI / 180);
    // Corner order goes round the outline, so the first and third are opposite. The inflate test
    // relies on this when it reads X1, Y1 as the low corner and X3, Y3 as the high one.
    const double L[4][2] = {{-HW, -HH}, {-HW, HH}, {HW, HH}, {HW, -HH}};
    std::array<TRealPoint, 4> P;
    // Each corner is turned about the origin first and then moved to the centre. With HW 500, HH
    // 200 and 90 degrees, the corner (-500, -200) becomes (200, -500) from the centre.
    for (int I = 0; I < 4; ++I) P[I] = {CX + L[I][0] * C - L[I][1] * S, CY + L[I][0] * S + L[I][1] * C};
    return MakeRotatedRectShape(Top, P);
}

// A shape pair and its expected answer; both orders are checked, since the tests put the pair
// into the order of kinds themselves.
struct PairCase {
    // Printed on failure, as the loop over the cases gives no other hint of which row went wrong.
    const char* Name;
    TPrimShape A, B;
    bool Touch;
};

// Uses EXPECT rather than ASSERT, so one wrong pair does not hide the results of the rows after
// it.
void CheckPairs(const std::vector<PairCase>& Cases) {
    for (const PairCase& C : Cases) {
        EXPECT_EQ(ShapesIntersect(C.A, C.B), C.Touch) << C.Name;
        EXPECT_EQ(ShapesIntersect(C.B, C.A), C.Touch) << C.Name << " (reversed)";
    }
}

}  // namespace

TEST(ShapeTests, SameKindPairs) {
    // Equal steps in X and Y put the centres exactly 2099 and 2100 apart. Each step is about 1484,
    // less than the two radii together, so the bounding boxes overlap and the round distance has
    // to decide: 1000 + 1000 + 100 is already too far.
    const double D = 2099 / std::sqrt(2.0), E = 2100 / std::sqrt(2.0);
    // Lines get a reach of 200 beyond their half-widths, where circles get 100. The two round ends
    // at (0, 1000) and (1900, 2600) are 2484 apart, past 500 + 500 + 200 for the widths given
    // here, although their boxes overlap in X.
    CheckPairs({
        {"rects 100 apart", Rect(0, 0, 1000, 1000), Rect(1100, 0, 2000, 1000), true},
        {"rects 101 apart", Rect(0, 0, 1000, 1000), Rect(1101, 0, 2000, 1000), false},
        {"circles 2099 apart diagonally", Circle(0, 0, 1000), Circle(D, D, 1000), true},
        {"circles 2100 apart diagonally", Circle(0, 0, 1000), Circle(E, E, 1000), false},
        {"circles on one row", Circle(0, 0, 1000), Circle(2100, 0, 1000), true},
        {"crossing lines", Line(0, 0, 10000, 10000, 10), Line(0, 10000, 10000, 0, 10), true},
        {"shared end", Line(0, 0, 10000, 3000, 10), Line(10000, 3000, 20000, 0, 10), true},
        {"parallel diagonals just apart", Line(0, 0, 10000, 10000, 100), Line(0, 600, 10000, 10600, 100),
         false},  // 424 apart, limit 400
        {"parallel diagonals close", Line(0, 0, 10000, 10000, 100), Line(0, 500, 10000, 10500, 100),
         true},  // 354 apart
        // Square to the axes the boxes limit the reach to 100 beyond both edges.
        {"T of lines, end 300 short", Line(0, 0, 10000, 0, 100), Line(5000, 300, 5000, 5000, 100), true},
        {"T of lines, end 301 short", Line(0, 0, 10000, 0, 100), Line(5000, 301, 5000, 5000, 100), false},
        {"vertical lines side by side", Line(0, 0, 0, 10000, 1000), Line(1500, 9000, 1500, 500, 1000), true},
        {"vertical lines, round ends near", Line(0, 0, 0, 1000, 1000), Line(1000, 1500, 1000, 3000, 1000), true},
        {"vertical lines, round ends apart", Line(0, 0, 0, 1000, 1000), Line(1900, 2600, 1900, 3000, 1000), false},
        {"arcs on one circle, spans overlap", Arc(0, 0, 1000, 0, 90, 50), Arc(0, 0, 1000, 80, 180, 50), true},
        {"arcs on one circle, spans apart", Arc(0, 0, 1000, 0, 90, 50), Arc(0, 0, 1000, 180, 270, 50), false},
        {"crossing arcs", Arc(0, 0, 1000, 0, 180, 10), Arc(1000, 0, 1000, 90, 270, 10), true},
        {"concentric arcs 300 apart, 200 wide", Arc(0, 0, 1000, 0, 90, 100), Arc(0, 0, 1300, 0, 90, 100), true},
        {"concentric arcs 400 apart, 200 wide", Arc(0, 0, 1000, 10, 80, 100), Arc(0, 0, 1400, 10, 80, 100), false},
    });
}

// Puts a circle against each other kind, on both sides of the limit where possible. At the corner
// of a plain rectangle, the centre (700, 700) is 990 away and within 1000 + 100, while (800, 800)
// is 1131 away and beyond it.
TEST(ShapeTests, CircleAgainstOthers) {
    // The arc from 350 to 10 tests a span through 0. The circle at 15 degrees is past the end of
    // the span but about 87 from the arc's end point, so the round cap of 200 still meets it.
    CheckPairs({
        // Circle radius 100, line half-width 100: on a diagonal the reach is 100 + 100 + 200;
        // square to the axes the boxes limit it to 100 + 100 + 100.
        {"circle at 300 of a line", Circle(5000, 300, 100), Line(0, 0, 10000, 0, 100), true},
        {"circle at 301 of a line", Circle(5000, 301, 100), Line(0, 0, 10000, 0, 100), false},
        {"circle at 400 of a diagonal", Circle(-400 / std::sqrt(2.0), 400 / std::sqrt(2.0), 100),
         Line(-5000, -5000, 5000, 5000, 100), true},
        {"circle at 420 of a diagonal", Circle(-420 / std::sqrt(2.0), 420 / std::sqrt(2.0), 100),
         Line(-5000, -5000, 5000, 5000, 100), false},
        {"circle beside a rect", Circle(5000, 1050, 1000), Rect(0, -1000, 10000, 0), true},
        {"circle near a rect corner", Circle(700, 700, 1000), Rect(-1000, -1000, 0, 0), true},
        {"circle off a rect corner", Circle(800, 800, 1000), Rect(-1000, -1000, 0, 0), false},
        {"circle inside an arc band", Circle(1000, 0, 50), Arc(0, 0, 1000, 350, 10, 200), true},
        {"circle off an arc's span", Circle(0, 1000, 50), Arc(0, 0, 1000, 350, 10, 200), false},
        {"circle over an arc end", Circle(1000 * std::cos(15 * M_PI / 180), 1000 * std::sin(15 * M_PI / 180), 300),
         Arc(0, 0, 1000, 350, 10, 200), true},
        {"circle above the straight side of a rounded rect", Circle(1500, 6250, 1000),
         RoundRect(0, 0, 10000, 5000, 200), true},
        {"circle at a round corner", Circle(-900, -900, 1000), RoundRect(0, 0, 10000, 5000, 200),
         true},  // 1273 to the corner, limit 1300
        {"circle off a round corner", Circle(-950, -950, 1000), RoundRect(0, 0, 10000, 5000, 200), false},  // 1344
        {"via inside a rotated fill", Circle(0, 0, 100), Rotated(0, 0, 20000, 10000, 30), true},
        {"circle near a rotated edge", Circle(0, 10000 + 1100, 1000), Rotated(0, 0, 20000, 10000, 0), true},
        {"circle off a rotated edge", Circle(0, 0, 1000), Rotated(20000, 20000, 5000, 5000, 45), false},
    });
}

// Covers crossings, shapes near a corner, and one shape wholly inside another. The last matter
// because no outlines cross there: a test of edges alone would miss the short arc in the big fill
// or the small rect in the thick arc band.
TEST(ShapeTests, LinesRectsArcsAndRotated) {
    // An arc is a band and not a disc, so a rect around its centre does not touch it. In the end
    // cap case the rotated rect's upper edge is at Y -290, within the cap of 300 about (1000, 0).
    CheckPairs({
        {"line ends inside rect", Line(-5000, 3000, 500, 500, 10), Rect(0, 0, 1000, 1000), true},
        {"line passes a rect corner", Line(-1000, 1000 + 1200, 2000, -800 - 200, 10), Rect(0, 0, 1000, 1000), true},
        {"diagonal line clear of a rect corner", Line(1300, 0, 2300, -1000, 100), Rect(0, 0, 1000, 1000), false},
        {"vertical line beside a rect", Line(1150, -5000, 1150, 5000, 100), Rect(0, 0, 1000, 1000), true},
        {"line across an arc", Line(0, 0, 5000, 5000, 10), Arc(0, 0, 3000, 0, 90, 10), true},
        {"line outside an arc's span", Line(-5000, 1000, -1000, 5000, 10), Arc(0, 0, 3000, 0, 90, 10), false},
        {"vertical line across an arc", Line(2000, -5000, 2000, 5000, 10), Arc(0, 0, 3000, 300, 60, 10), true},
        {"vertical line left of an arc's span", Line(1000, -5000, 1000, 5000, 10), Arc(0, 0, 3000, 300, 60, 10), false},
        {"line end on an arc end", Line(3000, 0, 6000, -2000, 10), Arc(0, 0, 3000, 0, 90, 10), true},
        {"rect across an arc", Rect(2500, 500, 3500, 700), Arc(0, 0, 3000, 0, 90, 10), true},
        {"rect inside the arc's circle only", Rect(-500, -500, 500, 500), Arc(0, 0, 3000, 0, 90, 10), false},
        {"short arc inside a big fill", Rect(-5000, 9000, 5000, 11000), Arc(0, 0, 10000, 80, 100, 50), true},
        {"rect inside a thick arc band", Rect(2950, 950, 3050, 1050), Arc(0, 0, 3150, 0, 90, 500), true},
        {"line against a rounded rect corner", Line(-300, -5000, -300, -300, 10), RoundRect(0, 0, 1000, 1000, 500),
         true},
        {"line clear of a rounded rect corner", Line(-520, -5000, -520, -520, 10), RoundRect(0, 0, 1000, 1000, 500),
         false},
        {"line into a rotated rect", Line(-10000, 0, 0, 0, 10), Rotated(0, 0, 1000, 500, 30), true},
        {"line past a rotated rect", Line(-10000, 3000, 10000, 3000, 10), Rotated(0, 0, 1000, 500, 30), false},
        {"rect crossing a rotated rect", Rect(500, 0, 3000, 200), Rotated(0, 0, 1000, 500, 45), true},
        {"rotated rect inside a rect", Rect(-5000, -5000, 5000, 5000), Rotated(0, 0, 1000, 500, 45), true},
        {"rect inside a rotated rect", Rect(-10, -10, 10, 10), Rotated(0, 0, 1000, 500, 45), true},
        {"arc across a rotated rect", Arc(0, 0, 1000, 0, 180, 10), Rotated(0, 1000, 300, 300, 20), true},
        {"arc end cap into a rotated rect", Arc(0, 0, 1000, 0, 90, 300), Rotated(1000, -350, 500, 60, 0),
         true},  // only the round end reaches it
        {"arc clear of a rotated rect", Arc(0, 0, 1000, 0, 90, 10), Rotated(-3000, -3000, 300, 300, 20), false},
        {"rotated rects crossing", Rotated(0, 0, 1000, 200, 30), Rotated(0, 0, 1000, 200, -30), true},
        {"rotated rect inside another", Rotated(0, 0, 100, 50, 10), Rotated(0, 0, 1000, 500, 40), true},
        {"rotated rects apart", Rotated(0, 0, 1000, 200, 45), Rotated(2000, -2000, 1000, 200, 45), false},
        {"rounded rects corner to corner", RoundRect(0, 0, 1000, 1000, 500), RoundRect(1700, 1700, 3000, 3000, 500),
         true},  // corners 990 apart, reach 1100
        {"rounded rects off corner to corner", RoundRect(0, 0, 1000, 1000, 500), RoundRect(1800, 1800, 3000, 3000, 500),
         false},  // 1131 apart
        {"rect and rounded rect side", Rect(-5000, 1400, 5000, 3000), RoundRect(0, 0, 1000, 1000, 500), true},
        {"arc and rounded rect", Arc(0, 0, 3000, 0, 90, 10), RoundRect(2700, -200, 3300, 200, 100), true},
    });
}

// Compares two answers with each other instead of with a fixed value, so a change to the reach
// must affect both kinds alike for this to pass.
TEST(ShapeTests, RoundRectRadiusZeroIsTheRectangle) {
    // The probes lie on both sides of the limit. Against the corner (1000, 1000), the circle at
    // 1400 is 566 away and within 600 + 100, while the one at 1600 is 849 away and outside.
    const TPrimShape Probes[] = {
        Circle(1500, 500, 400),
        Circle(1400, 1400, 600),
        Circle(1600, 1600, 600),
        Line(-2000, 1120, 3000, 1120, 10),
        Line(-2000, 1200, 3000, 1300, 10),
        Arc(0, 0, 1500, 0, 90, 10),
        Arc(3000, 3000, 2500, 180, 270, 10),
        Rect(1100, 0, 2000, 500),
        Rect(1101, 0, 2000, 500),
        Rotated(1600, 500, 500, 100, 30),
        Rotated(1800, 500, 500, 100, 30),
    };
    const TPrimShape R = Rect(0, 0, 1000, 1000), RR = RoundRect(0, 0, 1000, 1000, 0);
    for (size_t I = 0; I < std::size(Probes); ++I)
        EXPECT_EQ(ShapesIntersect(Probes[I], RR), ShapesIntersect(Probes[I], R)) << "probe " << I;
}

TEST(ShapeTests, UnknownKinds) {
    TPrimShape Odd = Rect(0, 0, 1000, 1000);
    // Only the kind changes; the box built for the rectangle stays, and the next two answers
    // depend on it.
    Odd.Kind = 3;
    EXPECT_TRUE(ShapesIntersect(Odd, Circle(500, 500, 10)));  // boxes decide
    EXPECT_FALSE(ShapesIntersect(Odd, Circle(5000, 500, 10)));
    TPrimShape Odd2 = Odd;
    Odd2.Kind = 0;
    // Both shapes have the same box, yet the answer is false: overlapping boxes are not enough for
    // this pair of kinds.
    EXPECT_FALSE(ShapesIntersect(Odd, Odd2));
}

TEST(ShapeTests, LayerRule) {
    struct Case {
        Byte A, B;
        bool Touch;
    };
    // Multi and KeepOut face the copper layers listed and each other, but not Overlay, which faces
    // only itself here. A rule that let Multi match any layer would fail the Overlay row.
    const Case Cases[] = {
        {Top, Top, true},          {Top, Bottom, false},     {Top, Multi, true},    {Bottom, KeepOut, true},
        {Mid, Multi, true},        {KeepOut, Multi, true},   {Multi, Multi, true},  {Overlay, Multi, false},
        {Overlay, KeepOut, false}, {Overlay, Overlay, true}, {Overlay, Top, false},
    };
    for (const Case& C : Cases) {
        // The centres are about 707 apart with radii of 1000, so the circles always overlap and
        // the layers alone decide the answer.
        const TPrimShape A = Circle(0, 0, 1000, C.A), B = Circle(500, 500, 1000, C.B);
        // The casts print the layers as numbers; a byte type could be streamed as a character.
        EXPECT_EQ(ShapesTouchOnLayers(A, B), C.Touch) << int(C.A) << "/" << int(C.B);
        EXPECT_EQ(ShapesTouchOnLayers(B, A), C.Touch) << int(C.B) << "/" << int(C.A);
    }
    // Facing layers still need the shapes to touch.
    EXPECT_FALSE(ShapesTouchOnLayers(Circle(0, 0, 10, Top), Circle(9000, 0, 10, Multi)));
}

TEST(ShapeTests, HitsPoint) {
    // Half-width 500: a point 550 from the axis still hits, one at 750 does not. The same pair of
    // distances is then tried past the end and square to a diagonal.
    const TPrimShape L = Line(0, 0, 10000, 0, 500);
    EXPECT_TRUE(ShapeHitsPoint(L, 5000, 550));
    EXPECT_FALSE(ShapeHitsPoint(L, 5000, 750));
    EXPECT_TRUE(ShapeHitsPoint(L, 10000 + 550, 0));
    EXPECT_FALSE(ShapeHitsPoint(L, 10000 + 750, 0));
    const TPrimShape D = Line(0, 0, 10000, 10000, 500);
    // Moving by (-1, 1) over the root of 2 goes square to the diagonal, so the offset is the true
    // distance. The point is well inside the line's box, so the box cannot give the answer.
    EXPECT_TRUE(ShapeHitsPoint(D, 5000 - 550 / std::sqrt(2.0), 5000 + 550 / std::sqrt(2.0)));
    EXPECT_FALSE(ShapeHitsPoint(D, 5000 - 750 / std::sqrt(2.0), 5000 + 750 / std::sqrt(2.0)));
    // The point is at 90 degrees, the very end of the span, and counts as inside. The next one is
    // on the same circle at 180 degrees and does not.
    EXPECT_TRUE(ShapeHitsPoint(Arc(0, 0, 1000, 0, 90, 50), 0, 1000));
    EXPECT_FALSE(ShapeHitsPoint(Arc(0, 0, 1000, 0, 90, 50), -1000, 0));
    EXPECT_TRUE(ShapeHitsPoint(Rotated(0, 0, 1000, 200, 30), 0, 0));
}

TEST(ShapeTests, InflateGrowsWhatTheTestsRead) {
    // Two circles 400 apart edge to edge, on a diagonal.
    const double Off = (2000 + 400) / std::sqrt(2.0);
    TPrimShape A = Circle(0, 0, 1000);
    const TPrimShape B = Circle(Off, Off, 1000);
    EXPECT_FALSE(ShapesIntersect(A, B));
    // The centres are 2400 apart against a limit of 2100, which becomes 2600 with the radius at
    // 1500. The boxes overlap from the start, so growing the box alone would not change the
    // answer.
    InflateShape(A, 500);
    EXPECT_TRUE(ShapesIntersect(A, B));
    InflateShape(A, -500);
    EXPECT_FALSE(ShapesIntersect(A, B));

    // Each kind, grown by 500, reaches a probe 450 beyond its edge and not before.
    struct Case {
        const char* Name;
        TPrimShape Shape;
        TPrimShape Probe;
    };
    // Each probe has radius 100 and its centre 550 out, so its near edge is 450 away. That is
    // beyond the reach before growing and 50 inside the shape after it. For the rotated rect, 1550
    // is measured along the turned normal of its long side.
    const Case Cases[] = {
        {"line", Line(0, 0, 10000, 0, 100), Circle(5000, 100 + 550, 100)},
        {"rect", Rect(0, 0, 10000, 1000), Circle(5000, 1000 + 550, 100)},
        {"rect corner", Rect(0, 0, 10000, 1000),
         Circle(10000 + 550 / std::sqrt(2.0), 1000 + 550 / std::sqrt(2.0), 100)},
        {"arc", Arc(0, 0, 5000, 0, 90, 100), Circle(0, 5000 + 100 + 550, 100)},
        {"rounded rect", RoundRect(0, 0, 10000, 1000, 100), Circle(5000, 1100 + 550, 100)},
        {"rotated rect", Rotated(0, 0, 5000, 1000, 30),
         Circle(-1550 * std::sin(30 * M_PI / 180), 1550 * std::cos(30 * M_PI / 180), 100)},
    };
    for (const Case& C : Cases) {
        // Inflating works in place, so a copy is grown and the table entry stays as the reference
        // for the restore checks.
        TPrimShape S = C.Shape;
        const bool Before = ShapesIntersect(S, C.Probe);
        InflateShape(S, 500);
        // The answer is stored before the shape is shrunk again; asked later, it would describe
        // the restored shape.
        const bool Grown = ShapesIntersect(S, C.Probe);
        InflateShape(S, -500);
        EXPECT_FALSE(Before) << C.Name;
        EXPECT_TRUE(Grown) << C.Name;
        EXPECT_EQ(ShapesIntersect(S, C.Probe), Before) << C.Name << " restored";
        // Adding and then subtracting a margin in floating point may leave a rounding error, hence
        // the small tolerance instead of an exact match.
        EXPECT_NEAR(S.BoxX1, C.Shape.BoxX1, 1e-9) << C.Name;
        EXPECT_NEAR(S.X1, C.Shape.X1, 1e-9) << C.Name;
        EXPECT_NEAR(S.Y3, C.Shape.Y3, 1e-9) << C.Name;
        EXPECT_NEAR(S.Radius, C.Shape.Radius, 1e-9) << C.Name;
    }

    // A rotated rect's corners move out by the margin along both sides.
    TPrimShape Q = Rotated(0, 0, 1000, 500, 0);
    InflateShape(Q, 100);
    EXPECT_NEAR(Q.X1, -1100, 1e-9);
    EXPECT_NEAR(Q.Y1, -600, 1e-9);
    EXPECT_NEAR(Q.X3, 1100, 1e-9);
    EXPECT_NEAR(Q.Y3, 600, 1e-9);
    // A flat one (zero height) gains a height.
    TPrimShape Flat = MakeRotatedRectShape(Top, {TRealPoint{0, 0}, {0, 0}, {1000, 0}, {1000, 0}});
    InflateShape(Flat, 100);
    // The first two corners coincide, so that edge has no direction of its own and dividing by its
    // length would fail. Height goes from 0 to 200 and length from 1000 to 1200, the margin being
    // added at both ends; the absolute values accept either sense.
    EXPECT_NEAR(std::fabs(Flat.Y2 - Flat.Y1), 200, 1e-9);
    EXPECT_NEAR(std::fabs(Flat.X3 - Flat.X2), 1200, 1e-9);
    // Zero margin changes nothing.
    TPrimShape Z = Rect(0, 0, 10, 10);
    InflateShape(Z, 0);
    EXPECT_EQ(Z.BoxX1, 0);
}

TEST(ShapeTests, InflatedRoundRectAgainstRotated) {
    // A rectangular pad grown by a clearance must show the clearance against a rotated pad too.
    TPrimShape Pad = RoundRect(0, 0, 1000, 1000, 0);
    // Turned by 90 degrees, the half-height 200 lies along X, so the rect covers X 1400 to 1800.
    // Growing the pad by 350 cuts the gap of 400 to 50, within the reach.
    const TPrimShape Rot = Rotated(1000 + 400 + 200, 500, 500, 200, 90);  // 400 beyond the side
    EXPECT_FALSE(ShapesIntersect(Pad, Rot));
    InflateShape(Pad, 350);
    EXPECT_TRUE(ShapesIntersect(Pad, Rot));
    InflateShape(Pad, -350);
    EXPECT_FALSE(ShapesIntersect(Pad, Rot));
}

TEST(ShapeHelpers, CornersBoxesAndSwap) {
    // The arguments are two opposite corners, and the turn is about their centre (1000, 500). The
    // corner (0, 0) lies at (-1000, -500) from it, turns to (500, -1000) and lands on (1500,
    // -500).
    const auto C = RotatedRectCorners(0, 0, 2000, 1000, 90, 0);
    const TPoint Expected[4] = {{1500, -500}, {500, -500}, {500, 1500}, {1500, 1500}};
    for (int I = 0; I < 4; ++I) {
        EXPECT_EQ(C[I].X, Expected[I].X) << I;
        EXPECT_EQ(C[I].Y, Expected[I].Y) << I;
    }
    // The last argument pushes each side outwards, so with no turn the corners run from (-100,
    // -100) to (2100, 1100).
    const auto M = RotatedRectCorners(0, 0, 2000, 1000, 0, 100);
    EXPECT_EQ(M[0].X, -100);
    EXPECT_EQ(M[0].Y, -100);
    EXPECT_EQ(M[2].X, 2100);
    EXPECT_EQ(M[2].Y, 1100);
    // An angle that is not a number must not spread into the corners: the third stays where an
    // angle of 0 puts it.
    const auto N = RotatedRectCorners(0, 0, 2000, 1000, std::nan(""), 0);
    EXPECT_EQ(N[2].X, 2000);

    double X1, Y1, X2, Y2;
    // From 80 up to 10 the span covers 350 degrees and passes 90 and 180, so the box reaches the
    // full radius there. Taking the ends in numeric order would leave just the 70 degrees between
    // them and miss X -1000.
    ArcBoundingRectValues(0, 0, 1000, 80, 10, X1, Y1, X2, Y2);
    EXPECT_EQ(X1, -1000);
    EXPECT_EQ(Y2, 1000);

    TPrimShape A = Circle(1, 2, 3), B = Rect(4, 5, 6, 7);
    SwapShapes(A, B);
    // The kind is checked on one shape and the radius on the other, so copying in a single
    // direction would fail.
    EXPECT_EQ(A.Kind, ShapeKind::Rectangular);
    EXPECT_EQ(B.Radius, 3);
    InitGeometry();

    EXPECT_TRUE(SegmentsCross({0, 0, 10, 10}, {10, 0, 0, 10}));
    EXPECT_FALSE(SegmentsCross({0, 0, 10, 0}, {0, 1, 10, 1}));  // within tolerance, ranges disjoint
    // The point is at 0 degrees. The span 350 to 10 passes through 0 and holds it; swapping the
    // two angles selects the rest of the circle, which does not.
    EXPECT_TRUE(PointInArcBand(1000, 0, 0, 0, 1000, 10, 350, 10));
    EXPECT_FALSE(PointInArcBand(1000, 0, 0, 0, 1000, 10, 10, 350));
}
