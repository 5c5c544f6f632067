/*
 * Tests the outline geometry by building small closed outlines with known coordinates, calling one
 * operation on them and comparing the results with values that can be worked out by hand. An
 * outline is an array of records plus a count. Record K holds the vertex where edge K begins and
 * says whether that edge is a line or an arc, and one extra record at index N repeats the first
 * vertex. The helpers build that layout, so each test hands over the array and N together. Several
 * operations rewrite both in place, which is why tests copy an outline before reusing it.
 * Coordinates are integers and arc angles are degrees, counter-clockwise.
 */
#include "geometry/plane/PolyTools.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <string>

using namespace trazelle;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

// An outline record with its count, filled like the polygon class fills it.
struct Outline {
    TPolySegmentArray S{};
    Integer N = 0;

    // Must run once N is final, because it writes at index N without counting that record. Edge
    // N-1 then finds its end in S[N] like every other edge. The kind is forced to line because
    // record 0 may be an arc, and a copied arc kind would describe an edge that does not exist.
    void Close() {
        S[N] = S[0];
        S[N].Kind = PolySegmentLine;
    }
};

// Leaves the other fields at their defaults. The tests rely on the default kind being a line.
TPolySegment Vertex(Coord X, Coord Y) {
    TPolySegment S;
    S.Vx = X;
    S.Vy = Y;
    return S;
}

// An arc record entered at (X, Y), which must be one end of the arc.
TPolySegment ArcRecord(Coord X, Coord Y, Coord CX, Coord CY, Integer R, double Start, double End) {
    // The angles describe the arc counter-clockwise from Start to End whichever way the outline
    // runs. The direction of travel follows from which end (X, Y) lies on: the start means
    // counter-clockwise, the end means clockwise.
    TPolySegment S = Vertex(X, Y);
    S.Kind = PolySegmentArc;
    S.Cx = CX;
    S.Cy = CY;
    S.R = R;
    S.StartAngle = Start;
    S.EndAngle = End;
    return S;
}

Outline Make(std::initializer_list<TPolySegment> Records) {
    Outline O;
    for (const TPolySegment& R : Records) O.S[O.N++] = R;
    O.Close();
    return O;
}

// Callers list each corner once, since Close supplies the return to the first point. Repeating the
// first point here would add a zero-length edge, which the duplicate tests do on purpose.
Outline Lines(std::initializer_list<TPoint> Points) {
    Outline O;
    for (const TPoint& P : Points) O.S[O.N++] = Vertex(P.X, P.Y);
    O.Close();
    return O;
}

// A counter-clockwise D: the bottom edge, a half circle bulging right, the top and the left
// edge. Its reverse runs the same shape clockwise, entering the arc at its end point.
Outline DShape() {
    // The arc is record 1, with centre (20000, 10000) and radius 10000. Angle 270 gives (20000,
    // 0), angle 90 gives (20000, 20000), and the sweep through 0 degrees reaches x = 30000, beyond
    // every vertex.
    return Make(
        {Vertex(0, 0), ArcRecord(20000, 0, 20000, 10000, 10000, 270, 90), Vertex(20000, 20000), Vertex(0, 20000)});
}
Outline DShapeReversed() {
    // The arc is now record 2 and keeps the angles 270 to 90. Its vertex (20000, 20000) is the 90
    // degree end, so the walk runs clockwise.
    return Make(
        {Vertex(0, 0), Vertex(0, 20000), ArcRecord(20000, 20000, 20000, 10000, 10000, 270, 90), Vertex(20000, 0)});
}

std::string Describe(const Outline& O) {
    std::string Text;
    // Runs to N inclusive, so the closing record takes part when two descriptions are compared.
    // Arc data is not part of the text.
    for (Integer K = 0; K <= O.N; ++K) Text += "(" + std::to_string(O.S[K].Vx) + "," + std::to_string(O.S[K].Vy) + ") ";
    return Text;
}

void ExpectVertices(const Outline& O, std::initializer_list<TPoint> Expected) {
    // A fatal assertion leaves just this helper, not the calling test. It has to come first,
    // because the loop below indexes records by the expected count.
    ASSERT_EQ(O.N, static_cast<Integer>(Expected.size())) << Describe(O);
    Integer K = 0;
    for (const TPoint& P : Expected) {
        EXPECT_EQ(O.S[K].Vx, P.X) << "vertex " << K << ": " << Describe(O);
        EXPECT_EQ(O.S[K].Vy, P.Y) << "vertex " << K << ": " << Describe(O);
        ++K;
    }
    // Operations that change the outline must also refresh the closing record, and it must be a
    // line even when record 0 is an arc.
    EXPECT_EQ(O.S[O.N].Vx, O.S[0].Vx);
    EXPECT_EQ(O.S[O.N].Vy, O.S[0].Vy);
    EXPECT_EQ(O.S[O.N].Kind, PolySegmentLine);
}

}  // namespace

TEST(PolygonArea, SignedAreasOfSimplePolygons) {
    struct Case {
        TPointArray Points;
        double Area;
        Integer Orientation;
    };
    // In the open case the cross products are 0, 100 and 50, and the closing term is -50, so half
    // the sum is 50. Without the closing term it would be 75. In the large square twice the area
    // is 32e18, more than 64 bits can hold, although each coordinate fits in 32.
    const Case Cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 100, 1},
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, -100, -1},
        {{{5, 0}, {10, 0}, {10, 10}, {5, 10}}, 50, 1},  // open: the closing term adds the rest
        {{{0, 0}, {10, 0}, {0, 10}}, 0, 0},  // three points are never an area
        {{}, 0, 0},
        {{{0, 0}, {5, 5}, {10, 10}, {0, 0}}, 0, 0},  // collinear
        // Products beyond 64 bits stay exact.
        {{{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000}, {-2000000000, 2000000000}},
         16e18,
         1},
    };
    for (const Case& C : Cases) {
        EXPECT_DOUBLE_EQ(PolygonArea(C.Points), C.Area) << C.Points.size() << " points";
        // The orientation is the sign of the area: 1 for counter-clockwise, -1 for clockwise and 0
        // where there is no area.
        EXPECT_EQ(PolygonOrientation(C.Points), C.Orientation);
    }
}

TEST(PolySegmentsToPoints, StepsArcsFromTheirEntryEnd) {
    TPointArray P;
    Outline Half = Make({ArcRecord(10000, 0, 0, 0, 10000, 0, 180), Vertex(-10000, 0)});
    // A step of zero yields no points at all, not even the vertices.
    PolySegmentsToPoints(Half.S, Half.N, P, 0);
    EXPECT_TRUE(P.empty());

    // The sign of the step has no effect. Reusing P also shows that the list is replaced:
    // appending would give 40 points on the second pass.
    for (double Step : {10.0, -10.0}) {
        PolySegmentsToPoints(Half.S, Half.N, P, Step);
        // 0, 10, ..., 160 and the exact end at 180 (one step left at 170 adds nothing),
        // then the line vertex and the closing vertex.
        ASSERT_EQ(P.size(), 20u) << Step;
        for (Integer I = 0; I <= 16; ++I) {
            EXPECT_EQ(P[I].X, RoundToInt(10000 * std::cos(I * 10 * std::numbers::pi / 180)));
            EXPECT_EQ(P[I].Y, RoundToInt(10000 * std::sin(I * 10 * std::numbers::pi / 180)));
        }
        EXPECT_EQ(P[17], (TPoint{-10000, 0}));
        EXPECT_EQ(P[19], (TPoint{10000, 0}));
    }

    // Entered at its end point the arc is walked clockwise, from 180 down to 0.
    Outline Back = Make({ArcRecord(-10000, 0, 0, 0, 10000, 0, 180), Vertex(10000, 0)});
    // The walk gives 180, 135 and 90 degrees. At 45 one step is left, so that point is skipped and
    // the exact end follows. The last two points are the line vertex, which equals the arc's end,
    // and the closing vertex.
    PolySegmentsToPoints(Back.S, Back.N, P, 45);
    const TPointArray Expected{{-10000, 0}, {-7071, 7071}, {0, 10000}, {10000, 0}, {10000, 0}, {-10000, 0}};
    EXPECT_EQ(P, Expected);

    // An arc whose end angle is smaller passes 0 degrees; a zero-length arc is one point.
    Outline Wrap = Make({ArcRecord(0, -10000, 0, 0, 10000, 270, 90), Vertex(0, 10000)});
    // From 270 to 90 the sweep is 180 degrees, so the points lie at 270, 330 and the end. The
    // point at 390, which is 30 degrees, is one step before the end and is left out.
    PolySegmentsToPoints(Wrap.S, Wrap.N, P, 60);
    EXPECT_EQ(P, (TPointArray{{0, -10000}, {8660, -5000}, {0, 10000}, {0, 10000}, {0, -10000}}));
    Outline Zero = Make({ArcRecord(10000, 0, 0, 0, 10000, 0, 0), Vertex(0, 5000)});
    PolySegmentsToPoints(Zero.S, Zero.N, P, 10);
    EXPECT_EQ(P, (TPointArray{{10000, 0}, {0, 5000}, {10000, 0}}));
}

TEST(PolySegmentsToPoints, FineStepsGrowAndRefusals) {
    TPointArray P;
    Outline Circle = Make({ArcRecord(10000, 0, 0, 0, 10000, 0, 180), ArcRecord(-10000, 0, 0, 0, 10000, 180, 360)});
    PolySegmentsToPoints(Circle.S, Circle.N, P, 0.01);  // far beyond the first 3000 points
    // A half circle gives as many points as it has steps, 180 / 0.01 = 18000, and the closing
    // vertex adds one. The margin of one per arc allows for rounding in the step count.
    EXPECT_GE(P.size(), 2u * 17999 + 1);
    EXPECT_LE(P.size(), 2u * 18001 + 1);

    // This step would ask for 1.8e11 points per half circle, so it has to be refused rather than
    // attempted. Non-finite steps end in the same error type.
    EXPECT_THROW(PolySegmentsToPoints(Circle.S, Circle.N, P, 1e-9), EPolySegmentError);
    EXPECT_THROW(PolySegmentsToPoints(Circle.S, Circle.N, P, Inf), EPolySegmentError);
    EXPECT_THROW(PolySegmentsToPoints(Circle.S, Circle.N, P, std::nan("")), EPolySegmentError);
    for (double Bad : {std::nan(""), Inf, -Inf}) {
        // Each value gets a fresh copy with one bad angle in the second arc, so a check of the
        // first record alone would not pass.
        Outline O = Circle;
        O.S[1].EndAngle = Bad;
        EXPECT_THROW(PolySegmentsToPoints(O.S, O.N, P, 10), EPolySegmentError) << Bad;
    }
}

TEST(PolySegmentsArea, CircleAndOrientationFollowTheWalk) {
    const Integer R = 100000;
    Outline Ccw = Make({ArcRecord(R, 0, 0, 0, R, 0, 180), ArcRecord(-R, 0, 0, 0, R, 180, 360)});
    // Both arcs are entered at their end angle: (R, 0) is the 360 degree end of the lower half and
    // (-R, 0) the 180 degree end of the upper half. The same circle is therefore walked clockwise
    // and its area is negative.
    Outline Cw = Make({ArcRecord(R, 0, 0, 0, R, 180, 360), ArcRecord(-R, 0, 0, 0, R, 0, 180)});
    // Multiplying by pi first keeps the product in double. R * R alone is 1e10, which does not fit
    // in 32 bits.
    const double Exact = std::numbers::pi * R * R;
    // Chords lie inside the circle, so the area comes out slightly small. With chords of 1 degree
    // the shortfall is about 5e-5 of the area, well within the tolerance.
    EXPECT_NEAR(PolySegmentsArea(Ccw.S, Ccw.N, 1), Exact, Exact * 1e-3);
    EXPECT_NEAR(PolySegmentsArea(Cw.S, Cw.N, 1), -Exact, Exact * 1e-3);
    EXPECT_EQ(PolySegmentsArea(Ccw.S, 1, 1), 0);  // fewer than two edges
    Outline D = DShape(), DR = DShapeReversed();
    EXPECT_GT(PolySegmentsArea(D.S, D.N, 2), 0);
    EXPECT_NEAR(PolySegmentsArea(D.S, D.N, 2), -PolySegmentsArea(DR.S, DR.N, 2), 1);
}

TEST(PolyArcs, EndPointsNormalisingAndArcDetection) {
    // The vertex (0, 0) is deliberately off the arc, which shows that the end points come from
    // centre, radius and angles: 90 degrees gives (1000, -500 + 2000) and 180 degrees gives (1000
    // - 2000, -500).
    const TPolySegment A = ArcRecord(0, 0, 1000, -500, 2000, 90, 180);
    Integer SX, SY, EX, EY;
    PolyArcEndPoints(A, SX, SY, EX, EY);
    EXPECT_EQ(SX, 1000);
    EXPECT_EQ(SY, 1500);
    EXPECT_EQ(EX, -1000);
    EXPECT_EQ(EY, -500);

    struct Case {
        double In, Out, Out360;
    };
    // The two functions differ at exactly 360: the arc version keeps it and the plain one turns it
    // into 0. An arc from 0 to 360 is a whole circle and would otherwise collapse to zero length.
    // The value 1e300 calls for a remainder, since subtracting 360 from it changes nothing in
    // double precision.
    for (const Case& C : {Case{725, 5, 5}, Case{-30, 330, 330}, Case{360, 360, 0}, Case{0, 0, 0}, Case{-720, 0, 0},
                          Case{1e300, std::fmod(1e300, 360.0), std::fmod(1e300, 360.0)}}) {
        TPolySegment S = ArcRecord(0, 0, 0, 0, 10, C.In, C.In);
        NormalizePolyArcAngles(S);
        EXPECT_NEAR(S.StartAngle, C.Out, 1e-9) << C.In;
        double V = C.In;
        NormalizeAngle360(V);
        EXPECT_NEAR(V, C.Out360, 1e-9) << C.In;
    }
    for (double Bad : {std::nan(""), Inf, -Inf}) {
        TPolySegment S = ArcRecord(0, 0, 0, 0, 10, 0, Bad);
        EXPECT_THROW(NormalizePolyArcAngles(S), EPolySegmentError) << Bad;
        EXPECT_THROW(NormalizeAngle360(Bad), EPolySegmentError) << Bad;
    }
    TPolySegment Line = Vertex(0, 0);
    Line.StartAngle = std::nan("");
    NormalizePolyArcAngles(Line);  // line records keep whatever their angle fields hold

    Outline D = DShape();
    Integer Index = 0;
    // Index receives the position of the arc record, or -1 when there is none, so the value from
    // the first call must not survive the second.
    EXPECT_TRUE(PolySegmentsHaveArc(D.S, D.N, Index));
    EXPECT_EQ(Index, 1);
    Outline Sq = Lines({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_FALSE(PolySegmentsHaveArc(Sq.S, Sq.N, Index));
    EXPECT_EQ(Index, -1);
}

TEST(PolySegmentsBoundingRect, VerticesAndArcBulges) {
    struct Case {
        Outline O;
        Integer X1, Y1, X2, Y2;
        // The expected return value: false when the width or the height is zero. The rectangle is
        // filled in all the same, as the flat outline and the single point show.
        bool HasExtent;
    };
    const Case Cases[] = {
        {Lines({{0, 0}, {100, 0}, {100, 50}, {0, 50}}), 0, 0, 100, 50, true},
        {DShape(), 0, 0, 30000, 20000, true},
        // An outline that starts with its arc still counts the bulge.
        {Make(
             {ArcRecord(20000, 0, 20000, 10000, 10000, 270, 90), Vertex(20000, 20000), Vertex(0, 20000), Vertex(0, 0)}),
         0, 0, 30000, 20000, true},
        {Lines({{0, 0}, {100, 0}, {50, 0}}), 0, 0, 100, 0, false},
        {Lines({{7, 8}}), 7, 8, 7, 8, false},
    };
    for (const Case& C : Cases) {
        Integer X1, Y1, X2, Y2;
        EXPECT_EQ(PolySegmentsBoundingRect(C.O.S, C.O.N, X1, Y1, X2, Y2), C.HasExtent) << Describe(C.O);
        EXPECT_EQ(X1, C.X1);
        EXPECT_EQ(Y1, C.Y1);
        EXPECT_EQ(X2, C.X2);
        EXPECT_EQ(Y2, C.Y2) << Describe(C.O);
    }
}

// A point is inside when the ray to its left makes an odd number of crossings. A vertex on the ray
// counts when its neighbours lie on opposite sides of it, and a horizontal edge is treated the
// same way through the vertices around it.
TEST(PointInPolySegments, RayThroughEdgesAndVertices) {
    struct Case {
        Outline O;
        Integer X, Y;
        bool Inside;
        const char* What;
    };
    const Outline Square = Lines({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const Outline Diamond = Lines({{50, 0}, {100, 50}, {50, 100}, {0, 50}});
    const Outline Notch = Lines({{0, 0}, {100, 0}, {100, 100}, {50, 50}, {0, 100}});
    const Outline Step = Lines({{0, 0}, {100, 0}, {100, 50}, {150, 50}, {150, 100}, {0, 100}});
    // For Step at (160, 50) the edge along the ray joins a part below to a part above and counts
    // once; the left edge makes two, so the point is outside. For the D at (29000, 19000) the arc
    // is met at about x = 24359 and the left edge at 0, again two.
    const Case Cases[] = {
        {Square, 50, 50, true, "centre"},
        {Square, 150, 50, false, "right"},
        {Square, -50, 50, false, "left"},
        {Square, 50, 150, false, "above"},
        {Diamond, 70, 50, true, "vertex on the ray between opposite neighbours counts once"},
        {Diamond, 140, 50, false, "ray through both side vertices"},
        {Diamond, -10, 50, false, "vertex right of the point"},
        {Notch, 80, 50, true, "apex with both neighbours above does not count"},
        {Notch, 50, 75, false, "inside the notch"},
        {Step, 50, 50, true, "horizontal edge right of the point"},
        {Step, 160, 50, false, "ray along a horizontal edge"},
        {Step, 120, 75, true, "above the step"},
        {Step, 120, 25, false, "below the step"},
        {DShape(), 25000, 10000, true, "in the bulge"},
        {DShape(), 29000, 19000, false, "beside the bulge"},
        {DShapeReversed(), 25000, 10000, true, "clockwise bulge"},
        {DShape(), 25000, 20000, false, "ray level with the arc's top"},
    };
    for (const Case& C : Cases) EXPECT_EQ(PointInPolySegments(C.O.S, C.O.N, C.X, C.Y), C.Inside) << C.What;

    // Far left of the board origin, with the arc on the right: every crossing lies on the
    // ray that runs left from the point.
    const Outline FarLeft =
        Make({Vertex(-9000000, -1000000), ArcRecord(-5000000, -1000000, -5000000, 0, 1000000, 270, 90),
              Vertex(-5000000, 1000000), Vertex(-9000000, 1000000)});
    // From -7000000 the ray meets just the left edge at -9000000. From -4500000 the arc's far
    // point at -4000000 is still to the right, so the count stays one. From -3500000 both are met,
    // and from -9500000 neither.
    EXPECT_TRUE(PointInPolySegments(FarLeft.S, FarLeft.N, -7000000, 0));
    EXPECT_TRUE(PointInPolySegments(FarLeft.S, FarLeft.N, -4500000, 0));
    EXPECT_FALSE(PointInPolySegments(FarLeft.S, FarLeft.N, -3500000, 0));
    EXPECT_FALSE(PointInPolySegments(FarLeft.S, FarLeft.N, -9500000, 0));

    // Degenerate outlines answer without crashing.
    Outline Empty;
    Empty.Close();
    EXPECT_FALSE(PointInPolySegments(Empty.S, 0, 0, 0));
    const Outline Flat = Lines({{0, 0}, {50, 0}, {100, 0}});
    EXPECT_FALSE(PointInPolySegments(Flat.S, Flat.N, 200, 0));
}

TEST(PolyTools, CountsOutsideTheRecordsAreRefused) {
    Outline O = Lines({{0, 0}, {10, 0}, {10, 10}});
    TPointArray P;
    Integer X1, Y1, X2, Y2;
    // MaxPolySegmentRecords itself is too large as a count, because the closing record at index N
    // must also lie within the array.
    for (Integer Bad : {-1, MaxPolySegmentRecords, 100000}) {
        EXPECT_THROW(PointInPolySegments(O.S, Bad, 0, 0), EPolySegmentError) << Bad;
        EXPECT_THROW(PolySegmentsToPoints(O.S, Bad, P, 10), EPolySegmentError);
        EXPECT_THROW(PolySegmentsBoundingRect(O.S, Bad, X1, Y1, X2, Y2), EPolySegmentError);
        EXPECT_THROW(SegmentAgainstPolygon({0, 0, 1, 1}, O.S, Bad, true), EPolySegmentError);
        EXPECT_THROW(PolygonsTouch(O.S, O.N, O.S, Bad), EPolySegmentError);
        // Operations that may shorten the outline take the count by reference, so they get a
        // variable of their own instead of the loop value.
        Integer N = Bad;
        EXPECT_THROW(RemoveDuplicateVertices(O.S, N), EPolySegmentError);
        EXPECT_THROW(OffsetPolySegments(O.S, N, 100), EPolySegmentError);
    }
    // A short span needs its closing record too.
    EXPECT_THROW(PointInPolySegments(std::span<const TPolySegment>(O.S.data(), 3), 3, 0, 0), EPolySegmentError);
    TPolyOutline Building;
    // A building outline that is merely full ignores further vertices, but a count beyond 500 is
    // an error.
    Building.Count = 501;
    EXPECT_THROW(AppendOutlineVertex(Building, 0, 0), EPolySegmentError);
}

TEST(SegmentAgainstPolygon, OutsideInsideCrossing) {
    const Outline Sq = Lines({{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}});
    struct Case {
        TRealSegment Seg;
        bool CheckBox;
        // 0 means apart, 1 wholly inside and 2 crossing the outline. The value 2 does not require
        // an end inside, as the segment passing right through the square shows.
        Integer Result;
    };
    const Case Cases[] = {
        {{10000, 10000, 90000, 90000}, true, 1},    {{50000, 50000, 150000, 50000}, true, 2},
        {{-50000, 50000, 150000, 50000}, false, 2},  // through, both ends outside
        {{200000, 0, 300000, 100000}, true, 0},     {{200000, 0, 300000, 100000}, false, 0},
        {{-1000, -1000, -1000, 200000}, false, 0},  // beside the left edge
    };
    for (const Case& C : Cases)
        EXPECT_EQ(SegmentAgainstPolygon(C.Seg, Sq.S, Sq.N, C.CheckBox), C.Result)
            << C.Seg.X1 << "," << C.Seg.Y1 << " " << C.Seg.X2 << "," << C.Seg.Y2;

    const Outline D = DShape();
    EXPECT_EQ(SegmentAgainstPolygon({25000, 10000, 40000, 10000}, D.S, D.N, true), 2);  // the arc
    // Both ends lie right of every vertex of the D, yet about 2236 and 5099 from the arc's centre,
    // within its radius of 10000. Testing against straight chords between the vertices would call
    // this segment outside.
    EXPECT_EQ(SegmentAgainstPolygon({22000, 9000, 25000, 11000}, D.S, D.N, true), 1);

    auto MakeArc = [](double CX, double CY, double R, double S, double E) {
        TRealArc A;
        A.CX = CX, A.CY = CY, A.R = R, A.StartAngle = S, A.EndAngle = E;
        return A;
    };
    EXPECT_EQ(ArcAgainstPolygon(MakeArc(50000, 50000, 20000, 0, 180), Sq.S, Sq.N, true), 1);
    // The centre is on the right edge, so the upper half circle crosses that edge at (100000,
    // 70000).
    EXPECT_EQ(ArcAgainstPolygon(MakeArc(100000, 50000, 20000, 0, 180), Sq.S, Sq.N, true), 2);
    EXPECT_EQ(ArcAgainstPolygon(MakeArc(300000, 50000, 20000, 0, 180), Sq.S, Sq.N, true), 0);
    EXPECT_EQ(ArcAgainstPolygon(MakeArc(300000, 50000, 20000, 0, 180), Sq.S, Sq.N, false), 0);
    // The two circles meet at about (28750, 14841), which lies on the upper half of the small arc
    // and on the bulge of the D.
    EXPECT_EQ(ArcAgainstPolygon(MakeArc(30000, 10000, 5000, 0, 180), D.S, D.N, true), 2);  // arc x arc
    EXPECT_EQ(ArcAgainstPolygon(MakeArc(20000, 10000, 5000, 0, 180), D.S, D.N, true), 1);  // concentric
}

TEST(PolygonsTouch, SharedVerticesContainmentAndCrossings) {
    const Outline A = Lines({{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}});
    struct Case {
        Outline B;
        bool Touch;
        const char* What;
    };
    // Different cases need different checks. Containment has no crossing edges and is found from a
    // vertex of one outline inside the other, while the crossing bar has no such vertex on either
    // side and is found from its edges.
    const Case Cases[] = {
        {Lines({{50000, 50000}, {150000, 50000}, {150000, 150000}, {50000, 150000}}), true, "overlap"},
        {Lines({{200000, 0}, {300000, 0}, {300000, 100000}}), false, "apart"},
        {Lines({{10000, 10000}, {20000, 10000}, {20000, 20000}}), true, "inside"},
        {Lines({{-100000, -100000}, {200000, -100000}, {200000, 200000}, {-100000, 200000}}), true, "around"},
        {Lines({{100000, 100000}, {200000, 100000}, {200000, 200000}}), true, "shared vertex"},
        {Lines({{-50000, 40000}, {150000, 40000}, {150000, 60000}, {-50000, 60000}}), true,
         "crossing bar, no vertex inside"},
        {DShape(), true, "arc outline overlapping"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(PolygonsTouch(A.S, A.N, C.B.S, C.B.N), C.Touch) << C.What;
        // Containment must be tried in both directions, so swapping the outlines must not change
        // the answer.
        EXPECT_EQ(PolygonsTouch(C.B.S, C.B.N, A.S, A.N), C.Touch) << C.What << " (swapped)";
    }
}

TEST(BuildingOutlines, VerticesMergeAlongRunsAndStopAt500) {
    TPolyOutline O;  // first vertex (0, 0) in record 0
    // Count is the index of the last vertex, since record 0 is there from the start. The next
    // vertex has the same X, so it moves record 1 from (0, 10) to (0, 20) instead of adding a
    // record.
    AppendOutlineVertex(O, 0, 10);
    AppendOutlineVertex(O, 0, 20);  // extends the vertical run
    EXPECT_EQ(O.Count, 1);
    EXPECT_EQ(O.Segments[1].Vy, 20);
    AppendOutlineVertex(O, 30, 20);
    AppendOutlineVertex(O, 50, 20);  // extends the horizontal run
    EXPECT_EQ(O.Count, 2);
    EXPECT_EQ(O.Segments[2].Vx, 50);
    AppendOutlineVertex(O, 60, 30);
    EXPECT_EQ(O.Count, 3);

    TPolyOutline Full;
    // X rises and Y alternates between 7 and 0, so neighbouring vertices share no coordinate and
    // nothing merges. The last 100 calls find the outline full and leave it unchanged.
    for (Integer I = 1; I <= 600; ++I) AppendOutlineVertex(Full, I, I % 2 == 0 ? 0 : 7);
    EXPECT_EQ(Full.Count, MaxOutlineVertices);
    EXPECT_EQ(Full.Segments[500].Vx, 500);

    // The end of an arc edge is never moved by a following run.
    TPolyOutline Arc;
    AppendArcToOutline(Arc, 0, 5000, 0, 0, 0, 10000, 5000, 20);
    ASSERT_EQ(Arc.Count, 1);
    // The new vertex shares X = 0 with the arc's end at (0, 10000) and would look like a vertical
    // run. Moving that end would take it off its arc, so a new record is needed.
    AppendOutlineVertex(Arc, 0, 20000);
    EXPECT_EQ(Arc.Count, 2);
    EXPECT_EQ(Arc.Segments[1].Vy, 10000);
}

TEST(BuildingOutlines, LinesAppendTheirFarEnd) {
    struct Case {
        Coord X1, Y1, X2, Y2;
        TPoint Appended;
    };
    // Each outline starts at (0, 0), and whichever end of the line is near that vertex is matched,
    // so the other end is appended. The tolerance of 20 applies to each axis: (12, -19) is about
    // 22.5 away in a straight line and still matches.
    const Case Cases[] = {
        {1, -1, 5000, 3000, {5000, 3000}},  // first end within 1 unit
        {5000, 3000, 0, 1, {5000, 3000}},  // second end within 1 unit
        {15, 10, 5000, 3000, {5000, 3000}},  // first end within the tolerance
        {5000, 3000, 12, -19, {5000, 3000}},  // second end within the tolerance
    };
    for (const Case& C : Cases) {
        TPolyOutline O;
        O.Segments[0].Kind = PolySegmentArc;  // becomes a line record
        AppendLineToOutline(O, C.X1, C.Y1, C.X2, C.Y2, 20);
        ASSERT_EQ(O.Count, 1);
        EXPECT_EQ(O.Segments[0].Kind, PolySegmentLine);
        EXPECT_EQ(O.Segments[1].Vx, C.Appended.X) << C.X1 << "," << C.Y1;
        EXPECT_EQ(O.Segments[1].Vy, C.Appended.Y);
    }
}

TEST(BuildingOutlines, ArcsRunCounterClockwiseEitherWay) {
    // The half circle from (10000, 0) counter-clockwise to (-10000, 0) about the origin.
    TPolyOutline Forward;
    Forward.Segments[0] = Vertex(10000, 0);
    AppendArcToOutline(Forward, 0, 0, 10000, 0, -10000, 0, 10000, 20);
    ASSERT_EQ(Forward.Count, 1);
    const TPolySegment& F = Forward.Segments[0];
    EXPECT_EQ(F.Kind, PolySegmentArc);
    EXPECT_DOUBLE_EQ(F.StartAngle, 0);
    EXPECT_DOUBLE_EQ(F.EndAngle, 180);
    EXPECT_EQ(Forward.Segments[1].Vx, -10000);

    TPolyOutline Backward;
    Backward.Segments[0] = Vertex(-10010, 5);  // near the arc's end, within the tolerance
    AppendArcToOutline(Backward, 0, 0, 10000, 0, -10000, 0, 10000, 20);
    ASSERT_EQ(Backward.Count, 1);
    const TPolySegment& B = Backward.Segments[0];
    EXPECT_DOUBLE_EQ(B.StartAngle, 0);
    // The existing vertex is 5 units off the arc's axis at a distance of 10010, an error of about
    // 0.03 degrees. The tolerance lets the end angle be taken from that vertex.
    EXPECT_NEAR(B.EndAngle, 180, 0.1);
    // Joined at its end, the arc keeps its counter-clockwise angles and its start point becomes
    // the new vertex.
    EXPECT_EQ(Backward.Segments[1].Vx, 10000);

    TPolyOutline Apart;
    // The last vertex is the arc's centre, near neither end, so the call must change nothing.
    Apart.Segments[0] = Vertex(0, 0);
    AppendArcToOutline(Apart, 0, 0, 10000, 0, -10000, 0, 10000, 20);
    EXPECT_EQ(Apart.Count, 0);
    EXPECT_EQ(Apart.Segments[0].Kind, PolySegmentLine);  // left as it was
}

TEST(RemoveDuplicateVertices, CompactsClearsAndCloses) {
    Outline O = Lines({{0, 0}, {0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 0}});
    O.S[20] = Vertex(99, 99);  // stale record beyond the outline
    // The last listed point equals the first, so it goes as well: seven vertices become four.
    // Records beyond the new closing one are cleared.
    RemoveDuplicateVertices(O.S, O.N);
    ExpectVertices(O, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(O.S[20].Vx, 0);

    Outline Same = Lines({{5, 5}, {5, 5}, {5, 5}});
    RemoveDuplicateVertices(Same.S, Same.N);
    EXPECT_EQ(Same.N, 0);
    EXPECT_EQ(Same.S[0].Vx, 5);  // the point itself stays

    // A whole circle returns to its own vertex but is not a repeated vertex.
    Outline Circle = Make({ArcRecord(10000, 0, 0, 0, 10000, 0, 360)});
    RemoveDuplicateVertices(Circle.S, Circle.N);
    EXPECT_EQ(Circle.N, 1);
    EXPECT_EQ(Circle.S[0].Kind, PolySegmentArc);
}

TEST(OffsetPolySegments, SquaresGrowAndShrinkWhicheverWayTheyRun) {
    const Outline Ccw = Lines({{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}});
    const Outline Cw = Lines({{0, 0}, {0, 100000}, {100000, 100000}, {100000, 0}});
    for (const Outline& Start : {Ccw, Cw}) {
        // The second vertex tells the two squares apart: it is (100000, 0) in the
        // counter-clockwise one and (0, 100000) in the other. A positive distance must grow both,
        // and vertex order and starting corner must be kept.
        const bool IsCcw = Start.S[1].Vx != 0;
        Outline O = Start;
        OffsetPolySegments(O.S, O.N, 100);
        if (IsCcw)
            ExpectVertices(O, {{-100, -100}, {100100, -100}, {100100, 100100}, {-100, 100100}});
        else
            ExpectVertices(O, {{-100, -100}, {-100, 100100}, {100100, 100100}, {100100, -100}});
        O = Start;
        OffsetPolySegments(O.S, O.N, -100);
        if (IsCcw)
            ExpectVertices(O, {{100, 100}, {99900, 100}, {99900, 99900}, {100, 99900}});
        else
            ExpectVertices(O, {{100, 100}, {100, 99900}, {99900, 99900}, {99900, 100}});
        O = Start;
        OffsetPolySegments(O.S, O.N, 0);
        ExpectVertices(O, {{Start.S[0].Vx, Start.S[0].Vy},
                           {Start.S[1].Vx, Start.S[1].Vy},
                           {Start.S[2].Vx, Start.S[2].Vy},
                           {Start.S[3].Vx, Start.S[3].Vy}});
    }
}

TEST(OffsetPolySegments, ArcsKeepTheirCentreAndMeetTheMovedLines) {
    Outline D = DShape();
    // The bottom line moves to y = -1000 and the radius grows to 11000. They meet straight below
    // the fixed centre at (20000, 10000 - 11000), so the arc's angles stay the same.
    OffsetPolySegments(D.S, D.N, 1000);
    ExpectVertices(D, {{-1000, -1000}, {20000, -1000}, {20000, 21000}, {-1000, 21000}});
    EXPECT_EQ(D.S[1].R, 11000);
    EXPECT_EQ(D.S[1].Cx, 20000);
    EXPECT_NEAR(D.S[1].StartAngle, 270, 1e-9);
    EXPECT_NEAR(D.S[1].EndAngle, 90, 1e-9);

    Outline R = DShapeReversed();
    OffsetPolySegments(R.S, R.N, -1000);
    ExpectVertices(R, {{1000, 1000}, {1000, 19000}, {20000, 19000}, {20000, 1000}});
    EXPECT_EQ(R.S[2].R, 9000);
    EXPECT_NEAR(R.S[2].StartAngle, 270, 1e-9);
    EXPECT_NEAR(R.S[2].EndAngle, 90, 1e-9);

    // A circle of one arc grows about its centre.
    Outline Circle = Make({ArcRecord(10000, 0, 0, 0, 10000, 0, 360)});
    // With no neighbouring line to meet, the vertex is recomputed from the start angle: 0 + 10500
    // on the X axis. The end angle must stay 360 and not wrap to 0.
    PushPolySegments(Circle.S, Circle.N, TCoordArray{500}, false);
    ASSERT_EQ(Circle.N, 1);
    EXPECT_EQ(Circle.S[0].R, 10500);
    EXPECT_EQ(Circle.S[0].Vx, 10500);
    EXPECT_DOUBLE_EQ(Circle.S[0].EndAngle, 360);
}

TEST(PushPolySegments, PerEdgeDistancesFollowTheirEdges) {
    // Edge 0 is zero-length and is dropped; edge 1 (the bottom) keeps its own distance.
    Outline O = Lines({{0, 0}, {0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}});
    const TCoordArray Distances{0, 5000, 0, 0, 0};
    // Distances are indexed by the edges as passed in. When edge 0 is dropped its entry must go
    // too, or the 5000 would land on the next edge. The side edges are not moved, just lengthened
    // down to y = -5000.
    PushPolySegments(O.S, O.N, Distances, false);
    ExpectVertices(O, {{0, -5000}, {100000, -5000}, {100000, 100000}, {0, 100000}});

    Outline Short = Lines({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_THROW(PushPolySegments(Short.S, Short.N, TCoordArray{5, 5}, false), EPolySegmentError);
    // All zero (also none at all) only removes repeated vertices.
    Outline Dup = Lines({{0, 0}, {0, 0}, {100, 0}, {100, 100}});
    // An empty list counts as all zero, so it is exempt from the rule of one distance per edge
    // that the call above breaks.
    PushPolySegments(Dup.S, Dup.N, TCoordArray{}, false);
    ExpectVertices(Dup, {{0, 0}, {100, 0}, {100, 100}});
}

TEST(PushPolySegments, ArcPushedPastItsLinesFailsCleanly) {
    Outline D = DShape();
    const Outline Before = D;
    // Only the arc moves inward, to radius 1000: the bottom line no longer meets its circle.
    try {
        // The final argument set to true turns positive distances inward, so the radius becomes
        // 10000 - 9000 = 1000. The bottom line stays 10000 from the centre and cannot reach the
        // circle.
        PushPolySegments(D.S, D.N, TCoordArray{0, 9000, 0, 0}, true);
        FAIL() << "no error";
    } catch (const EPolySegmentError& E) {
        EXPECT_STREQ(E.what(), "Segments pushed too hard, line missed circle");
    }
    // A failed push must leave the outline as it was, so results may be written back only after
    // every edge has been solved. The radius is checked separately because the description covers
    // vertices alone.
    EXPECT_EQ(Describe(D), Describe(Before));
    EXPECT_EQ(D.S[1].R, 10000);
}

TEST(NearestIntersections, NearerPointAndFallbacks) {
    TRealArc Arc;
    Arc.R = 1000;
    Arc.StartAngle = 0;
    Arc.EndAngle = 90;
    // The line y = 0 meets the arc at (1000, 0) only; its circle also at (-1000, 0).
    TRealPoint P{-900, 0};
    EXPECT_EQ(LineArcNearestIntersection({-5000, 0, 5000, 0}, Arc, P), 1);
    EXPECT_NEAR(P.X, 1000, 1e-6);
    P = {-900, 0};
    // The segment ends at x = -4000 and never reaches the arc, so the fallback extends it to an
    // endless line and uses the whole circle. At y = 500 that gives x = ±866.03, and the one
    // nearer to P is chosen. Result 0 below means that even this fails, and P is kept.
    EXPECT_EQ(LineArcNearestIntersection({-5000, 500, -4000, 500}, Arc, P), 2);  // the circle
    EXPECT_NEAR(P.X, -866.03, 0.01);
    P = {1, 2};
    EXPECT_EQ(LineArcNearestIntersection({-5000, 5000, 5000, 5000}, Arc, P), 0);
    EXPECT_EQ(P.X, 1);

    TRealArc A2 = Arc;
    A2.CX = 1500;
    P = {0, -2000};
    // The circles meet at (750, ±661), but neither point lies on both arcs, as the second one
    // covers 0 to 90 degrees about (1500, 0). The answer falls back to the circles and takes the
    // lower point, nearer to P.
    EXPECT_TRUE(ArcArcNearestIntersection(Arc, A2, P));
    EXPECT_NEAR(P.X, 750, 1e-6);
    EXPECT_LT(P.Y, 0);
    // Concentric, one radius, sharing 90 degrees: they meet at that end.
    A2 = Arc;
    A2.StartAngle = 90;
    A2.EndAngle = 180;
    P = {5, 5};
    // Coinciding circles have no separate meeting points to compute, so the shared end of the arcs
    // has to be found on its own. With different radii they can never meet, and P stays untouched.
    EXPECT_TRUE(ArcArcNearestIntersection(Arc, A2, P));
    EXPECT_NEAR(P.X, 0, 1e-9);
    EXPECT_NEAR(P.Y, 1000, 1e-9);
    A2.R = 2000;
    P = {5, 5};
    EXPECT_FALSE(ArcArcNearestIntersection(Arc, A2, P));
    EXPECT_EQ(P.X, 5);

    EXPECT_TRUE(IsAllZero(TCoordArray{}));
    EXPECT_TRUE(IsAllZero(TCoordArray{0, 0}));
    EXPECT_FALSE(IsAllZero(TCoordArray{0, -1}));
}

TEST(OffsetPolySegments, SlantedCapsuleKeepsLinesTangentToItsArcs) {
    // Two half circles of radius 10000 joined by tangent lines, the axis at 30 degrees. The
    // rounded vertices leave the lines a fraction of a unit off their circles, which moves a
    // near-tangent meeting point by up to about sqrt(2 R) units (0.02 mil here).
    const double C = std::cos(std::numbers::pi / 6), S = std::sin(std::numbers::pi / 6);
    const double R = 10000, L = 40000;
    const double C2X = L * C, C2Y = L * S;
    auto At = [](double X, double Y) { return TPoint{RoundToInt(X), RoundToInt(Y)}; };
    // The unit vector (S, -C) points at 300 degrees, at right angles to the axis, and its opposite
    // at 120. Stepping 10000 along each from both centres gives the tangent points, so the far arc
    // runs from 300 to 120 and the near one from 120 to 300.
    const TPoint P1 = At(R * S, -R * C), P2 = At(C2X + R * S, C2Y - R * C);
    const TPoint P3 = At(C2X - R * S, C2Y + R * C), P4 = At(-R * S, R * C);
    const TPoint Centre2 = At(C2X, C2Y);
    for (Coord D : {500, -500, 3000}) {
        Outline O = Make({Vertex(P1.X, P1.Y), ArcRecord(P2.X, P2.Y, Centre2.X, Centre2.Y, 10000, 300, 120),
                          Vertex(P3.X, P3.Y), ArcRecord(P4.X, P4.Y, 0, 0, 10000, 120, 300)});
        // After rounding, a line may pass just outside its circle. Such a tiny gap must still
        // count as a tangent, unlike a line that truly misses.
        ASSERT_NO_THROW(OffsetPolySegments(O.S, O.N, D)) << D;
        ASSERT_EQ(O.N, 4);
        EXPECT_EQ(O.S[1].R, 10000 + D);
        EXPECT_EQ(O.S[3].R, 10000 + D);
        const double Rd = R + D;
        const TPoint Expected[] = {At(Rd * S, -Rd * C), At(C2X + Rd * S, C2Y - Rd * C), At(C2X - Rd * S, C2Y + Rd * C),
                                   At(-Rd * S, Rd * C)};
        for (Integer K = 0; K < 4; ++K) {
            // For the largest radius, 13000, the shift is about sqrt(26000) = 161 units, within
            // 200. Seen from the centre that is about 0.7 degrees, which fits the 1 degree allowed
            // for the angles below.
            EXPECT_NEAR(O.S[K].Vx, Expected[K].X, 200) << D << " vertex " << K;
            EXPECT_NEAR(O.S[K].Vy, Expected[K].Y, 200) << D << " vertex " << K;
        }
        EXPECT_NEAR(O.S[1].StartAngle, 300, 1);
        EXPECT_NEAR(O.S[1].EndAngle, 120, 1);
    }
}
