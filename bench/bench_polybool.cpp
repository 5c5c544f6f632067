// Polygon Boolean operations on board-shaped data: a copper pour outline with one rounded
// clearance hole per pad, against the thermal crosses of the pads (arms with round tips
// crossing the clearance ring into the pour). The same inputs, with arcs flattened the same
// way for everyone, go to our operator, to Clipper (when built with it) and to
// Boost.Geometry; every run reports the result area's difference from ours per input vertex.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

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
    long long Vertices = 0;
    TComplexPoly OursA, OursB;  // arcs
    TComplexPoly FlatA, FlatB;  // flattened
};

// About 80 flattened vertices per pad; pads stand in clusters of 4 x 4.
TCase& GetCase(long long Target) {
    static std::map<long long, TCase> Cases;
    auto It = Cases.find(Target);
    if (It != Cases.end()) return It->second;
    TCase& C = Cases[Target];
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

const TBoolOperation Ops[] = {boUnion, boIntersection, boDifference, boXor};
const char* OpNames[] = {"Union", "Intersection", "Difference", "Xor"};

double OursArea(TCase& C, TBoolOperation Op, bool Flat) {
    TPolygonContourList L;
    PolygonBoolean(Flat ? C.FlatA : C.OursA, Flat ? C.FlatB : C.OursB, Op, L);
    return ContourListArea(L);
}

void BM_Ours(benchmark::State& State, int OpIndex, bool Flat) {
    TCase& C = GetCase(State.range(0));
    double Area = 0;
    for (auto _ : State) {
        TPolygonContourList L;
        PolygonBoolean(Flat ? C.FlatA : C.OursA, Flat ? C.FlatB : C.OursB, Ops[OpIndex], L);
        benchmark::DoNotOptimize(L.data());
        State.PauseTiming();
        Area = ContourListArea(L);
        State.ResumeTiming();
    }
    State.counters["vertices"] = static_cast<double>(C.Vertices);
    State.counters["area"] = Area;
}

#ifdef TRAZELLE_HAVE_CLIPPER
void BM_Clipper(benchmark::State& State, int OpIndex) {
    TCase& C = GetCase(State.range(0));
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
    TCase& C = GetCase(State.range(0));
    auto Ring = [](const TShape& S, BPolygon::ring_type& R) {
        for (const auto& [X, Y] : S.Points) R.push_back(BPoint(static_cast<double>(X), static_cast<double>(Y)));
        R.push_back(R.front());
    };
    BMulti MA, MB;
    BPolygon Pour;
    Ring(C.A[0], Pour.outer());
    for (std::size_t K = 1; K < C.A.size(); ++K) {
        Pour.inners().emplace_back();
        Ring(C.A[K], Pour.inners().back());
    }
    MA.push_back(Pour);
    for (const TShape& S : C.B) {
        BPolygon P;
        Ring(S, P.outer());
        MB.push_back(P);
    }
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

const long long Sizes[] = {1000, 10000, 100000, 300000};

int Register() {
    for (int Op = 0; Op < 4; ++Op) {
        const std::string N = OpNames[Op];
        for (const long long S : Sizes) {
            benchmark::RegisterBenchmark(("Ours/" + N).c_str(), BM_Ours, Op, true)
                ->Arg(S)
                ->Unit(benchmark::kMillisecond);
#ifdef TRAZELLE_HAVE_CLIPPER
            benchmark::RegisterBenchmark(("Clipper/" + N).c_str(), BM_Clipper, Op)
                ->Arg(S)
                ->Unit(benchmark::kMillisecond);
#endif
            benchmark::RegisterBenchmark(("Boost/" + N).c_str(), BM_Boost, Op)->Arg(S)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("OursWithArcs/" + N).c_str(), BM_Ours, Op, false)
                ->Arg(S)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return 0;
}
const int Registered = Register();

}  // namespace
