/*
 * Checks leader and center dimensions by setting their references and properties, laying them out
 * on the fixture's board and reading back the child tracks, arcs and text. The usual path is that
 * Point or References supplies the input, LayOut computes the children, and TrackAt, ArcAt or
 * GetSegmentTrack fetch them by index. References hold plain pointers, so a local used as one is
 * declared before the dimension or replaced before the test ends. The closing cases build several
 * kinds through the factory and send both kinds through a text record and back.
 */
#include "model/dimensions/DimLeader.h"

#include "DimensionTestBoard.h"
#include "TestPrimitives.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimConverter.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace trazelle {
namespace {

using test::ArcAt;
using test::HasEnd;
using test::TrackAt;

// Coordinates are integers with 10000 units to the mil, so 250 * Mil is 2500000.
constexpr Coord Mil = 10000;

struct LeaderFixture : ::testing::Test, test::TDimensionBoard {};

// Accepts a track running either way between P and Q. The two points must differ, because with P
// equal to Q a single matching end would satisfy both tests.
bool Joins(const TTrack& T, TPoint P, TPoint Q) { return HasEnd(T, P) && HasEnd(T, Q); }

TEST_F(LeaderFixture, ArrowOrDotAtTheFirstPoint) {
    for (const bool Dot : {false, true}) {
        TLeaderDimension D;
        // A new leader has two references and therefore one segment, on top of nine fixed
        // children: 9 + 2 - 1 = 10.
        EXPECT_EQ(D.ChildCount(), 10);
        D.Dot = Dot;
        D.SetTextFormat("NOTE");
        Point(D, 0, {0, 0});
        Point(D, 1, {1000000, 500000});
        LayOut(D);
        EXPECT_EQ(D.X, 0);
        EXPECT_EQ(D.Y, 0);
        EXPECT_EQ(D.GetText()->GetText(), "NOTE");
        EXPECT_TRUE(Joins(*D.GetSegmentTrack(0), {0, 0}, {1000000, 500000}));
        // The fixed children are told apart by index alone: 1 is the arc at the head, 2 the frame
        // arc, 3 and 4 the arrow strokes, 5 to 8 the frame sides. A change in the order of
        // creation breaks these lookups.
        const TArc& Head = ArcAt(D, 1);
        // With radius 0 the arc is a round spot whose size comes from its Width, so the same child
        // serves as the dot or as the rounded tip where the arrow strokes meet.
        EXPECT_EQ(Head.Radius, 0);
        EXPECT_EQ(Head.XCenter, 0);
        if (Dot) {
            // No arrow head: two copies of the first segment and a dot of DotSize.
            EXPECT_TRUE(Joins(TrackAt(D, 3), {0, 0}, {1000000, 500000}));
            EXPECT_TRUE(Joins(TrackAt(D, 4), {0, 0}, {1000000, 500000}));
            EXPECT_EQ(Head.Width, D.DotSize);
        } else {
            EXPECT_TRUE(HasEnd(TrackAt(D, 3), {0, 0}) && HasEnd(TrackAt(D, 4), {0, 0}));
            // Needed beside the check above: strokes that merely copied the segment, as in the dot
            // case, would also have an end at the origin.
            EXPECT_FALSE(Joins(TrackAt(D, 3), {0, 0}, {1000000, 500000}));
            EXPECT_EQ(Head.Width, D.ArrowLineWidth);
        }
        // No frame: the sides repeat the last segment, the frame circle is a joint at the end.
        for (Integer I = 5; I <= 8; ++I) EXPECT_TRUE(Joins(TrackAt(D, I), {0, 0}, {1000000, 500000}));
        EXPECT_EQ(ArcAt(D, 2).Radius, 0);
        EXPECT_EQ(ArcAt(D, 2).XCenter, 1000000);
        // UniDirectional text continues to the right of the last point.
        Coord X1, Y1, X2, Y2;
        D.GetText()->GetBoundingRect(X1, Y1, X2, Y2);
        EXPECT_GT(X1, 1000000);
        EXPECT_LT(Y1, 500000);
        EXPECT_GT(Y2, 500000);
    }
}

TEST_F(LeaderFixture, FirstReferenceStopsShortOfItsPadOthersNeverStick) {
    auto* Pad = new TPad;
    Pad->X = 0, Pad->Y = 0, Pad->Layer = eTopLayer;
    Board.AddPrimitive(Pad);
    auto* Other = new TPad;
    Other->X = 3000000, Other->Y = 0, Other->Layer = eTopLayer;
    Board.AddPrimitive(Other);
    TLeaderDimension D;
    D.References[0] = {Pad, 0, 0, 0, 0};
    // The stored point and the pad disagree on purpose. Layout drops the pad and keeps the point,
    // so the segment ends at 1000000 and not at the pad's 3000000.
    D.References[1] = {Other, 1000000, 0, 0, 0};
    LayOut(D);
    EXPECT_EQ(D.References[1].Prim, nullptr);
    // The leader runs along +X from the pad at 0, so its start moves by the whole gap in X and by
    // nothing in Y.
    EXPECT_EQ(D.X, D.ExtensionPickGap);
    EXPECT_EQ(D.Y, 0);
    EXPECT_TRUE(Joins(*D.GetSegmentTrack(0), {D.ExtensionPickGap, 0}, {1000000, 0}));
}

TEST_F(LeaderFixture, FramesAroundTheText) {
    // Round with the default Height: a 500-mil circle whose near edge touches the last point.
    TLeaderDimension D;
    D.SetTextFormat("A");
    D.Shape = lsRound;
    Point(D, 0, {0, 0});
    Point(D, 1, {1000000, 0});
    LayOut(D);
    const TArc& Frame = ArcAt(D, 2);
    EXPECT_EQ(Frame.Radius, 250 * Mil);
    // The centre lies one radius past the last point: 1000000 + 2500000 = 3500000. The circle then
    // spans 1000000 to 6000000, the limits the text is held to below.
    EXPECT_EQ(Frame.XCenter, 1000000 + 250 * Mil);
    EXPECT_EQ(Frame.YCenter, 0);
    Coord X1, Y1, X2, Y2;
    D.GetText()->GetBoundingRect(X1, Y1, X2, Y2);
    // Centred along the frame's diameter from the last point (the placement keeps TextGap
    // before the text) and across it.
    EXPECT_NEAR((X1 + X2) / 2, Frame.XCenter, D.TextGap + D.TextLineWidth);
    EXPECT_NEAR((Y1 + Y2) / 2, 0, D.TextLineWidth);
    EXPECT_GT(X1, 1000000);
    EXPECT_LT(X2, 1000000 + 500 * Mil);

    // Square along a 45-degree last segment (text not UniDirectional): sides parallel to it.
    TLeaderDimension S;
    S.SetTextFormat("B");
    S.Shape = lsSquare;
    S.TextPosition = tpCenter;
    S.Height = 2000000;
    Point(S, 0, {0, 0});
    Point(S, 1, {1000000, 1000000});
    LayOut(S);
    const Coord H = 1000000;
    // The expected frame centre, half the Height beyond the last point along the segment's
    // direction. At 45 degrees that adds about 707107 to each coordinate, giving roughly (1707107,
    // 1707107).
    const TRealPoint M = PointOnCircleAtAngle(1000000, 1000000, 45, H);
    for (Integer I = 5; I <= 8; ++I) {
        const TTrack& T = TrackAt(S, I);
        // Corners are rounded to whole units, so lengths and distances get a tolerance of 2 units.
        EXPECT_NEAR(RealDistance(T.X1, T.Y1, T.X2, T.Y2), 2 * H, 2);
        // Folds the four side directions into one value, whatever way a track runs: 45, 135, 225
        // and 315 all leave 45 after the remainder by 90. Adding 360 first keeps a negative angle
        // from giving a negative remainder.
        const double Dir = std::fmod(AngleOfPoint(T.X2, T.Y2, T.X1, T.Y1) + 360, 90);
        EXPECT_TRUE(std::fabs(Dir - 45) < 0.01) << Dir;
        // Each side's midpoint lies H from the frame centre.
        EXPECT_NEAR(RealDistance((T.X1 + T.X2) / 2.0, (T.Y1 + T.Y2) / 2.0, M.X, M.Y), H, 2);
    }
    EXPECT_EQ(ArcAt(S, 2).Radius, 0);  // no circle with a square
}

TEST_F(LeaderFixture, ReferencesAddAndRemoveSegments) {
    TLeaderDimension D;
    Point(D, 0, {0, 0});
    Point(D, 1, {1000000, 0});
    D.AddReference({nullptr, 1000000, 1000000, 0, 0});
    D.AddReference({nullptr, 2000000, 1000000, 0, 0});
    // Four references make three segments: 9 + 4 - 1 = 12. A reference without a primitive is a
    // free point and counts like the others.
    EXPECT_EQ(D.ChildCount(), 12);
    LayOut(D);
    EXPECT_TRUE(Joins(*D.GetSegmentTrack(1), {1000000, 0}, {1000000, 1000000}));
    EXPECT_TRUE(Joins(*D.GetSegmentTrack(2), {1000000, 1000000}, {2000000, 1000000}));
    EXPECT_EQ(D.GetSegmentTrack(3), nullptr);
    EXPECT_EQ(ArcAt(D, 2).XCenter, 2000000);

    // The last segment goes with the last point; the frame moves to the new last point.
    D.RemoveLastReference();
    EXPECT_EQ(D.ChildCount(), 11);
    EXPECT_EQ(D.GetSegmentTrack(2), nullptr);
    LayOut(D);
    EXPECT_EQ(ArcAt(D, 2).XCenter, 1000000);
    EXPECT_EQ(ArcAt(D, 2).YCenter, 1000000);

    // Down to nothing and beyond: no child taken that is not a segment, no fault.
    for (int I = 0; I < 5; ++I) D.RemoveLastReference();
    EXPECT_EQ(D.References_Count, 0);
    EXPECT_EQ(D.ChildCount(), 9);
    LayOut(D);

    // The 201st reference is ignored, and adds no track.
    TLeaderDimension Full;
    while (Full.References_Count < MaxDimensionReferences) Full.AddReference({});
    const Integer Children = Full.ChildCount();
    Full.AddReference({});
    EXPECT_EQ(Full.ChildCount(), Children);
    // The first reference adds no segment, hence the minus one. With a limit of 200 references the
    // total is 9 + 199 = 208.
    EXPECT_EQ(Children, 9 + MaxDimensionReferences - 1);
}

TEST_F(LeaderFixture, AloneStaysWithReferencesFollows) {
    test::TTestBox Ref(ePadObject);
    TLeaderDimension D;
    D.References[0].Prim = &Ref;  // not selected
    Point(D, 1, {1000000, 0});
    D.References[0].Prim = &Ref;
    // While the first reference names an unselected primitive, the leader refuses to be
    // transformed on its own. Any one of these three calls, if carried out, would change the
    // PointX of 1000000 checked below.
    D.RotateAroundXY(0, 0, 90);
    D.Mirror(0, 0);
    D.MoveByXY(100, 0);
    EXPECT_EQ(D.References[1].PointX, 1000000);
    D.References[0].Prim = nullptr;
    // With the primitive gone nothing holds the leader in place, and the same move now shifts the
    // free point by 100.
    D.MoveByXY(100, 0);
    EXPECT_EQ(D.References[1].PointX, 1000100);
}

TEST_F(LeaderFixture, FollowsTheMovedPad) {
    auto* Pad = new TPad;
    Pad->X = 0, Pad->Y = 0, Pad->Layer = eTopLayer;
    Board.AddPrimitive(Pad);
    auto* D = new TLeaderDimension();
    D->References[0] = {Pad, 0, 0, 0, 0};
    Point(*D, 1, {0, 1000000});
    Board.AddPrimitive(D);
    D->InvalidateLayout();
    D->Validate();
    EXPECT_EQ(D->Y, D->ExtensionPickGap);
    Pad->MoveByXY(500000, 0);
    // Lays out the dimensions that refer to the pad again. The start is then near X = 500000, a
    // little less because the pick gap is taken along the slanted line toward (0, 1000000), which
    // is why the check is a lower bound.
    UpdateDimensionsReferencing(*Pad);
    EXPECT_GT(D->X, 400000);
    // Freezing copies the pad's current position into the reference point and lets go of the pad,
    // so the next layout starts exactly at 500000.
    D->FreezeReference(0);
    EXPECT_EQ(D->References[0].PointX, 500000);
    RefreshDimension(*D);
    EXPECT_EQ(D->X, 500000);  // no primitive: no pick gap
}

// ---- center ---------------------------------------------------------------------------------------

TEST_F(LeaderFixture, CenterCrossOnTheArc) {
    TArc Arc;
    Arc.XCenter = 1000000, Arc.YCenter = 2000000, Arc.Radius = 500000;
    TCenterDimension D;
    EXPECT_EQ(D.ChildCount(), 2);
    EXPECT_EQ(D.GetText(), nullptr);
    EXPECT_EQ(D.Height, 60 * Mil);
    D.References[0].Prim = &Arc;
    LayOut(D);
    EXPECT_EQ(D.X, 1000000);
    EXPECT_EQ(D.Y, 2000000);
    // The default Height of 60 mil is the full bar length, so the bars reach 30 mil to either side
    // of the arc's centre.
    EXPECT_TRUE(Joins(TrackAt(D, 0), {1000000, 2000000 + 30 * Mil}, {1000000, 2000000 - 30 * Mil}));
    EXPECT_TRUE(Joins(TrackAt(D, 1), {1000000 - 30 * Mil, 2000000}, {1000000 + 30 * Mil, 2000000}));
    EXPECT_EQ(TrackAt(D, 0).Width, D.LineWidth);

    // The text location is the size handle: 50 mil from the centre makes 100-mil bars.
    D.SetTextLocation(1000000 + 50 * Mil, 2000000);
    EXPECT_EQ(D.Height, 100 * Mil);
    LayOut(D);
    EXPECT_TRUE(Joins(TrackAt(D, 1), {1000000 - 50 * Mil, 2000000}, {1000000 + 50 * Mil, 2000000}));

    // Rotating or mirroring alone turns the cross.
    test::TTestBox Unselected(eArcObject);
    D.References[0].Prim = &Unselected;
    D.RotateAroundXY(0, 0, 30);
    EXPECT_DOUBLE_EQ(D.Angle, 30);
    // Mirroring in X turns the angle into 180 minus itself, 180 - 30 = 150. The mirror in Y that
    // follows negates it, 360 - 150 = 210. Unlike a leader, the cross accepts both while its
    // reference is unselected.
    D.Mirror(0, 0);
    EXPECT_DOUBLE_EQ(D.Angle, 150);
    D.Mirror(0, 1);
    EXPECT_DOUBLE_EQ(D.Angle, 210);
    // The box is declared after D and destroyed before it, so the reference is put back on the
    // arc, which outlives D. Layout also needs the arc for the centre.
    D.References[0].Prim = &Arc;
    LayOut(D);
    const TTrack& Bar = TrackAt(D, 1);
    // A bar looks the same after half a turn, so 210 and 30 degrees count as equal here.
    EXPECT_NEAR(std::fmod(AngleOfPoint(Bar.X2, Bar.Y2, Bar.X1, Bar.Y1), 180), 30, 0.01);

    // A new reference puts the handle Height div 2 from it, across the cross's angle.
    TCenterDimension N;
    // A new center dimension already has one reference. Clearing it makes the added one the first,
    // which is what sets X, Y and the handle.
    N.ClearReferences();
    N.AddReference({nullptr, 700000, 0, 0, 0});
    EXPECT_EQ(N.X, 700000);
    EXPECT_EQ(N.TextX, 700000);
    EXPECT_EQ(N.TextY, 30 * Mil);
}

TEST_F(LeaderFixture, FactoryMakesEveryKindWithItsChildrenAndReferences) {
    struct Case {
        TDimensionKind Kind;
        Integer Children, References;
        ObjectSet Set;
        const char* Description;
    } Cases[] = {
        {dkAngular, 9, 4, DimensionGeneralReferenceSet, "Angular Dimension On Layer : "},
        {dkRadial, 5, 2, DimensionArcReferenceSet, "Radial Dimension On Layer : "},
        {dkLeader, 10, 2, DimensionGeneralReferenceSet, "Leader Dimension On Layer : "},
        {dkCenter, 2, 1, DimensionArcReferenceSet, "Center Dimension On Layer : "},
        {dkRadialDiameter, 8, 2, DimensionArcReferenceSet, "Radial Diameter Dimension On Layer : "},
    };
    for (const Case& C : Cases) {
        // The factory has to ignore the top bit of the kind byte: Kind with 0x80 set must give the
        // same object as Kind alone.
        std::unique_ptr<TDimension> D = CreateDimensionOfKind(static_cast<Byte>(C.Kind | 0x80));
        ASSERT_TRUE(D) << int(C.Kind);
        EXPECT_EQ(D->DimensionKind, C.Kind);
        EXPECT_EQ(D->GetObjectKind(), TObjectKind(10 + C.Kind));
        EXPECT_EQ(D->ChildCount(), C.Children);
        EXPECT_EQ(D->References_Count, C.References);
        EXPECT_EQ(D->GetReferenceObjectSet(), C.Set);
        D->SetBoard(&Board);
        std::string Text;
        D->GetDescription(Text);
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. The layer name that follows may vary.
        EXPECT_EQ(Text.rfind(C.Description, 0), 0u) << Text;
    }
}

TEST_F(LeaderFixture, ParameterRecordRoundTrip) {
    TLeaderDimension L;
    L.Shape = lsSquare, L.Dot = true, L.DotSize = 250000;
    L.SetTextFormat("HOLE");
    Point(L, 0, {0, 0});
    Point(L, 1, {1000000, 0});
    L.AddReference({nullptr, 1000000, 1000000, 0, 0});
    L.AddReference({nullptr, 2000000, 1500000, 0, 0});
    TCenterDimension C;
    C.Angle = 17.5;
    Point(C, 0, {300000, 400000});
    C.Height = 800000;
    for (TDimension* D : {static_cast<TDimension*>(&L), static_cast<TDimension*>(&C)}) {
        LayOut(*D);
        std::string Record;
        WriteDimensionParametersV5(*D, Record);
        std::unique_ptr<TDimension> Read = CreateDimensionOfKind(D->DimensionKind);
        ASSERT_TRUE(Read);
        Read->SetBoard(&Board);
        ReadDimensionParametersV5(*Read, Record);
        // Compared before any layout: the reader itself must create the extra segments. The leader
        // has four references, so the fresh object has to grow from 10 children to 12.
        EXPECT_EQ(Read->ChildCount(), D->ChildCount());
        LayOut(*Read);
        std::string Again;
        WriteDimensionParametersV5(*Read, Again);
        // Comparing two written records covers the written fields at once, so a value lost in
        // reading shows up as a difference unless it equals the default.
        EXPECT_EQ(Again, Record) << int(D->DimensionKind);
        std::unique_ptr<TPrimitive> Copy = D->Replicate(false);
        EXPECT_EQ(static_cast<TDimension&>(*Copy).ChildCount(), D->ChildCount());
    }

    // Damaged values are refused before they reach the layout.
    const auto Damaged = [&](TDimension& Src, const std::string& Key, const std::string& Value) {
        std::string Record;
        WriteDimensionParametersV5(Src, Record);
        const std::size_t At = Record.find("|" + Key + "=");
        if (At == std::string::npos) return false;
        // The last field has no bar after it. In that case the replacement runs to the end of the
        // record.
        const std::size_t End = Record.find('|', At + 1);
        Record.replace(At, End == std::string::npos ? std::string::npos : End - At, "|" + Key + "=" + Value);
        std::unique_ptr<TDimension> B = CreateDimensionOfKind(Src.DimensionKind);
        B->SetBoard(&Board);
        try {
            ReadDimensionParametersV5(*B, Record);
        } catch (const EDimensionRecordDamaged&) {
            return true;
        }
        return false;
    };
    // A number that does not read leaves the value as it was.
    EXPECT_FALSE(Damaged(C, "Angle", "nan"));
    EXPECT_FALSE(Damaged(C, "Angle", "inf"));
    // Unlike an unreadable number, an unknown shape name and a count above MaxDimensionReferences
    // make the reader throw.
    EXPECT_TRUE(Damaged(L, "Shape", "Triangle"));
    EXPECT_TRUE(Damaged(L, "References_Count", "100000"));
}

}  // namespace
}  // namespace trazelle
