#include "model/dimensions/DimAngular.h"

#include "DimensionTestBoard.h"
#include "TestPrimitives.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimConverter.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace trazelle {
namespace {

using test::ArcAt;
using test::HasEnd;
using test::TrackAt;

struct AngularFixture : ::testing::Test, test::TDimensionBoard {
    // Two lines crossing at the origin: along +X and along +Y.
    static void Perpendicular(TAngularDimension& D) {
        const TPoint P[4] = {{1000000, 0}, {2000000, 0}, {0, 1000000}, {0, 2000000}};
        for (Integer I = 0; I < 4; ++I) D.References[I] = {nullptr, P[I].X, P[I].Y, 0, 0};
    }
};

// The same direction (arcs keep 360 for 0 at their end).
bool SameDirection(double A, double B) { return std::fabs(std::remainder(A - B, 360.0)) < 1e-6; }

TEST_F(AngularFixture, TextLocationChoosesSectorAndRadius) {
    const std::string Ninety = std::string("90") + static_cast<char>(248);  // the stroke fonts' degree code
    struct Case {
        TPoint Text;
        Integer Sector;
        double Start, End;
        TPoint ArcStart, ArcEnd;
        Integer StartRef, EndRef;
    } Cases[] = {
        {{1000000, 1000000}, 1, 0, 90, {1414214, 0}, {0, 1414214}, 1, 3},
        {{-1000000, 1000000}, 2, 90, 180, {0, 1414214}, {-1414214, 0}, 3, 1},
        {{-1000000, -1000000}, 3, 180, 270, {-1414214, 0}, {0, -1414214}, 1, 3},
        {{1000000, -1000000}, 4, 270, 0, {0, -1414214}, {1414214, 0}, 3, 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Sector);
        TAngularDimension D;
        Perpendicular(D);
        D.SetTextLocation(C.Text.X, C.Text.Y);
        EXPECT_EQ(D.Sector, C.Sector);
        EXPECT_EQ(D.Radius, 1414214);
        LayOut(D);
        auto* P = static_cast<TAngularPositioner*>(D.GetPositioner());
        EXPECT_DOUBLE_EQ(D.MeasuredValue, 90);
        EXPECT_EQ(D.X, 0);
        EXPECT_EQ(D.Y, 0);
        EXPECT_EQ(D.GetText()->GetText(), Ninety);
        EXPECT_DOUBLE_EQ(P->StartAngle, C.Start);
        EXPECT_DOUBLE_EQ(P->EndAngle, C.End);
        EXPECT_EQ(P->TextPosition, tpCenter);
        EXPECT_EQ(P->ArrowPosition, apInside);
        // Arrow tips on the arc's ends; the extension lines run from the references' side.
        EXPECT_TRUE(HasEnd(TrackAt(D, 3), C.ArcStart) && HasEnd(TrackAt(D, 4), C.ArcStart));
        EXPECT_TRUE(HasEnd(TrackAt(D, 5), C.ArcEnd) && HasEnd(TrackAt(D, 6), C.ArcEnd));
        EXPECT_EQ(P->StartRef, C.StartRef);
        EXPECT_EQ(P->EndRef, C.EndRef);
        // Inside arrows: the arc runs from the start to the text gap and from the gap to the end.
        EXPECT_TRUE(SameDirection(ArcAt(D, 1).StartAngle, C.Start));
        EXPECT_EQ(ArcAt(D, 1).Radius, 1414214);
        EXPECT_TRUE(SameDirection(ArcAt(D, 2).EndAngle, C.End));
        const double Mid = C.Start + 45;
        EXPECT_GT(AngleSpan(C.Start, NormalizedAngle(ArcAt(D, 1).EndAngle)), 0);
        EXPECT_LT(AngleSpan(C.Start, NormalizedAngle(ArcAt(D, 1).EndAngle)), 45);
        EXPECT_GT(AngleSpan(C.Start, NormalizedAngle(ArcAt(D, 2).StartAngle)), 45);
        // The text sits on the arc's middle.
        Coord X1, Y1, X2, Y2;
        D.GetText()->GetBoundingRect(X1, Y1, X2, Y2);
        const TRealPoint M = PointOnCircleAtAngle(0, 0, Mid, 1414214);
        EXPECT_TRUE(PointInRealBox(M.X, M.Y, X1, Y1, X2, Y2));
    }
}

TEST_F(AngularFixture, SmallSweepPutsTextRightAndArrowsOutside) {
    TAngularDimension D;
    D.References[0] = {nullptr, 0, 0, 0, 0};
    D.References[1] = {nullptr, 1000000, 0, 0, 0};
    D.References[2] = {nullptr, 0, 0, 0, 0};
    const TRealPoint Q = PointOnCircleAtAngle(0, 0, 10, 1000000);
    D.References[3] = {nullptr, RoundToInt(Q.X), RoundToInt(Q.Y), 0, 0};
    const TRealPoint T = PointOnCircleAtAngle(0, 0, 5, 3000000);
    D.SetTextLocation(RoundToInt(T.X), RoundToInt(T.Y));
    ASSERT_EQ(D.Sector, 1);
    LayOut(D);
    auto* P = static_cast<TAngularPositioner*>(D.GetPositioner());
    EXPECT_EQ(P->TextPosition, tpRight);
    EXPECT_EQ(P->ArrowPosition, apOutside);
    EXPECT_EQ(D.TextPosition, tpAuto);
    EXPECT_NEAR(D.MeasuredValue, 10, 1e-3);
    // Only the two outside tails are drawn: one behind the start, one past the end.
    const TArc &A1 = ArcAt(D, 1), &A2 = ArcAt(D, 2);
    EXPECT_TRUE(SameDirection(A1.EndAngle, 0));
    EXPECT_GT(A1.StartAngle, 300);
    EXPECT_NEAR(A2.StartAngle, 10, 1e-3);
    EXPECT_GT(A2.EndAngle, 10.5);
    EXPECT_LT(A2.EndAngle, 90);
    // The text stands past the start tail, below the X axis.
    Coord X1, Y1, X2, Y2;
    D.GetText()->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_LT(Y2, P->Tail1.Y);
}

TEST_F(AngularFixture, DegenerateLinesGiveFiniteLayout) {
    // Parallel lines: the second is taken equal to the first and the centre is R0.
    TAngularDimension D;
    D.References[0] = {nullptr, 100000, 0, 0, 0};
    D.References[1] = {nullptr, 1000000, 0, 0, 0};
    D.References[2] = {nullptr, 0, 500000, 0, 0};
    D.References[3] = {nullptr, 1000000, 500000, 0, 0};
    D.SetTextLocation(2000000, 0);
    EXPECT_EQ(D.Sector, 1);
    LayOut(D);
    EXPECT_EQ(D.X, 100000);
    EXPECT_EQ(D.Y, 0);
    EXPECT_DOUBLE_EQ(D.MeasuredValue, 0);
    for (Integer I : {1, 2}) {
        EXPECT_TRUE(SameDirection(ArcAt(D, I).StartAngle, 0));
        EXPECT_TRUE(SameDirection(ArcAt(D, I).EndAngle, 1));
    }

    // Every point the same, and a new dimension whose text location was never set: nothing
    // divides by zero, the arc angles stay as they were.
    TAngularDimension Z;
    LayOut(Z);
    EXPECT_EQ(Z.Sector, 0);
    EXPECT_DOUBLE_EQ(Z.MeasuredValue, 0);
    Z.SetTextLocation(0, 0);
    LayOut(Z);
    for (Integer I = 3; I < 9; ++I) {
        const TTrack& T = TrackAt(Z, I);
        EXPECT_LT(std::abs(T.X1) + std::abs(T.X2) + std::abs(T.Y1) + std::abs(T.Y2), 10000000);
    }
    EXPECT_TRUE(std::isfinite(ArcAt(Z, 1).StartAngle) && std::isfinite(ArcAt(Z, 2).EndAngle));
}

TEST_F(AngularFixture, RotateAndMirror) {
    test::TTestBox Ref(ePadObject);
    TAngularDimension D;
    Perpendicular(D);
    D.SetTextLocation(1000000, 1000000);
    // A referenced primitive that is not selected: the dimension stays as it is.
    D.References[0].Prim = &Ref;
    Ref.X1 = 1000000, Ref.Y1 = 0;
    D.RotateAroundXY(0, 0, 90);
    D.Mirror(0, 0);
    EXPECT_EQ(D.TextX, 1000000);
    EXPECT_EQ(D.References[3].PointY, 2000000);
    D.References[0].Prim = nullptr;

    // With every reference selected (none named here) the points and the text location turn.
    D.RotateAroundXY(0, 0, 90);
    EXPECT_EQ(D.TextX, -1000000);
    EXPECT_EQ(D.TextY, 1000000);
    EXPECT_EQ(D.References[1].PointX, 0);
    EXPECT_EQ(D.References[1].PointY, 2000000);
    LayOut(D);
    EXPECT_NEAR(D.MeasuredValue, 90, 1e-9);

    // Mirroring turns the lines' order around; the arc still runs through the text's sector.
    D.SetTextLocation(-1000000, 200000);  // a narrower sector position inside the 90 degrees
    D.Mirror(0, 0);
    LayOut(D);
    auto* P = static_cast<TAngularPositioner*>(D.GetPositioner());
    EXPECT_EQ(D.TextX, 1000000);
    EXPECT_TRUE(IsAngleInArc(P->StartAngle, P->EndAngle, AngleOfPoint(D.TextX, D.TextY, D.X, D.Y)));
    EXPECT_NEAR(D.MeasuredValue, 90, 1e-9);
}

TEST_F(AngularFixture, FollowsMovedReferencesAndFreezes) {
    TTrack* T[4];
    const TPoint P[4] = {{1000000, 0}, {2000000, 0}, {0, 1000000}, {0, 2000000}};
    auto* D = new TAngularDimension();
    for (Integer I = 0; I < 4; ++I) {
        T[I] = new TTrack();
        T[I]->X1 = P[I].X, T[I]->Y1 = P[I].Y, T[I]->X2 = P[I].X + 1000, T[I]->Y2 = P[I].Y;
        Board.AddPrimitive(T[I]);
        D->References[I] = {T[I], 0, 0, 0, 0};
    }
    Board.AddPrimitive(D);
    D->SetTextLocation(1000000, 1000000);
    D->InvalidateLayout();
    D->Validate();
    EXPECT_NEAR(D->MeasuredValue, 90, 1e-9);

    // The second line turns to 45 degrees.
    T[2]->MoveByXY(1000000, 0);
    T[3]->MoveByXY(2000000, 0);
    UpdateDimensionsReferencing(*T[3]);
    EXPECT_NEAR(D->MeasuredValue, 45, 1e-9);

    D->FreezeReference(3);
    EXPECT_EQ(D->References[3].Prim, nullptr);
    EXPECT_EQ(D->References[3].PointX, 2000000);
    EXPECT_EQ(D->References[3].PointY, 2000000);
    T[3]->MoveByXY(0, 5000000);
    UpdateDimensionsReferencing(*T[3]);
    EXPECT_NEAR(D->MeasuredValue, 45, 1e-9);
}

TEST_F(AngularFixture, ParameterRecordRoundTrip) {
    TAngularDimension D;
    Perpendicular(D);
    D.Layer = eMechanical1;
    D.SetTextLocation(-1000000, -1000000);
    D.ArrowSize = 300000;
    LayOut(D);
    std::string Record;
    WriteDimensionParametersV5(D, Record);

    std::unique_ptr<TDimension> Read = CreateDimensionOfKind(dkAngular);
    ASSERT_TRUE(dynamic_cast<TAngularDimension*>(Read.get()));
    Read->SetBoard(&Board);
    ReadDimensionParametersV5(*Read, Record);
    auto& A = static_cast<TAngularDimension&>(*Read);
    EXPECT_EQ(A.Sector, 3);
    EXPECT_EQ(A.Radius, 1414214);
    LayOut(A);
    std::string Again;
    WriteDimensionParametersV5(A, Again);
    EXPECT_EQ(Again, Record);

    // A sector that does not exist is a damaged record.
    const std::size_t At = Record.find("|Sector=");
    ASSERT_NE(At, std::string::npos);
    std::string Bad = Record;
    Bad.replace(At, 9, "|Sector=7");
    std::unique_ptr<TDimension> B = CreateDimensionOfKind(dkAngular);
    B->SetBoard(&Board);
    EXPECT_THROW(ReadDimensionParametersV5(*B, Bad), EDimensionRecordDamaged);

    // Undo restores the kind's own fields with the base ones.
    D.PushState();
    D.SetTextLocation(1000000, 1000000);
    EXPECT_EQ(D.Sector, 1);
    D.PopState();
    EXPECT_EQ(D.Sector, 3);
    EXPECT_EQ(D.TextX, -1000000);

    // Copies carry the kind's own fields.
    std::unique_ptr<TPrimitive> Copy = D.Replicate(false);
    auto* C = dynamic_cast<TAngularDimension*>(Copy.get());
    ASSERT_TRUE(C);
    EXPECT_EQ(C->Sector, 3);
    EXPECT_EQ(C->Radius, 1414214);
    EXPECT_EQ(C->ChildCount(), 9);
}

}  // namespace
}  // namespace trazelle
