#include "geometry/plane/PolyBool.h"

#include "geometry/BoolOperator.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

using namespace trazelle;

namespace {

struct TV {
    Coord X, Y;
};

// A closed outline of lines through the points.
std::vector<TPolySegment> LineOutline(const std::vector<TV>& Pts) {
    std::vector<TPolySegment> S(Pts.size() + 1);
    for (std::size_t K = 0; K <= Pts.size(); ++K) {
        S[K].Vx = Pts[K % Pts.size()].X;
        S[K].Vy = Pts[K % Pts.size()].Y;
    }
    return S;
}

std::vector<TPolySegment> Rect(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    return LineOutline({{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}});
}

// A full circle as one arc record from 0 to 360 degrees.
std::vector<TPolySegment> Circle(Coord CX, Coord CY, Coord R) {
    std::vector<TPolySegment> S(2);
    S[0] = {PolySegmentArc, CX + R, CY, CX, CY, R, 0, 360};
    S[1].Vx = CX + R;
    S[1].Vy = CY;
    return S;
}

TComplexPoly Area(std::initializer_list<std::vector<TPolySegment>> Outlines) {
    TComplexPoly P;
    for (const auto& O : Outlines) P.AddContour(O, static_cast<Integer>(O.size()) - 1);
    return P;
}

TPolygonContourList Combine(const TComplexPoly& A, const TComplexPoly& B, TBoolOperation Op) {
    TPolygonContourList L;
    PolygonBoolean(A, B, Op, L);
    return L;
}

// Even-odd membership of a point in the result.
bool InResult(const TPolygonContourList& L, Integer X, Integer Y) {
    bool In = false;
    for (const auto& C : L)
        if (PointInPolySegments(C->Segments, C->Count, X, Y)) In = !In;
    return In;
}

bool HasArc(const TPolygonContourList& L) {
    for (const auto& C : L)
        for (Integer K = 0; K < C->Count; ++K)
            if (C->Segments[K].Kind == PolySegmentArc) return true;
    return false;
}

Integer VertexCount(const TPolygonContourList& L) {
    Integer N = 0;
    for (const auto& C : L) N += C->Count;
    return N;
}

constexpr double Unit = 10000.0;  // one mil

}  // namespace

// Two 2x2 mil squares overlapping by a quarter of their area.
TEST(PolyBool, OverlappingSquares) {
    const auto A = Area({Rect(0, 0, 20000, 20000)});
    const auto B = Area({Rect(10000, 10000, 30000, 30000)});
    struct {
        TBoolOperation Op;
        double AreaMils;
        std::size_t Contours;
        Integer Vertices;
    } Cases[] = {{boUnion, 7, 1, 8}, {boIntersection, 1, 1, 4}, {boDifference, 3, 1, 6}, {boXor, 6, 2, 12}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Op);
        const auto L = Combine(A, B, C.Op);
        EXPECT_EQ(L.size(), C.Contours);
        EXPECT_EQ(VertexCount(L), C.Vertices);
        EXPECT_DOUBLE_EQ(ContourListArea(L), C.AreaMils * Unit * Unit);
        for (const auto& Contour : L) EXPECT_GT(ContourArea(Contour->Segments, Contour->Count), 0);
    }
}

// Disjoint, identical, nested, sharing an edge, touching at a vertex.
TEST(PolyBool, DegenerateInputs) {
    const auto Big = Area({Rect(0, 0, 40000, 40000)});
    const auto Small = Area({Rect(10000, 10000, 20000, 20000)});
    const auto Far = Area({Rect(50000, 0, 60000, 10000)});
    const auto Right = Area({Rect(40000, 0, 60000, 40000)});  // shares the edge x = 40000
    const auto Partial = Area({Rect(40000, 10000, 50000, 20000)});  // shares part of it
    const auto Corner = Area({Rect(40000, 40000, 50000, 50000)});  // touches at one vertex
    const double U2 = Unit * Unit;
    struct {
        const char* Name;
        const TComplexPoly* A;
        const TComplexPoly* B;
        TBoolOperation Op;
        double AreaMils;
        std::size_t Contours;
    } Cases[] = {
        {"disjoint union", &Big, &Far, boUnion, 17, 2},
        {"disjoint intersection", &Big, &Far, boIntersection, 0, 0},
        {"disjoint difference", &Big, &Far, boDifference, 16, 1},
        {"identical union", &Big, &Big, boUnion, 16, 1},
        {"identical intersection", &Big, &Big, boIntersection, 16, 1},
        {"identical difference", &Big, &Big, boDifference, 0, 0},
        {"identical xor", &Big, &Big, boXor, 0, 0},
        {"inside union", &Big, &Small, boUnion, 16, 1},
        {"inside intersection", &Big, &Small, boIntersection, 1, 1},
        {"inside difference", &Big, &Small, boDifference, 15, 2},
        {"outside minus inside", &Small, &Big, boDifference, 0, 0},
        {"shared edge union", &Big, &Right, boUnion, 24, 1},
        {"shared edge intersection", &Big, &Right, boIntersection, 0, 0},
        {"shared edge xor", &Big, &Right, boXor, 24, 1},
        {"partly shared union", &Big, &Partial, boUnion, 17, 1},
        {"partly shared difference", &Big, &Partial, boDifference, 16, 1},
        {"corner union", &Big, &Corner, boUnion, 17, 2},
        {"corner intersection", &Big, &Corner, boIntersection, 0, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const auto L = Combine(*C.A, *C.B, C.Op);
        EXPECT_EQ(L.size(), C.Contours);
        EXPECT_DOUBLE_EQ(ContourListArea(L), C.AreaMils * U2);
    }
    // The union of two rectangles sharing an edge is one rectangle: the shared edge and the
    // collinear joints are gone.
    EXPECT_EQ(VertexCount(Combine(Big, Right, boUnion)), 4);
    // The hole comes out clockwise.
    const auto Holed = Combine(Big, Small, boDifference);
    ASSERT_EQ(Holed.size(), 2u);
    EXPECT_LT(
        std::min(ContourArea(Holed[0]->Segments, Holed[0]->Count), ContourArea(Holed[1]->Segments, Holed[1]->Count)),
        0);
}

// ---- The exact oracle: unions of grid cells ----

namespace {

using TCellSet = std::set<std::pair<int, int>>;

// The boundary of a set of cells as outlines with the set on their left (outer boundaries
// counter-clockwise, holes clockwise); regions touching at a corner stay separate.
TComplexPoly CellsToArea(const TCellSet& Cells, Coord Size, Coord Offset) {
    struct TE {
        int X1, Y1, X2, Y2;
        bool Used = false;
    };
    std::vector<TE> Edges;
    std::multimap<std::pair<int, int>, std::size_t> From;
    auto In = [&](int X, int Y) { return Cells.count({X, Y}) > 0; };
    for (const auto& [X, Y] : Cells) {
        if (!In(X, Y - 1)) Edges.push_back({X, Y, X + 1, Y});
        if (!In(X + 1, Y)) Edges.push_back({X + 1, Y, X + 1, Y + 1});
        if (!In(X, Y + 1)) Edges.push_back({X + 1, Y + 1, X, Y + 1});
        if (!In(X - 1, Y)) Edges.push_back({X, Y + 1, X, Y});
    }
    for (std::size_t K = 0; K < Edges.size(); ++K) From.insert({{Edges[K].X1, Edges[K].Y1}, K});
    TComplexPoly P;
    for (std::size_t S = 0; S < Edges.size(); ++S) {
        if (Edges[S].Used) continue;
        std::vector<TV> Pts;
        std::size_t K = S;
        while (!Edges[K].Used) {
            TE& E = Edges[K];
            E.Used = true;
            Pts.push_back({Offset + E.X1 * Size, Offset + E.Y1 * Size});
            const int DX = E.X2 - E.X1, DY = E.Y2 - E.Y1;
            // At a corner shared by two regions, turn right to stay in this region.
            std::size_t Next = K;
            int Best = 99;
            auto [Lo, Hi] = From.equal_range({E.X2, E.Y2});
            for (auto It = Lo; It != Hi; ++It) {
                const TE& N = Edges[It->second];
                const int NX = N.X2 - N.X1, NY = N.Y2 - N.Y1;
                const int Turn = DX * NY - DY * NX;  // 1 left, -1 right, 0 straight
                const int Rank = Turn < 0 ? 0 : Turn == 0 ? 1 : 2;
                if (!N.Used && Rank < Best) {
                    Best = Rank;
                    Next = It->second;
                }
            }
            if (Next == K) break;
            K = Next;
        }
        const auto O = LineOutline(Pts);
        P.AddContour(O, static_cast<Integer>(O.size()) - 1);
    }
    return P;
}

// Blocks of Scale x Scale fine cells at positions Offset + Scale * i of a random coarse set.
TCellSet RandomBlocks(std::mt19937& Rng, int N, int Scale, int Offset, double Density) {
    std::bernoulli_distribution Take(Density);
    TCellSet S;
    for (int X = 0; X < N; ++X)
        for (int Y = 0; Y < N; ++Y)
            if (Take(Rng))
                for (int I = 0; I < Scale; ++I)
                    for (int J = 0; J < Scale; ++J) S.insert({Offset + X * Scale + I, Offset + Y * Scale + J});
    return S;
}

// Every operation of two cell sets against the cell-by-cell answer: each cell's centre is
// in the result exactly when the operation holds for the cell, and the area is the count of
// such cells.
void CheckCells(const TCellSet& SA, const TCellSet& SB) {
    constexpr Coord Cell = 5000;  // fine cell edge
    const auto A = CellsToArea(SA, Cell, 0);
    const auto B = CellsToArea(SB, Cell, 0);
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    for (const TCellSet* S : {&SA, &SB}) {
        for (const auto& [X, Y] : *S) {
            X1 = std::min(X1, X - 1);
            Y1 = std::min(Y1, Y - 1);
            X2 = std::max(X2, X + 1);
            Y2 = std::max(Y2, Y + 1);
        }
    }
    for (const TBoolOperation Op : {boUnion, boIntersection, boDifference, boXor}) {
        SCOPED_TRACE(Op);
        const auto L = Combine(A, B, Op);
        long Expected = 0;
        bool Mismatch = false;
        for (int X = X1; X <= X2 && !Mismatch; ++X) {
            for (int Y = Y1; Y <= Y2; ++Y) {
                const bool InA = SA.count({X, Y}) > 0, InB = SB.count({X, Y}) > 0;
                const bool Want = Op == boUnion          ? InA || InB
                                  : Op == boIntersection ? InA && InB
                                  : Op == boDifference   ? InA && !InB
                                                         : InA != InB;
                Expected += Want;
                const bool Got = InResult(L, X * Cell + Cell / 2, Y * Cell + Cell / 2);
                if (Got != Want) {
                    ADD_FAILURE() << "cell " << X << "," << Y << " expected " << Want;
                    Mismatch = true;
                    break;
                }
            }
        }
        EXPECT_DOUBLE_EQ(ContourListArea(L), static_cast<double>(Expected) * Cell * Cell);
    }
}

// Two random block sets of N x N coarse positions, the second on the same blocks or half a
// block off.
void CheckGridOracle(int N, std::initializer_list<unsigned> Seeds) {
    for (const unsigned Seed : Seeds) {
        for (const int Shift : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "n " << N << " seed " << Seed << " shift " << Shift);
            std::mt19937 Rng(Seed);
            const double Density = 0.35 + 0.1 * (Seed % 4);
            const TCellSet SA = RandomBlocks(Rng, N, 2, 0, Density);
            const TCellSet SB = RandomBlocks(Rng, N, 2, Shift, Density);
            CheckCells(SA, SB);
        }
    }
}

// The cells (X, Y) of a set mirrored in the diagonal and moved by Shift in both directions.
TCellSet Turned(const TCellSet& S, int Shift) {
    TCellSet T;
    for (const auto& [X, Y] : S) T.insert({Y + Shift, X + Shift});
    return T;
}

// Fills the rectangle of cells X1..X2-1 x Y1..Y2-1.
void AddCells(TCellSet& S, int X1, int Y1, int X2, int Y2) {
    for (int X = X1; X < X2; ++X)
        for (int Y = Y1; Y < Y2; ++Y) S.insert({X, Y});
}

}  // namespace

TEST(PolyBool, GridOracle) { CheckGridOracle(10, {1u, 2u, 3u, 17u, 99u, 2024u, 31337u, 4242u}); }

// Hundreds of outlines, many of them holes and many touching at corners: the inside tests
// and the tracing work over grids of many cells here.
TEST(PolyBool, GridOracleManyOutlines) { CheckGridOracle(24, {5u}); }

// Many separate outlines over few rows of cells in the engine's grids (single cells two apart
// both ways), against the same cells, or moved to touch them at their corners or to share
// their sides.
TEST(PolyBool, GridOracleManySeparateOutlines) {
    TCellSet Cells;
    for (int X = 0; X < 24; X += 2)
        for (int Y = 0; Y < 24; Y += 2) Cells.insert({X, Y});
    for (const auto& [DX, DY] : {std::pair{0, 0}, {1, 1}, {1, 0}}) {
        SCOPED_TRACE(testing::Message() << "moved " << DX << "," << DY);
        TCellSet Moved;
        for (const auto& [X, Y] : Cells) Moved.insert({X + DX, Y + DY});
        CheckCells(Cells, Moved);
    }
}

// Boundaries crossing many times: two combs a quarter turn apart, every tooth crossing every
// tooth (on the other's cell corners, or half a cell off, or with the teeth sharing edges),
// and hatch tracks over a pour with holes, the tracks running through the holes and past the
// pour's sides.
TEST(PolyBool, GridOracleCrossingBoundaries) {
    for (const int Width : {1, 2}) {
        TCellSet Comb;
        const int Teeth = 8, Pitch = 2 * Width;
        AddCells(Comb, 0, 0, Teeth * Pitch + 2, 2);
        for (int K = 0; K < Teeth; ++K) AddCells(Comb, 2 + K * Pitch, 2, 2 + K * Pitch + Width, Teeth * Pitch + 2);
        for (const int Shift : {0, 1, Width + 1}) {
            SCOPED_TRACE(testing::Message() << "comb width " << Width << " shift " << Shift);
            CheckCells(Comb, Turned(Comb, Shift));
        }
    }
    TCellSet Pour, Tracks;
    AddCells(Pour, 0, 0, 30, 30);
    for (int I = 0; I < 3; ++I)
        for (int J = 0; J < 3; ++J) {
            for (int X = 3 + 10 * I; X < 7 + 10 * I; ++X)
                for (int Y = 3 + 10 * J; Y < 7 + 10 * J; ++Y) Pour.erase({X, Y});
        }
    for (int K = -1; K < 31; K += 2) AddCells(Tracks, -2, K, 32, K + 1);
    CheckCells(Pour, Tracks);
    CheckCells(Pour, Turned(Tracks, 0));
}

// Two grids of round shapes half a pitch apart, each shape overlapping the four nearest of the
// other area: as arcs and flattened. The answer at sample points away from the boundaries
// follows from the inputs, and the areas of the operations agree with each other (union plus
// intersection is both areas, difference and xor follow).
TEST(PolyBool, OverlappingRoundGrids) {
    constexpr Coord Pitch = 100000, R = 40000;
    constexpr int Side = 4;
    for (const bool Flat : {false, true}) {
        SCOPED_TRACE(Flat ? "flattened" : "arcs");
        auto Round = [&](Coord CX, Coord CY) {
            if (!Flat) return Circle(CX, CY, R);
            std::vector<TV> Pts;
            for (int K = 0; K < 24; ++K) {
                const double A = 2 * std::numbers::pi * K / 24 + 0.1;
                Pts.push_back({CX + static_cast<Coord>(std::lround(R * std::cos(A))),
                               CY + static_cast<Coord>(std::lround(R * std::sin(A)))});
            }
            return LineOutline(Pts);
        };
        TComplexPoly A, B;
        std::vector<std::vector<TPolySegment>> RA, RB;
        for (int I = 0; I < Side; ++I)
            for (int J = 0; J < Side; ++J) {
                RA.push_back(Round(I * Pitch, J * Pitch));
                RB.push_back(Round(I * Pitch + Pitch / 2, J * Pitch + Pitch / 2));
            }
        for (const auto& O : RA) A.AddContour(O, static_cast<Integer>(O.size()) - 1);
        for (const auto& O : RB) B.AddContour(O, static_cast<Integer>(O.size()) - 1);
        // Only the shape about the nearest centre of a grid can hold a point.
        auto InList = [](const std::vector<std::vector<TPolySegment>>& L, Coord Off, Coord X, Coord Y) {
            const long I = std::lround(double(X - Off) / Pitch), J = std::lround(double(Y - Off) / Pitch);
            if (I < 0 || J < 0 || I >= Side || J >= Side) return false;
            const auto& O = L[static_cast<std::size_t>(I * Side + J)];
            return PointInPolySegments(O, static_cast<Integer>(O.size()) - 1, X, Y);
        };
        double Areas[5] = {};
        Integer CutVertices = 0;
        for (const TBoolOperation Op : {boUnion, boIntersection, boDifference, boXor}) {
            SCOPED_TRACE(Op);
            const auto L = Combine(A, B, Op);
            Areas[Op] = ContourListArea(L);
            if (Op == boIntersection) CutVertices = VertexCount(L);
            // Points on a fine grid not lying on either area's boundary (the centres are whole
            // multiples of a half pitch; the sample step shares no factor with it).
            int Wrong = 0;
            for (Coord X = -Pitch / 2; X < Side * Pitch; X += 12007)
                for (Coord Y = -Pitch / 2; Y < Side * Pitch; Y += 12007) {
                    const bool InA = InList(RA, 0, X, Y), InB = InList(RB, Pitch / 2, X, Y);
                    const bool Want = Op == boUnion          ? InA || InB
                                      : Op == boIntersection ? InA && InB
                                      : Op == boDifference   ? InA && !InB
                                                             : InA != InB;
                    Wrong += InResult(L, X, Y) != Want;
                }
            EXPECT_EQ(Wrong, 0);
        }
        // Cut points are rounded to whole units: each moves the area of the edge it cuts by
        // less than the edge's length.
        const double Tol = static_cast<double>(CutVertices) * R;
        EXPECT_NEAR(Areas[boUnion] + Areas[boIntersection],
                    ContourListArea(Combine(A, A, boUnion)) + ContourListArea(Combine(B, B, boUnion)), Tol);
        EXPECT_NEAR(Areas[boUnion] - Areas[boIntersection], Areas[boXor], Tol);
        EXPECT_NEAR(Areas[boDifference], Areas[boUnion] - ContourListArea(Combine(B, B, boUnion)), Tol);
        EXPECT_GT(Areas[boIntersection], 0);
    }
}

// ---- Arcs ----

TEST(PolyBool, CircleAndSquare) {
    // The square's edges meet the circle at integer points (R, 0) and (0, R).
    const Coord R = 100000;
    const auto C = Area({Circle(0, 0, R)});
    const auto S = Area({Rect(0, 0, 2 * R, 2 * R)});
    const double Pi = std::numbers::pi, R2 = double(R) * R;
    // An outline of one full-circle arc is the whole disc, measured exactly.
    EXPECT_NEAR(ContourArea(Circle(0, 0, R), 1), Pi * R2, 1);
    EXPECT_NEAR(ContourArea(Circle(-3 * R, 7 * R, 3), 1), Pi * 9, 1e-9);
    struct {
        TBoolOperation Op;
        double Expected;
    } Cases[] = {{boUnion, Pi * R2 * 0.75 + 4 * R2},
                 {boIntersection, Pi * R2 / 4},
                 {boDifference, Pi * R2 * 0.75},
                 {boXor, Pi * R2 * 0.5 + 4 * R2}};
    for (const auto& K : Cases) {
        SCOPED_TRACE(K.Op);
        const auto L = Combine(C, S, K.Op);
        ASSERT_FALSE(L.empty());
        EXPECT_TRUE(HasArc(L));
        EXPECT_NEAR(ContourListArea(L), K.Expected, VertexCount(L));
    }
}

TEST(PolyBool, TwoCircles) {
    // Radius 5 r at (-3 r, 0) and (3 r, 0): the circles meet at (0, +-4 r).
    const Coord U = 20000, R = 5 * U;
    const auto A = Area({Circle(-3 * U, 0, R)});
    const auto B = Area({Circle(3 * U, 0, R)});
    const double Rd = R, D = 6.0 * U;
    const double Lens = 2 * Rd * Rd * std::acos(D / (2 * Rd)) - D / 2 * std::sqrt(4 * Rd * Rd - D * D);
    const double Disc = std::numbers::pi * Rd * Rd;
    struct {
        TBoolOperation Op;
        double Expected;
        std::size_t Contours;
    } Cases[] = {{boUnion, 2 * Disc - Lens, 1},
                 {boIntersection, Lens, 1},
                 {boDifference, Disc - Lens, 1},
                 {boXor, 2 * (Disc - Lens), 2}};
    for (const auto& K : Cases) {
        SCOPED_TRACE(K.Op);
        const auto L = Combine(A, B, K.Op);
        EXPECT_EQ(L.size(), K.Contours);
        for (const auto& C : L)
            for (Integer I = 0; I < C->Count; ++I) EXPECT_EQ(C->Segments[I].Kind, PolySegmentArc);
        EXPECT_NEAR(ContourListArea(L), K.Expected, VertexCount(L));
    }
    // The lens's points on the axis lie inside, the far sides outside.
    const auto Lens2 = Combine(A, B, boIntersection);
    EXPECT_TRUE(InResult(Lens2, 0, 0));
    EXPECT_FALSE(InResult(Lens2, -3 * U, 0));
}

// Coordinates near the ends of the range: a square and a diamond whose crossings need more
// than 64 bits to place (a = 2^30) or not (a = 2^10), and a circle whose box spans nearly the
// whole range, so that the result edges' ends are found by hashed rather than packed points
// (the radius past 2^31 - 97), against a square on its quarter.
TEST(PolyBool, LargeCoordinates) {
    // (Steps just below 2^31, where the cross products are still worked out in 64 bits, and
    // at 2^31.)
    for (const Coord A : {Coord{1} << 10, (Coord{1} << 30) - 2, Coord{1} << 30}) {
        SCOPED_TRACE(A);
        const Coord D = A + A / 2;
        const auto Square = Area({Rect(-A, -A, A, A)});
        const auto Diamond = Area({LineOutline({{D, 0}, {0, D}, {-D, 0}, {0, -D}})});
        const double Sq = 4.0 * A * A, Di = 2.0 * D * D, Both = Sq - 0.5 * A * A;
        struct {
            TBoolOperation Op;
            double Expected;
            std::size_t Contours;
        } Cases[] = {{boUnion, Sq + Di - Both, 1},
                     {boIntersection, Both, 1},
                     {boDifference, Sq - Both, 4},
                     {boXor, Sq + Di - 2 * Both, 8}};
        for (const auto& K : Cases) {
            SCOPED_TRACE(K.Op);
            const auto L = Combine(Square, Diamond, K.Op);
            EXPECT_EQ(L.size(), K.Contours);
            EXPECT_DOUBLE_EQ(ContourListArea(L), K.Expected);
        }
    }
    const double Pi = std::numbers::pi;
    for (const Coord R : {Coord{2147483000}, Coord{2147483620}}) {
        SCOPED_TRACE(R);
        const auto C = Area({Circle(0, 0, R)});
        const auto S = Area({Rect(0, 0, R, R)});
        const double R2 = double(R) * R;
        struct {
            TBoolOperation Op;
            double Expected;
        } Cases[] = {{boUnion, Pi * R2 * 0.75 + R2},
                     {boIntersection, Pi * R2 / 4},
                     {boDifference, Pi * R2 * 0.75},
                     {boXor, Pi * R2 * 0.5 + R2}};
        for (const auto& K : Cases) {
            SCOPED_TRACE(K.Op);
            const auto L = Combine(C, S, K.Op);
            ASSERT_EQ(L.size(), 1u);
            EXPECT_TRUE(HasArc(L));
            EXPECT_NEAR(ContourListArea(L), K.Expected, 1e-9 * R2);
        }
    }
}

// Two triangles whose slanted edges cross at points half a unit off the grid both ways: the
// crossing points round half up (towards plus infinity), whichever way the edges run, for short
// edges, for edges long enough that the crossing needs more than 64 bits to work out, and for
// edges spanning nearly the whole coordinate range (the divisor, 6 M^2, past 2^62).
TEST(PolyBool, CrossingPointsRoundHalvesUp) {
    const Coord Big = (Coord{1} << 28) + 1, Huge = (Coord{1} << 30) - 1;
    const struct {
        Coord O, M;  // offset and (odd) scale
    } Cases[] = {{0, 5}, {-1000, 3}, {0, Big}, {-(Coord{1} << 29), Big}, {-2147483647, Huge}};
    for (const auto& K : Cases) {
        SCOPED_TRACE(K.M);
        const Coord O = K.O, M = K.M;
        // (Worked out in 64 bits: 3 M and 4 M of the largest case pass the 32-bit range.)
        const auto At = [O, M](long long Num, long long Den) {
            return static_cast<Coord>(O + (Num * M + Den - 1) / Den);
        };
        const auto A = Area({LineOutline({{O, O}, {At(3, 1), At(1, 1)}, {O, At(4, 1)}})});
        const auto B = Area({LineOutline({{O, At(1, 1)}, {At(3, 1), O}, {At(3, 1), At(4, 1)}})});
        const auto L = Combine(A, B, boIntersection);
        ASSERT_EQ(L.size(), 1u);
        std::vector<std::pair<Coord, Coord>> Got;
        for (Integer V = 0; V < L[0]->Count; ++V) Got.push_back({L[0]->Segments[V].Vx, L[0]->Segments[V].Vy});
        std::sort(Got.begin(), Got.end());
        // (1.5 M, 0.5 M) and (1.5 M, 2.5 M) rounded up, beside the vertices (0, M) and (3 M, M).
        const std::vector<std::pair<Coord, Coord>> Expected = {
            {O, At(1, 1)}, {At(3, 2), At(1, 2)}, {At(3, 2), At(5, 2)}, {At(3, 1), At(1, 1)}};
        EXPECT_EQ(Got, Expected);
    }
}

// An arc passing 0 degrees (300 to 60) with a chord: a D shape, kept whole by a union with a
// disjoint square and cut cleanly by a square across its arc.
TEST(PolyBool, ArcPassingZero) {
    const Coord R = 100000;
    const double H = R * std::sqrt(3.0) / 2;
    const Coord Hy = static_cast<Coord>(std::lround(H));
    std::vector<TPolySegment> D(3);
    D[0] = {PolySegmentArc, R / 2, -Hy, 0, 0, R, 300, 60};
    D[1].Vx = R / 2;
    D[1].Vy = Hy;
    D[2] = D[0];
    D[2].Kind = PolySegmentLine;
    TComplexPoly Shape;
    Shape.AddContour(D, 2);
    const double Expected = ContourArea(D, 2);
    EXPECT_NEAR(Expected, double(R) * R / 2 * (std::numbers::pi / 3 * 2 - std::sin(std::numbers::pi / 3 * 2)), 1e6);
    const auto U = Combine(Shape, Area({Rect(-3 * R, 0, -2 * R, R)}), boUnion);
    EXPECT_NEAR(ContourListArea(U), Expected + double(R) * R, 4);
    EXPECT_TRUE(HasArc(U));
    // The X axis halves the D.
    const auto Half = Combine(Shape, Area({Rect(0, 0, 2 * R, 2 * R)}), boIntersection);
    ASSERT_EQ(Half.size(), 1u);
    EXPECT_NEAR(ContourListArea(Half), Expected / 2, 1e3);
}

// ---- Large results and errors ----

TEST(PolyBool, ResultsLongerThanAStoredOutline) {
    // A comb of 300 teeth over a bar: its union has more than 1000 vertices, all kept.
    std::vector<TV> Comb;
    const int Teeth = 300;
    for (int K = 0; K < Teeth; ++K) {
        Comb.push_back({K * 20000, 0});
        Comb.push_back({K * 20000 + 10000, 0});
        Comb.push_back({K * 20000 + 10000, 50000});
        Comb.push_back({K * 20000 + 20000, 50000});
    }
    Comb.back().X -= 10000;
    Comb.push_back({Teeth * 20000 - 10000, 100000});
    Comb.push_back({0, 100000});
    const auto A = Area({LineOutline(Comb)});
    const auto Bar = Area({Rect(-10000, 90000, Teeth * 20000, 200000)});
    const auto L = Combine(A, Bar, boDifference);
    ASSERT_EQ(L.size(), 1u);
    EXPECT_GT(L[0]->Count, 1000);
    EXPECT_DOUBLE_EQ(ContourListArea(L),
                     ContourArea(LineOutline(Comb), Integer(Comb.size())) - double(Teeth * 20000 - 10000) * 10000);
}

TEST(PolyBool, ManyResultsComeInOrderOfTheirLowestVertex) {
    // Hundreds of separate squares on both sides of the origin, the two areas alternating
    // like a chessboard, each square turned a little so that its lowest vertex is a corner
    // of its own: the results come ordered by that vertex, X first, then Y.
    TComplexPoly A, B;
    std::vector<std::pair<Coord, Coord>> All, OfA;
    for (int I = -12; I < 12; ++I) {
        for (int J = -12; J < 12; ++J) {
            const Coord X = I * 3000 + (J & 3) * 7, Y = J * 3000;
            const auto Square = LineOutline({{X, Y + 5}, {X + 1000, Y}, {X + 1005, Y + 1000}, {X + 5, Y + 1005}});
            const bool InA = (I + J) % 2 == 0;
            (InA ? A : B).AddContour(Square, 4);
            All.push_back({X, Y + 5});
            if (InA) OfA.push_back({X, Y + 5});
        }
    }
    std::sort(All.begin(), All.end());
    std::sort(OfA.begin(), OfA.end());
    for (const TBoolOperation Op : {boUnion, boXor, boDifference}) {
        SCOPED_TRACE(Op);
        const auto L = Combine(A, B, Op);
        std::vector<std::pair<Coord, Coord>> Got;
        for (const auto& C : L) Got.push_back({C->Segments[0].Vx, C->Segments[0].Vy});
        EXPECT_EQ(Got, Op == boDifference ? OfA : All);
    }
    // The results go after the outlines that the list holds already, which stay as they were.
    TPolygonContourList L;
    L.push_back(std::make_unique<TPolygonContour>());
    L.front()->Count = 7;
    EXPECT_EQ(PolygonBoolean(A, B, boUnion, L), Integer(All.size()));
    ASSERT_EQ(L.size(), All.size() + 1);
    EXPECT_EQ(L.front()->Count, 7);
    std::vector<std::pair<Coord, Coord>> Got;
    for (std::size_t K = 1; K < L.size(); ++K) Got.push_back({L[K]->Segments[0].Vx, L[K]->Segments[0].Vy});
    EXPECT_EQ(Got, All);
}

TEST(PolyBool, ResultsSharingALowestVertexComeInTheOrderMade) {
    // Hundreds of pairs of triangles, one of each area, touching at their common leftmost
    // vertex: the union keeps them as two outlines starting at the same vertex, and the one
    // of the first area (made first) comes first.
    TComplexPoly A, B;
    std::vector<std::pair<Coord, Coord>> Lowest;
    for (int I = 0; I < 12; ++I) {
        for (int J = 0; J < 12; ++J) {
            const Coord X = I * 5000 - 30000, Y = J * 5000 - 30000;
            A.AddContour(LineOutline({{X, Y}, {X + 2000, Y + 1000}, {X + 1000, Y + 2000}}), 3);
            B.AddContour(LineOutline({{X, Y}, {X + 1000, Y - 2000}, {X + 2000, Y - 1000}}), 3);
            Lowest.push_back({X, Y});
        }
    }
    std::sort(Lowest.begin(), Lowest.end());
    const auto L = Combine(A, B, boUnion);
    ASSERT_EQ(L.size(), 2 * Lowest.size());
    for (std::size_t K = 0; K < Lowest.size(); ++K) {
        SCOPED_TRACE(K);
        const TPolygonContour& First = *L[2 * K];
        const TPolygonContour& Second = *L[2 * K + 1];
        EXPECT_EQ(std::make_pair(First.Segments[0].Vx, First.Segments[0].Vy), Lowest[K]);
        EXPECT_EQ(std::make_pair(Second.Segments[0].Vx, Second.Segments[0].Vy), Lowest[K]);
        // The first area's triangle lies above its lowest vertex, the second's below.
        EXPECT_GT(ContourArea(First.Segments, First.Count), 0);
        EXPECT_GT(First.Segments[1].Vy + First.Segments[2].Vy, 2 * Lowest[K].second);
        EXPECT_LT(Second.Segments[1].Vy + Second.Segments[2].Vy, 2 * Lowest[K].second);
    }
}

TEST(PolyBool, LongEdgesCutInAnyOrder) {
    // Bars across rows of squares, the squares listed in stretches running either way or
    // shuffled: each long edge of a bar is cut in whatever order the squares come. Squares
    // of every row overlap their bars, so the areas follow from the overlaps.
    constexpr int Columns = 24, Rows = 3;
    constexpr Coord Pitch = 10000, Side = 6000, BarHalf = 1000;
    std::vector<int> Order(Columns);
    for (int K = 0; K < Columns; ++K) Order[K] = K;
    std::vector<std::vector<int>> Orders;
    Orders.push_back(Order);  // in order
    std::reverse(Order.begin(), Order.end());
    Orders.push_back(Order);  // reversed
    std::vector<int> Stretches;  // a few stretches up and down
    for (int K = 0; K < 8; ++K) Stretches.push_back(K);
    for (int K = 15; K >= 8; --K) Stretches.push_back(K);
    for (int K = 16; K < Columns; ++K) Stretches.push_back(K);
    Orders.push_back(Stretches);
    std::mt19937 Rng(7);
    for (int K = 0; K < 3; ++K) {
        std::shuffle(Order.begin(), Order.end(), Rng);
        Orders.push_back(Order);
    }
    for (const auto& O : Orders) {
        TComplexPoly Bars, Squares;
        for (int R = 0; R < Rows; ++R) {
            const Coord Y = R * Pitch + Side / 2;
            Bars.AddContour(Rect(-Pitch, Y - BarHalf, Columns * Pitch, Y + BarHalf), 4);
            for (const int C : O) Squares.AddContour(Rect(C * Pitch, R * Pitch, C * Pitch + Side, R * Pitch + Side), 4);
        }
        const double Bar = double(Columns + 1) * Pitch * 2 * BarHalf, Square = double(Side) * Side;
        const double A = Rows * Bar, B = Rows * Columns * Square, I = double(Rows) * Columns * Side * 2 * BarHalf;
        const std::pair<TBoolOperation, double> Cases[] = {
            {boUnion, A + B - I}, {boIntersection, I}, {boDifference, A - I}, {boXor, A + B - 2 * I}};
        for (const auto& [Op, Want] : Cases) {
            SCOPED_TRACE(Op);
            const auto L = Combine(Bars, Squares, Op);
            EXPECT_DOUBLE_EQ(ContourListArea(L), Want);
            EXPECT_EQ(InResult(L, 3 * Pitch + Side / 2, Side / 2), Op == boUnion || Op == boIntersection);
        }
    }
}

// Every record of a result list, field by field.
std::vector<std::tuple<int, Coord, Coord, Coord, Coord, Integer, double, double>> RecordsOf(
    const TPolygonContourList& L) {
    std::vector<std::tuple<int, Coord, Coord, Coord, Coord, Integer, double, double>> R;
    for (const auto& C : L) {
        R.push_back({-1, C->Count, Coord(C->Segments.size()), 0, 0, 0, 0, 0});
        for (const TPolySegment& S : C->Segments)
            R.push_back({S.Kind, S.Vx, S.Vy, S.Cx, S.Cy, S.R, S.StartAngle, S.EndAngle});
    }
    return R;
}

TEST(PolyBool, ResultsOutliveLaterOperationsAndTheirThreads) {
    // Bars across a plate with round holes (many small results, some with arcs) and a comb
    // whose difference is one outline of over a thousand vertices. Results kept from the first
    // operations stay intact while later ones are made, grown, partly dropped and freed, on
    // this thread and others; a list made on a thread that has ended stays readable.
    TComplexPoly Plate, Bars, Comb, Bar;
    Plate.AddContour(Rect(0, 0, 400000, 400000), 4);
    for (int I = 1; I <= 3; ++I)
        for (int J = 1; J <= 3; ++J) Plate.AddContour(Circle(I * 100000, J * 100000, 30000), 1);
    for (int K = 0; K < 40; ++K) Bars.AddContour(Rect(-5000, K * 10000 + 2000, 405000, K * 10000 + 6000), 4);
    std::vector<TV> Teeth;
    for (int K = 0; K < 300; ++K) {
        Teeth.push_back({K * 20000, 0});
        Teeth.push_back({K * 20000 + 10000, 0});
        Teeth.push_back({K * 20000 + 10000, 50000});
        Teeth.push_back({K * 20000 + 20000, 50000});
    }
    Teeth.push_back({6000000, 100000});
    Teeth.push_back({0, 100000});
    Comb.AddContour(LineOutline(Teeth), Integer(Teeth.size()));
    Bar.AddContour(Rect(-10000, 90000, 6010000, 200000), 4);

    TPolygonContourList Kept = Combine(Plate, Bars, boXor);
    const auto Big = Combine(Comb, Bar, boDifference);
    ASSERT_GT(Kept.size(), 100u);
    ASSERT_TRUE(HasArc(Kept));
    ASSERT_EQ(Big.size(), 1u);
    ASSERT_GT(Big[0]->Count, 1000);
    const auto KeptRecords = RecordsOf(Kept), BigRecords = RecordsOf(Big);
    for (int Round = 0; Round < 30; ++Round) {
        auto L = Combine(Plate, Bars, static_cast<TBoolOperation>(1 + Round % 4));
        ASSERT_FALSE(L.empty());
        if (Round == 3) {
            EXPECT_EQ(RecordsOf(L), KeptRecords);
        }
        // Grown in place (moved to a larger block), and every other outline dropped early.
        L[0]->Segments.insert(L[0]->Segments.end(), 60, L[0]->Segments.back());
        for (std::size_t K = 0; K < L.size(); K += 2) L[K].reset();
    }
    EXPECT_EQ(RecordsOf(Kept), KeptRecords);
    EXPECT_EQ(RecordsOf(Big), BigRecords);

    // Made on a thread that then ends, freed here; made here, freed on a thread.
    TPolygonContourList FromThread;
    std::thread([&] { FromThread = Combine(Plate, Bars, boXor); }).join();
    EXPECT_EQ(RecordsOf(FromThread), KeptRecords);
    FromThread.clear();
    auto ToThread = Combine(Plate, Bars, boXor);
    std::thread([L = std::move(ToThread), &KeptRecords]() mutable {
        EXPECT_EQ(RecordsOf(L), KeptRecords);
        L.clear();
    }).join();
    EXPECT_EQ(RecordsOf(Kept), KeptRecords);
}

TEST(PolyBool, BuffersGrownLargeServeLaterOperationsAlike) {
    // A thread's working buffers grow past the size kept in huge pages for thousands of bars
    // across a plate, and then serve small and large operations again: every result is the
    // same as on a thread that made only that one.
    TComplexPoly Plate, Bars, Few;
    Plate.AddContour(Rect(0, 0, 30000000, 30000000), 4);
    Plate.AddContour(Circle(15000000, 15000000, 3000000), 1);
    constexpr int NBars = 3000;
    for (int K = 0; K < NBars; ++K) {
        const auto Bar = Rect(-5000, K * 10000 + 2000, 30005000, K * 10000 + 6000);
        Bars.AddContour(Bar, 4);
        if (K % 300 == 0) Few.AddContour(Bar, 4);
    }
    const auto Alone = [](const TComplexPoly& A, const TComplexPoly& B, TBoolOperation Op) {
        decltype(RecordsOf(TPolygonContourList())) R;
        std::thread([&] { R = RecordsOf(Combine(A, B, Op)); }).join();
        return R;
    };
    const auto SmallAlone = Alone(Plate, Few, boXor), LargeAlone = Alone(Plate, Bars, boIntersection);
    std::thread([&] {
        EXPECT_EQ(RecordsOf(Combine(Plate, Few, boXor)), SmallAlone);
        const auto Large = Combine(Plate, Bars, boIntersection);
        // Each bar is cut to the plate's width; the bars across the hole in two.
        EXPECT_GT(Large.size(), std::size_t{NBars});
        EXPECT_NEAR(ContourListArea(Large), NBars * 30000000.0 * 4000 - (std::numbers::pi * 3e6 * 3e6) * 0.4,
                    1e-3 * NBars * 30000000.0 * 4000);
        EXPECT_EQ(RecordsOf(Large), LargeAlone);
        EXPECT_EQ(RecordsOf(Combine(Plate, Few, boXor)), SmallAlone);
        EXPECT_EQ(RecordsOf(Combine(Plate, Bars, boIntersection)), LargeAlone);
    }).join();
}

TEST(PolyBool, BadInputIsRefused) {
    auto Sq = Rect(0, 0, 10, 10);
    TComplexPoly P;
    EXPECT_THROW(P.AddContour(Sq, 5), EPolySegmentError);
    EXPECT_THROW(P.AddContour(Sq, -1), EPolySegmentError);
    P.AddContour(Sq, 4);
    TPolygonContourList L;
    EXPECT_THROW(PolygonBoolean(P, P, static_cast<TBoolOperation>(7), L), EPolyBoolError);
    auto C = Circle(0, 0, 1000);
    C[0].EndAngle = std::nan("");
    TComplexPoly Q;
    Q.AddContour(C, 1);
    EXPECT_THROW(PolygonBoolean(P, Q, boUnion, L), EPolyBoolError);
    EXPECT_TRUE(L.empty());
}

TEST(PolyBool, BoardOperations) {
    TBoard Board;
    const auto A = Rect(0, 0, 200000, 200000);
    const auto B = Rect(100000, 100000, 300000, 300000);
    TPolygonContourList L;
    EXPECT_FALSE(PolygonUnion(nullptr, A, 4, B, 4, &L));
    EXPECT_FALSE(PolygonUnion(&Board, A, 4, B, 4, nullptr));
    EXPECT_TRUE(L.empty());
    EXPECT_TRUE(PolygonIntersection(&Board, A, 4, B, 4, &L));
    ASSERT_EQ(L.size(), 1u);
    EXPECT_DOUBLE_EQ(ContourListArea(L), 1e10);
    // Slivers of 20 square mils or less are dropped: a 4 x 5 mil overlap is exactly that.
    L.clear();
    EXPECT_FALSE(PolygonIntersection(&Board, A, 4, Rect(160000, 150000, 250000, 250000), 4, &L));
    EXPECT_TRUE(PolygonIntersection(&Board, A, 4, Rect(159999, 150000, 250000, 250000), 4, &L));
    L.clear();
    EXPECT_TRUE(PolygonDifference(&Board, A, 4, B, 4, &L));
    EXPECT_DOUBLE_EQ(ContourListArea(L), 3e10);

    TBoolOperator Op(&Board, A, 4, B, 4, boXor);
    TContainer Scratch(skLinkedList);
    EXPECT_EQ(Op.CreateArcPiece(Scratch, 0, 0, 1000, 10, 10.0005), nullptr);
    EXPECT_EQ(Op.CreateTrackPiece(Scratch, 5, 5, 5, 5), nullptr);
    TArc* Arc = Op.CreateArcPiece(Scratch, 0, 0, 1000, 10, 20);
    ASSERT_NE(Arc, nullptr);
    EXPECT_EQ(Arc->Width, 1);
    EXPECT_EQ(Scratch.Count(), 1);
    Scratch.Clear();
}

TEST(PolyBool, OperationNames) {
    EXPECT_EQ(BoolOperationFromName("Union"), boUnion);
    EXPECT_EQ(BoolOperationFromName(" intersection "), boIntersection);
    EXPECT_EQ(BoolOperationFromName("DIFFERENCE"), boDifference);
    EXPECT_EQ(BoolOperationFromName("xor"), boXor);
    EXPECT_EQ(BoolOperationFromName("XOr"), boXor);
    EXPECT_EQ(BoolOperationFromName("Subtract"), boUnion);
}
