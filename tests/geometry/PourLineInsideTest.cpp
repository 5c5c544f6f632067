#include "geometry/PourLineInside.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace trazelle {
namespace {

// Closed outlines of straight edges with their vertices on a small grid (so that vertices,
// level edges and upright ones lie on the lines again and again, repeated vertices and edges
// turning back included), at two scales: for every point of every level and upright line
// through the grid, the line's answer is PointInPolySegments'.
TEST(PourLineInsideTest, AnswersAsTheOutlinesInsideTestOnEveryLine) {
    std::mt19937 Random(5);
    const auto Uniform = [&Random](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
    int Inside = 0, Outside = 0;
    for (int Round = 0; Round < 400; ++Round) {
        const Coord Scale = Round % 2 == 0 ? 1 : 12347, Offset = Round % 2 == 0 ? 0 : 987654;
        const int N = Uniform(3, 9);
        std::vector<TPolySegment> Segs(static_cast<std::size_t>(N + 1));
        for (int K = 0; K < N; ++K) {
            Segs[static_cast<std::size_t>(K)].Vx = Offset + Scale * Uniform(0, 8);
            Segs[static_cast<std::size_t>(K)].Vy = Offset + Scale * Uniform(0, 8);
        }
        Segs[static_cast<std::size_t>(N)] = Segs[0];
        for (const bool Horizontal : {true, false})
            for (int A = -1; A <= 9; ++A) {
                const Coord At = Offset + Scale * A;
                TPolyLineInside Line;
                Line.Prepare(Segs, N, Horizontal, At);
                for (int B = -1; B <= 9; ++B) {
                    // Points on the grid and between its lines.
                    for (const Coord Step : {Coord{0}, Scale / 2}) {
                        const Coord Along = Offset + Scale * B + Step;
                        const Coord X = Horizontal ? Along : At, Y = Horizontal ? At : Along;
                        bool Answer = false;
                        ASSERT_TRUE(Line.Answer(X, Y, Answer));
                        const bool Want = PointInPolySegments(Segs, N, X, Y);
                        ASSERT_EQ(Answer, Want) << "round " << Round << ", " << (Horizontal ? "Y" : "X") << " = " << At
                                                << ", point " << X << ", " << Y;
                        (Want ? Inside : Outside) += 1;
                    }
                }
            }
    }
    EXPECT_GT(Inside, 10000);
    EXPECT_GT(Outside, 10000);
}

// Outlines of slanted edges at board-sized coordinates: on each line the answer changes only
// where an edge crosses it, a place the test finds by a rounded division. The points next to
// every crossing (and to every vertex) are each asked, on level and upright lines through the
// vertices and between them.
TEST(PourLineInsideTest, AnswersAsTheOutlinesInsideTestNextToEveryCrossing) {
    std::mt19937 Random(11);
    const auto Uniform = [&Random](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
    int Asked = 0;
    for (int Round = 0; Round < 300; ++Round) {
        const int Range = Round % 3 == 0 ? 1000 : Round % 3 == 1 ? 3000000 : 900000000;
        const int N = Uniform(3, 8);
        std::vector<TPolySegment> Segs(static_cast<std::size_t>(N + 1));
        for (int K = 0; K < N; ++K) {
            Segs[static_cast<std::size_t>(K)].Vx = Uniform(-Range, Range);
            Segs[static_cast<std::size_t>(K)].Vy = Uniform(-Range, Range);
        }
        Segs[static_cast<std::size_t>(N)] = Segs[0];
        for (const bool Horizontal : {true, false})
            for (int L = 0; L < 2 * N; ++L) {
                const TPolySegment& V = Segs[static_cast<std::size_t>(L / 2)];
                const Coord At = (Horizontal ? V.Vy : V.Vx) + (L % 2 == 0 ? 0 : Uniform(-Range, Range) / 2);
                TPolyLineInside Line;
                Line.Prepare(Segs, N, Horizontal, At);
                // The places where the answer may change: the crossings with each edge's line
                // and the vertices' coordinates along the line.
                std::vector<double> Places;
                for (int K = 0; K < N; ++K) {
                    const TPolySegment& A = Segs[static_cast<std::size_t>(K)];
                    const TPolySegment& B = Segs[static_cast<std::size_t>(K + 1)];
                    Places.push_back(Horizontal ? A.Vx : A.Vy);
                    const double A1 = Horizontal ? A.Vy : A.Vx, A2 = Horizontal ? B.Vy : B.Vx;
                    const double B1 = Horizontal ? A.Vx : A.Vy, B2 = Horizontal ? B.Vx : B.Vy;
                    if (A1 != A2) Places.push_back(B1 + (At - A1) * (B2 - B1) / (A2 - A1));
                }
                for (const double P : Places)
                    for (int D = -2; D <= 2 && std::fabs(P) < 2.0e9; ++D) {
                        const Coord Along = static_cast<Coord>(std::floor(P)) + D;
                        const Coord X = Horizontal ? Along : At, Y = Horizontal ? At : Along;
                        bool Answer = false;
                        ASSERT_TRUE(Line.Answer(X, Y, Answer));
                        ASSERT_EQ(Answer, PointInPolySegments(Segs, N, X, Y))
                            << "round " << Round << ", " << (Horizontal ? "Y" : "X") << " = " << At << ", point " << X
                            << ", " << Y;
                        ++Asked;
                    }
            }
    }
    EXPECT_GT(Asked, 100000);
}

// Off the prepared line, for an outline with an arc and for a count the test refuses, the line
// answers nothing (the caller asks PointInPolySegments).
TEST(PourLineInsideTest, AnswersNothingOffItsLineOrForOutlinesItCannotTake) {
    std::vector<TPolySegment> Segs(5);
    const Coord Xs[] = {0, 100, 100, 0, 0}, Ys[] = {0, 0, 100, 100, 0};
    for (int K = 0; K < 5; ++K)
        Segs[static_cast<std::size_t>(K)].Vx = Xs[K], Segs[static_cast<std::size_t>(K)].Vy = Ys[K];
    bool Answer = false;
    TPolyLineInside Line;
    Line.Prepare(Segs, 4, true, 50);
    EXPECT_TRUE(Line.Answer(50, 50, Answer));
    EXPECT_TRUE(Answer);
    EXPECT_FALSE(Line.Answer(50, 51, Answer));
    Line.Clear();
    EXPECT_FALSE(Line.Answer(50, 50, Answer));
    Line.Prepare(Segs, 5, true, 50);  // a count beyond the segments
    EXPECT_FALSE(Line.Answer(50, 50, Answer));
    Line.Prepare(Segs, 0, true, 50);
    EXPECT_FALSE(Line.Answer(50, 50, Answer));
    Segs[1].Kind = PolySegmentArc;
    Line.Prepare(Segs, 4, false, 50);
    EXPECT_FALSE(Line.Answer(50, 50, Answer));
}

}  // namespace
}  // namespace trazelle
