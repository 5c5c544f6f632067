/*
 * Checks how nets, object classes, components, polygons, coordinates and dimensions are turned
 * into "|KEY=value" text and back. The tests build objects with the fixture's Make, set a few
 * fields, then go through Write, Read or RoundTrip and compare either the exact text or the fields
 * of a second object. Some records are written by hand instead, to show what a reader does with
 * missing keys, gaps in numbering and values out of range. Coordinates are integers with 10000
 * units to the mil, so 10000 appears in a record as 1mil.
 */
#include "formats/DimensionRecords.h"
#include "model/dimensions/DimAngular.h"
#include "model/dimensions/DimLeader.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/DimOriginal.h"
#include "model/dimensions/DimRadial.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "tests/formats/RecordFixture.h"

namespace trazelle {
namespace {

using GroupRecords = RecordFixture;

// Sets the corner point only; the other segment fields keep their defaults, and the arc in the
// round-trip test starts from one of these and then changes its kind.
TPolySegment Vertex(Coord X, Coord Y) {
    TPolySegment S;
    S.Vx = X;
    S.Vy = Y;
    return S;
}

// Compares whole strings, so the order of keys, the number formats and the choice of keys left out
// are all fixed here. A new key or a moved one changes the expected text. Class members are
// numbered in the order they were added: U1 becomes M0 and U2 becomes M1.
TEST_F(GroupRecords, GoldenRecordsOfGroups) {
    auto Net = Make<TNet>();
    Net->SetName("GND");
    Net->SetUserRouted(false);
    auto Class = Make<TObjectClass>(ckComponentClass);
    Class->SetName("Power");
    Class->AddMemberName("U1");
    Class->AddMemberName("U2");
    Class->SetUserRouted(false);
    auto Comp = Make<TComp>();
    Comp->X = 10000;
    Comp->Pattern.SetText("DIP14");
    Comp->SetUserRouted(false);
    struct TCase {
        const TPrimitive* Object;
        const char* Record;
    };
    const TCase Cases[] = {
        {Net.get(),
         "|SELECTION=FALSE|LAYER=TOP|LOCKED=FALSE|POLYGONOUTLINE=FALSE|USERROUTED=FALSE|PRIMITIVELOCK=FALSE|NAME=GND|"
         "VISIBLE=TRUE"
         "|COLOR=8421376"},
        {Class.get(),
         "|SELECTION=FALSE|LAYER=MULTILAYER|LOCKED=FALSE|POLYGONOUTLINE=FALSE|USERROUTED=FALSE|NAME=Power|KIND=1|"
         "SUPERCLASS=FALSE|M0=U1"
         "|M1=U2|SELECTED=FALSE"},
        // A component with no height, auto-positions 0, no union, kind 0, channel offset -1 and
        // empty sources writes none of those keys.
        {Comp.get(),
         "|SELECTION=FALSE|LAYER=TOP|LOCKED=FALSE|POLYGONOUTLINE=FALSE|USERROUTED=FALSE|PRIMITIVELOCK=TRUE|X=1mil|Y="
         "0mil"
         "|PATTERN=DIP14|NAMEON=TRUE|COMMENTON=FALSE|GROUPNUM=0|COUNT=0|ROTATION=0.000|NAMEAUTOPOSITION=1"
         "|COMMENTAUTOPOSITION=3"},
    };
    for (const TCase& C : Cases) EXPECT_EQ(Write(*C.Object), C.Record);
}

TEST_F(GroupRecords, GroupsRoundTrip) {
    auto Comp = Make<TComp>();
    // Whole mils on both axes: 1230000 is 123 mil and -50000 is -5 mil, which also covers a
    // negative coordinate.
    Comp->X = 1230000;
    Comp->Y = -50000;
    Comp->Rotation = 90;
    Comp->Height = 20000;
    Comp->ChannelOffset = 4;
    Comp->ComponentKind = ckMechanical;
    Comp->NameAutoPosition = tapManual;
    Comp->SourceUniqueId = "ABCDEF";
    auto FreshComp = Make<TComp>();
    RoundTrip(*Comp, *FreshComp);
    EXPECT_EQ(FreshComp->SourceUniqueId, "ABCDEF");
    EXPECT_EQ(FreshComp->ChannelOffset, 4);
    EXPECT_EQ(FreshComp->NameAutoPosition, tapManual);

    auto Poly = Make<TPoly>();
    Poly->Layer = eBottomLayer;
    Poly->HatchStyle = hs45Degree;
    Poly->PourOver = true;
    TPolySegment Arc = Vertex(100000, 100000);
    Arc.Kind = PolySegmentArc;
    Arc.Cx = 50000;
    Arc.R = 50000;
    Arc.StartAngle = 0;
    Arc.EndAngle = 90;
    // Four entries for three segments: the last repeats the first vertex to close the outline. The
    // count passed to SetSegments leaves it out, yet Segments[3] has to be there again after
    // reading.
    const std::vector<TPolySegment> Outline{Vertex(0, 0), Vertex(100000, 0), Arc, Vertex(0, 0)};
    Poly->SetSegments(Outline, 3);
    auto FreshPoly = Make<TPoly>();
    RoundTrip(*Poly, *FreshPoly);
    ASSERT_EQ(FreshPoly->SegmentCount, 3);
    EXPECT_EQ(FreshPoly->Segments[2].Kind, PolySegmentArc);
    EXPECT_EQ(FreshPoly->Segments[2].EndAngle, 90);
    EXPECT_EQ(FreshPoly->Segments[3].Vx, 0);
    EXPECT_EQ(FreshPoly->PolygonType, ptPolygon);
    EXPECT_EQ(FreshPoly->HatchStyle, hs45Degree);

    auto Marker = Make<TCoordinate>();
    Marker->X = 70000;
    Marker->Style = csNumbersOnly;
    Marker->Font = 2;
    auto FreshMarker = Make<TCoordinate>();
    RoundTrip(*Marker, *FreshMarker);
    EXPECT_EQ(FreshMarker->Style, csNumbersOnly);

    auto Class = Make<TObjectClass>(ckNetClass);
    Class->SetName("Signals");
    Class->AddMemberName("A");
    Class->SuperClass = true;
    // Created with a different kind on purpose, so that ckNetClass can only have come from the
    // record.
    auto FreshClass = Make<TObjectClass>(ckPadClass);
    RoundTrip(*Class, *FreshClass);
    EXPECT_EQ(FreshClass->Kind, ckNetClass);
    EXPECT_EQ(FreshClass->GetMembers(), std::vector<std::string>{"A"});
}

// A missing key doesn't mean the old value is kept. The component's position mode goes from
// tapCenter to tapManual, its description is emptied, and a polygon record without type or
// vertices leaves a split plane with no segments.
TEST_F(GroupRecords, ReadersFollowTheirRules) {
    auto Comp = Make<TComp>();
    Comp->NameAutoPosition = tapCenter;
    Comp->SourceDescription = "old";
    Read(*Comp, "|X=1mil");
    EXPECT_EQ(Comp->NameAutoPosition, tapManual);
    EXPECT_EQ(Comp->SourceDescription, "");

    auto Poly = Make<TPoly>();
    Poly->SetSegments(std::vector<TPolySegment>{Vertex(0, 0), Vertex(1, 0), Vertex(1, 1), Vertex(0, 0)}, 3);
    Read(*Poly, "|POURORVER=TRUE");
    EXPECT_EQ(Poly->PolygonType, ptSplitPlane);
    EXPECT_EQ(Poly->SegmentCount, 0);

    auto Class = Make<TObjectClass>(ckNetClass);
    Class->AddMemberName("Old");
    // Member reading stops at the first gap: M0 is taken, M1 is absent, so M2=C is never reached.
    // The old member and the name are dropped as well, and the out-of-range kind 9 gives
    // ckDesignChannelClass instead of an exception.
    Read(*Class, "|KIND=9|M0=A|M2=C");
    EXPECT_EQ(Class->Kind, ckDesignChannelClass);
    EXPECT_EQ(Class->GetMembers(), std::vector<std::string>{"A"});
    EXPECT_EQ(Class->GetName(), "");

    // Process parameters (keys as the user gives them) use the footprint and text forms.
    {
        // The key mode is shared state and not part of the record, so it is switched back right
        // after this read; the upper-case PATTERN record further down depends on that.
        SetUpperCaseKeysMode(false);
        Read(*Comp,
             "FootPrint=SO8|FileName=Lib.PcbLib|Designator.Text=U7|Designator.Height=80mil|Comment.Visible=True");
        SetUpperCaseKeysMode(true);
        EXPECT_EQ(Comp->Pattern.GetText(), "FootPrint=SO8|FileName=Lib.PcbLib");
        EXPECT_EQ(Comp->Designator->GetText(), "U7");
        // 80mil at 10000 units per mil.
        EXPECT_EQ(Comp->Designator->Height, 800000);
        EXPECT_TRUE(Comp->CommentOn);
    }

    // A component off a board reads nothing.
    TComp Loose;
    Loose.Pattern.SetText("KEEP");
    Read(Loose, "|PATTERN=NEW");
    EXPECT_EQ(Loose.Pattern.GetText(), "KEEP");
}

TEST_F(GroupRecords, DimensionsRoundTripWithReferencesAndTexts) {
    auto Track = Make<TTrack>();
    Track->SaveIndex = 4;
    auto Dim = Make<TLinearDimension>();
    Dim->Angle = 30;
    // Blanks at the outer ends show that neither writing nor reading trims the affixes.
    Dim->SetTextPrefix(" x ");
    Dim->SetTextSuffix("mm ");
    for (Integer I = 0; I < 3; ++I) {
        TDimensionReference Ref;
        Ref.PointX = 10000 * I;
        Ref.Anchor = I;
        Dim->References[I] = Ref;
    }
    // The count decides how many slots are written, not the contents of the array: with 3, slots 0
    // to 2 appear and no REFERENCE3 key does.
    Dim->References_Count = 3;
    const std::string Record = Write(*Dim);
    EXPECT_NE(Record.find("|REFERENCES_COUNT=3|REFERENCE0PRIM=-1|REFERENCE0OBJECTID=-1"), std::string::npos);
    EXPECT_NE(Record.find("|REFERENCE2POINTX="), std::string::npos) << Record;
    EXPECT_EQ(Record.find("REFERENCE3"), std::string::npos);
    EXPECT_NE(Record.find("|ANGLE=30.000"), std::string::npos);

    auto Fresh = Make<TLinearDimension>();
    Read(*Fresh, Record);
    EXPECT_EQ(Fresh->GetTextPrefix(), " x ");
    EXPECT_EQ(Fresh->GetTextSuffix(), "mm ");
    EXPECT_EQ(Fresh->References_Count, 3);
    EXPECT_EQ(Fresh->References[2].PointX, 20000);
    EXPECT_EQ(Fresh->Angle, 30);

    // The saved identities the loaders resolve.
    const std::string Saved =
        "|REFERENCES_COUNT=2|REFERENCE0PRIM=4|REFERENCE0OBJECTID=4|REFERENCE1PRIM=-1|REFERENCE1OBJECTID=-1";
    // Returns only the saved identities, as object kind and save index, without needing a
    // dimension object. A kind of -1 marks a reference that points to no primitive, and its entry
    // stays in the list so that positions still match the reference numbers.
    const auto Refs = ReadSavedDimensionReferences(Saved);
    ASSERT_EQ(Refs.size(), 2u);
    EXPECT_EQ(Refs[0].ObjectId, eTrackObject);
    EXPECT_EQ(Refs[0].SaveIndex, 4);
    EXPECT_EQ(Refs[1].ObjectId, -1);

    auto Leader = Make<TLeaderDimension>();
    Leader->Shape = lsRound;
    Leader->Dot = true;
    auto FreshLeader = Make<TLeaderDimension>();
    RoundTrip(*Leader, *FreshLeader);
    EXPECT_EQ(FreshLeader->Shape, lsRound);

    auto Baseline = Make<TBaselineDimension>();
    Baseline->TextLocations_Count = 2;
    // The second slot is the one checked, so a reader that stopped after the first location would
    // fail.
    Baseline->TextLocations[1] = {30000, 40000};
    auto FreshBaseline = Make<TBaselineDimension>();
    RoundTrip(*Baseline, *FreshBaseline);
    EXPECT_EQ(FreshBaseline->TextLocations[1], (TPoint{30000, 40000}));

    auto Original = Make<TOriginalDimension>();
    Original->SecondX = 990000;
    auto FreshOriginal = Make<TOriginalDimension>();
    RoundTrip(*Original, *FreshOriginal);
    EXPECT_EQ(FreshOriginal->SecondX, 990000);
}

// Counts used as array bounds and values turned into enums raise EParameterRecordError here and
// are not clamped.
TEST_F(GroupRecords, DamagedCountsAndKindsAreRefused) {
    auto Dim = Make<TLinearDimension>();
    Dim->TextHeight = 1;
    EXPECT_THROW(Read(*Dim, "|TEXTHEIGHT=5mil|REFERENCES_COUNT=201"), EParameterRecordError);
    // The height came before the bad count in the record, but it must not have been applied: 5mil
    // would have made it 50000. The count is therefore checked before the object is changed.
    EXPECT_EQ(Dim->TextHeight, 1);
    auto Baseline = Make<TBaselineDimension>();
    EXPECT_THROW(Read(*Baseline, "|TEXTLOCATIONS_COUNT=-1"), EParameterRecordError);
    EXPECT_THROW(ReadSavedDimensionReferences("|REFERENCES_COUNT=1|REFERENCE0OBJECTID=99"), EParameterRecordError);

    auto Poly = Make<TPoly>();
    std::string TooMany;
    // The loop includes MaxPolySegments itself, which gives one KIND key more than the limit.
    for (Integer I = 0; I <= MaxPolySegments; ++I) TooMany += "|KIND" + std::to_string(I) + "=0";
    EXPECT_THROW(Read(*Poly, TooMany), EParameterRecordError);
    EXPECT_THROW(Read(*Poly, "|KIND0=3"), EParameterRecordError);

    auto Comp = Make<TComp>();
    EXPECT_THROW(Read(*Comp, "|NAMEAUTOPOSITION=12"), EParameterRecordError);
    EXPECT_THROW(Read(*Comp, "|COMPONENTKIND=3"), EParameterRecordError);
    auto Angular = Make<TAngularDimension>();
    EXPECT_THROW(Read(*Angular, "|SECTOR=5"), EParameterRecordError);
}

}  // namespace
}  // namespace trazelle
