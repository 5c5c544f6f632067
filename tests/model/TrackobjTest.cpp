#include "model/primitives/Trackobj.h"

#include "TestPrimitives.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/robots/Events.h"
#include "services/server/PropertyDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace trazelle {
namespace {

using test::LinkTo;
using test::TRecordingRobot;
using test::TRouterScope;
using test::TTestOwner;
using test::TTestOwnerServices;

constexpr Coord Mil = 10000;

std::unique_ptr<TTrack> MakeTrack(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width = 100000) {
    auto T = std::make_unique<TTrack>();
    T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = Width;
    return T;
}

std::unique_ptr<TArc> MakeArc(Coord CX, Coord CY, Coord R, double Start, double End, Coord Width = 0) {
    auto A = std::make_unique<TArc>();
    A->XCenter = CX, A->YCenter = CY, A->Radius = R, A->StartAngle = Start, A->EndAngle = End, A->Width = Width;
    A->Validate();
    return A;
}

// The name of the board's layer object for the layer.
std::string LayerNameOn(const TBoard& B, TLayer L) {
    std::string Name;
    GetLayerName(L, &B, Name);
    return Name;
}

std::vector<TPoint> PointsOf(const TCoordinates& C) {
    std::vector<TPoint> V;
    for (Integer I = 0; I < C.Count; ++I) V.push_back({C.X[I], C.Y[I]});
    return V;
}

// ---------------------------------------------------------------------------------------------
// Tracks.

TEST(TrackTest, CreateSetsIdAndDefaults) {
    TTrack T;
    EXPECT_EQ(T.ObjectId, eTrackObject);
    EXPECT_EQ(T.GetObjectKind(), eTrackObject);
    EXPECT_EQ(T.Layer, eTopLayer);
    EXPECT_EQ(T.Width, 100000);
    EXPECT_EQ(T.SubPolyIndex, 0);
    TArc A;
    EXPECT_EQ(A.ObjectId, eArcObject);
    EXPECT_EQ(A.Radius, 1000000);
    EXPECT_EQ(A.StartAngle, 0);
    EXPECT_EQ(A.EndAngle, 270);
    EXPECT_EQ(A.StartX, 0);  // derived only by Validate
    EXPECT_EQ(A.EndY, 0);
}

TEST(TrackTest, ValidateOrdersEndPoints) {
    struct Case {
        TPoint A, B, WantA, WantB;
        bool Changed;
    };
    const Case Cases[] = {
        {{5, 0}, {1, 0}, {1, 0}, {5, 0}, true},   {{1, 5}, {1, 0}, {1, 0}, {1, 5}, true},
        {{7, 9}, {2, -3}, {2, -3}, {7, 9}, true}, {{1, 0}, {5, 0}, {1, 0}, {5, 0}, false},
        {{1, 1}, {1, 1}, {1, 1}, {1, 1}, false},
    };
    for (const Case& C : Cases) {
        auto T = MakeTrack(C.A.X, C.A.Y, C.B.X, C.B.Y);
        EXPECT_EQ(T->Validate(), C.Changed);
        EXPECT_EQ((TPoint{T->X1, T->Y1}), C.WantA);
        EXPECT_EQ((TPoint{T->X2, T->Y2}), C.WantB);
    }
    EXPECT_TRUE(MakeTrack(3, 4, 3, 4)->IsDegenerate());
    EXPECT_FALSE(MakeTrack(3, 4, 3, 5)->IsDegenerate());
}

TEST(TrackTest, BoundingRectGrowsByHalvedWidth) {
    Coord X1, Y1, X2, Y2;
    MakeTrack(100, 50, 10, 200, 5)->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(X1, 8);
    EXPECT_EQ(Y1, 48);
    EXPECT_EQ(X2, 102);
    EXPECT_EQ(Y2, 202);
}

// Near the ends of the integer range a side stops at +-MaxRoundedInt; the ends and half
// widths on both sides of the range in which no side can pass it give the same box.
TEST(TrackTest, BoundingRectSidesStayInTheIntegerRange) {
    constexpr Coord Near = 1 << 30, Max = MaxRoundedInt;
    const auto Side = [](std::int64_t V) { return Coord(std::clamp<std::int64_t>(V, -MaxRoundedInt, MaxRoundedInt)); };
    struct TCase {
        Coord X1, Y1, X2, Y2, Width;
    };
    for (const TCase& C : {TCase{-Near, Near - 1, Near - 1, -Near, 2 * (Near - 1)}, TCase{-Near, 0, 5, 0, Max},
                           TCase{Near, 0, 0, 0, 2 * (Near - 1)}, TCase{0, -Near - 1, 0, 0, 2 * (Near - 1)},
                           TCase{-Max, -Max, Max, Max, 10}, TCase{Max, 3, Max - 7, 9, 1000}, TCase{0, 0, 10, 10, -40},
                           TCase{-Near, -Near, Near - 1, Near - 1, -2 * Near}, TCase{1, 2, 3, 4, Max}}) {
        Coord X1, Y1, X2, Y2;
        MakeTrack(C.X1, C.Y1, C.X2, C.Y2, C.Width)->GetBoundingRect(X1, Y1, X2, Y2);
        const std::int64_t H = C.Width / 2;
        EXPECT_EQ(X1, Side(std::int64_t{std::min(C.X1, C.X2)} - H)) << C.X1 << " " << C.Width;
        EXPECT_EQ(Y1, Side(std::int64_t{std::min(C.Y1, C.Y2)} - H)) << C.Y1 << " " << C.Width;
        EXPECT_EQ(X2, Side(std::int64_t{std::max(C.X1, C.X2)} + H)) << C.X2 << " " << C.Width;
        EXPECT_EQ(Y2, Side(std::int64_t{std::max(C.Y1, C.Y2)} + H)) << C.Y2 << " " << C.Width;
    }
}

// The box is each side of the ends widened by the half width in 64 bits and clamped, over
// seeded ends and widths drawn about the edges of the range in which nothing is clamped (2^30),
// the integer range's own ends and small values, widths odd, negative and at both ends of the
// range; and written into the track's own ends, as a caller may ask it.
TEST(TrackTest, BoundingRectIsTheClampedWidenedEndsOverSeededTracks) {
    const auto Side = [](std::int64_t V) { return Coord(std::clamp<std::int64_t>(V, -MaxRoundedInt, MaxRoundedInt)); };
    constexpr Coord Near = 1 << 30, Max = MaxRoundedInt, Least = std::numeric_limits<Coord>::min();
    std::mt19937 Rng(20261231);
    const auto About = [&Rng](Coord V) {
        return Coord(std::clamp<std::int64_t>(std::int64_t{V} + std::uniform_int_distribution<int>(-3, 3)(Rng),
                                              std::numeric_limits<Coord>::min(), std::numeric_limits<Coord>::max()));
    };
    const auto End = [&] {
        switch (std::uniform_int_distribution<int>(0, 5)(Rng)) {
            case 0: return About(Near);
            case 1: return About(-Near);
            case 2: return About(Max);
            case 3: return About(Least);
            case 4: return Coord(std::uniform_int_distribution<int>(-100000, 100000)(Rng));
            default: return Coord(Rng());
        }
    };
    const auto Width = [&] {
        switch (std::uniform_int_distribution<int>(0, 4)(Rng)) {
            case 0: return About(2 * Near);
            case 1: return About(-2 * Near);
            case 2: return std::uniform_int_distribution<int>(0, 2)(Rng) == 0 ? Least : About(Max);
            case 3: return Coord(std::uniform_int_distribution<int>(-50, 400000)(Rng));
            default: return Coord(Rng());
        }
    };
    int Clamped = 0;
    for (int I = 0; I < 40000; ++I) {
        auto T = MakeTrack(End(), End(), End(), End(), Width());
        const std::int64_t H = T->Width / 2;
        const Coord Want[4] = {
            Side(std::int64_t{std::min(T->X1, T->X2)} - H), Side(std::int64_t{std::min(T->Y1, T->Y2)} - H),
            Side(std::int64_t{std::max(T->X1, T->X2)} + H), Side(std::int64_t{std::max(T->Y1, T->Y2)} + H)};
        Clamped += Want[0] == -Max || Want[1] == -Max || Want[2] == Max || Want[3] == Max;
        Coord Got[4];
        T->GetBoundingRect(Got[0], Got[1], Got[2], Got[3]);
        ASSERT_EQ(std::vector<Coord>(Got, Got + 4), std::vector<Coord>(Want, Want + 4))
            << T->X1 << " " << T->Y1 << " " << T->X2 << " " << T->Y2 << " " << T->Width;
        T->GetBoundingRect(T->X2, T->Y2, T->X1, T->Y1);
        ASSERT_EQ(std::vector<Coord>({T->X2, T->Y2, T->X1, T->Y1}), std::vector<Coord>(Want, Want + 4));
    }
    EXPECT_GT(Clamped, 4000);  // the clamped sides are met as often as the others
    EXPECT_LT(Clamped, 36000);
}

TEST(TrackTest, OutlineConnectionPointsAndCopy) {
    auto T = MakeTrack(0, 0, 1000, 500, 300);
    T->SubPolyIndex = 7;
    T->Layer = eBottomLayer;
    TPrimShapeList S = T->GetOutlineShapeList();
    ASSERT_EQ(S.size(), 1u);
    EXPECT_EQ(S[0].Kind, ShapeKind::Round);
    EXPECT_EQ(S[0].Layer, eBottomLayer);
    EXPECT_EQ(S[0].Radius, 150);
    EXPECT_EQ(S[0].BoxX2, 1150);

    auto C = std::make_unique<TCoordinates>();
    C->Add(9, 9, eTopLayer);  // replaced, not appended to
    EXPECT_TRUE(T->GetConnectionPoints(*C));
    EXPECT_EQ(PointsOf(*C), (std::vector<TPoint>{{0, 0}, {1000, 500}}));
    EXPECT_EQ(C->Layer[1], eBottomLayer);

    std::unique_ptr<TPrimitive> R = T->Replicate(false);
    auto* Copy = dynamic_cast<TTrack*>(R.get());
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->X2, 1000);
    EXPECT_EQ(Copy->Width, 300);
    EXPECT_EQ(Copy->SubPolyIndex, 7);
    EXPECT_EQ(Copy->Layer, eBottomLayer);
}

TEST(TrackTest, MoveMirrorRotate) {
    auto T = MakeTrack(10, 20, 30, 40);
    T->MoveByXY(5, -5);
    EXPECT_EQ((TPoint{T->X1, T->Y1}), (TPoint{15, 15}));
    EXPECT_EQ((TPoint{T->X2, T->Y2}), (TPoint{35, 35}));
    T->Mirror(0, 0);  // about X = 0: the ends change order
    EXPECT_EQ((TPoint{T->X1, T->Y1}), (TPoint{-35, 35}));
    EXPECT_EQ((TPoint{T->X2, T->Y2}), (TPoint{-15, 15}));
    T->Mirror(10, 1);  // about Y = 10
    EXPECT_EQ((TPoint{T->X1, T->Y1}), (TPoint{-35, -15}));
    auto R = MakeTrack(100, 0, 200, 0);
    R->RotateAroundXY(0, 0, 90);
    EXPECT_EQ((TPoint{R->X1, R->Y1}), (TPoint{0, 100}));
    EXPECT_EQ((TPoint{R->X2, R->Y2}), (TPoint{0, 200}));
}

TEST(TrackTest, HitOnlyOnABoard) {
    TBoard B;
    auto T = MakeTrack(0, 0, 100 * Mil, 0, 10 * Mil);
    EXPECT_FALSE(T->HitTest(0, 0));
    T->Board = &B;
    EXPECT_TRUE(T->HitTest(0, 0));
    EXPECT_TRUE(T->HitTest(50 * Mil, 4 * Mil));
    EXPECT_FALSE(T->HitTest(50 * Mil, 8 * Mil));
    // A track without width is still hit at its exact end points.
    auto Thin = MakeTrack(0, 0, 100 * Mil, 100 * Mil, 0);
    Thin->Board = &B;
    EXPECT_TRUE(Thin->HitTest(100 * Mil, 100 * Mil));
}

TEST(TrackTest, DescriptionAndDetailsInTheBoardUnit) {
    TBoard B;
    B.OriginX = 100 * Mil;
    B.OriginY = 50 * Mil;
    auto T = MakeTrack(100 * Mil, 50 * Mil, 400 * Mil, 450 * Mil, 12 * Mil);
    std::string S = "x";
    T->GetDescription(S);
    EXPECT_EQ(S, "");
    T->GetDetailText(S);
    EXPECT_EQ(S, "");

    T->Board = &B;
    T->GetDescription(S);
    const std::string Top = LayerNameOn(B, eTopLayer);
    EXPECT_EQ(S, "Track (0mil,0mil)(300mil,400mil)  " + Top);
    T->GetDetailText(S);
    EXPECT_EQ(S, "Net: Width:12mil Length:500mil");

    B.SetImperialUnits(false);
    T->GetDescription(S);
    EXPECT_EQ(S, "Track (0mm,0mm)(7.62mm,10.16mm)  " + Top);
    T->GetDetailText(S);
    EXPECT_EQ(S, "Net: Width:0.3048mm Length:12.7mm");

    // A polygon link holding an object; a save index in it does not count.
    TTestOwnerServices Services;
    TTestOwner Poly(ePolyObject);
    T->Polygon = SaveIndexLink<TPoly>(12);
    T->GetDescription(S);
    EXPECT_EQ(S.rfind("Track (", 0), 0u);
    T->Polygon = LinkTo<TPoly>(Poly);
    T->GetDescription(S);
    EXPECT_EQ(S.rfind("Polygon Track (", 0), 0u);
}

TEST(TrackTest, DetailNamesTheNet) {
    TBoard B;
    TTestOwnerServices Services;
    TTestOwner Net(eNetObject);
    std::string NetName;
    Net.GetIdentifier(NetName);
    auto T = MakeTrack(0, 0, 10 * Mil, 0);
    T->Board = &B;
    T->Net = LinkTo<TNet>(Net);
    std::string S;
    T->GetDetailText(S);
    EXPECT_EQ(S, "Net:" + NetName + " Width:10mil Length:10mil");
    auto A = MakeArc(0, 0, 50 * Mil, 0, 90);
    A->Board = &B;
    A->Net = LinkTo<TNet>(Net);
    A->GetDetailText(S);
    EXPECT_EQ(S, "Net: " + NetName + " Radius:50mil Angle1:0.00 Angle2:90.00");
}

// A fake dialog library that records what it was asked.
struct TFakeDialogs : TPropertyDialogServices {
    TFakeDialogs() { InstallPropertyDialogServices(this); }
    ~TFakeDialogs() override { InstallPropertyDialogServices(nullptr); }
    Integer RunChangeTrackDialog(TBoard* B, TPrimitive* O) override { return Record(B, O); }
    Integer RunChangeArcDialog(TBoard* B, TPrimitive* O) override { return Record(B, O); }
    Integer Record(TBoard* B, TPrimitive* O) {
        Board = B, Object = O;
        if (Edit) Edit(O);
        return Answer;
    }
    TBoard* Board = nullptr;
    TPrimitive* Object = nullptr;
    Integer Answer = 1;
    void (*Edit)(TPrimitive*) = nullptr;
};

TEST(TrackTest, EditPropertiesRunsTheDialog) {
    TBoard B;
    auto T = MakeTrack(0, 0, 10, 0);
    T->Board = &B;
    auto A = MakeArc(0, 0, 10, 0, 90);
    EXPECT_EQ(T->EditProperties(nullptr), 7);  // no dialog library bound
    EXPECT_EQ(A->EditProperties(nullptr), 7);
    TFakeDialogs D;
    D.Answer = 1;
    EXPECT_EQ(T->EditProperties(nullptr), 1);
    EXPECT_EQ(D.Board, &B);
    EXPECT_EQ(D.Object, T.get());
    EXPECT_EQ(A->EditProperties(nullptr), 1);
    EXPECT_EQ(D.Object, A.get());
}

TEST(TrackTest, MoveInsideTheModifyBracket) {
    TRouterScope Router;
    TRecordingRobot Robot;
    TBoard B;
    auto* T = MakeTrack(0, 0, 100 * Mil, 0).release();
    B.AddPrimitive(T);  // the board owns it from here
    ASSERT_TRUE(T->GetInBoard());
    Robot.Events.clear();

    T->BeginModify();
    DispatchPCBEvent(T, nullptr, TPCBEventCode::BeginModify, nullptr);
    T->MoveByXY(20 * Mil, 30 * Mil);
    // The snapshot holds the old values while the change is open.
    TTrack Old;
    Old.RestoreState(*T->GetStateImage());
    EXPECT_EQ((TPoint{Old.X1, Old.Y1}), (TPoint{0, 0}));
    T->EndModify();
    DispatchPCBEvent(T, nullptr, TPCBEventCode::EndModify, nullptr);

    ASSERT_EQ(Robot.Codes(), (std::vector<Integer>{1, 3}));
    EXPECT_EQ(Robot.Events[0].Subject, T);
    EXPECT_EQ(Robot.Events[1].Subject, T);
    EXPECT_EQ((TPoint{T->X1, T->Y1}), (TPoint{20 * Mil, 30 * Mil}));
    EXPECT_EQ((TPoint{T->X2, T->Y2}), (TPoint{120 * Mil, 30 * Mil}));
    // Undo puts the old coordinates back and keeps the board's links.
    TPrimitive* Next = T->Next;
    T->PopState();
    EXPECT_EQ((TPoint{T->X1, T->Y1}), (TPoint{0, 0}));
    EXPECT_EQ(T->Next, Next);
    EXPECT_TRUE(T->GetInBoard());

    // A dialog that answers "no change" closes the bracket as cancelled.
    TFakeDialogs D;
    D.Answer = 7;
    Robot.Events.clear();
    EXPECT_EQ(T->EditPrimitiveWithDialog(nullptr), 7);
    EXPECT_EQ(Robot.Codes(), (std::vector<Integer>{1, 4}));
}

// ---------------------------------------------------------------------------------------------
// Arcs.

TEST(ArcTest, ValidateNormalisesAngles) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    struct Case {
        double Start, End, WantStart, WantEnd;
    };
    const Case Cases[] = {
        {360, 90, 0, 90},   {90, 0, 90, 360},    {45, 45, 0, 360},       {0, 360, 0, 360},      {0, 0, 0, 360},
        {360, 360, 0, 360}, {-90, 90, 270, 90},  {-450, -720, 270, 360}, {450, 1e300, 90, -1},  {NaN, 90, 0, 90},
        {NaN, NaN, 0, 360}, {Inf, -Inf, 0, 360}, {359.9995, 10, 0, 10},  {10, 0.0004, 10, 360},
    };
    for (const Case& C : Cases) {
        auto A = MakeArc(0, 0, 1000, C.Start, C.End);
        EXPECT_TRUE(A->Validate());
        EXPECT_EQ(A->StartAngle, C.WantStart) << C.Start << " " << C.End;
        if (C.WantEnd >= 0) {
            EXPECT_EQ(A->EndAngle, C.WantEnd) << C.Start << " " << C.End;
        }
        EXPECT_GE(A->StartAngle, 0);
        EXPECT_LT(A->StartAngle, 360);
        EXPECT_GT(A->EndAngle, 0);
        EXPECT_LE(A->EndAngle, 360);
    }
}

TEST(ArcTest, EndPointsFollowAnglesAndCentre) {
    auto A = MakeArc(1000, 2000, 500, 90, 180);
    EXPECT_EQ((TPoint{A->StartX, A->StartY}), (TPoint{1000, 2500}));
    EXPECT_EQ((TPoint{A->EndX, A->EndY}), (TPoint{500, 2000}));
    // SetX and SetY move the centre only; the base move validates.
    A->SetX(0);
    EXPECT_EQ(A->StartX, 1000);
    A->MoveByXY(100, 0);
    EXPECT_EQ(A->XCenter, 100);
    EXPECT_EQ((TPoint{A->StartX, A->StartY}), (TPoint{100, 2500}));
    auto C = std::make_unique<TCoordinates>();
    A->GetConnectionPoints(*C);
    EXPECT_EQ(PointsOf(*C), (std::vector<TPoint>{{100, 2500}, {-400, 2000}}));
}

TEST(ArcTest, BoundingRectAcrossZeroDegrees) {
    struct Case {
        double Start, End;
        Coord X1, Y1, X2, Y2;
    };
    const Case Cases[] = {
        {270, 90, -50, -1050, 1050, 1050},  // through 0: reaches +X only
        {90, 270, -1050, -1050, 50, 1050}, {0, 90, -50, -50, 1050, 1050},
        {315, 45, 657, -757, 1050, 757},   {0, 360, -1050, -1050, 1050, 1050},
    };
    for (const Case& C : Cases) {
        auto A = MakeArc(0, 0, 1000, C.Start, C.End, 100);
        Coord X1, Y1, X2, Y2;
        A->GetBoundingRect(X1, Y1, X2, Y2);
        EXPECT_EQ(X1, C.X1) << C.Start << " " << C.End;
        EXPECT_EQ(Y1, C.Y1) << C.Start << " " << C.End;
        EXPECT_EQ(X2, C.X2) << C.Start << " " << C.End;
        EXPECT_EQ(Y2, C.Y2) << C.Start << " " << C.End;
    }
    TPrimShapeList S = MakeArc(0, 0, 1000, 270, 90, 100)->GetOutlineShapeList();
    ASSERT_EQ(S.size(), 1u);
    EXPECT_EQ(S[0].Kind, ShapeKind::Arc);
    EXPECT_EQ(S[0].ArcHalfWidth, 50);
    EXPECT_EQ(S[0].X2, 270);
    EXPECT_EQ(S[0].BoxX1, -1050);
}

// The arc keeps the box it last answered by the fields it was made from. Against the shared
// routine of arc boxes, grown by half the width and rounded: one arc takes every case in turn
// (so a kept box must give way to each change), and from each case every field is changed
// alone. The angles: random ones of any sign and size, full circles, zero sweeps, sweeps
// through 0, on the axes and a hair either side of them, signed zeros and non-finite ones.
TEST(ArcTest, KeptBoxIsTheSharedRoutinesBox) {
    struct TBox {
        Coord X1, Y1, X2, Y2;
        bool operator==(const TBox&) const = default;
    };
    auto Shared = [](const TArc& A) {
        TRealArc R;
        R.CX = A.XCenter, R.CY = A.YCenter, R.R = A.Radius, R.StartAngle = A.StartAngle, R.EndAngle = A.EndAngle;
        const TRealRect B = ArcBoundingRect(R);
        const double H = A.Width * 0.5;
        return TBox{RoundToInt(B.X1 - H), RoundToInt(B.Y1 - H), RoundToInt(B.X2 + H), RoundToInt(B.Y2 + H)};
    };
    auto Kept = [](const TArc& A) {
        TBox B{};
        A.GetBoundingRect(B.X1, B.Y1, B.X2, B.Y2);
        return B;
    };
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    std::vector<double> Angles = {0, -0.0, 360, -360, 720, 45, 1e300, -1e300, NaN, Inf, -Inf};
    for (const double Axis : {0.0, 90.0, 180.0, 270.0, 360.0})
        for (const double Near : {Axis, std::nextafter(Axis, -1e9), std::nextafter(Axis, 1e9), Axis - 1e-9, Axis + 1e-9,
                                  Axis - 0.0005, Axis + 0.0005})
            Angles.push_back(Near);
    std::mt19937_64 Rng(80);
    std::uniform_real_distribution<double> AnyAngle(-800, 800);
    std::uniform_int_distribution<Coord> AnyCoord(-2000000000, 2000000000), AnyRadius(0, 50000000),
        AnyWidth(0, 5000000);
    struct TCase {
        Coord CX, CY, R, W;
        double Start, End;
    };
    std::vector<TCase> Cases;
    for (const double S : Angles)
        for (const double E : Angles) Cases.push_back({1000, -2000, 700000, 100, S, E});
    for (int I = 0; I < 4000; ++I) {
        const double S = AnyAngle(Rng);
        // A quarter of them zero sweeps or full turns from a random start.
        const double E = I % 8 == 0 ? S : I % 8 == 1 ? S + 360 : I % 8 == 2 ? S - 360 : AnyAngle(Rng);
        Cases.push_back({AnyCoord(Rng) / 2, AnyCoord(Rng) / 2, AnyRadius(Rng), AnyWidth(Rng), S, E});
    }
    Cases.push_back({0, 0, 0, 0, 10, 20});  // no radius, no width

    TArc A;
    auto Set = [&](const TCase& C) {
        A.XCenter = C.CX, A.YCenter = C.CY, A.Radius = C.R, A.Width = C.W, A.StartAngle = C.Start, A.EndAngle = C.End;
    };
    for (const TCase& C : Cases) {
        Set(C);
        ASSERT_EQ(Kept(A), Shared(A)) << C.Start << " " << C.End << " r " << C.R;
        ASSERT_EQ(Kept(A), Shared(A)) << "asked again";
        // Each field changed alone, the others as they were.
        const std::function<void()> Changes[] = {
            [&] { A.XCenter += 1; },
            [&] { A.YCenter -= 1; },
            [&] { A.Radius += 7; },
            [&] { A.Width += 2; },
            [&] { A.StartAngle += 90.5; },
            [&] { A.EndAngle -= 90.5; },
            [&] { A.StartAngle = -A.StartAngle; },
            [&] { A.EndAngle = std::nextafter(A.EndAngle, 1e9); },
        };
        for (const auto& Change : Changes) {
            Set(C);
            ASSERT_EQ(Kept(A), Shared(A));
            Change();
            ASSERT_EQ(Kept(A), Shared(A)) << C.Start << " " << C.End << " changed";
        }
    }
    // The box of a validated arc, and after the moves that rewrite its fields.
    auto V = MakeArc(300, 400, 5000, 350, 10, 20);
    EXPECT_EQ(Kept(*V), Shared(*V));
    V->MoveByXY(-70, 90);
    EXPECT_EQ(Kept(*V), Shared(*V));
    V->RotateAroundXY(0, 0, 90);
    EXPECT_EQ(Kept(*V), Shared(*V));
    V->Mirror(0, 0);
    EXPECT_EQ(Kept(*V), Shared(*V));
    // A copy's box is its own fields'.
    auto Other = MakeArc(0, 0, 10, 0, 90);
    V->CopyTo(*Other, false);
    EXPECT_EQ(Kept(*Other), Shared(*V));
}

TEST(ArcTest, SnapPoints) {
    auto C = std::make_unique<TCoordinates>();
    MakeArc(0, 0, 1000, 0, 90)->GetSnapPoints(*C);
    EXPECT_EQ(PointsOf(*C), (std::vector<TPoint>{{1000, 0}, {707, 707}, {0, 1000}}));
    MakeArc(0, 0, 1000, 0, 360)->GetSnapPoints(*C);
    EXPECT_EQ(PointsOf(*C),
              (std::vector<TPoint>{
                  {1000, 0}, {707, 707}, {0, 1000}, {-707, 707}, {-1000, 0}, {-707, -707}, {0, -1000}, {707, -707}}));
    // Across 0 degrees the multiples of 45 come in ascending order after the start.
    MakeArc(0, 0, 1000, 300, 30)->GetSnapPoints(*C);
    EXPECT_EQ(PointsOf(*C), (std::vector<TPoint>{{500, -866}, {1000, 0}, {707, -707}, {866, 500}}));
    // An arc ending at 360 has its end point once, not again as the multiple 0.
    MakeArc(0, 0, 1000, 270, 360)->GetSnapPoints(*C);
    EXPECT_EQ(PointsOf(*C), (std::vector<TPoint>{{0, -1000}, {707, -707}, {1000, 0}}));
}

TEST(ArcTest, MirrorReversesAndRotateTurns) {
    auto A = MakeArc(1000, 0, 500, 0, 90);
    A->Mirror(0, 0);
    EXPECT_EQ(A->XCenter, -1000);
    EXPECT_EQ(A->StartAngle, 90);
    EXPECT_EQ(A->EndAngle, 180);
    EXPECT_EQ((TPoint{A->EndX, A->EndY}), (TPoint{-1500, 0}));
    A->Mirror(100, 1);  // about Y = 100: 90..180 becomes 180..270
    EXPECT_EQ(A->YCenter, 200);
    EXPECT_EQ(A->StartAngle, 180);
    EXPECT_EQ(A->EndAngle, 270);
    A->Mirror(0, 5);  // not a reflection
    EXPECT_EQ(A->StartAngle, 180);
    EXPECT_EQ(A->XCenter, -1000);

    auto R = MakeArc(1000, 0, 100, 300, 30);
    R->RotateAroundXY(0, 0, 90);
    EXPECT_EQ((TPoint{R->XCenter, R->YCenter}), (TPoint{0, 1000}));
    EXPECT_EQ(R->StartAngle, 30);
    EXPECT_EQ(R->EndAngle, 120);
}

TEST(ArcTest, HitAtItsPointsAndOnItsBody) {
    TBoard B;
    auto A = MakeArc(0, 0, 100 * Mil, 0, 90, 10 * Mil);
    EXPECT_FALSE(A->HitTest(0, 0));
    A->Board = &B;
    const TPoint Exact[] = {{0, 0}, {100 * Mil, 0}, {0, 100 * Mil}, {707107, 707107}};
    for (const TPoint& P : Exact) EXPECT_TRUE(A->HitTest(P.X, P.Y)) << P.X << "," << P.Y;
    EXPECT_TRUE(A->HitTest(866025, 500000));  // on the body at 30 degrees
    EXPECT_FALSE(A->HitTest(30 * Mil, 30 * Mil));  // inside the box, off the body
    EXPECT_FALSE(A->HitTest(-707107, -707107));  // on the circle, outside the span
    // The body next to the end of an arc ending at 360 (the direction 0 seen from the centre).
    auto Q = MakeArc(0, 0, 100 * Mil, 270, 360, 10 * Mil);
    Q->Board = &B;
    EXPECT_TRUE(Q->HitTest(100 * Mil + 2 * Mil, 3));
    // The mid point of an arc through 0 lies at 0 degrees.
    auto W = MakeArc(0, 0, 1000, 270, 90, 0);
    W->Board = &B;
    EXPECT_DOUBLE_EQ(W->MidAngle(), 360);
    EXPECT_TRUE(W->HitTest(1000, 0));
}

TEST(ArcTest, Description) {
    TBoard B;
    B.OriginX = 10 * Mil;
    auto A = MakeArc(110 * Mil, 20 * Mil, 50 * Mil, 45, 270);
    std::string S = "x";
    A->GetDescription(S);
    EXPECT_EQ(S, "");
    A->Board = &B;
    A->Layer = eBottomLayer;
    A->GetDescription(S);
    EXPECT_EQ(S, "Arc (100mil,20mil)  " + LayerNameOn(B, eBottomLayer));
    A->GetDetailText(S);
    EXPECT_EQ(S, "Net:  Radius:50mil Angle1:45.00 Angle2:270.00");
    B.SetImperialUnits(false);
    A->GetDetailText(S);
    EXPECT_EQ(S, "Net:  Radius:1.27mm Angle1:45.00 Angle2:270.00");
}

TEST(ArcTest, ReplicaAndSnapshotCarryEveryField) {
    auto A = MakeArc(5, 6, 700, 10, 200, 33);
    A->SubPolyIndex = -4;
    auto R = A->Replicate(false);
    auto* C = dynamic_cast<TArc*>(R.get());
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->StartX, A->StartX);
    EXPECT_EQ(C->EndY, A->EndY);
    EXPECT_EQ(C->StartAngle, 10);
    EXPECT_EQ(C->SubPolyIndex, -4);
    EXPECT_EQ(C->Width, 33);
    A->PushState();
    A->StartAngle = 99;
    A->Validate();
    EXPECT_TRUE(A->StateChanged());
    A->PopState();
    EXPECT_EQ(A->StartAngle, 10);
    EXPECT_EQ(A->StartX, C->StartX);
}

}  // namespace
}  // namespace trazelle
