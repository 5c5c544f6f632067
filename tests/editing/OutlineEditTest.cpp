// Editing existing outlines: the resize by the eight handles (anchors, mirroring past the
// anchor, Shift about the centre), the parallel move of one edge, the pick of a vertex, an
// edge midpoint or an edge with the zero-length edges that keep neighbouring arcs in place,
// and the 500-vertex limit of every insertion.
#include "editing/PolygonOutline.h"

#include <gtest/gtest.h>
#include <vector>

using namespace trazelle;

namespace {

using P = TPoint;

struct TOutline {
    TPolySegmentArray S{};
    Integer N = 0;

    explicit TOutline(std::vector<P> Points = {}) {
        if (!Points.empty()) Set(std::move(Points));
    }
    void Set(std::vector<P> Points) {
        N = static_cast<Integer>(Points.size());
        Points.push_back(Points.front());
        for (std::size_t I = 0; I < Points.size(); ++I) {
            S[I] = TPolySegment{};
            S[I].Vx = Points[I].X;
            S[I].Vy = Points[I].Y;
        }
    }
    // Edge K (entry K - 1) becomes the arc about (Cx, Cy) from Start to End degrees.
    void MakeArc(Integer K, Coord Cx, Coord Cy, Integer R, double Start, double End) {
        TPolySegment& A = S[std::size_t(K - 1)];
        A.Kind = PolySegmentArc;
        A.Cx = Cx, A.Cy = Cy, A.R = R, A.StartAngle = Start, A.EndAngle = End;
    }
    std::vector<P> Vertices() const {
        std::vector<P> V;
        for (Integer I = 0; I <= N; ++I) V.push_back({S[std::size_t(I)].Vx, S[std::size_t(I)].Vy});
        return V;
    }
    std::vector<Byte> Kinds() const {
        std::vector<Byte> K;
        for (Integer I = 0; I < N; ++I) K.push_back(S[std::size_t(I)].Kind);
        return K;
    }
    TPolyshapePick PickAt(Coord X, Coord Y) {
        return PickPolyshapePoint(
            S, N, [=](Coord VX, Coord VY) { return std::abs(VX - X) <= 40 && std::abs(VY - Y) <= 40; }, X, Y, 20);
    }
};

std::vector<P> Resized(const TOutline& O, Byte& Mode, Coord X, Coord Y, bool Symmetric = false) {
    TOutlineResize R;
    R.Working = O.S;
    R.Count = O.N;
    R.Mode = Mode;
    TOutline Out;
    Out.N = O.N;
    EXPECT_TRUE(R.Step(X, Y, Symmetric, Out.S));
    Mode = R.Mode;
    return Out.Vertices();
}

std::vector<P> Rect(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    return {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}, {X1, Y1}};
}

}  // namespace

TEST(OutlineResize, EachHandleScalesAgainstItsAnchor) {
    const TOutline Box({{0, 0}, {1000, 0}, {1000, 2000}, {0, 2000}});
    struct Case {
        Byte Mode;
        Coord X, Y;
        std::vector<P> Expected;
    } Cases[] = {
        {7, 1500, 3000, Rect(0, 0, 1500, 3000)},  // the far corner; (0, 0) stays
        {4, -500, -1000, Rect(-500, -1000, 1000, 2000)},
        {5, 2000, 1000, Rect(0, 1000, 2000, 2000)},
        {6, 500, 2500, Rect(500, 0, 1000, 2500)},
        {2, 1500, 123456, Rect(0, 0, 1500, 2000)},  // an edge handle ignores the other axis
        {0, 250, -77, Rect(250, 0, 1000, 2000)},
        {1, -999, 2500, Rect(0, 0, 1000, 2500)},
        {3, 31, 500, Rect(0, 500, 1000, 2000)},
    };
    for (const Case& C : Cases) {
        Byte Mode = C.Mode;
        EXPECT_EQ(Resized(Box, Mode, C.X, C.Y), C.Expected) << int(C.Mode);
        EXPECT_EQ(Mode, C.Mode);
    }
    // Shift: about the centre (500, 1000), by twice the cursor's offset from it.
    Byte Mode = 7;
    EXPECT_EQ(Resized(Box, Mode, 1000, 1500, true), Rect(0, 500, 1000, 1500));
}

TEST(OutlineResize, DraggingPastTheAnchorMirrorsAndGoesOnFromTheMirroredCopy) {
    TOutlineResize R;
    const TOutline Box({{0, 0}, {1000, 0}, {1000, 500}});  // a triangle, to see the mirror
    R.Working = Box.S;
    R.Count = Box.N;
    R.Mode = 0;
    TOutline Out;
    Out.N = Box.N;
    ASSERT_TRUE(R.Step(1500, 0, false, Out.S));
    EXPECT_EQ(R.Mode, 2);
    EXPECT_EQ(Out.Vertices(), (std::vector<P>{{1500, 0}, {1000, 0}, {1000, 500}, {1500, 0}}));
    // The working copy is the mirrored one: the next event scales it without mirroring again.
    ASSERT_TRUE(R.Step(3000, 0, false, Out.S));
    EXPECT_EQ(R.Mode, 2);
    EXPECT_EQ(Out.Vertices(), (std::vector<P>{{3000, 0}, {1000, 0}, {1000, 500}, {3000, 0}}));

    // A corner crossing both axes moves to the opposite corner.
    R.Working = Box.S;
    R.Mode = 7;
    ASSERT_TRUE(R.Step(-1000, -500, false, Out.S));
    EXPECT_EQ(R.Mode, 4);
    EXPECT_EQ(Out.Vertices(), (std::vector<P>{{0, 0}, {-1000, 0}, {-1000, -500}, {0, 0}}));
}

TEST(OutlineResize, AnOutlineWithoutWidthOrHeightOrWithAnArcIsLeftAlone) {
    TOutlineResize R;
    const TOutline Flat({{0, 0}, {1000, 0}, {500, 0}});
    R.Working = Flat.S;
    R.Count = Flat.N;
    R.Mode = 7;
    TPolySegmentArray Out{};
    EXPECT_FALSE(R.Step(2000, 2000, false, Out));
    EXPECT_EQ(Out[1].Vx, 0);

    TOutline Bulge({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    Bulge.MakeArc(2, 1000, 500, 500, 270, 90);
    R.Working = Bulge.S;
    R.Count = Bulge.N;
    EXPECT_FALSE(R.Step(2000, 2000, false, Out));
    EXPECT_EQ(Out[1].Vx, 0);
}

TEST(OutlineEdgeMove, TheFirstAndLastEdgesKeepTheOutlineClosed) {
    TOutline O({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    MoveOutlineEdge(O.S, O.N, 4, -100, 0);  // from vertex 3 to the closing vertex 4
    EXPECT_EQ(O.Vertices(), (std::vector<P>{{-100, 0}, {1000, 0}, {1000, 1000}, {-100, 1000}, {-100, 0}}));
    MoveOutlineEdge(O.S, O.N, 1, 0, -50);
    EXPECT_EQ(O.Vertices(), (std::vector<P>{{-100, -50}, {1000, -50}, {1000, 1000}, {-100, 1000}, {-100, -50}}));
}

TEST(PolyshapePick, VerticesMidpointsAndEdges) {
    TOutline O({{0, 0}, {1001, 0}, {1001, 1000}, {0, 1000}});
    TPolyshapePick Pick = O.PickAt(1001, 1000);
    EXPECT_EQ(Pick.Index, 2);
    EXPECT_FALSE(Pick.Arc || Pick.Line);

    // The midpoint of the bottom edge, halved coordinate by coordinate: 0/2 + 1001/2 = 500.
    Pick = O.PickAt(500, 10);
    EXPECT_EQ(Pick.Index, 1);
    EXPECT_EQ(O.Vertices(), (std::vector<P>{{0, 0}, {500, 0}, {1001, 0}, {1001, 1000}, {0, 1000}, {0, 0}}));

    // On the left edge, away from vertices and midpoints.
    Pick = O.PickAt(10, 200);
    EXPECT_EQ(Pick.Index, 5);
    EXPECT_TRUE(Pick.Line);
    EXPECT_EQ(O.N, 5);
    EXPECT_EQ(O.PickAt(500, 300).Index, -1);
}

TEST(PolyshapePick, ArcsNextToTheDraggedEdgeGetZeroLengthEdges) {
    // Vertex 2 leads into an arc: the pick puts a straight copy of it in front of the arc.
    TOutline O({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    O.MakeArc(3, 500, 1000, 500, 0, 180);
    TPolyshapePick Pick = O.PickAt(1000, 1000);
    EXPECT_EQ(Pick.Index, 2);
    EXPECT_EQ(O.Vertices(), (std::vector<P>{{0, 0}, {1000, 0}, {1000, 1000}, {1000, 1000}, {0, 1000}, {0, 0}}));
    EXPECT_EQ(O.Kinds(), (std::vector<Byte>{0, 0, 0, 1, 0}));

    // The edge before the previous vertex is an arc too: a second copy, and the index follows.
    O.Set({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    O.MakeArc(1, 500, 0, 500, 180, 360);
    O.MakeArc(3, 500, 1000, 500, 0, 180);
    Pick = O.PickAt(1000, 1000);
    EXPECT_EQ(Pick.Index, 3);
    EXPECT_EQ(O.Vertices(),
              (std::vector<P>{{0, 0}, {1000, 0}, {1000, 0}, {1000, 1000}, {1000, 1000}, {0, 1000}, {0, 0}}));
    EXPECT_EQ(O.Kinds(), (std::vector<Byte>{1, 0, 0, 0, 1, 0}));

    // A vertex that ends an arc is not offered: the arc's curve is picked there instead.
    O.Set({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    O.MakeArc(2, 1000, 500, 500, 270, 90);
    Pick = O.PickAt(1000, 1000);
    EXPECT_TRUE(Pick.Arc);
    EXPECT_EQ(Pick.Index, 2);
}

TEST(PolyshapePick, ArcsAtTheClosingVertexAreSeparatedToo) {
    // The closing vertex leads into the first edge's arc: a straight copy goes in front of it.
    TOutline O({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    O.MakeArc(1, 500, 0, 500, 180, 360);
    TPolyshapePick Pick = O.PickAt(0, 0);
    EXPECT_EQ(Pick.Index, 5);
    EXPECT_EQ(O.Vertices(), (std::vector<P>{{0, 0}, {0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}}));
    EXPECT_EQ(O.Kinds(), (std::vector<Byte>{0, 1, 0, 0, 0}));
    MoveOutlineEdge(O.S, O.N, Pick.Index, -100, 0);
    EXPECT_EQ((P{O.S[1].Vx, O.S[1].Vy}), (P{0, 0}));  // the arc still starts where it did

    // The last edge's arc ends on the closing vertex, which a drag of edge 1 moves.
    O.Set({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    O.MakeArc(4, 0, 500, 500, 90, 270);
    Pick = O.PickAt(200, 0);
    EXPECT_TRUE(Pick.Line);
    EXPECT_EQ(Pick.Index, 1);
    EXPECT_EQ(O.Vertices(), (std::vector<P>{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}, {0, 0}}));
    EXPECT_EQ(O.Kinds(), (std::vector<Byte>{0, 0, 0, 1, 0}));
    MoveOutlineEdge(O.S, O.N, 1, 0, -100);
    EXPECT_EQ((P{O.S[4].Vx, O.S[4].Vy}), (P{0, 0}));  // the arc still ends where it did
    EXPECT_EQ((P{O.S[5].Vx, O.S[5].Vy}), (P{0, -100}));
}

TEST(PolyshapePick, AnOutlineWithoutRoomPicksNothingAndIsLeftAlone) {
    // 500 vertices: no midpoint can be inserted.
    std::vector<P> Points;
    for (Coord I = 0; I < MaxOutlineVertices; ++I) Points.push_back({I * 100, (I % 2) * 100});
    TOutline Full(Points);
    const std::vector<P> Before = Full.Vertices();
    EXPECT_EQ(Full.PickAt(50, 50).Index, -1);
    EXPECT_EQ(Full.Vertices(), Before);

    // 499 vertices, a vertex between two arcs: the pick would need two more entries.
    Points.pop_back();
    TOutline Near(Points);
    Near.MakeArc(3, 250, 100, 50, 0, 180);  // leaves vertex 2
    Near.MakeArc(1, 50, 50, 70, 0, 90);  // ends at vertex 1
    const std::vector<P> NearBefore = Near.Vertices();
    EXPECT_EQ(Near.PickAt(200, 0).Index, -1);
    EXPECT_EQ(Near.Vertices(), NearBefore);
    // The polygon vertex chooser refuses an arc between arcs the same way.
    Near.MakeArc(2, 150, 50, 70, 0, 90);
    const TPoint Middle = ArcEdgeMiddle(Near.S, 2);
    EXPECT_EQ(PickOutlinePoint(Near.S, Near.N, [&](Coord X, Coord Y) { return X == Middle.X && Y == Middle.Y; }).Index,
              -1);
    EXPECT_EQ(Near.N, MaxOutlineVertices - 1);
}

TEST(OutlineHandles, TriedCornersFirstInTheirOrder) {
    // A box so small that every handle lies within reach of the centre: the first corner wins.
    auto All = [](Coord, Coord) { return true; };
    EXPECT_EQ(OutlineHandleAt(0, 0, 10, 10, All), 0);
    auto At = [](Coord X, Coord Y) { return [=](Coord HX, Coord HY) { return HX == X && HY == Y; }; };
    struct Case {
        Coord X, Y;
        Byte Mode, Code;
    } Cases[] = {{0, 0, 4, 9},    {0, 2000, 6, 8},   {1000, 0, 5, 8},    {1000, 2000, 7, 9},
                 {0, 1000, 0, 7}, {500, 2000, 1, 6}, {1000, 1000, 2, 7}, {500, 0, 3, 6}};
    for (const Case& C : Cases) {
        const Integer H = OutlineHandleAt(0, 0, 1000, 2000, At(C.X, C.Y));
        ASSERT_GE(H, 0);
        EXPECT_EQ(OutlineHandleMode[H], C.Mode);
        EXPECT_EQ(OutlineHandleHitCode[H], C.Code);
    }
}
