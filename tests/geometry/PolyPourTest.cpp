#include "geometry/PolyPour.h"

#include "../model/TestPrimitives.h"
#include "geometry/PairDistance.h"
#include "geometry/PourConnect.h"
#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "services/rules/PrimitiveOverlap.h"
#include "services/server/ViewServices.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace trazelle {
namespace {

constexpr Coord Mil = 10000;
constexpr Coord Org = 10000 * Mil;  // keeps every coordinate positive

TPolySegment Vertex(Coord X, Coord Y) {
    TPolySegment S;
    S.Vx = X;
    S.Vy = Y;
    return S;
}

struct PourFixture : ::testing::Test {
    PourFixture() {
        Gnd = AddNet("GND");
        Vcc = AddNet("VCC");
    }
    ~PourFixture() override {
        Board.reset();
        InstallOwnerServices(nullptr);
    }
    TNet* AddNet(const char* Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    template <class T>
    T* OnBoard(T* P, TNet* Net) {
        P->Net = Net;
        Board->AddPrimitive(P);
        return P;
    }
    TPad* Pad(Coord X, Coord Y, Coord Size, TNet* Net, TShapeKind Shape = PadShape::Round) {
        auto* P = new TPad;
        P->X = Org + X, P->Y = Org + Y;
        P->Layer = eTopLayer;
        P->SetTopShape(Shape);
        P->SetTopXSize(Size);
        P->SetTopYSize(Size);
        P->HoleSize = 0;
        return OnBoard(P, Net);
    }
    TTrack* Track(Coord X1, Coord Y1, Coord X2, Coord Y2, TNet* Net) {
        auto* T = new TTrack;
        T->X1 = Org + X1, T->Y1 = Org + Y1, T->X2 = Org + X2, T->Y2 = Org + Y2;
        T->Width = 10 * Mil;
        T->Layer = eTopLayer;
        return OnBoard(T, Net);
    }
    // A square polygon of side Side mil on the top layer.
    TPoly* Polygon(Coord Side, TNet* Net) {
        auto* P = new TPoly;
        const Coord S = Side * Mil;
        const std::vector<TPolySegment> R{Vertex(Org, Org), Vertex(Org + S, Org), Vertex(Org + S, Org + S),
                                          Vertex(Org, Org + S), Vertex(Org, Org)};
        P->SetSegments(R, 4);
        P->Layer = eTopLayer;
        P->Validate();
        return OnBoard(P, Net);
    }
    // Takes the polygon with its copper and the obstacles off the board and frees them.
    void TakeAway(TPoly* P, const std::vector<TPrimitive*>& Obstacles) {
        Board->RemovePrimitive(P);
        P->DetachFromOwners();
        P->FreeAllPrimitives();
        delete P;
        for (TPrimitive* O : Obstacles) {
            Board->RemovePrimitive(O);
            delete O;
        }
    }
    std::vector<TPrimitive*> Children(const TPoly& P) {
        std::vector<TPrimitive*> C;
        P.ForEachChild([&C](TPrimitive* X) { C.push_back(X); });
        return C;
    }
    // Every poured piece keeps the default clearance from every object of another net.
    void ExpectClearance(const TPoly& P, const std::vector<TPrimitive*>& Others) {
        for (TPrimitive* C : Children(P))
            for (TPrimitive* O : Others)
                // Rounding the outline to whole units may cost a unit or two.
                EXPECT_GE(PrimitiveDistance(C, O), DefaultPourClearance - 2)
                    << "piece " << int(C->ObjectId) << " at " << C->GetX() << "," << C->GetY() << " obstacle "
                    << int(O->ObjectId) << " at " << O->GetX() << "," << O->GetY()
                    << (C->ObjectId == eTrackObject ? " to " + std::to_string(static_cast<TTrack*>(C)->X2) + "," +
                                                          std::to_string(static_cast<TTrack*>(C)->Y2) + " w " +
                                                          std::to_string(static_cast<TTrack*>(C)->Width)
                                                    : std::string());
    }

    test::TRouterScope Router;
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
    TNet* Gnd;
    TNet* Vcc;
};

TEST_F(PourFixture, PoursAroundObstaclesKeepingClearanceAndReliefsOwnPads) {
    TPoly* P = Polygon(1000, Gnd);
    std::vector<TPrimitive*> Others{Pad(300 * Mil, 300 * Mil, 60 * Mil, Vcc),
                                    Pad(500 * Mil, 700 * Mil, 50 * Mil, Vcc, PadShape::Rectangular),
                                    Track(100 * Mil, 500 * Mil, 900 * Mil, 530 * Mil, Vcc),
                                    // outside the polygon but within clearance of its edge
                                    Pad(-20 * Mil, 600 * Mil, 40 * Mil, Vcc)};
    TPad* Own = Pad(700 * Mil, 250 * Mil, 60 * Mil, Gnd);
    Own->SetInNet(true);
    RunPolygonPour(*P);
    const auto Kids = Children(*P);
    ASSERT_GT(Kids.size(), 50u);
    ExpectClearance(*P, Others);
    // Four relief spokes of the default 10 mil width from the own pad's centre.
    int Spokes = 0;
    for (TPrimitive* C : Kids) {
        EXPECT_EQ(C->Polygon, P);
        EXPECT_TRUE(C->GetInBoard());
        if (C->ObjectId != eTrackObject) continue;
        auto* T = static_cast<TTrack*>(C);
        if (T->Width == 10 * Mil && ((T->X1 == Own->X && T->Y1 == Own->Y) || (T->X2 == Own->X && T->Y2 == Own->Y)))
            ++Spokes;
    }
    EXPECT_EQ(Spokes, 4);

    // A second pour replaces the copper instead of adding to it.
    const auto Count = Kids.size();
    RunPolygonPour(*P);
    EXPECT_EQ(Children(*P).size(), Count);
}

TEST_F(PourFixture, HatchStylesAndDeadCopper) {
    struct Case {
        Byte Hatch;
        bool RemoveDead;
        bool WithNet;
        bool ExpectCopper;
        bool OnlyOutline;
    };
    for (const Case& K : {Case{hsNone, false, true, true, true}, Case{hs90Degree, false, true, true, false},
                          Case{hs45Degree, false, true, true, false},
                          // nothing of the net touches the copper: all of it is dead
                          Case{hs90Degree, true, true, false, false},
                          // without a net nothing counts as dead
                          Case{hs90Degree, true, false, true, false}}) {
        TPoly* P = Polygon(400, K.WithNet ? Gnd : nullptr);
        P->HatchStyle = K.Hatch;
        P->RemoveDead = K.RemoveDead;
        RunPolygonPour(*P);
        const auto Kids = Children(*P);
        EXPECT_EQ(!Kids.empty(), K.ExpectCopper) << int(K.Hatch);
        bool AllOutline = true;
        for (TPrimitive* C : Kids) AllOutline = AllOutline && C->GetPolygonOutline();
        if (K.ExpectCopper) {
            EXPECT_EQ(AllOutline, K.OnlyOutline) << int(K.Hatch);
        }
        Board->RemovePrimitive(P);
        P->DetachFromOwners();
        P->FreeAllPrimitives();
        delete P;
    }
}

TEST_F(PourFixture, DeadIslandGoesAndConnectedCopperStays) {
    TPoly* P = Polygon(1000, Gnd);
    P->RemoveDead = true;
    // A wall of another net splits the polygon; only the left half holds a pad of the net.
    std::vector<TPrimitive*> Others{Track(500 * Mil, -100 * Mil, 500 * Mil, 1100 * Mil, Vcc)};
    TPad* Own = Pad(200 * Mil, 500 * Mil, 60 * Mil, Gnd);
    Own->SetInNet(true);
    RunPolygonPour(*P);
    const auto Kids = Children(*P);
    ASSERT_FALSE(Kids.empty());
    for (TPrimitive* C : Kids) {
        Coord X1, Y1, X2, Y2;
        C->GetBoundingRect(X1, Y1, X2, Y2);
        EXPECT_LT(X2, Org + 500 * Mil);
    }
    ExpectClearance(*P, Others);
}

TEST_F(PourFixture, EmptyAndBlockedPolygons) {
    TPoly* Empty = new TPoly;
    OnBoard(Empty, Gnd);
    RunPolygonPour(*Empty);
    EXPECT_TRUE(Children(*Empty).empty());

    TPoly* P = Polygon(300, Gnd);
    auto* F = new TFill;
    F->X1 = Org - 100 * Mil, F->Y1 = Org - 100 * Mil, F->X2 = Org + 400 * Mil, F->Y2 = Org + 400 * Mil;
    F->Layer = eTopLayer;
    OnBoard(F, Vcc);
    RunPolygonPour(*P);
    EXPECT_TRUE(Children(*P).empty());
}

TEST_F(PourFixture, SplitPlaneGetsNoHatchingAndANestedPourIsRefused) {
    TPoly* P = Polygon(300, Gnd);
    P->PolygonType = ptSplitPlane;
    Pad(150 * Mil, 150 * Mil, 60 * Mil, Vcc);
    RunPolygonPour(*P);
    EXPECT_EQ(P->HatchStyle, hsNone);
    EXPECT_FALSE(P->AvoidObstacles);
    for (TPrimitive* C : Children(*P)) EXPECT_TRUE(C->GetPolygonOutline());

    // A view that starts another pour while it is told to show new copper is refused.
    struct TReenteringViews : TViewServices {
        void Notify(TBoard&, TPrimitive&, TViewNotice, Integer, Integer) override {
            try {
                RunPolygonPour(*Target);
            } catch (const EPourError&) {
                ++Refused;
            }
        }
        TPoly* Target = nullptr;
        int Refused = 0;
    } Views;
    Views.Target = P;
    InstallViewServices(&Views);
    RunPolygonPour(*P);
    InstallViewServices(nullptr);
    EXPECT_GT(Views.Refused, 0);
    EXPECT_FALSE(Children(*P).empty());
}

// The pieces of a pour around pads of three shapes, tracks at several angles and arcs, for
// the hatch styles, hashed field by field: the work saved by the pour's caches must leave
// every piece exactly as it was. The hashes were taken before those caches existed.
TEST_F(PourFixture, PiecesStayExactlyAsBefore) {
    std::vector<std::pair<Byte, std::uint64_t>> Got;
    for (Byte Hatch : {hsNone, hs90Degree, hs45Degree}) {
        TPoly* P = Polygon(1200, Gnd);
        P->HatchStyle = Hatch;
        std::vector<TPrimitive*> Obstacles;
        for (int I = 0; I < 5; ++I)
            for (int J = 0; J < 5; ++J) {
                const TShapeKind Shapes[] = {PadShape::Round, PadShape::Rectangular, PadShape::Octagonal};
                Obstacles.push_back(
                    Pad((150 + 210 * I) * Mil, (130 + 205 * J) * Mil, (40 + 7 * J) * Mil, Vcc, Shapes[(I + J) % 3]));
            }
        Obstacles.push_back(Track(50 * Mil, 60 * Mil, 1150 * Mil, 1000 * Mil, Vcc));
        Obstacles.push_back(Track(80 * Mil, 1100 * Mil, 1100 * Mil, 1090 * Mil, Vcc));
        Obstacles.push_back(Track(600 * Mil, 20 * Mil, 610 * Mil, 1180 * Mil, Vcc));
        for (int K = 0; K < 3; ++K) {
            auto* A = new TArc;
            A->XCenter = Org + (250 + 330 * K) * Mil, A->YCenter = Org + (900 - 250 * K) * Mil;
            A->Radius = (60 + 25 * K) * Mil;
            A->StartAngle = 17.5 + 100 * K, A->EndAngle = 290 - 40 * K;
            A->Width = 12 * Mil;
            A->Layer = eTopLayer;
            A->Validate();
            Obstacles.push_back(OnBoard(A, Vcc));
        }
        RunPolygonPour(*P);
        Got.emplace_back(Hatch, PourPiecesFingerprint(*P));
        TakeAway(P, Obstacles);
    }
    const std::vector<std::pair<Byte, std::uint64_t>> Want{
        {hsNone, 0xd49471db5f1544fbull}, {hs90Degree, 0x9eaf2859258f273bull}, {hs45Degree, 0x25ec153213ee0af6ull}};
    EXPECT_EQ(Got, Want);
}

// A pour of a class that overrides the pair test is decided by its own: one that counts and
// asks the pour's test pours the same pieces, one that finds every pair clashing keeps fewer.
TEST_F(PourFixture, AnOverriddenPairTestDecides) {
    struct TCountingPour : TPolygonPour {
        using TPolygonPour::TPolygonPour;
        bool Always = false;
        int Calls = 0;
        bool Clashes(const TPrimitive& A, const TPrimitive& B) override {
            ++Calls;
            return Always || TPolygonPour::Clashes(A, B);
        }
    };
    TPoly* P = Polygon(600, Gnd);
    const std::vector<TPrimitive*> Others{Pad(200 * Mil, 200 * Mil, 60 * Mil, Vcc, PadShape::Octagonal),
                                          Track(100 * Mil, 400 * Mil, 500 * Mil, 430 * Mil, Vcc)};
    RunPolygonPour(*P);
    const std::uint64_t Own = PourPiecesFingerprint(*P);
    const std::size_t Pieces = Children(*P).size();
    ASSERT_GT(Pieces, 20u);
    {
        TCountingPour Counting(*P);
        Counting.Pour();
        EXPECT_GT(Counting.Calls, 0);
    }
    EXPECT_EQ(PourPiecesFingerprint(*P), Own);
    {
        TCountingPour Clashing(*P);
        Clashing.Always = true;
        Clashing.Pour();
        EXPECT_GT(Clashing.Calls, 0);
    }
    EXPECT_LT(Children(*P).size(), Pieces);
    TakeAway(P, Others);
}

// A crowded corner: pads closer than twice the clearance, tracks between their rows and an
// arc across them, so most outline pieces lie in the clearance of two or three obstacles at
// once and the one that clashes is often not the one whose outline cut the piece off. The
// fingerprints were taken before the pour tried those obstacles first.
TEST_F(PourFixture, CrowdedObstaclesPourAsBefore) {
    struct TCase {
        bool Octagons, RemoveDead;
        Byte Hatch;
        std::uint64_t Want;
    };
    const TCase Cases[] = {{false, false, hs90Degree, 0x4b08d0d6dc39283full},
                           {true, true, hs45Degree, 0xd4106052d6d7d1a6ull}};
    for (const TCase& C : Cases) {
        TPoly* P = Polygon(600, Gnd);
        P->HatchStyle = C.Hatch;
        P->UseOctagons = C.Octagons;
        P->RemoveDead = C.RemoveDead;
        std::vector<TPrimitive*> Obstacles;
        for (int I = 0; I < 6; ++I)
            for (int J = 0; J < 6; ++J) {
                TPad* D = Pad((120 + 62 * I) * Mil, (110 + 58 * J) * Mil, 50 * Mil, (I + J) % 5 ? Vcc : Gnd);
                if (D->Net == Gnd) D->SetInNet(true);
                Obstacles.push_back(D);
            }
        for (int K = 0; K < 12; ++K)
            Obstacles.push_back(Track((110 + 31 * K) * Mil, (140 + 58 * (K % 5)) * Mil, (128 + 31 * K) * Mil,
                                      (143 + 58 * (K % 5) + 4 * (K % 3)) * Mil, Vcc));
        auto* A = new TArc;
        A->XCenter = Org + 300 * Mil, A->YCenter = Org + 280 * Mil, A->Radius = 140 * Mil;
        A->StartAngle = 10, A->EndAngle = 250;
        A->Width = 10 * Mil;
        A->Layer = eTopLayer;
        A->Validate();
        Obstacles.push_back(OnBoard(A, Vcc));
        RunPolygonPour(*P);
        EXPECT_EQ(PourPiecesFingerprint(*P), C.Want) << "octagons " << C.Octagons << " hatch " << int(C.Hatch);
        // The obstacle numbers the cut keeps on the outline copper never reach the polygon's
        // pieces (a file saves them); without the dead-copper search every piece keeps 0.
        if (!C.RemoveDead)
            for (TPrimitive* K : Children(*P))
                EXPECT_EQ(K->ObjectId == eTrackObject ? static_cast<TTrack*>(K)->SubPolyIndex
                                                      : static_cast<TArc*>(K)->SubPolyIndex,
                          0);
        TakeAway(P, Obstacles);
    }
}

// The pour's own touch answers for pairs of pieces are the zero-gap test's, at the edge of the
// tracks' reach, across it and beyond, for crossing, parallel, end-to-end and slanted pairs, and
// a track whose ends are out of order is left as the test leaves it.
TEST(PourPiecesTouchTest, AnswersAsTheZeroGapTest) {
    const Coord W = 10 * Mil, R = W;  // two tracks of width W reach W
    struct TCase {
        Coord A[4], B[4];
        Coord WidthB = W;
        TLayer LayerB = eTopLayer;
    };
    const TCase Cases[] = {
        {{0, 0, 100 * Mil, 0}, {50 * Mil, -40 * Mil, 50 * Mil, 40 * Mil}},  // crossing
        {{0, 0, 100 * Mil, 0}, {100 * Mil, 0, 200 * Mil, 0}},  // end to end
        {{0, 0, 100 * Mil, 0}, {100 * Mil, 0, 100 * Mil, 80 * Mil}},  // corner
        {{0, 0, 100 * Mil, 0}, {0, R - 1, 100 * Mil, R - 1}},  // parallel, at the edge of the reach
        {{0, 0, 100 * Mil, 0}, {0, R, 100 * Mil, R}},
        {{0, 0, 100 * Mil, 0}, {0, R + 1, 100 * Mil, R + 1}},
        {{0, 0, 100 * Mil, 0}, {0, R + 300, 100 * Mil, R + 300}},
        {{0, 0, 100 * Mil, 0}, {0, R / 3, 100 * Mil, R / 3}},
        {{0, 0, 100 * Mil, 0}, {100 * Mil + R - 2, 0, 150 * Mil, 0}},  // in line, a gap
        {{0, 0, 100 * Mil, 0}, {100 * Mil + R + 2, 0, 150 * Mil, 0}},
        {{0, 0, 100 * Mil, 0}, {100 * Mil + 7 * R / 10, 7 * R / 10, 150 * Mil, 50 * Mil}},  // off a corner
        {{0, 0, 100 * Mil, 0}, {100 * Mil + 7 * R / 10 + 3, 7 * R / 10 + 3, 150 * Mil, 50 * Mil}},
        {{0, 0, 100 * Mil, 70 * Mil}, {0, 20 * Mil, 100 * Mil, 20 * Mil}},  // slanted, crossing
        {{0, 0, 100 * Mil, 70 * Mil}, {0, 10 * Mil, 100 * Mil, 80 * Mil}},  // slanted, parallel
        {{0, 0, 100 * Mil, 70 * Mil}, {0, 10 * Mil + 2 * R, 100 * Mil, 80 * Mil + 2 * R}},
        {{0, 0, 100 * Mil, 0}, {50 * Mil, -40 * Mil, 50 * Mil, 40 * Mil}, 0},  // no width
        {{0, 0, 100 * Mil, 0}, {50 * Mil, -40 * Mil, 50 * Mil, 40 * Mil}, W, eBottomLayer},
        {{100 * Mil, 0, 0, 0}, {50 * Mil, 40 * Mil, 50 * Mil, -40 * Mil}},  // ends out of order
    };
    const auto Make = [](const Coord(&E)[4], Coord Width, TLayer Layer) {
        auto T = std::make_unique<TTrack>();
        T->X1 = Org + E[0], T->Y1 = Org + E[1], T->X2 = Org + E[2], T->Y2 = Org + E[3];
        T->Width = Width;
        T->Layer = Layer;
        return T;
    };
    for (const TCase& C : Cases) {
        for (const bool Swap : {false, true}) {
            auto A = Make(C.A, W, eTopLayer), B = Make(C.B, C.WidthB, C.LayerB);
            auto A2 = Make(C.A, W, eTopLayer), B2 = Make(C.B, C.WidthB, C.LayerB);
            if (Swap) std::swap(A, B), std::swap(A2, B2);
            const bool Want = PrimitivesOverlapWithClearance(*A2, *B2, 0);
            EXPECT_EQ(PourPiecesTouch(*A, *B), Want) << "case " << (&C - Cases) << (Swap ? " swapped" : "");
            EXPECT_TRUE(A->X1 == A2->X1 && A->Y1 == A2->Y1 && B->X1 == B2->X1 && B->Y1 == B2->Y1)
                << "case " << (&C - Cases);
        }
    }
}

// A flood searches from a poured arc by the box it had when the flood began: the touch test
// validates the arc (as the pour did when it made it), which leaves its rectangle as it was,
// whatever the angles (through 0, a whole circle, ends near 360), and the box is the area of
// that rectangle.
TEST(PourPiecesTouchTest, LeavesAPouredArcsRectangleAsItWas) {
    const double Angles[][2] = {{10, 80}, {300, 45}, {0, 360}, {359.9995, 90}, {180, 0.0004}, {90, 90}};
    for (const auto& A : Angles) {
        TArc Arc;
        Arc.XCenter = Org, Arc.YCenter = Org + 20 * Mil, Arc.Radius = 30 * Mil, Arc.Width = 12 * Mil;
        Arc.StartAngle = A[0], Arc.EndAngle = A[1];
        Arc.Layer = eTopLayer;
        Arc.Validate();
        Coord X1, Y1, X2, Y2;
        Arc.GetBoundingRect(X1, Y1, X2, Y2);
        const CoarseBox Box = Arc.GetCoarseBox();
        EXPECT_EQ(Box, CoarseArea(X1, Y1, X2, Y2)) << A[0] << " " << A[1];
        TTrack T;
        T.X1 = Org - 50 * Mil, T.Y1 = Org + 20 * Mil, T.X2 = Org + 50 * Mil, T.Y2 = Org + 20 * Mil;
        T.Width = 12 * Mil, T.Layer = eTopLayer;
        PourPiecesTouch(T, Arc);
        PourPiecesTouch(Arc, T);
        Coord A1, B1, A2, B2;
        Arc.GetBoundingRect(A1, B1, A2, B2);
        EXPECT_TRUE(A1 == X1 && B1 == Y1 && A2 == X2 && B2 == Y2) << A[0] << " " << A[1];
        EXPECT_EQ(Arc.GetCoarseBox(), Box);
    }
}

TEST(BreakPointsTest, EqualKeysCountOnce) {
    TPourBreakPoints A;
    A.ByX = true;
    A.Add(5, 1, 7);
    A.Add(1, 2, 3);
    A.Add(5, 9, 8);
    ASSERT_EQ(A.Count(), 2);
    EXPECT_EQ(A[0].X, 1);
    EXPECT_EQ(A[1].Y, 1);
    // Each point keeps the number of the piece that cut there first.
    EXPECT_EQ(A.SourceAt(0), 3);
    EXPECT_EQ(A.SourceAt(1), 7);
}

// The points of a track as they were kept before: each put in its place by key at once, a key
// met before dropped.
struct TInsertedPoints {
    struct TEntry {
        TRealPoint Point;
        Integer Source;
    };
    bool ByX = true;
    std::vector<TEntry> Points;
    void Add(double X, double Y, Integer Source) {
        const auto Key = [this](const TEntry& E) { return ByX ? E.Point.X : E.Point.Y; };
        const double K = ByX ? X : Y;
        auto It =
            std::lower_bound(Points.begin(), Points.end(), K, [&](const TEntry& E, double V) { return Key(E) < V; });
        if (It != Points.end() && Key(*It) == K) return;
        Points.insert(It, TEntry{TRealPoint{X, Y}, Source});
    }
};

TEST(BreakPointsTest, KeepWhatInsertionInOrderKept) {
    std::mt19937_64 Random(17);
    TPourBreakPoints A;
    for (int Round = 0; Round < 3000; ++Round) {
        // Few and many points (either side of the way the sort is chosen), keys often equal,
        // -0 beside 0, some points on the line and some beside it.
        const int N = Round % 10 == 0 ? int(Random() % 300) : int(Random() % 40);
        const int Keys = 1 + int(Random() % 60);
        TInsertedPoints Want;
        Want.ByX = A.ByX = Round % 2 == 0;
        A.Clear();
        for (int I = 0; I < N; ++I) {
            double K = double(int(Random() % std::uint64_t(Keys)) - Keys / 2) * (Round % 3 == 0 ? 0.25 : 10007.0);
            if (K == 0 && Random() % 2 == 0) K = -0.0;
            const double Other = double(Random() % 5);
            const double X = Want.ByX ? K : Other, Y = Want.ByX ? Other : K;
            const Integer Source = Integer(Random() % 1000);
            Want.Add(X, Y, Source);
            A.Add(X, Y, Source);
        }
        ASSERT_EQ(A.Count(), Integer(Want.Points.size())) << "round " << Round;
        for (Integer I = 0; I < A.Count(); ++I) {
            const auto& W = Want.Points[std::size_t(I)];
            ASSERT_TRUE(std::memcmp(&A[I], &W.Point, sizeof W.Point) == 0 && A.SourceAt(I) == W.Source)
                << "round " << Round << ", point " << I;
        }
    }
}

}  // namespace
}  // namespace trazelle
