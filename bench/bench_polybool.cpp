// Polygon Boolean operations on board-shaped data: a copper pour outline with one rounded
// clearance hole per pad, against the thermal crosses of the pads (arms with round tips
// crossing the clearance ring into the pour). Beside it, inputs whose boundaries cross many
// times: hatch tracks (thin rectangles) over a pour outline with holes, two grids of round
// shapes half a pitch apart (each shape crossing four of the other area), and two combs turned
// a quarter turn against each other (every tooth crossing every tooth). The same inputs, with
// arcs flattened the same way for everyone, go to our operator, to Clipper (when built with it)
// and to Boost.Geometry; every run reports the result area's difference from ours per input
// vertex, measured once outside the timed loop.
#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <vector>

#ifdef TRAZELLE_HAVE_CLIPPER
#include <clipper.hpp>
#endif

#include "geometry/plane/PolyBool.h"

using namespace trazelle;

namespace {

// One outline as point chains or as arcs and lines.
struct TShape {
    std::vector<TPolySegment> Records;  // Count + 1 records
    std::vector<std::pair<long long, long long>> Points;  // flattened, open
};

constexpr double StepDeg = 10;  // flattening step

// A builder of an outline from lines and arcs, keeping both forms.
class TBuilder {
public:
    void Line(Coord X, Coord Y) {
        TPolySegment S;
        S.Vx = X;
        S.Vy = Y;
        Push(S);
    }
    // An arc from angle A1 to A2 (degrees, counter-clockwise when A2 > A1) about (CX, CY).
    void Arc(Coord CX, Coord CY, Coord R, double A1, double A2) {
        const double Rad = std::numbers::pi / 180;
        const Coord X = CX + static_cast<Coord>(std::lround(R * std::cos(A1 * Rad)));
        const Coord Y = CY + static_cast<Coord>(std::lround(R * std::sin(A1 * Rad)));
        TPolySegment S{PolySegmentArc, X, Y, CX, CY, R, A2 > A1 ? A1 : A2, A2 > A1 ? A2 : A1};
        auto Norm = [](double A) { return std::fmod(A + 720, 360); };
        S.StartAngle = Norm(S.StartAngle);
        S.EndAngle = Norm(S.EndAngle);
        Push(S);
        const int N = std::max(1, static_cast<int>(std::ceil(std::fabs(A2 - A1) / StepDeg)));
        for (int K = 1; K < N; ++K) {
            const double A = (A1 + (A2 - A1) * K / N) * Rad;
            Shape.Points.push_back({CX + std::llround(R * std::cos(A)), CY + std::llround(R * std::sin(A))});
        }
        // The arc ends at a vertex of its own; a line leaves it.
        Line(CX + static_cast<Coord>(std::lround(R * std::cos(A2 * Rad))),
             CY + static_cast<Coord>(std::lround(R * std::sin(A2 * Rad))));
    }
    TShape Finish() {
        if (Shape.Records.size() > 1 && Shape.Records.back().Vx == Shape.Records[0].Vx &&
            Shape.Records.back().Vy == Shape.Records[0].Vy) {
            Shape.Records.pop_back();
            Shape.Points.pop_back();
        }
        TPolySegment Close;
        Close.Vx = Shape.Records[0].Vx;
        Close.Vy = Shape.Records[0].Vy;
        Shape.Records.push_back(Close);
        return std::move(Shape);
    }

private:
    // A vertex repeating the last one replaces it (an arc starting where a line ended).
    void Push(const TPolySegment& S) {
        if (!Shape.Records.empty() && Shape.Records.back().Vx == S.Vx && Shape.Records.back().Vy == S.Vy) {
            Shape.Records.back() = S;
            return;
        }
        Shape.Records.push_back(S);
        Shape.Points.push_back({S.Vx, S.Vy});
    }

    TShape Shape;
};

// A rectangle with round corners, counter-clockwise (or clockwise for a hole).
TShape RoundRect(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord R, bool Clockwise) {
    TBuilder B;
    if (!Clockwise) {
        B.Line(X1 + R, Y1);
        B.Arc(X2 - R, Y1 + R, R, 270, 360);
        B.Line(X2, Y2 - R);
        B.Arc(X2 - R, Y2 - R, R, 0, 90);
        B.Line(X1 + R, Y2);
        B.Arc(X1 + R, Y2 - R, R, 90, 180);
        B.Line(X1, Y1 + R);
        B.Arc(X1 + R, Y1 + R, R, 180, 270);
    } else {
        B.Line(X1 + R, Y1);
        B.Arc(X1 + R, Y1 + R, R, 270, 180);
        B.Line(X1, Y2 - R);
        B.Arc(X1 + R, Y2 - R, R, 180, 90);
        B.Line(X2 - R, Y2);
        B.Arc(X2 - R, Y2 - R, R, 90, 0);
        B.Line(X2, Y1 + R);
        B.Arc(X2 - R, Y1 + R, R, 360, 270);
    }
    return B.Finish();
}

// A thermal cross of arms with half-round tips, counter-clockwise.
TShape Cross(Coord CX, Coord CY, Coord Arm, Coord Half) {
    TBuilder B;
    const Coord L = Arm;  // arm length from the centre to the tip's centre
    B.Line(CX + Half, CY - Half);
    B.Line(CX + L, CY - Half);
    B.Arc(CX + L, CY, Half, 270, 450);
    B.Line(CX + Half, CY + Half);
    B.Line(CX + Half, CY + L);
    B.Arc(CX, CY + L, Half, 0, 180);
    B.Line(CX - Half, CY + Half);
    B.Line(CX - L, CY + Half);
    B.Arc(CX - L, CY, Half, 90, 270);
    B.Line(CX - Half, CY - Half);
    B.Line(CX - Half, CY - L);
    B.Arc(CX, CY - L, Half, 180, 360);
    return B.Finish();
}

struct TCase {
    std::vector<TShape> A;  // pour outline, then its holes
    std::vector<TShape> B;  // thermal crosses
    // Where each area's separate parts start in A and B: a part is an outline followed by its
    // holes (for Boost, which wants them so).
    std::vector<std::size_t> PartsA, PartsB;
    long long Vertices = 0;
    TComplexPoly OursA, OursB;  // arcs
    TComplexPoly FlatA, FlatB;  // flattened
};

enum TFamily { fBoard, fHatch, fCircles, fCombs };
const char* FamilyNames[] = {"", "Hatch/", "Circles/", "Combs/"};

// About 80 flattened vertices per pad; pads stand in clusters of 4 x 4.
void MakeBoard(TCase& C, long long Target) {
    const int Pads = std::max(1, static_cast<int>(Target / 80));
    const int Side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(Pads)))));
    const Coord Pitch = 500000, ClusterGap = 1500000;
    auto PadX = [&](int I) { return 1000000 + I * Pitch + (I / 4) * ClusterGap; };
    const Coord Extent = PadX(Side) + 1000000;
    TBuilder Outer;
    Outer.Line(0, 0);
    Outer.Line(Extent, 0);
    Outer.Line(Extent, Extent);
    Outer.Line(0, Extent);
    C.A.push_back(Outer.Finish());
    int Made = 0;
    for (int I = 0; I < Side && Made < Pads; ++I) {
        for (int J = 0; J < Side && Made < Pads; ++J, ++Made) {
            const Coord X = PadX(I), Y = PadX(J);
            C.A.push_back(RoundRect(X - 150000, Y - 150000, X + 150000, Y + 150000, 60000, true));
            C.B.push_back(Cross(X, Y, 190000, 30000));
        }
    }
    C.PartsA = {0};
    for (std::size_t K = 0; K < C.B.size(); ++K) C.PartsB.push_back(K);
}

// A straight-edged outline through the points, counter-clockwise as given.
TShape Polygon(const std::vector<std::pair<Coord, Coord>>& Pts) {
    TBuilder B;
    for (const auto& [X, Y] : Pts) B.Line(X, Y);
    return B.Finish();
}

// Tracks as thin rectangles running across a pour outline with a grid of round clearance
// holes (about one hole per 25 tracks) and past its sides: every track crosses the outline and
// the holes along its way.
void MakeHatch(TCase& C, long long Tracks) {
    const Coord Pitch = 50000, Half = 10000;
    const Coord Extent = static_cast<Coord>(Tracks) * Pitch;
    C.A.push_back(Polygon({{0, 0}, {Extent, 0}, {Extent, Extent}, {0, Extent}}));
    const int Holes = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(Tracks) / 25)));
    const Coord HolePitch = Extent / (Holes + 1), HoleHalf = HolePitch / 4;
    for (int I = 1; I <= Holes; ++I)
        for (int J = 1; J <= Holes; ++J)
            C.A.push_back(RoundRect(I * HolePitch - HoleHalf, J * HolePitch - HoleHalf, I * HolePitch + HoleHalf,
                                    J * HolePitch + HoleHalf, HoleHalf / 2, true));
    C.PartsA = {0};
    for (long long K = 0; K < Tracks; ++K) {
        const Coord Y = static_cast<Coord>(K) * Pitch + Pitch / 2;
        C.PartsB.push_back(C.B.size());
        C.B.push_back(
            Polygon({{-50000, Y - Half}, {Extent + 50000, Y - Half}, {Extent + 50000, Y + Half}, {-50000, Y + Half}}));
    }
}

// Round shapes (flattened to 32 edges) on a square grid, and the same grid half a pitch away:
// a shape of one area overlaps the four nearest of the other.
void MakeCircles(TCase& C, long long Target) {
    constexpr int Sides = 32;
    const int PerArea = std::max(1, static_cast<int>(Target / (2 * Sides)));
    const int Side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(PerArea)))));
    const Coord Pitch = 1000000, R = 400000;
    auto Round = [&](Coord CX, Coord CY) {
        std::vector<std::pair<Coord, Coord>> Pts;
        for (int K = 0; K < Sides; ++K) {
            const double A = 2 * std::numbers::pi * K / Sides;
            Pts.push_back({CX + static_cast<Coord>(std::lround(R * std::cos(A))),
                           CY + static_cast<Coord>(std::lround(R * std::sin(A)))});
        }
        return Polygon(Pts);
    };
    int Made = 0;
    for (int I = 0; I < Side && Made < PerArea; ++I) {
        for (int J = 0; J < Side && Made < PerArea; ++J, ++Made) {
            C.PartsA.push_back(C.A.size());
            C.A.push_back(Round(I * Pitch, J * Pitch));
            C.PartsB.push_back(C.B.size());
            C.B.push_back(Round(I * Pitch + Pitch / 2, J * Pitch + Pitch / 2));
        }
    }
}

// A comb of Teeth upright teeth standing on a spine along the bottom, and the same comb turned
// a quarter turn (teeth lying, spine on the left): the boundaries cross about 4 Teeth^2 times.
void MakeCombs(TCase& C, long long Teeth) {
    const Coord Pitch = 100000, Width = 40000, Spine = 100000;
    const Coord Length = static_cast<Coord>(Teeth) * Pitch + Spine;
    std::vector<std::pair<Coord, Coord>> Pts;
    Pts.push_back({0, 0});
    Pts.push_back({Length, 0});
    for (long long K = Teeth - 1; K >= 0; --K) {
        const Coord X = Spine + static_cast<Coord>(K) * Pitch;
        Pts.push_back({X + Width, Spine});
        Pts.push_back({X + Width, Length});
        Pts.push_back({X, Length});
        Pts.push_back({X, Spine});
    }
    Pts.push_back({0, Spine});
    C.A.push_back(Polygon(Pts));
    // Mirrored in the diagonal, the outline runs clockwise: reversed, counter-clockwise again.
    std::vector<std::pair<Coord, Coord>> Turned;
    for (auto It = Pts.rbegin(); It != Pts.rend(); ++It)
        Turned.push_back({It->second + Width / 2, It->first + Width / 2});
    C.B.push_back(Polygon(Turned));
    C.PartsA = {0};
    C.PartsB = {0};
}

TCase& GetCase(TFamily Family, long long Size) {
    static std::map<std::pair<int, long long>, TCase> Cases;
    auto It = Cases.find({Family, Size});
    if (It != Cases.end()) return It->second;
    TCase& C = Cases[{Family, Size}];
    switch (Family) {
        case fBoard: MakeBoard(C, Size); break;
        case fHatch: MakeHatch(C, Size); break;
        case fCircles: MakeCircles(C, Size); break;
        case fCombs: MakeCombs(C, Size); break;
    }
    for (const auto* List : {&C.A, &C.B}) {
        for (const TShape& S : *List) C.Vertices += static_cast<long long>(S.Points.size());
    }
    auto Fill = [](const std::vector<TShape>& Shapes, TComplexPoly& Arcs, TComplexPoly& Flat) {
        for (const TShape& S : Shapes) {
            Arcs.AddContour(S.Records, static_cast<Integer>(S.Records.size()) - 1);
            std::vector<TPolySegment> F(S.Points.size() + 1);
            for (std::size_t K = 0; K <= S.Points.size(); ++K) {
                F[K].Vx = static_cast<Coord>(S.Points[K % S.Points.size()].first);
                F[K].Vy = static_cast<Coord>(S.Points[K % S.Points.size()].second);
            }
            Flat.AddContour(F, static_cast<Integer>(S.Points.size()));
        }
    };
    Fill(C.A, C.OursA, C.FlatA);
    Fill(C.B, C.OursB, C.FlatB);
    return C;
}

TCase& CaseOf(const benchmark::State& State) { return GetCase(static_cast<TFamily>(State.range(0)), State.range(1)); }

const TBoolOperation Ops[] = {boUnion, boIntersection, boDifference, boXor};
const char* OpNames[] = {"Union", "Intersection", "Difference", "Xor"};

double OursArea(TCase& C, TBoolOperation Op, bool Flat) {
    TPolygonContourList L;
    PolygonBoolean(Flat ? C.FlatA : C.OursA, Flat ? C.FlatB : C.OursB, Op, L);
    return ContourListArea(L);
}

// A 32-bit digest of every record of the result outlines in order, so that runs of two builds
// can be compared for identical results.
double ResultDigest(const TPolygonContourList& L) {
    std::uint32_t H = 2166136261u;
    auto Mix = [&H](const void* Data, std::size_t Size) {
        const auto* B = static_cast<const unsigned char*>(Data);
        for (std::size_t K = 0; K < Size; ++K) H = (H ^ B[K]) * 16777619u;
    };
    for (const auto& C : L) {
        Mix(&C->Count, sizeof C->Count);
        for (Integer K = 0; K <= C->Count; ++K) {
            const TPolySegment& S = C->Segments[static_cast<std::size_t>(K)];
            const long long Ints[] = {S.Kind, S.Vx, S.Vy, S.Cx, S.Cy, S.R};
            Mix(Ints, sizeof Ints);
            Mix(&S.StartAngle, sizeof S.StartAngle);
            Mix(&S.EndAngle, sizeof S.EndAngle);
        }
    }
    return static_cast<double>(H);
}

void BM_Ours(benchmark::State& State, int OpIndex, bool Flat) {
    TCase& C = CaseOf(State);
    double Area = 0, Digest = 0;
    for (auto _ : State) {
        TPolygonContourList L;
        PolygonBoolean(Flat ? C.FlatA : C.OursA, Flat ? C.FlatB : C.OursB, Ops[OpIndex], L);
        benchmark::DoNotOptimize(L.data());
        State.PauseTiming();
        Area = ContourListArea(L);
        Digest = ResultDigest(L);
        State.ResumeTiming();
    }
    State.counters["vertices"] = static_cast<double>(C.Vertices);
    State.counters["area"] = Area;
    State.counters["digest"] = Digest;
}

#ifdef TRAZELLE_HAVE_CLIPPER
void BM_Clipper(benchmark::State& State, int OpIndex) {
    TCase& C = CaseOf(State);
    auto ToPaths = [](const std::vector<TShape>& Shapes) {
        ClipperLib::Paths P;
        for (const TShape& S : Shapes) {
            ClipperLib::Path Path;
            for (const auto& [X, Y] : S.Points) Path.push_back({X, Y});
            P.push_back(std::move(Path));
        }
        return P;
    };
    const ClipperLib::Paths PA = ToPaths(C.A), PB = ToPaths(C.B);
    const ClipperLib::ClipType Types[] = {ClipperLib::ctUnion, ClipperLib::ctIntersection, ClipperLib::ctDifference,
                                          ClipperLib::ctXor};
    ClipperLib::Paths Solution;
    for (auto _ : State) {
        ClipperLib::Clipper Clip;
        Clip.AddPaths(PA, ClipperLib::ptSubject, true);
        Clip.AddPaths(PB, ClipperLib::ptClip, true);
        Solution.clear();
        Clip.Execute(Types[OpIndex], Solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(Solution.data());
    }
    double Area = 0;
    for (const auto& P : Solution) Area += ClipperLib::Area(P);
    const double Ours = OursArea(C, Ops[OpIndex], true);
    State.counters["vertices"] = static_cast<double>(C.Vertices);
    State.counters["area"] = Area;
    State.counters["diff_per_vertex"] = std::fabs(Area - Ours) / static_cast<double>(C.Vertices);
}
#endif

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BMulti = bg::model::multi_polygon<BPolygon>;

void BM_Boost(benchmark::State& State, int OpIndex) {
    TCase& C = CaseOf(State);
    auto Ring = [](const TShape& S, BPolygon::ring_type& R) {
        for (const auto& [X, Y] : S.Points) R.push_back(BPoint(static_cast<double>(X), static_cast<double>(Y)));
        R.push_back(R.front());
    };
    auto Multi = [&Ring](const std::vector<TShape>& Shapes, const std::vector<std::size_t>& Parts) {
        BMulti M;
        for (std::size_t G = 0; G < Parts.size(); ++G) {
            const std::size_t End = G + 1 < Parts.size() ? Parts[G + 1] : Shapes.size();
            BPolygon P;
            Ring(Shapes[Parts[G]], P.outer());
            for (std::size_t K = Parts[G] + 1; K < End; ++K) {
                P.inners().emplace_back();
                Ring(Shapes[K], P.inners().back());
            }
            M.push_back(std::move(P));
        }
        return M;
    };
    BMulti MA = Multi(C.A, C.PartsA), MB = Multi(C.B, C.PartsB);
    bg::correct(MA);
    bg::correct(MB);
    BMulti Out;
    for (auto _ : State) {
        Out.clear();
        switch (OpIndex) {
            case 0: bg::union_(MA, MB, Out); break;
            case 1: bg::intersection(MA, MB, Out); break;
            case 2: bg::difference(MA, MB, Out); break;
            default: bg::sym_difference(MA, MB, Out); break;
        }
        benchmark::DoNotOptimize(Out.data());
    }
    const double Area = bg::area(Out);
    const double Ours = OursArea(C, Ops[OpIndex], true);
    State.counters["vertices"] = static_cast<double>(C.Vertices);
    State.counters["area"] = Area;
    State.counters["diff_per_vertex"] = std::fabs(Area - Ours) / static_cast<double>(C.Vertices);
}

// Board-like inputs by vertex count (with the arcs kept as arcs too), hatch tracks by track
// count, round shapes by vertex count, combs by teeth.
struct TRow {
    TFamily Family;
    std::vector<long long> Sizes;
    bool WithArcs;
};

int Register() {
    const TRow Rows[] = {{fBoard, {1000, 10000, 100000, 300000}, true},
                         {fHatch, {1000, 3000}, false},
                         {fCircles, {1000, 10000, 100000}, false},
                         {fCombs, {30, 100, 300}, false}};
    for (const TRow& Row : Rows) {
        for (int Op = 0; Op < 4; ++Op) {
            const std::string N = std::string(FamilyNames[Row.Family]) + OpNames[Op];
            for (const long long S : Row.Sizes) {
                benchmark::RegisterBenchmark(("Ours/" + N).c_str(), BM_Ours, Op, true)
                    ->Args({Row.Family, S})
                    ->Unit(benchmark::kMillisecond);
#ifdef TRAZELLE_HAVE_CLIPPER
                benchmark::RegisterBenchmark(("Clipper/" + N).c_str(), BM_Clipper, Op)
                    ->Args({Row.Family, S})
                    ->Unit(benchmark::kMillisecond);
#endif
                benchmark::RegisterBenchmark(("Boost/" + N).c_str(), BM_Boost, Op)
                    ->Args({Row.Family, S})
                    ->Unit(benchmark::kMillisecond);
                if (Row.WithArcs)
                    benchmark::RegisterBenchmark(("OursWithArcs/" + N).c_str(), BM_Ours, Op, false)
                        ->Args({Row.Family, S})
                        ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return 0;
}
const int Registered = Register();

}  // namespace
