// Editing outlines in place: picking vertices, midpoints and arc edges (with what that
// inserts), dragging and deleting vertices, moving and turning arc edges; the board outline
// edited in a view, one modify bracket per pass.
#include "editing/PolygonOutline.h"

#include "ScriptedSteps.h"
#include "editing/OutlineEditUnit.h"
#include "model/board/Sheet.h"
#include "model/robots/Events.h"
#include "setup/preferences/SystemOptions.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using namespace trazelle;

namespace {

using P = TPoint;

// Edge K runs from entry K - 1 to entry K, and its line or arc data sits in entry K - 1. An
// outline of N edges fills entries 0 to N, entry N repeating the position of entry 0.
struct TOutlineTest : ::testing::Test {
    TPolySegmentArray S{};
    Integer N = 0;

    void SetPoints(std::vector<P> Points) {
        // Counted before the first point is appended again, so N is the number of distinct
        // corners: four points give N = 4 and five filled entries. The list must not be empty,
        // since front() is read.
        N = static_cast<Integer>(Points.size());
        Points.push_back(Points.front());
        for (std::size_t I = 0; I < Points.size(); ++I) {
            // Clears arc data left by an earlier shape, as some tests set the square again after
            // using MakeArc.
            S[I] = TPolySegment{};
            S[I].Vx = Points[I].X;
            S[I].Vy = Points[I].Y;
        }
    }
    void SetSquare() { SetPoints({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}); }
    std::vector<P> Vertices() const {
        std::vector<P> V;
        for (Integer I = 0; I <= N; ++I) V.push_back({S[I].Vx, S[I].Vy});
        return V;
    }
    // Edge K (entry K - 1) becomes the arc about (Cx, Cy) from Start to End degrees.
    void MakeArc(Integer K, Coord Cx, Coord Cy, Integer R, double Start, double End) {
        // Only the arc fields are written, so the caller has to pick values whose ends fall on the
        // edge's vertices. For edge 2 of the square, centre (1000, 500), radius 500 and 270 to 90
        // degrees run from (1000, 0) to (1000, 1000).
        TPolySegment& A = S[K - 1];
        A.Kind = PolySegmentArc;
        A.Cx = Cx, A.Cy = Cy, A.R = R, A.StartAngle = Start, A.EndAngle = End;
    }
    TOutlinePick PickAt(Coord X, Coord Y) {
        // The reach is a square of 40 units either way, limits included. S and N are the fixture's
        // own, and a pick may insert entries, so tests check N afterwards.
        return PickOutlinePoint(S, N,
                                [=](Coord VX, Coord VY) { return std::abs(VX - X) <= 40 && std::abs(VY - Y) <= 40; });
    }
};

}  // namespace

TEST_F(TOutlineTest, PicksVerticesThenMidpointsInsertingThere) {
    SetSquare();
    EXPECT_EQ(PickAt(1010, 990).Index, 2);
    EXPECT_EQ(PickAt(0, 0).Index, 4);  // vertex 0 is offered as its closing copy
    // The centre is 500 from each edge midpoint and further from the corners, so nothing is in
    // reach.
    EXPECT_EQ(PickAt(500, 500).Index, -1);
    EXPECT_EQ(N, 4);

    // The pick is 20 units off the midpoint, yet the new vertex lands exactly on (1000, 500). It
    // takes index 2 and the later vertices shift up by one.
    const TOutlinePick Mid = PickAt(1000, 480);
    EXPECT_EQ(Mid.Index, 2);
    EXPECT_FALSE(Mid.Arc);
    EXPECT_EQ(Vertices(), (std::vector<P>{{0, 0}, {1000, 0}, {1000, 500}, {1000, 1000}, {0, 1000}, {0, 0}}));
}

TEST_F(TOutlineTest, AFullOutlineInsertsNothingAtAMidpoint) {
    std::vector<P> Points;
    // The zigzag puts the first edge's midpoint at (50, 50), 50 units from both its ends. With a
    // reach of 40 no vertex answers, so only the midpoint could be picked.
    for (Coord I = 0; I < MaxOutlineVertices; ++I) Points.push_back({I * 100, (I % 2) * 100});
    SetPoints(Points);
    EXPECT_EQ(PickAt(50, 50).Index, -1);
    EXPECT_EQ(N, MaxOutlineVertices);
}

TEST_F(TOutlineTest, VerticesBesideAnArcAreNotOfferedButTheArcIs) {
    SetSquare();
    MakeArc(2, 1000, 500, 500, 270, 90);  // bulging out to the right
    EXPECT_EQ(PickAt(1000, 0).Index, -1);  // vertex 1 leads into the arc
    // The arc is picked at its middle, 500 to the right of its centre. Index is then an edge
    // number counted from 1, as in MakeArc, and N stays 4 because both neighbouring edges are
    // straight.
    const TOutlinePick Arc = PickAt(1500, 500);
    EXPECT_EQ(Arc.Index, 2);
    EXPECT_TRUE(Arc.Arc);
    EXPECT_EQ(N, 4);
}

TEST_F(TOutlineTest, AnArcBetweenTwoArcsGetsZeroLengthEdgesOnBothSides) {
    SetSquare();
    MakeArc(1, 500, 0, 500, 180, 360);
    MakeArc(2, 1000, 500, 500, 270, 90);
    MakeArc(3, 500, 1000, 500, 0, 180);
    const TOutlinePick Pick = PickAt(1500, 500);
    EXPECT_TRUE(Pick.Arc);
    // The zero-length edge put in front moves the picked arc from edge 2 to edge 3; the one behind
    // it brings N from 4 to 6.
    EXPECT_EQ(Pick.Index, 3);
    EXPECT_EQ(N, 6);
    EXPECT_EQ(Vertices(),
              (std::vector<P>{{0, 0}, {1000, 0}, {1000, 0}, {1000, 1000}, {1000, 1000}, {0, 1000}, {0, 0}}));
    const std::vector<Byte> Kinds{S[0].Kind, S[1].Kind, S[2].Kind, S[3].Kind, S[4].Kind};
    EXPECT_EQ(Kinds, (std::vector<Byte>{1, 0, 1, 0, 1}));
    EXPECT_EQ(S[2].Cx, 1000);  // the picked arc, now edge 3
}

TEST_F(TOutlineTest, DraggingTheFirstOrLastVertexKeepsTheOutlineClosed) {
    SetSquare();
    // Index 0 and index N name the same corner, so moving either one must also write the other.
    MoveOutlineVertex(S, N, 0, -50, -60);
    EXPECT_EQ((P{S[4].Vx, S[4].Vy}), (P{-50, -60}));
    MoveOutlineVertex(S, N, 4, 10, 20);
    EXPECT_EQ((P{S[0].Vx, S[0].Vy}), (P{10, 20}));
}

TEST_F(TOutlineTest, DeleteLeavesATriangleAndNothingLess) {
    SetSquare();
    // Passed as a variable because the call may change it, as the closing-vertex case below shows.
    Integer Index = 2;
    EXPECT_TRUE(DeleteOutlineVertex(S, N, Index));
    EXPECT_EQ(Index, 2);  // the drag goes on with the vertex now at that index
    EXPECT_EQ(Vertices(), (std::vector<P>{{0, 0}, {1000, 0}, {0, 1000}, {0, 0}}));
    EXPECT_FALSE(DeleteOutlineVertex(S, N, Index));
    EXPECT_EQ(N, 3);

    // Deleting the closing vertex removes the first one and closes on the next.
    SetSquare();
    Index = 4;
    EXPECT_TRUE(DeleteOutlineVertex(S, N, Index));
    // The old vertex 1 has become entry 0, so the index wraps from 4 to 0 instead of pointing past
    // the shortened outline.
    EXPECT_EQ(Index, 0);
    EXPECT_EQ(Vertices(), (std::vector<P>{{1000, 0}, {1000, 1000}, {0, 1000}, {1000, 0}}));

    // A vertex whose outgoing edge is an arc stays.
    SetSquare();
    MakeArc(2, 1000, 500, 500, 270, 90);
    Index = 1;
    EXPECT_FALSE(DeleteOutlineVertex(S, N, Index));
    EXPECT_EQ(N, 4);
}

TEST_F(TOutlineTest, ArcEdgesMoveAndFourQuarterTurnsBringThemBack) {
    SetSquare();
    MakeArc(1, 500, 0, 500, 180, 360);
    // The last two arguments are an offset, not a target: the centre goes from (500, 0) to (600,
    // 200). Both end vertices follow, as does the closing copy of vertex 0.
    MoveOutlineArc(S, N, 1, 100, 200);
    EXPECT_EQ((P{S[0].Cx, S[0].Cy}), (P{600, 200}));
    EXPECT_EQ(Vertices(), (std::vector<P>{{100, 200}, {1100, 200}, {1000, 1000}, {0, 1000}, {100, 200}}));

    const auto Before = S;
    // A quarter turn counterclockwise about the arc's own centre: vertex 0 lies 500 to the left
    // and ends up 500 below, at (600, -300). The angles gain 90 degrees, and 360 + 90 wraps to 90.
    TurnOutlineArc(S, N, 1, 600, 200);
    EXPECT_EQ((P{S[0].Vx, S[0].Vy}), (P{600, -300}));
    EXPECT_EQ(S[0].StartAngle, 270);
    EXPECT_EQ(S[0].EndAngle, 90);
    EXPECT_EQ((P{S[4].Vx, S[4].Vy}), (P{600, -300}));
    for (int I = 0; I < 3; ++I) TurnOutlineArc(S, N, 1, 600, 200);
    EXPECT_EQ((P{S[0].Vx, S[0].Vy}), (P{Before[0].Vx, Before[0].Vy}));
    EXPECT_EQ((P{S[1].Vx, S[1].Vy}), (P{Before[1].Vx, Before[1].Vy}));
    EXPECT_EQ(S[0].StartAngle, 180);
    // The full turn has to give 360 again, not the equivalent 0.
    EXPECT_EQ(S[0].EndAngle, 360);
}

// ---- The board outline's vertices edited in a view ----------------------------------------------------

namespace {

// Declaring one is enough to receive the events, so each test creates it after the fixture's
// set-up and counts only what its own commands cause.
class TModifyCounter : public TRobot {
public:
    TModifyCounter() : TRobot(1, "Counter") {}
    void OnBeginModify(const TPCBEvent&) override { ++Begins; }
    void OnEndModify(const TPCBEvent&) override { ++Ends; }
    void OnModifyCancelled(const TPCBEvent&) override { ++Cancels; }
    std::array<int, 3> Counts() const { return {Begins, Ends, Cancels}; }
    int Begins = 0, Ends = 0, Cancels = 0;
};

class OutlineVertexTest : public editing_test::StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        GlobalSystemOptions->DoOnlineDRC = false;
        InstallOutlineEditUnit();
        Outline = Board->EnsureBoardOutline();
        // A square of 20 mil about the view's centre.
        const TPoint Corners[] = {{C0 - 10 * Mil, C0 - 10 * Mil},
                                  {C0 + 10 * Mil, C0 - 10 * Mil},
                                  {C0 + 10 * Mil, C0 + 10 * Mil},
                                  {C0 - 10 * Mil, C0 + 10 * Mil}};
        TPolySegmentArray S{};
        // I % 4 makes entry 4 a copy of corner 0, which closes the outline for a count of 4.
        for (int I = 0; I <= 4; ++I) S[I].Vx = Corners[I % 4].X, S[I].Vy = Corners[I % 4].Y;
        Outline->SetSegments(S, 4);
        Start(At(0, 0));
    }
    void TearDown() override {
        ResetOutlineEditUnit();
        StepFixture::TearDown();
    }
    std::vector<TPoint> Vertices() const {
        std::vector<TPoint> V;
        for (Integer I = 0; I <= Outline->SegmentCount; ++I)
            V.push_back({Outline->Segments[I].Vx, Outline->Segments[I].Vy});
        return V;
    }
    TBoardOutline* Outline = nullptr;
};

TEST_F(OutlineVertexTest, DraggedVertexMovesAndEachPassIsOneBracket) {
    TModifyCounter Counter;
    // The steps are queued here and played back once the edit command runs, so they must be
    // scripted before the call.
    ClickAt(At(10 * Mil, 10 * Mil));  // vertex 2
    MoveTo(At(12 * Mil, 12 * Mil));
    ClickAt(At(14 * Mil, 13 * Mil));
    // The script ends: Esc gives the next choice up.
    EditOutlineVertices(Board.get(), View);
    EXPECT_EQ(Vertices(), (std::vector<TPoint>{{C0 - 10 * Mil, C0 - 10 * Mil},
                                               {C0 + 10 * Mil, C0 - 10 * Mil},
                                               {C0 + 14 * Mil, C0 + 13 * Mil},
                                               {C0 - 10 * Mil, C0 + 10 * Mil},
                                               {C0 - 10 * Mil, C0 - 10 * Mil}}));
    // Begins equal ends plus cancels: the finished drag gives a begin and an end, the abandoned
    // choice a begin and a cancel.
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{2, 1, 1}));
}

TEST_F(OutlineVertexTest, CancelledDragOfAMidpointLeavesTheOutlineAsItWas) {
    const std::vector<TPoint> Before = Vertices();
    TModifyCounter Counter;
    ClickAt(At(10 * Mil, 0));  // the middle of the right edge: a vertex is put there
    MoveTo(At(14 * Mil, 2 * Mil));
    Press(platform::VK_ESCAPE);  // the drag is given up
    Press(platform::VK_ESCAPE);  // and the choice
    EditOutlineVertices(Board.get(), View);
    // The vertex inserted by the pick has to vanish along with the drag, so the whole list is
    // compared, not just the positions of the corners.
    EXPECT_EQ(Vertices(), Before);
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{2, 0, 2}));
}

}  // namespace

namespace {

TEST_F(OutlineVertexTest, RedefiningDrawsTheOutlineAnewAndACancelKeepsTheOldOne) {
    const std::vector<TPoint> Before = Vertices();
    TModifyCounter Counter;
    Press(platform::VK_ESCAPE);  // the start point given up
    RedefineOutline(Board.get(), View);
    EXPECT_EQ(Vertices(), Before);
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 0, 1}));

    MoveTo(At(-15 * Mil, -12 * Mil));
    ClickAt(At(-10 * Mil, -5 * Mil));  // the start point
    ClickAt(At(12 * Mil, -5 * Mil));
    ClickAt(At(12 * Mil, 8 * Mil));
    ClickAt(At(-10 * Mil, 8 * Mil));
    ClickAt(At(-10 * Mil, -5 * Mil));  // onto the first vertex: closed
    RedefineOutline(Board.get(), View);
    EXPECT_EQ(Vertices(), (std::vector<TPoint>{{C0 - 10 * Mil, C0 - 5 * Mil},
                                               {C0 + 12 * Mil, C0 - 5 * Mil},
                                               {C0 + 12 * Mil, C0 + 8 * Mil},
                                               {C0 - 10 * Mil, C0 + 8 * Mil},
                                               {C0 - 10 * Mil, C0 - 5 * Mil}}));
    // The counter runs on from the cancelled attempt: {1, 0, 1} plus one begin and one end.
    // Drawing all the legs is a single bracket.
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{2, 1, 1}));
}

}  // namespace
